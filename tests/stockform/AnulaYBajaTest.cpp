// A receipt whose lot or serial has left since, annulled or lowered from the
// window, and a count of a lot article with its lot left blank: the change
// that would take a lot or serial below zero, or part an article's balance
// from the sum of its lots, is refused by name and changes nothing; the
// sound ones are stored. Every balance is the figure written here by hand.
#include "LotesAnuladosFixture.h"

namespace {

// A receipt of 10 (one serial for the drill), then an exit: the receipt
// annulled while what it brought is gone is refused by lot or serial and
// what it would be left at, and nothing is flagged; once the exit is
// annulled the receipt is annulled too. An article kept without lots keeps
// its negative stock.
struct Anulado {
    const char *nombre;
    const char *articulo;
    const char *sale;
    const char *rechazo;       // the refusal of the receipt's annulment; empty: annulled
    double queda, quedaFinal;  // the article's balance after the exit, and after both annulled
};

void PrintTo(const Anulado &c, std::ostream *os)
{
    *os << c.nombre;
}

class AnuladoTest : public AnulaYBajaTest, public ::testing::WithParamInterface<Anulado> {};

TEST_P(AnuladoTest, TheReceiptIsAnnulledOnlyWhereWhatItBroughtIsStillThere)
{
    const Anulado &c = GetParam();
    const bool conLote = L(c.articulo) == L("LOTE"), conSerie = L(c.articulo) == L("SERIE");
    Nuevo("AJP", "00000002", {Recibe(c.articulo, "10")});
    Nuevo("VS", "00000003", {Saca(c.articulo, c.sale)});
    EXPECT_NEAR(Total(c.articulo), c.queda, 1e-9);
    const QStringList recibo = Vigentes("AJP", "00000002");
    ASSERT_EQ(recibo.size(), 1);

    const QString mensaje = Anula("AJP", "00000002");
    if (*c.rechazo) {
        EXPECT_TRUE(f->lHayError);
        EXPECT_EQ(mensaje, L("El Comprobante no fue anulado\r\n\r\n") + L(c.rechazo)) << Mensajes().toStdString();
        EXPECT_EQ(Vigentes("AJP", "00000002"), recibo);
        EXPECT_NEAR(Total(c.articulo), c.queda, 1e-9);
        if (conLote)
            EXPECT_NEAR(Lote("LOTE", "L9"), c.queda, 1e-9);
        if (conSerie)
            EXPECT_NEAR(Serie("SERIE", "S9"), c.queda, 1e-9);
        // Nothing else of the annulment was done: the number is still taken.
        EXPECT_EQ(Uno(L("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = 'AJP'")), L("1"));
        EXPECT_EQ(Uno(L("SELECT COUNT(*) FROM V_MV_CPTEACCIONES WHERE Tipo_accion = 'B'")), L("0"));

        // The exit annulled, the receipt can go.
        EXPECT_EQ(Anula("VS", "00000003"), L("El Comprobante fue anulado con éxito"));
        EXPECT_EQ(Anula("AJP", "00000002"), L("El Comprobante fue anulado con éxito")) << Mensajes().toStdString();
    } else {
        EXPECT_EQ(mensaje, L("El Comprobante fue anulado con éxito")) << Mensajes().toStdString();
        EXPECT_FALSE(f->lHayError);
    }
    EXPECT_TRUE(Vigentes("AJP", "00000002").isEmpty());
    EXPECT_NEAR(Total(c.articulo), c.quedaFinal, 1e-9);
    if (conLote) {
        EXPECT_NEAR(Lote("LOTE", "L9"), c.quedaFinal, 1e-9);
        EXPECT_NEAR(SumaDeLotes("LOTE"), Total("LOTE"), 1e-9);
    }
    if (conSerie)
        EXPECT_NEAR(Serie("SERIE", "S9"), c.quedaFinal, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Recibos, AnuladoTest,
    ::testing::Values(
        Anulado{"LoteQueSalioEntero", "LOTE", "10",
                "El artículo LOTE no se puede anular: el lote L9 en el depósito 1 (CENTRAL) quedaría en -10 UN.", 0, 0},
        Anulado{"LoteQueSalioEnParte", "LOTE", "4",
                "El artículo LOTE no se puede anular: el lote L9 en el depósito 1 (CENTRAL) quedaría en -4 UN.", 6, 0},
        Anulado{"SerieQueSalio", "SERIE", "1",
                "El artículo SERIE no se puede anular: la serie S9 en el depósito 1 (CENTRAL) quedaría en -1 UN: sale "
                "después con el comprobante VS 0001-00000003-X; anule primero ese comprobante.",
                0, 0},
        // Without lots the stock may go below zero, as it always could.
        Anulado{"ArticuloSinLotes", "TORN", "15", "", -5, -15}),
    [](const ::testing::TestParamInfo<Anulado> &i) { return std::string(i.param.nombre); });

// A called-up receipt of L9 10 lowered through the lot dialog after an exit
// took some of it: a lowering the lot can bear is saved (and saved again
// unchanged), one that would take it below zero is refused by line with
// nothing changed.
TEST_F(AnulaYBajaTest, ALoweredReceiptIsSavedOnlyWhereTheLotBearsIt)
{
    Nuevo("AJP", "00000002", {Recibe("LOTE", "10")});
    Nuevo("VS", "00000003", {Saca("LOTE", "4")});
    ASSERT_NEAR(Lote("LOTE", "L9"), 6, 1e-9);

    struct Caso {
        const char *cantidad;  // as typed
        const char *rechazo;   // empty: saved
        const char *guardada;  // the receipt's row as stored
        double l9;
    };
    const Caso casos[] = {
        {"2", "La línea 1 (artículo LOTE) no se puede grabar: el lote L9 en el depósito 1 (CENTRAL) quedaría en -2 UN.",
         "10", 6},
        {"4", "", "4", 0},
        {"7", "", "7", 3},
        // Typed with the decimal comma.
        {"6,5", "", "6.5", 2.5},
        {"3,9999", "La línea 1 (artículo LOTE) no se puede grabar: el lote L9 en el depósito 1 (CENTRAL) quedaría en "
                   "-0,0001 UN.", "6.5", 2.5},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.cantidad);
        const QStringList antes = Vigentes("AJP", "00000002");
        Llama("AJP", "00000002");
        // The dispatch dialog the receipt's lot line asks for is left with
        // Esc, which keeps the line's lot.
        ops->answerModal(QDialog::Rejected);
        CantidadTecleada(1, L(c.cantidad));
        EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 23), L("|L9|"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        if (*c.rechazo) {
            EXPECT_EQ(GrabaRechazado(), L(c.rechazo) + L("\r\nNo se grabó ningún movimiento.")) << Mensajes().toStdString();
            EXPECT_EQ(Vigentes("AJP", "00000002"), antes);
            EXPECT_EQ(antes, QStringList{L("LOTE|L9||") + L(c.guardada)});
        } else {
            Graba();
            EXPECT_EQ(Vigentes("AJP", "00000002"), QStringList{L("LOTE|L9||") + L(c.guardada)});
            Llama("AJP", "00000002");
            Graba();
            EXPECT_EQ(Vigentes("AJP", "00000002"), QStringList{L("LOTE|L9||") + L(c.guardada)});
        }
        EXPECT_NEAR(Lote("LOTE", "L9"), c.l9, 1e-9);
        EXPECT_NEAR(Total("LOTE"), c.l9, 1e-9);
    }
}

// The window's label while each box is up, the boxes answered by the
// operator the test scripted.
class MiraElCartel : public ui::Operator {
public:
    explicit MiraElCartel(const QLabel &cartel) : cartel_(cartel) {}
    std::shared_ptr<ui::Operator> sigue;
    QStringList vistos;
    int MsgBox(const QString &prompt, int style, const QString &title) override
    {
        vistos << (cartel_.isHidden() ? QString() : cartel_.text());
        return sigue->MsgBox(prompt, style, title);
    }
    QString InputBox(const QString &prompt, const QString &title, const QString &def) override
    {
        return sigue->InputBox(prompt, title, def);
    }
    QString OpenFile(const ui::FileFilter &f) override { return sigue->OpenFile(f); }
    QString SaveFile(const ui::FileFilter &f) override { return sigue->SaveFile(f); }
    int ShowModal(QDialog *dialog) override { return sigue->ShowModal(dialog); }

private:
    const QLabel &cartel_;
};

// A save refused by the balances it would leave shows its refusal with no
// "preparing" label left standing over the window, and the label is gone
// after it.
TEST_F(AnulaYBajaTest, ARefusalIsShownWithNoPreparingLabelStanding)
{
    Nuevo("AJP", "00000002", {Recibe("LOTE", "10")});
    Nuevo("VS", "00000003", {Saca("LOTE", "4")});
    Llama("AJP", "00000002");
    ops->answerModal(QDialog::Rejected);
    CantidadTecleada(1, L("2"));
    ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
    auto mira = std::make_shared<MiraElCartel>(*f->LblMensaje);
    mira->sigue = ui::install(mira);
    const QString rechazo = GrabaRechazado();
    ui::install(mira->sigue);
    EXPECT_TRUE(rechazo.contains(L("quedaría en -2 UN"))) << rechazo.toStdString();
    ASSERT_EQ(mira->vistos.size(), 2) << Mensajes().toStdString();
    EXPECT_EQ(mira->vistos, (QStringList{QString(), QString()}));
    EXPECT_TRUE(f->LblMensaje->isHidden()) << f->LblMensaje->text().toStdString();
    EXPECT_NEAR(Lote("LOTE", "L9"), 6, 1e-9);
}

// LOTE holding L1 7 and L2 5 counted at 0. With the lot left blank the count
// would set the article to 0 and leave both lots holding theirs: it is
// refused by line and nothing is stored. Counted lot by lot it is saved,
// saved again unchanged and annulled, the article always the sum of its
// lots.
TEST_F(AnulaYBajaTest, ACountOfALotArticleWithTheLotBlankIsRefusedAndLotByLotIsSaved)
{
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, IdUnidad, IdDeposito, Cantidad, "
              "CantidadUD, IdUnidadBase) VALUES ('AJP', '000100000001X', 'LOTE', 'L1', 'UN', '   1', 7, 7, 'UN'), "
              "('AJP', '000100000001X', 'LOTE', 'L2', 'UN', '   1', 5, 5, 'UN')"));
    const auto comprueba = [&](double l1, double l2, const char *momento) {
        EXPECT_NEAR(Lote("LOTE", "L1"), l1, 1e-9) << momento;
        EXPECT_NEAR(Lote("LOTE", "L2"), l2, 1e-9) << momento;
        EXPECT_NEAR(Total("LOTE"), l1 + l2, 1e-9) << momento;
        EXPECT_NEAR(SumaDeLotes("LOTE"), Total("LOTE"), 1e-9) << momento;
    };

    ConteoTecleado(L("00000002"), QString(), "0");
    EXPECT_EQ(GrabaRechazado(), L("La línea 1 (artículo LOTE) no se puede grabar: el artículo se lleva por lote y la "
                                  "línea mueve -12 UN sin lote: indique el lote de cada cantidad.\r\n"
                                  "No se grabó ningún movimiento."))
        << Mensajes().toStdString();
    EXPECT_EQ(Uno(L("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'SI'")), L("0"));
    comprueba(7, 5, "refused");

    // Each lot counted at 0 on one line.
    Nuevo("SI", "00000003",
          {{{0, L("LOTE")}, {1, L("PINTURA")}, {5, L("UN")}, {6, L("1")}, {8, L("0")}, {43, L("UN")}, {21, L("0")},
            {22, L("-1")}, {23, L("|L1|L2|")}, {24, L("|0|0|")}}});
    EXPECT_EQ(Vigentes("SI", "00000003"), (QStringList{L("LOTE|L1||-7"), L("LOTE|L2||-5")}));
    comprueba(0, 0, "counted lot by lot");
    Llama("SI", "00000003");
    Graba();
    EXPECT_EQ(Vigentes("SI", "00000003"), (QStringList{L("LOTE|L1||-7"), L("LOTE|L2||-5")}));
    comprueba(0, 0, "saved again unchanged");
    EXPECT_EQ(Anula("SI", "00000003"), L("El Comprobante fue anulado con éxito"));
    comprueba(7, 5, "annulled");
}

// A count an earlier version stored with its lot blank is no worse for being
// saved again unchanged: the guard refuses only what the save changes.
TEST_F(AnulaYBajaTest, AnOldCountWithTheLotBlankIsSavedAgainUnchanged)
{
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, Descripcion, NroLote, IdUnidad, IdDeposito, "
              "Cantidad, CantidadUD, IdUnidadBase, Secuencia, Fecha, IdMotivoStock) VALUES "
              "('AJP', '000100000001X', 'LOTE', 'PINTURA', 'L1', 'UN', '   1', 7, 7, 'UN', 1, '2026-12-01 00:00:00', "
              "'   1'), "
              "('SI', '000100000004X', 'LOTE', 'PINTURA', NULL, 'UN', '   1', -7, -7, 'UN', 1, '2026-12-10 00:00:00', "
              "'   1')"));
    Ejecuta(L("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('SI', '0001', '00000004', 'X')"));
    const QStringList antes = Vigentes("SI", "00000004");
    Llama("SI", "00000004");
    Graba();
    EXPECT_EQ(Vigentes("SI", "00000004"), antes);
    EXPECT_NEAR(Lote("LOTE", "L1"), 7, 1e-9);
    EXPECT_NEAR(Total("LOTE"), 0, 1e-9);
}

} // namespace
