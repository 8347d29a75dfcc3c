#pragma once
// The texts of a table, each laid out once: a report measures every cell's
// text to size its column and its row and then draws it, and many texts
// repeat down a column (dates, units, quantities). Each distinct text of one
// letter is shaped and laid out once, and that layout gives its width and
// is drawn in every cell that shows it, placed as QPainter::drawText places a
// text in a rectangle (same line, same offsets, same clipping), so the page
// is the same as when each cell is drawn with drawText.
#include <QFont>
#include <QHash>
#include <QRectF>
#include <QString>
#include <deque>

class QPainter;
class QTextLayout;

namespace printing {

class TextosMaquetados {
public:
    // `letra` is the font the painter holds while these texts are drawn
    // (QPainter::font() after setFont). At most `maximo` layouts are kept
    // (about 1 KB each); past that, texts are measured and drawn the plain
    // way. A layout is made in the painter's direction when the text is
    // first met.
    TextosMaquetados(QPainter &g, const QFont &letra, int maximo = 20000);
    ~TextosMaquetados();
    TextosMaquetados(const TextosMaquetados &) = delete;
    TextosMaquetados &operator=(const TextosMaquetados &) = delete;

    // The text's advance in the letter, as QFontMetricsF::horizontalAdvance
    // gives it. Kept for drawing: for the texts the cells show.
    double Ancho(const QString &texto);
    // The same for a part of a text (a word) that is measured, not drawn.
    double AnchoParte(const QString &texto);
    // What g.drawText(r, alineacion, texto) draws, with the painter's font
    // the letter.
    void Dibuja(const QRectF &r, Qt::Alignment alineacion, const QString &texto);

private:
    struct Maquetado;

public:
    // A text looked up once, to be measured and drawn again without looking
    // it up: a table's cell is measured for its column and its row before
    // it is drawn. Valid while these texts are.
    class Texto {
    public:
        double Ancho() const { return ancho_; }

    private:
        friend class TextosMaquetados;
        const Maquetado *m_ = nullptr;  // null: drawn the plain way
        double ancho_ = 0;
    };
    // The text as Ancho measures it.
    Texto Mide(const QString &texto);
    // The same for a cell to be drawn once with Dibuja(..., ultimo = true):
    // a layout is freed once its last such cell is drawn, while its memory
    // is fresh, instead of with thousands of others at the end.
    Texto Reserva(const QString &texto);
    // What Dibuja(r, alineacion, texto) draws, `medido` being that text's;
    // `reservado`: the drawing of a cell `medido` was reserved for.
    void Dibuja(const QRectF &r, Qt::Alignment alineacion, const QString &texto, const Texto &medido,
                bool reservado = false);

private:
    void Dibuja(const QRectF &r, Qt::Alignment alineacion, const QString &texto, const Maquetado *m);
    // The layout of a text it can keep, made on first use; null for a text
    // drawText lays out otherwise (line breaks, tabs, length variants,
    // trailing spaces, right to left) or when the store is full.
    const Maquetado *Busca(const QString &texto);
    // Lays a text out in `m`; false when drawText would lay it out otherwise.
    bool Maqueta(Maquetado &m, const QString &texto);

    QPainter &g_;
    QFont letra_;
    int maximo_;
    // The layouts in the order they were made, freed in the reverse order:
    // thousands of them go back to the heap as they came.
    std::deque<Maquetado> guardados_;
    QHash<QString, const Maquetado *> maquetados_;
    QHash<QString, double> anchos_;  // texts measured the plain way
};

} // namespace printing
