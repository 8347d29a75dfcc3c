// Quantities typed into the item lookup's quantity frame and its grid, read
// as every figure is read: one text, one figure, or a refusal naming where it
// was typed; a purchase request stores every line typed or none, the line
// named.
#include "SeleccionFixture.h"

#include "vb/Vb.h"
#include "vb/ui.h"

#include <QCoreApplication>

#include <cmath>

using namespace seleccion_test;
using C = FrmConsArticulos;

namespace {

class SeleccionCifras : public SeleccionTest {
protected:
    void SetUp() override
    {
        SeleccionTest::SetUp();
        QString w;
        frm->Campo(QStringLiteral("LISTA"))->clear();
        frm->cargarArticulos(QString(), QString(), QString(), QString(), w, false, false);
        for (auto *it : frm->ListView1->Items())
            if (it->Text() == QLatin1String("A2"))
                frm->ListView1->setCurrentItem(it);
        ASSERT_NE(frm->ListView1->SelectedItem(), nullptr);
        frm->TxtUnidad->setText(QStringLiteral("UN"));
    }
    // Keys posted to the event queue, as a person types them.
    static void Posta(QWidget *w, int key, const QString &texto = QString())
    {
        QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, texto));
        QCoreApplication::processEvents();
    }
    static void Teclea(QWidget *w, const QString &texto)
    {
        for (QChar c : texto)
            Posta(w, c.toUpper().unicode(), QString(c));  // printable keys are their ASCII codes
    }
    // The frame opened on the list item, the text typed over its "1" and
    // Enter pressed.
    void EnElMarco(const QString &texto)
    {
        frm->MuestraCantidad(false);
        frm->txtCantidad->selectAll();
        Posta(frm->txtCantidad, Qt::Key_Backspace);
        Teclea(frm->txtCantidad, texto);
        Posta(frm->txtCantidad, Qt::Key_Return, QStringLiteral("\r"));
    }
    QStringList Lineas() const
    {
        return Filas(QStringLiteral("SELECT SECUENCIA, IDARTICULO, CANTIDAD FROM SOLICITUDCPRADET ORDER BY SECUENCIA"));
    }
    int Cabeceras() const { return int(Filas(QStringLiteral("SELECT NROSOLICITUD FROM SOLICITUDCPRA")).size()); }
    static QString Rechazo(const QString &donde, const QString &texto)
    {
        return donde + QStringLiteral(" \"") + texto +
               QStringLiteral("\" no es una cifra: escriba los decimales tras una coma (10,5) o un punto (10.5); el "
                              "punto de miles separa grupos de tres cifras (1.234,56).");
    }
};

struct Caso {
    const char *texto;
    double figura;  // NAN: refused
};
const Caso kCasos[] = {
    {"0.125", 0.125}, {"0.500", 0.5},  {"-0.125", -0.125}, {"00.5", 0.5},      {"0.1234", 0.1234},
    {"1.234", 1234},  {"10.5", 10.5},  {"2,5", 2.5},       {"1.234,5", 1234.5}, {"1,234.5", NAN},
    {"1.5,25", NAN},  {"0.125.000", NAN}, {"dos", NAN},
};

// Each text typed into the frame: the line it adds holds the figure and the
// purchase request stores it; a text that makes no number is refused by the
// box, the frame stays open and nothing is added.
TEST_F(SeleccionCifras, TheFrameReadsEachTextAsOneFigureOrRefusesItNamingTheBox)
{
    for (const Caso &c : kCasos) {
        const QString texto = QString::fromLatin1(c.texto);
        SCOPED_TRACE(c.texto);
        ops->clear();
        const int filas = G().Rows();
        if (std::isnan(c.figura)) {
            ops->answerMsg(ui::vbOK);
            EnElMarco(texto);
            EXPECT_EQ(ops->prompts(), QStringList{Rechazo(QStringLiteral("La cantidad"), texto)});
            EXPECT_TRUE(frm->FrmCantidad->isVisibleTo(frm.get()));
            EXPECT_EQ(G().Rows(), filas);
            EXPECT_EQ(frm->txtCantidad->text(), texto);
            frm->CmdCerrarCantidad_Click();
            continue;
        }
        EnElMarco(texto);
        EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join(" | ").toStdString();
        ASSERT_EQ(G().Rows(), filas + 1);
        const QString celda = G().TextMatrix(filas - 1, C::colCantidad);
        EXPECT_EQ(celda, vb::CStr(c.figura));
        EXPECT_DOUBLE_EQ(vb::CDbl(celda), c.figura);
    }
    // The request stores every line with its figure (those above 0).
    ops->clear();
    ops->answerMsg(ui::vbOK);
    frm->CmdSolicitudCpra_Click();
    QStringList esperadas;
    int fila = 0;
    for (const Caso &c : kCasos) {
        if (std::isnan(c.figura))
            continue;
        ++fila;
        if (c.figura > 0)
            esperadas << QStringLiteral("%1|A2|%2").arg(fila).arg(QString::number(c.figura, 'g', 15));
    }
    EXPECT_EQ(Lineas(), esperadas);
    ASSERT_EQ(ops->prompts().size(), 1);
    EXPECT_TRUE(ops->prompts()[0].startsWith(QStringLiteral("Se ha generado la Solicitud de Compra nro: ")));
}

// The catalogue's quantity box refuses the same way.
TEST_F(SeleccionCifras, TheCatalogueBoxRefusesATextThatMakesNoNumber)
{
    frm->txtCatcantidad->setText(QStringLiteral("1,234.5"));
    ops->answerMsg(ui::vbOK);
    frm->cmdCatAdd_Click();
    EXPECT_EQ(ops->prompts(), QStringList{Rechazo(QStringLiteral("La cantidad"), QStringLiteral("1,234.5"))});
    EXPECT_EQ(G().TextMatrix(1, C::colCodigo), "");
    ops->clear();
    frm->txtCatcantidad->setText(QStringLiteral("0.125"));
    frm->cmdCatAdd_Click();
    EXPECT_TRUE(ops->boxes.empty());
    EXPECT_EQ(G().TextMatrix(1, C::colCantidad), "0,125");
}

// A grid cell holds what was typed into it unvalidated; the request refuses
// a line whose quantity makes no number, naming it, and stores nothing at
// all: no header, no line, no message of success.
TEST_F(SeleccionCifras, ARequestStoresEveryLineOrNoneNamingTheLine)
{
    for (const char *t : {"0.125", "1.234", "2,5"})
        EnElMarco(QString::fromLatin1(t));
    ASSERT_TRUE(ops->boxes.empty());
    // The operator types a figure the frame never saw into the third line's cell.
    G().SetRowCol(3, C::colCantidad);
    frm->MSFlexGrid2_DblClick();
    frm->txtEdit2->setText(QStringLiteral("1,234.5"));
    frm->MSFlexGrid2_LeaveCell();
    ASSERT_EQ(G().TextMatrix(3, C::colCantidad), "1,234.5");
    ops->answerMsg(ui::vbOK);
    frm->CmdSolicitudCpra_Click();
    EXPECT_EQ(ops->prompts(),
              QStringList{Rechazo(QStringLiteral("La cantidad de la línea 3 (A2)"), QStringLiteral("1,234.5")) +
                          QStringLiteral("\r\nNo se generó la Solicitud de Compra.")});
    EXPECT_EQ(Cabeceras(), 0);
    EXPECT_TRUE(Lineas().isEmpty());

    // Mended in the grid's own editor, with the keypad's point: every line.
    ops->clear();
    G().SetRowCol(3, C::colCantidad);
    frm->MSFlexGrid2_DblClick();
    frm->txtEdit2->clear();
    Teclea(frm->txtEdit2, QStringLiteral("0.125"));
    frm->MSFlexGrid2_LeaveCell();
    EXPECT_EQ(G().TextMatrix(3, C::colCantidad), "0,125");
    ops->answerMsg(ui::vbOK);
    frm->CmdSolicitudCpra_Click();
    EXPECT_EQ(Lineas(), QStringList({"1|A2|0.125", "2|A2|1234", "3|A2|0.125"}));
    EXPECT_EQ(Cabeceras(), 1);
    ASSERT_EQ(ops->prompts().size(), 1);
}

} // namespace
