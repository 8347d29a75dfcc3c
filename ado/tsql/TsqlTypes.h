#pragma once
// The server's type rules as the translator applies them: which declared
// types are texts, numbers and dates, the precedence among numbers, the kind,
// precision and scale arithmetic gives, and how a text is coerced to the
// number or bit it meets. Tested alone in tests/ado/TsqlTypesTest.cpp.
#include "ado/tsql/Tsql.h"
#include "ado/tsql/TsqlRuntime.h"
#include "ado/tsql/TsqlTree.h"

namespace tsql::gen {

namespace rt = runtime;

enum class Ty { Unknown, Text, Number, Date, Null };

constexpr int kWholeLiteral = 1, kPointLiteral = 2;  // Out::fromLiteral

// A generated value: its SQLite text and what the server would type it as.
struct Out {
    QString s;
    Ty ty = Ty::Unknown;
    rt::Kind nk = rt::Unknown;  // the kind of number (or date) the server gives the value
    int prec = 0, scale = 0;     // a decimal's precision and scale
    bool call = false;           // one function call: needs no parentheses as an operand
    int checks = 0;              // overflow checks nested in the text, outermost first
    QString raw;                 // the text without its outermost check
    bool bare = false;       // a plain column reference (carries its declared collation)
    bool collated = false;   // has an explicit COLLATE
    bool ai = false;         // that COLLATE ignores accents (Latin1_General_CI_AI)
    const tree::Expr *lit = nullptr;  // a text literal
    QString number;             // a number literal as written, with its sign
    const ColumnInfo *col = nullptr;  // the column a bare reference names
    bool guessed = false;  // a text whose type the engine guessed (a view's computed column): it may hold a stored date
    // Its type follows a number literal's, which a shared compiled form
    // binds another one of its kind in place of: kWholeLiteral its
    // precision (a whole number's digits), kPointLiteral its scale too (a
    // number written with a point) ...
    int fromLiteral = 0;
    // ... and a rule gave it a precision or scale in which that literal's did
    // not show (a floor of 6 decimals, the cap at 38 digits, the other
    // operand's larger scale): another literal may type it otherwise.
    bool hidesLiteral = false;
    QString binary;  // a binary constant: 0x and its bytes' hexadecimal digits
    bool minute = false;   // a smalldatetime: a text beside it becomes one, to the minute
};

Ty tyOf(const ColumnInfo &c);

// Of the dates among values that meet (a UNION's members, a CASE's branches,
// COALESCE's arguments), whether their type is smalldatetime: one is, and no
// datetime, which is above it, is among them.
bool SmallDateOver(const std::vector<Out> &values);

bool isTextType(const QString &upperName);

bool isIntType(const QString &u);

bool isNumType(const QString &u);

bool isDateType(const QString &u);

// A text that converts to a number as the server converts it ('0001' -> 1).
bool numericText(const QString &v, QString &out);

// The kind of a declared type ("decimal(10,2)", "money", "int" ...) with a
// decimal's precision and scale (money and ints as the decimals they convert to).
rt::Kind kindOf(const QString &decl, int *prec = nullptr, int *scale = nullptr);

// The precision panol_cast checks a declared type's range by: a decimal's
// own, 5 for a smallint, 3 for a tinyint, 10 for a smallmoney.
int storedPrecision(const QString &decl);

bool whole(rt::Kind k);

// The declared type a computed number stands for, as kindOf reads it back.
QString declOf(const Out &v);

// The server's data type precedence among numbers: float, decimal, money, bigint, int.
int rank(rt::Kind k);

// A number literal's kind: 12 is an int, 1.25 a decimal(3,2), 1e3 a float.
void literalKind(const QString &n, Out &o);

// The kind, precision and scale of l op r, as the server types arithmetic.
void arithmeticKind(const Out &l, const Out &r, const QString &op, Out &o);

// A money constant's value ($ left out, "-1.23456"), rounded to money's four
// places as the server reads it, written as a number for the engine.
QString moneyConstant(const QString &written);

// A binary constant where it meets a number: its last 4 bytes as an int (8
// as a bigint), two's complement, shorter ones taken as if zeros led.
QString binaryNumber(const Out &v, rt::Kind k);

// A byte as the character the database's code page (Windows-1252) gives it.
QChar codePageChar(uint byte);

// A binary constant as a text: each byte a character of the database's code
// page (Windows-1252).
QString binaryText(const Out &v);

// Unites v into acc, the type of a UNION's column or a CASE's result: the
// number type of highest precedence; decimals (an int as the decimal of its
// digits) as max(s1, s2) + max(p1 - s1, p2 - s2), at most 38 digits, the
// whole digits kept before the decimals.
void unitedKind(Out &acc, const Out &v);

// A text operand of arithmetic as a number: a numeric literal folded, any
// other text through panol_num, which raises the server's conversion error
// for a text that is no number. The other operand gives the target type.
QString toNumber(const Out &text, const Out &other);

bool isBit(const ColumnInfo *c);

// A literal stored into or compared with a bit column: the server keeps 0 or 1
// ('True', -1 and any other non-zero number are 1).
bool bitValue(const Out &v, QString &out);

} // namespace tsql::gen
