#pragma once
// The engine's compiled statements: their cache, the outcome of one, its verb.
#include "ado/AdoEngine.h"
#include "ado/sqlite/ShapeMemo.h"
#include "ado/tsql/TsqlKeys.h"

#include <QHash>
#include <QString>
#include <sqlite3.h>

#include <array>
#include <atomic>
#include <list>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ado::sqlite {

// Statements run through a shared translation, and statements compiled, in this process.
extern std::atomic<long> gSharedRuns;
extern std::atomic<long> gCompiles;

// Least-recently-used cache of prepared statements, by text. A statement is
// lent out by take() and comes back by give(); while lent it is not handed
// out again (a second one of the text is compiled) nor finalized.
class StatementCache {
public:
    ~StatementCache() { clear(); }
    bool contains(const QString &sql) const { return map_.find(sql) != map_.end(); }
    sqlite3_stmt *take(const QString &sql)
    {
        Node *node = recent(sql);
        if (!node) {
            auto it = map_.find(sql);
            if (it == map_.end())
                return nullptr;
            node = &*it;
            remember(node);
        }
        if (node->second.lent)
            return nullptr;
        node->second.lent = true;
        return node->second.st;
    }
    void give(const QString &sql, sqlite3_stmt *st)
    {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (Node *node = recent(sql)) {
            giveBack(*node, st);
            return;
        }
        if (auto it = map_.find(sql); it != map_.end()) {
            remember(&*it);
            giveBack(*it, st);
            return;
        }
        // A statement of thousands of values compiles to megabytes and does
        // not come again: it is not kept.
        if (sql.size() > kLongestKeptText) {
            finalize(st);
            return;
        }
        order_.push_front(sql);
        remember(&*map_.emplace(sql, Entry{st, order_.begin(), false}).first);
        for (auto at = order_.end(); map_.size() > kMax && at != order_.begin();) {
            --at;
            auto old = map_.find(*at);
            if (old->second.lent)
                continue;
            forget(&*old);
            finalize(old->second.st);
            map_.erase(old);
            at = order_.erase(at);
        }
    }
    void clear()
    {
        for (auto it = map_.begin(); it != map_.end();) {
            if (it->second.lent) {
                ++it;  // still in use: it comes back through give()
                continue;
            }
            forget(&*it);
            sqlite3_finalize(it->second.st);
            order_.erase(it->second.at);
            it = map_.erase(it);
        }
        columns_.clear();
    }

    // The result columns of a statement of this cache, as read from it the
    // first time: null when not known yet, or when the engine compiled the
    // statement again since (a schema change can change its columns).
    const QList<Column> *columns(sqlite3_stmt *st) const
    {
        auto it = columns_.find(st);
        if (it == columns_.end() || it->second.compiles != sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0))
            return nullptr;
        return &it->second.columns;
    }
    void keepColumns(sqlite3_stmt *st, const QList<Column> &columns)
    {
        columns_[st] = {sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0), columns, {}};
    }
    // The columns as a run last typed its expression columns from their
    // values: a later run that types them the same shares this list instead
    // of copying the known one. Null while there is none for the known columns.
    const QList<Column> *typedColumns(sqlite3_stmt *st) const
    {
        auto it = columns_.find(st);
        if (it == columns_.end() || it->second.typed.isEmpty()
            || it->second.compiles != sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0))
            return nullptr;
        return &it->second.typed;
    }
    void keepTyped(sqlite3_stmt *st, const QList<Column> &typed)
    {
        auto it = columns_.find(st);
        if (it != columns_.end() && it->second.compiles == sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0))
            it->second.typed = typed;
    }

private:
    struct Entry {
        sqlite3_stmt *st;
        std::list<QString>::iterator at;  // in order_, most recently given first
        bool lent;
    };
    using Node = std::pair<const QString, Entry>;

    void finalize(sqlite3_stmt *st)
    {
        columns_.erase(st);
        sqlite3_finalize(st);
    }
    void giveBack(Node &node, sqlite3_stmt *st)
    {
        if (node.second.st != st) {
            finalize(st);  // the cache keeps one of each text
            return;
        }
        node.second.lent = false;
        order_.splice(order_.begin(), order_, node.second.at);
    }
    // The entries last taken or given, found by the text's own storage: a
    // statement of a shared translation comes with the very text the cache
    // keeps (one buffer, which cannot change while both hold it), so a list
    // whose rows run a few statements in turn hashes none of their long texts.
    // Any other text is looked up by its value.
    Node *recent(const QString &sql) const
    {
        if (sql.isEmpty())
            return nullptr;
        for (Node *n : recent_)
            if (n && n->first.constData() == sql.constData() && n->first.size() == sql.size())
                return n;
        return nullptr;
    }
    void remember(Node *n)
    {
        recent_[nextRecent_] = n;
        nextRecent_ = (nextRecent_ + 1) % recent_.size();
    }
    void forget(const Node *n)
    {
        for (Node *&r : recent_)
            if (r == n)
                r = nullptr;
    }
    std::array<Node *, 8> recent_{};
    size_t nextRecent_ = 0;
    struct KnownColumns {
        int compiles = 0;  // the statement's recompile count when they were read
        QList<Column> columns;
        QList<Column> typed;  // as last typed from a run's values (typedColumns)
    };
    std::unordered_map<sqlite3_stmt *, KnownColumns> columns_;
    static constexpr size_t kMax = 256;
    std::list<QString> order_;
    std::unordered_map<QString, Entry> map_;
};

// Values by text that also keep how many of their texts have each length: a
// text of a length no kept text has is not found without hashing it (a
// list's rows look their long texts up here once each, and seldom find them).
template <class T>
class ByText {
public:
    using Map = std::unordered_map<QString, T>;
    typename Map::const_iterator find(const QString &text) const
    {
        return lengths_.contains(text.size()) ? map_.find(text) : map_.end();
    }
    typename Map::const_iterator end() const { return map_.end(); }
    size_t size() const { return map_.size(); }
    void emplace(const QString &text, T value)
    {
        if (map_.emplace(text, std::move(value)).second)
            ++lengths_[text.size()];
    }
    void clear()
    {
        map_.clear();
        lengths_.clear();
    }

private:
    Map map_;
    QHash<qsizetype, int> lengths_;
};

// Outcome of running or compiling one statement.
struct Failure {
    long native = 0;
    QString description;
    QString sqlState;
    bool terminatesStatement = false;  // the batch goes on (after 3621)
};

// The server's refusal of a duplicate key: a unique index's 2601, a
// PRIMARY KEY's or UNIQUE constraint's 2627, each named as it is.
Failure DuplicateKey(tsql::KeyNote note, const QString &table, const QString &name);

// The first word of a statement, in capitals.
QString FirstWord(const QString &sql);

// The verbs the run of every statement asks about.
enum class Verb { Other, Select, Insert, Update, Delete, Replace, With, Create, Alter, Drop };

// FirstWord as a verb, read in place for the usual ASCII word.
Verb VerbOf(const QString &sql);

} // namespace ado::sqlite
