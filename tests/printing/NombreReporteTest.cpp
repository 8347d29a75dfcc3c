// Report file choice, the file check with its substitute forms, and the
// station's printer settings, on the real schema.
#include "ImpresionFixture.h"

#include "printing/ModGlobal_Reportes.h"

#include <QFile>

using namespace impresion_test;
using namespace ModGlobal;

namespace {

class NombreReporteTest : public ImpresionTest {
protected:
    QString Carpeta() const { return home() + QLatin1Char('/'); }
    void Archivo(const QString &ruta)
    {
        const QString completa = QFileInfo(ruta).isAbsolute() ? ruta : Carpeta() + ruta;
        QDir().mkpath(QFileInfo(completa).absolutePath());
        QFile f(completa);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{}");
    }
    static QString Sql(const QString &t) { return QString(t).replace('\'', QStringLiteral("''")); }
    QString Aviso(const QString &archivo, const QString &reporte) const
    {
        return QStringLiteral("No se encuentra el Archivo ") + archivo + QStringLiteral(" (") + reporte
               + QStringLiteral(") por favor verifique la configuración de Reportes\r\n Se tomara en su lugar el formulario ")
               + Carpeta() + reporte + QStringLiteral(".rpt");
    }
};

TEST_F(NombreReporteTest, FileCheckCompletesNamesAndFallsBack)
{
    Abre(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, Sistema) VALUES ('FCC', 'Compras');"), false);
    // A bare name in the program folder; a full path that exists stays as it is.
    Archivo(QStringLiteral("FACTURA.rpt"));
    QString a = QStringLiteral("FACTURA");
    EXPECT_EQ(VerificaReporte(a, QStringLiteral("FC-A")), Carpeta() + QStringLiteral("FACTURA.rpt"));
    EXPECT_EQ(a, Carpeta() + QStringLiteral("FACTURA.rpt"));
    a = Carpeta() + QStringLiteral("FACTURA.rpt");
    EXPECT_EQ(VerificaReporte(a, QStringLiteral("FC-A")), Carpeta() + QStringLiteral("FACTURA.rpt"));
    a = QStringLiteral("factura.RPT");  // relative, any letter case
    EXPECT_EQ(VerificaReporte(a, QStringLiteral("FC-A")), QStringLiteral("factura.RPT"));
    EXPECT_TRUE(ops->boxes.empty());

    // Nothing configured: the type form, then the purchases form, then the warning.
    Archivo(QStringLiteral("FC.RPT"));
    a.clear();
    EXPECT_EQ(VerificaReporte(a, QStringLiteral("FC-A")), Carpeta() + QStringLiteral("FC.RPT"));
    Archivo(QStringLiteral("CpteCompras.RPT"));
    a.clear();
    EXPECT_EQ(VerificaReporte(a, QStringLiteral("FCC-A")), Carpeta() + QStringLiteral("CpteCompras.RPT"));
    EXPECT_TRUE(ops->boxes.empty());
    a.clear();
    ops->answerMsg(ui::vbOK);
    EXPECT_EQ(VerificaReporte(a, QStringLiteral("RP_X")), Carpeta() + QStringLiteral("RP_X.rpt"));
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].prompt, Aviso(Carpeta() + QStringLiteral(".rpt"), QStringLiteral("RP_X")));
    EXPECT_EQ(ops->boxes[0].title, QStringLiteral("Aviso al Operador"));
    EXPECT_EQ(ops->boxes[0].style, ui::vbCritical);
}

TEST_F(NombreReporteTest, StationEntryBeforeGeneralEntryAndCopyFiles)
{
    const QString clave = ClaveEstacion();
    Abre(QStringLiteral("INSERT INTO TA_REPORTES VALUES ('%1|FC-A', 'EST1.rpt', '', 'EST3.rpt', 'EST4.rpt'),"
                        " ('FC-A', 'GEN1.rpt', 'GEN2.rpt', '', 'GEN4.rpt'), ('ND-A', 'GEN1.rpt', '', '', 'GEN4.rpt');")
             .arg(Sql(clave)),
         false);
    for (const char *f : {"EST1.rpt", "EST3.rpt", "EST4.rpt", "GEN1.rpt", "GEN2.rpt", "GEN4.rpt", "FC-A.rpt"})
        Archivo(QString::fromLatin1(f));
    ArchivosReporte archivos;
    // The station's empty second column goes through the check on its own: the default form.
    EXPECT_EQ(NombreReporte(QStringLiteral("FC-A"), QString(), &archivos), QStringLiteral("EST1.rpt"));
    EXPECT_EQ(archivos[1], QStringLiteral("EST1.rpt"));
    EXPECT_EQ(archivos[2], Carpeta() + QStringLiteral("FC-A.rpt"));
    EXPECT_EQ(archivos[3], QStringLiteral("EST3.rpt"));
    // A station given: the general entry, each column checked on its own.
    EXPECT_EQ(NombreReporte(QStringLiteral("FC-A"), QStringLiteral("OTRA|ESTACION"), &archivos), QStringLiteral("GEN1.rpt"));
    EXPECT_EQ(archivos[3], Carpeta() + QStringLiteral("FC-A.rpt"));
    // The general entry repeats the copy before when a column is empty.
    EXPECT_EQ(NombreReporte(QStringLiteral("ND-A"), QString(), &archivos), QStringLiteral("GEN1.rpt"));
    EXPECT_EQ(archivos[2], QStringLiteral("GEN1.rpt"));
    EXPECT_EQ(archivos[3], QStringLiteral("GEN1.rpt"));
    EXPECT_EQ(archivos[4], QStringLiteral("GEN4.rpt"));
    // Without the list only the result is chosen.
    EXPECT_EQ(NombreReporte(QStringLiteral("ND-A"), QString()), QStringLiteral("GEN1.rpt"));
}

TEST_F(NombreReporteTest, NothingConfiguredWarnsForTheResultAndEachCopy)
{
    Abre(QString(), false);
    for (int i = 0; i < 5; ++i)
        ops->answerMsg(ui::vbOK);
    ArchivosReporte archivos;
    EXPECT_EQ(NombreReporte(QStringLiteral("RP_CIERRECAJA"), QString(), &archivos), Carpeta() + QStringLiteral("RP_CIERRECAJA.rpt"));
    EXPECT_EQ(ops->boxes.size(), 5u);
    EXPECT_EQ(archivos[4], Carpeta() + QStringLiteral("RP_CIERRECAJA.rpt"));
}

TEST_F(NombreReporteTest, BorrowedEntryUnitFormAndElectronicForms)
{
    const QString efac = home() + QStringLiteral("/efac.rpt/");  // a folder whose name looks like a form
    Abre(QStringLiteral(
             "INSERT INTO TA_REPORTES VALUES ('PG-X', 'PG1.rpt', 'PG2.rpt', 'PG3.rpt', 'PG4.rpt'), ('FC-E', 'FCE.rpt', '', '', '');"
             "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, UNegocio) VALUES ('RM', '000100000009R', '   7');"
             "INSERT INTO V_TA_UNIDADNEGOCIO (codigo, PDV, usaefc, ruta_reporte) VALUES ('   7', '0007', 0, '%1/unidad7'),"
             " ('   8', '0008', 1, '%2');"
             "INSERT INTO V_MV_CPTE_ELECTRONICOS VALUES ('EEFC', '000800000001E', '2021-02-28 00:00:00', ''),"
             " ('EEFC', '000800000002E', '2021-03-01 00:00:00', '');")
             .arg(home(), efac),
         false);
    for (const char *f : {"PG1.rpt", "PG2.rpt", "PG3.rpt", "PG4.rpt", "FCE.rpt", "RM-R.rpt"})
        Archivo(QString::fromLatin1(f));
    Archivo(home() + QStringLiteral("/unidad7/RM-R.rpt"));
    Archivo(efac + QStringLiteral("eFC-E_SINQR.RPT"));
    Archivo(efac + QStringLiteral("eFC-E.RPT"));
    ArchivosReporte archivos;
    // "LiqOPG" without an entry of its own takes PG-X's files.
    EXPECT_EQ(NombreReporte(QStringLiteral("LiqOPG"), QString(), &archivos), QStringLiteral("PG1.rpt"));
    EXPECT_EQ(archivos[4], QStringLiteral("PG4.rpt"));
    // RM with letter R: the unit's folder for the copies; the result stays.
    const QString rm = NombreReporte(QStringLiteral("RM-R"), QString(), &archivos, QStringLiteral("000100000009R"));
    EXPECT_EQ(rm, Carpeta() + QStringLiteral("RM-R.rpt"));
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(archivos[n], home() + QStringLiteral("/unidad7/RM-R.rpt"));
    // Electronic: the type EEFC is tested, FC-E is asked for, the point of sale's folder gives eFC-E.
    EXPECT_EQ(NombreReporte(QStringLiteral("EEFC-E"), QString(), &archivos, QStringLiteral("000800000001E")),
              efac + QStringLiteral("eFC-E_SINQR.RPT"));
    EXPECT_EQ(archivos[2], efac + QStringLiteral("eFC-E_SINQR.RPT"));
    EXPECT_EQ(NombreReporte(QStringLiteral("EEFC-E"), QString(), &archivos, QStringLiteral("000800000002E")),
              efac + QStringLiteral("eFC-E.RPT"));
}

TEST_F(NombreReporteTest, PrinterSettingsOfTheStationOrOfEveryStation)
{
    const QString clave = ClaveEstacion();
    Abre(QStringLiteral(
             "INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, impresora, CantCopias, CantLineas, DestinoDefault)"
             " VALUES ('FC', 'A', '%1', '', '2.5', '3.5', '  Pantalla  '),"
             " ('FC', 'A', NULL, 'HP|LPT1', '1', '1', 'Impresora'), ('FC', 'B', NULL, ' HP | LPT2 ', NULL, '', 'Impresora'),"
             " ('NC', 'A', NULL, '', '40000', '0', ''), ('O''X', 'A', NULL, 'Q', '1', '1', 'Todos');")
             .arg(Sql(clave)),
         false);
    QString impresora = QStringLiteral("x"), destino = QStringLiteral("previo"), estacion = QStringLiteral("   ");
    qint16 copias = 9, lineas = 9;
    ObtieneImpresoraComprobante(QStringLiteral("FC"), QStringLiteral("A"), impresora, copias, lineas, destino, estacion);
    EXPECT_EQ(estacion, clave);
    EXPECT_EQ(impresora, QString());  // the station's row wins even empty
    EXPECT_EQ(copias, 2);
    EXPECT_EQ(lineas, 4);
    EXPECT_EQ(destino, QStringLiteral("Pantalla"));

    estacion = QStringLiteral("OTRA|ESTACION");
    ObtieneImpresoraComprobante(QStringLiteral("FC"), QStringLiteral("B"), impresora, copias, lineas, destino, estacion);
    EXPECT_EQ(estacion, QStringLiteral("OTRA|ESTACION"));
    EXPECT_EQ(impresora, QStringLiteral("HP | LPT2"));
    EXPECT_EQ(copias, 0);
    EXPECT_EQ(lineas, 0);

    // No row: "" and 0, the rest untouched; a quote in the type is just a character.
    lineas = 7;
    destino = QStringLiteral("previo");
    estacion.clear();
    ObtieneImpresoraComprobante(QStringLiteral("ZZ"), QStringLiteral("A"), impresora, copias, lineas, destino, estacion);
    EXPECT_EQ(impresora, QString());
    EXPECT_EQ(copias, 0);
    EXPECT_EQ(lineas, 7);
    EXPECT_EQ(destino, QStringLiteral("previo"));
    ObtieneImpresoraComprobante(QStringLiteral("O'X"), QStringLiteral("A"), impresora, copias, lineas, destino, estacion);
    EXPECT_EQ(impresora, QStringLiteral("Q"));
    EXPECT_TRUE(ops->boxes.empty());

    // Above 32767: the error box; Ignore goes on with the next value.
    ops->answerMsg(ui::vbIgnore);
    ObtieneImpresoraComprobante(QStringLiteral("NC"), QStringLiteral("A"), impresora, copias, lineas, destino, estacion);
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_TRUE(ops->boxes[0].title.contains(QStringLiteral("ObtieneImpresoraComprobante")));
    EXPECT_EQ(lineas, 0);
}

} // namespace
