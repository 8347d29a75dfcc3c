// Random texts of accented and plain letters, either case, through LIKE, NOT
// LIKE, CHARINDEX and REPLACE under an explicit COLLATE
// Latin1_General_CI_AI: each answer is what the test's own folding (letters
// without their accents, one case) says. Seeds are fixed and printed.
#include "ado/AdoEngine.h"
#include "support/EmbeddedDb.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

const QString kLetras = QStringLiteral("aeinoAEINOáéíóúñÁÉÍÓÚÑüÜ");

QString Azar(QRandomGenerator &rng, int largoMax)
{
    QString s;
    const int n = int(rng.bounded(largoMax + 1));
    for (int i = 0; i < n; ++i)
        s += kLetras[int(rng.bounded(kLetras.size()))];
    return s;
}

// The letter without its accent, in one case: as the collation compares it.
QChar Plegada(QChar c)
{
    const QString d = QString(c).normalized(QString::NormalizationForm_D);
    return d[0].toCaseFolded();
}

QString Plegado(const QString &s)
{
    QString out;
    for (QChar c : s)
        out += Plegada(c);
    return out;
}

// Another spelling of the same letters: accents and case changed at random.
QString Otra(QRandomGenerator &rng, const QString &s)
{
    QString out;
    for (QChar c : s) {
        QString iguales;
        for (QChar k : kLetras)
            if (Plegada(k) == Plegada(c))
                iguales += k;
        out += iguales[int(rng.bounded(iguales.size()))];
    }
    return out;
}

bool Like(const QString &valor, const QString &patron)
{
    QString rx;
    for (QChar c : Plegado(patron))
        rx += c == QLatin1Char('%') ? QStringLiteral(".*") : c == QLatin1Char('_') ? QStringLiteral(".") : QRegularExpression::escape(c);
    return QRegularExpression(QRegularExpression::anchoredPattern(rx)).match(Plegado(valor)).hasMatch();
}

QString Replace(const QString &s, const QString &buscado, const QString &nuevo)
{
    const QString ps = Plegado(s), pb = Plegado(buscado);
    QString out;
    qsizetype i = 0;
    while (i < s.size()) {
        if (!pb.isEmpty() && ps.mid(i, pb.size()) == pb) {
            out += nuevo;
            i += pb.size();
        } else {
            out += s[i++];
        }
    }
    return out;
}

} // namespace

TEST(AdoAccentInsensitive, RandomTextsAnswerAsTheFoldingSays)
{
    testsupport::EmbeddedDb db(QStringLiteral("CREATE TABLE T_TEXTOS (Id integer PRIMARY KEY, V nvarchar(20) COLLATE SUITE);"));
    auto cnn = db.Open();
    for (const quint32 semilla : {9301u, 9302u, 9303u}) {
        SCOPED_TRACE("semilla " + std::to_string(semilla));
        QRandomGenerator rng(semilla);
        cnn->Execute(QStringLiteral("DELETE T_TEXTOS"));
        QStringList valores;
        for (int i = 0; i < 12; ++i) {
            valores << Azar(rng, 8);
            cnn->Execute(QStringLiteral("INSERT INTO T_TEXTOS (Id, V) VALUES (%1, N'%2')").arg(i).arg(valores.last()));
        }
        for (int paso = 0; paso < 60; ++paso) {
            const QString valor = valores[int(rng.bounded(valores.size()))];
            // a stretch of the value spelt another way, or a text of its own
            QString pieza = Azar(rng, 3);
            if (!valor.isEmpty() && rng.bounded(3) != 0) {
                const int desde = int(rng.bounded(valor.size()));
                pieza = Otra(rng, valor.mid(desde, 1 + int(rng.bounded(valor.size() - desde))));
            }
            QString patron = pieza;
            switch (rng.bounded(4)) {
            case 0: patron = QLatin1Char('%') + pieza + QLatin1Char('%'); break;
            case 1: patron = pieza + QLatin1Char('%'); break;
            case 2: if (!pieza.isEmpty()) patron[int(rng.bounded(pieza.size()))] = QLatin1Char('_'); break;
            default: break;
            }
            const QString nuevo = Azar(rng, 3);
            // the collation on the value's side or on the pattern's
            const bool alValor = rng.bounded(2) == 0;
            const QString ai = QStringLiteral(" COLLATE Latin1_General_CI_AI");
            const QString sql = QStringLiteral("SELECT CASE WHEN N'%1'%3 LIKE N'%2'%4 THEN 1 ELSE 0 END AS l,"
                                               " CASE WHEN N'%1'%3 NOT LIKE N'%2'%4 THEN 1 ELSE 0 END AS n,"
                                               " CHARINDEX(N'%5'%4, N'%1'%3) AS c, REPLACE(N'%1'%3, N'%5'%4, N'%6') AS r")
                                    .arg(valor, patron, alValor ? ai : QString(), alValor ? QString() : ai, pieza, nuevo);
            SCOPED_TRACE(sql.toStdString());
            auto rs = cnn->Execute(sql);
            const bool like = Like(valor, patron);
            EXPECT_EQ(rs->Fields().Item(0).Value.toInt(), like ? 1 : 0);
            EXPECT_EQ(rs->Fields().Item(1).Value.toInt(), like ? 0 : 1);
            const qsizetype at = pieza.isEmpty() ? -1 : Plegado(valor).indexOf(Plegado(pieza));
            EXPECT_EQ(rs->Fields().Item(2).Value.toInt(), int(at + 1));
            EXPECT_EQ(rs->Fields().Item(3).Value.toString(), Replace(valor, pieza, nuevo));
            // over a column: the rows the folding says
            int filas = 0;
            for (const QString &v : valores)
                filas += Like(v, patron) ? 1 : 0;
            EXPECT_EQ(cnn->Execute(QStringLiteral("SELECT COUNT(*) AS n FROM T_TEXTOS WHERE V LIKE N'%1' COLLATE Latin1_General_CI_AI").arg(patron))
                          ->Fields().Item(0).Value.toInt(),
                      filas);
        }
    }
}
