#pragma once
// The demo database opened as the program's main database, the report
// engine as the report printer with its forms in the program folder, and
// helpers to read what a PDF says.
#include "support/ComprobanteImpreso.h"
#include "support/EmbeddedDb.h"
#include "support/MainDb.h"
#include "support/QtPrinters.h"
#include "support/ScriptedOperator.h"
#include "support/Screenshot.h"
#include "support/TestGlobals.h"

#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "printing/MotorReportes.h"
#include "shell/ModGlobal_Run.h"

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>

namespace impresion_test {

class ImpresionTest : public testsupport::PanolTest {
protected:
    // Opens a database (the demo one when asked) plus the test's rows.
    void Abre(const QString &sql = QString(), bool demo = true)
    {
        db_ = std::make_unique<testsupport::EmbeddedDb>(sql, demo);
        testsupport::ConectaBaseDatos(*db_);
        printing::RegistraMotorReportes();
        BriscaNet2::Reportes().ConfiguraInicio(home());
    }
    printing::MotorReportes &Motor() { return dynamic_cast<printing::MotorReportes &>(BriscaNet2::Reportes()); }

    // Prints one report as a PDF file of the test folder and returns its path.
    QString APdf(const QString &reporte, const QString &seleccion, const QStringList &orden = {QString()},
                 const std::array<std::optional<QString>, 5> &formulas = {})
    {
        auto &r = BriscaNet2::Reportes();
        const QString ruta = home() + QStringLiteral("/salida/") + QString(reporte).replace('/', '_') + QStringLiteral(".pdf");
        r.AsignaPropiedad(QStringLiteral("PrintFileName"), ruta);
        r.DestinoLet(r.DestinoArchivo());
        r.ImprimeReporte(reporte, orden, seleccion, ModGlobal::gCadenaDSN, formulas);
        return ruta;
    }

    // The text of a PDF as pdftotext reads it (layout kept).
    static QString Texto(const QString &pdf) { return testsupport::TextoDePdf(pdf); }

    // The totals rows of a printed text, "Total <unit>  <sum>": unit -> sum.
    static QMap<QString, double> TotalesPorUnidad(const QString &texto)
    {
        QMap<QString, double> out;
        static const QRegularExpression total(QStringLiteral("\\bTotal (\\S+)\\s+(-?[\\d.,]+)"));
        for (auto it = total.globalMatch(texto); it.hasNext();) {
            const auto m = it.next();
            out[m.captured(1)] = QString(m.captured(2)).remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
        }
        return out;
    }
    // The plain sums of a query's rows "unit, quantity": unit -> sum.
    static QMap<QString, double> SumasPorUnidad(const QString &sql)
    {
        QMap<QString, double> out;
        ado::Recordset rs;
        gBaseDatos().AbrirRecordset(sql, rs);
        for (; rs.State() && !rs.EOF_(); rs.MoveNext())
            out[rs.Value(0).toString().trimmed()] += rs.Value(1).toDouble();
        return out;
    }

    // Renders every page of a PDF to screenshots/<nombre>-N.png; returns the pictures made.
    static QStringList Paginas(const QString &pdf, const QString &nombre)
    {
        const QString prefijo = testsupport::CarpetaCapturas() + QLatin1Char('/') + nombre;
        QProcess p;
        p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"), pdf, prefijo});
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QDir(testsupport::CarpetaCapturas()).entryList({nombre + QStringLiteral("-*.png")}, QDir::Files, QDir::Name);
    }

    std::unique_ptr<testsupport::EmbeddedDb> db_;
};

} // namespace impresion_test
