// The printed pages of a report: the company header, the column titles, the
// lines (columns sized to their content, long texts over lines), the totals
// rows, the sub-reports and the page footers, laid out on any paged device.
#include "printing/MotorReportes.h"

#include "printing/PlantillasReporte.h"
#include "printing/TextosMaquetados.h"
#include "vb/VbError.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace printing {

namespace {

const QString kFuente = QStringLiteral("DejaVu Sans");

class Maquetador {
public:
    Maquetador(const DocumentoReporte &doc, QPagedPaintDevice *dev)
        : doc_(doc), p_(*doc.plantilla), dev_(dev), t_(TextosDe(doc))
    {
    }

    void Pinta()
    {
        QPainter painter(dev_);
        if (!painter.isActive())
            throw vb::Error(482, QStringLiteral("No se puede imprimir el reporte ") + doc_.archivo,
                            QStringLiteral("ClsReporte"));
        g_ = &painter;
        // The tables' letter as the painter holds it, plain and bold: their
        // texts are laid out once in it, to measure and to draw.
        Fuente(Letra(8.5));
        tabla_ = std::make_unique<TextosMaquetados>(painter, painter.font());
        Fuente(Letra(8.5, true));
        tablaNegrita_ = std::make_unique<TextosMaquetados>(painter, painter.font());
        mm_ = dev_->logicalDpiX() / 25.4;
        altoLetra_ = AltoDe(Letra(8.5));
        ancho_ = dev_->width();
        alto_ = dev_->height();
        camposMedidos_ = MideCampos();
        principal_ = Mide(t_.titulos, t_.lineas, t_.derecha, t_.importe, t_.totales, t_.cifrasTotales);
        for (const auto &s : t_.secciones)
            secciones_ << Mide(s.titulos, s.lineas, s.derecha, s.importe, {}, {});
        const auto paginas = Pagina();
        for (int i = 0; i < paginas.size(); ++i) {
            if (i > 0)
                dev_->newPage();
            double y = Encabezado();
            if (paginas[i].cabecera)
                y = Renglon(y, principal_, principal_.altoTitulos, t_.titulos, t_.derecha, Estilo::Titulos);
            for (const Pieza &pz : paginas[i].piezas) {
                switch (pz.tipo) {
                case Pieza::Linea:
                    y = Renglon(y, principal_, principal_.altos[pz.fila], t_.lineas[pz.fila], t_.derecha,
                                pz.fila % 2 == 1 ? Estilo::Sombreada : Estilo::Normal, principal_.Celdas(pz.fila));
                    break;
                case Pieza::Totales:
                    y = Totales(y);
                    break;
                case Pieza::Titulo:
                    y = TituloSeccion(y, t_.secciones[pz.seccion].titulo);
                    break;
                case Pieza::CabeceraSub: {
                    const auto &ts = t_.secciones[pz.seccion];
                    const Medidas &m = secciones_[pz.seccion];
                    y = Renglon(y, m, m.altoTitulos, ts.titulos, ts.derecha, Estilo::Titulos);
                    break;
                }
                case Pieza::LineaSub: {
                    const auto &ts = t_.secciones[pz.seccion];
                    const Medidas &m = secciones_[pz.seccion];
                    y = Renglon(y, m, m.altos[pz.fila], ts.lineas[pz.fila], ts.derecha,
                                pz.fila % 2 == 1 ? Estilo::Sombreada : Estilo::Normal, m.Celdas(pz.fila));
                    break;
                }
                case Pieza::Firmas:
                    y = Firmas(y);
                    break;
                }
            }
            Pie(i + 1, paginas.size());
        }
        painter.end();
    }

private:
    // The letters of the document, each made once: a font made again for
    // each row is looked up again in the font database by the painter.
    const QFont &Letra(double puntos, bool negrita = false) const
    {
        for (const Letra_ &l : letras_)
            if (l.puntos == puntos && l.negrita == negrita)
                return l.fuente;
        QFont f(kFuente);
        f.setPointSizeF(puntos);
        f.setBold(negrita);
        letras_.push_back(Letra_{puntos, negrita, f});
        return letras_.back().fuente;
    }
    // A text of the header or the footer that is the same on every page,
    // drawn in the painter's letter `f` (set with Fuente) from its layout,
    // made on the first page.
    void Repite(const QFont &f, const QRectF &r, Qt::Alignment donde, const QString &texto)
    {
        std::unique_ptr<TextosMaquetados> &textos = repetidos_[&f];
        if (!textos)
            textos = std::make_unique<TextosMaquetados>(*g_, g_->font());
        textos->Dibuja(r, donde, texto);
    }
    // The painter takes a letter when it has another one.
    void Fuente(const QFont &f)
    {
        if (&f != enUso_) {
            g_->setFont(f);
            enUso_ = &f;
        }
    }
    double AltoDe(const QFont &f) const { return QFontMetricsF(f, dev_).height(); }
    // The texts of the tables' letter (8.5 points, plain or bold); null for
    // another letter.
    TextosMaquetados *Tabla(const QFont &f) const
    {
        if (f.pointSizeF() != 8.5 || f.family() != kFuente || f.italic())
            return nullptr;
        return f.bold() ? tablaNegrita_.get() : tabla_.get();
    }
    // A text's width, each text of the tables measured once: a cell's text
    // is measured to size its column, to size its row and to lay it out,
    // and words repeat down a column.
    double Ancho(const QString &texto, const QFont &f) const
    {
        TextosMaquetados *tabla = Tabla(f);
        return tabla ? tabla->Ancho(texto) : QFontMetricsF(f, dev_).horizontalAdvance(texto);
    }
    // A word's width, measured only.
    double AnchoPalabra(const QString &palabra, const QFont &f) const
    {
        TextosMaquetados *tabla = Tabla(f);
        return tabla ? tabla->AnchoParte(palabra) : QFontMetricsF(f, dev_).horizontalAdvance(palabra);
    }
    double AltoLinea() const { return altoLetra_ * 1.45; }
    // A row of n text lines.
    double AltoRenglon(int lineas) const { return altoLetra_ * (std::max(lineas, 1) + 0.45); }
    double Margen() const { return 0.8 * mm_; }
    // Half a point: a column sized to a text always takes it whole, whatever
    // the rounding of its edges.
    double Holgura() const { return dev_->logicalDpiX() / 144.0; }

    // A measured text that Parte leaves whole in that width.
    bool Cabe(const TextosMaquetados::Texto &t, double ancho) const { return ancho <= 0 || t.Ancho() <= ancho + Holgura(); }
    // A cell's text in the lines that fit its width: broken between words,
    // and inside a word only when the word alone is wider than the cell.
    QStringList Parte(const QString &texto, const QFont &f, double ancho) const
    {
        if (ancho <= 0 || Ancho(texto, f) <= ancho + Holgura())
            return {texto};
        const QFontMetricsF fm(f, dev_);
        QStringList lineas;
        QString linea;
        const auto cabe = [&](const QString &s) { return fm.horizontalAdvance(s) <= ancho + Holgura(); };
        for (const QString &palabra : texto.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString junto = linea.isEmpty() ? palabra : linea + QLatin1Char(' ') + palabra;
            if (cabe(junto)) {
                linea = junto;
                continue;
            }
            if (!linea.isEmpty())
                lineas << linea;
            linea = palabra;
            while (!cabe(linea) && linea.size() > 1) {
                int n = linea.size() - 1;
                while (n > 1 && !cabe(linea.left(n)))
                    --n;
                lineas << linea.left(n);
                linea = linea.mid(n);
            }
        }
        if (!linea.isEmpty() || lineas.isEmpty())
            lineas << linea;
        return lineas;
    }

    // The widths of a table's columns and the height of each of its rows.
    struct Medidas {
        QList<double> anchos;
        QList<bool> parte;       // a text column: its long texts go on over lines
        QList<double> altos;     // one per line
        double altoTitulos = 0;
        // Each line's cells as measured, the columns side by side: drawn
        // from there without looking their texts up again.
        std::vector<TextosMaquetados::Texto> celdas;
        const TextosMaquetados::Texto *Celdas(int fila) const { return celdas.data() + fila * anchos.size(); }
    };

    // Columns sized to their content, as tables are laid out in documents:
    // each column may take the width of its widest text (title, cells,
    // sums) and needs at least that of its widest word. When the widest
    // texts fit the page, each column takes its own and the room to spare
    // goes to the text columns in the measure of their content; otherwise each
    // column gets its widest word and the rest of the page is shared in the
    // measure of what each still lacks, its texts broken over lines. Number
    // columns always keep their width.
    Medidas Mide(const QStringList &titulos, const QList<QStringList> &lineas, const QList<bool> &derecha,
                 const QList<bool> &importe, const QList<QStringList> &totales,
                 const QList<QList<QVariant>> &sumas) const
    {
        Medidas m;
        const int n = titulos.size();
        const QFont &normal = Letra(8.5), &negrita = Letra(8.5, true);
        const auto palabra = [this](const QFont &f, const QString &texto) {
            if (!texto.contains(QLatin1Char(' ')))
                return Ancho(texto, f);
            double w = 0;
            for (const QString &p : texto.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                w = std::max(w, AnchoPalabra(p, f));
            return w;
        };
        QList<double> maximo, minimo;
        m.celdas.resize(size_t(lineas.size()) * size_t(n));
        for (int i = 0; i < n; ++i) {
            m.parte << !(derecha[i] || importe[i]);
            double mayor = Ancho(titulos[i], negrita);
            for (int r = 0; r < lineas.size(); ++r)
                if (i < lineas[r].size()) {
                    const TextosMaquetados::Texto &t = m.celdas[size_t(r) * n + i] = tabla_->Reserva(lineas[r][i]);
                    mayor = std::max(mayor, t.Ancho());
                }
            // The sums, not the totals' label, which spreads over the columns on its left.
            for (int r = 0; r < totales.size(); ++r)
                if (i < totales[r].size() && sumas[r].value(i).isValid())
                    mayor = std::max(mayor, Ancho(totales[r][i], negrita));
            maximo << std::max(mayor + 2 * Margen(), 6 * mm_);
        }
        double sumaMax = 0, sumaMin = 0;
        for (int i = 0; i < n; ++i)
            sumaMax += maximo[i];
        // The widest words matter only when the widest texts do not fit.
        if (sumaMax > ancho_)
            for (int i = 0; i < n; ++i) {
                double menor = palabra(negrita, titulos[i]);
                for (const QStringList &l : lineas)
                    if (i < l.size())
                        menor = std::max(menor, palabra(normal, l[i]));
                minimo << (m.parte[i] ? std::min(maximo[i], std::max(menor + 2 * Margen(), 6 * mm_)) : maximo[i]);
                sumaMin += minimo[i];
            }
        m.anchos = maximo;
        if (sumaMax <= ancho_) {
            double textos = 0;
            for (int i = 0; i < n; ++i)
                if (m.parte[i])
                    textos += maximo[i];
            const double base = textos > 0 ? textos : sumaMax;
            for (int i = 0; i < n && base > 0; ++i)
                if (m.parte[i] || textos <= 0)
                    m.anchos[i] += (ancho_ - sumaMax) * maximo[i] / base;
        } else if (sumaMin <= ancho_) {
            for (int i = 0; i < n; ++i)
                m.anchos[i] = minimo[i] + (maximo[i] - minimo[i]) * (ancho_ - sumaMin) / (sumaMax - sumaMin);
        } else {
            // Not even the widest words fit: the text columns share what the
            // number columns leave, and their words are broken too.
            double fijas = 0, texto = 0;
            for (int i = 0; i < n; ++i)
                (m.parte[i] ? texto : fijas) += minimo[i];
            const double resto = ancho_ - fijas;
            for (int i = 0; i < n; ++i)
                m.anchos[i] = !m.parte[i] ? minimo[i]
                              : resto > 0 && texto > 0 ? minimo[i] * resto / texto
                                                       : minimo[i] * ancho_ / sumaMin;
        }
        const auto alto = [&](const QStringList &textos, bool enNegrita, const TextosMaquetados::Texto *medidos) {
            int mas = 1;
            for (int i = 0; i < n && i < textos.size(); ++i)
                if (m.parte[i] && !(medidos && Cabe(medidos[i], m.anchos[i] - 2 * Margen())))
                    mas = std::max(mas, int(Parte(textos[i], Letra(8.5, enNegrita), m.anchos[i] - 2 * Margen()).size()));
            return AltoRenglon(mas);
        };
        m.altoTitulos = alto(titulos, true, nullptr);
        for (int r = 0; r < lineas.size(); ++r)
            m.altos << alto(lineas[r], false, m.Celdas(r));
        return m;
    }

    double AltoEncabezado() const
    {
        const int filas = (t_.campos.size() + 1) / 2;
        return AltoDe(Letra(14, true)) + 2 * AltoDe(Letra(9)) + 4 * mm_ + filas * AltoDe(Letra(9)) * 1.3 + 4 * mm_
               + (Imagen().isNull() ? 0.0 : kLadoImagen * mm_ + 2 * mm_);
    }
    // The header picture of the first row; null when there is none.
    QImage Imagen() const
    {
        if (p_.imagen.isEmpty() || doc_.filas.isEmpty())
            return QImage();
        const QVariant v = doc_.filas.first().value(p_.imagen.toUpper());
        return v.isNull() ? QImage() : QImage::fromData(v.toByteArray());
    }
    static constexpr double kLadoImagen = 35;  // mm
    double AltoPie() const { return AltoDe(Letra(8)) + 3 * mm_; }
    double AltoTotales() const
    {
        double h = 0;
        if (!t_.totales.isEmpty())
            h += t_.totales.size() * AltoLinea() + 2 * mm_;
        if (!t_.pie.isEmpty())
            h += AltoDe(Letra(9)) * 2;
        return h;
    }
    // What a page holds after the company header: the main lines, the
    // totals, then each sub-report's title, column titles and lines.
    struct Pieza {
        enum Tipo { Linea, Totales, Titulo, CabeceraSub, LineaSub, Firmas } tipo;
        int seccion = -1, fila = -1;
    };
    struct PaginaReporte {
        bool cabecera = false;   // the main column titles on top
        QList<Pieza> piezas;
    };
    double Alto(const Pieza &pz) const
    {
        switch (pz.tipo) {
        case Pieza::Totales:
            return AltoTotales();
        case Pieza::Titulo:
            return AltoTitulo();
        case Pieza::Linea:
            return principal_.altos[pz.fila];
        case Pieza::CabeceraSub:
            return secciones_[pz.seccion].altoTitulos;
        case Pieza::LineaSub:
            return secciones_[pz.seccion].altos[pz.fila];
        case Pieza::Firmas:
            return AltoFirmas();
        }
        return AltoLinea();
    }
    // Room to sign above each line, and its caption below.
    double AltoFirmas() const { return 18 * mm_ + AltoDe(Letra(9)) + 2 * mm_; }
    double AltoTitulo() const { return AltoDe(Letra(10, true)) + 3 * mm_; }

    // The pieces filled into pages in order. The main column titles head
    // the first page and every page that goes on with the main lines; a
    // sub-report's title and column titles never end a page without its
    // first line, and a page that goes on with its lines repeats its titles.
    QList<PaginaReporte> Pagina() const
    {
        QList<Pieza> piezas;
        for (int f = 0; f < t_.lineas.size(); ++f)
            piezas.append(Pieza{Pieza::Linea, -1, f});
        if (AltoTotales() > 0)
            piezas.append(Pieza{Pieza::Totales});
        for (int s = 0; s < t_.secciones.size(); ++s) {
            if (!t_.secciones[s].titulo.isEmpty())
                piezas.append(Pieza{Pieza::Titulo, s});
            piezas.append(Pieza{Pieza::CabeceraSub, s});
            for (int f = 0; f < t_.secciones[s].lineas.size(); ++f)
                piezas.append(Pieza{Pieza::LineaSub, s, f});
        }
        if (!t_.firmas.isEmpty())
            piezas.append(Pieza{Pieza::Firmas});
        const double util = alto_ - AltoEncabezado() - AltoPie();
        QList<PaginaReporte> paginas{PaginaReporte{true, {}}};
        double usado = principal_.altoTitulos;
        for (int i = 0; i < piezas.size(); ++i) {
            double necesita = Alto(piezas[i]);
            for (int j = i; j + 1 < piezas.size()
                            && (piezas[j].tipo == Pieza::Titulo || piezas[j].tipo == Pieza::CabeceraSub);
                 ++j)
                necesita += Alto(piezas[j + 1]);
            if (usado + necesita > util && !paginas.last().piezas.isEmpty()) {
                PaginaReporte nueva;
                usado = 0;
                if (piezas[i].tipo == Pieza::Linea || piezas[i].tipo == Pieza::Totales) {
                    nueva.cabecera = true;
                    usado = principal_.altoTitulos;
                } else if (piezas[i].tipo == Pieza::LineaSub) {
                    nueva.piezas.append(Pieza{Pieza::CabeceraSub, piezas[i].seccion});
                    usado = secciones_[piezas[i].seccion].altoTitulos;
                }
                paginas.append(nueva);
            }
            paginas.last().piezas.append(piezas[i]);
            usado += Alto(piezas[i]);
        }
        return paginas;
    }

    double Encabezado()
    {
        QPainter &g = *g_;
        double y = 0;
        g.setPen(Qt::black);
        Fuente(Letra(14, true));
        const double alto14 = AltoDe(Letra(14, true));
        g.drawText(QRectF(0, y, ancho_ * 0.6, alto14), Qt::AlignLeft | Qt::AlignVCenter, t_.empresa);
        g.drawText(QRectF(ancho_ * 0.45, y, ancho_ * 0.55, alto14), Qt::AlignRight | Qt::AlignVCenter, t_.titulo);
        y += alto14;
        Fuente(Letra(9));
        const double alto9 = AltoDe(Letra(9));
        Repite(Letra(9), QRectF(0, y, ancho_ * 0.6, alto9), Qt::AlignLeft, t_.domicilio);
        const QString &numero = t_.numero;
        if (!numero.isEmpty()) {
            Fuente(Letra(10, true));
            Repite(Letra(10, true), QRectF(ancho_ * 0.5, y, ancho_ * 0.5, alto9), Qt::AlignRight, QStringLiteral("N° ") + numero);
        }
        y += alto9;
        Fuente(Letra(9));
        Repite(Letra(9), QRectF(0, y, ancho_ * 0.6, alto9), Qt::AlignLeft, t_.cuit);
        const QString &copia = t_.copia;
        if (!copia.isEmpty()) {
            Fuente(Letra(9, true));
            Repite(Letra(9, true), QRectF(ancho_ * 0.5, y, ancho_ * 0.5, alto9), Qt::AlignRight, copia);
        }
        y += alto9 + 2 * mm_;
        g.setPen(QPen(Qt::black, 0.4 * mm_));
        g.drawLine(QPointF(0, y), QPointF(ancho_, y));
        y += 2 * mm_;
        g.setPen(Qt::black);
        const auto &campos = t_.campos;
        const double altoCampo = alto9 * 1.3;
        for (int i = 0; i < campos.size(); ++i) {
            const CampoMedido &c = camposMedidos_[i];
            const double x = (i % 2) * ancho_ / 2;
            const double yy = y + (i / 2) * altoCampo;
            Fuente(Letra(9, true));
            g.drawText(QRectF(x, yy, c.ancho, altoCampo), Qt::AlignLeft | Qt::AlignVCenter, c.etiqueta);
            Fuente(Letra(9));
            g.drawText(QRectF(x + c.ancho, yy, ancho_ / 2 - c.ancho - 2 * mm_, altoCampo), Qt::AlignLeft | Qt::AlignVCenter,
                       c.valor);
        }
        const QImage imagen = Imagen();
        if (!imagen.isNull()) {
            // Kept square and unsmoothed, so a code stays readable.
            const double lado = kLadoImagen * mm_;
            const double yy = y + ((campos.size() + 1) / 2) * altoCampo + 1 * mm_;
            g.setRenderHint(QPainter::SmoothPixmapTransform, false);
            g.drawImage(QRectF(ancho_ - lado, yy, lado, lado), imagen);
        }
        return AltoEncabezado() - 0.0;
    }


    // A header field: its label with the colon, the label's width, and the
    // value as it fits beside it.
    struct CampoMedido {
        QString etiqueta;
        double ancho = 0;
        QString valor;
    };
    // The header fields as every page shows them, measured once.
    std::vector<CampoMedido> MideCampos() const
    {
        std::vector<CampoMedido> out;
        for (const auto &campo : t_.campos) {
            CampoMedido c;
            c.etiqueta = campo.first + QStringLiteral(": ");
            c.ancho = QFontMetricsF(Letra(9, true), dev_).horizontalAdvance(c.etiqueta);
            c.valor = QFontMetricsF(Letra(9), dev_).elidedText(campo.second, Qt::ElideRight, ancho_ / 2 - c.ancho - 2 * mm_);
            out.push_back(c);
        }
        return out;
    }

    enum class Estilo { Titulos, Normal, Sombreada };

    // One row of a table: titles on grey, a line (every second one shaded),
    // each cell's text from the top, broken over lines in a text column.
    double Renglon(double y, const Medidas &m, double alto, const QStringList &textos, const QList<bool> &derecha,
                   Estilo tipo, const TextosMaquetados::Texto *medidos = nullptr)
    {
        if (tipo == Estilo::Titulos)
            g_->fillRect(QRectF(0, y, ancho_, alto), QColor(225, 225, 225));
        else if (tipo == Estilo::Sombreada)
            g_->fillRect(QRectF(0, y, ancho_, alto), QColor(245, 245, 245));
        g_->setPen(Qt::black);
        const QFont &f = Letra(8.5, tipo == Estilo::Titulos);
        double x = 0;
        for (int i = 0; i < m.anchos.size() && i < textos.size(); ++i) {
            Celda(QRectF(x, y, m.anchos[i], alto), textos[i], derecha[i], f, m.parte[i], medidos ? medidos + i : nullptr);
            x += m.anchos[i];
        }
        if (tipo == Estilo::Titulos) {
            g_->setPen(QPen(Qt::black, 0.2 * mm_));
            g_->drawLine(QPointF(0, y + alto), QPointF(ancho_, y + alto));
        }
        return y + alto;
    }

    // `medido`: the text as the table's measure found it, when it did.
    void Celda(const QRectF &r, const QString &texto, bool derecha, const QFont &f, bool parte,
               const TextosMaquetados::Texto *medido = nullptr)
    {
        const double linea = altoLetra_;
        const QRectF dentro = r.adjusted(Margen(), linea * 0.225, -Margen(), 0);
        Fuente(f);
        const Qt::Alignment donde = (derecha ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop;
        TextosMaquetados &tabla = *Tabla(f);
        const TextosMaquetados::Texto t = medido ? *medido : tabla.Mide(texto);
        if (!parte) {
            const QRectF caja = dentro.adjusted(-Holgura(), 0, Holgura(), 0);
            const double cabe = dentro.width() + Holgura();
            if (t.Ancho() <= cabe && !texto.contains(QChar(0x9c)))  // no variants to choose from
                tabla.Dibuja(caja, donde, texto, t, medido != nullptr);
            else
                tabla.Dibuja(caja, donde, QFontMetricsF(f, dev_).elidedText(texto, Qt::ElideRight, cabe));
            return;
        }
        if (Cabe(t, dentro.width())) {
            tabla.Dibuja(QRectF(dentro.left(), dentro.top(), dentro.width(), linea), donde, texto, t, medido != nullptr);
            return;
        }
        const QStringList lineas = Parte(texto, f, dentro.width());
        for (int k = 0; k < lineas.size(); ++k)
            tabla.Dibuja(QRectF(dentro.left(), dentro.top() + k * linea, dentro.width(), linea), donde, lineas[k]);
    }

    double TituloSeccion(double y, const QString &titulo)
    {
        g_->setPen(Qt::black);
        Fuente(Letra(10, true));
        g_->drawText(QRectF(0, y + 2 * mm_, ancho_, AltoDe(Letra(10, true))), Qt::AlignLeft | Qt::AlignVCenter, titulo);
        return y + AltoTitulo();
    }

    // The totals rows (one per group of the form's "totalPor", else one):
    // each sum under its column, the label on the left of the first sum.
    double Totales(double y)
    {
        const double inicio = y;
        const double alto = AltoLinea();
        if (!t_.totales.isEmpty()) {
            y += 1 * mm_;
            g_->setPen(QPen(Qt::black, 0.3 * mm_));
            g_->drawLine(QPointF(0, y), QPointF(ancho_, y));
            const QFont &f = Letra(8.5, true);
            for (int r = 0; r < t_.totales.size(); ++r) {
                const QStringList &fila = t_.totales[r];
                const QList<QVariant> &cifras = t_.cifrasTotales[r];
                double x = 0;
                double primeraSuma = -1;
                for (int i = 0; i < principal_.anchos.size() && i < fila.size(); ++i) {
                    if (cifras[i].isValid()) {
                        if (primeraSuma < 0)
                            primeraSuma = x;
                        Celda(QRectF(x, y, principal_.anchos[i], alto), fila[i], true, f, false);
                    }
                    x += principal_.anchos[i];
                }
                const int etiqueta = int(std::find_if(fila.begin(), fila.end(), [](const QString &s) { return !s.isEmpty(); })
                                         - fila.begin());
                if (etiqueta < fila.size() && !cifras[etiqueta].isValid())
                    Celda(QRectF(0, y, primeraSuma > 0 ? primeraSuma : ancho_, alto), fila[etiqueta], false, f, false);
                y += alto;
            }
            y += 1 * mm_;
        }
        if (!t_.pie.isEmpty()) {
            Fuente(Letra(9));
            g_->drawText(QRectF(0, y, ancho_, AltoDe(Letra(9)) * 2), Qt::AlignLeft | Qt::TextWordWrap, t_.pie);
        }
        return inicio + AltoTotales();
    }

    // One line to sign per caption, side by side across the page.
    double Firmas(double y)
    {
        const int n = int(t_.firmas.size());
        const double espacio = ancho_ / n;
        const double linea = y + 18 * mm_;
        g_->setPen(QPen(Qt::black, 0.2 * mm_));
        Fuente(Letra(9));
        for (int i = 0; i < n; ++i) {
            const double x = i * espacio;
            g_->drawLine(QPointF(x + 4 * mm_, linea), QPointF(x + espacio - 4 * mm_, linea));
            g_->drawText(QRectF(x, linea + 1 * mm_, espacio, AltoDe(Letra(9))), Qt::AlignHCenter | Qt::AlignTop,
                         t_.firmas[i]);
        }
        return y + AltoFirmas();
    }

    void Pie(int pagina, int paginas)
    {
        const double alto = AltoDe(Letra(8));
        const double y = alto_ - alto;
        g_->setPen(QPen(Qt::black, 0.2 * mm_));
        g_->drawLine(QPointF(0, y - 1 * mm_), QPointF(ancho_, y - 1 * mm_));
        Fuente(Letra(8));
        Repite(Letra(8), QRectF(0, y, ancho_ / 2, alto), Qt::AlignLeft,
               QStringLiteral("Impreso el ") + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")));
        g_->drawText(QRectF(ancho_ / 2, y, ancho_ / 2, alto), Qt::AlignRight,
                     QStringLiteral("Página %1 de %2").arg(pagina).arg(paginas));
    }

    const DocumentoReporte &doc_;
    const Plantilla &p_;
    QPagedPaintDevice *dev_;
    QPainter *g_ = nullptr;
    double mm_ = 1, ancho_ = 0, alto_ = 0;
    double altoLetra_ = 0;  // the height of the tables' letter
    TextosReporte t_;
    Medidas principal_;
    QList<Medidas> secciones_;
    std::unique_ptr<TextosMaquetados> tabla_, tablaNegrita_;
    std::map<const QFont *, std::unique_ptr<TextosMaquetados>> repetidos_;  // by letter
    std::vector<CampoMedido> camposMedidos_;
    struct Letra_ {
        double puntos;
        bool negrita;
        QFont fuente;
    };
    mutable std::deque<Letra_> letras_;  // kept in place: the letters are handed out by reference
    const QFont *enUso_ = nullptr;        // the painter's letter
};



} // namespace

void PreparaPagina(QPagedPaintDevice *dev)
{
    dev->setPageSize(QPageSize(QPageSize::A4));
    dev->setPageOrientation(QPageLayout::Portrait);
    dev->setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
}

void PintaDocumento(const DocumentoReporte &doc, QPagedPaintDevice *dispositivo)
{
    Maquetador(doc, dispositivo).Pinta();
}

void EscribePdf(const DocumentoReporte &doc, const QString &ruta)
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    {
        QPdfWriter pdf(ruta);
        pdf.setResolution(300);
        pdf.setTitle(doc.plantilla->titulo);
        pdf.setCreator(QStringLiteral("Pañol"));
        PreparaPagina(&pdf);
        PintaDocumento(doc, &pdf);
    }
    if (!QFileInfo(ruta).isFile() || QFileInfo(ruta).size() == 0)
        throw vb::Error(75, QStringLiteral("No se puede escribir el archivo ") + ruta, QStringLiteral("ClsReporte"));
}

} // namespace printing
