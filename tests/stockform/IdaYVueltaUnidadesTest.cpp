// Lines whose unit does not divide the article's evenly, typed as an
// operator types them (keys queued for the shown window), saved, called up,
// saved unchanged and changed, every lot balance against a figure written by
// hand: a unit retyped after the lots were taken asks for them again, lots
// taken whole leave exactly nothing behind, and a call-up loads what the
// stored rows hold.
#include "LotesFixture.h"

#include "shell/BusquedaCodigo.h"
#include "stock/Stock.h"
#include "stock/Stock_Colecta.h"
#include "traceability/Colecta_Dialogos.h"
#include "traceability/FrmCargaLotesySeries.h"

#include "stock/Stock_Texto.h"

#include <QApplication>
#include <QPushButton>

#include <cmath>
#include <cstdlib>
#include <random>
#include <tuple>

namespace {

class IdaYVueltaUnidadesTest : public LotesTest {
protected:
    QString Datos() const override
    {
        // LOTE in boxes of four, TERCIO in boxes of three, DOCENA in
        // packages of twelve: all kept by lot, in units.
        return GrabacionTest::Datos() + L(R"(
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('LOTE', 'PINTURA', 'UN', 10, 0, 1, 0),
    ('TERCIO', 'PINTURA EN TERCIOS', 'UN', 10, 0, 1, 0),
    ('DOCENA', 'HUEVOS', 'UN', 1, 0, 1, 0);
INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('UN', 'UNIDAD'), ('CJ', 'CAJA'), ('BL', 'BULTO');
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES
    ('LOTE', 'CJ', 'UN', 4), ('TERCIO', 'CJ', 'UN', 3), ('DOCENA', 'BL', 'UN', 12);
)");
    }

    QStringList Filas(const QString &sql) { return GrabacionTest::Filas(sql); }
    QStringList Resumen(const QString &tc, const char *numero = "00000002")
    {
        return Filas(L("SELECT IdArticulo, NroLote, IdUnidad, Cantidad, CantidadUD, IdUnidadBase FROM V_MV_STOCK "
                       "WHERE TC = '") +
                     tc + L("' AND IdComprobante = '0001") + L(numero) +
                     L("X' AND Anulado = 0 ORDER BY Secuencia, NroLote"));
    }
    void Llama(const QString &tc, const QString &numero = QStringLiteral("00000002"))
    {
        ops->clear();
        LlamaPorNumero(tc, numero);
    }
    void Nuevo(const QString &tc)
    {
        ops->clear();
        Ejecuta(L("DELETE FROM V_MV_CTROL_CPTE"));
        Comprobante(tc, L("00000002"), {});
        f->lEsAlta = true;
        f->DetalleOn(true);
        MuestraVentana();
    }
    QString Mensajes() { return ops->prompts().join(L(" | ")); }

    struct Tecleada {
        const char *articulo, *unidad, *cantidad;
    };
    // A line typed on row `fila`: its code, its unit when not the article's,
    // then its quantity, the lots taken as the dialog proposes them. Under
    // confirmed equivalents the line carries its quantity in units.
    void TecleaLinea(int fila, const Tecleada &l, bool confirma, QStringList *propuesta = nullptr)
    {
        TecleaEnGrilla(fila, 0, L(l.articulo) + L("\r"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        if (QString::fromLatin1(l.unidad) != L("UN")) {
            TecleaEnGrilla(fila, 5, L(l.unidad) + L("\r"));
            ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        }
        if (confirma) {
            f->MSFlexGrid2->SetTextMatrix(fila, 10, L("UN"));
            f->MSFlexGrid2->SetTextMatrix(fila, 11, L("1"));
        }
        AceptaPropuesta(propuesta);
        TecleaEnGrilla(fila, 8, L(l.cantidad) + L("\r"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        ASSERT_TRUE(ops->modalAnswers.empty());
    }
};

// A unit typed after the line's lots were taken asks for the lots again in
// the new unit; the dialog left with Cancelar puts the line back.
TEST_F(IdaYVueltaUnidadesTest, AUnitTypedAfterTheLotsAsksForThemAgain)
{
    Lotes("LOTE", {{"L3", 3}, {"L4", 10}});

    // 2 UN from L3, then the unit typed CJ: 2 CJ are 8 UN, L3's 3 and 5 of L4.
    Nuevo(L("VS"));
    AceptaPropuesta();
    TecleaEnGrilla(1, 0, L("LOTE\r2\r"));
    ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
    ASSERT_TRUE(f->MSFlexGrid2->TextMatrix(1, 23).startsWith(L("|L3")));
    QStringList propuesta;
    AceptaPropuesta(&propuesta);
    TecleaEnGrilla(1, 5, L("CJ\r"));
    ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
    EXPECT_EQ(propuesta, (QStringList{L("L3|0,75"), L("L4|1,25")}));
    EXPECT_TRUE(ops->modalAnswers.empty());
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 5), L("CJ"));
    Graba();
    const QStringList filas{L("LOTE|L3|CJ|-0.75|-3|UN"), L("LOTE|L4|CJ|-1.25|-5|UN")};
    EXPECT_EQ(Resumen(L("VS")), filas);
    Comprueba({{"LOTE", "L3", 0}, {"LOTE", "L4", 5}}, "saved");

    Llama(L("VS"));
    Graba();
    EXPECT_EQ(Resumen(L("VS")), filas);
    Comprueba({{"LOTE", "L3", 0}, {"LOTE", "L4", 5}}, "saved again unchanged");

    // Changed: the unit of the called-up line of L4 typed back to UN, its
    // lots proposed again from what the other vouchers leave.
    Llama(L("VS"));
    MuestraVentana();
    AceptaPropuesta();
    TecleaEnGrilla(2, 5, L("UN\r"));
    ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
    EXPECT_TRUE(ops->modalAnswers.empty());
    Graba();
    const QStringList cambiadas{L("LOTE|L3|CJ|-0.75|-3|UN"), L("LOTE|L4|UN|-1.25|-1.25|UN")};
    EXPECT_EQ(Resumen(L("VS")), cambiadas);
    Comprueba({{"LOTE", "L3", 0}, {"LOTE", "L4", 8.75}}, "changed");
    Llama(L("VS"));
    Graba();
    EXPECT_EQ(Resumen(L("VS")), cambiadas);
    Comprueba({{"LOTE", "L3", 0}, {"LOTE", "L4", 8.75}}, "changed, saved again unchanged");
    f->hide();

    // The unit typed and the dialog left with Cancelar: the line is back in
    // units, with its lot.
    Ejecuta(L("DELETE FROM V_MV_STOCK WHERE TC = 'VS'"));
    Nuevo(L("VS"));
    AceptaPropuesta();
    TecleaEnGrilla(1, 0, L("LOTE\r2\r"));
    ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
    const QStringList antes{f->MSFlexGrid2->TextMatrix(1, 5), f->MSFlexGrid2->TextMatrix(1, 8),
                            f->MSFlexGrid2->TextMatrix(1, 23), f->MSFlexGrid2->TextMatrix(1, 24)};
    CancelaLotes();
    TecleaEnGrilla(1, 5, L("CJ\r"));
    ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
    EXPECT_TRUE(ops->modalAnswers.empty());
    EXPECT_EQ((QStringList{f->MSFlexGrid2->TextMatrix(1, 5), f->MSFlexGrid2->TextMatrix(1, 8),
                           f->MSFlexGrid2->TextMatrix(1, 23), f->MSFlexGrid2->TextMatrix(1, 24)}),
              antes);
    Graba();
    EXPECT_EQ(Resumen(L("VS")), QStringList{L("LOTE|L3|UN|-2|-2|UN")});
    Comprueba({{"LOTE", "L3", 1}, {"LOTE", "L4", 10}}, "cancelled");
    f->hide();
}

// Lots taken whole in a unit that does not divide the article's evenly
// leave nothing behind, the next lot is not touched for a crumb, and the
// confirmed equivalent is shared by what each lot gives in units.
TEST_F(IdaYVueltaUnidadesTest, LotsTakenWholeLeaveNoCrumb)
{
    struct Caso {
        const char *nombre;
        bool confirma;                                    // ConfirmaUDEquiv
        const char *articulo;
        std::vector<std::pair<QString, double>> lotes;  // in stock before
        std::vector<Tecleada> lineas;
        QStringList propuesta;                            // what the last line's dialog proposes
        QStringList filas;
        Saldos saldos;
        const Tecleada *cambio;                              // a line added on the called-up voucher
        Saldos saldosCambio;
    };
    const Tecleada otraCaja{"TERCIO", "CJ", "1"};
    const Caso casos[] = {
        {"a box of three taking a lot of two whole, under confirmed equivalents", true, "TERCIO",
         {{"L1", 2}, {"L2", 10}},
         {{"TERCIO", "CJ", "1"}},
         {L("L1|0,6667"), L("L2|0,3333")},
         {L("TERCIO|L1|CJ|-0.6667|-2|UN"), L("TERCIO|L2|CJ|-0.3333|-1|UN")},
         {{"TERCIO", "L1", 0}, {"TERCIO", "L2", 9}},
         &otraCaja,
         {{"TERCIO", "L1", 0}, {"TERCIO", "L2", 6}}},
        {"a unit of a lot, then a box from what is left of it", false, "TERCIO",
         {{"L1", 2}, {"L2", 10}},
         {{"TERCIO", "UN", "1"}, {"TERCIO", "CJ", "1"}},
         {L("L1|0,3333"), L("L2|0,6667")},
         {L("TERCIO|L1|UN|-1|-1|UN"), L("TERCIO|L1|CJ|-0.3333|-1|UN"), L("TERCIO|L2|CJ|-0.6667|-2|UN")},
         {{"TERCIO", "L1", 0}, {"TERCIO", "L2", 8}},
         nullptr, {}},
        {"a package from six lots of one egg and one of six", false, "DOCENA",
         {{"L1", 1}, {"L2", 1}, {"L3", 1}, {"L4", 1}, {"L5", 1}, {"L6", 1}, {"L7", 6}, {"L8", 12}},
         {{"DOCENA", "BL", "1"}},
         {L("L1|0,0833"), L("L2|0,0833"), L("L3|0,0833"), L("L4|0,0833"), L("L5|0,0833"), L("L6|0,0833"),
          L("L7|0,5")},
         {L("DOCENA|L1|BL|-0.0833|-1|UN"), L("DOCENA|L2|BL|-0.0833|-1|UN"), L("DOCENA|L3|BL|-0.0833|-1|UN"),
          L("DOCENA|L4|BL|-0.0833|-1|UN"), L("DOCENA|L5|BL|-0.0833|-1|UN"), L("DOCENA|L6|BL|-0.0833|-1|UN"),
          L("DOCENA|L7|BL|-0.5|-6|UN")},
         {{"DOCENA", "L1", 0}, {"DOCENA", "L6", 0}, {"DOCENA", "L7", 0}, {"DOCENA", "L8", 12}},
         nullptr, {}},
        {"a package from lots of one, one and ten eggs, another lot behind", false, "DOCENA",
         {{"L1", 1}, {"L2", 1}, {"L3", 10}, {"L4", 12}},
         {{"DOCENA", "BL", "1"}},
         {L("L1|0,0833"), L("L2|0,0833"), L("L3|0,8333")},
         {L("DOCENA|L1|BL|-0.0833|-1|UN"), L("DOCENA|L2|BL|-0.0833|-1|UN"), L("DOCENA|L3|BL|-0.8333|-10|UN")},
         {{"DOCENA", "L1", 0}, {"DOCENA", "L2", 0}, {"DOCENA", "L3", 0}, {"DOCENA", "L4", 12}},
         nullptr, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Ejecuta(L("DELETE FROM TA_CONFIGURACION WHERE Clave = 'ConfirmaUDEquiv'"));
        Ejecuta(L("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'ConfirmaUDEquiv', '") +
                L(c.confirma ? "SI" : "NO") + L("')"));
        Lotes(c.articulo, c.lotes);
        Nuevo(L("VS"));
        QStringList propuesta;
        for (size_t k = 0; k < c.lineas.size(); ++k) {
            propuesta.clear();
            TecleaLinea(int(k) + 1, c.lineas[k], c.confirma, &propuesta);
            ASSERT_FALSE(HasFatalFailure());
        }
        EXPECT_EQ(propuesta, c.propuesta);
        Graba();
        EXPECT_EQ(Resumen(L("VS")), c.filas);
        Comprueba(c.saldos, "saved");

        Llama(L("VS"));
        Graba();
        EXPECT_EQ(Resumen(L("VS")), c.filas);
        Comprueba(c.saldos, "saved again unchanged");

        if (c.cambio) {
            Llama(L("VS"));
            MuestraVentana();
            int libre = f->MSFlexGrid2->Rows() - 1;
            while (libre > 1 && f->MSFlexGrid2->TextMatrix(libre - 1, 0).trimmed().isEmpty())
                --libre;
            if (!f->MSFlexGrid2->TextMatrix(libre, 0).trimmed().isEmpty())
                ++libre;
            TecleaLinea(libre, *c.cambio, c.confirma);
            ASSERT_FALSE(HasFatalFailure());
            Graba();
            Comprueba(c.saldosCambio, "changed");
            const QStringList cambiadas = Resumen(L("VS"));
            Llama(L("VS"));
            Graba();
            EXPECT_EQ(Resumen(L("VS")), cambiadas);
            Comprueba(c.saldosCambio, "changed, saved again unchanged");
        }
        f->hide();
    }
}

// A count in packages under confirmed equivalents, the package's equivalent
// not given: what was counted is what the balance holds, in units.
TEST_F(IdaYVueltaUnidadesTest, ACountInPackagesWithoutItsEquivalentHoldsWhatWasCounted)
{
    Ejecuta(L("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'ConfirmaUDEquiv', 'SI')"));
    Ejecuta(L("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle, "
              "PIDEEQUIVALENCIA) VALUES ('HUEVO', 'HUEVO', 'UN', 1, 0, 0, 0, 1)"));
    Ejecuta(L("INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES ('HUEVO', 'BL', 'UN', 12)"));
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdUnidad, IdDeposito, Cantidad, CantidadUD, "
              "IdUnidadBase) VALUES ('AJP', '000100000001X', 'HUEVO', 'UN', '   1', 2, 2, 'UN')"));
    const auto saldo = [this] { return Stock::ControlStock(L("1"), L("HUEVO"), L("UN")); };

    Nuevo(L("SI"));
    TecleaEnGrilla(1, 0, L("HUEVO\r"));
    ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
    TecleaEnGrilla(1, 5, L("BL\r"));
    ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
    // The equivalent is asked for and left without one.
    ops->answerModal(QDialog::Rejected);
    TecleaEnGrilla(1, 8, L("2\r"));
    ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
    Graba();
    const QStringList filas = Resumen(L("SI"));
    ASSERT_EQ(filas.size(), 1);
    EXPECT_TRUE(filas[0].endsWith(L("|22|UN"))) << filas[0].toStdString();
    EXPECT_NEAR(saldo(), 24, 1e-9);

    Llama(L("SI"));
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 8), L("2"));
    Graba();
    EXPECT_EQ(Resumen(L("SI")), filas);
    EXPECT_NEAR(saldo(), 24, 1e-9);

    // Counted again: 3 packages; the equivalent is asked for again, as on
    // a typed line, and left without one.
    Llama(L("SI"));
    MuestraVentana();
    ops->answerModal(QDialog::Rejected);
    TecleaEnGrilla(1, 8, L("3\r"));
    ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
    Graba();
    EXPECT_NEAR(saldo(), 36, 1e-9);
    const QStringList cambiadas = Resumen(L("SI"));
    Llama(L("SI"));
    Graba();
    EXPECT_EQ(Resumen(L("SI")), cambiadas);
    EXPECT_NEAR(saldo(), 36, 1e-9);
    f->hide();
}

// A fifth decimal typed in boxes of three: the figure is rounded once to
// the four decimals stored before the units are taken from it, so the two
// stored figures agree, the lot keeps what they say and the voucher saves
// again unchanged.
TEST_F(IdaYVueltaUnidadesTest, AFifthDecimalIsRoundedOnceBeforeTheUnitsAreTakenFromIt)
{
    Lotes("TERCIO", {{L("L1"), 10}});
    Nuevo(L("VS"));
    TecleaLinea(1, {"TERCIO", "CJ", "0,16665"}, false);
    Graba();
    const QStringList filas = Resumen(L("VS"));
    EXPECT_EQ(filas, QStringList{L("TERCIO|L1|CJ|-0.1666|-0.4998|UN")});
    Comprueba({{"TERCIO", "L1", 9.5002}}, "saved");
    Llama(L("VS"));
    Graba();
    EXPECT_EQ(Resumen(L("VS")), filas);
    Comprueba({{"TERCIO", "L1", 9.5002}}, "saved again unchanged");
    f->hide();
}

// A transfer called up after another one's destination was typed on the
// window takes its own destination from the stored rows, and its company
// with it: the unchanged save moves nothing and copies nothing elsewhere.
TEST_F(IdaYVueltaUnidadesTest, ACallUpLoadsTheStoredDestination)
{
    OtraEmpresa(L("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, UsaSerie, UsaLote, UsaTalle) VALUES "
                  "('TORN', 'TORNILLO', 'UN', 0, 0, 0);"));
    Ejecuta(L("INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion, Empresa) VALUES ('   3', 'OTRA EMPRESA', 'EMPRESA2')"));
    Ejecuta(L("UPDATE V_TA_CPTE SET ModificaNumeracion = 1 WHERE CODIGO = 'TR'"));
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdUnidad, IdDeposito, Cantidad, CantidadUD, "
              "IdUnidadBase) VALUES ('AJP', '000100000001X', 'TORN', 'UN', '   1', 20, 20, 'UN')"));
    const QString filas = L("SELECT IdDeposito, IDDEPOSITO_DESTINO, IdArticulo, Cantidad FROM V_MV_STOCK "
                            "WHERE TC = 'TR' AND Anulado = 0 ORDER BY Secuencia");
    const QString alli = L("SELECT COUNT(*) FROM V_MV_STOCK");
    const auto llama = [&] {
        ops->clear();
        f->pEsTransferencia = true;
        f->lNumeroManual = true;
        LlamaPorNumero(L("TR"), L("00000002"));
    };

    f->pEsTransferencia = true;
    Nuevo(L("TR"));
    QLineEdit *destino = f->Campo(L("IdDepositoDestino"));
    destino->setFocus();
    testsupport::VaciaCola();
    testsupport::PostaTexto(destino, L("2\r"));
    ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
    TecleaEnGrilla(1, 0, L("TORN\r3\r"));
    ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
    Graba();
    const QStringList guardadas{L("   1|   2|TORN|-3"), L("   2|   1|TORN|3")};
    ASSERT_EQ(Filas(filas), guardadas);

    // Called up, the other company's warehouse typed as its destination,
    // then the voucher called up again by its number.
    llama();
    MuestraVentana();
    destino->setFocus();
    destino->selectAll();
    testsupport::VaciaCola();
    testsupport::PostaTexto(destino, L("3\r"));
    ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
    ASSERT_EQ(f->EmpresaRemota, L("EMPRESA2"));
    llama();
    EXPECT_EQ(destino->text().trimmed(), L("2"));
    EXPECT_TRUE(f->EmpresaRemota.isEmpty());
    Graba();
    EXPECT_EQ(Filas(filas), guardadas);
    EXPECT_EQ(Remotas(alli), QStringList{L("0")});
    EXPECT_NEAR(Stock::ControlStock(L("1"), L("TORN"), L("UN")), 17, 1e-9);
    EXPECT_NEAR(Stock::ControlStock(L("2"), L("TORN"), L("UN")), 3, 1e-9);
    f->hide();
}

// Rows that carry different supplier accounts keep each its own when the
// voucher is called up and saved unchanged; an account typed in the header
// is every row's.
TEST_F(IdaYVueltaUnidadesTest, EachRowKeepsItsOwnSupplierAccount)
{
    Ejecuta(L("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle, "
              "CuentaProveedor) VALUES ('PROV', 'TUBO', 'UN', 10, 0, 0, 0, 'P0002')"));
    const QString cuentas = L("SELECT IdArticulo, CuentaProveedor, Cantidad FROM V_MV_STOCK WHERE TC = 'AJP' "
                              "AND IdComprobante = '000100000002X' AND Anulado = 0 ORDER BY Secuencia");
    Nuevo(L("AJP"));
    TecleaEnGrilla(1, 0, L("PROV\r2\r"));
    ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
    TecleaEnGrilla(2, 0, L("TORN\r5\r"));
    ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
    Graba();
    const QStringList guardadas{L("PROV|P0002|2"), L("TORN|<null>|5")};
    ASSERT_EQ(Filas(cuentas), guardadas);

    Llama(L("AJP"));
    Graba();
    EXPECT_EQ(Filas(cuentas), guardadas);

    // A quantity changed: the accounts stay each row's.
    Llama(L("AJP"));
    MuestraVentana();
    TecleaEnGrilla(2, 8, L("6\r"));
    ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
    Graba();
    EXPECT_EQ(Filas(cuentas), (QStringList{L("PROV|P0002|2"), L("TORN|<null>|6")}));

    // The header's account typed: every row takes it.
    Llama(L("AJP"));
    f->Campo(L("CuentaProveedor"))->setText(L("P0009"));
    Graba();
    EXPECT_EQ(Filas(cuentas), (QStringList{L("PROV|P0009|2"), L("TORN|P0009|6")}));
    Llama(L("AJP"));
    Graba();
    EXPECT_EQ(Filas(cuentas), (QStringList{L("PROV|P0009|2"), L("TORN|P0009|6")}));
    f->hide();
}

// Vouchers drawn at random from the shapes above, typed on the shown window:
// units retyped after the lots were taken (the dialog accepted or left),
// packages taken from lots of one unit, transfers called up over a
// destination typed on the window. Each is saved, called up and saved
// unchanged; a sound voucher refused is a fault, and at the end every lot
// balance is its seed less the plain sum of the rows, with no crumb and no
// lot below zero.
TEST_F(IdaYVueltaUnidadesTest, VouchersDrawnAtRandomKeepEveryLotWhole)
{
    unsigned semilla = 20261215;
    if (const char *dada = std::getenv("IDAYVUELTA_SEMILLA"))
        semilla = unsigned(std::strtoul(dada, nullptr, 10));
    SCOPED_TRACE("seed " + std::to_string(semilla) + " (IDAYVUELTA_SEMILLA repeats it)");
    std::mt19937 azar(semilla);
    const auto entre = [&azar](int desde, int hasta) { return desde + int(azar() % unsigned(hasta - desde + 1)); };

    OtraEmpresa(L("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, UsaSerie, UsaLote, UsaTalle) VALUES "
                  "('TORN', 'TORNILLO', 'UN', 0, 0, 0);"));
    Ejecuta(L("INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion, Empresa) VALUES ('   3', 'OTRA EMPRESA', 'EMPRESA2')"));
    Ejecuta(L("UPDATE V_TA_CPTE SET ModificaNumeracion = 1 WHERE CODIGO = 'TR'"));
    const bool confirma = semilla % 2 == 1;
    Ejecuta(L("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'ConfirmaUDEquiv', '") +
            L(confirma ? "SI" : "NO") + L("')"));
    // Eggs in lots of one, a few larger; paint in lots that boxes of four
    // and three do not divide.
    std::vector<std::pair<QString, double>> docena, lote, tercio;
    const auto nombre = [](const char *prefijo, int i) {
        return L(prefijo) + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    };
    for (int i = 1; i <= 99; ++i)
        docena.emplace_back(nombre("H", i), i % 7 == 0 ? 6 : 1);
    for (int i = 1; i <= 40; ++i) {
        lote.emplace_back(nombre("P", i), 1 + (i * 5) % 9);
        tercio.emplace_back(nombre("T", i), 1 + (i * 7) % 5);
    }
    Lotes("DOCENA", docena);
    Lotes("LOTE", lote);
    Lotes("TERCIO", tercio);
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdUnidad, IdDeposito, Cantidad, CantidadUD, "
              "IdUnidadBase) VALUES ('AJP', '000100000001X', 'TORN', 'UN', '   1', 500, 500, 'UN')"));

    struct Forma {
        const char *articulo, *unidad, *otraUnidad;
    };
    const Forma formas[] = {{"LOTE", "UN", "CJ"}, {"TERCIO", "UN", "CJ"}, {"DOCENA", "BL", "UN"},
                            {"DOCENA", "UN", "BL"}, {"TERCIO", "CJ", "UN"}, {"LOTE", "CJ", "UN"}};
    int guardados = 0;
    for (int n = 2; n < 2 + 30 && !HasFailure(); ++n) {
        const QString numero = QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0'));
        const bool transferencia = entre(0, 4) == 0;
        const QString tc = transferencia ? L("TR") : L("VS");
        SCOPED_TRACE(("voucher " + tc + " " + numero).toStdString());
        ops->clear();
        Ejecuta(L("DELETE FROM V_MV_CTROL_CPTE"));
        f->pEsTransferencia = transferencia;
        f->lNumeroManual = false;
        Comprobante(tc, numero, {});
        f->lEsAlta = true;
        f->DetalleOn(true);
        MuestraVentana();
        if (transferencia) {
            QLineEdit *destino = f->Campo(L("IdDepositoDestino"));
            destino->setFocus();
            testsupport::VaciaCola();
            testsupport::PostaTexto(destino, L("2\r"));
            ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
            TecleaEnGrilla(1, 0, L("TORN\r") + QString::number(entre(1, 9)) + L("\r"));
            ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        } else {
            const int lineas = entre(1, 2);
            for (int k = 1; k <= lineas; ++k) {
                const Forma &forma = formas[entre(0, 5)];
                TecleaEnGrilla(k, 0, L(forma.articulo) + L("\r"));
                ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
                if (L(forma.unidad) != L("UN")) {
                    TecleaEnGrilla(k, 5, L(forma.unidad) + L("\r"));
                    ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
                }
                const QString cantidad = entre(0, 2) == 0 ? L("0,5") : QString::number(entre(1, 3));
                AceptaPropuesta();
                TecleaEnGrilla(k, 8, cantidad + L("\r"));
                ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
                ASSERT_TRUE(ops->modalAnswers.empty());
                if (entre(0, 2) == 0) {
                    // The unit retyped: the lots asked again, accepted or left.
                    const bool deja = entre(0, 2) == 0;
                    const QStringList antes{f->MSFlexGrid2->TextMatrix(k, 5), f->MSFlexGrid2->TextMatrix(k, 8),
                                            f->MSFlexGrid2->TextMatrix(k, 23), f->MSFlexGrid2->TextMatrix(k, 24)};
                    const bool tomados = !f->MSFlexGrid2->TextMatrix(k, 23).remove(QLatin1Char('|')).trimmed().isEmpty();
                    if (deja)
                        CancelaLotes();
                    else
                        AceptaPropuesta();
                    TecleaEnGrilla(k, 5, L(forma.otraUnidad) + L("\r"));
                    ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
                    ASSERT_EQ(ops->modalAnswers.empty(), tomados);
                    ops->modalAnswers.clear();
                    if (deja && tomados)
                        ASSERT_EQ((QStringList{f->MSFlexGrid2->TextMatrix(k, 5), f->MSFlexGrid2->TextMatrix(k, 8),
                                               f->MSFlexGrid2->TextMatrix(k, 23), f->MSFlexGrid2->TextMatrix(k, 24)}),
                                  antes);
                }
            }
        }
        // A line that took anything makes a voucher with rows.
        bool conCantidad = false;
        for (int k = 1; k < f->MSFlexGrid2->Rows(); ++k)
            conCantidad = conCantidad || stocktexto::CantidadOCero(f->MSFlexGrid2->TextMatrix(k, 8)) != 0;
        Graba();
        const QString donde = L("TC = '") + tc + L("' AND IdComprobante = '0001") + numero + L("X'");
        const QStringList guardadas = Filas(L("SELECT IdArticulo, IdDeposito, IDDEPOSITO_DESTINO, NroLote, IdUnidad, "
                                              "Cantidad, CantidadUD, IdUnidadBase, CuentaProveedor FROM V_MV_STOCK WHERE ") +
                                            donde + L(" AND Anulado = 0 ORDER BY Secuencia"));
        if (!conCantidad)
            continue;
        ASSERT_FALSE(guardadas.isEmpty()) << "a sound voucher stored nothing: " << Mensajes().toStdString();
        ++guardados;

        ops->clear();
        f->pEsTransferencia = transferencia;
        f->lNumeroManual = transferencia;
        LlamaPorNumero(tc, numero);
        if (transferencia) {
            // Its destination typed over, then the voucher called up again.
            MuestraVentana();
            QLineEdit *destino = f->Campo(L("IdDepositoDestino"));
            destino->setFocus();
            destino->selectAll();
            testsupport::VaciaCola();
            testsupport::PostaTexto(destino, L("3\r"));
            ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
            ops->clear();
            LlamaPorNumero(tc, numero);
        }
        Graba();
        ASSERT_EQ(Filas(L("SELECT IdArticulo, IdDeposito, IDDEPOSITO_DESTINO, NroLote, IdUnidad, Cantidad, CantidadUD, "
                          "IdUnidadBase, CuentaProveedor FROM V_MV_STOCK WHERE ") +
                        donde + L(" AND Anulado = 0 ORDER BY Secuencia")),
                  guardadas);
        ASSERT_EQ(Remotas(L("SELECT COUNT(*) FROM V_MV_STOCK")), QStringList{L("0")});
        f->hide();
        f->pEsTransferencia = false;
    }
    EXPECT_GT(guardados, 0);

    // Every lot: its seed less the plain sum of the rows, whole, never
    // below zero, no crumb.
    QMap<QString, double> porLote;
    for (const QString &fila : Filas(L("SELECT IdArticulo, NroLote, CantidadUD, IdUnidadBase FROM V_MV_STOCK "
                                       "WHERE Anulado = 0 AND NroLote IS NOT NULL"))) {
        const QStringList c = fila.split(QLatin1Char('|'));
        ASSERT_EQ(c[3].trimmed(), L("UN")) << fila.toStdString();
        porLote[c[0] + L("|") + c[1]] += c[2].toDouble();
    }
    for (auto it = porLote.cbegin(); it != porLote.cend(); ++it) {
        const QStringList c = it.key().split(QLatin1Char('|'));
        const double saldo = SaldoLote(c[0].toLatin1().constData(), c[1].toLatin1().constData());
        EXPECT_NEAR(saldo, it.value(), 1e-9) << it.key().toStdString();
        EXPECT_GE(saldo, -1e-9) << it.key().toStdString();
        EXPECT_TRUE(std::abs(saldo) < 1e-9 || std::abs(saldo) >= 0.5 - 1e-9) << "crumb: " << it.key().toStdString();
    }
}

} // namespace
