#pragma once
// Translation of the suite's SQL Server dialect into SQLite's. Tokenize, split
// a batch into statements, build a small tree per statement, generate SQLite
// text. Schema-aware rules (text "+" versus numeric "+", text compared with a
// number column, date literals) ask the Catalog for declared column types.
//
// What the generated text expects the connection to provide:
//   collations  SUITE                 case-insensitive (Unicode), trailing blanks ignored
//               Latin1_General_CI_AI  the same, accent-insensitive as well
//               (any other COLLATE name of the dialect is emitted as one of these two)
//   functions   getdate()                  -> text 'yyyy-mm-dd hh:mm:ss[.fff]', local time
//               len(x)                     -> length without trailing blanks
//               charindex(needle, hay)     -> 1-based position, 0 when absent,
//               charindex(needle, hay, start)  compared like SUITE
//               fn_solo_fecha(d)           -> 'yyyy-mm-dd 00:00:00' (date part of d)
//               like(pattern, value)       -> override with the dialect's LIKE
//               like(pattern, value, esc)     ([abc] classes, SUITE comparison)
//               panol_num(x, decimal)      -> a text operand of arithmetic as a number; a text
//                                             that is no number raises 245 (8114 when decimal)
//                                             (RegisterFunctions below provides it)
//   built-ins   ifnull, substr, length, strftime, ltrim, rtrim, upper, lower, replace,
//               abs, round, coalesce, max, min, sum, avg, count, last_insert_rowid, changes, cast
//               Unknown function names pass through unchanged (after dropping an owner, dbo.f()).
// Dates are written as 'yyyy-mm-dd hh:mm:ss' text. Identifiers come out as written or
// in [brackets]; a three-part name [db].DBO.t comes out as [schema].t with the
// schema the Catalog names for db, whose columns are asked for as "schema.t".
// One source statement may give two: ALTER TABLE ... ADD of a nullable column with a
// DEFAULT is followed by an UPDATE that leaves the rows already there NULL.
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

struct sqlite3;

namespace tsql {

struct ColumnInfo {
    QString name;
    QString declType;   // as declared in the schema: "varchar(10)", "datetime", "int", "money", "bit" ...
    bool isText = false;
    bool isNumber = false;
    bool isDate = false;
    long width = 0;     // declared text width, 0 when none
    bool identity = false;
    bool computed = false;  // a computed column (name AS expression): never given a value
    // A view's computed column: the engine knows no declared type for it and
    // reads it as text, though it may hold a stored date.
    bool guessed = false;
    // A derived table's column whose precision or scale follows a number
    // literal's, as Out::fromLiteral (the translator's own note; the
    // engine's catalog leaves it 0).
    int fromLiteral = 0;
};

// What the translator knows of the database. Implemented by the engine over
// the live SQLite schema; tests may implement it over a fixed list.
class Catalog {
public:
    virtual ~Catalog() = default;
    // Columns of a table or view (name without regard to case, "dbo." already
    // removed). Returns false when there is no such object.
    virtual bool columns(const QString &table, std::vector<ColumnInfo> &out) const = 0;
    // The SQLite schema name under which another database of the same server
    // is reached ("main" for the current one). Default: the database's own name.
    virtual QString schemaOf(const QString &database) const { return database; }
    // Whether a name is a view (TRUNCATE TABLE refuses one). Default: none is.
    virtual bool isView(const QString &) const { return false; }
    // Whether another table's FOREIGN KEY names the table. Default: none does.
    virtual bool referenced(const QString &) const { return false; }
    // Whether the table has triggers, which may change other tables as each
    // of its rows is written. Default: none has.
    virtual bool hasTriggers(const QString &) const { return false; }
    // Whether the table has a clustered index (ClusteredCondition, TsqlKeys.h).
    // Default: none has.
    virtual bool clustered(const QString &) const { return false; }
};

// The session's settings (SET ...) that change what a statement answers, per
// connection. The defaults are those of the suite's connections: us_english
// read with day-first dates (SET DATEFORMAT dmy), the week from Sunday.
struct Settings {
    QString dateFormat = QStringLiteral("dmy");  // order of a date text's parts
    int dateFirst = 7;                            // first day of the week, 7 Sunday
    long rowCount = 0;                            // rows a statement reads or changes, 0 all
    bool xactAbort = false;                       // a run-time error ends the batch and the transaction
    // Set by the connection, never by SET: a site's own scripts (the database
    // tool) are refused a function the server does not know (195), though
    // the engine has one of that name.
    bool serverFunctionsOnly = false;
    bool operator==(const Settings &) const = default;
};

// Applies `SET <option> <value>` (option upper case, as TsqlParser gives it) to
// `s`. An option or value the engine cannot honour is refused: false with the
// server's number and words in `native` and `words`.
bool ApplySetting(Settings &s, const QString &option, const QString &value, long *native = nullptr,
                  QString *words = nullptr);

enum class Kind {
    Query,      // returns rows (SELECT)
    Modify,     // INSERT / UPDATE / DELETE / DDL
    Begin,      // BEGIN TRAN[SACTION]
    Commit,     // COMMIT [TRAN[SACTION]]
    Rollback,   // ROLLBACK [TRAN[SACTION]]
    TranCount,  // SELECT @@TRANCOUNT (answered by the engine's counter)
    Noop,       // GO, a SET that changes nothing here: accepted and dropped
    Set,        // SET option value: the engine applies it to the session (ApplySetting)
    Check       // a query whose rows (group, native, words) refuse the statement it belongs to:
                // the rows of the first group are its errors, the statement's other parts
                // (those of the same offset) do not run, and the batch goes on
};

struct Statement {
    Kind kind = Kind::Modify;
    QString original;   // the statement's own text as it stood in the batch
    int offset = 0;     // where it starts in the batch
    QString sqlite;     // runnable SQLite text (empty for Begin/Commit/Rollback/Noop; for
                        // TranCount the column's name, if given; for Set, "OPTION value"
                        // as ApplySetting takes them)
    QString table;      // for single-table SELECT/INSERT/UPDATE/DELETE: the base table (for AddNew, widths)
};

struct ParseError {
    long native = 102;      // SQL Server's number: 102 syntax, 105 unclosed quote, 113 unclosed comment,
                            // 137 undeclared @variable, 174 wrong argument count, 241/242 a literal
                            // that is no date / out of range, 243 unknown type, 281 unknown style
    QString description;    // in SQL Server's words, e.g. "Incorrect syntax near 'X'."
};

struct Batch {
    std::vector<Statement> statements;
    std::optional<ParseError> error;  // set when the text cannot be parsed: nothing of it may run
    // Some value's type took a number literal's precision or scale through a
    // rule in which they may not show (AVG's floor of 6 decimals, the cap at
    // 38 digits, the larger of two scales): the same text with a literal of
    // another precision or scale may answer otherwise.
    bool literalTypeHidden = false;
};

// Splits and translates a whole batch. Never throws.
// Statements read under `settings` (the session's when the batch starts; a
// SET in the batch changes them for the statements after it).
Batch Translate(const QString &batch, const Catalog &catalog, const Settings &settings = Settings());

// Translates the whole statements of `batch` from offset `from` on, reading
// about `window` characters of it (more when a statement needs them), so a
// long batch is translated a part at a time and never tokenized whole.
// `*next` receives where the next part starts (the batch's size when none is
// left). Offsets are the batch's. An error means the batch cannot run.
// `settings`, when given: the session's at `from`, left as the part's SETs leave them.
Batch TranslatePart(const QString &batch, qsizetype from, const Catalog &catalog, qsizetype *next,
                    qsizetype window = 64 * 1024, Settings *settings = nullptr);

// Where the statements of `batch` stand, from offset `from` on, read about
// `window` characters at a time as TranslatePart reads them: each statement's
// first token to its last (offsets are the batch's). `*next` receives where
// the next part starts. False on a lexical error (Translate reports it).
struct Span {
    qsizetype pos = 0;
    qsizetype len = 0;
};
bool SplitPart(const QString &batch, qsizetype from, std::vector<Span> &out, qsizetype *next,
               qsizetype window = 64 * 1024);

// Where the statements of `batch` start, in order (one statement's several
// parts may repeat its offset): a CREATE VIEW, PROCEDURE, FUNCTION, TRIGGER,
// SCHEMA, DEFAULT or RULE (or an ALTER of one of the first four) after
// another statement of its batch, or a CREATE VIEW with another after it,
// is the server's error 111 for the whole batch. A GO line ends a batch.
// `where`, when given, is set to the index in `starts` of the statement
// out of place.
std::optional<ParseError> AloneInBatch(QStringView batch, const std::vector<qsizetype> &starts, size_t *where = nullptr);

// A script as the server's tools read it (sqlcmd, the query window): cut
// into batches at each line that holds GO alone (any case, blanks around,
// then a count of runs and a "--" comment when given), never within a
// literal, a quoted name or a comment. Every batch comes back, blank ones
// too, as where it stands in the script (never a copy of a long script),
// with the times its GO line runs it and the line it starts on.
struct ScriptBatch {
    qsizetype pos = 0;
    qsizetype len = 0;
    int times = 1;
    int line = 1;
};
std::vector<ScriptBatch> SplitScript(const QString &script);

// A date literal in one of the forms the program writes ('dd/mm/yyyy',
// 'dd/mm/yy hh:mm', 'dd/mm/yyyy hh:mm:ss', 'yyyymmdd', 'yyyy-mm-ddThh:mm:ss';
// '' is 1900-01-01) in the stored form 'yyyy-mm-dd hh:mm:ss'. A year-first
// text with separators ('yyyy-mm-dd') reads year, day, month as the server's
// day-first setting reads it for datetime; yearMonthDay reads it year, month,
// day (date and datetime2, a month-first style). On failure returns nothing
// and sets native to 241 (not a date) or 242 (out of range).
// `order` is the session's DATEFORMAT (dmy, mdy, ymd, ydm, myd, dym): the
// order of a numeric date's parts; a four-digit year first is read year,
// month, day when the order puts the month before the day, else year, day,
// month.
std::optional<QString> DateLiteral(const QString &text, long *native = nullptr, bool yearMonthDay = false,
                                   QStringView order = u"dmy");

// The order of a date text's numeric parts that CONVERT's input `style`
// gives it whatever the session's setting: "ymd" for 120, 121, 23, 111, 102,
// 126 and the other year-first styles, "mdy" for 101, 110, 1, 10, 22, "dmy"
// for 103, 104, 105, 3, 4, 5; empty for the styles that read the session's
// order (0, 100 and the styles that write the month's name or only a time).
// False for a number that is no date style the engine reads (the Hijri
// styles 130 and 131 among them).
bool StyleDateOrder(int style, QStringView &order);

// A time as datetime keeps it: in three-hundredths of a second, so the
// thousandths round to .000, .003 or .007 and .999 is the next second (the
// next day at 23:59:59.999). Every datetime the engine makes passes here.
QDateTime DateTimeTicks(const QDateTime &dt);

// A stored datetime ('yyyy-mm-dd hh:mm:ss[.fff]') as smalldatetime keeps
// it: to the minute, 29.998 seconds and less down, 29.999 and more up (to
// the next day from 23:59:30). Nothing when the result is beyond
// smalldatetime's range (1900-01-01 to 2079-06-06 23:59).
std::optional<QString> SmallDateTime(const QString &stored);

// Registers on a connection the functions the generated text calls that
// belong to the translation itself (panol_num).
void RegisterFunctions(sqlite3 *db);

} // namespace tsql
