#pragma once
// The shape of a batch: its text with the literals that may become bound
// parameters taken out, so statements that differ only in those literals
// share one translation and one compiled statement (as SQL Server's simple
// parameterization does).
//
// A literal stays in the shape (is "pinned") whenever its value could change
// what the translator writes or what the engine does with it:
// - text that reads as a date, a number, a flag word (true/false) or is empty
//   (it may meet a date, number or flag column and be converted);
// - text holding a NUL or the characters the probes use;
// - any literal of an ORDER BY or GROUP BY list (a number there is a column
//   position), after TOP, or inside the parentheses of a function call or a
//   type (CONVERT styles, varchar(10));
// - every literal of a batch with DDL, EXEC, DECLARE, PRINT, USE or a variable.
// Whether a shape really translates the same for every value is proven by
// the caller with probe values (ProbeText) before it is shared.
#include "ado/tsql/TsqlLexer.h"

#include <QString>
#include <functional>
#include <vector>

namespace tsql {

struct FreeLiteral {
    bool number = false;  // a Num token (else a string, N'' or '')
    bool real = false;    // a number written with a point
    bool wide = false;    // a whole number beyond an int's range (the server's numeric(p,0))
    bool national = false;  // N'text'
    bool digits = false;    // a string of digits only ('00000002'), a kind of its own
    QString value;        // a string's value ('' reduced); a number's text as written
    int pos = 0;          // where the token stands in the batch
    int len = 0;
};

// A free number's type as the server reads the literal, counted as the
// translator counts it: an int up to 2147483647 (precision: its digits), a
// whole number beyond it (numeric(p,0)), or a number with a point
// (numeric(p,s)). The key tells the three apart; a shared form that depends
// on the precision or scale is shared only by literals of the same ones.
struct NumberType {
    char cls = 'I';  // 'I', 'W' (wide whole number) or 'R' (with a point)
    int prec = 0;
    int scale = 0;
    bool operator==(const NumberType &) const = default;
};
NumberType TypeOfNumber(QStringView written);

struct Shape {
    QString key;                    // empty: the batch has no free literal (or cannot be shaped)
    std::vector<FreeLiteral> free;  // in text order
    bool stopped = false;           // a word or variable rules shaping out for the whole batch
};

Shape ShapeOf(const QString &batch);

// The shape of `batch` found from the shape of an earlier batch, when the
// two texts are the same but for the values of the earlier one's free
// literals (what a program's repeated statement with new values looks
// like; a free number written as digits with an optional point may take
// another such number of its kind): the tokens are then the same, and only
// each new string's own kind (pinned, digits or other text) is checked again. False when the texts
// differ otherwise (or a new value would be pinned): ShapeOf decides then.
bool ReshapeLike(const QString &batch, const QString &earlier, const Shape &earlierShape, Shape &out);

// As ReshapeLike, for the text of `batch` from `from` on, which may go on
// past the statement: true when it begins with the earlier text's tokens
// (with new values) followed by a blank or the batch's end, which `*end`
// receives. The shape's positions count from `from`.
bool ReshapeAt(const QString &batch, qsizetype from, const QString &earlier, const Shape &earlierShape, Shape &out,
               qsizetype *end);

// The batch with free literal k written as probe(k) (a full SQL token).
QString WithLiterals(const QString &batch, const Shape &shape, const std::function<QString(size_t)> &probe);

} // namespace tsql
