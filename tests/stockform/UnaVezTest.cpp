// Keys and commands of the stock movement window, driven as the operator
// does: each key press runs its command once wherever the focus is; a
// command that fails leaves neither a mode nor a busy toolbar behind; a
// quantity that is no number is refused where it is typed.
#include "GrabacionFixture.h"

#include "ado/ado.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>

namespace {

class UnaVezTest : public GrabacionTest {
protected:
    void SetUp() override
    {
        GrabacionTest::SetUp();
        QObject::connect(f->Toolvex1, &Toolvex::Event9, f.get(), [this](QString &c) { comandos << c; });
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
    // A saved exit voucher called up by its number.
    void Llamado()
    {
        Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, Fecha, IdArticulo, Descripcion, IdUnidad, IdDeposito, "
                  "Cantidad, IdMotivoStock) VALUES ('VS', '000100000009X', '20261210', 'TORN', 'TORNILLO', 'UN', "
                  "'   1', -3, '   1')"));
        Ejecuta(L("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('VS', '0001', '00000009', 'X')"));
        Comprobante(L("VS"), L("00000009"), {});
        f->gPermiteModificar = true;
        Tecla(f->Campo(L("LETRA")), Qt::Key_Return, L("\r"));
        ASSERT_TRUE(f->lEsModificacion);
    }
    QStringList comandos;
};

TEST_F(UnaVezTest, AFunctionKeyRunsItsCommandOnceWhereverTheFocusIs)
{
    struct Caso {
        const char *nombre;
        std::function<QWidget *()> caja;
        Qt::Key tecla;
        const char *comando, *pregunta;
    };
    const Caso casos[] = {
        {"header box", [&] { return f->Campo(L("IdDeposito")); }, Qt::Key_F8, "CANCELAR",
         "¿Realmente desea abandonar la carga de datos?"},
        {"observation box", [&] { return f->Campo(L("ControladoPor")); }, Qt::Key_F4, "BORRAR",
         "Confirma la baja de este registro?"},
        {"brand box", [&] { return f->TxtMarca_Nombre; }, Qt::Key_F8, "CANCELAR",
         "¿Realmente desea abandonar la carga de datos?"},
        {"brand quantity box", [&] { return f->TxtMarca_Cantidad; }, Qt::Key_F4, "BORRAR",
         "Confirma la baja de este registro?"},
        {"grid editor", [&] { return f->txtEdit2; }, Qt::Key_F8, "CANCELAR",
         "¿Realmente desea abandonar la carga de datos?"},
    };
    // A voucher called up: "Borrar" asks only over such a one.
    Llamado();
    f->chkMarca->setChecked(true);
    f->chkMarca_Click();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        comandos.clear();
        ops->clear();
        ops->answerMsg(ui::vbNo);

        // Only the press: the release of a key in a code box opens the code search.
        QKeyEvent press(QEvent::KeyPress, c.tecla, Qt::NoModifier);
        QApplication::sendEvent(c.caja(), &press);

        EXPECT_EQ(comandos, QStringList{L(c.comando)});
        EXPECT_EQ(ops->prompts(), QStringList{L(c.pregunta)});
        EXPECT_TRUE(f->Toolvex1->Disponible());
    }
    // The same key pressed again is a new press: it runs again.
    comandos.clear();
    ops->answerMsg(ui::vbNo).answerMsg(ui::vbNo);
    for (int i = 0; i < 2; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F8, Qt::NoModifier);
        QApplication::sendEvent(f->Campo(L("IdDeposito")), &press);
    }
    EXPECT_EQ(comandos.size(), 2);
}

// A database that refuses to annul stock rows.
class AnulacionRechazadaTest : public UnaVezTest {
protected:
    QString Datos() const override
    {
        return UnaVezTest::Datos() + L("CREATE TRIGGER NoAnular BEFORE UPDATE OF Anulado ON V_MV_STOCK "
                                       "WHEN NEW.Anulado = 1 BEGIN SELECT RAISE(ABORT, 'stock cerrado'); END;");
    }
};

TEST_F(AnulacionRechazadaTest, ARefusedAnnulmentLeavesTheVoucherInModificationAndTheNextSaveSavesIt)
{
    Llamado();
    // Sure; really; the database's error, answered with abandon; the failure.
    ops->answerMsg(ui::vbYes).answerMsg(ui::vbYes).answerMsg(ui::vbAbort).answerMsg(ui::vbOK);
    Tecla(f->Campo(L("ControladoPor")), Qt::Key_F4);

    EXPECT_TRUE(ops->prompts().last().startsWith(L("El Comprobante no fue anulado"))) << ops->prompts().join(L(" | ")).toStdString();
    EXPECT_FALSE(f->lEsBaja);
    EXPECT_TRUE(f->lEsModificacion);
    EXPECT_FALSE(f->lGrabando);
    EXPECT_TRUE(f->Toolvex1->Disponible());

    // "Grabar" now saves the voucher again; it does not annul it.
    ops->clear();
    comandos.clear();
    ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo);
    Tecla(f->Campo(L("ControladoPor")), Qt::Key_F2);

    EXPECT_EQ(comandos, QStringList{L("GRABAR")});
    EXPECT_FALSE(f->lHayError);
    EXPECT_EQ(Filas(L("SELECT IdArticulo, Cantidad, Anulado FROM V_MV_STOCK")), QStringList{L("TORN|-3|false")});
    EXPECT_EQ(Filas(L("SELECT Tipo_accion FROM V_MV_CPTEACCIONES")), QStringList{L("M")});
}

TEST_F(UnaVezTest, AQuantityThatIsNoNumberIsRefusedWhereItIsTyped)
{
    Comprobante(L("VS"), L("00000002"), {Art("TORN", "5")});
    f->lEsAlta = true;
    f->DetalleOn(true);
    struct Caso {
        const char *tecleado;
        bool aceptado;
    };
    const Caso casos[] = {{"3x", false}, {"1e3", false}, {"--2", false}, {"1.5", true}, {"2,5", true}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tecleado);
        ops->clear();
        if (!c.aceptado)
            ops->answerMsg(ui::vbOK);
        f->MSFlexGrid2->SetTextMatrix(1, 8, L("5"));
        f->MSFlexGrid2->SetRowCol(1, 8);
        f->MSFlexGrid2_DblClick();
        f->txtEdit2->clear();
        f->txtEdit2->insert(L(c.tecleado));  // pasted
        Tecla(f->txtEdit2, Qt::Key_Return, L("\r"));

        EXPECT_EQ(f->lHayError, !c.aceptado);
        if (c.aceptado) {
            EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join(L(" | ")).toStdString();
        } else {
            EXPECT_EQ(ops->prompts(), QStringList{L("La cantidad debe ser un dato numerico")});
            EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 8), L("5"));
        }
    }
}

TEST_F(UnaVezTest, ASaveThatEndsOnAnErrorFreesTheToolbar)
{
    // A quantity no check refused (written by code) is refused by its line
    // before the totals read it (they would stop on error 13).
    Comprobante(L("VS"), L("00000002"), {Art("TORN", "3x")});
    f->lEsAlta = true;
    ops->answerMsg(ui::vbOK);

    Tecla(f->Campo(L("ControladoPor")), Qt::Key_F2);

    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].prompt, L("La cantidad no es un número, Articulo:TORN ") + f->MSFlexGrid2->TextMatrix(1, 1).trimmed());
    EXPECT_TRUE(f->Toolvex1->Disponible());
    EXPECT_FALSE(f->lGrabando);
    // The toolbar takes the next command.
    ops->clear();
    ops->answerMsg(ui::vbNo);
    Tecla(f->Campo(L("ControladoPor")), Qt::Key_F8);
    EXPECT_EQ(ops->prompts(), QStringList{L("¿Realmente desea abandonar la carga de datos?")});
}

TEST_F(UnaVezTest, AnOriginKeyLeftInItsBoxDoesNotReloadTheGridDuringASave)
{
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, Descripcion, IdUnidad, IdDeposito, Cantidad) "
              "VALUES ('IR', '000100000001X', 'TUERCA', 'TUERCA', 'UN', '   1', 9)"));
    Comprobante(L("VS"), L("00000002"), {Art("TORN", "3")});
    f->lEsAlta = true;
    // Scanned, never confirmed with Enter.
    f->Campo(L("TC_Origen"))->setText(L("000100000001XIR"));
    f->lGrabando = true;  // as the save's whole-voucher check runs it

    f->CampoValida(f->Campo(L("TC_Origen")));

    EXPECT_EQ(f->Campo(L("SUCURSAL_O"))->text() + f->Campo(L("NUMERO_O"))->text() + f->Campo(L("LETRA_O"))->text(),
              L("000100000001X"));
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 0) + L("/") + f->MSFlexGrid2->TextMatrix(1, 8), L("TORN/3"));
    EXPECT_EQ(f->MSFlexGrid2->Rows(), 2);
}

} // namespace
