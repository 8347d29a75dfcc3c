// A transfer into a warehouse of another company: the exit stays here, the
// entry goes into the company's registered database, both or neither.
#include "GrabacionFixture.h"

#include "db/LBM_Common.h"
#include "vb/VbError.h"
#include "vb/Win1252.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <random>

namespace {

class GrabaRemotoTest : public GrabacionTest {
protected:
    void SetUp() override
    {
        GrabacionTest::SetUp();
        OtraEmpresa(ExtraRemota());
        Comprobante(L("TR"), L("00000002"), {Art("TORN", "3"), Art("TUERCA", "2")});
        Texto("IdDepositoDestino", L("2"));
        f->pEsTransferencia = true;
        f->EmpresaRemota = L("EMPRESA2");
        f->lEsAlta = true;
    }
    virtual QString ExtraRemota() const { return QString(); }
    // What a save killed after the other company's commit and before this
    // one's leaves here: none of the transfer's rows, no number, no action
    // row.
    void QuitaLoQueNoSeConfirmo()
    {
        for (const char *tabla : {"V_MV_STOCK", "V_MV_CTROL_CPTE", "V_MV_CPTEACCIONES"})
            Ejecuta(QStringLiteral("DELETE FROM ") + QString::fromLatin1(tabla));
    }
    // The saved transfer's rows, as calling it up leaves them for an annulment.
    void Llamado()
    {
        f->rsMovimiento = std::make_unique<ado::Recordset>();
        gBaseDatos().AbrirRecordset(L("Select * from v_mv_stock  with(nolock) where idcomprobante='000100000002X' "
                                      "and tc='TR'"),
                                    *f->rsMovimiento, &gBaseDatos().gCnn(), ado::adOpenDynamic,
                                    ado::adLockOptimistic, -1, true);
    }
};

TEST_F(GrabaRemotoTest, ExitHereEntryThereWithTheWarehousesTheOtherCompanyLacks)
{
    f->ActualizarDatos();

    ASSERT_FALSE(f->lHayError);
    EXPECT_EQ(Filas(L("SELECT IdArticulo, Cantidad, IdDeposito FROM V_MV_STOCK ORDER BY ID")),
              (QStringList{L("TORN|-3|   1"), L("TUERCA|-2|   1")}));
    EXPECT_EQ(Remotas(L("SELECT TC, IdComprobante, IdArticulo, Cantidad, IdDeposito FROM V_MV_STOCK ORDER BY ID")),
              (QStringList{L("TR|000100000002X|TORN|3|   2"), L("TR|000100000002X|TUERCA|2|   2")}));
    EXPECT_EQ(Remotas(L("SELECT IdDeposito, Descripcion FROM V_TA_DEPOSITO ORDER BY IdDeposito")),
              (QStringList{L("   1|CENTRAL"), L("   2|PLANTA D'ORO")}));
    EXPECT_EQ(Remotas(L("SELECT TC, IdComprobante, Tipo_accion FROM V_MV_CPTEACCIONES")),
              QStringList{L("TR|000100000002X|A")});
}

// A modified transfer replaces its copy there, as it replaces its exit
// here: saved again unchanged both hold the same rows, changed both hold the
// new ones, and the other company's stock is counted once.
TEST_F(GrabaRemotoTest, ModifiedTransferReplacesItsCopyInTheOtherCompany)
{
    const QString filas = L("SELECT TC, IdComprobante, IdArticulo, Cantidad, IdDeposito FROM V_MV_STOCK ORDER BY IdArticulo");
    const QString saldos = L("SELECT IDARTICULO, IDDEPOSITO, UNIDAD, STOCK FROM STK_SALDOS ORDER BY IDARTICULO");
    f->ActualizarDatos();
    ASSERT_FALSE(f->lHayError);
    const QStringList aqui = Filas(filas), alli = Remotas(filas);
    ASSERT_EQ(alli, (QStringList{L("TR|000100000002X|TORN|3|   2"), L("TR|000100000002X|TUERCA|2|   2")}));

    struct Paso {
        const char *nombre;
        const char *tornillos;
        QStringList saldosAlli;  // the other company's balances, by hand
    };
    const Paso pasos[] = {
        {"saved again unchanged", "3", {L("TORN|   2|UN|3"), L("TUERCA|   2|UN|2")}},
        {"changed to 5 screws", "5", {L("TORN|   2|UN|5"), L("TUERCA|   2|UN|2")}},
    };
    for (const Paso &p : pasos) {
        SCOPED_TRACE(p.nombre);
        f->MSFlexGrid2->SetTextMatrix(1, 8, L(p.tornillos));
        f->lEsAlta = false;
        f->lEsModificacion = true;
        f->ActualizarDatos();
        ASSERT_FALSE(f->lHayError);
        QStringList aquiEsperadas = aqui, alliEsperadas = alli;
        aquiEsperadas[0].replace(L("|-3|"), L("|-%1|").arg(L(p.tornillos)));
        alliEsperadas[0].replace(L("|3|"), L("|%1|").arg(L(p.tornillos)));
        EXPECT_EQ(Filas(filas), aquiEsperadas);
        EXPECT_EQ(Remotas(filas), alliEsperadas);
        EXPECT_EQ(Remotas(saldos), p.saldosAlli);
    }
}

// The other company numbers its own vouchers: its transfers bearing the same
// type and number, one between warehouses of its own and one out of the
// copy's warehouse into the copy's origin (type, number and warehouses all
// the copy's), are no part of the copy, which a modification replaces and an
// annulment flags alone. The exit here names the destination, so the
// transfer called up is saved again into it.
TEST_F(GrabaRemotoTest, TheOtherCompanysOwnVoucherOfTheSameNumberIsLeftAlone)
{
    {
        ado::Connection cnn;
        cnn.Open(remota_);
        cnn.Execute(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdComplemento, IdArticulo, IdUnidad, Cantidad, "
                      "CantidadUD, IdUnidadBase, IdDeposito, IDDEPOSITO_DESTINO) VALUES "
                      "('TR', '000100000002X', 0, 'TORN', 'UN', -7, -7, 'UN', '   5', '   6'), "
                      "('TR', '000100000002X', 0, 'TORN', 'UN', 7, 7, 'UN', '   6', '   5'), "
                      "('TR', '000100000002X', 0, 'TORN', 'UN', -9, -9, 'UN', '   2', '   1'), "
                      "('TR', '000100000002X', 0, 'TUERCA', 'UN', 9, 9, 'UN', '   2', '   1')"));
    }
    const QString suyas = L("SELECT IdArticulo, Cantidad, IdDeposito, IDDEPOSITO_DESTINO, Anulado FROM V_MV_STOCK "
                            "WHERE abs(Cantidad) IN (7, 9) ORDER BY IdDeposito, IdArticulo");
    const QString copia = L("SELECT IdArticulo, Cantidad, IdDeposito, IDDEPOSITO_DESTINO, Anulado FROM V_MV_STOCK "
                            "WHERE abs(Cantidad) NOT IN (7, 9) ORDER BY IdArticulo");
    const QString saldos = L("SELECT IDARTICULO, IDDEPOSITO, STOCK FROM STK_SALDOS WHERE IDDEPOSITO = '   2' "
                             "ORDER BY IDARTICULO");
    const QStringList propias = Remotas(suyas);
    ASSERT_EQ(propias.size(), 4);
    f->ActualizarDatos();
    ASSERT_FALSE(f->lHayError);
    EXPECT_EQ(Filas(L("SELECT DISTINCT IdDeposito, IDDEPOSITO_DESTINO FROM V_MV_STOCK")), QStringList{L("   1|   2")});
    EXPECT_EQ(Remotas(copia), (QStringList{L("TORN|3|   2|   1|false"), L("TUERCA|2|   2|   1|false")}));
    EXPECT_EQ(Remotas(suyas), propias);
    // Its own rows: 9 screws out of 2, 9 nuts into it; the copy: 3 and 2 in.
    EXPECT_EQ(Remotas(saldos), (QStringList{L("TORN|   2|-6"), L("TUERCA|   2|11")}));

    f->MSFlexGrid2->SetTextMatrix(1, 8, L("4"));
    f->lEsAlta = false;
    f->lEsModificacion = true;
    f->ActualizarDatos();
    ASSERT_FALSE(f->lHayError);
    EXPECT_EQ(Remotas(suyas), propias);
    EXPECT_EQ(Remotas(copia), (QStringList{L("TORN|4|   2|   1|false"), L("TUERCA|2|   2|   1|false")}));
    EXPECT_EQ(Remotas(saldos), (QStringList{L("TORN|   2|-5"), L("TUERCA|   2|11")}));

    f->lEsModificacion = false;
    f->lEsBaja = true;
    ops->answerMsg(ui::vbYes);
    f->ActualizarDatos();
    EXPECT_EQ(Remotas(suyas), propias);
    EXPECT_EQ(Remotas(copia), (QStringList{L("TORN|4|   2|   1|true"), L("TUERCA|2|   2|   1|true")}));
    EXPECT_EQ(Remotas(saldos), (QStringList{L("TORN|   2|-9"), L("TUERCA|   2|9")}));
}

// A copy there without this database's mark (the suite's earlier program
// wrote its rows with none; a copy made while this database had another name
// bears that name's) is known by its rows, which are the transfer's: a change
// replaces it with one copy, and the annulment flags that copy.
TEST_F(GrabaRemotoTest, AnUnmarkedCopyWhoseRowsAreTheTransfersIsReplacedAndAnnulled)
{
    const QString copia = L("SELECT IdArticulo, Cantidad, IdDeposito, IDDEPOSITO_DESTINO, Anulado FROM V_MV_STOCK "
                            "ORDER BY IdArticulo");
    const QString saldos = L("SELECT IDARTICULO, IDDEPOSITO, STOCK FROM STK_SALDOS ORDER BY IDARTICULO");
    const struct {
        const char *nombre;
        const char *marca;
    } casos[] = {{"the earlier program's copy", "0"},
                 {"a copy under another name of this database", "-12345"},
                 {"a copy marked by this database's name alone, as earlier builds did", nullptr}};
    // The earlier builds' mark: drawn from the database's name.
    quint32 h = 2166136261u;
    for (char ch : QByteArray("PANOL")) {
        h ^= quint8(ch);
        h *= 16777619u;
    }
    const QString porNombre = QString::number(-qint64(h % 2147483646u) - 1);
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        for (const char *t : {"DELETE FROM V_MV_STOCK", "DELETE FROM STK_SALDOS", "DELETE FROM V_MV_CPTEACCIONES"}) {
            Ejecuta(L(t));
            ado::Connection cnn;
            cnn.Open(remota_);
            cnn.Execute(L(t));
        }
        Comprobante(L("TR"), L("00000002"), {Art("TORN", "3"), Art("TUERCA", "2")});
        Texto("IdDepositoDestino", L("2"));
        f->lEsAlta = true;
        f->lEsModificacion = f->lEsBaja = false;
        f->ActualizarDatos();
        ASSERT_FALSE(f->lHayError);
        {
            ado::Connection cnn;
            cnn.Open(remota_);
            cnn.Execute(L("UPDATE V_MV_STOCK SET IDINSERT = %1").arg(c.marca ? L(c.marca) : porNombre));
        }

        f->MSFlexGrid2->SetTextMatrix(1, 8, L("5"));
        f->lEsAlta = false;
        f->lEsModificacion = true;
        f->ActualizarDatos();
        ASSERT_FALSE(f->lHayError);
        EXPECT_EQ(Remotas(copia), (QStringList{L("TORN|5|   2|   1|false"), L("TUERCA|2|   2|   1|false")}));
        EXPECT_EQ(Remotas(saldos), (QStringList{L("TORN|   2|5"), L("TUERCA|   2|2")}));
        EXPECT_EQ(Filas(saldos), (QStringList{L("TORN|   1|-5"), L("TUERCA|   1|-2")}));

        // Marked now, the copy is found by its mark at the next change.
        f->MSFlexGrid2->SetTextMatrix(2, 8, L("4"));
        f->ActualizarDatos();
        ASSERT_FALSE(f->lHayError);
        EXPECT_EQ(Remotas(copia), (QStringList{L("TORN|5|   2|   1|false"), L("TUERCA|4|   2|   1|false")}));

        {
            ado::Connection cnn;
            cnn.Open(remota_);
            cnn.Execute(L("UPDATE V_MV_STOCK SET IDINSERT = %1").arg(c.marca ? L(c.marca) : porNombre));
        }
        f->lEsModificacion = false;
        f->lEsBaja = true;
        Llamado();
        ops->answerMsg(ui::vbYes);
        f->ActualizarDatos();
        EXPECT_FALSE(f->lHayError);
        EXPECT_EQ(Remotas(copia), (QStringList{L("TORN|5|   2|   1|true"), L("TUERCA|4|   2|   1|true")}));
        EXPECT_EQ(Filas(copia), (QStringList{L("TORN|-5|   1|   2|true"), L("TUERCA|-4|   1|   2|true")}));
        // Every balance back to nothing: no row is kept for it.
        EXPECT_EQ(Remotas(saldos), QStringList{});
        EXPECT_EQ(Filas(saldos), QStringList{});
        f->rsMovimiento.reset();
    }
}

// A voucher there of the transfer's type, number and warehouses whose rows
// are not the transfer's is the other company's own: neither the change nor
// the annulment writes anything in either database, and the operator is told
// which voucher of which company stood in the way.
TEST_F(GrabaRemotoTest, AnUnmarkedVoucherThereWhoseRowsDifferStopsTheChangeAndTheAnnulment)
{
    f->ActualizarDatos();
    ASSERT_FALSE(f->lHayError);
    {
        ado::Connection cnn;
        cnn.Open(remota_);
        // Where the copy was, the other company's own voucher: the nuts as
        // the copy had them, the screws not.
        cnn.Execute(L("UPDATE V_MV_STOCK SET IDINSERT = 0"));
        cnn.Execute(L("UPDATE V_MV_STOCK SET Cantidad = 4, CantidadUD = 4 WHERE IdArticulo = 'TORN'"));
    }
    const QString todas = L("SELECT ID, TC, IdComprobante, IdArticulo, Cantidad, IdDeposito, IDDEPOSITO_DESTINO, "
                            "IDINSERT, Anulado FROM V_MV_STOCK ORDER BY ID");
    const QStringList alli = Remotas(todas), aqui = Filas(todas);
    const QStringList saldosAlli = Remotas(L("SELECT * FROM STK_SALDOS ORDER BY IDARTICULO"));
    const QStringList saldosAqui = Filas(L("SELECT * FROM STK_SALDOS ORDER BY IDARTICULO"));
    const QStringList auditoriaAlli = Remotas(L("SELECT * FROM V_MV_CPTEACCIONES"));

    f->MSFlexGrid2->SetTextMatrix(1, 8, L("5"));
    const struct {
        const char *nombre;
        bool baja;
    } pasos[] = {{"changed", false}, {"annulled", true}};
    for (const auto &p : pasos) {
        SCOPED_TRACE(p.nombre);
        ops->clear();
        f->lHayError = false;
        f->lEsAlta = false;
        f->lEsModificacion = !p.baja;
        f->lEsBaja = p.baja;
        if (p.baja) {
            Llamado();
            ops->answerMsg(ui::vbYes);
        }
        ops->answerMsg(ui::vbOK);
        f->ActualizarDatos();

        EXPECT_TRUE(f->lHayError);
        EXPECT_EQ(Filas(todas), aqui);
        EXPECT_EQ(Remotas(todas), alli);
        EXPECT_EQ(Filas(L("SELECT * FROM STK_SALDOS ORDER BY IDARTICULO")), saldosAqui);
        EXPECT_EQ(Remotas(L("SELECT * FROM STK_SALDOS ORDER BY IDARTICULO")), saldosAlli);
        EXPECT_EQ(Remotas(L("SELECT * FROM V_MV_CPTEACCIONES")), auditoriaAlli);
        const QStringList avisos = ops->prompts();
        ASSERT_FALSE(avisos.isEmpty());
        EXPECT_TRUE(avisos.back().contains(L("TR 000100000002X"))) << avisos.back().toStdString();
        EXPECT_TRUE(avisos.back().contains(L("EMPRESA2"))) << avisos.back().toStdString();
    }
}

// The copy is written from the lists the exit was given (lot and serial
// pairs, each with its quantity), as the entry of a transfer here reads
// them: each lot and serial number arrives as it left, no quantity is taken
// for a serial number, and saved again unchanged the copy is the same.
TEST_F(GrabaRemotoTest, TheCopyCarriesTheLotsAndSerialsTheExitTook)
{
    const QString ff = QString(QChar(0xFF));
    Ejecuta(L("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES "
              "('SERIE', 'TALADRO', 'UN', 10, 1, 0, 0), ('LOTE', 'PINTURA', 'UN', 10, 0, 1, 0)"));
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, NroSerie, IdUnidad, Cantidad, CantidadUD, "
              "IdUnidadBase, IdDeposito) VALUES "
              "('AJP', '000100000001X', 'SERIE', NULL, 'S1', 'UN', 1, 1, 'UN', '   1'), "
              "('AJP', '000100000001X', 'SERIE', NULL, 'S2', 'UN', 1, 1, 'UN', '   1'), "
              "('AJP', '000100000001X', 'LOTE', 'L1', NULL, 'UN', 5, 5, 'UN', '   1'), "
              "('AJP', '000100000001X', 'LOTE', 'L2', NULL, 'UN', 5, 5, 'UN', '   1')"));
    Comprobante(L("TR"), L("00000002"),
                {{{0, L("SERIE")}, {1, L("TALADRO")}, {5, L("UN")}, {6, L("1")}, {8, L("2")}, {21, L("-1")},
                  {22, L("0")}, {23, L("|") + ff + L("S1|") + ff + L("S2|")}, {24, L("|1|1|")}},
                 {{0, L("LOTE")}, {1, L("PINTURA")}, {5, L("UN")}, {6, L("1")}, {8, L("3.5")}, {21, L("0")},
                  {22, L("-1")}, {23, L("|L1|L2|")}, {24, L("|2|1,5|")}}});
    Texto("IdDepositoDestino", L("2"));
    const QString copia = L("SELECT IdArticulo, NroLote, NroSerie, Cantidad, CantidadUD, IdDeposito, IDDEPOSITO_DESTINO "
                            "FROM V_MV_STOCK ORDER BY Secuencia");
    const QStringList esperada{L("SERIE|<null>|S1|1|1|   2|   1"), L("SERIE|<null>|S2|1|1|   2|   1"),
                               L("LOTE|L1|<null>|2|2|   2|   1"), L("LOTE|L2|<null>|1.5|1.5|   2|   1")};
    f->ActualizarDatos();
    ASSERT_FALSE(f->lHayError);
    EXPECT_EQ(Remotas(copia), esperada);
    EXPECT_EQ(Remotas(L("SELECT IdArticulo, NroLote, NroSerie, CANTIDAD FROM STK_SERIES_Y_LOTES ORDER BY IdArticulo, "
                        "NroLote, NroSerie")),
              (QStringList{L("LOTE|L1|<null>|2"), L("LOTE|L2|<null>|1.5"), L("SERIE|<null>|S1|1"),
                           L("SERIE|<null>|S2|1")}));

    f->lEsAlta = false;
    f->lEsModificacion = true;
    f->ActualizarDatos();
    ASSERT_FALSE(f->lHayError);
    EXPECT_EQ(Remotas(copia), esperada);
}

// A receipt brought lot L1 (5 filters) and serial S1 (a drill) into
// warehouse 1; a transfer took both into warehouse 2, which is EMPRESA2's;
// EMPRESA2 then issued some of what it brought. Annulling, lowering,
// deleting a line or saving again unchanged is held to the balances it
// leaves there as a change here is held here: refused, both databases stay
// as they were and the operator is told the lot or serial, the warehouse and
// the company; accepted, each side holds what its rows sum to.
class GrabaRemotoLotesTest : public GrabaRemotoTest {
protected:
    QString Datos() const override
    {
        return GrabaRemotoTest::Datos() +
               L("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) "
                 "VALUES ('FILTRO', 'FILTRO', 'UN', 10, 0, 1, 0), ('TALADRO', 'TALADRO', 'UN', 10, 1, 0, 0);");
    }
    static Linea Filtros(const char *cantidad)
    {
        return {{0, L("FILTRO")}, {1, L("FILTRO")}, {5, L("UN")}, {6, L("1")}, {8, L(cantidad)}, {21, L("0")},
                {22, L("-1")}, {23, L("|L1|")}, {24, L("|") + L(cantidad) + L("|")}};
    }
    static Linea Taladro()
    {
        return {{0, L("TALADRO")}, {1, L("TALADRO")}, {5, L("UN")}, {6, L("1")}, {8, L("1")}, {21, L("-1")},
                {22, L("0")}, {23, L("|") + QString(QChar(0xFF)) + L("S1|")}, {24, L("|1|")}};
    }
    void EnAmbas(const QString &sql)
    {
        Ejecuta(sql);
        ado::Connection cnn;
        cnn.Open(remota_);
        cnn.Execute(sql);
    }
    // Both databases without movements, vouchers, actions or failures.
    void VaciaAmbas()
    {
        for (const char *t : {"DELETE FROM V_MV_STOCK", "DELETE FROM V_MV_CPTEACCIONES", "DELETE FROM V_MV_CTROL_CPTE",
                              "DELETE FROM AUX_ERR"})
            EnAmbas(L(t));
    }
    // What the change just saved did. Refused: `rechazo` is told, both
    // databases' rows (`filas`) and balances (`saldos`) are as `antes` read
    // them, and nothing is logged as a failure. Either way each side holds
    // the balances written by hand and no transaction stays open.
    void Comprueba(const char *rechazo, const QString &filas, const QString &saldos,
                   const std::array<QStringList, 4> &antes, const QStringList &aqui, const QStringList &alli)
    {
        EXPECT_EQ(f->lHayError, rechazo != nullptr) << ops->prompts().join(L(" | ")).toStdString();
        if (rechazo) {
            ASSERT_FALSE(ops->boxes.empty());
            EXPECT_TRUE(ops->boxes.back().prompt.contains(L(rechazo))) << ops->boxes.back().prompt.toStdString();
            EXPECT_EQ(Filas(filas), antes[0]);
            EXPECT_EQ(Remotas(filas), antes[1]);
            EXPECT_EQ(Filas(saldos), antes[2]);
            EXPECT_EQ(Remotas(saldos), antes[3]);
            EXPECT_TRUE(Filas(L("SELECT ID FROM AUX_ERR")).isEmpty());
        }
        EXPECT_EQ(Filas(saldos), aqui);
        EXPECT_EQ(Remotas(saldos), alli);
        EXPECT_EQ(Uno(L("SELECT @@TRANCOUNT")), L("0"));
    }
    std::array<QStringList, 4> Antes(const QString &filas, const QString &saldos)
    {
        return {Filas(filas), Remotas(filas), Filas(saldos), Remotas(saldos)};
    }
};

TEST_F(GrabaRemotoLotesTest, WhatTheOtherCompanyIssuedHoldsAChangeOrAnAnnulmentThere)
{
    const QString lotes = L("SELECT IdArticulo, IdDeposito, NroLote, NroSerie, CANTIDAD FROM STK_SERIES_Y_LOTES "
                            "ORDER BY IdArticulo, IdDeposito");
    const QString filas = L("SELECT ID, TC, IdArticulo, NroLote, NroSerie, Cantidad, IdDeposito, IDINSERT, Anulado "
                            "FROM V_MV_STOCK ORDER BY ID");
    enum Cambio { Anula, Baja, SinSerie, BajaSinSerie, Igual };
    const struct Caso {
        const char *nombre;
        int lotesEmitidos, seriesEmitidas;  // what EMPRESA2 issued from warehouse 2
        Cambio cambio;
        const char *filtros;  // the filters the changed transfer takes
        const char *rechazo;  // what the refusal says; null: accepted
        QStringList aqui, alli;  // the balances each side holds, by hand
    } casos[] = {
        {"annulled, all issued there", 5, 1, Anula, "5", "de EMPRESA2 quedaría en -", {}, {}},
        {"annulled, 3 filters issued there", 3, 0, Anula, "5",
         "El artículo FILTRO no se puede anular: el lote L1 en el depósito 2 (PLANTA D'ORO) de EMPRESA2 quedaría en -3 "
         "UN.",
         {}, {L("FILTRO|   2|L1|<null>|2"), L("TALADRO|   2|<null>|S1|1")}},
        {"annulled, the drill issued there", 0, 1, Anula, "5",
         "El artículo TALADRO no se puede anular: la serie S1 en el depósito 2 (PLANTA D'ORO) de EMPRESA2 quedaría en "
         "-1 UN: sale después con el comprobante VS 0001-00000001-X; anule primero ese comprobante.",
         {}, {L("FILTRO|   2|L1|<null>|5")}},
        {"annulled, nothing issued there", 0, 0, Anula, "5", nullptr,
         {L("FILTRO|   1|L1|<null>|5"), L("TALADRO|   1|<null>|S1|1")}, {}},
        {"lowered to 2 and the drill's line deleted, all issued there", 5, 1, BajaSinSerie, "2",
         "La línea 1 (artículo FILTRO) no se puede grabar: el lote L1 en el depósito 2 (PLANTA D'ORO) de EMPRESA2 "
         "quedaría en -3 UN.",
         {}, {}},
        {"the drill's line deleted, the drill issued there", 0, 1, SinSerie, "5",
         "El artículo TALADRO no se puede grabar: la serie S1 en el depósito 2 (PLANTA D'ORO) de EMPRESA2 quedaría en "
         "-1 UN.",
         {}, {L("FILTRO|   2|L1|<null>|5")}},
        {"lowered to 3, 2 filters issued there", 2, 0, Baja, "3", nullptr, {L("FILTRO|   1|L1|<null>|2")},
         {L("FILTRO|   2|L1|<null>|1"), L("TALADRO|   2|<null>|S1|1")}},
        {"lowered to 4 and the drill's line deleted, 1 filter issued there", 1, 0, BajaSinSerie, "4", nullptr,
         {L("FILTRO|   1|L1|<null>|1"), L("TALADRO|   1|<null>|S1|1")}, {L("FILTRO|   2|L1|<null>|3")}},
        {"saved again unchanged, all issued there", 5, 1, Igual, "5", nullptr, {}, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        VaciaAmbas();
        Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, NroSerie, IdUnidad, Cantidad, "
                  "CantidadUD, IdUnidadBase, IdDeposito) VALUES "
                  "('AJP', '000100000001X', 'FILTRO', 'L1', NULL, 'UN', 5, 5, 'UN', '   1'), "
                  "('AJP', '000100000001X', 'TALADRO', NULL, 'S1', 'UN', 1, 1, 'UN', '   1')"));
        ops->clear();
        f->rsMovimiento.reset();
        Comprobante(L("TR"), L("00000002"), {Filtros("5"), Taladro()});
        Texto("IdDepositoDestino", L("2"));
        f->lEsAlta = true;
        f->lEsModificacion = f->lEsBaja = false;
        f->lHayError = false;
        f->ActualizarDatos();
        ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
        ASSERT_EQ(Remotas(lotes), (QStringList{L("FILTRO|   2|L1|<null>|5"), L("TALADRO|   2|<null>|S1|1")}));
        ASSERT_TRUE(Filas(lotes).isEmpty());
        {
            ado::Connection cnn;
            cnn.Open(remota_);
            if (c.lotesEmitidos)
                cnn.Execute(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, IdUnidad, Cantidad, "
                              "CantidadUD, IdUnidadBase, IdDeposito) VALUES ('VS', '000100000001X', 'FILTRO', 'L1', "
                              "'UN', -%1, -%1, 'UN', '   2')")
                                .arg(c.lotesEmitidos));
            if (c.seriesEmitidas)
                cnn.Execute(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroSerie, IdUnidad, Cantidad, "
                              "CantidadUD, IdUnidadBase, IdDeposito) VALUES ('VS', '000100000001X', 'TALADRO', 'S1', "
                              "'UN', -1, -1, 'UN', '   2')"));
        }
        const auto antes = Antes(filas, lotes);

        ops->clear();
        f->lEsAlta = false;
        f->lEsModificacion = c.cambio != Anula;
        f->lEsBaja = c.cambio == Anula;
        if (c.cambio == Anula) {
            Llamado();
            ops->answerMsg(ui::vbYes);
        }
        if (c.cambio == Baja || c.cambio == BajaSinSerie)
            Comprobante(L("TR"), L("00000002"), {Filtros(c.filtros), Taladro()});
        if (c.cambio == SinSerie || c.cambio == BajaSinSerie)
            f->MSFlexGrid2->SetRows(2);
        Texto("IdDepositoDestino", L("2"));
        if (c.rechazo)
            ops->answerMsg(ui::vbOK);
        f->ActualizarDatos();

        Comprueba(c.rechazo, filas, lotes, antes, c.aqui, c.alli);
        f->rsMovimiento.reset();
    }
}

// The transfer taken back into a warehouse of this company: its copy in
// EMPRESA2 goes, which is refused where EMPRESA2 issued what it brought.
TEST_F(GrabaRemotoLotesTest, ATransferTakenAwayFromTheOtherCompanyIsHeldToWhatItIssued)
{
    const QString lotes = L("SELECT IdArticulo, IdDeposito, NroLote, CANTIDAD FROM STK_SERIES_Y_LOTES "
                            "ORDER BY IdArticulo, IdDeposito");
    const QString filas = L("SELECT ID, TC, IdArticulo, NroLote, Cantidad, IdDeposito, Anulado FROM V_MV_STOCK "
                            "ORDER BY ID");
    Ejecuta(L("UPDATE V_TA_DEPOSITO SET Empresa = 'EMPRESA2' WHERE IdDeposito = '   2'; "
              "INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) VALUES ('   3', 'TALLER')"));
    const struct {
        int emitidos;  // filters EMPRESA2 issued from warehouse 2
        const char *rechazo;
        QStringList aqui, alli;  // by hand
    } casos[] = {
        {3,
         "El artículo FILTRO no se puede grabar: el lote L1 en el depósito 2 (PLANTA D'ORO) de EMPRESA2 quedaría en -3 "
         "UN.",
         {}, {L("FILTRO|   2|L1|2")}},
        {0, nullptr, {L("FILTRO|   3|L1|5")}, {}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.emitidos);
        VaciaAmbas();
        Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, IdUnidad, Cantidad, CantidadUD, "
                  "IdUnidadBase, IdDeposito) VALUES ('AJP', '000100000001X', 'FILTRO', 'L1', 'UN', 5, 5, 'UN', '   1')"));
        ops->clear();
        Comprobante(L("TR"), L("00000002"), {Filtros("5")});
        Texto("IdDepositoDestino", L("2"));
        f->EmpresaRemota = L("EMPRESA2");
        f->lEsAlta = true;
        f->lEsModificacion = false;
        f->lHayError = false;
        f->ActualizarDatos();
        ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
        if (c.emitidos) {
            ado::Connection cnn;
            cnn.Open(remota_);
            cnn.Execute(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, IdUnidad, Cantidad, "
                          "CantidadUD, IdUnidadBase, IdDeposito) VALUES ('VS', '000100000001X', 'FILTRO', 'L1', "
                          "'UN', -%1, -%1, 'UN', '   2')")
                            .arg(c.emitidos));
        }
        const auto antes = Antes(filas, lotes);

        ops->clear();
        Texto("IdDepositoDestino", L("3"));
        f->EmpresaRemota.clear();
        f->lEsAlta = false;
        f->lEsModificacion = true;
        if (c.rechazo)
            ops->answerMsg(ui::vbOK);
        f->ActualizarDatos();

        Comprueba(c.rechazo, filas, lotes, antes, c.aqui, c.alli);
    }
}

// Random transfers of two lots and three serials into EMPRESA2, some of
// what arrived issued there, then annulled, changed (lots lowered, raised
// or dropped, serials dropped or added) or saved again unchanged: the change
// is accepted exactly when no lot there goes below what EMPRESA2 issued of
// it and every serial it issued stays; refused, both databases keep their
// rows; accepted, each side's balances are the plain sums of its rows.
TEST_F(GrabaRemotoLotesTest, RandomChangesAfterTheOtherCompanyIssuedHoldOnBothSides)
{
    unsigned semilla = 9731;
    if (const char *dada = std::getenv("REMOTO_SEMILLA"))
        semilla = unsigned(std::strtoul(dada, nullptr, 10));
    SCOPED_TRACE("seed " + std::to_string(semilla) + " (REMOTO_SEMILLA repeats it)");
    std::mt19937 azar(semilla);
    const auto hasta = [&](int n) { return int(azar() % unsigned(n + 1)); };
    const QString lotes = L("SELECT IdArticulo, IdDeposito, NroLote, NroSerie, CANTIDAD FROM STK_SERIES_Y_LOTES "
                            "ORDER BY IdArticulo, IdDeposito, NroLote, NroSerie");
    const QString sumas = L("SELECT IdArticulo, IdDeposito, NroLote, NroSerie, SUM(Cantidad) FROM V_MV_STOCK "
                            "WHERE Anulado = 0 GROUP BY IdArticulo, IdDeposito, NroLote, NroSerie "
                            "HAVING SUM(Cantidad) <> 0 ORDER BY IdArticulo, IdDeposito, NroLote, NroSerie");
    const QString filas = L("SELECT ID, TC, IdArticulo, NroLote, NroSerie, Cantidad, IdDeposito, Anulado "
                            "FROM V_MV_STOCK ORDER BY ID");
    const QString ff = QString(QChar(0xFF));
    const QStringList nombresLote{L("L1"), L("L2")}, nombresSerie{L("S1"), L("S2"), L("S3")};
    // The grid of a transfer taking `lote[k]` of each lot and the serials
    // flagged in `serie`.
    const auto grilla = [&](const std::array<int, 2> &lote, const std::array<bool, 3> &serie) {
        std::vector<Linea> lineas;
        for (int k = 0; k < 2; ++k)
            if (lote[k] > 0)
                lineas.push_back({{0, L("FILTRO")}, {1, L("FILTRO")}, {5, L("UN")}, {6, L("1")},
                                  {8, QString::number(lote[k])}, {21, L("0")}, {22, L("-1")},
                                  {23, L("|") + nombresLote[k] + L("|")}, {24, L("|%1|").arg(lote[k])}});
        QString series = L("|"), unos = L("|");
        int piezas = 0;
        for (int j = 0; j < 3; ++j)
            if (serie[j]) {
                series += ff + nombresSerie[j] + L("|");
                unos += L("1|");
                ++piezas;
            }
        if (piezas > 0)
            lineas.push_back({{0, L("TALADRO")}, {1, L("TALADRO")}, {5, L("UN")}, {6, L("1")},
                              {8, QString::number(piezas)}, {21, L("-1")}, {22, L("0")}, {23, series}, {24, unos}});
        Comprobante(L("TR"), L("00000002"), lineas);
        Texto("IdDepositoDestino", L("2"));
    };
    int aceptados = 0, rehusados = 0;
    for (int ronda = 0; ronda < 30; ++ronda) {
        SCOPED_TRACE(ronda);
        VaciaAmbas();
        const std::array<int, 2> recibido{1 + hasta(5), 1 + hasta(5)};
        Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, NroSerie, IdUnidad, Cantidad, "
                  "CantidadUD, IdUnidadBase, IdDeposito) VALUES "
                  "('AJP', '000100000001X', 'FILTRO', 'L1', NULL, 'UN', %1, %1, 'UN', '   1'), "
                  "('AJP', '000100000001X', 'FILTRO', 'L2', NULL, 'UN', %2, %2, 'UN', '   1'), "
                  "('AJP', '000100000001X', 'TALADRO', NULL, 'S1', 'UN', 1, 1, 'UN', '   1'), "
                  "('AJP', '000100000001X', 'TALADRO', NULL, 'S2', 'UN', 1, 1, 'UN', '   1'), "
                  "('AJP', '000100000001X', 'TALADRO', NULL, 'S3', 'UN', 1, 1, 'UN', '   1')")
                    .arg(recibido[0])
                    .arg(recibido[1]));
        std::array<int, 2> llevado{1 + hasta(recibido[0] - 1), hasta(recibido[1])};
        std::array<bool, 3> series{hasta(1) == 1, hasta(1) == 1, hasta(1) == 1};
        ops->clear();
        f->rsMovimiento.reset();
        grilla(llevado, series);
        f->lEsAlta = true;
        f->lEsModificacion = f->lEsBaja = false;
        f->lHayError = false;
        f->ActualizarDatos();
        ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();

        // EMPRESA2 issues some of what arrived.
        std::array<int, 2> emitido{hasta(llevado[0]), hasta(llevado[1])};
        std::array<bool, 3> emitida{};
        {
            ado::Connection cnn;
            cnn.Open(remota_);
            for (int k = 0; k < 2; ++k)
                if (emitido[k])
                    cnn.Execute(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, IdUnidad, Cantidad, "
                                  "CantidadUD, IdUnidadBase, IdDeposito) VALUES ('VS', '000100000001X', 'FILTRO', "
                                  "'%1', 'UN', -%2, -%2, 'UN', '   2')")
                                    .arg(nombresLote[k])
                                    .arg(emitido[k]));
            for (int j = 0; j < 3; ++j) {
                emitida[size_t(j)] = series[size_t(j)] && hasta(1) == 1;
                if (emitida[size_t(j)])
                    cnn.Execute(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroSerie, IdUnidad, "
                                  "Cantidad, CantidadUD, IdUnidadBase, IdDeposito) VALUES ('VS', '000100000001X', "
                                  "'TALADRO', '%1', 'UN', -1, -1, 'UN', '   2')")
                                    .arg(nombresSerie[j]));
            }
        }

        // The change: 0 annuls, 1 saves again unchanged, else new figures.
        const int que = hasta(4);
        std::array<int, 2> nuevo = llevado;
        std::array<bool, 3> nuevas = series;
        if (que == 0) {
            nuevo = {0, 0};
            nuevas = {};
        } else if (que > 1) {
            nuevo = {hasta(recibido[0]), hasta(recibido[1])};
            for (auto &&b : nuevas)
                b = hasta(1) == 1;
            if (nuevo[0] + nuevo[1] == 0 && !nuevas[0] && !nuevas[1] && !nuevas[2])
                nuevo[0] = 1;
        }
        bool sano = true;
        for (int k = 0; k < 2; ++k)
            sano = sano && nuevo[size_t(k)] >= emitido[size_t(k)];
        for (int j = 0; j < 3; ++j)
            sano = sano && (nuevas[size_t(j)] || !emitida[size_t(j)]);
        const QStringList filasAqui = Filas(filas), filasAlli = Remotas(filas);

        ops->clear();
        f->lEsAlta = false;
        f->lEsModificacion = que != 0;
        f->lEsBaja = que == 0;
        if (que == 0) {
            Llamado();
            ops->answerMsg(ui::vbYes);
        } else {
            grilla(nuevo, nuevas);
        }
        if (!sano)
            ops->answerMsg(ui::vbOK);
        f->ActualizarDatos();
        const QString dicho = ops->prompts().join(L(" | "));

        ASSERT_EQ(f->lHayError, !sano) << dicho.toStdString();
        if (!sano) {
            ++rehusados;
            EXPECT_TRUE(dicho.contains(L("de EMPRESA2 quedaría en -"))) << dicho.toStdString();
            EXPECT_EQ(Filas(filas), filasAqui);
            EXPECT_EQ(Remotas(filas), filasAlli);
        } else {
            ++aceptados;
        }
        // Each side's kept balances are its rows' plain sums, and what
        // the figures of the round leave, by hand.
        QStringList aqui, alli;
        const std::array<int, 2> quedaLote = sano ? nuevo : llevado;
        const std::array<bool, 3> quedaSerie = sano ? nuevas : series;
        for (int k = 0; k < 2; ++k) {
            if (recibido[size_t(k)] - quedaLote[size_t(k)] != 0)
                aqui << L("FILTRO|   1|%1|<null>|%2").arg(nombresLote[k]).arg(recibido[size_t(k)] - quedaLote[size_t(k)]);
            if (quedaLote[size_t(k)] - emitido[size_t(k)] != 0)
                alli << L("FILTRO|   2|%1|<null>|%2").arg(nombresLote[k]).arg(quedaLote[size_t(k)] - emitido[size_t(k)]);
        }
        for (int j = 0; j < 3; ++j) {
            if (!quedaSerie[size_t(j)])
                aqui << L("TALADRO|   1|<null>|%1|1").arg(nombresSerie[j]);
            if (quedaSerie[size_t(j)] && !emitida[size_t(j)])
                alli << L("TALADRO|   2|<null>|%1|1").arg(nombresSerie[j]);
        }
        EXPECT_EQ(Filas(lotes), aqui) << dicho.toStdString();
        EXPECT_EQ(Remotas(lotes), alli) << dicho.toStdString();
        EXPECT_EQ(Filas(sumas), aqui);
        EXPECT_EQ(Remotas(sumas), alli);
        EXPECT_EQ(Uno(L("SELECT @@TRANCOUNT")), L("0"));
        f->rsMovimiento.reset();
    }
    // Both outcomes were met.
    EXPECT_GT(aceptados, 0);
    EXPECT_GT(rehusados, 0);
}

// Two plants whose databases share a name send transfers of one number
// into one warehouse of EMPRESA2: each copy bears its own database's mark,
// so neither a new transfer nor a change of the other's deletes it.
TEST_F(GrabaRemotoTest, TwoDatabasesOfOneNameKeepEachTheirOwnCopy)
{
    const QString copias = L("SELECT IDINSERT, IdArticulo, Cantidad, Anulado FROM V_MV_STOCK ORDER BY ID");
    const QString saldos = L("SELECT IDARTICULO, IDDEPOSITO, STOCK FROM STK_SALDOS ORDER BY IDARTICULO");
    const QString marcaPrimera = Uno(L("SELECT -Marca FROM TA_MARCA_BASE"));
    ASSERT_FALSE(marcaPrimera.isEmpty());
    f->ActualizarDatos();
    ASSERT_FALSE(f->lHayError);

    // The other plant: a database of the same name, with a mark of its own
    // and none of the first one's vouchers.
    for (const char *t : {"DELETE FROM V_MV_STOCK", "DELETE FROM V_MV_CTROL_CPTE", "DELETE FROM V_MV_CPTEACCIONES",
                          "UPDATE TA_MARCA_BASE SET Marca = Marca % 1000 + 1"})
        Ejecuta(L(t));
    const QString marcaSegunda = Uno(L("SELECT -Marca FROM TA_MARCA_BASE"));
    ASSERT_NE(marcaSegunda, marcaPrimera);
    Comprobante(L("TR"), L("00000002"), {Art("TORN", "4")});
    Texto("IdDepositoDestino", L("2"));
    f->lEsAlta = true;
    f->ActualizarDatos();
    ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
    EXPECT_EQ(Remotas(copias),
              (QStringList{marcaPrimera + L("|TORN|3|false"), marcaPrimera + L("|TUERCA|2|false"),
                           marcaSegunda + L("|TORN|4|false")}));
    EXPECT_EQ(Remotas(saldos), (QStringList{L("TORN|   2|7"), L("TUERCA|   2|2")}));

    // Changed, the second plant's transfer replaces its own copy only.
    f->MSFlexGrid2->SetTextMatrix(1, 8, L("1"));
    f->lEsAlta = false;
    f->lEsModificacion = true;
    f->ActualizarDatos();
    ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
    EXPECT_EQ(Remotas(copias),
              (QStringList{marcaPrimera + L("|TORN|3|false"), marcaPrimera + L("|TUERCA|2|false"),
                           marcaSegunda + L("|TORN|1|false")}));
    EXPECT_EQ(Remotas(saldos), (QStringList{L("TORN|   2|4"), L("TUERCA|   2|2")}));
}

TEST_F(GrabaRemotoTest, NoCopyWhenTheWarehouseIsOfThisCompany)
{
    for (const char *empresa : {"", "panol"}) {
        SCOPED_TRACE(empresa);
        Ejecuta(L("DELETE FROM V_MV_STOCK; DELETE FROM V_MV_CTROL_CPTE; DELETE FROM V_MV_CPTEACCIONES"));
        f->EmpresaRemota = L(empresa);
        f->lEsAlta = true;
        f->ActualizarDatos();
        ASSERT_FALSE(f->lHayError);
        // Both sides of the transfer stay here.
        EXPECT_EQ(Filas(L("SELECT Cantidad, IdDeposito FROM V_MV_STOCK WHERE IdArticulo = 'TORN' ORDER BY ID")),
                  (QStringList{L("-3|   1"), L("3|   2")}));
        EXPECT_TRUE(Remotas(L("SELECT ID FROM V_MV_STOCK")).isEmpty());
    }
}

TEST_F(GrabaRemotoTest, UnregisteredCompanyFailsTheSaveInsteadOfWritingHalfATransfer)
{
    f->EmpresaRemota = L("EMPRESA9");
    ops->answerMsg(ui::vbOK);

    f->ActualizarDatos();

    EXPECT_TRUE(f->lHayError);
    EXPECT_TRUE(Filas(L("SELECT ID FROM V_MV_STOCK")).isEmpty());
    EXPECT_EQ(Filas(L("SELECT Error FROM AUX_ERR")).size(), 1);
    EXPECT_EQ(ops->boxes.size(), 1u);
}

TEST_F(GrabaRemotoTest, RunTimeErrorBeforeTheCommitRollsTheTransactionBack)
{
    dbtext::gTrace = [this](const QString &sql) {
        trazas << sql;
        if (sql.contains(L("IF NOT EXISTS")))
            throw vb::Error(5, L("falla simulada"));
    };

    EXPECT_THROW(f->ActualizarDatos(), vb::Error);

    EXPECT_EQ(trazas.last(), L("ROLLBACK TRANSACTION"));
    EXPECT_EQ(Uno(L("SELECT @@TRANCOUNT")), L("0"));
    EXPECT_TRUE(Filas(L("SELECT ID FROM V_MV_STOCK")).isEmpty());
    EXPECT_TRUE(Filas(L("SELECT TC FROM V_MV_CTROL_CPTE")).isEmpty());
}

// The other company already holds a voucher of that number.
class GrabaRemotoDuplicadoTest : public GrabaRemotoTest {
protected:
    QString ExtraRemota() const override
    {
        // The voucher's key, kept by a primary key as the server keeps it.
        return L("CREATE TABLE CLAVES (TC varchar(4), Id varchar(13), Art varchar(35), PRIMARY KEY (TC, Id, Art));"
                 "CREATE TRIGGER ClaveStock AFTER INSERT ON V_MV_STOCK BEGIN "
                 "INSERT INTO CLAVES VALUES (NEW.TC, NEW.IdComprobante, NEW.IdArticulo); END;"
                 "INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, Cantidad) VALUES "
                 "('TR', '000100000002X', 'TORN', 1);");
    }
};

TEST_F(GrabaRemotoDuplicadoTest, DuplicateThereRollsBothBackWithOneMessageAndNoRenumbering)
{
    ops->answerMsg(ui::vbOK);

    f->ActualizarDatos();

    EXPECT_TRUE(f->lHayError);
    EXPECT_FALSE(f->lNumeroDuplicado);
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_TRUE(ops->boxes[0].prompt.startsWith(
        L("EL COMPROBANTE TR000100000002X YA EXISTE! \r\nERROR: Clave duplicada en  BASE DE DATOS REMOTA\r\n\r\n2627 : ")))
        << ops->boxes[0].prompt.toStdString();
    EXPECT_TRUE(Filas(L("SELECT ID FROM V_MV_STOCK")).isEmpty());
    EXPECT_EQ(Remotas(L("SELECT IdArticulo, Cantidad FROM V_MV_STOCK")), QStringList{L("TORN|1")});
    EXPECT_TRUE(Remotas(L("SELECT IdDeposito FROM V_TA_DEPOSITO")).isEmpty());
    EXPECT_EQ(Filas(L("SELECT Error FROM AUX_ERR")), QStringList{L("2627")});
}


// Receipts take an automatic lot number, and the highest one stored leaves
// no room for the next: the entry's posting for the other company fails with
// an overflow, which the operator abandons.
class GrabaRemotoAbandonoTest : public GrabaRemotoTest {
protected:
    QString Datos() const override
    {
        return GrabaRemotoTest::Datos() +
               L("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES "
                 "('DATOS', 'ASIGNACIONAUTOMATICADELOTEING', 'SI');"
                 "INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, Cantidad, NroLote, Anulado) VALUES "
                 "('AJP', '000100000099X', 'VIEJO', 0, ' 922337203685477', 1);");
    }
};

TEST_F(GrabaRemotoAbandonoTest, AnAbandonedPostingSendsNothingAndLeavesBothDatabasesAsBefore)
{
    ops->answerMsg(ui::vbAbort);

    f->ActualizarDatos();

    EXPECT_TRUE(f->lHayError);
    ASSERT_EQ(ops->boxes.size(), 1u);  // the posting's error box, nothing more
    EXPECT_EQ(Filas(L("SELECT IdArticulo FROM V_MV_STOCK")), QStringList{L("VIEJO")});
    EXPECT_TRUE(Filas(L("SELECT TC FROM V_MV_CTROL_CPTE")).isEmpty());
    EXPECT_TRUE(Filas(L("SELECT ID FROM V_MV_CPTEACCIONES")).isEmpty());
    EXPECT_EQ(Uno(L("SELECT @@TRANCOUNT")), L("0"));
    EXPECT_TRUE(Remotas(L("SELECT ID FROM V_MV_STOCK")).isEmpty());
    EXPECT_TRUE(Remotas(L("SELECT IdDeposito FROM V_TA_DEPOSITO")).isEmpty());
    EXPECT_TRUE(Remotas(L("SELECT ID FROM V_MV_CPTEACCIONES")).isEmpty());
}

// This database refuses its own commit (a deferred check that fails only
// then) after the other company's copy was committed there.
class GrabaRemotoSinCommitTest : public GrabaRemotoTest {
protected:
    QString Datos() const override
    {
        return GrabaRemotoTest::Datos() +
               L("CREATE TABLE PADRES (ID varchar(10) PRIMARY KEY);"
                 "CREATE TABLE HIJOS (PADRE varchar(10) REFERENCES PADRES (ID) DEFERRABLE INITIALLY DEFERRED);"
                 "CREATE TRIGGER Huerfano AFTER INSERT ON V_MV_CPTEACCIONES BEGIN "
                 "INSERT INTO HIJOS (PADRE) VALUES ('NADIE'); END;");
    }
};

TEST_F(GrabaRemotoSinCommitTest, ARefusedLocalCommitTakesTheCopyAwayAndSaysSo)
{
    ops->answerMsg(ui::vbOK);

    f->ActualizarDatos();

    EXPECT_TRUE(f->lHayError);
    EXPECT_TRUE(Filas(L("SELECT ID FROM V_MV_STOCK")).isEmpty());
    EXPECT_EQ(Uno(L("SELECT @@TRANCOUNT")), L("0"));
    EXPECT_TRUE(Remotas(L("SELECT IdArticulo, Cantidad, Anulado FROM V_MV_STOCK ORDER BY ID")).isEmpty());
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_TRUE(ops->boxes[0].prompt.contains(L("EL COMPROBANTE TR000100000002X NO SE GRABO EN ESTA BASE DE DATOS: "
                                                "SU COPIA EN EMPRESA2 FUE ELIMINADA")))
        << ops->boxes[0].prompt.toStdString();
}

// The save the person repeats under the same number replaces the copy a
// save cut short left in the other company: it holds the transfer once.
TEST_F(GrabaRemotoTest, TheSaveRepeatedAfterOneCutShortReplacesItsCopyThere)
{
    const QString alli = L("SELECT TC, IdComprobante, IdArticulo, Cantidad, IdDeposito, Anulado FROM V_MV_STOCK "
                           "ORDER BY IdArticulo");
    const QString saldosAlli = L("SELECT IDARTICULO, IDDEPOSITO, STOCK FROM STK_SALDOS ORDER BY IDARTICULO");
    f->ActualizarDatos();
    ASSERT_FALSE(f->lHayError);
    QuitaLoQueNoSeConfirmo();
    ASSERT_TRUE(Filas(L("SELECT ID FROM V_MV_STOCK")).isEmpty());

    f->lEsAlta = true;
    f->ActualizarDatos();
    ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
    EXPECT_EQ(Filas(L("SELECT IdArticulo, Cantidad, IdDeposito FROM V_MV_STOCK ORDER BY IdArticulo")),
              (QStringList{L("TORN|-3|   1"), L("TUERCA|-2|   1")}));
    EXPECT_EQ(Remotas(alli), (QStringList{L("TR|000100000002X|TORN|3|   2|false"),
                                          L("TR|000100000002X|TUERCA|2|   2|false")}));
    EXPECT_EQ(Remotas(saldosAlli), (QStringList{L("TORN|   2|3"), L("TUERCA|   2|2")}));
}

// A station that saves a transfer of forty lines into the other company,
// killed at one of its statements (`PANOL_PRUEBA_MORIR_EN`, counted from
// 1), or left to finish; what it traced is written down. Run only as a
// process started by the test below.
TEST(EstacionTransferencia, DISABLED_TransfiereCuarentaLineas)
{
    const QString cita = qEnvironmentVariable("PANOL_PRUEBA_ESTACION");
    ASSERT_FALSE(cita.isEmpty());
    const int morirEn = qEnvironmentVariableIntValue("PANOL_PRUEBA_MORIR_EN");
    // The program's folder is the test's, where the other company is registered.
    auto operador = std::make_shared<testsupport::ScriptedOperator>();
    auto anterior = ui::install(operador);

    ConectaEstacion(QStringLiteral("ESTACION"));
    gBaseDatos().gProveedor = QStringLiteral("SQLOLEDB");  // as the test's, which registered the other company
    QStringList trazas;
    dbtext::gTrace = [&](const QString &sql) {
        trazas << sql.left(60).simplified();
        if (trazas.size() != morirEn)
            return;
        QFile f(cita + QStringLiteral("/trazas"));
        if (f.open(QIODevice::WriteOnly))
            f.write(trazas.join(QLatin1Char('\n')).toUtf8());
        f.close();
        QFile en(cita + QStringLiteral("/en-statement"));
        (void)en.open(QIODevice::WriteOnly);
        en.close();
        QThread::sleep(60);  // the test kills the station here
    };
    {
        VentanaGrabacion f;
        f.NombreTabla = QStringLiteral("V_MV_Stock");
        f.CmbLista->addItem(QStringLiteral("  TR - TRANSFERENCIA"));
        f.CmbLista->setCurrentIndex(0);
        f.Campo(QStringLiteral("SUCURSAL"))->setText(QStringLiteral("0001"));
        f.Campo(QStringLiteral("NUMERO"))->setText(QStringLiteral("00000002"));
        f.Campo(QStringLiteral("LETRA"))->setText(QStringLiteral("X"));
        f.Campo(QStringLiteral("FECHA"))->setText(QStringLiteral("13/12/2026"));
        f.Campo(QStringLiteral("IdDeposito"))->setText(QStringLiteral("1"));
        f.Campo(QStringLiteral("IdMotivoStock"))->setText(QStringLiteral("1"));
        f.Campo(QStringLiteral("IdDepositoDestino"))->setText(QStringLiteral("2"));
        f.MSFlexGrid2->SetCols(LineaArticulo::Columnas);
        f.MSFlexGrid2->SetRows(41);
        for (int fila = 1; fila <= 40; ++fila) {
            const QString art = fila % 2 ? QStringLiteral("TORN") : QStringLiteral("TUERCA");
            f.MSFlexGrid2->SetTextMatrix(fila, LineaArticulo::IdArticulo, art);
            f.MSFlexGrid2->SetTextMatrix(fila, LineaArticulo::Descripcion, art);
            f.MSFlexGrid2->SetTextMatrix(fila, LineaArticulo::IdUnidad, QStringLiteral("UN"));
            f.MSFlexGrid2->SetTextMatrix(fila, LineaArticulo::IdDepositoArt, QStringLiteral("1"));
            f.MSFlexGrid2->SetTextMatrix(fila, LineaArticulo::Cantidad, QStringLiteral("1"));
        }
        f.pEsTransferencia = true;
        f.EmpresaRemota = QStringLiteral("EMPRESA2");
        f.lEsAlta = true;
        f.ActualizarDatos();
        EXPECT_FALSE(f.lHayError) << operador->prompts().join(QStringLiteral(" | ")).toStdString();
    }
    dbtext::gTrace = nullptr;
    QFile hecho(cita + QStringLiteral("/hecho"));
    if (hecho.open(QIODevice::WriteOnly))
        hecho.write(trazas.join(QLatin1Char('\n')).toUtf8());
    ui::install(anterior);
}

// Transfers of forty lines into the other company, the station killed at
// each statement it traces that begins, writes or ends a transaction, and at
// two reads (the first round, never killed, lists them): after every kill the person saves again under the same number
// where nothing was stored here, and each company then holds the transfer
// once, twenty screws and twenty nuts each way.
TEST_F(GrabaRemotoTest, KilledDuringTransfersEachSideHoldsOneCopy)
{
    QList<int> puntos;  // the statements to kill the station at, counted from 1
    for (qsizetype ronda = 0; ronda <= puntos.size(); ++ronda) {
        const int morirEn = ronda == 0 ? 0 : puntos[ronda - 1];
        SCOPED_TRACE(morirEn);
        QuitaLoQueNoSeConfirmo();
        {
            ado::Connection cnn;
            cnn.Open(remota_);
            cnn.Execute(L("DELETE FROM V_MV_STOCK"));
            cnn.Execute(L("DELETE FROM V_MV_CPTEACCIONES"));
        }
        QTemporaryDir cita;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(L("PANOL_DATOS"), db_->DataFolder());
        env.insert(L("PANOL_PRUEBA_ESTACION"), cita.path());
        env.insert(L("PANOL_PRUEBA_MORIR_EN"), QString::number(morirEn));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QCoreApplication::applicationFilePath(),
                {L("--gtest_also_run_disabled_tests"),
                 L("--gtest_filter=EstacionTransferencia.DISABLED_TransfiereCuarentaLineas")});
        QElapsedTimer t;
        t.start();
        while (!QFile::exists(cita.path() + L("/en-statement")) && !QFile::exists(cita.path() + L("/hecho")) &&
               t.elapsed() < 60000)
            QThread::msleep(10);
        const bool murio = QFile::exists(cita.path() + L("/en-statement"));
        if (murio)
            p.kill();  // SIGKILL: nothing of the station runs after it
        ASSERT_TRUE(p.waitForFinished(30000));
        if (morirEn == 0) {
            ASSERT_FALSE(murio);
            EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
            QFile hecho(cita.path() + L("/hecho"));
            ASSERT_TRUE(hecho.open(QIODevice::ReadOnly));
            // Every statement that begins, writes or ends a transaction, and
            // two of the reads in between: the kill points of the rounds.
            const QStringList todas = QString::fromUtf8(hecho.readAll()).split(QLatin1Char('\n'));
            for (int k = 0; k < todas.size(); ++k)
                if (!todas[k].startsWith(L("SELECT")))
                    puntos << k + 1;
            puntos << 2 << int(todas.size()) / 2;
            std::sort(puntos.begin(), puntos.end());
            puntos.erase(std::unique(puntos.begin(), puntos.end()), puntos.end());
            ASSERT_GE(puntos.size(), 6) << todas.join(L(" / ")).toStdString();
        } else {
            EXPECT_TRUE(murio);
        }
        const QString aqui = Uno(L("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'TR'"));
        ASSERT_TRUE(aqui == L("0") || aqui == L("40")) << aqui.toStdString();
        if (aqui == L("0")) {
            // Nothing stored here: the person saves it again, same number.
            // Killed after the other company's commit, the save first takes
            // its copy there away and says so.
            const bool copiaSola = Remotas(L("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'TR' AND Anulado = 0")) !=
                                   QStringList{L("0")};
            ops->clear();
            if (copiaSola)
                ops->answerMsg(ui::vbOK);
            Comprobante(L("TR"), L("00000002"), std::vector<Linea>(40, Art("TORN", "1")));
            for (int fila = 2; fila <= 40; fila += 2)
                f->MSFlexGrid2->SetTextMatrix(fila, 0, L("TUERCA"));
            Texto("IdDepositoDestino", L("2"));
            f->pEsTransferencia = true;
            f->EmpresaRemota = L("EMPRESA2");
            f->lEsAlta = true;
            f->lEsModificacion = false;
            f->ActualizarDatos();
            ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
            if (copiaSola)
                EXPECT_TRUE(ops->prompts().join(L(" | ")).contains(
                    L("EL COMPROBANTE TR000100000002X: SU COPIA EN EMPRESA2 FUE ELIMINADA")))
                    << ops->prompts().join(L(" | ")).toStdString();
        }
        EXPECT_EQ(Filas(L("SELECT IdArticulo, COUNT(*), SUM(Cantidad) FROM V_MV_STOCK WHERE TC = 'TR' "
                          "GROUP BY IdArticulo ORDER BY IdArticulo")),
                  (QStringList{L("TORN|20|-20"), L("TUERCA|20|-20")}));
        EXPECT_EQ(Remotas(L("SELECT IdArticulo, COUNT(*), SUM(Cantidad) FROM V_MV_STOCK WHERE TC = 'TR' "
                            "AND Anulado = 0 GROUP BY IdArticulo ORDER BY IdArticulo")),
                  (QStringList{L("TORN|20|20"), L("TUERCA|20|20")}));
        EXPECT_EQ(Remotas(L("SELECT IDARTICULO, STOCK FROM STK_SALDOS WHERE IDDEPOSITO = '   2' ORDER BY IDARTICULO")),
                  (QStringList{L("TORN|20"), L("TUERCA|20")}));
        EXPECT_EQ(Uno(L("SELECT @@TRANCOUNT")), L("0"));
    }
}

} // namespace
