// The tables' texts laid out once: each one measures as QFontMetricsF does
// and lands on the PDF page exactly where QPainter::drawText puts it, in
// the same rectangle with the same alignment: whole, aligned, cut at the
// cell's edge when it does not fit, and drawn again from the same layout.
#include "printing/TextosMaquetados.h"

#include "support/TestGlobals.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <functional>
#include <utility>
#include <gtest/gtest.h>

namespace {

class TextosMaquetadosTest : public testsupport::PanolTest {};

struct Caso {
    const char *nombre;
    QString texto;
    QRectF celda;  // in mm of the page; a null width means the text's own measure
    Qt::Alignment alineacion;
    bool sinLapiz = false;
};

// The page content of a PDF: its first stream, compressed as written.
QByteArray Contenido(const QString &pdf)
{
    QFile f(pdf);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray t = f.readAll();
    const qsizetype inicio = t.indexOf("stream\n");
    const qsizetype fin = t.indexOf("endstream", inicio);
    return inicio < 0 || fin < 0 ? QByteArray() : t.mid(inicio, fin - inicio);
}

// One page of the cases in the tables' letter, each drawn by `dibuja`.
QByteArray Pagina(const QString &ruta, const QList<Caso> &casos, bool negrita,
                  const std::function<void(QPainter &, const QFont &, const QRectF &, const Caso &)> &dibuja)
{
    {
        QPdfWriter pdf(ruta);
        pdf.setResolution(300);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
        QPainter g(&pdf);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSizeF(8.5);
        f.setBold(negrita);
        g.setFont(f);
        const double mm = pdf.logicalDpiX() / 25.4;
        for (const Caso &c : casos) {
            QRectF r(c.celda.x() * mm, c.celda.y() * mm, c.celda.width() * mm, c.celda.height() * mm);
            if (c.celda.width() == 0)  // as wide as the text measures: an overhanging last letter sticks out
                r.setWidth(QFontMetricsF(g.font()).horizontalAdvance(c.texto));
            if (c.sinLapiz)
                g.setPen(Qt::NoPen);
            dibuja(g, g.font(), r, c);
            g.setPen(Qt::black);
        }
    }
    return Contenido(ruta);
}

TEST_F(TextosMaquetadosTest, EachTextMeasuresAndLandsAsDrawTextPutsIt)
{
    const Qt::Alignment arriba = Qt::AlignTop, izquierda = Qt::AlignLeft | arriba, derecha = Qt::AlignRight | arriba;
    const QList<Caso> casos = {
        {"plain, left", QStringLiteral("TORNILLO M8 X 20"), {5, 5, 60, 5}, izquierda},
        {"number, right", QStringLiteral("1.234,50"), {5, 12, 40, 5}, derecha},
        {"leading spaces", QStringLiteral("   1"), {5, 19, 20, 5}, derecha},
        {"accents", QStringLiteral("Bomba 1: pérdida en sello ñandú"), {5, 26, 90, 5}, izquierda},
        {"wider than its cell, cut", QStringLiteral("DESCRIPCION DEMASIADO LARGA PARA LA CELDA"), {5, 33, 25, 5}, izquierda},
        {"wider than its cell, right", QStringLiteral("0001-00000123-X"), {5, 40, 10, 5}, derecha},
        {"lower than the line, cut", QStringLiteral("KG"), {5, 47, 20, 1.5}, izquierda},
        {"overhang at its own measure, left", QStringLiteral("VALOR LT"), {5, 54, 0, 5}, izquierda},
        {"overhang at its own measure, right", QStringLiteral("Haber"), {70, 54, 0, 5}, derecha},
        {"bottom", QStringLiteral("Total UN"), {5, 61, 40, 9}, Qt::AlignLeft | Qt::AlignBottom},
        {"right to left letters", QStringLiteral("שלום ABC"), {5, 72, 40, 5}, derecha},
        {"trailing space", QStringLiteral("UN "), {5, 79, 20, 5}, derecha},
        {"tab", QStringLiteral("A\tB"), {5, 86, 20, 5}, izquierda},
        {"line break", QStringLiteral("UNO\nDOS"), {5, 93, 20, 9}, izquierda},
        {"length variants", QStringLiteral("MUY LARGO") + QChar(0x9c) + QStringLiteral("CORTO"), {5, 104, 12, 5}, izquierda},
        {"centred", QStringLiteral("Firma"), {5, 111, 40, 7}, Qt::AlignHCenter | Qt::AlignVCenter},
        {"empty", QString(), {5, 120, 20, 5}, izquierda},
        {"no pen", QStringLiteral("OCULTO"), {5, 127, 20, 5}, izquierda, true},
        {"the first one again, elsewhere", QStringLiteral("TORNILLO M8 X 20"), {100, 5, 60, 5}, derecha},
        {"the number again, cut", QStringLiteral("1.234,50"), {100, 12, 8, 5}, derecha},
    };
    for (const bool negrita : {false, true}) {
        // A full store draws the rest the plain way; a text measured first is
        // drawn from what its measure found.
        for (const auto &[maximo, medidos] : {std::pair{20000, false}, std::pair{3, false}, std::pair{20000, true}}) {
            SCOPED_TRACE(testing::Message() << (negrita ? "bold" : "plain") << ", store of " << maximo
                                            << (medidos ? ", drawn from their measures" : ""));
            std::unique_ptr<printing::TextosMaquetados> textos;
            const QByteArray maquetada = Pagina(home() + QStringLiteral("/maquetada.pdf"), casos, negrita,
                                                [&](QPainter &g, const QFont &letra, const QRectF &r, const Caso &c) {
                                                    if (!textos)
                                                        textos = std::make_unique<printing::TextosMaquetados>(g, letra, maximo);
                                                    const double esperado = QFontMetricsF(letra).horizontalAdvance(c.texto);
                                                    if (medidos) {
                                                        const printing::TextosMaquetados::Texto t = textos->Mide(c.texto);
                                                        EXPECT_EQ(t.Ancho(), esperado) << c.nombre;
                                                        textos->Dibuja(r, c.alineacion, c.texto, t);
                                                        return;
                                                    }
                                                    EXPECT_EQ(textos->Ancho(c.texto), esperado) << c.nombre;
                                                    textos->Dibuja(r, c.alineacion, c.texto);
                                                });
            const QByteArray directa = Pagina(home() + QStringLiteral("/directa.pdf"), casos, negrita,
                                              [](QPainter &g, const QFont &, const QRectF &r, const Caso &c) {
                                                  g.drawText(r, int(c.alineacion), c.texto);
                                              });
            ASSERT_FALSE(directa.isEmpty());
            EXPECT_EQ(maquetada, directa);
            // The comparison sees a text a hundredth of a point off.
            const QByteArray corrida = Pagina(home() + QStringLiteral("/corrida.pdf"), casos, negrita,
                                              [&casos](QPainter &g, const QFont &, const QRectF &r, const Caso &c) {
                                                  g.drawText(r.translated(c.nombre == casos.first().nombre ? 300 / 7200.0 : 0, 0),
                                                             int(c.alineacion), c.texto);
                                              });
            EXPECT_NE(corrida, directa);
        }
    }
}

TEST_F(TextosMaquetadosTest, AWordMeasuresAsItsOwnText)
{
    QPdfWriter pdf(home() + QStringLiteral("/palabras.pdf"));
    pdf.setResolution(300);
    QPainter g(&pdf);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(8.5);
    g.setFont(f);
    printing::TextosMaquetados textos(g, g.font());
    const QFontMetricsF fm(g.font());
    for (const QString &p : {QStringLiteral("ARTICULO"), QStringLiteral("LT"), QStringLiteral("Valor"), QStringLiteral("UN ")})
        EXPECT_EQ(textos.AnchoParte(p), fm.horizontalAdvance(p)) << p.toStdString();
    // Measured as a whole text first, then as a word: the same figure.
    EXPECT_EQ(textos.Ancho(QStringLiteral("PRUEBA")), textos.AnchoParte(QStringLiteral("PRUEBA")));
}

} // namespace
