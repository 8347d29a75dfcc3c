// A save that is refused or fails changes nothing: not the database, and not
// the window's grid, which the next save posts from.
#include "LotesFixture.h"

#include "vb/ui.h"

#include <QLineEdit>
#include <functional>
#include <memory>

namespace {


class GrabaSinCambiosTest : public LotesTest {
protected:
    void SetUp() override
    {
        // A station waiting for another's lock gives up soon here.
        qputenv("PANOL_ESPERA_BLOQUEO_MS", "300");
        LotesTest::SetUp();
    }
    void TearDown() override
    {
        otra_.reset();
        LotesTest::TearDown();
        qunsetenv("PANOL_ESPERA_BLOQUEO_MS");
    }
    QString Datos() const override
    {
        return GrabacionTest::Datos() + L(R"(
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle, CuentaProveedor) VALUES
    ('LOTE', 'PINTURA', 'UN', 10, 0, 1, 0, NULL),
    ('PROV', 'TUBO', 'UN', 10, 0, 0, 0, 'P0002');
)");
    }

    // Another station in the middle of a save: its transaction has written
    // and holds the database's write lock until it ends.
    void OtraEstacionGrabando()
    {
        otra_ = std::make_unique<ado::Connection>();
        otra_->Open(gBaseDatos().gConnString);
        otra_->Execute(L("BEGIN TRANSACTION"));
        otra_->Execute(L("UPDATE V_TA_MOTIVOSTOCK SET Descripcion = 'CONSUMO' WHERE IdMotivoStock = '   1'"));
        ASSERT_EQ(otra_->Errors().Count(), 0);
    }
    void OtraEstacionTermina()
    {
        otra_->Execute(L("ROLLBACK TRANSACTION"));
        otra_.reset();
    }

    QStringList Celdas() const
    {
        QStringList c;
        const vb::MSFlexGrid &g = *f->MSFlexGrid2;
        for (int r = 0; r < g.Rows(); ++r)
            for (int k = 0; k < g.Cols(); ++k)
                c << QStringLiteral("%1,%2=%3").arg(r).arg(k).arg(g.TextMatrix(r, k));
        return c;
    }
    // Saved from the toolbar, the confirmation answered Yes: the save must
    // not go through.
    void GrabaSinExito()
    {
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo);
        QString clave = L("GRABAR");
        f->Toolvex1_Event9(clave);
        EXPECT_TRUE(f->lHayError);
    }
    QString Mensajes() { return ops->prompts().join(L(" | ")); }

    std::unique_ptr<ado::Connection> otra_;
};

// Rows that carry different supplier accounts, called up, another account
// typed in the header, the save failing on another station's lock: the
// operator types the loaded account back and saves, and each row keeps its
// own account.
TEST_F(GrabaSinCambiosTest, AFailedSaveLeavesEachRowsOwnSupplierAccount)
{
    const QString cuentas = L("SELECT IdArticulo, CuentaProveedor, Cantidad FROM V_MV_STOCK WHERE TC = 'AJP' "
                              "AND IdComprobante = '000100000002X' AND Anulado = 0 ORDER BY Secuencia");
    ops->clear();
    Comprobante(L("AJP"), L("00000002"), {});
    f->lEsAlta = true;
    f->DetalleOn(true);
    MuestraVentana();
    TecleaEnGrilla(1, 0, L("PROV\r2\r"));
    ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
    TecleaEnGrilla(2, 0, L("TORN\r5\r"));
    ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
    Graba();
    const QStringList guardadas{L("PROV|P0002|2"), L("TORN|<null>|5")};
    ASSERT_EQ(Filas(cuentas), guardadas);

    ops->clear();
    LlamaPorNumero(L("AJP"), L("00000002"));
    const QString cargada = f->Campo(L("CuentaProveedor"))->text();
    f->Campo(L("CuentaProveedor"))->setText(L("P0009"));
    const QStringList antes = Celdas();
    ASSERT_NO_FATAL_FAILURE(OtraEstacionGrabando());
    GrabaSinExito();
    EXPECT_TRUE(Mensajes().contains(L("Otra estación está grabando"))) << Mensajes().toStdString();
    EXPECT_EQ(Celdas(), antes);
    OtraEstacionTermina();
    EXPECT_EQ(Filas(cuentas), guardadas);
    EXPECT_EQ(Uno(L("SELECT @@TRANCOUNT")), L("0"));

    // The person types back the account the call-up showed and saves.
    f->Campo(L("CuentaProveedor"))->setText(cargada);
    ops->clear();
    Graba();
    EXPECT_EQ(Filas(cuentas), guardadas);
    f->hide();
}

// Every way a save ends short of its commit leaves every cell of the grid
// as it was, the rows' accounts that an account typed in the header would
// replace included, and stores nothing.
TEST_F(GrabaSinCambiosTest, ARefusedOrFailedSaveLeavesEveryCellAsItWas)
{
    struct Caso {
        const char *nombre;
        const char *tomados;  // of lot L1, which holds 3
        bool bloqueada;       // another station holds the lock past the wait
        const char *aviso;
    };
    const Caso casos[] = {
        {"refused: the lot would go below zero", "5", false, "L1"},
        {"failed: another station's lock", "2", true, "Otra estación está grabando"},
    };
    Lotes("LOTE", {{L("L1"), 3}});
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        ops->clear();
        Comprobante(L("VS"), L("00000002"),
                    {{{0, L("LOTE")}, {1, L("PINTURA")}, {5, L("UN")}, {6, L("1")}, {8, L(c.tomados)},
                      {76, L(c.tomados)}, {21, L("0")}, {22, L("-1")}, {23, L("|L1|")}, {24, L("|") + L(c.tomados) + L("|")},
                      {102, L("P0005")}},
                     {{0, L("PROV")}, {1, L("TUBO")}, {5, L("UN")}, {6, L("1")}, {8, L("1")}, {102, L("NULL")}}});
        Texto("CuentaProveedor", L("P0009"));
        f->lEsAlta = true;
        f->DetalleOn(true);
        const QStringList antes = Celdas();
        if (c.bloqueada)
            ASSERT_NO_FATAL_FAILURE(OtraEstacionGrabando());
        GrabaSinExito();
        if (c.bloqueada)
            OtraEstacionTermina();
        EXPECT_TRUE(Mensajes().contains(L(c.aviso))) << Mensajes().toStdString();
        EXPECT_EQ(Celdas(), antes);
        EXPECT_EQ(Uno(L("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'VS'")), L("0"));
        EXPECT_EQ(Uno(L("SELECT COUNT(*) FROM V_MV_CPTEACCIONES")), L("0"));
        EXPECT_NEAR(SaldoLote("LOTE", "L1"), 3, 1e-9);
        EXPECT_EQ(Uno(L("SELECT @@TRANCOUNT")), L("0"));
    }
    // The grid as it was is a sound voucher once the lot holds enough.
    Lotes("LOTE", {{L("L1"), 2}});
    ops->clear();
    Graba();
    EXPECT_NEAR(SaldoLote("LOTE", "L1"), 3, 1e-9);
    EXPECT_EQ(Filas(L("SELECT IdArticulo, CuentaProveedor, Cantidad FROM V_MV_STOCK WHERE TC = 'VS' ORDER BY Secuencia")),
              (QStringList{L("LOTE|P0009|-2"), L("PROV|P0009|-1")}));
}

// The guard's refusal is read by the operator after the save has let the
// lock go and put the grid back: another station saves while the box is
// still open.
TEST_F(GrabaSinCambiosTest, TheRefusalIsShownWithTheLockGoneAndTheGridBack)
{
    // Passes every box on to the scripted operator; at the refusal, another
    // station writes and commits, and the grid is looked at.
    struct Estacion : ui::Operator {
        std::shared_ptr<ui::Operator> sigue;
        std::function<void(const QString &)> alVer;
        int MsgBox(const QString &prompt, int style, const QString &title) override
        {
            alVer(prompt);
            return sigue->MsgBox(prompt, style, title);
        }
        QString InputBox(const QString &p, const QString &t, const QString &d) override { return sigue->InputBox(p, t, d); }
        QString OpenFile(const ui::FileFilter &f) override { return sigue->OpenFile(f); }
        QString SaveFile(const ui::FileFilter &f) override { return sigue->SaveFile(f); }
        int ShowModal(QDialog *d) override { return sigue->ShowModal(d); }
    };
    Lotes("LOTE", {{L("L1"), 3}});
    Comprobante(L("VS"), L("00000002"),
                {{{0, L("LOTE")}, {1, L("PINTURA")}, {5, L("UN")}, {6, L("1")}, {8, L("5")}, {76, L("5")}, {21, L("0")},
                  {22, L("-1")}, {23, L("|L1|")}, {24, L("|5|")}, {102, L("P0005")}}});
    Texto("CuentaProveedor", L("P0009"));
    f->lEsAlta = true;
    f->DetalleOn(true);
    const QStringList antes = Celdas();
    auto estacion = std::make_shared<Estacion>();
    QStringList vistos;
    estacion->alVer = [&](const QString &prompt) {
        if (!prompt.contains(L("L1")))
            return;
        vistos << prompt;
        ado::Connection otra;
        otra.Open(gBaseDatos().gConnString);
        otra.Execute(L("BEGIN TRANSACTION"));
        otra.Execute(L("UPDATE V_TA_MOTIVOSTOCK SET Descripcion = 'CONSUMO 2' WHERE IdMotivoStock = '   1'"));
        otra.Execute(L("COMMIT TRANSACTION"));
        EXPECT_EQ(otra.Errors().Count(), 0);
        EXPECT_EQ(Celdas(), antes);
    };
    estacion->sigue = ui::install(estacion);
    GrabaSinExito();
    ui::install(estacion->sigue);
    EXPECT_EQ(vistos.size(), 1) << Mensajes().toStdString();
    EXPECT_EQ(Uno(L("SELECT Descripcion FROM V_TA_MOTIVOSTOCK WHERE IdMotivoStock = '   1'")), L("CONSUMO 2"));
    EXPECT_EQ(Uno(L("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'VS'")), L("0"));
    EXPECT_NEAR(SaldoLote("LOTE", "L1"), 3, 1e-9);
}

// A voucher called up and changed while another station annulled it: the
// save, which reads it under its lock, stores nothing and says why, instead
// of bringing the annulled rows back to life.
TEST_F(GrabaSinCambiosTest, AChangeOfAVoucherAnnulledMeanwhileStoresNothing)
{
    const QString filas = L("SELECT IdArticulo, Cantidad, Anulado FROM V_MV_STOCK WHERE TC = 'VS' ORDER BY Secuencia");
    Comprobante(L("VS"), L("00000002"), {Art("TORN", "3")});
    f->lEsAlta = true;
    Graba();
    ops->clear();
    LlamaPorNumero(L("VS"), L("00000002"));
    f->MSFlexGrid2->SetTextMatrix(1, LineaArticulo::Cantidad, L("5"));
    f->MSFlexGrid2->SetTextMatrix(1, LineaArticulo::CantidadUD, L("5"));
    {
        ado::Connection otra;
        otra.Open(gBaseDatos().gConnString);
        otra.Execute(L("UPDATE V_MV_STOCK SET Anulado = 1 WHERE TC = 'VS' AND IdComprobante = '000100000002X'"));
        ASSERT_EQ(otra.Errors().Count(), 0);
    }
    ops->answerMsg(ui::vbOK);
    f->lHayError = false;
    f->ActualizarDatos();
    EXPECT_TRUE(f->lHayError);
    EXPECT_TRUE(Mensajes().contains(L("Anulado Previamente"))) << Mensajes().toStdString();
    EXPECT_EQ(Filas(filas), QStringList{L("TORN|-3|true")});
    EXPECT_EQ(Uno(L("SELECT @@TRANCOUNT")), L("0"));
}

// An annulment holds the same lock in its own transaction: one that waits
// past the lock time for another station's save says so plainly and annuls
// nothing; once the other station is done, it annuls.
TEST_F(GrabaSinCambiosTest, AnAnnulmentThatWaitsPastTheLockAnnulsNothing)
{
    const QString filas = L("SELECT IdArticulo, Cantidad, Anulado FROM V_MV_STOCK WHERE TC = 'VS' ORDER BY Secuencia");
    ops->clear();
    Comprobante(L("VS"), L("00000002"), {Art("TORN", "3")});
    f->lEsAlta = true;
    Graba();
    ASSERT_EQ(Filas(filas), QStringList{L("TORN|-3|false")});

    const auto anula = [&] {
        ops->clear();
        LlamaPorNumero(L("VS"), L("00000002"));
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbYes).answerMsg(ui::vbOK);
        QString clave = L("BORRAR");
        f->Toolvex1_Event9(clave);
    };
    ASSERT_NO_FATAL_FAILURE(OtraEstacionGrabando());
    anula();
    OtraEstacionTermina();
    EXPECT_TRUE(f->lHayError);
    EXPECT_TRUE(Mensajes().contains(L("Otra estación está grabando y no terminó a tiempo: el comprobante no fue "
                                      "anulado y nada cambió.")))
        << Mensajes().toStdString();
    EXPECT_EQ(Filas(filas), QStringList{L("TORN|-3|false")});
    EXPECT_EQ(Uno(L("SELECT @@TRANCOUNT")), L("0"));

    anula();
    EXPECT_FALSE(f->lHayError) << Mensajes().toStdString();
    EXPECT_EQ(Filas(filas), QStringList{L("TORN|-3|true")});
}

} // namespace
