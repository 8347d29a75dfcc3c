// Vouchers typed as an operator types them on the shown window (keys queued
// for the window, the code search opening at the first letter of a code),
// saved, called up, saved unchanged and changed, every balance against a
// figure written by hand: the article whose code was typed, the date as it
// was typed, a transfer taken away from another company's warehouse, and an
// exit of an article kept at storage positions.
#include "GrabacionFixture.h"

#include "shell/BusquedaCodigo.h"
#include "stock/Stock.h"
#include "stock/Stock_Colecta.h"
#include "traceability/Colecta_Dialogos.h"
#include "traceability/FrmCargaLotesySeries.h"
#include "vouchers/ClsCmnCptes.h"

#include <QApplication>
#include <QPushButton>

namespace {

class IdaYVueltaTecleadaTest : public GrabacionTest {
protected:
    QString Datos() const override
    {
        // TORN "TORNILLO" comes with the fixture: A1 is another screw, and
        // the code PINT is part of LOTE's description and of its own.
        return GrabacionTest::Datos() + L(R"(
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('A1', 'TORNILLO', 'UN', 10, 0, 0, 0),
    ('LOTE', 'PINTURA', 'UN', 10, 0, 0, 0),
    ('PINT', 'PINTURA EN CAJAS', 'UN', 10, 0, 0, 0),
    ('ACEITE', 'ACEITE HID10', 'UN', 10, 0, 0, 0),
    ('GRASA', 'GRASA', 'UN', 10, 0, 1, 0);
INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('UN', 'UNIDAD');
INSERT INTO MA_POSICIONES (IdPosicion, Descripcion, IdDeposito, IdArticulo, ordeningreso, TITULO) VALUES
    ('A02', 'ESTANTE A02', '   1', NULL, 1, 0);
)");
    }

    void SetUp() override
    {
        GrabacionTest::SetUp();
        traceability::InstalaDialogosColecta();
    }
    void TearDown() override
    {
        colecta::setAbreLotesySeries({});
        GrabacionTest::TearDown();
    }

    // The window on the screen, active, its grid with an empty line.
    void Muestra()
    {
        f->resize(1000, 700);
        f->show();
        QApplication::setActiveWindow(f.get());
        testsupport::VaciaCola();
    }
    // Keys queued for the window while the grid holds the focus on a cell.
    void TecleaEnCelda(int fila, int col, const QString &texto)
    {
        vb::MSFlexGrid *g = f->MSFlexGrid2;
        if (g->Rows() <= fila)
            g->SetRows(fila + 1);
        g->SetRowCol(fila, col);
        g->setFocus();
        testsupport::VaciaCola();
        testsupport::PostaTexto(g, texto);
    }
    // A header box typed into, confirmed with Enter.
    void TecleaCampo(const char *campo, const QString &texto)
    {
        QLineEdit *caja = f->Campo(L(campo));
        caja->setFocus();
        caja->selectAll();
        testsupport::VaciaCola();
        testsupport::PostaTexto(caja, texto + L("\r"));
    }
    QStringList Filas(const QString &sql) { return GrabacionTest::Filas(sql); }
    QStringList Resumen(const QString &tc)
    {
        return Filas(L("SELECT IdArticulo, IdDeposito, IdUnidad, Cantidad, CantidadUD FROM V_MV_STOCK WHERE TC = '") +
                     tc + L("' AND IdComprobante = '000100000002X' AND Anulado = 0 ORDER BY Secuencia"));
    }
    double Saldo(const char *articulo, const char *deposito = "1")
    {
        return Stock::ControlStock(L(deposito), L(articulo), L("UN"));
    }
    void Saldos(const std::vector<std::pair<const char *, double>> &esperados, const char *momento)
    {
        for (const auto &[articulo, valor] : esperados)
            EXPECT_NEAR(Saldo(articulo), valor, 1e-9) << momento << ": " << articulo;
    }
};

// The exact code typed into the code cell is the article saved, though the
// search that its first letter opens lists first another article whose
// description holds it.
TEST_F(IdaYVueltaTecleadaTest, TheCodeTypedIsTheArticleSaved)
{
    struct Caso {
        const char *nombre;
        QStringList lineas;  // each typed on its line: code, Enter, quantity, Enter
        QStringList filas;
        std::vector<std::pair<const char *, double>> saldos;
        int fila;                // the line changed on the called-up voucher
        const char *cambio;      // typed over its code: code, Enter, quantity, Enter
        QStringList filasCambio;
        std::vector<std::pair<const char *, double>> saldosCambio;
    };
    const Caso casos[] = {
        {"a code in another's description",
         {L("PINT\r3\r"), L("TORN\r2\r")},
         {L("PINT|   1|UN|3|3"), L("TORN|   1|UN|2|2")},
         {{"PINT", 3}, {"LOTE", 0}, {"TORN", 2}, {"A1", 0}},
         2, "A1\r2\r",
         {L("PINT|   1|UN|3|3"), L("A1|   1|UN|2|2")},
         {{"PINT", 3}, {"LOTE", 0}, {"TORN", 0}, {"A1", 2}}},
        {"the first in the order typed whole, then retyped",
         {L("LOTE\r4\r"), L("A1\r1,5\r")},
         {L("LOTE|   1|UN|4|4"), L("A1|   1|UN|1.5|1.5")},
         {{"PINT", 0}, {"LOTE", 4}, {"A1", 1.5}},
         1, "PINT\r4\r",
         {L("PINT|   1|UN|4|4"), L("A1|   1|UN|1.5|1.5")},
         {{"PINT", 4}, {"LOTE", 0}, {"A1", 1.5}}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        ops->clear();
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Ejecuta(L("DELETE FROM V_MV_CTROL_CPTE"));
        Comprobante(L("AJP"), L("00000002"), {});
        f->lEsAlta = true;
        f->DetalleOn(true);
        Muestra();
        for (int k = 0; k < c.lineas.size(); ++k) {
            TecleaEnCelda(k + 1, 0, c.lineas[k]);
            ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
            EXPECT_TRUE(f->BusquedaCodigo2->isHidden());
        }
        EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join(L(" | ")).toStdString();
        Graba();
        EXPECT_EQ(Resumen(L("AJP")), c.filas);
        Saldos(c.saldos, "saved");

        ops->clear();
        LlamaPorNumero(L("AJP"), L("00000002"));
        Graba();
        EXPECT_EQ(Resumen(L("AJP")), c.filas);
        Saldos(c.saldos, "saved again unchanged");

        ops->clear();
        LlamaPorNumero(L("AJP"), L("00000002"));
        Muestra();
        TecleaEnCelda(c.fila, 0, L(c.cambio));
        ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
        Graba();
        EXPECT_EQ(Resumen(L("AJP")), c.filasCambio);
        Saldos(c.saldosCambio, "changed");
        f->hide();
    }
}

// The voucher's date typed in any form the window accepts is stored as the
// day the window read, and the call-up shows that day.
TEST_F(IdaYVueltaTecleadaTest, TheDateTypedIsTheDayStored)
{
    struct Caso {
        const char *tecleada;
        const char *dia;     // as stored, yyyymmdd
        const char *vuelta;  // as the call-up shows it
    };
    const Caso casos[] = {
        {"2026-12-05", "20261205", "05/12/2026"}, {"2026/12/05", "20261205", "05/12/2026"},
        {"05/12/2026", "20261205", "05/12/2026"}, {"5/12/26", "20261205", "05/12/2026"},
        {"2026-12-13", "20261213", "13/12/2026"}, {"13-12-2026", "20261213", "13/12/2026"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tecleada);
        ops->clear();
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Ejecuta(L("DELETE FROM V_MV_CTROL_CPTE"));
        Comprobante(L("AJP"), L("00000002"), {Art("TORN", "2")});
        f->lEsAlta = true;
        f->DetalleOn(true);
        Muestra();
        TecleaCampo("FECHA", L(c.tecleada));
        ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
        ASSERT_TRUE(ops->boxes.empty()) << ops->prompts().join(L(" | ")).toStdString();
        Graba();
        const QString delDia = L("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'AJP' AND Fecha = '") + L(c.dia) + L("'");
        EXPECT_EQ(Uno(delDia), L("1"));

        ops->clear();
        LlamaPorNumero(L("AJP"), L("00000002"));
        EXPECT_EQ(f->Campo(L("FECHA"))->text().left(10), L(c.vuelta));
        Graba();
        EXPECT_EQ(Uno(delDia), L("1"));
        EXPECT_NEAR(Saldo("TORN"), 2, 1e-9);
        f->hide();
    }
}

// An exit line of an article kept at storage positions: without a position
// it takes only the stock on none, and its lot dialog lists the lots at the
// line's position only.
TEST_F(IdaYVueltaTecleadaTest, AnExitWithoutPositionTakesOnlyTheStockOnNone)
{
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, IdUnidad, IdDeposito, Cantidad, "
              "CantidadUD, IdUnidadBase, IdPosicion) VALUES "
              "('AJP', '000100000001X', 'ACEITE', NULL, 'UN', '   1', 20, 20, 'UN', 'A02'),"
              "('AJP', '000100000001X', 'GRASA', 'L1', 'UN', '   1', 20, 20, 'UN', 'A02'),"
              "('AJP', '000100000001X', 'GRASA', 'L1', 'UN', '   1', 4, 4, 'UN', '')"));
    const QString porPosicion = L("SELECT IdArticulo, ISNULL(idposicion, '-'), SUM(saldo) FROM AC_SALDOSLAYOUT "
                                  "GROUP BY IdArticulo, idposicion ORDER BY IdArticulo, idposicion");
    const QStringList antes = Filas(porPosicion);
    ASSERT_EQ(antes, (QStringList{L("ACEITE|A02|20"), L("GRASA|-|4"), L("GRASA|A02|20")}));

    // No position: refused by name, nothing stored.
    Comprobante(L("VS"), L("00000002"), {Art("ACEITE", "5")});
    f->lEsAlta = true;
    ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK);
    QString clave = L("GRABAR");
    f->Toolvex1_Event9(clave);
    EXPECT_TRUE(f->lHayError);
    EXPECT_EQ(ops->prompts().value(1), L("Falta Informar la Posición (sin Posición hay 0 UN), Articulo:ACEITE ACEITE"))
        << ops->prompts().join(L(" | ")).toStdString();
    EXPECT_EQ(Filas(porPosicion), antes);
    EXPECT_EQ(Uno(L("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'VS'")), L("0"));

    // At its position: saved, called up, saved unchanged.
    ops->clear();
    Linea aceite = Art("ACEITE", "5");
    aceite[4] = L("A02");
    Comprobante(L("VS"), L("00000002"), {aceite});
    f->lEsAlta = true;
    ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo).answerMsg(ui::vbNo);
    f->Toolvex1_Event9(clave);
    ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
    const QStringList despues{L("ACEITE|A02|15"), L("GRASA|-|4"), L("GRASA|A02|20")};
    EXPECT_EQ(Filas(porPosicion), despues);

    // The lot dialog of a lot line lists the lots at the line's position.
    struct Caso {
        const char *nombre;
        const char *posicion;
        QStringList lista;  // lot | stock
    };
    const Caso casos[] = {
        {"no position", "", {L("L1|4")}},
        {"position A02", "A02", {L("L1|20")}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        ops->clear();
        Linea grasa{{0, L("GRASA")}, {1, L("GRASA")}, {4, L(c.posicion)}, {5, L("UN")}, {6, L("1")},
                    {21, L("0")}, {22, L("-1")}};
        Comprobante(L("VS"), L("00000003"), {grasa});
        f->lEsAlta = true;
        f->DetalleOn(true);
        QStringList visto;
        ops->answerModal([&visto](QDialog *d) {
            auto *w = DialogoDeLotes(d);
            if (!w)
                return int(QDialog::Rejected);
            for (int r = 1; r < w->MSFlexGrid1->Rows(); ++r)
                if (!w->MSFlexGrid1->TextMatrix(r, 0).isEmpty())
                    visto << w->MSFlexGrid1->TextMatrix(r, 0) + L("|") + w->MSFlexGrid1->TextMatrix(r, 2);
            w->CmdCancelar->click();
            return w->result();
        });
        f->MSFlexGrid2->SetRowCol(1, 8);
        f->MSFlexGrid2_DblClick();
        f->txtEdit2->clear();
        Escribe(f->txtEdit2, L("3"));
        Tecla(f->txtEdit2, Qt::Key_Return, L("\r"));
        EXPECT_EQ(visto, c.lista);
    }
    EXPECT_EQ(Filas(porPosicion), despues);
}

// A transfer into another company's warehouse called up and taken into one
// of this company's: the copy there no longer counts, here the goods stand
// in the new warehouse once; an annulment leaves both companies as before.
TEST_F(IdaYVueltaTecleadaTest, ATransferTakenAwayFromAnotherCompanyLeavesNoCopyThere)
{
    OtraEmpresa(L("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, UsaSerie, UsaLote, UsaTalle) VALUES "
                  "('TORN', 'TORNILLO', 'UN', 0, 0, 0);"));
    Ejecuta(L("INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion, Empresa) VALUES ('   3', 'OTRA EMPRESA', 'EMPRESA2')"));
    Ejecuta(L("UPDATE V_TA_CPTE SET ModificaNumeracion = 1 WHERE CODIGO = 'TR'"));
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdUnidad, IdDeposito, Cantidad, CantidadUD, "
              "IdUnidadBase) VALUES ('AJP', '000100000001X', 'TORN', 'UN', '   1', 20, 20, 'UN')"));
    const QString alli = L("SELECT IdArticulo, IdDeposito, SUM(Cantidad) FROM V_MV_STOCK WHERE Anulado = 0 "
                           "GROUP BY IdArticulo, IdDeposito ORDER BY IdDeposito");
    const QString saldoAlli = L("SELECT IDARTICULO, IDDEPOSITO, STOCK FROM STK_SALDOS WHERE STOCK <> 0 ORDER BY IDDEPOSITO");
    const auto aqui = [&](const char *momento, double central, double planta) {
        EXPECT_NEAR(Saldo("TORN", "1"), central, 1e-9) << momento;
        EXPECT_NEAR(Saldo("TORN", "2"), planta, 1e-9) << momento;
    };
    const auto llama = [&] {
        ops->clear();
        f->pEsTransferencia = true;
        f->lNumeroManual = true;
        LlamaPorNumero(L("TR"), L("00000002"));
    };

    struct Caso {
        const char *nombre;
        const char *primero, *luego;  // the destination saved, then typed on the called-up voucher
        double planta;                 // this company's warehouse 2 after the change
        QStringList alliLuego;         // the other company's stock after the change
    };
    const Caso casos[] = {
        {"from the other company into this one's", "3", "2", 3, {}},
        {"from this company's into the other's", "2", "3", 0, {L("TORN|   3|3")}},
        {"the other company's, kept", "3", "3", 0, {L("TORN|   3|3")}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        ops->clear();
        Ejecuta(L("DELETE FROM V_MV_STOCK WHERE TC = 'TR'"));
        Ejecuta(L("DELETE FROM V_MV_CTROL_CPTE"));
        {
            ado::Connection cnn;
            cnn.Open(remota_);
            cnn.Execute(L("DELETE FROM V_MV_STOCK"));
        }
        f->pEsTransferencia = true;
        Comprobante(L("TR"), L("00000002"), {Art("TORN", "3")});
        f->lEsAlta = true;
        f->DetalleOn(true);
        Muestra();
        TecleaCampo("IdDepositoDestino", L(c.primero));
        ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
        Graba();
        const bool copiaPrimero = *c.primero == '3';
        aqui("saved", 17, copiaPrimero ? 0 : 3);
        EXPECT_EQ(Remotas(alli), copiaPrimero ? QStringList{L("TORN|   3|3")} : QStringList{});
        EXPECT_EQ(Remotas(saldoAlli), copiaPrimero ? QStringList{L("TORN|   3|3")} : QStringList{});

        // Called up and saved unchanged.
        llama();
        Graba();
        aqui("saved again unchanged", 17, copiaPrimero ? 0 : 3);
        EXPECT_EQ(Remotas(alli), copiaPrimero ? QStringList{L("TORN|   3|3")} : QStringList{});

        // Called up, its destination typed again, saved.
        llama();
        Muestra();
        TecleaCampo("IdDepositoDestino", L(c.luego));
        ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
        Graba();
        aqui("redirected", 17, c.planta);
        EXPECT_EQ(Remotas(alli), c.alliLuego);
        EXPECT_EQ(Remotas(saldoAlli), c.alliLuego);

        // Saved unchanged once more: the same in both companies.
        llama();
        Graba();
        aqui("redirected, saved again", 17, c.planta);
        EXPECT_EQ(Remotas(alli), c.alliLuego);

        // Annulled: both companies as before the transfer (the notice of
        // success is shown when no copy was concerned).
        llama();
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbYes);
        if (*c.luego != '3')
            ops->answerMsg(ui::vbOK);
        QString clave = L("BORRAR");
        f->Toolvex1_Event9(clave);
        ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
        aqui("annulled", 20, 0);
        EXPECT_EQ(Remotas(alli), QStringList{});
        EXPECT_EQ(Remotas(saldoAlli), QStringList{});
        f->hide();
    }
}

// Called up, its destination typed again, and annulled without saving: the
// copy is flagged where the stored rows sent it.
TEST_F(IdaYVueltaTecleadaTest, AnAnnulmentFlagsTheCopyWhereTheStoredRowsSentIt)
{
    OtraEmpresa(L("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, UsaSerie, UsaLote, UsaTalle) VALUES "
                  "('TORN', 'TORNILLO', 'UN', 0, 0, 0);"));
    Ejecuta(L("INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion, Empresa) VALUES ('   3', 'OTRA EMPRESA', 'EMPRESA2')"));
    Ejecuta(L("UPDATE V_TA_CPTE SET ModificaNumeracion = 1 WHERE CODIGO = 'TR'"));
    f->pEsTransferencia = true;
    Comprobante(L("TR"), L("00000002"), {Art("TORN", "3")});
    Texto("IdDepositoDestino", L("3"));
    f->EmpresaRemota = L("EMPRESA2");
    f->lEsAlta = true;
    f->DetalleOn(true);
    Graba();
    const QString alli = L("SELECT IdArticulo, IdDeposito, SUM(Cantidad) FROM V_MV_STOCK WHERE Anulado = 0 "
                           "GROUP BY IdArticulo, IdDeposito");
    ASSERT_EQ(Remotas(alli), QStringList{L("TORN|   3|3")});

    ops->clear();
    f->lNumeroManual = true;
    LlamaPorNumero(L("TR"), L("00000002"));
    Muestra();
    TecleaCampo("IdDepositoDestino", L("2"));
    ops->answerMsg(ui::vbYes).answerMsg(ui::vbYes);
    QString clave = L("BORRAR");
    f->Toolvex1_Event9(clave);
    ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
    EXPECT_EQ(Uno(L("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'TR' AND Anulado = 0")), L("0"));
    EXPECT_EQ(Remotas(alli), QStringList{});
}

} // namespace
