// The dialect's tokenizer and batch splitter, alone.
#include "support/QtPrinters.h"
#include "ado/tsql/Tsql.h"
#include "ado/tsql/TsqlLexer.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace tsql;

namespace {

// Kept apart so that rows can build a lone CR, a lone LF, CR LF and uneven runs of them. Pieces
// are cut out of the source text, so a break inside a statement has to appear unchanged in the
// expected string too.
const QString CR = QStringLiteral("\r");
const QString LF = QStringLiteral("\n");

// Tokens as "type:text" separated by blanks.
QString show(const QString &sql)
{
    // Tokenize reports failure through this argument, and a nonzero native number marks it. The
    // error is then rendered as text, so a row can expect a message and a token list through the
    // same string comparison.
    LexError e;
    const auto toks = Tokenize(sql, e);
    if (e.native)
        return QStringLiteral("error %1: %2").arg(e.native).arg(e.description);
    QStringList out;
    for (const auto &t : toks) {
        // Stays in place for a token type without a case below, so such a token still shows up in
        // the result and fails the comparison instead of vanishing.
        const char *k = "?";
        switch (t.type) {
        case Tok::Word: k = "w"; break;
        // Covers both quoted forms, brackets and double quotes: [a]]b] gives n:a]b and "q" gives
        // n:q. Single quotes give Str instead.
        case Tok::Name: k = "n"; break;
        case Tok::Str: k = "s"; break;
        case Tok::NStr: k = "N"; break;
        case Tok::Num: k = "#"; break;
        case Tok::Var: k = "v"; break;
        case Tok::Op: k = "o"; break;
        case Tok::LPar: k = "("; break;
        case Tok::RPar: k = ")"; break;
        case Tok::Comma: k = ","; break;
        case Tok::Dot: k = "."; break;
        case Tok::Semi: k = ";"; break;
        }
        // The text is the token's value, not its source: 'it''s' prints as s:it's, without the
        // outer quotes and with the doubled quote collapsed. Blanks inside a value are not escaped
        // (n:NUMERO ASIENTO), so the result is good for comparing but not for reading back into
        // tokens.
        out << QString::fromLatin1(k) + QLatin1Char(':') + t.text;
    }
    return out.join(QLatin1Char(' '));
}

// The original text of each statement of a batch, separated by " ¦ ".
QString pieces(const QString &sql)
{
    LexError e;
    const auto toks = Tokenize(sql, e);
    // Split is never run on the tokens of a text that failed to tokenize. The bare word matches
    // what partPieces returns on failure.
    if (e.native)
        return QStringLiteral("error");
    QStringList out;
    // A piece is a half-open range of token indexes: first is its first token, last is one past
    // its final one. It must hold at least one token, or the lookup of p.last - 1 would take a
    // token from before the piece.
    for (const Piece &p : Split(toks)) {
        const int from = toks[size_t(p.first)].pos;
        const Token &last = toks[size_t(p.last - 1)];
        // Cuts from the start of the first token to the end of the last, so blanks and comments
        // between tokens stay while those around the statement drop out. The length has to be
        // last.len, the token's extent in the source: for a final 'x' the text is one character
        // but the source is three, and using the text size would lose the closing quote.
        out << sql.mid(from, last.pos + last.len - from);
    }
    return out.join(QStringLiteral(" ¦ "));
}

// The same, as the engine splits a long batch part by part (each part read
// about `window` characters at a time, to a line break).
QString partPieces(const QString &sql, qsizetype window)
{
    QStringList out;
    // Each round starts where the previous part ended, so SplitPart has to move next beyond from
    // or the loop would not end. An empty text runs no round and gives an empty string, as a text
    // with no statements does.
    for (qsizetype from = 0; from < sql.size();) {
        std::vector<Span> spans;
        // Preset to the end of the text, so the loop finishes after this round if the call leaves
        // it alone.
        qsizetype next = sql.size();
        // One failing part discards the pieces already collected from earlier parts, which keeps
        // the result equal to that of pieces, where the whole text fails at once.
        if (!SplitPart(sql, from, spans, &next, window))
            return QStringLiteral("error");
        // Span positions count from the start of the whole text, not of the part, so from is not
        // added here.
        for (const Span &sp : spans)
            out << sql.mid(sp.pos, sp.len);
        from = next;
    }
    return out.join(QStringLiteral(" ¦ "));
}

} // namespace

// A closing quote ends its token without a blank, so 'FC'AND is a literal and a word. N is a
// prefix only right before a quote, in either case; alone it is a word. A dot before a digit
// begins a number (.5), but between words it is a token of its own. Words keep the case they were
// written in, and a quote inside a comment opens no literal.
TEST(TsqlLexer, TokensMayAbutAndLiteralsKeepTheirText)
{
    struct Case {
        QString sql;
        QString tokens;
    } cases[] = {
        {QStringLiteral("TC = 'FC'AND NOMBRE LIKE '%perez%'"),
         QStringLiteral("w:TC o:= s:FC w:AND w:NOMBRE w:LIKE s:%perez%")},
        {QStringLiteral("isnull(a,0)as b"), QStringLiteral("w:isnull (:( w:a ,:, #:0 ):) w:as w:b")},
        {QStringLiteral("values('it''s')"), QStringLiteral("w:values (:( s:it's ):)")},
        {QStringLiteral("N'RM' n'x' N"), QStringLiteral("N:RM N:x w:N")},
        {QStringLiteral("[NUMERO ASIENTO],[a]]b],\"q\""), QStringLiteral("n:NUMERO ASIENTO ,:, n:a]b ,:, n:q")},
        {QStringLiteral("1 1.5 .5 1e3 100.5"), QStringLiteral("#:1 #:1.5 #:.5 #:1e3 #:100.5")},
        {QStringLiteral("@@IDENTITY @x"), QStringLiteral("v:@@IDENTITY v:@x")},
        {QStringLiteral("a<>b!=c<=d>=e+f-g*h/i%j"),
         QStringLiteral("w:a o:<> w:b o:!= w:c o:<= w:d o:>= w:e o:+ w:f o:- w:g o:* w:h o:/ w:i o:% w:j")},
        {QStringLiteral("a -- comment 'x\r\nb /* c 'y' */ c"), QStringLiteral("w:a w:b w:c")},
        {QStringLiteral("dbo.T.col;"), QStringLiteral("w:dbo .:. w:T .:. w:col ;:;")},
        {QStringLiteral("'CAJA\r UPDATE 3/8'"), QStringLiteral("s:CAJA\r UPDATE 3/8")},
        {QString(QChar(255)) + QStringLiteral("RS='") + QChar(255) + QStringLiteral("RS'"),
         QStringLiteral("w:ÿRS o:= s:ÿRS")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(show(c.sql), c.tokens) << c.sql.toStdString();
}

// lineBefore is true only for a token with a line break between it and the token before it. The
// first token has none, so its flag is false although it starts a line.
TEST(TsqlLexer, LineBreaksAreRecordedForGo)
{
    LexError e;
    const auto t = Tokenize(QStringLiteral("a\r\nGO b"), e);
    // Has to stop the test on a wrong count, since the checks below index up to t[2].
    ASSERT_EQ(t.size(), 3u);
    EXPECT_FALSE(t[0].lineBefore);
    EXPECT_TRUE(t[1].lineBefore);
    EXPECT_FALSE(t[2].lineBefore);
}

// In 'D'ANGELO' the second quote closes the literal D, ANGELO becomes a word, and the final quote
// opens a literal that never closes. The message quotes what follows the opening mark that was
// left open, not the earlier text.
TEST(TsqlLexer, UnclosedQuoteOrBracketIs105WithTheText)
{
    EXPECT_EQ(show(QStringLiteral("SELECT * FROM T WHERE A = 'D'ANGELO'")),
              QStringLiteral("error 105: Unclosed quotation mark after the character string ''."));
    EXPECT_EQ(show(QStringLiteral("SELECT 'abc")),
              QStringLiteral("error 105: Unclosed quotation mark after the character string 'abc'."));
    // An open bracket gives the same number and wording as an open quote.
    EXPECT_EQ(show(QStringLiteral("SELECT [abc")),
              QStringLiteral("error 105: Unclosed quotation mark after the character string 'abc'."));
    // A character that can start no token is a different error, 102, and names that character.
    EXPECT_EQ(show(QStringLiteral("SELECT ?")), QStringLiteral("error 102: Incorrect syntax near '?'."));
}

// Statements need no separator, so a boundary depends on what the current statement can still take
// in. In UPDATE T SET A = 1 SET NOCOUNT OFF the first SET belongs to the UPDATE and the second
// starts a statement. Likewise INSERT INTO T (A) takes one SELECT as its source, and DELETE after
// ON is part of the constraint while the next DELETE is not. Semicolons end a piece without being
// part of it, whereas GO comes out as a piece.
TEST(TsqlSplit, StatementBoundaries)
{
    struct Case {
        QString sql;
        QString pieces;
    } cases[] = {
        // blank between two statements
        {QStringLiteral("DELETE ta_configuracion where clave='K' INSERT into ta_configuracion (grupo,clave,valor) values('DATOS','K','30')"),
         QStringLiteral("DELETE ta_configuracion where clave='K' ¦ INSERT into ta_configuracion (grupo,clave,valor) values('DATOS','K','30')")},
        // '|' inside the second literal, two blanks between
        {QStringLiteral("UPDATE C SET f='15/03/2023', cerrada=0 WHERE TC='OC'  UPDATE D SET controladopor='RECEPCIONADO|0001'  WHERE TC = 'OC'"),
         QStringLiteral("UPDATE C SET f='15/03/2023', cerrada=0 WHERE TC='OC' ¦ UPDATE D SET controladopor='RECEPCIONADO|0001'  WHERE TC = 'OC'")},
        // the save template: BEGIN TRANSACTION, CR CR, statements joined by CR
        {QStringLiteral("BEGIN TRANSACTION ") + CR + CR + CR + QStringLiteral("INSERT INTO T (A) VALUES ('x')") + CR,
         QStringLiteral("BEGIN TRANSACTION ¦ INSERT INTO T (A) VALUES ('x')")},
        {QStringLiteral("BEGIN TRANSACTION ") + CR + CR + CR + LF + CR + CR + LF + QStringLiteral(" INSERT INTO A (X) VALUES ('1')") + CR + LF + CR + CR
             + QStringLiteral("INSERT INTO B(X) VALUES (2)") + CR + CR + LF + QStringLiteral("UPDATE B SET X = 3 WHERE X = 2") + CR,
         QStringLiteral("BEGIN TRANSACTION ¦ INSERT INTO A (X) VALUES ('1') ¦ INSERT INTO B(X) VALUES (2) ¦ UPDATE B SET X = 3 WHERE X = 2")},
        // CR LF joined copies
        {CR + LF + QStringLiteral("INSERT INTO V(A)  VALUES ('RM',1)") + CR + LF + QStringLiteral("INSERT INTO V(A)  VALUES ('RM',2)"),
         QStringLiteral("INSERT INTO V(A)  VALUES ('RM',1) ¦ INSERT INTO V(A)  VALUES ('RM',2)")},
        // statement words, CR, LF and CHR(255) inside literals
        {QStringLiteral("INSERT INTO F (D) values('CAJA") + CR + QStringLiteral(" UPDATE 3/8') INSERT INTO F (D) values('x") + LF
             + QStringLiteral("DELETE ") + QChar(255) + QStringLiteral("')"),
         QStringLiteral("INSERT INTO F (D) values('CAJA") + CR + QStringLiteral(" UPDATE 3/8') ¦ INSERT INTO F (D) values('x") + LF
             + QStringLiteral("DELETE ") + QChar(255) + QStringLiteral("')")},
        // IF [NOT] EXISTS(...) and its statement are one unit, also across CR LF
        {QStringLiteral("if exists(select idrubro from v_ta_rubros where idrubro = '  12') ") + CR + LF
             + QStringLiteral(" update v_ta_rubros set descripcion = 'H' where idrubro = '  12' "),
         QStringLiteral("if exists(select idrubro from v_ta_rubros where idrubro = '  12') ") + CR + LF
             + QStringLiteral(" update v_ta_rubros set descripcion = 'H' where idrubro = '  12'")},
        {QStringLiteral("IF NOT EXISTS(SELECT * FROM D WHERE I='1') INSERT INTO D (I) VALUES ('1') SELECT 1"),
         QStringLiteral("IF NOT EXISTS(SELECT * FROM D WHERE I='1') INSERT INTO D (I) VALUES ('1') ¦ SELECT 1")},
        // INSERT ... SELECT is one statement; a later SELECT is another
        {QStringLiteral(" INSERT INTO AUX SELECT TC, '2' FROM AUX WHERE A = 'x' SELECT @@IDENTITY"),
         QStringLiteral("INSERT INTO AUX SELECT TC, '2' FROM AUX WHERE A = 'x' ¦ SELECT @@IDENTITY")},
        {QStringLiteral("INSERT INTO T (A) SELECT A FROM U INSERT INTO T (A) VALUES (1)"),
         QStringLiteral("INSERT INTO T (A) SELECT A FROM U ¦ INSERT INTO T (A) VALUES (1)")},
        {QStringLiteral("INSERT INTO T (A) (SELECT A FROM U) SELECT 1"),
         QStringLiteral("INSERT INTO T (A) (SELECT A FROM U) ¦ SELECT 1")},
        // SET inside UPDATE is no boundary; SET NOCOUNT is
        {QStringLiteral("SET NOCOUNT ON UPDATE T SET A = 1 SET NOCOUNT OFF"),
         QStringLiteral("SET NOCOUNT ON ¦ UPDATE T SET A = 1 ¦ SET NOCOUNT OFF")},
        // subqueries and CASE ... END stay inside
        {QStringLiteral("SELECT (SELECT TOP 1 a FROM b) AS x, CASE WHEN a=1 THEN 2 END FROM (SELECT * FROM c) AS d"),
         QStringLiteral("SELECT (SELECT TOP 1 a FROM b) AS x, CASE WHEN a=1 THEN 2 END FROM (SELECT * FROM c) AS d")},
        // GO alone on its line, semicolons
        {QStringLiteral("DELETE A") + CR + LF + QStringLiteral("GO") + CR + LF + QStringLiteral("DELETE B; DELETE C;"),
         QStringLiteral("DELETE A ¦ GO ¦ DELETE B ¦ DELETE C")},
        // a view's body belongs to its CREATE VIEW; the next SELECT does not
        {QStringLiteral("DROP VIEW V CREATE VIEW V AS SELECT A FROM T WHERE B IN (SELECT B FROM U) SELECT 1"),
         QStringLiteral("DROP VIEW V ¦ CREATE VIEW V AS SELECT A FROM T WHERE B IN (SELECT B FROM U) ¦ SELECT 1")},
        {QStringLiteral("COMMIT TRANSACTION ROLLBACK TRAN BEGIN TRAN"),
         QStringLiteral("COMMIT TRANSACTION ¦ ROLLBACK TRAN ¦ BEGIN TRAN")},
        // a constraint's ON DELETE, unions, SET options
        {QStringLiteral("ALTER TABLE T ADD CONSTRAINT F FOREIGN KEY (A) REFERENCES U (B) ON DELETE CASCADE DELETE FROM T"),
         QStringLiteral("ALTER TABLE T ADD CONSTRAINT F FOREIGN KEY (A) REFERENCES U (B) ON DELETE CASCADE ¦ DELETE FROM T")},
        {QStringLiteral("SELECT A FROM T UNION SELECT A FROM U UNION ALL SELECT 1") + CR + QStringLiteral("SELECT 2"),
         QStringLiteral("SELECT A FROM T UNION SELECT A FROM U UNION ALL SELECT 1 ¦ SELECT 2")},
        {QStringLiteral("SET ANSI_NULLS ON SET DATEFORMAT dmy UPDATE T SET A = 1") + CR + QStringLiteral("INSERT INTO T (A) (SELECT 1)"),
         QStringLiteral("SET ANSI_NULLS ON ¦ SET DATEFORMAT dmy ¦ UPDATE T SET A = 1 ¦ INSERT INTO T (A) (SELECT 1)")},
        {QStringLiteral("   ") + CR + CR, QString()},
    };
    for (const auto &c : cases) {
        // The split of the whole text at once is the reference; the two calls below must give the
        // same pieces.
        EXPECT_EQ(pieces(c.sql), c.pieces) << c.sql.toStdString();
        // Part by part, also when every line is a part of its own.
        EXPECT_EQ(partPieces(c.sql, 64 * 1024), c.pieces) << c.sql.toStdString();
        // With a window of 8 a part's text can run out inside a statement. The IF EXISTS row has
        // its line break between the condition and the UPDATE, and another row has a CR inside a
        // literal; both must still come out whole.
        EXPECT_EQ(partPieces(c.sql, 8), c.pieces) << c.sql.toStdString();
    }
}

// A script cut at its GO lines as the server's tools cut it: each batch as
// "times:text" (blank batches too), joined by " ¦ ".
TEST(TsqlScript, GoLinesCutAScriptAsTheServersToolsCutIt)
{
    // The count comes from the GO that ends a batch, so B followed by Go 3 gives 3:B, and a last
    // batch without a GO gets 1. Trimming removes the line breaks next to a GO, so these rows do
    // not settle which batch holds them.
    auto batches = [](const QString &script) {
        QStringList out;
        for (const ScriptBatch &b : SplitScript(script))
            out << QString::number(b.times) + QLatin1Char(':') + script.mid(b.pos, b.len).trimmed();
        return out.join(QStringLiteral(" ¦ "));
    };
    const QString CRLF = CR + LF;
    const struct {
        QString script, batches;
    } cases[] = {
        {QStringLiteral("SELECT 1"), QStringLiteral("1:SELECT 1")},
        {QStringLiteral("SELECT 1") + CRLF + QStringLiteral("GO") + CRLF + QStringLiteral("SELECT 2"),
         QStringLiteral("1:SELECT 1 ¦ 1:SELECT 2")},
        // any case, blanks around, a count, a comment; LF, CR alone or CR LF
        {QStringLiteral("A") + LF + QStringLiteral("  go  ") + LF + QStringLiteral("B") + CR + QStringLiteral("\tGo 3 -- tres") + CR + QStringLiteral("C"),
         QStringLiteral("1:A ¦ 3:B ¦ 1:C")},
        {QStringLiteral("A") + CRLF + QStringLiteral("GO--fin") + CRLF, QStringLiteral("1:A ¦ 1:")},
        {QStringLiteral("GO") + CRLF + QStringLiteral("A") + CRLF + QStringLiteral("GO") + CRLF + QStringLiteral("GO"),
         QStringLiteral("1: ¦ 1:A ¦ 1: ¦ 1:")},
        // not alone on its line, another word, a count that is none
        {QStringLiteral("SELECT 1 GO") + LF + QStringLiteral("GOTO fin") + LF + QStringLiteral("GO;") + LF + QStringLiteral("GO 0") + LF
             + QStringLiteral("GO x"),
         QStringLiteral("1:SELECT 1 GO") + LF + QStringLiteral("GOTO fin") + LF + QStringLiteral("GO;") + LF + QStringLiteral("GO 0") + LF
             + QStringLiteral("GO x")},
        // inside a literal, a quoted name or a block comment (they nest) it is text
        {QStringLiteral("SELECT 'a") + LF + QStringLiteral("GO") + LF + QStringLiteral("b''") + LF + QStringLiteral("GO") + LF
             + QStringLiteral("c' AS [x") + LF + QStringLiteral("GO") + LF + QStringLiteral("]]y]") + LF + QStringLiteral("GO") + LF + QStringLiteral("D"),
         QStringLiteral("1:SELECT 'a") + LF + QStringLiteral("GO") + LF + QStringLiteral("b''") + LF + QStringLiteral("GO") + LF
             + QStringLiteral("c' AS [x") + LF + QStringLiteral("GO") + LF + QStringLiteral("]]y] ¦ 1:D")},
        {QStringLiteral("/* a /* b */") + LF + QStringLiteral("GO") + LF + QStringLiteral("*/ A") + LF + QStringLiteral("GO") + LF
             + QStringLiteral("-- 'no literal") + LF + QStringLiteral("GO") + LF + QStringLiteral("\"q") + LF + QStringLiteral("GO") + LF + QStringLiteral("\""),
         QStringLiteral("1:/* a /* b */") + LF + QStringLiteral("GO") + LF + QStringLiteral("*/ A ¦ 1:-- 'no literal ¦ 1:\"q") + LF
             + QStringLiteral("GO") + LF + QStringLiteral("\"")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(batches(c.script).toStdString(), c.batches.toStdString()) << c.script.toStdString();
    // where each batch starts
    const auto lines = SplitScript(QStringLiteral("A") + CRLF + QStringLiteral("B") + CRLF + QStringLiteral("GO") + CRLF + QStringLiteral("C"));
    // Guards the two lookups below against a missing batch.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].line, 1);
    // Lines count from 1 over the whole script, GO lines included: A is 1, B is 2, GO is 3 and C
    // is 4. CR LF must count as one break; counted as two, C would land on 7.
    EXPECT_EQ(lines[1].line, 4);
}
