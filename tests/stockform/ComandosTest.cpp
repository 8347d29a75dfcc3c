// The toolbar's commands: saving with renumbering, what follows a save,
// the busy flag, annulling, cancelling and the other commands.
#include "GrabacionFixture.h"

#include "briscanet2/BriscaNet2.h"
#include "shell/ModGlobal_Inicio.h"
#include "traceability/FrmPosicionConsulta.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <random>

namespace {

// A report printer that records the prints instead of printing.
class Impresora : public BriscaNet2::ClsReporte {
public:
    QStringList llamadas;
    void DestinoLet(int d) override
    {
        llamadas << QStringLiteral("DestinoLet %1").arg(d);
        ClsReporte::DestinoLet(d);
    }
    void ImprimeReporte(const QString &r, const QStringList &, const QString &sel, const QString &,
                        const std::array<std::optional<QString>, 5> &, const std::array<QString, 3> &) override
    {
        llamadas << QStringLiteral("ImprimeReporte ") + r + QStringLiteral(" ") + sel;
    }
};

class ComandosTest : public GrabacionTest {
protected:
    QString Datos() const override
    {
        return GrabacionTest::Datos() + L(R"(
INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, impresora, CantCopias, CantLineas, DestinoDefault) VALUES
    ('STK5', 'X', NULL, '', '1', '0', 'Pantalla'), ('STK7', 'X', NULL, '', '1', '0', 'Pantalla');
INSERT INTO MA_POSICIONES (IdPosicion, Descripcion, IdDeposito) VALUES ('A-01', 'ESTANTE A', '   1');
-- Another station saved receipt 2 and 3; the book has not caught up yet.
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, Cantidad, IdDeposito) VALUES
    ('IR', '000100000002X', 'TORN', 1, '   1'), ('IR', '000100000003X', 'TORN', 1, '   1');
INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('IR', '0001', '00000002', 'X'), ('IR', '0001', '00000003', 'X');
UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 2 WHERE CODIGO = 'IR';
)");
    }
    void SetUp() override
    {
        GrabacionTest::SetUp();
        impresora = std::make_shared<Impresora>();
        auto imp = impresora;
        BriscaNet2::SetReporteFactory([imp] { return imp; });
        BriscaNet2::Release(L("gReportes"));
        ModGlobal::setIniciaProcesoHook([this](const QString &programa, const QStringList &argumentos) {
            lanzados << QFileInfo(programa).fileName() + L(" ") + argumentos.mid(0, argumentos.size() - 1).join(L(" ")) +
                            L(" [") + argumentos.last().section(L("@ParametroAdicional="), 1).section(L(";"), 0, 0) +
                            L("]");
            return 4242L;
        });
        // The sibling programs and the load reports, beside the program.
        for (const QString &p : {FrmMvStock::ProgramaInformeStock, FrmMvStock::ProgramaPosicionesIngreso,
                                 FrmMvStock::ProgramaPosicionesEgreso, FrmMvStock::ProgramaEtiquetas,
                                 L("STK5-X.rpt"), L("STK7-X.rpt")}) {
            QFile archivo(home() + L("/") + p);
            ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
        }
    }
    void TearDown() override
    {
        ModGlobal::setIniciaProcesoHook(nullptr);
        BriscaNet2::SetReporteFactory(nullptr);
        GrabacionTest::TearDown();
    }
    void Comando(const char *clave)
    {
        QString c = L(clave);
        f->Toolvex1_Event9(c);
    }
    // A new receipt on the window under the number it was proposed.
    void NuevoIR(const char *numero)
    {
        Comprobante(L("IR"), L(numero), {Art("TORN", "5"), Art("TUERCA", "2,5")});
        f->lEsAlta = true;
    }
    std::shared_ptr<Impresora> impresora;
    QStringList lanzados;
};

TEST_F(ComandosTest, NumberTakenMeanwhileIsSavedUnderTheNextAndToldOnce)
{
    NuevoIR("00000002");
    ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo).answerMsg(ui::vbNo).answerMsg(ui::vbOK);

    Comando("GRABAR");

    EXPECT_EQ(ops->prompts(), (QStringList{L("Total de Items:2\r\nTotal Cantidades: 7,5\r\n\r\nConfirma la Grabación? "),
                                           L("Desea Imprimir un Testigo de Cargas??"),
                                           L("Desea Asignar Posiciones ??"),
                                           L("El numero asignado es: 0001 00000004X")}));
    EXPECT_EQ(ops->boxes[0].title, L("Atención"));
    EXPECT_EQ(ops->boxes[3].title, L("Aviso al Operador"));
    EXPECT_EQ(Filas(L("SELECT IdArticulo, Cantidad FROM V_MV_STOCK WHERE IdComprobante = '000100000004X' ORDER BY ID")),
              (QStringList{L("TORN|5"), L("TUERCA|2.5")}));
    // The stock rows under number 2 are seen before any batch is sent: one
    // batch, the one that saved, and no failure to record.
    EXPECT_TRUE(Filas(L("SELECT Error FROM AUX_ERR")).isEmpty());
    EXPECT_EQ(Lotes().size(), 1);
    EXPECT_TRUE(f->NumeroAsignado.isEmpty());
    EXPECT_FALSE(f->lGrabando);
    EXPECT_TRUE(f->Toolvex1->Disponible());
}

TEST_F(ComandosTest, ThreeTakenNumbersInARowStopWithTheDuplicateMessage)
{
    Ejecuta(L("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('IR', '0001', '00000004', 'X')"));
    NuevoIR("00000002");
    ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK);

    Comando("grabar");  // any case

    // Number 2 holds rows (no batch sent); number 4, reserved, refuses two.
    EXPECT_EQ(Lotes().size(), 2);
    EXPECT_EQ(Filas(L("SELECT Error FROM AUX_ERR")), (QStringList{L("2627"), L("2627")}));
    EXPECT_EQ(ops->prompts().last(), L("Comprobante duplicado, verifique la numeracion y vuelva a grabar!!!"));
    EXPECT_EQ(ops->boxes.back().style, ui::vbOKOnly);
    EXPECT_EQ(f->Campo(L("NUMERO"))->text(), L("00000004"));
    EXPECT_EQ(Uno(L("SELECT COUNT(*) FROM V_MV_STOCK")), L("2"));
    EXPECT_FALSE(f->lGrabando);
    EXPECT_TRUE(f->Toolvex1->Disponible());

    // A new save starts a new count of three.
    Ejecuta(L("DELETE FROM V_MV_CTROL_CPTE WHERE NUMERO = '00000004'"));
    ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo).answerMsg(ui::vbNo).answerMsg(ui::vbOK);
    trazas.clear();
    Comando("GRABAR");
    EXPECT_EQ(Lotes().size(), 1);
    EXPECT_EQ(Uno(L("SELECT COUNT(*) FROM V_MV_STOCK WHERE IdComprobante = '000100000004X'")), L("2"));
}

// A save refused after its renumbering keeps the number it was given for
// that voucher only. The next voucher, whether the window was cleared or its
// number typed over, saved under a number of its own is told none; one
// renumbered in turn is told the number its rows are stored under.
TEST_F(ComandosTest, ANumberGivenToARefusedSaveIsNeverToldForAnotherVoucher)
{
    const QString confirma = L("Total de Items:2\r\nTotal Cantidades: 7,5\r\n\r\nConfirma la Grabación? ");
    const QString testigo = L("Desea Imprimir un Testigo de Cargas??"), posiciones = L("Desea Asignar Posiciones ??");
    const QString nuevas = L("SELECT IdComprobante, IdArticulo, Cantidad FROM V_MV_STOCK WHERE IdComprobante NOT IN "
                             "('000100000002X', '000100000003X') ORDER BY ID");
    for (const bool limpia : {true, false}) {
        SCOPED_TRACE(limpia ? "the window cleared" : "the number typed over");
        Ejecuta(L("DELETE FROM V_MV_STOCK WHERE IdComprobante NOT IN ('000100000002X', '000100000003X')"));
        Ejecuta(L("DELETE FROM V_MV_CTROL_CPTE WHERE NUMERO > '00000003'"));
        Ejecuta(L("UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 2 WHERE CODIGO = 'IR'"));
        Ejecuta(L("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('IR', '0001', '00000004', 'X')"));
        ops->clear();
        NuevoIR("00000002");
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK);
        Comando("GRABAR");
        ASSERT_EQ(ops->prompts().last(), L("Comprobante duplicado, verifique la numeracion y vuelva a grabar!!!"));
        ASSERT_EQ(f->Campo(L("NUMERO"))->text(), L("00000004"));
        ASSERT_TRUE(Filas(nuevas).isEmpty());

        if (limpia) {
            ops->answerMsg(ui::vbYes);
            Comando("CANCELAR");
        }
        ops->clear();
        NuevoIR("00000009");
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo).answerMsg(ui::vbNo);
        Comando("GRABAR");
        EXPECT_EQ(ops->prompts(), (QStringList{confirma, testigo, posiciones}));
        EXPECT_EQ(Filas(nuevas), (QStringList{L("000100000009X|TORN|5"), L("000100000009X|TUERCA|2.5")}));

        // Proposed at a taken number, the next one is renumbered and told so.
        ops->clear();
        NuevoIR("00000003");
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo).answerMsg(ui::vbNo).answerMsg(ui::vbOK);
        Comando("GRABAR");
        const QString guardado =
            Uno(L("SELECT DISTINCT IdComprobante FROM V_MV_STOCK WHERE IdComprobante NOT IN "
                  "('000100000002X', '000100000003X', '000100000009X')"));
        ASSERT_EQ(guardado.size(), 13) << guardado.toStdString();
        EXPECT_EQ(ops->prompts(), (QStringList{confirma, testigo, posiciones,
                                               L("El numero asignado es: ") + guardado.left(4) + L(" ") + guardado.mid(4)}));
    }
}

// A seeded run of receipts: proposed at a number another voucher holds, at
// a free one, or refused because every number a renumbering could give is
// reserved, then saved again, abandoned or typed over. Whatever the road,
// a voucher saved under the number the operator typed is told nothing, one
// saved under another is told exactly the number its rows carry, and a
// refused save stores nothing.
TEST_F(ComandosTest, TheNumberToldIsTheNumberStoredOverASeededRunOfSaves)
{
    std::mt19937 azar(88);
    const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
    const QString confirma = L("Total de Items:2\r\nTotal Cantidades: 7,5\r\n\r\nConfirma la Grabación? ");
    const QStringList sinNumero{confirma, L("Desea Imprimir un Testigo de Cargas??"), L("Desea Asignar Posiciones ??")};
    const auto guardados = [&] { return Filas(L("SELECT DISTINCT IdComprobante FROM V_MV_STOCK WHERE TC = 'IR'")); };
    const auto ocupado = [&] {
        const QStringList g = guardados();
        return g[entre(0, int(g.size()) - 1)].mid(4, 8);
    };
    int libre = 500;  // typed numbers, never the next one a renumbering gives
    QString tecleado;
    // Saves the voucher on the window: stored under the number typed, or
    // under another that the box tells.
    const auto graba = [&] {
        const QStringList antes = guardados();
        ops->clear();  // the answer to a box not shown is dropped here
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo).answerMsg(ui::vbNo).answerMsg(ui::vbOK);
        Comando("GRABAR");
        QStringList nuevos = guardados();
        for (const QString &g : antes)
            nuevos.removeAll(g);
        ASSERT_EQ(nuevos.size(), 1) << ops->prompts().join(L(" | ")).toStdString();
        const QString &numero = nuevos.front();
        QStringList esperados = sinNumero;
        if (numero.mid(4, 8) != tecleado)
            esperados << L("El numero asignado es: ") + numero.left(4) + L(" ") + numero.mid(4);
        EXPECT_EQ(ops->prompts(), esperados);
    };
    for (int vez = 1; vez <= 24 && !HasFailure(); ++vez) {
        SCOPED_TRACE(vez);
        const int que = entre(0, 2);
        tecleado = que == 1 ? QString::number(libre += 7).rightJustified(8, QLatin1Char('0')) : ocupado();
        NuevoIR(tecleado.toLatin1().constData());
        if (que != 2) {
            graba();
            continue;
        }
        // Every number a renumbering could give is reserved meanwhile.
        const int ultimo = Uno(L("SELECT MAX(CAST(SUBSTRING(IdComprobante, 5, 8) AS int)) FROM V_MV_STOCK")).toInt();
        for (int n = 1; n <= ultimo + 5; ++n)
            Ejecuta(QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) SELECT 'IR', '0001', '%1', "
                                   "'X' WHERE NOT EXISTS (SELECT 1 FROM V_MV_CTROL_CPTE WHERE TC = 'IR' AND NUMERO = '%1')")
                        .arg(n, 8, 10, QLatin1Char('0')));
        const QStringList antes = guardados();
        ops->clear();
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK);
        Comando("GRABAR");
        EXPECT_EQ(ops->prompts(), (QStringList{confirma, L("Comprobante duplicado, verifique la numeracion y vuelva a "
                                                           "grabar!!!")}));
        EXPECT_EQ(guardados(), antes);
        Ejecuta(L("DELETE FROM V_MV_CTROL_CPTE WHERE TC = 'IR' AND NUMERO NOT IN (SELECT SUBSTRING(IdComprobante, 5, 8) "
                  "FROM V_MV_STOCK WHERE TC = 'IR')"));
        switch (entre(0, 2)) {
        case 0: // saved again as it stands
            graba();
            break;
        case 1: // abandoned: the next voucher starts on a cleared window
            ops->clear();
            ops->answerMsg(ui::vbYes);
            Comando("CANCELAR");
            break;
        default: // another number typed over it
            tecleado = QString::number(libre += 7).rightJustified(8, QLatin1Char('0'));
            NuevoIR(tecleado.toLatin1().constData());
            graba();
        }
    }
    ops->clear();
}

TEST_F(ComandosTest, AnsweringNoToTheConfirmationChangesNothing)
{
    Comprobante(L("IR"), L("00000005"), {Art("TORN", "5"), Art("TUERCA", "0"), Art("TORN", "2,5")});
    f->lEsAlta = true;
    ops->answerMsg(ui::vbNo);

    Comando("GRABAR");

    EXPECT_EQ(ops->prompts(), QStringList{L("Total de Items:2\r\nTotal Cantidades: 7,5\r\n\r\nConfirma la Grabación? ")});
    EXPECT_EQ(ops->boxes[0].style, ui::vbYesNo | ui::vbQuestion);
    EXPECT_TRUE(f->lEsAlta);
    EXPECT_FALSE(f->lGrabando);
    EXPECT_TRUE(f->Toolvex1->Disponible());
    EXPECT_TRUE(Lotes().isEmpty());
}

// A quantity of twenty digits, as a collector file may bring it, on the
// second of two lines: the save names that line at once; no total counts
// it, no error box of an overflow, no question.
TEST_F(ComandosTest, AQuantityTooLargeIsRefusedByItsLineBeforeTheTotals)
{
    Comprobante(L("IR"), L("00000005"), {Art("TORN", "5"), Art("TUERCA", "12345678901234567890")});
    f->lEsAlta = true;
    ops->answerMsg(ui::vbOK);

    Comando("GRABAR");

    ASSERT_EQ(ops->prompts().size(), 1) << ops->prompts().join(L(" | ")).toStdString();
    EXPECT_TRUE(ops->prompts()[0].endsWith(L(", Articulo:TUERCA ") + f->MSFlexGrid2->TextMatrix(2, 1).trimmed()))
        << ops->prompts()[0].toStdString();
    EXPECT_FALSE(ops->prompts()[0].contains(L("Desbordamiento")));
    EXPECT_EQ(ops->boxes[0].title, L("Aviso al operador"));
    EXPECT_TRUE(Filas(L("SELECT IdArticulo FROM V_MV_STOCK WHERE IdComprobante = '000100000005X'")).isEmpty());
    EXPECT_TRUE(f->lEsAlta);
    EXPECT_FALSE(f->lGrabando);
    EXPECT_TRUE(f->Toolvex1->Disponible());
    // Mended, the same voucher saves.
    f->MSFlexGrid2->SetTextMatrix(2, 8, L("2"));
    f->MSFlexGrid2->SetTextMatrix(2, 76, L("2"));
    ops->clear();
    ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo).answerMsg(ui::vbNo);
    Comando("GRABAR");
    EXPECT_EQ(ops->prompts().value(0), L("Total de Items:2\r\nTotal Cantidades: 7\r\n\r\nConfirma la Grabación? "));
    EXPECT_EQ(Filas(L("SELECT IdArticulo, Cantidad FROM V_MV_STOCK WHERE IdComprobante = '000100000005X' ORDER BY ID")),
              (QStringList{L("TORN|5"), L("TUERCA|2")}));
}

TEST_F(ComandosTest, AfterTheSaveTheLoadReportPositionsAndLabelsFollowTheVoucherType)
{
    NuevoIR("00000005");
    f->ChkBarCode->setChecked(true);
    ops->answerMsg(ui::vbYes).answerMsg(ui::vbYes).answerMsg(ui::vbYes);

    Comando("GRABAR");

    EXPECT_EQ(impresora->llamadas.first(), L("DestinoLet 2"));
    EXPECT_TRUE(impresora->llamadas.last().startsWith(L("ImprimeReporte ")));
    EXPECT_TRUE(impresora->llamadas.last().endsWith(
        L("{V_MV_STOCK.TC} = 'IR' AND {V_MV_STOCK.IDCOMPROBANTE} = '000100000005X'")))
        << impresora->llamadas.last().toStdString();
    EXPECT_EQ(lanzados, (QStringList{L("AsignaPosicionesIR.exe @IR=000100000005X @DEPOSITO=1 []"),
                                     L("ImprimeEtiquetas.exe  [IR  000100000005X]")}));

    // An exit voucher in a warehouse without positions: no question, no labels.
    lanzados.clear();
    ops->clear();
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, Cantidad, IdDeposito) VALUES "
              "('AJP', '000100000001X', 'TORN', 10, '   2')"));
    Comprobante(L("VS"), L("00000002"), {Art("TORN", "1", "2")}, L("2"));
    f->lEsAlta = true;
    ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo);
    Comando("GRABAR");
    EXPECT_EQ(ops->prompts().size(), 2);
    EXPECT_TRUE(lanzados.isEmpty());
    EXPECT_EQ(Uno(L("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'VS'")), L("1"));
}

TEST_F(ComandosTest, TransferLoadReportUsesItsOwnReport)
{
    Comprobante(L("TR"), L("00000002"), {Art("TORN", "1")});
    Texto("IdDepositoDestino", L("2"));
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, Cantidad, IdDeposito) VALUES "
              "('AJP', '000100000001X', 'TORN', 10, '   1')"));
    f->pEsTransferencia = true;
    f->lEsAlta = true;
    ops->answerMsg(ui::vbYes).answerMsg(ui::vbYes);

    Comando("GRABAR");

    ASSERT_FALSE(impresora->llamadas.isEmpty());
    EXPECT_TRUE(Filas(L("SELECT TC FROM TA_CONFIG_IMP_CPTE")).contains(L("STK7")));
    EXPECT_TRUE(impresora->llamadas.last().contains(L("'TR'"))) << impresora->llamadas.last().toStdString();
}

TEST_F(ComandosTest, BusyToolbarRefusesSavingAndAnnullingAndStaysBusy)
{
    NuevoIR("00000005");
    f->Toolvex1->SetDisponible(false);
    ops->answerMsg(ui::vbOK);
    Comando("GRABAR");
    // Annulled as a voucher the window called up: only such a one is.
    f->lEsAlta = false;
    f->lEsModificacion = true;
    ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK);
    Comando("BORRAR");

    EXPECT_EQ(ops->prompts(), (QStringList{L("PROCESANDO ESPERE...!"), L("Confirma la baja de este registro?"),
                                           L("PROCESANDO ESPERE...!")}));
    EXPECT_EQ(ops->boxes[0].title, L("ATENCION"));
    EXPECT_EQ(ops->boxes[1].style, ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2);
    EXPECT_FALSE(f->Toolvex1->Disponible());
    EXPECT_TRUE(Lotes().isEmpty());
}

TEST_F(ComandosTest, OtherKeysOnlyClearTheMessageAndReadyTheToolbar)
{
    f->Mensaje(L("ALGO"));
    f->Toolvex1->SetDisponible(false);
    Comando("IMPRIMIR");
    EXPECT_TRUE(f->LblMensaje->text().isEmpty());
    EXPECT_TRUE(f->Toolvex1->Disponible());

    Comando("REPORTE");
    EXPECT_EQ(lanzados, QStringList{L("InformesStock.exe  []")});

    // The import asks first; No imports nothing.
    ops->answerMsg(ui::vbNo);
    Comando("PLANILLA");
    EXPECT_TRUE(ops->prompts().last().startsWith(
        L("Este proceso toma el contenido del archivo de texto seleccionado para ingresarlo a la grilla")));
    EXPECT_TRUE(f->Toolvex1->Disponible());
}

TEST_F(ComandosTest, CancelAsksFirstAndInRequestModeClosesTheWindow)
{
    NuevoIR("00000005");
    f->show();
    ops->answerMsg(ui::vbNo);
    Comando("CANCELAR");
    EXPECT_TRUE(f->lEsAlta);
    EXPECT_EQ(ops->boxes[0].title, L("Aviso al Operador"));
    EXPECT_EQ(ops->boxes[0].style, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);

    ops->answerMsg(ui::vbYes);
    Comando("CANCELAR");
    EXPECT_FALSE(f->lEsAlta);
    EXPECT_TRUE(f->isVisible());
    ASSERT_TRUE(f->rsMovimiento);
    EXPECT_EQ(f->rsMovimiento->State(), ado::adStateOpen);

    NuevoIR("00000005");
    f->pLlamadaInterna = true;
    ops->answerMsg(ui::vbYes);
    Comando("CANCELAR");
    EXPECT_FALSE(f->lEsAlta);
    EXPECT_FALSE(f->isVisible());
}

TEST_F(ComandosTest, RenumberedRequestVoucherStillClosesItsRequestAndTheWindow)
{
    Ejecuta(L("INSERT INTO SOLICITUDPNL (NroSolicitud, UNegocio) VALUES ('000100000007X', '   1')"));
    Ejecuta(L("INSERT INTO SOLICITUDPNLDET (NroSolicitud, Secuencia, IdArticulo, Cantidad) VALUES "
              "('000100000007X', 1, 'TORN', 5)"));
    // The request's own number is taken: the voucher is renumbered.
    Ejecuta(L("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('SPNL', '0001', '00000007', 'X')"));
    Comprobante(L("SPNL"), L("00000007"), {Art("TORN", "5")});
    f->lEsAlta = true;
    f->pLlamadaInterna = true;
    f->pNroSolicitud = 7;
    f->SolicitudEnConfirmacion = L("000100000007X");
    f->LeePendientesAlAbrir();  // the window took the request with its pending line
    f->show();
    ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo).answerMsg(ui::vbOK);

    Comando("GRABAR");

    EXPECT_EQ(ops->prompts().last(), L("El numero asignado es: 0001 00000001X"));
    EXPECT_EQ(Uno(L("SELECT IdComprobante FROM V_MV_STOCK WHERE TC = 'SPNL'")), L("000100000001X"));
    EXPECT_EQ(Uno(L("SELECT Finalizada FROM SOLICITUDPNL WHERE NroSolicitud = '000100000007X'")), L("true"));
    EXPECT_EQ(Uno(L("SELECT COUNT(*) FROM SOLICITUDPNLDET WHERE FhHsConfirmacion IS NOT NULL")), L("1"));
    EXPECT_FALSE(f->isVisible());
}

// Where the voucher's warehouse has storage positions the operator reaches
// the position column by mouse and keys, its lookup (F5) opens the picker,
// and the chosen position is posted with the line; a warehouse without
// positions keeps the column hidden.
TEST_F(ComandosTest, ThePositionColumnIsReachedWhereTheWarehouseHasPositionsAndItsChoiceIsPosted)
{
    Ejecuta(L("INSERT INTO MA_POSICIONES (IdPosicion, Descripcion, IdDeposito, IdArticulo, ordeningreso, TITULO, "
              "idunidad, capacidad) VALUES ('B-01', 'ESTANTE B', '   1', 'TORN', 1, 0, 'UN', 100);"
              "INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, Cantidad, CantidadUD, "
              "IdUnidadBase, IdPosicion) VALUES ('AJP', '000100000050X', '   1', 'TORN', 'UN', 1, 1, 'UN', 'B-01')"));
    vb::MSFlexGrid *g = f->MSFlexGrid2;
    // Without positions in the warehouse the column stays hidden.
    Comprobante(L("AJP"), L("00000009"), {Art("TORN", "5", "2")}, L("2"));
    f->DetalleOn(true);
    EXPECT_EQ(g->ColWidth(FrmMvStock::colPosicion), 0);
    EXPECT_EQ(g->TextMatrix(0, FrmMvStock::colPosicion), L(""));

    // The grid laid out as the type lays it out, then the line.
    Comprobante(L("AJP"), L("00000009"), {});
    f->InicializaGrids();
    for (auto it : Art("TORN", "5").toStdMap())
        g->SetTextMatrix(1, it.first, it.second);
    g->SetTextMatrix(1, 1, L("TORNILLO"));
    f->DetalleOn(true);
    EXPECT_GT(g->ColWidth(FrmMvStock::colPosicion), 0);
    EXPECT_EQ(g->TextMatrix(0, FrmMvStock::colPosicion), L("Posición"));
    f->lEsAlta = true;
    f->resize(1000, 700);
    f->show();
    QApplication::setActiveWindow(f.get());
    QApplication::processEvents();

    // The Right key from the description lands on the position; a click
    // on the position cell does too.
    g->setFocus();
    g->SetRowCol(1, FrmMvStock::colDescripcion);
    QKeyEvent derecha(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(g, &derecha);
    EXPECT_EQ(g->Col(), FrmMvStock::colPosicion);
    g->SetRowCol(1, 0);
    const QPoint centro = g->visualRect(g->model()->index(1, FrmMvStock::colPosicion)).center();
    g->setFocus(Qt::MouseFocusReason);  // as the window system does on a click
    QMouseEvent baja(QEvent::MouseButtonPress, centro, g->viewport()->mapToGlobal(centro), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(g->viewport(), &baja);
    QMouseEvent sube(QEvent::MouseButtonRelease, centro, g->viewport()->mapToGlobal(centro), Qt::LeftButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(g->viewport(), &sube);
    ASSERT_EQ(g->Row(), 1);
    ASSERT_EQ(g->Col(), FrmMvStock::colPosicion);

    // A typed letter opens the editor; F5 opens the picker on the line.
    QKeyEvent letra(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, L("B"));
    QApplication::sendEvent(g, &letra);
    ASSERT_FALSE(f->txtEdit2->isHidden());
    QString articulo;
    ops->answerModal([&](QDialog *d) {
        auto *p = qobject_cast<FrmPosicionConsulta *>(d);
        if (!p)
            return int(QDialog::Rejected);
        articulo = p->Articulo.trimmed();
        p->MSFlexGrid1->SetRowCol(1, 0);
        p->CmdAceptar->click();
        return testsupport::ScriptedOperator::kKeepResult;
    });
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(f->txtEdit2, &f5);
    EXPECT_EQ(articulo, L("TORN"));
    EXPECT_EQ(g->TextMatrix(1, FrmMvStock::colPosicion), L("B-01"));

    ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo);
    Comando("GRABAR");
    EXPECT_EQ(Filas(L("SELECT IdArticulo, Cantidad, IdPosicion FROM V_MV_STOCK WHERE TC = 'AJP' AND "
                      "IdComprobante = '000100000009X'")),
              QStringList{L("TORN|5|B-01")});
    EXPECT_TRUE(f->txtEdit2->isHidden());
}

TEST_F(ComandosTest, RefusedCheckSavesNothingAndLeavesTheWindowOutOfItsSavingState)
{
    // A line whose article asks serial numbers and has none.
    Comprobante(L("IR"), L("00000005"), {Art("TORN", "5")});
    f->MSFlexGrid2->SetTextMatrix(1, 21, L("-1"));
    f->lEsAlta = true;
    ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK);
    Comando("GRABAR");
    EXPECT_TRUE(ops->prompts().last().startsWith(L("Falta Informar el Nº de Serie, Articulo:TORN")));
    EXPECT_TRUE(Lotes().isEmpty());
    EXPECT_FALSE(f->lGrabando);
    EXPECT_TRUE(f->Toolvex1->Disponible());

    // Annulled as a voucher the window called up: only such a one is.
    f->lEsAlta = false;
    f->lEsModificacion = true;
    ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK);
    Comando("BORRAR");
    EXPECT_TRUE(Lotes().isEmpty());
    EXPECT_FALSE(f->lEsBaja);
    EXPECT_FALSE(f->lGrabando);
    EXPECT_TRUE(f->Toolvex1->Disponible());
}

} // namespace
