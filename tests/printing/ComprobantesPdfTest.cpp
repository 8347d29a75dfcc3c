// The vouchers this program prints, through the print dispatcher and the
// report engine to PDF, read back as text: every stock voucher type, the
// copies of an order for category printers, and the mail destination.
#include "ImpresionFixture.h"

#include "db/DB_Dll.h"
#include "printing/ModGlobal_Impresion.h"
#include "printing/ModGlobal_Reportes.h"
#include "printing/ModGlobal_Staging.h"
#include "printing/PlantillasReporte.h"
#include "vb/App.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

using namespace impresion_test;

namespace {

class ComprobantesPdfTest : public ImpresionTest {
protected:
    // Prints a voucher as the automatic mail does: the report run into a file, one copy.
    void ImprimeAArchivo(const QString &tc, const QString &id, const QString &pdf)
    {
        auto &r = BriscaNet2::Reportes();
        r.AsignaPropiedad(QStringLiteral("PrintFileName"), pdf);
        r.AsignaPropiedad(QStringLiteral("PrintFileType"), QStringLiteral("31"));
        r.DestinoLet(r.DestinoArchivo());
        QStringList orden{QString()};
        QString seleccion;
        qint16 destino = qint16(r.Destino());
        bool contable = false;
        ModGlobal::ImprimirComprobante(tc, id, QStringLiteral("0"), tc, orden, seleccion, QStringList{QString()}, destino,
                                       false, QString(), QStringLiteral("Todos"), contable, true);
    }
    static double Numero(QString texto) { return texto.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(); }
};

const QString kLarga = QStringLiteral("DESCRIPCION MUY LARGA DEL ARTICULO PARA VER QUE SE PARTE EN VARIAS LINEAS "
                                      "SIN CORTARSE NUNCA AL FINAL DE LA COLUMNA");
// As long as an item code gets (the padded width of 25).
const QString kCodigoLargo = QStringLiteral("CODIGO-LARGO-ARTICULO-001");

TEST_F(ComprobantesPdfTest, EveryStockVoucherTypePrintsItsHeaderLinesAndTotalsPerUnitWithNoBox)
{
    // The demo's stock types, the consumption part and the transfer among
    // them; each gets lines over two warehouses in two units, one with a long
    // code and a long description.
    QString sql;
    for (const char *tc : {"AJN", "VS", "IR", "PE", "TR", "SPNL"}) {
        const QString signo = QString::fromLatin1(tc) == QLatin1String("IR") ? QString() : QStringLiteral("-");
        sql += QStringLiteral(
                   "INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, Fecha, IdDeposito, IDDEPOSITO_DESTINO, IdArticulo,"
                   " Descripcion, NroLote, IdUnidad, Cantidad, CuentaProveedor, Tc_Origen, IdComprobante_Origen) VALUES"
                   " ('%1', '000100000031X', 1, '2026-12-12', 'PA01', NULL, 'TORN-M8X20', 'TORNILLO M8 X 20', NULL, 'CJ', %2 2, 'P0042', 'OC', '000100000077X'),"
                   " ('%1', '000100000031X', 2, '2026-12-12', 'PA02', NULL, 'FILTRO-HID', 'FILTRO HIDRAULICO', 'L2026-11', 'UN', %2 3, 'P0042', 'OC', '000100000077X'),"
                   " ('%1', '000100000031X', 3, '2026-12-12', 'PA02', NULL, '%3', '%4', NULL, 'UN', %2 1.5, 'P0042', 'OC', '000100000078X');")
                   .arg(QString::fromLatin1(tc), signo, kCodigoLargo, kLarga);
    }
    // The storeroom request the egress voucher confirms, and who asked for it.
    sql += QStringLiteral("INSERT INTO SOLICITUDPNL (NroSolicitud, Usuario, UNegocio) VALUES ('000100000031X', 'JPEREZ', '   1');");
    Abre(sql);

    const QStringList tipos = testsupport::FilasDe(gBaseDatos().gCnn(),
                                                   QStringLiteral("SELECT CODIGO FROM V_TA_CPTE WHERE Sistema = 'STOCK' ORDER BY CODIGO"));
    ASSERT_GE(tipos.size(), 7);
    for (const QString &tc : tipos) {
        const QString id = tc == QLatin1String("AJP") ? QStringLiteral("000100000001X") : QStringLiteral("000100000031X");
        const QStringList lineas = testsupport::FilasDe(
            gBaseDatos().gCnn(), QStringLiteral("SELECT IdArticulo FROM V_MV_STOCK WHERE TC = '%1' AND IdComprobante = '%2' ORDER BY Secuencia").arg(tc, id));
        if (lineas.isEmpty())
            continue;   // a type with no voucher in this database (the request type's own)
        SCOPED_TRACE(tc.toStdString());
        const QString pdf = home() + QStringLiteral("/salida/") + tc + QStringLiteral(".pdf");
        ImprimeAArchivo(tc, id, pdf);
        const QString t = Texto(pdf);
        // The type's own description is the title: it tells the direction.
        const QString titulo = tc == QLatin1String("IR")
                                   ? QStringLiteral("INFORME DE RECEPCIÓN")
                                   : testsupport::FilasDe(gBaseDatos().gCnn(),
                                                          QStringLiteral("SELECT DESCRIPCION FROM V_TA_CPTE WHERE CODIGO = '%1'").arg(tc))
                                         .value(0);
        ASSERT_FALSE(titulo.isEmpty());
        EXPECT_TRUE(t.contains(titulo)) << t.toStdString();
        EXPECT_FALSE(t.contains(QStringLiteral("COMPROBANTE DE STOCK")));
        if (tc != QLatin1String("IR")) {
            // Each quantity as moved, and a line to sign for each party.
            if (id != QLatin1String("000100000001X")) {
                EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("FILTRO-HID.*\\s3\\b")))) << t.toStdString();
                EXPECT_TRUE(t.contains(QStringLiteral("0001-00000077-X")));  // the origin
            }
            EXPECT_FALSE(t.contains(QRegularExpression(QStringLiteral("(^|\\s)-\\d")))) << t.toStdString();
            for (const char *firma : {"Entregó", "Recibió", "Autorizó"})
                EXPECT_TRUE(t.contains(QString::fromUtf8(firma))) << firma;
            EXPECT_EQ(t.contains(QStringLiteral("JPEREZ")), tc == QLatin1String("SPNL")) << t.toStdString();
        }
        EXPECT_TRUE(t.contains(QStringLiteral("N° ") + id.left(4) + QLatin1Char('-') + id.mid(4, 8) + QLatin1Char('-') + id.right(1)));
        for (const QString &codigo : lineas)
            EXPECT_TRUE(t.contains(codigo)) << codigo.toStdString() << "\n" << t.toStdString();
        // The warehouse is shown on each line, never as the voucher's.
        EXPECT_FALSE(t.contains(QStringLiteral("Depósito:")));
        if (id != QLatin1String("000100000001X")) {
            EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("TORN-M8X20.*PA01"))));
            EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("FILTRO-HID.*PA02"))));
            // Long texts are never cut: every word of the description is there.
            for (const QString &palabra : kLarga.split(QLatin1Char(' ')))
                EXPECT_TRUE(t.contains(palabra)) << palabra.toStdString();
            EXPECT_FALSE(t.contains(QStringLiteral("…"))) << t.toStdString();
        }
        // One total per unit, each the plain sum of its lines as moved: the
        // stored sum, without the sign of an exit.
        const QStringList sumas = testsupport::FilasDe(
            gBaseDatos().gCnn(), QStringLiteral("SELECT IdUnidad || '|' || ABS(SUM(Cantidad)) FROM V_MV_STOCK WHERE TC = '%1' "
                                                "AND IdComprobante = '%2' GROUP BY IdUnidad").arg(tc, id));
        ASSERT_FALSE(sumas.isEmpty());
        for (const QString &s : sumas) {
            const QString unidad = s.section(QLatin1Char('|'), 0, 0);
            const auto m = QRegularExpression(QStringLiteral("Total %1\\s+(-?[\\d.,]+)").arg(QRegularExpression::escape(unidad))).match(t);
            ASSERT_TRUE(m.hasMatch()) << unidad.toStdString() << "\n" << t.toStdString();
            EXPECT_DOUBLE_EQ(Numero(m.captured(1)), s.section(QLatin1Char('|'), 1).toDouble()) << unidad.toStdString();
        }
        EXPECT_EQ(t.count(QRegularExpression(QStringLiteral("\\bTotal \\S+\\s+-?[\\d.,]+"))), sumas.size());
        EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join('\n').toStdString();
    }
    EXPECT_FALSE(Paginas(home() + QStringLiteral("/salida/IR.pdf"), QStringLiteral("Comprobante_IR")).isEmpty());
    EXPECT_FALSE(Paginas(home() + QStringLiteral("/salida/AJP.pdf"), QStringLiteral("Comprobante_AJP")).isEmpty());
}

// A work order printed from its staged rows: without a header observation
// the order's own stored comment is its observations; with one, that text.
TEST_F(ComprobantesPdfTest, AWorkOrderPrintsItsStoredCommentAsItsObservations)
{
    Abre();
    struct Caso {
        const char *id, *observaciones;
    };
    for (const Caso &c : {Caso{"000100000123X", "BOMBA 3 Y MOLINO"}, Caso{"000100000120X", "Bomba 1: pérdida en sello"}}) {
        SCOPED_TRACE(c.id);
        const QString pdf = home() + QStringLiteral("/salida/OT-%1.pdf").arg(QString::fromLatin1(c.id));
        // Staged as "Ver Detalle OT" stages it, then printed.
        const QString id = QString::fromLatin1(c.id);
        QString tc = QStringLiteral("OT");
        ModGlobal::GeneraAuxiliarComprobantes(tc, id.mid(0, 4), id.mid(4, 8), id.mid(12, 1), QStringLiteral("0"), 3);
        ImprimeAArchivo(tc, id, pdf);
        const QString t = Texto(pdf);
        EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("Observaciones:?\\s+") +
                                                  QRegularExpression::escape(QString::fromUtf8(c.observaciones)))))
            << t.toStdString();
        EXPECT_FALSE(t.contains(QRegularExpression(QStringLiteral("Observaciones:?\\s+\\.")))) << t.toStdString();
        EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join('\n').toStdString();
    }
}

// The engine on a machine with the order's printers, each print written to
// a PDF of its own in print order.
class MotorConImpresoras : public printing::MotorReportes {
public:
    QString carpeta;
    QStringList impresas;   // queue|file

protected:
    QStringList Colas() const override { return {QStringLiteral("Mostrador"), QStringLiteral("Cocina")}; }
    QString ColaPredeterminada() const override { return QStringLiteral("Mostrador"); }
    void ImprimeEnCola(const printing::DocumentoReporte &doc, const QString &cola) override
    {
        const QString pdf = carpeta + QStringLiteral("/%1-%2.pdf").arg(impresas.size() + 1).arg(cola);
        printing::EscribePdf(doc, pdf);
        impresas << cola + QLatin1Char('|') + pdf;
    }
};

TEST_F(ComprobantesPdfTest, ACategoryCopyOfAStagedOrderHoldsExactlyThatCategorysLines)
{
    Abre(QStringLiteral(
        "INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, impresora, CantCopias, CantLineas, DestinoDefault)"
        " VALUES ('NP', 'A', NULL, 'Mostrador|LPT1', '1', '0', 'Impresora');"
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IdComplemento, FECHA, UNegocio, Moneda) VALUES ('NP', '000100000007A', 0, '2026-12-12', '   1', '1');"
        "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, Secuencia, IdArticulo, Descripcion, IdUnidad, Cantidad,"
        " Importe, Importe_S_IVA, Total, alicIva) VALUES"
        " ('NP', '000100000007A', 0, 1, 'TORN-M8X20', 'TORNILLO', 'UN', 4, 1, 1, 4, 0),"
        " ('NP', '000100000007A', 0, 2, 'GUANTE-NIT9', 'GUANTE', 'UN', 2, 1, 1, 2, 0),"
        " ('NP', '000100000007A', 0, 3, 'TUERCA-M8', 'TUERCA', 'UN', 8, 1, 1, 8, 0);"
        "INSERT INTO TA_CONFIGURACION (Clave, Valor, ValorAux) VALUES"
        " ('NPS_IMPRESION_COCINA', 'Cocina|COM1', (SELECT IdRubro FROM V_MA_ARTICULOS WHERE IdArticulo = 'TORN-M8X20') || ',|');"));
    // The order prints with the staged vouchers' form.
    QFile forma(home() + QStringLiteral("/NP.RPT"));
    ASSERT_TRUE(forma.open(QIODevice::WriteOnly));
    forma.write(printing::PlantillasIncluidas().value(QStringLiteral("RM.RPT")).toUtf8());
    forma.close();
    const QStringList rubro = testsupport::FilasDe(
        gBaseDatos().gCnn(), QStringLiteral("SELECT IdArticulo FROM V_MA_ARTICULOS WHERE IdRubro = (SELECT IdRubro FROM "
                                            "V_MA_ARTICULOS WHERE IdArticulo = 'TORN-M8X20') AND IdArticulo IN "
                                            "('TORN-M8X20', 'GUANTE-NIT9', 'TUERCA-M8') ORDER BY IdArticulo"));
    ASSERT_GE(rubro.size(), 1);
    ASSERT_LT(rubro.size(), 3) << "the category must leave out some line";

    auto motor = std::make_shared<MotorConImpresoras>();
    motor->carpeta = home() + QStringLiteral("/salida");
    QDir().mkpath(motor->carpeta);
    BriscaNet2::SetReporteFactory([motor] { return motor; });
    BriscaNet2::Release(QStringLiteral("gReportes"));
    BriscaNet2::Reportes().ConfiguraInicio(home());

    QString tc = QStringLiteral("NP");
    ModGlobal::GeneraAuxiliarComprobantes(tc, QStringLiteral("0001"), QStringLiteral("00000007"), QStringLiteral("A"),
                                          QStringLiteral("0"), 3);
    QStringList orden{QString()};
    QString seleccion;
    qint16 destino = -1;
    bool contable = false;
    ModGlobal::ImprimirComprobante(tc, QStringLiteral("000100000007A"), QStringLiteral("0"), QString(), orden, seleccion,
                                   QStringList{QString()}, destino, false, QString(), QString(), contable, false);
    EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join('\n').toStdString();
    ASSERT_EQ(motor->impresas.size(), 2);
    EXPECT_TRUE(motor->impresas[0].startsWith(QStringLiteral("Mostrador|")));
    EXPECT_TRUE(motor->impresas[1].startsWith(QStringLiteral("Cocina|")));
    const QString orden1 = Texto(motor->impresas[0].section(QLatin1Char('|'), 1));
    const QString cocina = Texto(motor->impresas[1].section(QLatin1Char('|'), 1));
    for (const char *a : {"TORN-M8X20", "GUANTE-NIT9", "TUERCA-M8"}) {
        const QString articulo = QString::fromLatin1(a);
        EXPECT_TRUE(orden1.contains(articulo)) << a;
        EXPECT_EQ(cocina.contains(articulo), rubro.contains(articulo)) << a << "\n" << cocina.toStdString();
    }
    EXPECT_TRUE(cocina.contains(QStringLiteral("ORIGINAL")));
}

TEST_F(ComprobantesPdfTest, TheMailDestinationWithNoMailToComposeItIsToldAndWritesNothing)
{
    Abre(QStringLiteral(
        "INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, impresora, CantCopias, CantLineas, DestinoDefault)"
        " VALUES ('AJP', 'X', NULL, '', '1', '0', 'E-M@ail');"));
    printing::RegistraCorreoReportes({});
    const QString correos = app::TempFolder() + QStringLiteral("/E-MAILS");
    const QStringList antes = QDir(correos).entryList(QDir::Files);
    ops->answerMsg(ui::vbOK);
    QStringList orden{QString()};
    QString seleccion;
    qint16 destino = -1;
    bool contable = false;
    QString tc = QStringLiteral("AJP");
    ModGlobal::ImprimirComprobante(tc, QStringLiteral("000100000001X"), QStringLiteral("0"), tc, orden, seleccion,
                                   QStringList{QString()}, destino, false, QString(), QString(), contable, false);
    EXPECT_EQ(destino, BriscaNet2::Reportes().DestinoCorreo());
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].prompt, QStringLiteral("El destino E-M@ail no está disponible: el reporte ")
                                        + QStringLiteral("COMPROBANTE DE STOCK no se envió."));
    EXPECT_EQ(QDir(correos).entryList(QDir::Files), antes);
}

} // namespace
