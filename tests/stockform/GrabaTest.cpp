// Saving a stock voucher in one batch: the exact batch, what a commit
// leaves, and every way the batch can fail.
#include "ado/AdoSqlite.h"
#include "GrabacionFixture.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "shell/ModGlobal_Estacion.h"
#include "stockform/LoteGrabacion.h"
#include "stock/Stock.h"
#include "vb/ui.h"
#include "vouchers/ClsCmnCptes.h"

#include <QLabel>

#include <sqlite3.h>

#include <algorithm>
#include <random>

namespace {

const QString CR = QStringLiteral("\r");
const QString CRLF = QStringLiteral("\r\n");

TEST(LoteGrabacion, JoinsTheEntriesBehindTheTransactionAndSkipsBlankOnes)
{
    struct Caso {
        QString inicial;
        QStringList entradas;
        QString esperado;
    };
    const Caso casos[] = {
        {QString(), {}, QStringLiteral("BEGIN TRANSACTION \r\r\r\n\r")},
        {QStringLiteral("DELETE X"), {QStringLiteral("A"), QString(), QStringLiteral("   "), QStringLiteral(" B ")},
         QStringLiteral("BEGIN TRANSACTION \r\rDELETE X\r\n\rA\r B \r")},
        // Entries keep their own breaks; only blanks make an entry blank.
        {QString(), {QStringLiteral("\r\n INSERT 1\r\n"), QStringLiteral("\rINSERT 2")},
         QStringLiteral("BEGIN TRANSACTION \r\r\r\n\r\r\n INSERT 1\r\n\r\rINSERT 2\r")},
        // The batch is written into the longest entry: what stands before and
        // after it keeps its place, wherever that entry is.
        {QStringLiteral("I"), {QStringLiteral("A"), QStringLiteral("  "), QStringLiteral("LA MAS LARGA"), QString(),
                               QStringLiteral("B")},
         QStringLiteral("BEGIN TRANSACTION \r\rI\r\n\rA\rLA MAS LARGA\rB\r")},
        {QString(), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("LA MAS LARGA")},
         QStringLiteral("BEGIN TRANSACTION \r\r\r\n\rA\rB\rLA MAS LARGA\r")},
        {QString(), {QStringLiteral(" "), QStringLiteral("\r\n")}, QStringLiteral("BEGIN TRANSACTION \r\r\r\n\r")},
    };
    for (const Caso &c : casos) {
        const QStringList antes = c.entradas;
        EXPECT_EQ(grabacion::ArmaLote(c.inicial, c.entradas), c.esperado);
        EXPECT_EQ(c.entradas, antes);  // a list passed by name is left as it was
        QStringList propias = c.entradas;
        EXPECT_EQ(grabacion::ArmaLote(c.inicial, std::move(propias)), c.esperado);
    }
}

// Seeded random entries (blank ones, equal lengths, the longest anywhere):
// the batch is the plain join of the entries that are not blank.
TEST(LoteGrabacion, RandomEntriesGiveThePlainJoin)
{
    for (unsigned semilla = 1; semilla <= 200; ++semilla) {
        std::mt19937 azar(semilla);
        QStringList entradas;
        QString esperado = QStringLiteral("BEGIN TRANSACTION \r\rINI\r\n");
        const int n = int(azar() % 7);
        for (int i = 0; i < n; ++i) {
            QString e;
            const int largo = int(azar() % 6);
            for (int k = 0; k < largo; ++k)
                e += QStringLiteral(" X\r\n")[int(azar() % 4)];
            entradas << e;
            if (!e.trimmed().isEmpty())
                esperado += QStringLiteral("\r") + e;
        }
        esperado += QStringLiteral("\r");
        EXPECT_EQ(grabacion::ArmaLote(QStringLiteral("INI"), QStringList(entradas)), esperado) << "seed " << semilla;
    }
}

// The condition on a request's lines names exactly the sequences given,
// whatever their runs, order and repeats: read by the database itself.
TEST(LoteGrabacion, TheSequenceConditionNamesExactlyItsSequences)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(ado::sqlite::OpenEngine(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE t (Secuencia integer); WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 "
                     "FROM n WHERE i < 60) INSERT INTO t SELECT i FROM n",
                 nullptr, nullptr, nullptr);
    const auto lee = [&](const QString &condicion) {
        QList<int> leidas;
        sqlite3_stmt *st = nullptr;
        const QByteArray sql = ("SELECT Secuencia FROM t WHERE " + condicion + " ORDER BY Secuencia").toUtf8();
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr), SQLITE_OK) << sql.constData();
        while (st && sqlite3_step(st) == SQLITE_ROW)
            leidas << sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        return leidas;
    };
    EXPECT_EQ(grabacion::EntreSecuencias({}), "1 = 0");
    EXPECT_EQ(grabacion::EntreSecuencias({5, 1, 2, 3, 4, 9}), "(Secuencia BETWEEN 1 AND 5 OR Secuencia IN (9))");
    EXPECT_EQ(grabacion::EntreSecuencias({7, 8}), "(Secuencia IN (7,8))");
    for (unsigned semilla = 1; semilla <= 300; ++semilla) {
        std::mt19937 azar(semilla);
        QList<int> dadas;
        const int n = int(azar() % 40);
        for (int i = 0; i < n; ++i)
            dadas << int(azar() % 61);
        QList<int> esperadas = dadas;
        std::sort(esperadas.begin(), esperadas.end());
        esperadas.erase(std::unique(esperadas.begin(), esperadas.end()), esperadas.end());
        ASSERT_EQ(lee(grabacion::EntreSecuencias(dadas)), esperadas) << "seed " << semilla;
    }
    sqlite3_close(db);
}

TEST(LoteGrabacion, ErrorTextLeavesTheLastOfSeveralErrorsOut)
{
    auto errores = [](std::initializer_list<std::pair<long, const char *>> lista) {
        ado::Errors e;
        for (const auto &[n, d] : lista) {
            ado::Error x;
            x.NativeError = n;
            x.Description = QString::fromLatin1(d);
            e.Add(x);
        }
        return e;
    };
    EXPECT_EQ(grabacion::LeeErrores(errores({})).Nativo, 0);
    EXPECT_TRUE(grabacion::LeeErrores(errores({})).Texto.isEmpty());
    const auto uno = grabacion::LeeErrores(errores({{547, "conflicto"}}));
    EXPECT_EQ(uno.Nativo, 547);
    EXPECT_EQ(uno.Texto, QStringLiteral("547 : conflicto\r\n"));
    const auto tres = grabacion::LeeErrores(errores({{2627, "dup"}, {8152, "trunc"}, {3621, "terminated"}}));
    EXPECT_EQ(tres.Nativo, 2627);
    EXPECT_EQ(tres.Texto, QStringLiteral("2627 : dup\r\n8152 : trunc\r\n"));
}

class GrabaTest : public GrabacionTest {
protected:
    // The posting and audit texts the stock side gives for the window's voucher.
    QString Posteo(const QString &tc, const QString &id)
    {
        ClsCmnCptes c;
        QString sql, dep = L("1"), dest, mot = L("1"), tco, cpte, lote;
        bool err = false;
        c.ActualizaStock(*f->MSFlexGrid2, tc, id, L("0"), L("13/12/2026"), dep, dest, mot, tco, cpte, false,
                         L("PorDefault"), true, sql, err, L("Null"), lote, QString(), QString(), 0, false, QString(), 0,
                         L("   1"), vb::Currency::FromDouble(1));
        EXPECT_FALSE(err);
        return sql;
    }
    QString Auditoria(const QString &tc, const QString &id, bool alta, bool modif)
    {
        QString a;
        ClsCmnCptes().ActualizaBuchon(tc, id, L("0"), alta, modif, true, &a);
        return a;
    }
};

TEST_F(GrabaTest, NewVoucherGoesInOneBatchAndIsCommittedWithItsReservationAuditAndBook)
{
    Comprobante(L("VS"), L("00000002"), {Art("TORN", "3"), Art("TUERCA", "2")});
    Texto("ControladoPor", L("REVISO D'ANGELO"));
    f->lEsAlta = true;
    const QString posteo = Posteo(L("VS"), L("000100000002X"));
    const QString auditoria = Auditoria(L("VS"), L("000100000002X"), true, false);

    f->ActualizarDatos();

    ASSERT_FALSE(f->lHayError);
    ASSERT_EQ(Lotes().size(), 1);
    EXPECT_EQ(Lotes()[0], L("BEGIN TRANSACTION ") + CR + CR + CRLF + CR + CRLF +
                              L(" INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES "
                                "('VS','0001','00000002','X')") +
                              CRLF + CR + posteo + CR +
                              L("UPDATE V_MV_STOCK SET CONTROLADOPOR = 'REVISO D''ANGELO' WHERE TC = 'VS' AND "
                                "IDCOMPROBANTE = '000100000002X'") +
                              CR + auditoria + CR);
    EXPECT_TRUE(trazas.contains(L("COMMIT TRANSACTION")));
    EXPECT_FALSE(trazas.contains(L("ROLLBACK TRANSACTION")));
    EXPECT_EQ(Filas(L("SELECT IdArticulo, Cantidad, ControladoPor FROM V_MV_STOCK WHERE TC = 'VS' AND "
                      "IdComprobante = '000100000002X' ORDER BY ID")),
              (QStringList{L("TORN|-3|REVISO D'ANGELO"), L("TUERCA|-2|REVISO D'ANGELO")}));
    EXPECT_EQ(Filas(L("SELECT TC, SUCURSAL, NUMERO, LETRA FROM V_MV_CTROL_CPTE")), QStringList{L("VS|0001|00000002|X")});
    EXPECT_EQ(Filas(L("SELECT Tipo_accion FROM V_MV_CPTEACCIONES WHERE IdComprobante = '000100000002X'")),
              QStringList{L("A")});
    EXPECT_EQ(Uno(L("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'VS'")), L("3"));
    EXPECT_EQ(Uno(L("SELECT @@TRANCOUNT")), L("0"));
    EXPECT_TRUE(f->LblMensaje->text().isEmpty());
}

// A row whose lot has a customs dispatch, or whose line names its own
// controlling body, keeps it; the header's controller goes to the others,
// and a blank header controller blanks none of them.
TEST_F(GrabaTest, RowsKeepTheirOwnControllerAndTheHeaderFillsTheRest)
{
    Ejecuta(L("INSERT INTO stk_despachos (NroLote, ControladoPor, Descripcion, IdOrigen) VALUES "
              "('D100', 'ADUANA BA', 'DESPACHO 1', 'AR')"));
    struct Caso {
        const char *numero, *cabecera;
        bool lineaPropia;
        QStringList esperado;
    };
    const Caso casos[] = {
        {"00000002", "JUAN", true, {L("TORN|ADUANA BA"), L("TUERCA|JUAN"), L("TORN|LINEA")}},
        {"00000003", "", true, {L("TORN|ADUANA BA"), L("TUERCA|"), L("TORN|LINEA")}},
        // Only the lot's dispatch gives a row its controller.
        {"00000004", "JUAN", false, {L("TORN|ADUANA BA"), L("TUERCA|JUAN")}},
        {"00000005", "", false, {L("TORN|ADUANA BA"), L("TUERCA|")}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.numero);
        Linea conLote = Art("TORN", "3"), propia = Art("TORN", "1");
        conLote[22] = L("-1");
        conLote[23] = L("|D100|");
        conLote[24] = L("|3|");
        propia[89] = L("LINEA");
        std::vector<Linea> lineas{conLote, Art("TUERCA", "2")};
        if (c.lineaPropia)
            lineas.push_back(propia);
        Comprobante(L("VS"), L(c.numero), lineas);
        Texto("ControladoPor", L(c.cabecera));
        f->lEsAlta = true;
        f->ActualizarDatos();
        ASSERT_FALSE(f->lHayError);
        EXPECT_EQ(Filas(L("SELECT IdArticulo, ifnull(ControladoPor, '') FROM V_MV_STOCK WHERE TC = 'VS' AND "
                          "IdComprobante = '0001%1X' ORDER BY ID").arg(L(c.numero))),
                  c.esperado);
    }
}

// A computer whose name is longer than the record columns: the voucher
// saves, and its audit row names the computer as the records fit it.
TEST_F(GrabaTest, AVoucherSavesOnAComputerWithALongName)
{
    ModGlobal::FijaIdentidadEstacion(QString(70, QLatin1Char('p')), L("operador"));
    Comprobante(L("VS"), L("00000002"), {Art("TORN", "3")});
    f->lEsAlta = true;

    f->ActualizarDatos();

    ASSERT_FALSE(f->lHayError);
    EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join(L(" | ")).toStdString();
    EXPECT_EQ(Filas(L("SELECT IdArticulo, Cantidad FROM V_MV_STOCK WHERE IdComprobante = '000100000002X'")),
              QStringList{L("TORN|-3")});
    const QString pc = Uno(L("SELECT PC FROM V_MV_CPTEACCIONES WHERE IdComprobante = '000100000002X'"));
    EXPECT_EQ(pc, ModGlobal::NombreEstacion());
    EXPECT_LE(pc.size(), 50);
}

TEST_F(GrabaTest, NumberTakenMeanwhileIsReportedForRenumberingWithoutABox)
{
    Ejecuta(L("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('VS', '0001', '00000002', 'X')"));
    Comprobante(L("VS"), L("00000002"), {Art("TORN", "3")});
    f->lEsAlta = true;

    f->ActualizarDatos();

    EXPECT_TRUE(f->lHayError);
    EXPECT_TRUE(f->lNumeroDuplicado);
    EXPECT_TRUE(trazas.contains(L("ROLLBACK TRANSACTION")));
    EXPECT_FALSE(trazas.contains(L("COMMIT TRANSACTION")));
    EXPECT_TRUE(Filas(L("SELECT ID FROM V_MV_STOCK")).isEmpty());
    EXPECT_TRUE(Filas(L("SELECT ID FROM V_MV_CPTEACCIONES")).isEmpty());
    EXPECT_EQ(Filas(L("SELECT Error, Sql FROM AUX_ERR")), QStringList{L("2627|") + Lotes()[0]});
    EXPECT_EQ(Uno(L("SELECT @@TRANCOUNT")), L("0"));
    EXPECT_TRUE(ops->boxes.empty());
}

// A database that refuses every audit row, so the last statement of any
// batch fails after the others have run.
class GrabaFallaTest : public GrabaTest {
protected:
    QString Datos() const override
    {
        return GrabaTest::Datos() + L("CREATE TRIGGER NoAuditar BEFORE INSERT ON V_MV_CPTEACCIONES BEGIN "
                                      "SELECT RAISE(ABORT, 'auditoria cerrada'); END;");
    }
};

TEST_F(GrabaFallaTest, AnyOtherFailureRollsBackRecordsTheBatchAndShowsTheFirstError)
{
    Comprobante(L("VS"), L("00000002"), {Art("TORN", "3")});
    f->lEsAlta = true;
    ops->answerMsg(ui::vbOK);

    f->ActualizarDatos();

    EXPECT_TRUE(f->lHayError);
    EXPECT_FALSE(f->lNumeroDuplicado);
    EXPECT_TRUE(Filas(L("SELECT ID FROM V_MV_STOCK")).isEmpty());
    EXPECT_TRUE(Filas(L("SELECT TC FROM V_MV_CTROL_CPTE")).isEmpty());
    const QStringList aux = Filas(L("SELECT Error, Descripcion FROM AUX_ERR"));
    ASSERT_EQ(aux.size(), 1);
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].title, L("Aviso al Operador!"));
    EXPECT_EQ(ops->boxes[0].style, ui::vbCritical);
    EXPECT_TRUE(ops->boxes[0].prompt.endsWith(L("auditoria cerrada\r\n"))) << ops->boxes[0].prompt.toStdString();
    EXPECT_EQ(ops->boxes[0].prompt.count(CRLF), 1);  // the closing "terminated" error is left out
    EXPECT_TRUE(aux[0].startsWith(ops->boxes[0].prompt.section(L(" : "), 0, 0) + L("|")));
}

// Accounting by stock on: every voucher gets its entry in its own batch.
class GrabaAsientoTest : public GrabaTest {
protected:
    QString Datos() const override
    {
        return GrabaTest::Datos() + L(R"(
INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'ASIENTOSXSTOCK', 'SI');
INSERT INTO MA_SUBDIARIOS (CODIGO, DESCRIPCION) VALUES ('ST', 'STOCK');
INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, Subdiario) VALUES ('VS', 'ST');
UPDATE V_TA_MOTIVOSTOCK SET CuentaContable = '5.2.01.01';
UPDATE V_MA_ARTICULOS SET cuentacontableC = '1.1.06.01';
)");
    }
    void SetUp() override
    {
        GrabaTest::SetUp();
        ModGlobal::gPeriodo = 2026;
    }
};

// Save, modify and save again: the batch deletes the old stock rows and the
// old entry before the new ones, and the voucher keeps exactly one entry,
// the new one, balanced.
TEST_F(GrabaAsientoTest, ModificationRewritesTheVoucherAndItsEntryInsideTheTransaction)
{
    Ejecuta(L("UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 5 WHERE CODIGO = 'VS'"));
    auto conCosto = [](Linea l, const char *costo) {
        l[40] = L(costo);
        return l;
    };
    Comprobante(L("VS"), L("00000001"), {conCosto(Art("TORN", "9"), "10")});
    f->lEsAlta = true;
    f->ActualizarDatos();
    ASSERT_FALSE(f->lHayError);
    const QString asiento = L("SELECT Cuenta, [DEBE-HABER], Importe FROM MV_ASIENTOS ORDER BY ID");
    ASSERT_EQ(Filas(asiento), (QStringList{L("5.2.01.01|D|90"), L("1.1.06.01|H|90")}));

    Comprobante(L("VS"), L("00000001"), {conCosto(Art("TUERCA", "4"), "5")});
    f->lEsAlta = false;
    f->lEsModificacion = true;
    trazas.clear();
    f->ActualizarDatos();

    ASSERT_FALSE(f->lHayError);
    ASSERT_EQ(Lotes().size(), 1);
    EXPECT_TRUE(Lotes()[0].startsWith(
        L("BEGIN TRANSACTION \r\rDELETE V_MV_STOCK WHERE TC = 'VS' AND IDCOMPROBANTE = '000100000001X' AND "
          "IDCOMPLEMENTO = 0\r\n\rDELETE FROM MV_ASIENTOS WHERE TC='VS' AND SUCURSAL='0001' AND NUMERO='00000001' "
          "and LETRA='X'\r")));
    EXPECT_FALSE(Lotes()[0].contains(L("V_MV_CTROL_CPTE")));
    EXPECT_EQ(Filas(L("SELECT IdArticulo, Cantidad FROM V_MV_STOCK")), QStringList{L("TUERCA|-4")});
    EXPECT_EQ(Filas(asiento), (QStringList{L("5.2.01.01|D|20"), L("1.1.06.01|H|20")}));
    EXPECT_EQ(Filas(L("SELECT DISTINCT TC, SUCURSAL, NUMERO, LETRA, [NUMERO ASIENTO] FROM MV_ASIENTOS")).size(), 1);
    EXPECT_EQ(Filas(L("SELECT Tipo_accion FROM V_MV_CPTEACCIONES ORDER BY ID")), (QStringList{L("A"), L("M")}));
    // The book is not moved back by a voucher below its last number.
    EXPECT_EQ(Uno(L("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'VS'")), L("5"));
}

TEST_F(GrabaFallaTest, FailedModificationKeepsTheVoucherAndItsAccountingEntry)
{
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, Cantidad, IdDeposito) VALUES "
              "('VS', '000100000001X', 'TORN', -9, '   1')"));
    Ejecuta(L("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, Cuenta, Importe) VALUES "
              "('VS', '0001', '00000001', 'X', '1.1', 90)"));
    Comprobante(L("VS"), L("00000001"), {Art("TUERCA", "4")});
    f->lEsModificacion = true;
    ops->answerMsg(ui::vbOK);

    f->ActualizarDatos();

    EXPECT_TRUE(f->lHayError);
    EXPECT_EQ(Filas(L("SELECT IdArticulo, Cantidad FROM V_MV_STOCK")), QStringList{L("TORN|-9")});
    EXPECT_EQ(Filas(L("SELECT Importe FROM MV_ASIENTOS")), QStringList{L("90")});
}

TEST_F(GrabaTest, ModeDecidesReservationDeletesAndAuditAction)
{
    struct Caso {
        const char *nombre;
        const char *tc;
        const char *sucursal;
        bool alta, modificacion;
        bool hayLote;
        bool reserva;
        const char *accion;
    };
    const Caso casos[] = {
        {"changed return of a consumption part is new", "DVPE", "0001", false, true, true, true, "A"},
        {"branch that is not the book's default", "VS", "0002", true, false, true, false, "A"},
        {"no mode flag: refused and said, nothing stored", "VS", "0001", false, false, false, false, nullptr},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        trazas.clear();
        Ejecuta(L("DELETE FROM V_MV_STOCK; DELETE FROM V_MV_CTROL_CPTE; DELETE FROM V_MV_CPTEACCIONES"));
        Comprobante(L(c.tc), L("00000005"), {Art("TORN", "1")});
        Texto("SUCURSAL", L(c.sucursal));
        f->lEsAlta = c.alta;
        f->lEsModificacion = c.modificacion;
        f->lEsBaja = false;
        f->lHayError = false;
        ops->clear();
        if (!c.alta && !c.modificacion)
            ops->answerMsg(ui::vbOK);

        f->ActualizarDatos();

        EXPECT_EQ(Lotes().size(), c.hayLote ? 1 : 0);
        if (!c.hayLote) {
            // Neither new nor called up: the save stores nothing, and says
            // so rather than passing for a save.
            EXPECT_FALSE(f->lEsAlta);
            EXPECT_TRUE(f->lHayError);
            EXPECT_EQ(ops->prompts(),
                      QStringList{L("No se grabó el comprobante VS 0001-00000005-X: no es uno nuevo ni uno llamado "
                                    "para modificarlo. Use \"Nuevo\" o llame con Enter el comprobante que quiere "
                                    "grabar.")});
            EXPECT_EQ(Filas(L("SELECT COUNT(*) FROM V_MV_STOCK")), QStringList{L("0")});
            continue;
        }
        EXPECT_FALSE(Lotes()[0].contains(L("DELETE")));
        EXPECT_EQ(Lotes()[0].contains(L("V_MV_CTROL_CPTE")), c.reserva);
        EXPECT_EQ(Filas(L("SELECT Tipo_accion FROM V_MV_CPTEACCIONES")), QStringList{L(c.accion)});
        EXPECT_EQ(Filas(L("SELECT TC FROM V_MV_CTROL_CPTE")).size(), c.reserva ? 1 : 0);
    }
}

TEST_F(GrabaTest, RequestModeClosesTheRequestInTheSameTransaction)
{
    Ejecuta(L("INSERT INTO SOLICITUDPNL (NroSolicitud, UNegocio) VALUES ('000100000007X', '   1'), "
              "('000100000008X', '   1')"));
    Ejecuta(L("INSERT INTO SOLICITUDPNLDET (NroSolicitud, Secuencia, IdArticulo, Cantidad) VALUES "
              "('000100000007X', 1, 'TORN', 3), ('000100000007X', 2, 'TUERCA', 1), "
              "('000100000008X', 1, 'TORN', 1)"));
    struct Caso {
        bool llamadaInterna;
        qint32 solicitud;
        const char *abierta;  // the request the window was opened for
        bool cierra;
    };
    // Request mode needs the opener's flag, a request number and the request
    // the window was opened for: a voucher begun afresh, whatever its number,
    // closes none.
    for (const Caso c : {Caso{true, 0, "000100000007X", false}, Caso{false, 7, "000100000007X", false},
                         Caso{true, 7, "", false}, Caso{true, 7, "000100000007X", true}}) {
        SCOPED_TRACE(c.solicitud);
        SCOPED_TRACE(c.abierta);
        Ejecuta(L("DELETE FROM V_MV_STOCK; DELETE FROM V_MV_CTROL_CPTE"));
        // Every line of request 7 leaves: the request closes.
        Comprobante(L("SPNL"), L("00000007"), {Art("TORN", "3"), Art("TUERCA", "1")});
        f->pLlamadaInterna = c.llamadaInterna;
        f->pNroSolicitud = c.solicitud;
        f->SolicitudEnConfirmacion = L(c.abierta);
        f->LeePendientesAlAbrir();  // the lines pending when the window took the request
        f->lEsAlta = true;

        f->ActualizarDatos();

        ASSERT_FALSE(f->lHayError);
        EXPECT_EQ(Lotes().last().contains(L("UPDATE SolicitudPnl SET finalizada = CASE WHEN EXISTS (SELECT 1 FROM "
                                            "SolicitudPnlDet WHERE NroSolicitud = '000100000007X'")),
                  c.cierra);
    }
    EXPECT_EQ(Filas(L("SELECT NroSolicitud, Finalizada FROM SOLICITUDPNL ORDER BY NroSolicitud")),
              (QStringList{L("000100000007X|true"), L("000100000008X|false")}));
    const QStringList confirmadas =
        Filas(L("SELECT NroSolicitud, FhHsConfirmacion FROM SOLICITUDPNLDET WHERE FhHsConfirmacion IS NOT NULL"));
    ASSERT_EQ(confirmadas.size(), 2);
    EXPECT_TRUE(confirmadas[0].startsWith(L("000100000007X|")));
    EXPECT_EQ(confirmadas[0], confirmadas[1]);
}

TEST_F(GrabaTest, InventoryCountPostsTheDifferenceAndShowsTheCountAgainAfterAFailure)
{
    // The count reads the stock in the line's unit.
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdUnidad, Cantidad, IdDeposito) VALUES "
              "('AJP', '000100000001X', 'TORN', 'UN', 10, '   1'), ('AJP', '000100000001X', 'TUERCA', 'UN', 4, '   1')"));
    Comprobante(L("SI"), L("00000002"), {Art("TORN", "7"), Art("TUERCA", "4"), {{8, L("5")}}});
    f->lEsAlta = true;

    f->ActualizarDatos();

    ASSERT_FALSE(f->lHayError);
    EXPECT_EQ(Filas(L("SELECT IdArticulo, Cantidad FROM V_MV_STOCK WHERE TC = 'SI' ORDER BY ID")),
              QStringList{L("TORN|-3")});
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 8), L("-3"));
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(2, 8), L("0"));  // counted as in stock: nothing to post
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 76), L("-3"));
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(3, 8), L("5"));  // a row without code is left alone
}

TEST_F(GrabaFallaTest, InventoryCountRefusedShowsTheCountedQuantitiesAgain)
{
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, Cantidad, IdDeposito) VALUES "
              "('AJP', '000100000001X', 'TORN', 10, '   1')"));
    Comprobante(L("SI"), L("00000003"), {Art("TORN", "7")});
    f->lEsAlta = true;
    ops->answerMsg(ui::vbOK);
    f->ActualizarDatos();
    EXPECT_TRUE(f->lHayError);
    // The line as it was before the save, its blank base quantity too.
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 8), L("7"));
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 76), QString());
}

// An article made from a bill of materials: its posting writes a consumption
// voucher "PE" of the inputs.
class GrabaInsumosTest : public GrabaTest {
protected:
    QString Datos() const override
    {
        return GrabaTest::Datos() + L(R"(
INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, Letras, X_SUC_DEFAULT, X_NRO_DESDE, X_NRO_HASTA,
                       X_ULTIMO_NRO) VALUES ('PE', 0, 'CONSUMO DE PRODUCCION', 'STOCK', 'X', 1, 1, 99999999, 1);
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('MESA', 'MESA', 'UN', 900, 0, 0, 0);
INSERT INTO V_MA_INSUMOS (IDARTICULO, IdArticuloInsumo, IdUnidadInsumo, Cantidad) VALUES
    ('MESA', 'TORN', NULL, 0.5), ('MESA', 'TUERCA', NULL, 2);
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdUnidad, Cantidad, IdDeposito) VALUES
    ('AJP', '000100000001X', 'TORN', 'UN', 10, '   1'), ('AJP', '000100000001X', 'TUERCA', 'UN', 20, '   1');
)");
    }
    // The article's stock in the central warehouse, summed here over the
    // movement rows that stand.
    double Suma(const char *articulo)
    {
        double suma = 0;
        for (const QString &fila :
             Filas(L("SELECT Cantidad, Anulado FROM V_MV_STOCK WHERE IdDeposito = '   1' AND IdArticulo = '") +
                   L(articulo) + L("'")))
            if (fila.section(L("|"), 1, 1) != L("true") && fila.section(L("|"), 1, 1) != L("1"))
                suma += fila.section(L("|"), 0, 0).toDouble();
        return suma;
    }
    void Graba(const std::vector<Linea> &lineas, bool modificacion)
    {
        Comprobante(L("VS"), L("00000002"), lineas);
        f->lEsAlta = !modificacion;
        f->lEsModificacion = modificacion;
        f->lHayError = false;
        f->ActualizarDatos();
    }
};

// Save, modify and save again: the modification replaces the consumption
// rows of the earlier save, so every input drops once, by the voucher as it
// now stands.
TEST_F(GrabaInsumosTest, ModificationReplacesTheEarlierConsumption)
{
    struct Paso {
        const char *nombre;
        std::vector<Linea> lineas;
        bool modificacion;
        double torn, tuerca;  // stock after the save
        int consumos;         // consumption rows made from the voucher
    };
    const Paso pasos[] = {
        {"saved with 2 tables", {Art("MESA", "2")}, false, 9, 16, 2},
        {"modified to 3 tables", {Art("MESA", "3")}, true, 8.5, 14, 2},
        {"modified to 3 tables again", {Art("MESA", "3")}, true, 8.5, 14, 2},
        {"modified to an article without a bill", {Art("TUERCA", "1")}, true, 10, 19, 0},
    };
    for (const Paso &p : pasos) {
        SCOPED_TRACE(p.nombre);
        Graba(p.lineas, p.modificacion);
        ASSERT_FALSE(f->lHayError);
        EXPECT_EQ(Filas(L("SELECT ID FROM V_MV_STOCK WHERE TC = 'PE' AND TC_ORIGEN = 'VS' AND "
                          "IDCOMPROBANTE_ORIGEN = '000100000002X'"))
                      .size(),
                  p.consumos);
        EXPECT_DOUBLE_EQ(Suma("TORN"), p.torn);
        EXPECT_DOUBLE_EQ(Suma("TUERCA"), p.tuerca);
        EXPECT_DOUBLE_EQ(Stock::ControlStock(L("1"), L("TORN"), L("UN")), p.torn);
        EXPECT_DOUBLE_EQ(Stock::ControlStock(L("1"), L("TUERCA"), L("UN")), p.tuerca);
    }
}

// The posting takes the article's supplier account and origin from the rows
// the voucher's check read: each save, checked or not, posts the article as
// it stands at that save, never as an earlier check or save read it.
TEST_F(GrabaInsumosTest, EachSavePostsTheArticleAsItStandsThen)
{
    struct Paso {
        const char *nombre;
        bool rechazado;      // a check refuses another voucher first, having read MESA
        const char *cambio;  // then this runs on the database
        bool chequeo;        // the toolbar's check runs before the save
        bool modificacion;
        const char *cuenta;  // the supplier account of the voucher's row
        int consumos;        // consumption rows made from the voucher
    };
    const Paso pasos[] = {
        {"checked and saved", false,
         "UPDATE V_MA_ARTICULOS SET CuentaProveedor = 'PROV1' WHERE IdArticulo = 'MESA'", true, false, "PROV1", 2},
        {"made in house, checked and saved again", false,
         "UPDATE V_MA_ARTICULOS SET CuentaProveedor = 'PROV2', PROCEDENCIA = 'PRODUCCION' WHERE IdArticulo = 'MESA'",
         true, true, "PROV2", 0},
        {"bought again, saved without a check", false,
         "UPDATE V_MA_ARTICULOS SET CuentaProveedor = 'PROV3', PROCEDENCIA = NULL WHERE IdArticulo = 'MESA'", false,
         true, "PROV3", 2},
        {"saved without a check after a refused one", true,
         "UPDATE V_MA_ARTICULOS SET CuentaProveedor = 'PROV4' WHERE IdArticulo = 'MESA'", false, true, "PROV4", 2},
    };
    for (const Paso &p : pasos) {
        SCOPED_TRACE(p.nombre);
        const auto pon = [&](const std::vector<Linea> &lineas) {
            Comprobante(L("VS"), L("00000001"), lineas);
            f->lEsAlta = !p.modificacion;
            f->lEsModificacion = p.modificacion;
            f->lHayError = false;
            f->lGrabando = true;  // as the toolbar sets it before its check
        };
        if (p.rechazado) {
            pon({Art("MESA", "2"), Art("NOEXISTE", "1")});
            ops->answerMsg(ui::vbOK);
            EXPECT_FALSE(f->Datosvalidos());
            ASSERT_EQ(ops->prompts(), QStringList{L("El Artículo no existe o esta suspendido, Articulo:NOEXISTE NOEXISTE")});
            ops->boxes.clear();
        }
        Ejecuta(L(p.cambio));
        pon({Art("MESA", "2")});
        if (p.chequeo)
            ASSERT_TRUE(f->Datosvalidos());
        f->ActualizarDatos();
        ASSERT_FALSE(f->lHayError);
        EXPECT_EQ(Filas(L("SELECT CuentaProveedor FROM V_MV_STOCK WHERE TC = 'VS' AND IdComprobante = '000100000001X'")),
                  QStringList{L(p.cuenta)});
        EXPECT_EQ(Filas(L("SELECT ID FROM V_MV_STOCK WHERE TC = 'PE' AND TC_ORIGEN = 'VS' AND "
                          "IDCOMPROBANTE_ORIGEN = '000100000001X'"))
                      .size(),
                  p.consumos);
    }
}

// A database that refuses the audit row of a modification, so a modified
// voucher's batch fails after its deletes have run.
class GrabaInsumosFallaTest : public GrabaInsumosTest {
protected:
    QString Datos() const override
    {
        return GrabaInsumosTest::Datos() +
               L("CREATE TRIGGER NoModificar BEFORE INSERT ON V_MV_CPTEACCIONES WHEN NEW.Tipo_accion = 'M' BEGIN "
                 "SELECT RAISE(ABORT, 'auditoria cerrada'); END;");
    }
};

// A modification whose batch fails keeps the earlier consumption with the
// voucher it came from.
TEST_F(GrabaInsumosFallaTest, FailedModificationKeepsTheEarlierConsumption)
{
    Graba({Art("MESA", "2")}, false);
    ASSERT_FALSE(f->lHayError);
    const QString consumo = L("SELECT TC, IdComprobante, IdArticulo, Cantidad FROM V_MV_STOCK WHERE TC = 'PE' ORDER BY ID");
    const QStringList antes = Filas(consumo);
    ASSERT_EQ(antes.size(), 2);
    ops->answerMsg(ui::vbOK);

    Graba({Art("MESA", "3")}, true);

    EXPECT_TRUE(f->lHayError);
    EXPECT_EQ(Filas(consumo), antes);
    EXPECT_DOUBLE_EQ(Suma("TORN"), 9);
    EXPECT_DOUBLE_EQ(Stock::ControlStock(L("1"), L("TORN"), L("UN")), 9);
}

} // namespace
