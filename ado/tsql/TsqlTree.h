#pragma once
// The small statement tree the translator builds from tokens.
#include "ado/tsql/TsqlLexer.h"
#include <QStringList>
#include <memory>
#include <vector>

namespace tsql::tree {

struct Select;
struct Source;

struct Expr {
    enum K {
        Str, Num, Null, Default, Col, Star, Func, Unary, Bin, Cmp, Between, In, Like, IsNull, Exists, Sub, Case,
        Paren, Collate, Var, Cast, Convert, Not, And, Or
    } k = Null;
    QString text;       // literal value, number, operator, function name, collation, variable
    QStringList parts;  // column name parts (owner already removed); Star qualifier
    std::vector<std::unique_ptr<Expr>> a;  // operands, arguments, IN list, CASE parts
    std::unique_ptr<Select> sub;
    bool neg = false;       // NOT LIKE / NOT IN / NOT BETWEEN / IS NOT NULL / NOT EXISTS
    bool distinct = false;  // COUNT(DISTINCT x)
    bool hasOperand = false, hasElse = false;  // CASE x WHEN ... / ELSE
    QString typeName;   // CAST/CONVERT target, upper case, without length
    int typeLen = -1;   // its length, -1 when none
    QString typeText;   // as written, e.g. VARCHAR(10)
    int tok = 0;
};
using ExprP = std::unique_ptr<Expr>;

struct TableName {
    QString db;    // three-part name: the database
    QString name;  // the table or view
};

struct Source {
    enum K { Table, Derived, Join } k = Table;
    TableName table;
    QString alias;
    std::unique_ptr<Select> sub;
    std::unique_ptr<Source> left, right;
    QString joinType;  // "INNER JOIN", "LEFT OUTER JOIN", ...
    ExprP on;
};
using SourceP = std::unique_ptr<Source>;

struct SelectItem {
    ExprP e;
    QString alias;
};

struct OrderItem {
    ExprP e;
    QString dir;
};

struct Select {
    bool distinct = false;
    bool hasTop = false;
    QString top;
    bool topPercent = false;
    std::vector<SelectItem> items;
    std::vector<SourceP> from;
    ExprP where;
    std::vector<ExprP> groupBy;
    ExprP having;
    std::vector<OrderItem> orderBy;          // of the whole UNION when there are members
    std::vector<std::pair<bool, std::unique_ptr<Select>>> unions;  // UNION [ALL] (true) members, in order
};
using SelectP = std::unique_ptr<Select>;

struct Assign {
    QString column;
    ExprP value;
};

struct ColumnDef {
    QString name;
    QString type;       // as written
    QString typeName;   // upper case, without length
    QString collate;
    bool notNull = false;
    bool explicitNull = false;
    QString constraint;
    ExprP def;
    bool hasDefault = false;
};

// A key the server's scripts make: CREATE [UNIQUE] INDEX, or a PRIMARY KEY
// or UNIQUE constraint that ALTER TABLE ... ADD gives a table.
struct KeyDef {
    QString name;             // as written; empty when the constraint names none
    bool constraint = false;  // a table's constraint (ALTER TABLE ... ADD), not an index
    bool primary = false;     // PRIMARY KEY
    bool unique = false;      // UNIQUE, or PRIMARY KEY
    int clustered = -1;       // CLUSTERED 1, NONCLUSTERED 0, -1 when neither is written
    QStringList cols;
    std::vector<bool> desc;   // per column: DESC
    QStringList include;      // CREATE INDEX ... INCLUDE (...): columns the index carries
    ExprP where;              // CREATE INDEX ... WHERE: the rows it holds (a filtered index)
    bool ignoreDup = false;   // IGNORE_DUP_KEY = ON
    bool dropExisting = false;  // DROP_EXISTING = ON
    bool drop = false;          // ALTER TABLE ... DROP CONSTRAINT name
};

// An expression of a CREATE TABLE: a column's DEFAULT, a CHECK, or a
// computed column's (name AS expression), with the tokens it takes.
struct TableExpr {
    enum K { Default, Check, Computed } k = Default;
    int first = 0, last = 0;  // its tokens, the last exclusive
    int item = 0;             // the first token of its column or constraint
    ExprP e;
};

struct Stmt {
    enum K { Query, Insert, Update, Delete, If, AlterAdd, Keys, Generic, Begin, Commit, Rollback, TranCount, Noop, Set } k = Noop;
    SelectP select;                 // Query; INSERT ... SELECT
    TableName table;                // INSERT/UPDATE/DELETE/ALTER target
    QStringList columns;            // INSERT column list
    bool hasColumns = false;
    std::vector<std::vector<ExprP>> rows;  // INSERT VALUES
    bool defaultValues = false;
    std::vector<Assign> sets;       // UPDATE
    std::vector<SourceP> from;      // UPDATE/DELETE ... FROM
    ExprP where;
    bool ifNot = false;             // IF NOT EXISTS
    bool truncate = false;          // DELETE: TRUNCATE TABLE, which also starts the IDENTITY again
    SelectP cond;                   // IF [NOT] EXISTS (cond)
    std::unique_ptr<Stmt> body;     // the statement IF controls
    std::vector<ColumnDef> adds;    // ALTER TABLE ... ADD
    std::vector<KeyDef> keys;       // Keys: CREATE INDEX (one), ALTER TABLE ... ADD (each constraint)
    int first = 0, last = 0;        // Generic: token range (CREATE VIEW: up to AS, the body in select)
    std::vector<TableExpr> tableExprs;  // Generic CREATE TABLE: its expressions, in text order
    QStringList setOptions;         // SET: the options (upper case), one value for them all
    QString setValue;
};

} // namespace tsql::tree
