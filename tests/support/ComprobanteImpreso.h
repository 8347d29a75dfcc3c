#pragma once
// A printed stock voucher read back against the rows it was printed from:
// each row on one line of its own (article, warehouse, lot, unit and the
// quantity as moved), no other line of the article, and one total per unit
// that is the plain sum of those quantities.
#include "support/MainDb.h"

#include "db/DB_Dll.h"

#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

namespace testsupport {

// The text of a PDF as pdftotext reads it, each line as laid out.
inline QString TextoDePdf(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A printed figure ("1.234,5") as a number.
inline double NumeroImpreso(QString texto)
{
    return texto.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

// `sql` reads the rows the paper must show, five columns in this order:
// article, warehouse, lot, unit and the quantity as moved.
inline void EsperaLineasYTotales(const QString &texto, const QString &sql)
{
    QMap<QString, int> porArticulo;
    QMap<QString, double> porUnidad;
    const QStringList filas = FilasDe(gBaseDatos().gCnn(), sql);
    ASSERT_FALSE(filas.isEmpty()) << sql.toStdString();
    const QStringList lineas = texto.split(QLatin1Char('\n'));
    for (const QString &fila : filas) {
        const QStringList c = fila.split(QLatin1Char('|'));
        ASSERT_EQ(c.size(), 5) << fila.toStdString();
        const QString articulo = c[0].trimmed(), deposito = c[1].trimmed(), unidad = c[3].trimmed();
        const QString lote = c[2] == QLatin1String("<null>") ? QString() : c[2].trimmed();
        const double cantidad = c[4].toDouble();
        ++porArticulo[articulo];
        porUnidad[unidad] += cantidad;
        // The article first (after the line's number), its warehouse, its
        // lot when it has one, then the unit and the quantity ending the line.
        const QRegularExpression linea(
            QStringLiteral("^\\s*(?:\\d+\\s+)?%1\\s.*\\s%2\\s%3.*\\s%4\\s+(-?[\\d.,]+)\\s*$")
                .arg(QRegularExpression::escape(articulo), QRegularExpression::escape(deposito),
                     lote.isEmpty() ? QString() : QStringLiteral(".*\\s") + QRegularExpression::escape(lote) + QStringLiteral("\\s"),
                     QRegularExpression::escape(unidad)));
        int halladas = 0;
        for (const QString &l : lineas) {
            const auto m = linea.match(l);
            if (m.hasMatch() && NumeroImpreso(m.captured(1)) == cantidad)
                ++halladas;
        }
        EXPECT_GE(halladas, 1) << "no line for " << fila.toStdString() << "\n" << texto.toStdString();
    }
    // No line of an article beyond its rows (an entry printed besides its exit).
    for (auto it = porArticulo.cbegin(); it != porArticulo.cend(); ++it) {
        const QRegularExpression inicio(QStringLiteral("^\\s*(?:\\d+\\s+)?%1\\s").arg(QRegularExpression::escape(it.key())));
        EXPECT_EQ(lineas.filter(inicio).size(), it.value()) << it.key().toStdString() << "\n" << texto.toStdString();
    }
    QMap<QString, double> totales;
    static const QRegularExpression total(QStringLiteral("\\bTotal (\\S+)\\s+(-?[\\d.,]+)"));
    for (auto it = total.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        totales[m.captured(1)] = NumeroImpreso(m.captured(2));
    }
    EXPECT_EQ(totales, porUnidad) << texto.toStdString();
}

} // namespace testsupport
