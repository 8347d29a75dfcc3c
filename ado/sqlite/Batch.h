#pragma once
// The statements of one call, each from its own translation or from the one
// its shape shares.
#include "ado/tsql/Tsql.h"
#include "ado/tsql/TsqlShape.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QVarLengthArray>
#include <memory>
#include <optional>
#include <vector>

namespace ado::sqlite {

// Statements that differ only in their free literals share one translation
// whose literals are parameters (bare ?, numbered in order), bound at each run.
struct Bind {
    size_t literal;  // which free literal of the statement's shape
    enum Form { Text, Number, NumberText } form;  // NumberText: a number stored into a text column
};
struct Shared {
    std::shared_ptr<const tsql::Batch> batch;  // the statements with parameters
    std::vector<std::vector<Bind>> binds;      // per statement, by parameter number - 1
    std::vector<std::pair<size_t, QString>> fixed;  // free literals kept in the text, with their values
    // Free numbers whose type the translation was proven for: its precision
    // and scale exactly (a form that writes them), or a precision up to the
    // widest of the probes and the proving text's own (a form proven the
    // same over probes of two precisions and scales). An int's form that
    // does not depend on them holds none.
    struct Typed {
        size_t literal;
        tsql::NumberType type;
        bool exact;
    };
    std::vector<Typed> types;
    bool fits(const tsql::Shape &shape) const
    {
        for (const auto &[k, value] : fixed)
            if (k >= shape.free.size() || shape.free[k].value != value)
                return false;
        for (const Typed &t : types) {
            if (t.literal >= shape.free.size())
                return false;
            const tsql::NumberType own = tsql::TypeOfNumber(shape.free[t.literal].value);
            if (t.exact ? !(own == t.type) : own.prec > t.type.prec)
                return false;
        }
        return true;
    }
};

// The statements of one call. A batch found again by its text shares its
// translation with the cache. Otherwise each statement of the batch takes
// the translation shared by every statement of its shape, or is translated
// alone into one buffer of UTF-8 texts, so a long batch holds about its own
// size: never its tokens, never an object per statement beyond one entry.
class StatementList {
public:
    void assign(std::shared_ptr<const tsql::Batch> whole) { whole_ = std::move(whole); }
    void add(const tsql::Statement &s)
    {
        const QByteArray text = s.sqlite.toUtf8();
        // a statement translated alone keeps where it stands in piecePos
        items_.push_back({s.kind, quint32(texts_.size()), quint32(text.size()), tableOf(s.table), 0, 0, qsizetype(s.offset), 0});
        texts_ += text;
    }
    // The statements of `shared`, for the statement of the batch at [pos, pos + len).
    void addShared(const std::shared_ptr<const Shared> &shared, qsizetype pos, qsizetype len)
    {
        if (shared_.empty() || shared_.back() != shared)
            shared_.push_back(shared);
        const quint32 which = quint32(shared_.size());
        for (size_t k = 0; k < shared->batch->statements.size(); ++k) {
            const tsql::Statement &s = shared->batch->statements[k];
            items_.push_back({s.kind, 0, 0, tableOf(s.table), which, quint32(k), pos, len});
        }
    }
    void clear()
    {
        items_.clear();
        texts_.clear();
        shared_.clear();
    }
    const std::optional<tsql::ParseError> &error() const
    {
        static const std::optional<tsql::ParseError> none;
        return whole_ ? whole_->error : none;
    }
    size_t size() const { return whole_ ? whole_->statements.size() : items_.size(); }
    tsql::Kind kind(size_t k) const { return whole_ ? whole_->statements[k].kind : items_[k].kind; }
    QString sqlite(size_t k) const
    {
        if (whole_)
            return whole_->statements[k].sqlite;
        const Item &i = items_[k];
        if (i.shared)
            return shared_[i.shared - 1]->batch->statements[i.statement].sqlite;
        return QString::fromUtf8(texts_.constData() + i.offset, qsizetype(i.length));
    }
    QString table(size_t k) const
    {
        if (whole_)
            return whole_->statements[k].table;
        return items_[k].table ? tables_[qsizetype(items_[k].table) - 1] : QString();
    }
    // Where the source statement it was translated from stands in the batch
    // (one statement of the batch may run as several).
    qsizetype offset(size_t k) const
    {
        if (whole_)
            return whole_->statements[k].offset;
        const Item &i = items_[k];
        return i.shared ? i.piecePos + shared_[i.shared - 1]->batch->statements[i.statement].offset : i.piecePos;
    }
    // For a statement of a shared translation: its parameters and where its
    // statement stands in the batch (whose literals they take). Null otherwise.
    const std::vector<Bind> *binds(size_t k, qsizetype *pos, qsizetype *len) const
    {
        if (whole_ || !items_[k].shared)
            return nullptr;
        const Item &i = items_[k];
        *pos = i.piecePos;
        *len = i.pieceLen;
        return &shared_[i.shared - 1]->binds[i.statement];
    }

private:
    quint32 tableOf(const QString &table)
    {
        if (table.isEmpty())
            return 0;
        // A call's few statements name few tables, found along the list; a
        // long batch's many by a hash, built once the list grows past them.
        if (tables_.size() <= kListedTables) {
            for (qsizetype i = 0; i < tables_.size(); ++i)
                if (tables_[i] == table)
                    return quint32(i + 1);
            tables_ << table;
            if (tables_.size() > kListedTables)
                for (qsizetype i = 0; i < tables_.size(); ++i)
                    tableIndex_.insert(tables_[i], quint32(i + 1));
            return quint32(tables_.size());
        }
        auto it = tableIndex_.constFind(table);
        if (it == tableIndex_.constEnd()) {
            tables_ << table;
            it = tableIndex_.insert(table, quint32(tables_.size()));
        }
        return it.value();
    }
    struct Item {
        tsql::Kind kind;
        quint32 offset;
        quint32 length;
        quint32 table;      // 1-based index into tables_, 0 for none
        quint32 shared;     // 1-based index into shared_, 0 for a statement translated alone
        quint32 statement;  // which statement of the shared translation
        qsizetype piecePos; // the batch's statement it runs for
        qsizetype pieceLen;
    };
    static constexpr qsizetype kListedTables = 8;
    std::shared_ptr<const tsql::Batch> whole_;
    // Most calls run one statement of one table: those are held in place,
    // without an allocation of their own per call.
    QVarLengthArray<Item, 2> items_;
    QByteArray texts_;
    QVarLengthArray<QString, 2> tables_;
    QHash<QString, quint32> tableIndex_;
    QVarLengthArray<std::shared_ptr<const Shared>, 2> shared_;
};

} // namespace ado::sqlite
