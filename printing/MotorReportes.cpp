#include "printing/MotorReportes.h"

#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "printing/ConsultaFormulario.h"
#include "printing/PlantillasReporte.h"
#include "printing/SeleccionReporte.h"
#include "shell/ModGlobal_Cfg.h"
#include "shell/ModGlobal_Configuracion.h"
#include "vb/App.h"
#include "vb/Regional.h"
#include "vb/Vb.h"
#include "vb/VbError.h"
#include "vb/Win1252.h"
#include "vb/ui.h"

#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QUuid>
#include <algorithm>
#include <cmath>

namespace printing {

namespace {

const QString kFuente = QStringLiteral("DejaVu Sans");

QString Grupos(const QString &entero)
{
    QString out;
    const QChar miles = regional::Current().thousands;
    const int n = entero.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += miles;
        out += entero[i];
    }
    return out;
}

// A number with the regional separators: "importe" with two decimals,
// "numero" with up to four and no trailing zeros.
QString FormateaNumero(double valor, bool importe)
{
    QString t = QString::number(std::fabs(valor), 'f', importe ? 2 : 4);
    QString entero = t.section(QLatin1Char('.'), 0, 0);
    QString decimales = t.section(QLatin1Char('.'), 1);
    if (!importe) {
        while (decimales.endsWith(QLatin1Char('0')))
            decimales.chop(1);
    }
    QString out = Grupos(entero);
    if (!decimales.isEmpty())
        out += regional::Current().decimal + decimales;
    const bool cero = t.count(QLatin1Char('0')) + 1 == t.size() || valor == 0;
    return (valor < 0 && !cero ? QStringLiteral("-") : QString()) + out;
}

QString Formatea(const QVariant &v, const QString &formato)
{
    if (v.isNull())
        return QString();
    if (formato == QLatin1String("numero") || formato == QLatin1String("importe"))
        return FormateaNumero(v.toDouble(), formato == QLatin1String("importe"));
    if (formato == QLatin1String("fecha")) {
        const QDateTime d = v.toDateTime();
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : v.toString();
    }
    if (formato == QLatin1String("comprobante")) {
        const QString id = v.toString().trimmed();
        return id.size() == 13 ? id.left(4) + QLatin1Char('-') + id.mid(4, 8) + QLatin1Char('-') + id.right(1) : id;
    }
    return dbtext::ValorCampo(v).trimmed();
}

QVariant Valor(const QMap<QString, QVariant> &fila, const QString &campo)
{
    return fila.value(campo.toUpper());
}

bool Muestra(const ColumnaPlantilla &c, const QMap<QString, QVariant> &fila)
{
    return c.siCampo.isEmpty()
           || Valor(fila, c.siCampo).toString().trimmed().compare(c.siValor, Qt::CaseInsensitive) == 0;
}

// The company lines of the header: the formulas the dispatcher hands over
// win; otherwise the company data of the configuration.
struct Empresa {
    QString nombre, domicilio, cuit;
};

Empresa DatosDeLaEmpresa(const DocumentoReporte &doc)
{
    Empresa e;
    QString razon, cuit, inicio, iibb, condicion, pdv, domicilio;
    vb::TrySilently([&] { ModGlobal::DatosEmpresa(QString(), razon, cuit, inicio, iibb, condicion, pdv, domicilio); });
    const auto formula = [&](std::initializer_list<const char *> nombres) {
        for (const char *n : nombres) {
            const QString v = doc.formulas.value(QString::fromLatin1(n).toUpper()).trimmed();
            if (!v.isEmpty())
                return v;
        }
        return QString();
    };
    e.nombre = formula({"NombreEmpresa", "Empresa"});
    if (e.nombre.isEmpty())
        e.nombre = razon.trimmed();
    e.domicilio = formula({"Direccion"});
    if (e.domicilio.isEmpty())
        e.domicilio = domicilio.simplified();
    e.cuit = formula({"CUIT"});
    if (e.cuit.isEmpty() && !cuit.trimmed().isEmpty())
        e.cuit = QStringLiteral("CUIT: ") + cuit.trimmed();
    return e;
}

bool EsNumero(const ColumnaPlantilla &c)
{
    return c.formato == QLatin1String("numero") || c.formato == QLatin1String("importe");
}

// The column titles and one line of texts per row (the line number first
// when numbered), with the number behind each number cell.
void Tabla(const QList<ColumnaPlantilla> &columnas, const QList<QMap<QString, QVariant>> &filas, bool numera,
           QStringList &titulos, QList<bool> &derecha, QList<bool> &importe, QList<QStringList> &lineas,
           QList<QList<QVariant>> &cifras)
{
    if (numera) {
        titulos << QStringLiteral("N°");
        derecha << true;
        importe << false;
    }
    for (const auto &c : columnas) {
        titulos << c.titulo;
        derecha << c.derecha;
        importe << (c.formato == QLatin1String("importe"));
    }
    for (int f = 0; f < filas.size(); ++f) {
        const auto &fila = filas[f];
        QStringList linea;
        QList<QVariant> numeros;
        if (numera) {
            linea << QString::number(f + 1);
            numeros << f + 1;
        }
        for (const auto &c : columnas) {
            const bool muestra = Muestra(c, fila);
            const QVariant v = Valor(fila, c.campo);
            linea << (muestra ? Formatea(v, c.formato) : QString());
            numeros << (muestra && EsNumero(c) && !v.isNull() ? QVariant(v.toDouble()) : QVariant());
        }
        lineas << linea;
        cifras << numeros;
    }
}

} // namespace

TextosReporte TextosDe(const DocumentoReporte &doc)
{
    const Plantilla &p = *doc.plantilla;
    TextosReporte t;
    const Empresa e = DatosDeLaEmpresa(doc);
    t.empresa = e.nombre;
    t.domicilio = e.domicilio;
    t.cuit = e.cuit;
    t.titulo = p.titulo;
    const auto primera = doc.filas.isEmpty() ? QMap<QString, QVariant>() : doc.filas.first();
    t.numero = doc.filas.isEmpty() ? QString() : Formatea(Valor(primera, p.numero), p.formatoNumero);
    t.copia = doc.formulas.value(QStringLiteral("ENCABEZADO")).trimmed();
    for (const auto &c : p.encabezado) {
        const QString v = c.formula.isEmpty() ? Formatea(Valor(primera, c.campo), c.formato)
                                              : doc.formulas.value(c.formula.toUpper()).trimmed();
        if (!v.isEmpty())
            t.campos.append({c.etiqueta, v});
    }
    Tabla(p.columnas, doc.filas, p.numeraLineas, t.titulos, t.derecha, t.importe, t.lineas, t.cifras);
    if (std::any_of(p.columnas.begin(), p.columnas.end(), [](const auto &c) { return c.total; })) {
        // Quantities of different units are never added up: one row per
        // value of the grouping column, in the order the lines show them.
        QStringList grupos;
        if (!p.totalPor.isEmpty())
            for (const auto &fila : doc.filas) {
                const QString g = Formatea(Valor(fila, p.totalPor), QString());
                if (!grupos.contains(g))
                    grupos << g;
            }
        if (grupos.isEmpty())
            grupos << QString();
        for (const QString &grupo : grupos) {
            QStringList textos;
            QList<QVariant> cifras;
            if (p.numeraLineas) {
                textos << QString();
                cifras << QVariant();
            }
            for (const auto &c : p.columnas) {
                double suma = 0;
                if (c.total)
                    for (const auto &fila : doc.filas)
                        if (Muestra(c, fila) && (p.totalPor.isEmpty() || Formatea(Valor(fila, p.totalPor), QString()) == grupo))
                            suma += Valor(fila, c.campo).toDouble();
                textos << (c.total ? FormateaNumero(suma, c.formato == QLatin1String("importe")) : QString());
                cifras << (c.total ? QVariant(suma) : QVariant());
            }
            // The label in the first column that holds no sum.
            const auto libre = std::find(textos.begin(), textos.end(), QString());
            if (libre != textos.end())
                *libre = grupo.isEmpty() ? p.etiquetaTotal : p.etiquetaTotal + QLatin1Char(' ') + grupo;
            t.totales << textos;
            t.cifrasTotales << cifras;
        }
    }
    t.pie = p.pie.isEmpty() ? QString() : doc.formulas.value(p.pie.toUpper()).trimmed();
    for (const auto &seccion : doc.secciones) {
        const SubReportePlantilla &sub = p.subreportes[seccion.indice];
        TextosReporte::Seccion ts;
        ts.titulo = sub.titulo;
        Tabla(sub.columnas, seccion.filas, false, ts.titulos, ts.derecha, ts.importe, ts.lineas, ts.cifras);
        t.secciones << ts;
    }
    return t;
}

namespace {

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
        mm_ = dev_->logicalDpiX() / 25.4;
        ancho_ = dev_->width();
        alto_ = dev_->height();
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
                                pz.fila % 2 == 1 ? Estilo::Sombreada : Estilo::Normal);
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
                                pz.fila % 2 == 1 ? Estilo::Sombreada : Estilo::Normal);
                    break;
                }
                }
            }
            Pie(i + 1, paginas.size());
        }
        painter.end();
    }

private:
    QFont Letra(double puntos, bool negrita = false) const
    {
        QFont f(kFuente);
        f.setPointSizeF(puntos);
        f.setBold(negrita);
        return f;
    }
    double AltoDe(const QFont &f) const { return QFontMetricsF(f, dev_).height(); }
    double AltoLinea() const { return AltoDe(Letra(8.5)) * 1.45; }
    // A row of n text lines.
    double AltoRenglon(int lineas) const { return AltoDe(Letra(8.5)) * (std::max(lineas, 1) + 0.45); }
    double Margen() const { return 0.8 * mm_; }
    // Half a point: a column sized to a text always takes it whole, whatever
    // the rounding of its edges.
    double Holgura() const { return dev_->logicalDpiX() / 144.0; }

    // A cell's text in the lines that fit its width: broken between words,
    // and inside a word only when the word alone is wider than the cell.
    QStringList Parte(const QString &texto, const QFont &f, double ancho) const
    {
        const QFontMetricsF fm(f, dev_);
        if (ancho <= 0 || fm.horizontalAdvance(texto) <= ancho + Holgura())
            return {texto};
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
        const QFontMetricsF normal(Letra(8.5), dev_), negrita(Letra(8.5, true), dev_);
        const auto palabra = [](const QFontMetricsF &fm, const QString &texto) {
            double w = 0;
            for (const QString &p : texto.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                w = std::max(w, fm.horizontalAdvance(p));
            return w;
        };
        QList<double> maximo, minimo;
        for (int i = 0; i < n; ++i) {
            m.parte << !(derecha[i] || importe[i]);
            double mayor = negrita.horizontalAdvance(titulos[i]);
            double menor = palabra(negrita, titulos[i]);
            for (const QStringList &l : lineas)
                if (i < l.size()) {
                    mayor = std::max(mayor, normal.horizontalAdvance(l[i]));
                    menor = std::max(menor, palabra(normal, l[i]));
                }
            // The sums, not the totals' label, which spreads over the columns on its left.
            for (int r = 0; r < totales.size(); ++r)
                if (i < totales[r].size() && sumas[r].value(i).isValid())
                    mayor = std::max(mayor, negrita.horizontalAdvance(totales[r][i]));
            mayor = std::max(mayor + 2 * Margen(), 6 * mm_);
            maximo << mayor;
            minimo << (m.parte[i] ? std::min(mayor, std::max(menor + 2 * Margen(), 6 * mm_)) : mayor);
        }
        double sumaMax = 0, sumaMin = 0;
        for (int i = 0; i < n; ++i) {
            sumaMax += maximo[i];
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
        const auto alto = [&](const QStringList &textos, bool enNegrita) {
            int mas = 1;
            for (int i = 0; i < n && i < textos.size(); ++i)
                if (m.parte[i])
                    mas = std::max(mas, int(Parte(textos[i], Letra(8.5, enNegrita), m.anchos[i] - 2 * Margen()).size()));
            return AltoRenglon(mas);
        };
        m.altoTitulos = alto(titulos, true);
        for (const QStringList &l : lineas)
            m.altos << alto(l, false);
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
        enum Tipo { Linea, Totales, Titulo, CabeceraSub, LineaSub } tipo;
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
        }
        return AltoLinea();
    }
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
        g.setFont(Letra(14, true));
        const double alto14 = AltoDe(Letra(14, true));
        g.drawText(QRectF(0, y, ancho_ * 0.6, alto14), Qt::AlignLeft | Qt::AlignVCenter, t_.empresa);
        g.drawText(QRectF(ancho_ * 0.45, y, ancho_ * 0.55, alto14), Qt::AlignRight | Qt::AlignVCenter, p_.titulo);
        y += alto14;
        g.setFont(Letra(9));
        const double alto9 = AltoDe(Letra(9));
        g.drawText(QRectF(0, y, ancho_ * 0.6, alto9), Qt::AlignLeft, t_.domicilio);
        const QString &numero = t_.numero;
        if (!numero.isEmpty()) {
            g.setFont(Letra(10, true));
            g.drawText(QRectF(ancho_ * 0.5, y, ancho_ * 0.5, alto9), Qt::AlignRight, QStringLiteral("N° ") + numero);
        }
        y += alto9;
        g.setFont(Letra(9));
        g.drawText(QRectF(0, y, ancho_ * 0.6, alto9), Qt::AlignLeft, t_.cuit);
        const QString &copia = t_.copia;
        if (!copia.isEmpty()) {
            g.setFont(Letra(9, true));
            g.drawText(QRectF(ancho_ * 0.5, y, ancho_ * 0.5, alto9), Qt::AlignRight, copia);
        }
        y += alto9 + 2 * mm_;
        g.setPen(QPen(Qt::black, 0.4 * mm_));
        g.drawLine(QPointF(0, y), QPointF(ancho_, y));
        y += 2 * mm_;
        g.setPen(Qt::black);
        const auto &campos = t_.campos;
        const double altoCampo = alto9 * 1.3;
        for (int i = 0; i < campos.size(); ++i) {
            const double x = (i % 2) * ancho_ / 2;
            const double yy = y + (i / 2) * altoCampo;
            g.setFont(Letra(9, true));
            const QString etiqueta = campos[i].first + QStringLiteral(": ");
            const double we = QFontMetricsF(Letra(9, true), dev_).horizontalAdvance(etiqueta);
            g.drawText(QRectF(x, yy, we, altoCampo), Qt::AlignLeft | Qt::AlignVCenter, etiqueta);
            g.setFont(Letra(9));
            const double resto = ancho_ / 2 - we - 2 * mm_;
            g.drawText(QRectF(x + we, yy, resto, altoCampo), Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetricsF(Letra(9), dev_).elidedText(campos[i].second, Qt::ElideRight, resto));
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


    enum class Estilo { Titulos, Normal, Sombreada };

    // One row of a table: titles on grey, a line (every second one shaded),
    // each cell's text from the top, broken over lines in a text column.
    double Renglon(double y, const Medidas &m, double alto, const QStringList &textos, const QList<bool> &derecha,
                   Estilo tipo)
    {
        if (tipo == Estilo::Titulos)
            g_->fillRect(QRectF(0, y, ancho_, alto), QColor(225, 225, 225));
        else if (tipo == Estilo::Sombreada)
            g_->fillRect(QRectF(0, y, ancho_, alto), QColor(245, 245, 245));
        g_->setPen(Qt::black);
        const QFont f = Letra(8.5, tipo == Estilo::Titulos);
        double x = 0;
        for (int i = 0; i < m.anchos.size() && i < textos.size(); ++i) {
            Celda(QRectF(x, y, m.anchos[i], alto), textos[i], derecha[i], f, m.parte[i]);
            x += m.anchos[i];
        }
        if (tipo == Estilo::Titulos) {
            g_->setPen(QPen(Qt::black, 0.2 * mm_));
            g_->drawLine(QPointF(0, y + alto), QPointF(ancho_, y + alto));
        }
        return y + alto;
    }

    void Celda(const QRectF &r, const QString &texto, bool derecha, const QFont &f, bool parte)
    {
        const double linea = AltoDe(Letra(8.5));
        const QRectF dentro = r.adjusted(Margen(), linea * 0.225, -Margen(), 0);
        g_->setFont(f);
        const Qt::Alignment donde = (derecha ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop;
        if (!parte) {
            g_->drawText(dentro.adjusted(-Holgura(), 0, Holgura(), 0), donde,
                         QFontMetricsF(f, dev_).elidedText(texto, Qt::ElideRight, dentro.width() + Holgura()));
            return;
        }
        const QStringList lineas = Parte(texto, f, dentro.width());
        for (int k = 0; k < lineas.size(); ++k)
            g_->drawText(QRectF(dentro.left(), dentro.top() + k * linea, dentro.width(), linea), donde, lineas[k]);
    }

    double TituloSeccion(double y, const QString &titulo)
    {
        g_->setPen(Qt::black);
        g_->setFont(Letra(10, true));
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
            const QFont f = Letra(8.5, true);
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
            g_->setFont(Letra(9));
            g_->drawText(QRectF(0, y, ancho_, AltoDe(Letra(9)) * 2), Qt::AlignLeft | Qt::TextWordWrap, t_.pie);
        }
        return inicio + AltoTotales();
    }

    void Pie(int pagina, int paginas)
    {
        const double alto = AltoDe(Letra(8));
        const double y = alto_ - alto;
        g_->setPen(QPen(Qt::black, 0.2 * mm_));
        g_->drawLine(QPointF(0, y - 1 * mm_), QPointF(ancho_, y - 1 * mm_));
        g_->setFont(Letra(8));
        g_->drawText(QRectF(0, y, ancho_ / 2, alto), Qt::AlignLeft,
                     QStringLiteral("Impreso el ") + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")));
        g_->drawText(QRectF(ancho_ / 2, y, ancho_ / 2, alto), Qt::AlignRight,
                     QStringLiteral("Página %1 de %2").arg(pagina).arg(paginas));
    }

    const DocumentoReporte &doc_;
    const Plantilla &p_;
    QPagedPaintDevice *dev_;
    QPainter *g_ = nullptr;
    double mm_ = 1, ancho_ = 0, alto_ = 0;
    TextosReporte t_;
    Medidas principal_;
    QList<Medidas> secciones_;
};


void PreparaPagina(QPagedPaintDevice *dev)
{
    dev->setPageSize(QPageSize(QPageSize::A4));
    dev->setPageOrientation(QPageLayout::Portrait);
    dev->setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
}

} // namespace

bool LeeFormula(const QString &texto, QString &nombre, QString &valor)
{
    const int igual = texto.indexOf(QLatin1Char('='));
    if (igual <= 0)
        return false;
    nombre = texto.left(igual).trimmed();
    const QString resto = texto.mid(igual + 1);
    const int primera = resto.indexOf(QLatin1Char('\''));
    const int ultima = resto.lastIndexOf(QLatin1Char('\''));
    valor = primera >= 0 && ultima > primera ? resto.mid(primera + 1, ultima - primera - 1) : resto.trimmed();
    return !nombre.isEmpty();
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

void MotorReportes::ConfiguraInicio(const QString &carpetaPrograma)
{
    ClsReporte::ConfiguraInicio(carpetaPrograma);
    vb::TrySilently([&] { InstalaPlantillas(carpetaPrograma); });
}

QString MotorReportes::ResuelveArchivo(const QString &reporte) const
{
    QString ruta = reporte.trimmed();
    ruta.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!ruta.endsWith(QLatin1String(".rpt"), Qt::CaseInsensitive))
        ruta += QStringLiteral(".rpt");
    if (QFileInfo(ruta).isRelative()) {
        const QString carpeta = carpeta_.isEmpty() ? app::DataFolder() : carpeta_;
        ruta = QDir(carpeta).filePath(ruta);
    }
    ruta = win1252::FindPath(ruta);
    if (!QFileInfo(ruta).isFile())
        throw vb::Error(vb::ErrFileNotFound, QStringLiteral("No se encuentra el Formulario ") + ruta,
                        QStringLiteral("ClsReporte"));
    return ruta;
}

namespace {

QList<QMap<QString, QVariant>> LeeFilas(const QString &sql, const QString &archivo)
{
    QList<QMap<QString, QVariant>> filas;
    // What the form, the selection and the sort made of the statement is
    // checked as a whole before anything of it runs.
    VerificaSentencia(sql, QFileInfo(archivo).fileName());
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(sql, rs);
    if (rs.State() != ado::adStateOpen)
        throw vb::Error(vb::ErrObjectClosed, QStringLiteral("No se pudieron leer los datos del reporte ") + archivo,
                        QStringLiteral("ClsReporte"));
    while (!rs.isEOF()) {
        QMap<QString, QVariant> fila;
        for (int i = 0; i < rs.Fields().Count(); ++i)
            fila[rs.Fields().Item(i).Name.toUpper()] = rs.Fields().Item(i).Value;
        filas.append(fila);
        rs.MoveNext();
    }
    gBaseDatos().CierraRecordset(rs);
    return filas;
}

// A value of the main rows as an SQL literal: numbers as they are, any
// other value quoted.
QString Literal(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 17);
    default:
        return QLatin1Char('\'') + dbtext::DoblaComillas(v.toString()) + QLatin1Char('\'');
    }
}

} // namespace

DocumentoReporte MotorReportes::Prepara(const QString &reporte, const QStringList &camposOrden,
                                        const QString &seleccion,
                                        const std::array<std::optional<QString>, 5> &formulas,
                                        const std::array<QString, 3> &subReportes) const
{
    DocumentoReporte doc;
    doc.archivo = ResuelveArchivo(reporte);
    QFile f(doc.archivo);
    if (!f.open(QIODevice::ReadOnly))
        throw vb::Error(vb::ErrFileNotFound, QStringLiteral("No se encuentra el Formulario ") + doc.archivo,
                        QStringLiteral("ClsReporte"));
    auto plantilla = std::make_shared<Plantilla>(LeePlantilla(f.read(1024 * 1024 + 1), QFileInfo(doc.archivo).fileName()));
    doc.plantilla = plantilla;

    // The list given to AsignaFormulas first; the texts of this print win.
    QString nombre, valor;
    for (const QString &t : formulas_)
        if (LeeFormula(t, nombre, valor))
            doc.formulas[nombre.toUpper()] = valor;
    for (const auto &t : formulas)
        if (t && LeeFormula(*t, nombre, valor))
            doc.formulas[nombre.toUpper()] = valor;

    const ColumnaDe columna = [&](const QString &tabla, const QString &campo) {
        const auto it = plantilla->tablas.find(tabla.toUpper());
        if (it == plantilla->tablas.end())
            throw vb::Error(vb::ErrInvalidCall,
                            QStringLiteral("El formulario %1 no lee la tabla %2").arg(plantilla->nombre, tabla),
                            QStringLiteral("ClsReporte"));
        QString c = campo;
        c.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
        return it.value() + QStringLiteral(".[") + c + QLatin1Char(']');
    };
    QString sql = plantilla->consulta;
    const QString donde = SeleccionASql(seleccion, columna);
    if (!donde.isEmpty())
        sql += QStringLiteral(" WHERE ") + donde;
    QString orden = OrdenASql(camposOrden, columna);
    if (orden.isEmpty())
        orden = plantilla->orden;
    if (!orden.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + orden;

    doc.filas = LeeFilas(sql, doc.archivo);

    // The sub-reports the print names; names the form does not declare are
    // ignored.
    for (int i = 0; i < plantilla->subreportes.size(); ++i) {
        const SubReportePlantilla &sub = plantilla->subreportes[i];
        if (std::none_of(subReportes.begin(), subReportes.end(),
                         [&](const QString &n) { return vb::Igual(n.trimmed(), sub.nombre); }))
            continue;
        QString condicion = donde;
        if (!sub.campoEnlace.isEmpty()) {
            QStringList valores;
            for (const auto &fila : doc.filas) {
                const QVariant v = Valor(fila, sub.campoEnlace);
                if (!v.isNull() && !valores.contains(Literal(v)))
                    valores << Literal(v);
            }
            if (valores.isEmpty())
                continue;
            condicion = sub.columnaEnlace + QStringLiteral(" IN (") + valores.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        QString sqlSub = sub.consulta;
        if (!condicion.isEmpty())
            sqlSub += QStringLiteral(" WHERE ") + condicion;
        if (!sub.orden.isEmpty())
            sqlSub += QStringLiteral(" ORDER BY ") + sub.orden;
        DocumentoReporte::Seccion seccion{i, LeeFilas(sqlSub, doc.archivo)};
        if (!seccion.filas.isEmpty())
            doc.secciones << seccion;
    }
    return doc;
}

namespace {

// The mail module's composer of a mail with a report attached.
ComponeCorreo &Compositor()
{
    static ComponeCorreo compone;
    return compone;
}

} // namespace

void MotorReportes::ImprimeReporte(const QString &reporte, const QStringList &camposOrden, const QString &seleccion,
                                   const QString &, const std::array<std::optional<QString>, 5> &formulas,
                                   const std::array<QString, 3> &subReportes)
{
    const DocumentoReporte doc = Prepara(reporte, camposOrden, seleccion, formulas, subReportes);
    const int destino = Destino();
    if (destino == DestinoArchivo()) {
        const QString ruta = Propiedad(QStringLiteral("PrintFileName")).toString().trimmed();
        if (ruta.isEmpty())
            throw vb::Error(vb::ErrInvalidCall, QStringLiteral("Falta el archivo de destino del reporte"),
                            QStringLiteral("ClsReporte"));
        switch (Propiedad(QStringLiteral("PrintFileType")).toString().trimmed().toInt()) {
        case 22:
            EscribeHtml(doc, ruta);
            break;
        case 15:
            EscribeRtf(doc, ruta);
            break;
        case 25:
            EscribeHoja(doc, ruta);
            break;
        default:
            EscribePdf(doc, ruta);
        }
        AsignaPropiedad(QStringLiteral("ArchivoGenerado"), ruta);
        return;
    }
    if (destino == DestinoCorreo()) {
        const ComponeCorreo compone = Compositor();
        if (!compone) {
            ui::MsgBox(QStringLiteral("El destino E-M@ail no está disponible: el reporte ") + doc.plantilla->titulo +
                           QStringLiteral(" no se envió."),
                       ui::vbExclamation, QStringLiteral("Aviso al Operador"));
            return;
        }
        // A name of its own in the owner-only folder; gone once the mail is done.
        const QString carpeta = QDir(app::TempFolder()).filePath(QStringLiteral("E-MAILS"));
        QDir().mkpath(carpeta);
        QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString ruta = QDir(carpeta).filePath(
            QStringLiteral("%1-%2.pdf")
                .arg(QFileInfo(doc.archivo).completeBaseName(), QUuid::createUuid().toString(QUuid::Id128).left(12)));
        EscribePdf(doc, ruta);
        QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        AsignaPropiedad(QStringLiteral("ArchivoGenerado"), ruta);
        struct Borra {
            QString ruta;
            ~Borra() { QFile::remove(ruta); }
        } borra{ruta};
        compone(ruta, doc.plantilla->titulo);
        return;
    }
    if (destino == DestinoImpresora()) {
        ImprimeEnCola(doc, EligeCola(doc));
        return;
    }
    // The screen, and 0 (no destination chosen): a preview.
    QPrinter impresora(QPrinter::HighResolution);
    PreparaPagina(&impresora);
    QPrintPreviewDialog vista(&impresora);
    vista.setObjectName(QStringLiteral("VistaPreviaReporte"));
    vista.setWindowTitle(doc.plantilla->titulo);
    QObject::connect(&vista, &QPrintPreviewDialog::paintRequested, &vista,
                     [&doc](QPrinter *p) { vb::TrySilently([&] { PintaDocumento(doc, p); }); });
    ui::ShowModal(&vista);
}

QStringList MotorReportes::Colas() const
{
    return QPrinterInfo::availablePrinterNames();
}

QString MotorReportes::ColaPredeterminada() const
{
    return QPrinterInfo::defaultPrinterName();
}

void MotorReportes::ImprimeEnCola(const DocumentoReporte &doc, const QString &cola)
{
    QPrinter impresora(QPrinterInfo::printerInfo(cola), QPrinter::HighResolution);
    impresora.setDocName(doc.plantilla->titulo);
    PreparaPagina(&impresora);
    PintaDocumento(doc, &impresora);
}

QString MotorReportes::EligeCola(const DocumentoReporte &doc)
{
    const QString nombre = ImpresoraNombre().trimmed();
    if (!nombre.isEmpty()) {
        // Station settings carry Windows printer names, which ignore case.
        for (const QString &c : Colas())
            if (vb::Igual(c, nombre))
                return c;
    }
    const QString predeterminada = ColaPredeterminada();
    if (predeterminada.isEmpty())
        throw vb::Error(482, QStringLiteral("No hay ninguna impresora instalada para imprimir ") + doc.archivo,
                        QStringLiteral("ClsReporte"));
    // Once per name: every copy and voucher after it goes the same way.
    if (!nombre.isEmpty() && !avisadas_.contains(nombre, Qt::CaseInsensitive)) {
        avisadas_ << nombre;
        ui::MsgBox(QStringLiteral("La impresora ") + nombre + QStringLiteral(" no está instalada en este equipo.\r\n") +
                       QStringLiteral("El reporte se imprime en la impresora predeterminada ") + predeterminada +
                       QStringLiteral("."),
                   ui::vbExclamation, QStringLiteral("Aviso al Operador"));
    }
    return predeterminada;
}

void RegistraCorreoReportes(ComponeCorreo compone)
{
    Compositor() = std::move(compone);
}

void RegistraMotorReportes()
{
    BriscaNet2::SetReporteFactory([] { return std::make_shared<MotorReportes>(); });
}

} // namespace printing
