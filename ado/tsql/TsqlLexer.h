#pragma once
// Tokenizer and batch splitter of the SQL Server dialect. Kept apart from the
// rewriter so that both can be tested alone.
#include <QString>
#include <vector>

namespace tsql {

enum class Tok {
    Word,    // keyword or plain identifier, as written
    Name,    // [bracketed] or "double-quoted" identifier; text holds the bare name
    Str,     // 'text' (text holds the value, '' already reduced to ')
    NStr,    // N'text'
    Num,     // 12, 1.5, .5, 1e3, 0x41 (binary), $12.50 (money)
    Var,     // @name or @@name (text as written)
    Op,      // = <> != < > <= >= + - * / % || & | ^ ~
    LPar,
    RPar,
    Comma,
    Dot,
    Semi,
};

struct Token {
    Tok type = Tok::Word;
    int pos = 0;          // offset in the batch
    int len = 0;          // length in the batch
    QString text;
    bool lineBefore = false;  // a line break (CR or LF) stands between this token and the previous one
    bool is(const char *word) const;   // a Word equal to word without regard to case
};

struct LexError {
    long native = 0;        // 0 when none
    QString description;
};

// A word equal to `word` (ASCII) without regard to case, as Token::is.
bool IsWord(QStringView text, const char *word);

// Splits a batch into tokens. Blanks, CR, LF, tabs and comments separate
// tokens but are not tokens; tokens may abut ('FC'AND, )as, values(').
// With `texts` false only the values of strings and quoted names are kept
// in `text` (the rest stand at pos/len in the batch), for quick scans.
std::vector<Token> Tokenize(const QString &batch, LexError &error, bool texts = true);

// A word that may follow SET as a session option (SET NOCOUNT, SET DATEFORMAT ...):
// there SET starts a statement of its own.
bool IsSetOption(Tok type, QStringView text);

// One statement's tokens: [first, last) in the token list.
struct Piece {
    int first = 0;
    int last = 0;
};

// Splits a token list on the dialect's statement boundaries: a statement word
// at parenthesis depth 0 once the current statement is complete, a semicolon,
// or GO alone on its line (GO comes back as a piece of its own).
std::vector<Piece> Split(const std::vector<Token> &tokens);

} // namespace tsql
