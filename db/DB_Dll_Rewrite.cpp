// Rewriting of statement texts before they run: the restricted SS_ views
// for users who are not administrators, and the Oracle dialect.
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "db/ErrorLog.h"
#include "briscanet2/BriscaNet2.h"
#include "db/ModGlobal_RunDb.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Stands directly before a table name, as in "@Admin_MV_ASIENTOS", to keep that name out of the
// SS_ redirection. It is no part of SQL, so it has to be gone before the text runs.
const QString kMarker = QStringLiteral("@Admin_");

// Name of the running program without folder or last extension, for RunsAs to compare. Empty while
// there is no application object.
QString ProgramName()
{
    // This test must stay ahead of the static: a first call without an application would otherwise
    // fix an empty name for the rest of the run.
    if (!QCoreApplication::instance())
        return QString();
    // Every statement asks: the program's file does not change while it runs.
    static const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return name;
}

bool Has(const QString &text, const QString &what)
{
    return dbtext::Contiene(text, what);
}

// Looks for a lone "@" first, a cheap test that spares texts without one the case-insensitive
// search.
QString RemoveMarker(QString text)
{
    if (!text.contains(QLatin1Char('@')) || !Has(text, kMarker))
        return text;
    return text.remove(kMarker, Qt::CaseInsensitive);
}

// Redirects `table` to `view` where it stands in one of the recognised
// surroundings; the characters around the name are kept.
void Redirect(QString &text, const QString &table, const QString &view, bool afterBrace)
{
    // The characters beside the name act as word limits. "MA_CUENTAS" inside "SS_MA_CUENTAS" has
    // "_" before it, so a redirected name is not prefixed twice, and "@Admin_MA_CUENTAS" is passed
    // over for the same reason.
    struct Pattern {
        QChar before, after;
    };
    // Saves the five or six replacements below when the table is not named at all.
    if (!Has(text, table))
        return;
    QList<Pattern> patterns = {{u' ', u' '}, {u'(', u' '}, {u' ', u'.'}, {u'(', u'.'}, {u',', u'.'}};
    if (afterBrace)
        patterns.append({u'{', u'.'});
    for (const Pattern &p : patterns)
        text.replace(p.before + table + p.after, p.before + view + p.after, Qt::CaseInsensitive);
}

// Whether the running program is in the list, in any case. Without an application object the name
// is empty and the answer is false, so the callers below do redirect.
bool RunsAs(const QStringList &programs)
{
    const QString me = ProgramName();
    for (const QString &p : programs)
        if (!me.isEmpty() && me.compare(p, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

int CuentaPalabras(const QString &text)
{
    return BriscaNet2::Funciones().CuentaPalabras(text);
}

// A date as the workstation's settings read dates (day first): d/m/y with
// "/", "-" or "." between the parts, or y-m-d with a four-digit year first,
// optionally followed by a time.
bool ReadDate(const QString &literal, QDate *date)
{
    // The \2 demands the same separator twice: "5/3/2024" matches, "5/3-2024" does not. A time may
    // follow, but only the day reaches the result.
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(\d{1,4})([/\-.])(\d{1,2})\2(\d{1,4})(\s+\d{1,2}:\d{2}(:\d{2}(\.\d+)?)?(\s*[AaPp]\.?[Mm]\.?)?)?\s*$)"));
    const auto m = re.match(literal);
    if (!m.hasMatch())
        return false;
    int a = m.captured(1).toInt(), b = m.captured(3).toInt(), c = m.captured(4).toInt();
    int y, mo, d;
    // Four digits in front mean year first, whichever separator is used.
    if (m.captured(1).size() == 4) {
        y = a, mo = b, d = c;
    } else {
        // A three-digit year is refused, since it is neither a short year nor a full one.
        if (m.captured(4).size() == 3)
            return false;
        // Two-digit years turn at 50: "5/3/49" is 2049 and "5/3/50" is 1950.
        d = a, mo = b, y = c;
        if (m.captured(4).size() <= 2)
            y += y <= 49 ? 2000 : 1900;
    }
    // The pattern checks only the shape; QDate turns down days such as 31/2/2024. The caller's
    // date is written on success alone.
    const QDate q(y, mo, d);
    if (!q.isValid())
        return false;
    *date = q;
    return true;
}

qsizetype IndexOfCi(const QString &text, const QString &what, qsizetype from = 0)
{
    return text.indexOf(what, from, Qt::CaseInsensitive);
}

// Cuts the text at TOP and joins it again with the limit ahead of the grouping or sorting. "SELECT
// TOP 5 * FROM T ORDER BY N" becomes, extra blanks aside, "SELECT * FROM T WHERE ROWNUM <= 5 ORDER
// BY N". The caller must have found "top " first, because the position of TOP is not tested here.
QString TopToRownum(const QString &valor)
{
    const qsizetype t = IndexOfCi(valor, QStringLiteral("top"));
    const QString before = valor.left(t);
    const QString rest = errorlog::TrimBlanks(valor.mid(t + 3));
    const qsizetype blank = rest.indexOf(QLatin1Char(' '));
    const QString n = blank < 0 ? rest : rest.left(blank);
    QString body = blank < 0 ? QString() : rest.mid(blank + 1);
    QString group, order;
    // A GROUP BY tail runs to the end of the text and so carries its ORDER BY along; ORDER BY is
    // looked for separately only when there is no grouping.
    const qsizetype g = IndexOfCi(valor, QStringLiteral(" GROUP BY "));
    if (g >= 0) {
        group = valor.mid(g);
    } else {
        const qsizetype o = IndexOfCi(valor, QStringLiteral("ORDER BY "));
        if (o >= 0)
            order = valor.mid(o);
    }
    // With a WHERE already present the limit is one more condition; otherwise it has to open the
    // clause itself.
    const QString limit = Has(valor, QStringLiteral(" WHERE ")) ? QStringLiteral(" AND ROWNUM <= ") + n
                                                                : QStringLiteral(" WHERE ROWNUM <= ") + n;
    // The tail is taken out of the body because it is added again after the limit. The emptiness
    // test matters: replacing an empty text in Qt inserts the replacement at every position.
    if (!errorlog::TrimBlanks(group).isEmpty())
        body.replace(errorlog::TrimBlanks(group), QStringLiteral(" "), Qt::CaseInsensitive);
    if (!errorlog::TrimBlanks(order).isEmpty())
        body.replace(errorlog::TrimBlanks(order), QStringLiteral(" "), Qt::CaseInsensitive);
    return before + QLatin1Char(' ') + body + QLatin1Char(' ') + limit + QLatin1Char(' ') + group +
           QLatin1Char(' ') + order;
}

// Walks the quoted literals in pairs and wraps those ReadDate accepts: '5/3/2024' becomes
// TO_DATE('05/03/2024','DD/MM/YYYY'). A quote without its partner raises an error.
QString DatesToOracle(QString text)
{
    qsizetype pos = 0;
    for (;;) {
        const qsizetype q1 = text.indexOf(QLatin1Char('\''), pos);
        if (q1 < 0)
            break;
        // A doubled quote counts as one literal ending and another starting, so 'O''Brien' is read
        // as 'O' and 'Brien' and the pairing stays in step.
        const qsizetype q2 = text.indexOf(QLatin1Char('\''), q1 + 1);
        if (q2 < 0)
            throw vb::Error(vb::ErrInvalidCall, QStringLiteral("Invalid procedure call or argument"),
                            QStringLiteral("DB_Dll"));
        const QString literal = text.mid(q1 + 1, q2 - q1 - 1);
        QDate date;
        pos = q2 + 1;
        if (ReadDate(literal, &date)) {
            const QString quoted = QLatin1Char('\'') + literal + QLatin1Char('\'');
            const QString oracle = QStringLiteral("TO_DATE('") + date.toString(QStringLiteral("dd/MM/yyyy")) +
                                   QStringLiteral("','DD/MM/YYYY')");
            // Every occurrence from here on (earlier ones were converted
            // when the scan met them); the scan goes on after this one.
            text = text.left(q1) + text.mid(q1).replace(quoted, oracle);
            // The scan must resume behind the whole TO_DATE call; the date inside it would
            // otherwise be met and wrapped again.
            pos = q1 + oracle.size();
        }
    }
    // A date that occurs twice is wrapped by the first match and again when the scan reaches it,
    // and a TO_DATE already in the statement is wrapped as well. Each pass peels one layer off, so
    // deeper nesting takes more passes.
    while (Has(text, QStringLiteral("TO_DATE(TO_DATE("))) {
        text.replace(QStringLiteral("TO_DATE(TO_DATE("), QStringLiteral("TO_DATE("), Qt::CaseInsensitive);
        text.replace(QStringLiteral("'DD/MM/YYYY'),'DD/MM/YYYY')"), QStringLiteral("'DD/MM/YYYY')"),
                     Qt::CaseInsensitive);
    }
    return text;
}

// Turns TO_CHAR(F,103) into TO_CHAR(F,'DD/MM/YYYY'). A "103" whose nearest opening parenthesis
// before it does not belong to TO_CHAR is left alone.
QString Style103(QString text)
{
    qsizetype pos = 0;
    for (;;) {
        const qsizetype at = text.indexOf(QStringLiteral("103"), pos);
        if (at < 0)
            break;
        pos = at + 3;
        const qsizetype paren = text.lastIndexOf(QLatin1Char('('), at);
        // "TO_CHAR(" has eight characters, the last being the parenthesis, so at least seven must
        // stand before it.
        if (paren >= 7 && text.mid(paren - 7, 8).compare(QStringLiteral("TO_CHAR("), Qt::CaseInsensitive) == 0) {
            const QString format = QStringLiteral("'DD/MM/YYYY'");
            text.replace(at, 3, format);
            pos = at + format.size();
        }
    }
    return text;
}

} // namespace

// Puts the SS_ views in place of the tables for users who are not administrators. Each way out
// passes through RemoveMarker, and the marker goes last because until then it shields the names it
// stands before.
QString DB_Dll::SS_TSinonimos(const QString &Sql)
{
    QString text = Sql;
    if (gEsAdmin)
        return RemoveMarker(text);
    if (Has(text, QStringLiteral("MV_ASIENTOS")) && !ModGlobal::gConfidencialidad)
        return RemoveMarker(text);

    // Must come before the marker test below, which undoes this redirection when the text holds a
    // marker.
    Redirect(text, QStringLiteral("MA_CUENTAS"), QStringLiteral("SS_MA_CUENTAS"), true);
    if (Has(text, QStringLiteral("@admin_"))) {
        // A text that marks any table keeps MA_CUENTAS everywhere.
        text.replace(QStringLiteral("@Admin_MA_CUENTAS"), QStringLiteral("MA_CUENTAS"), Qt::CaseInsensitive);
        text.replace(QStringLiteral("SS_MA_CUENTAS"), QStringLiteral("MA_CUENTAS"), Qt::CaseInsensitive);
    }
    // The programs in this list go on reading the table itself; the V_TA_FAMILIAS test below works
    // alike.
    if (!RunsAs(ProgramasSinDeposito()))
        Redirect(text, QStringLiteral("V_TA_DEPOSITO"), QStringLiteral("SS_V_TA_DEPOSITO"), false);
    Redirect(text, QStringLiteral("MV_ASIENTOS"), QStringLiteral("SS_MV_ASIENTOS"), false);
    if (!RunsAs(ProgramasSinFamilias()))
        Redirect(text, QStringLiteral("V_TA_FAMILIAS"), QStringLiteral("SS_V_TA_FAMILIAS"), false);
    Redirect(text, QStringLiteral("V_TA_CAJAS"), QStringLiteral("SS_V_TA_CAJAS"), false);
    // Leaves AC_CUENTASDIARIO_CCOSTO alone, since a blank or point must follow the name; the
    // longer name has its own call.
    Redirect(text, QStringLiteral("AC_CUENTASDIARIO"), QStringLiteral("SS_AC_CUENTASDIARIO"), false);
    Redirect(text, QStringLiteral("AC_CUENTASDIARIO_CCOSTO"), QStringLiteral("SS_AC_CUENTAS_DIARIO_CCOSTO"), false);
    return RemoveMarker(text);
}

// Translates one statement, or a single word, to Oracle's dialect; for another connection the text
// comes back unchanged. Some steps build on earlier ones, so their order counts.
QString DB_Dll::ORACLE_Dicc(const QString &Valor)
{
    if (!Has(gConnString, QStringLiteral("ORACLE")))
        return Valor;
    // A single word is a bare name, not a statement, and only LEN has a translation there.
    if (CuentaPalabras(Valor) <= 1)
        return Valor.compare(QStringLiteral("LEN"), Qt::CaseInsensitive) == 0 ? QStringLiteral("LENGTH") : Valor;

    QString text = Valor;
    // 1. TOP n becomes a ROWNUM limit.
    if (Has(Valor, QStringLiteral("top ")))
        text = TopToRownum(Valor);
    // 2. LEN with up to four blanks before its parenthesis.
    for (const char *len : {" LEN(", " LEN (", " LEN  (", " LEN   (", " LEN    ("})
        text.replace(QLatin1String(len), QStringLiteral(" LENGTH("), Qt::CaseInsensitive);
    // 3. Bracketed names take double quotes.
    text.replace(QLatin1Char('['), QLatin1Char('"'));
    text.replace(QLatin1Char(']'), QLatin1Char('"'));
    // 4. Date literals.
    text = DatesToOracle(text);
    // 5, 6. Functions.
    text.replace(QStringLiteral("Charindex"), QStringLiteral("InStr"), Qt::CaseInsensitive);
    // Has to run before step 8, which recognises style 103 only inside TO_CHAR.
    text.replace(QStringLiteral("CONVERT(NVARCHAR,"), QStringLiteral("TO_CHAR("), Qt::CaseInsensitive);
    text.replace(QStringLiteral("CONVERT(INT,"), QStringLiteral("TO_NUMBER("), Qt::CaseInsensitive);
    // 7. Oracle keeps no empty texts: comparisons with '' test for NULL.
    const qsizetype where = IndexOfCi(text, QStringLiteral("WHERE "));
    // Only the text from the first WHERE on is changed, so an assignment keeps its empty text:
    // "SET A='' WHERE B=''" becomes "SET A='' WHERE B IS NULL".
    if (where >= 0) {
        QString tail = text.mid(where);
        tail.replace(QStringLiteral("= ''"), QStringLiteral(" IS NULL "));
        tail.replace(QStringLiteral("=''"), QStringLiteral(" IS NULL "));
        text = text.left(where) + tail;
    }
    // 8. Date style 103 inside TO_CHAR.
    text = Style103(text);
    // 9, 10.
    text.replace(QStringLiteral("SUBSTRING("), QStringLiteral("SUBSTR("), Qt::CaseInsensitive);
    text.replace(QStringLiteral("ISNULL("), QStringLiteral("NVL("), Qt::CaseInsensitive);
    return text;
}

// Empties the caller's own text when it holds something not to be run on Oracle, and returns that
// same text. EjecutaScriptOracle skips a statement left empty.
QString &DB_Dll::FiltraSentenciaOracle(QString &Sentencia)
{
    if (Has(Sentencia, QStringLiteral("SET NOCOUNT")) || Has(Sentencia, QStringLiteral("IF NOT EXIST")))
        Sentencia.clear();
    return Sentencia;
}

// Cuts a script into statements at the keywords and runs them in order. Script is used up on the
// way, and RecordsAffected is added to, not reset, so the caller sets its starting value.
void DB_Dll::EjecutaScriptOracle(QString &Script, long &RecordsAffected)
{
    static const QStringList keywords = {
        QStringLiteral("INSERT "),       QStringLiteral("DELETE "), QStringLiteral("UPDATE "),
        QStringLiteral("CREATE "),       QStringLiteral("DROP "),   QStringLiteral("ALTER "),
        QStringLiteral("SET TRANSACTION"), QStringLiteral("COMMIT"), QStringLiteral("ROLLBACK"),
        QStringLiteral("IF NOT EXIST"),  QStringLiteral("IF EXIST"), QStringLiteral("GRANT ")};
    const QString cr = QStringLiteral("\r");
    const QString crlf = QStringLiteral("\r\n");
    auto rep = [&](const QString &a, const QString &b) { Script.replace(a, b, Qt::CaseInsensitive); };

    rep(QStringLiteral("SET NOCOUNT ON"), QString());
    rep(QStringLiteral("SET NOCOUNT OFF"), QString());
    rep(QStringLiteral(" GO "), QStringLiteral(" "));
    // The GO lines are recognised by their line ends, so these replacements must precede the one
    // that turns CR into a blank.
    rep(crlf + QStringLiteral("GO "), QStringLiteral(" "));
    rep(crlf + QStringLiteral("GO "), QStringLiteral(" "));
    rep(crlf + QStringLiteral("GO") + crlf, QStringLiteral(" "));
    rep(cr, QStringLiteral(" "));
    rep(crlf, QStringLiteral(" "));
    // The longer spelling goes first: "BEGIN TRANS" replaced first would turn "BEGIN TRANSACTION"
    // into "SET TRANSACTIONACTION". COMMIT and ROLLBACK follow the same order.
    rep(QStringLiteral("BEGIN TRANSACTION"), QStringLiteral("SET TRANSACTION"));
    rep(QStringLiteral("BEGIN TRANS"), QStringLiteral("SET TRANSACTION"));
    rep(QStringLiteral("COMMIT TRANSACTION"), QStringLiteral("COMMIT"));
    rep(QStringLiteral("COMMIT TRANS"), QStringLiteral("COMMIT"));
    rep(QStringLiteral("ROLLBACK TRANSACTION"), QStringLiteral("ROLLBACK"));
    rep(QStringLiteral("ROLLBACK TRANS"), QStringLiteral("ROLLBACK"));

    // Position of the earliest keyword at or after `from`, or -1 when none is left.
    auto firstKeyword = [&](qsizetype from) {
        qsizetype best = -1;
        for (const QString &k : keywords) {
            const qsizetype at = IndexOfCi(Script, k, from);
            if (at >= 0 && (best < 0 || at < best))
                best = at;
        }
        return best;
    };

    for (;;) {
        const qsizetype start = firstKeyword(0);
        if (start < 0)
            break;
        // Searching from start + 1 avoids finding the same keyword again. In "DELETE A UPDATE B
        // SET C=1" start is 0, next is 9 and end is 8, which gives "DELETE A".
        const qsizetype next = firstKeyword(start + 1);
        const qsizetype end = next < 0 ? Script.size() - 1 : next - 1;
        QString sentencia = errorlog::TrimBlanks(Script.mid(start, end - start + 1));
        // Drops the statement together with anything before its keyword. At least one character
        // goes each time, so the loop ends; should a statement raise an error, Script holds those
        // after it.
        Script = Script.mid(end + 1);
        // Transaction words go to the connection's own methods instead of being executed as text.
        if (sentencia.compare(QStringLiteral("SET TRANSACTION"), Qt::CaseInsensitive) == 0) {
            gCnn().BeginTrans();
        } else if (sentencia.compare(QStringLiteral("COMMIT"), Qt::CaseInsensitive) == 0) {
            gCnn().CommitTrans();
        } else if (sentencia.compare(QStringLiteral("ROLLBACK"), Qt::CaseInsensitive) == 0) {
            gCnn().RollbackTrans();
        } else {
            sentencia = ORACLE_Dicc(sentencia);
            FiltraSentenciaOracle(sentencia);
            if (!errorlog::TrimBlanks(sentencia).isEmpty()) {
                long affected = 0;
                gCnn().Execute(sentencia, &affected);
                RecordsAffected += affected;
            }
        }
    }
    // Only a lone entry with this number is cleared; with another number, or more entries, the
    // list stays as it is.
    auto &errors = gCnn().Errors();
    if (errors.Count() == 1 && errors.Item(0).Number == 265929)
        errors.Clear();
}
