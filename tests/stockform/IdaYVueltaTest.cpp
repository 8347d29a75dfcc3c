// A voucher saved from the toolbar, called up by its number and saved again
// unchanged: the stock rows, the lot and serial balances and the article
// balances are the same before and after.
#include "GrabacionFixture.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

const QString FF = QString(QChar(0xFF));

class IdaYVueltaTest : public GrabacionTest {
protected:
    QString Datos() const override
    {
        return GrabacionTest::Datos() + L(R"(
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('SERIE', 'TALADRO', 'UN', 10, 1, 0, 0),
    ('LOTSER', 'MOTOR', 'UN', 10, 1, 1, 0),
    ('LOTE', 'PINTURA', 'UN', 10, 0, 1, 0);
)");
    }

    // What the stock holds before the voucher: the serials and lots it takes.
    void Existencias()
    {
        Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, Descripcion, NroLote, NroSerie, IdUnidad, "
                  "IdDeposito, Cantidad) VALUES "
                  "('AJP', '000100000001X', 'SERIE', 'TALADRO', NULL, 'S1', 'UN', '   1', 1),"
                  "('AJP', '000100000001X', 'SERIE', 'TALADRO', NULL, 'S2', 'UN', '   1', 1),"
                  "('AJP', '000100000001X', 'LOTSER', 'MOTOR', 'L1', 'M1', 'UN', '   1', 1),"
                  "('AJP', '000100000001X', 'LOTSER', 'MOTOR', 'L1', 'M2', 'UN', '   1', 1),"
                  "('AJP', '000100000001X', 'LOTE', 'PINTURA', 'L2', NULL, 'UN', '   1', 8),"
                  "('AJP', '000100000001X', 'TORN', 'TORNILLO', NULL, NULL, 'UN', '   1', 20)"));
    }

    static void Tecla(QWidget *w, Qt::Key k, const QString &texto = QString())
    {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, texto);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, texto);
        QApplication::sendEvent(w, &release);
    }
    static void Escribe(QWidget *w, const QString &texto)
    {
        for (QChar c : texto)
            Tecla(w, Qt::Key_unknown, QString(c));
    }
    // A quantity typed key by key into the grid editor and confirmed.
    void CantidadTecleada(int fila, const QString &texto)
    {
        f->MSFlexGrid2->SetRowCol(fila, 8);
        f->MSFlexGrid2_DblClick();
        f->txtEdit2->clear();
        Escribe(f->txtEdit2, texto);
        Tecla(f->txtEdit2, Qt::Key_Return, L("\r"));
    }

    // The voucher's rows and every balance, in a fixed order.
    QStringList Foto()
    {
        return Filas(L("SELECT TC, IdComprobante, IdArticulo, IdDeposito, NroLote, NroSerie, IdUnidad, Cantidad, "
                       "CantidadUD, IdUnidadBase, CANT_BL, CANT_KG, CANT_M3, IdOrigen, IdMotivoStock FROM V_MV_STOCK "
                       "WHERE IdComprobante <> '000100000001X' ORDER BY IdArticulo, NroLote, NroSerie, Cantidad")) +
               Filas(L("SELECT IdArticulo, IdDeposito, NroLote, NroSerie, CANTIDAD FROM STK_SERIES_Y_LOTES "
                       "ORDER BY IdArticulo, NroLote, NroSerie")) +
               Filas(L("SELECT IDARTICULO, IDDEPOSITO, UNIDAD, STOCK FROM STK_SALDOS ORDER BY IDARTICULO"));
    }

    // Types the voucher's number and Enter in the letter box: the window
    // calls up the saved voucher.
    void LlamaPorNumero(const QString &tc, const QString &numero)
    {
        Comprobante(tc, numero, {});
        f->gPermiteModificar = true;
        QLineEdit *letra = f->Campo(L("LETRA"));
        letra->setText(L("X"));
        Tecla(letra, Qt::Key_Return, L("\r"));
        ASSERT_FALSE(f->lHayError);
        ASSERT_TRUE(f->lEsModificacion);
    }

    void Graba()
    {
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo);  // confirm; no load report
        QString clave = L("GRABAR");
        f->Toolvex1_Event9(clave);
        ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
        EXPECT_TRUE(f->Toolvex1->Disponible());
    }
};

TEST_F(IdaYVueltaTest, ExitCalledUpAndSavedAgainWritesTheSameRowsWithSerialsAndLots)
{
    Existencias();
    Comprobante(L("VS"), L("00000002"),
                {{{0, L("SERIE")}, {1, L("TALADRO")}, {5, L("UN")}, {6, L("1")}, {8, L("2")}, {21, L("-1")},
                  {22, L("0")}, {23, L("|") + FF + L("S1|") + FF + L("S2|")}, {24, L("|1|1|")}},
                 {{0, L("LOTSER")}, {1, L("MOTOR")}, {5, L("UN")}, {6, L("1")}, {8, L("2")}, {21, L("-1")},
                  {22, L("-1")}, {23, L("|L1") + FF + L("M1|L1") + FF + L("M2|")}, {24, L("|1|1|")}},
                 {{0, L("LOTE")}, {1, L("PINTURA")}, {5, L("UN")}, {6, L("1")}, {8, L("3")}, {21, L("0")},
                  {22, L("-1")}, {23, L("|L2|")}, {24, L("|3|")}},
                 {{0, L("TORN")}, {1, L("TORNILLO")}, {5, L("UN")}, {6, L("1")}}});
    f->lEsAlta = true;
    f->DetalleOn(true);
    CantidadTecleada(4, L("1.5"));
    ASSERT_FALSE(f->lHayError);

    Graba();
    EXPECT_EQ(ops->boxes[0].prompt, L("Total de Items:4\r\nTotal Cantidades: 8,5\r\n\r\nConfirma la Grabación? "));
    const QStringList primera = Foto();
    EXPECT_TRUE(primera.contains(L("VS|000100000002X|SERIE|   1|<null>|S1|UN|-1|-1|UN|0|0|0|<null>|   1"))) << primera.join(L("\n")).toStdString();
    EXPECT_TRUE(primera.contains(L("VS|000100000002X|LOTSER|   1|L1|M2|UN|-1|-1|UN|0|0|0|<null>|   1")));
    EXPECT_TRUE(primera.contains(L("VS|000100000002X|TORN|   1|<null>|<null>|UN|-1.5|-1.5|UN|-2|-2|-2|<null>|   1")));
    EXPECT_TRUE(primera.contains(L("TORN|   1|UN|18.5")));

    ops->clear();
    LlamaPorNumero(L("VS"), L("00000002"));
    ASSERT_EQ(f->MSFlexGrid2->Rows(), 7);
    Graba();

    EXPECT_EQ(Foto(), primera);
}

TEST_F(IdaYVueltaTest, ReceiptCalledUpAndSavedAgainKeepsEachSerialAndLot)
{
    Comprobante(L("AJP"), L("00000002"),
                {{{0, L("SERIE")}, {1, L("TALADRO")}, {5, L("UN")}, {6, L("1")}, {8, L("2")}, {21, L("-1")},
                  {22, L("0")}, {23, L("||")}, {24, L("|S7|S8|")}},
                 {{0, L("LOTSER")}, {1, L("MOTOR")}, {5, L("UN")}, {6, L("1")}, {8, L("1")}, {21, L("-1")},
                  {22, L("-1")}, {23, L("|L5|")}, {24, L("|M5|")}},
                 {{0, L("LOTE")}, {1, L("PINTURA")}, {5, L("UN")}, {6, L("1")}, {8, L("4")}, {21, L("0")},
                  {22, L("-1")}, {23, L("|L6|")}, {24, L("||")}},
                 {{0, L("TORN")}, {1, L("TORNILLO")}, {5, L("UN")}, {6, L("1")}}});
    f->lEsAlta = true;
    f->DetalleOn(true);
    CantidadTecleada(4, L("1.5"));
    ASSERT_FALSE(f->lHayError);

    Graba();
    const QStringList primera = Foto();
    EXPECT_TRUE(primera.contains(L("AJP|000100000002X|LOTSER|   1|L5|M5|UN|1|1|UN|0|0|0|<null>|   1")))
        << primera.join(L("\n")).toStdString();
    EXPECT_TRUE(primera.contains(L("SERIE|   1|<null>|S8|1")));
    EXPECT_TRUE(primera.contains(L("TORN|   1|UN|1.5")));

    ops->clear();
    LlamaPorNumero(L("AJP"), L("00000002"));
    Graba();

    EXPECT_EQ(Foto(), primera);
}

TEST_F(IdaYVueltaTest, TransferCalledUpAndSavedAgainMovesTheSameSerialsAndLots)
{
    Existencias();
    f->pEsTransferencia = true;
    Comprobante(L("TR"), L("00000002"),
                {{{0, L("SERIE")}, {1, L("TALADRO")}, {5, L("UN")}, {6, L("1")}, {8, L("1")}, {21, L("-1")},
                  {22, L("0")}, {23, L("|") + FF + L("S2|")}, {24, L("|1|")}},
                 {{0, L("LOTSER")}, {1, L("MOTOR")}, {5, L("UN")}, {6, L("1")}, {8, L("1")}, {21, L("-1")},
                  {22, L("-1")}, {23, L("|L1") + FF + L("M1|")}, {24, L("|1|")}},
                 {{0, L("LOTE")}, {1, L("PINTURA")}, {5, L("UN")}, {6, L("1")}, {8, L("2")}, {21, L("0")},
                  {22, L("-1")}, {23, L("|L2|")}, {24, L("|2|")}}});
    Texto("IdDepositoDestino", L("2"));
    f->lEsAlta = true;
    f->DetalleOn(true);

    Graba();
    const QStringList primera = Foto();
    EXPECT_TRUE(primera.contains(L("SERIE|   2|<null>|S2|1"))) << primera.join(L("\n")).toStdString();
    EXPECT_TRUE(primera.contains(L("LOTSER|   2|L1|M1|1")));

    ops->clear();
    // A saved transfer is changed only where its book allows it.
    Ejecuta(L("UPDATE V_TA_CPTE SET ModificaNumeracion = 1 WHERE CODIGO = 'TR'"));
    f->lNumeroManual = true;
    LlamaPorNumero(L("TR"), L("00000002"));
    ASSERT_EQ(f->MSFlexGrid2->Rows(), 4);
    Graba();

    EXPECT_EQ(Foto(), primera);
}

} // namespace
