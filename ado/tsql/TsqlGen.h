#pragma once
// The generator: SQLite text for one statement tree, typed as the server
// types it. Expressions are in TsqlExpressions.cpp, statements in
// TsqlStatements.cpp.
#include "ado/tsql/TsqlParser.h"
#include "ado/tsql/TsqlTypes.h"

#include <QHash>
#include <QSet>
#include <memory>

namespace tsql::gen {

using namespace tree;

QString quote(const QString &v);

QString ident(const QString &n);

QString collationFor(const QString &name);

// A number where a datetime is wanted is a count of days from 1900-01-01
// (DATEADD(day, DATEDIFF(day, 0, d), 0), the day of d at midnight).
QString dateOfNumber(const Out &v);

// A text cut to a width; a char or nchar is padded with blanks to it.
QString cutText(const QString &s, int width, bool pad);

// panol_cast of a value to a number kind; a float's overflow of a whole
// kind is the server's 232, a decimal's of a smallint 8115 (an int's 220),
// so the value's own kind goes along (a literal's is told by its value).
QString castText(const Out &v, rt::Kind k, int precision, int scale);

bool isAggregate(const QString &function);
// An aggregate of the query's own rows (not of a subquery's).
bool hasAggregate(const Expr &e);
// A query that gives one row at most (an aggregate without GROUP BY, TOP 1).
bool singleRow(const Select &s);
bool sameExpr(const Expr &a, const Expr &b);

struct Src {
    QString alias;   // how the statement names it
    QString table;   // the base table, empty for a derived table
    std::shared_ptr<const std::vector<ColumnInfo>> cols;
};

struct Scope {
    std::vector<Src> srcs;
    const Scope *parent = nullptr;
};

class Gen {
public:
    // `settings` are the session's as the statements reach them: a SET changes them for the statements after it.
    Gen(const Catalog &c, const std::vector<Token> &t, Settings &settings) : cat_(c), toks_(t), set_(settings) {}

    // Appends the SQLite statements for one tree statement.
    void put(const Stmt &s, Statement base, std::vector<Statement> &out);

    // Some type of the statements put took a literal's precision or scale
    // through a rule in which they may not show (Out::hidesLiteral).
    bool hidesLiteral() const { return hides_; }

private:
    const Catalog &cat_;
    const std::vector<Token> &toks_;
    Settings &set_;
    QHash<QString, std::shared_ptr<const std::vector<ColumnInfo>>> cache_;
    QHash<const Source *, QString> derived_;
    QSet<QString> made_;  // tables the batch creates (upper case)
    Out firstItem_;  // the first column of the last SELECT generated: a scalar subquery's type
    // A UNION's columns take the type of highest precedence among its members:
    // the items of the next SELECT generated are collected into collect_, and
    // its text items become the number of convertTo_ (nk Unknown: left alone).
    std::vector<Out> *collect_ = nullptr;
    const std::vector<Out> *convertTo_ = nullptr;
    // The next SELECT generated gives its first column as a datetime (a text
    // converted): the list of an IN that a datetime is looked up in.
    bool firstAsDate_ = false;
    bool hides_ = false;
    bool firstAsMinute_ = false;  // as a smalldatetime: a smalldatetime is looked up
    // The next SELECT generated is a view's body: its computed texts are
    // typed varchar or nvarchar (viewText).
    bool viewTexts_ = false;
    // A * of the last SELECT generated stood for columns of a source the
    // engine does not know.
    bool unknownStar_ = false;
    // The view's text after notes of its columns' types; `bodyOnly`: its query alone.
    QString viewText(const Stmt &s, QString *bodyOnly = nullptr);
    void checkView(const Stmt &s, const std::vector<ColumnInfo> &cols) const;
    std::vector<Out> unionTypes(const Select &s, const Scope *parent, const std::vector<const ColumnInfo *> *target);

    std::shared_ptr<const std::vector<ColumnInfo>> columnsOf(const QString &table)
    {
        const QString key = table.toUpper();
        auto it = cache_.find(key);
        if (it != cache_.end())
            return it.value();
        std::shared_ptr<const std::vector<ColumnInfo>> r;
        std::vector<ColumnInfo> cols;
        if (cat_.columns(table, cols))
            r = std::make_shared<const std::vector<ColumnInfo>>(std::move(cols));
        cache_.insert(key, r);
        return r;
    }
    // Another database's table is asked for as "schema.table".
    std::shared_ptr<const std::vector<ColumnInfo>> columnsOf(const TableName &t)
    {
        if (t.db.isEmpty())
            return columnsOf(t.name);
        const QString schema = cat_.schemaOf(t.db);
        return columnsOf(schema.isEmpty() ? t.name : schema + QLatin1Char('.') + t.name);
    }
    static const ColumnInfo *findCol(const std::vector<ColumnInfo> *cols, const QString &name)
    {
        if (!cols)
            return nullptr;
        for (const auto &c : *cols)
            if (c.name.compare(name, Qt::CaseInsensitive) == 0)
                return &c;
        return nullptr;
    }
    QString tableText(const TableName &t) const
    {
        if (t.db.isEmpty())
            return ident(t.name);
        const QString schema = cat_.schemaOf(t.db);
        return (schema.isEmpty() ? QString() : ident(schema) + QLatin1Char('.')) + ident(t.name);
    }

    const ColumnInfo *resolve(const QStringList &parts, const Scope &sc) const;
    const Src *ownSource(const QStringList &parts, const Scope &sc) const;
    // What the server refuses when it compiles the query (TsqlChecks.cpp).
    void checkQuery(const Select &s, const Scope &sc) const;
    void checkAliases(const Select &s, const Scope &sc) const;
    Out ex(const Expr &e, const Scope &sc);
    QString exs(const Expr &e, const Scope &sc) { return ex(e, sc).s; }
    void coerce(Out &x, Out &y);
    QString ordered(const Expr &e, const Scope &sc);
    void toColumn(Out &v, const ColumnInfo *c);
    // A SELECT's * whose columns are stored into target's from position at:
    // the columns, each as toColumn stores it, when one of them is converted;
    // columns counts them (0 when the sources' columns are not known).
    std::optional<QString> storedStar(const Expr &star, const Scope &sc, const std::vector<const ColumnInfo *> &target, size_t at,
                                      size_t &columns);
    // A date literal read in `order`, else in the session's DATEFORMAT;
    // `minute`: as smalldatetime keeps it.
    QString dateText(const QString &v, bool yearMonthDay = false, QStringView order = {}, bool minute = false) const;
    // A text where a datetime is wanted, as the server converts it; `taken`:
    // only where it is taken (a CASE's result), a literal that is no date too.
    QString textAsDate(const Out &t, bool taken = false, bool minute = false) const;
    void toDate(Out &t, bool taken = false, bool minute = false) const;
    Out func(const Expr &e, const Scope &sc);
    void refuseEngineOnly(const Expr &e) const;
    int storedBytes(const Expr &e, const Out &v, const Scope &sc);
    bool wideText(const Expr &e, const Scope &sc);
    int datePart(const Expr &part) const;
    Out convert(const Expr &e, const Scope &sc, bool isCast);
    QString select(const Select &s, const Scope *parent, std::vector<ColumnInfo> *outCols, Ty *firstTy,
                   const std::vector<const ColumnInfo *> *target = nullptr);
    void registerSource(const Source &s, Scope &sc, const Scope *parent);
    QString sourceText(const Source &s, const Scope &sc);
    QString insert(const Stmt &s, const QString &cond, QString &table);
    QString update(const Stmt &s, const QString &cond, QString &table);
    QString del(const Stmt &s, const QString &cond, QString &table);
    void truncate(const Stmt &s, Statement base, std::vector<Statement> &out);
    // CREATE TABLE's IDENTITY column as the engine numbers it: the tokens
    // left out, the text put in place of others, the first number (0 when
    // the table has none).
    struct Identity {
        QSet<int> skip;
        QHash<int, QString> replace;
        long seed = 0;
        QString table;
    };
    Identity identity(int first, int last) const;
    // DDL as written, but for what the engine spells its own way; `made`
    // receives its IDENTITY column's numbering, if any.
    // A CREATE TABLE's DEFAULT, CHECK and computed column expressions in the
    // engine's words, by the first token each replaces: the token after its
    // last one, and its text.
    using TableTexts = QHash<int, std::pair<int, QString>>;
    TableTexts tableExprs(const Stmt &s);
    // A column's DEFAULT in the engine's words (a date one read as a date).
    QString defaultText(const Expr &def, const QString &typeName);
    QString generic(int first, int last, Identity *made = nullptr, const TableTexts *texts = nullptr) const;
    // CREATE INDEX, or ALTER TABLE ... ADD of key constraints (TsqlKeys.cpp).
    void keys(const Stmt &s, Statement base, std::vector<Statement> &out);
    // CREATE TABLE's key options and filegroups, in the engine's words.
    void tableOptions(int first, int last, QSet<int> &skip, QHash<int, QString> &replace) const;
    QSet<QString> clustered_;  // tables the batch gives a clustered index (upper case)
    // DROP INDEX of a constraint's index is refused (3723): the check that says so.
    Statement keptIndexCheck(const QString &index, Statement base) const;
    // A table the batch makes or drops: the statements after it see its
    // columns as the statement declares them (the engine's catalog knows
    // them only once it has run).
    void declare(int first, int last);
    static void refuseUnkeptType(const QString &upperName, const QString &written);
    // SET ROWCOUNT n on an UPDATE or DELETE: the engine's LIMIT clause of those.
    QString rowLimit() const { return set_.rowCount > 0 ? QStringLiteral(" LIMIT %1").arg(set_.rowCount) : QString(); }
};

} // namespace tsql::gen
