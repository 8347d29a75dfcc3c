#include "printing/TextosMaquetados.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <optional>

namespace printing {

struct TextosMaquetados::Maquetado {
    // Empty once the last cell reserved for it is drawn; laid out again if
    // the text is met after that.
    mutable std::optional<QTextLayout> layout;
    mutable int reservas = 0;  // cells still to draw it
    double ancho = 0;   // the line's natural width: a last letter's overhang counted
    double alto = 0;    // the line's height, leading left out
    double avance = 0;  // the sum of its letters' advances: the text's measure
};

namespace {

// A text drawText lays out as one line the way the layouts here are made:
// no line or paragraph break, no tab (drawText turns it into a space), no
// length variants, no trailing space (left out of the line's width but
// counted in the measured one).
bool UnaLinea(const QString &texto)
{
    if (texto.isEmpty() || texto.back().isSpace())
        return false;
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\r' || u == u'\t' || u == 0x9c || u == 0x2028 || u == 0x2029)
            return false;
    }
    return true;
}

} // namespace

TextosMaquetados::TextosMaquetados(QPainter &g, const QFont &letra, int maximo) : g_(g), letra_(letra), maximo_(maximo)
{
}

TextosMaquetados::~TextosMaquetados()
{
    maquetados_.clear();
    while (!guardados_.empty())
        guardados_.pop_back();
}

bool TextosMaquetados::Maqueta(Maquetado &m, const QString &texto)
{
    // As drawText lays a text out when it does not wrap: one line as wide
    // as it needs, at the top, in the painter's direction, aligned by
    // offsetting the line rather than by the layout.
    QTextLayout &layout = m.layout.emplace(texto, letra_);
    QTextOption opcion;
    opcion.setTextDirection(g_.layoutDirection());
    opcion.setAlignment(Qt::AlignLeft);
    layout.setTextOption(opcion);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine linea = layout.createLine();
    linea.setLineWidth(0x01000000);
    linea.setPosition(QPointF(0, 0));
    const bool sola = !layout.createLine().isValid();
    layout.endLayout();
    if (!sola)
        return false;
    m.ancho = linea.naturalTextWidth();
    m.alto = linea.ascent() + linea.descent();  // not rounded up, as drawText takes it
    m.avance = linea.horizontalAdvance();
    return true;
}

const TextosMaquetados::Maquetado *TextosMaquetados::Busca(const QString &texto)
{
    auto it = maquetados_.constFind(texto);
    if (it != maquetados_.constEnd()) {
        const Maquetado *m = *it;
        if (!m->layout)
            Maqueta(const_cast<Maquetado &>(*m), texto);
        return m;
    }
    if (maquetados_.size() >= maximo_ || g_.layoutDirection() == Qt::RightToLeft || !UnaLinea(texto))
        return nullptr;
    Maquetado *m = &guardados_.emplace_back();
    if (!Maqueta(*m, texto)) {
        guardados_.pop_back();
        return nullptr;
    }
    maquetados_.insert(texto, m);
    return m;
}

double TextosMaquetados::Ancho(const QString &texto)
{
    return Mide(texto).Ancho();
}

TextosMaquetados::Texto TextosMaquetados::Mide(const QString &texto)
{
    Texto t;
    t.m_ = Busca(texto);
    t.ancho_ = t.m_ ? t.m_->avance : AnchoParte(texto);
    return t;
}

TextosMaquetados::Texto TextosMaquetados::Reserva(const QString &texto)
{
    const Texto t = Mide(texto);
    if (t.m_)
        ++t.m_->reservas;
    return t;
}

double TextosMaquetados::AnchoParte(const QString &texto)
{
    if (auto it = maquetados_.constFind(texto); it != maquetados_.constEnd())
        return (*it)->avance;
    auto it = anchos_.constFind(texto);
    if (it == anchos_.constEnd())
        it = anchos_.insert(texto, QFontMetricsF(letra_).horizontalAdvance(texto));
    return *it;
}

void TextosMaquetados::Dibuja(const QRectF &r, Qt::Alignment alineacion, const QString &texto)
{
    Dibuja(r, alineacion, texto, alineacion & (Qt::AlignVCenter | Qt::AlignHCenter) ? nullptr : Busca(texto));
}

void TextosMaquetados::Dibuja(const QRectF &r, Qt::Alignment alineacion, const QString &texto, const Texto &medido,
                              bool reservado)
{
    const Maquetado *m = medido.m_;
    // A layout freed before (its text met again after its reserved cells)
    // is made again.
    if (m && !m->layout)
        m = Busca(texto);
    Dibuja(r, alineacion, texto, m);
    if (reservado && medido.m_ && --medido.m_->reservas == 0)
        medido.m_->layout.reset();
}

void TextosMaquetados::Dibuja(const QRectF &r, Qt::Alignment alineacion, const QString &texto, const Maquetado *m)
{
    // Centred texts are rounded to the device by drawText: left to it.
    if (alineacion & (Qt::AlignVCenter | Qt::AlignHCenter))
        m = nullptr;
    if (!m) {
        g_.drawText(r, int(alineacion), texto);
        return;
    }
    if (g_.pen().style() == Qt::NoPen)
        return;
    const bool derecha = alineacion & Qt::AlignRight;
    const double y = alineacion & Qt::AlignBottom ? r.height() - m->alto : 0;
    const QRectF ocupa(r.x() + (derecha ? r.width() - m->ancho : 0), r.y() + y, m->ancho, m->alto);
    // A text that does not fit its rectangle is cut at its edges.
    const bool recorta = !r.contains(ocupa);
    if (recorta) {
        g_.save();
        g_.setClipRect(r, Qt::IntersectClip);
    }
    m->layout->lineAt(0).draw(&g_, QPointF(r.x() + (derecha ? r.width() - m->avance : 0), r.y() + y));
    if (recorta)
        g_.restore();
}

} // namespace printing
