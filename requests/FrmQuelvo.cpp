/*
 * Lists stockroom requests from the database in two linked lists, by request or by article, with
 * further tabs for confirmed and cancelled ones. Two option buttons choose which kind fills the
 * upper list; clicking or ticking a row there fills the lower list with the other kind, filtered
 * by that row. A fill lays out the columns, which empties the list, then builds the SQL, reads the
 * rows, restores a previous sort and widens the columns. Form_Load has to come first, since it
 * sets the field list and table name that Inicializa and the fills use. The window keeps itself
 * maximized, and the size the lists were filled for is remembered so that repeated resize events
 * do not read them again.
 */
#include "requests/FrmQuelvo.h"
#include "requests/FrmStatus.h"

#include "ado/ReadScope.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "vb/App.h"
#include "briscanet2/BriscaNet2.h"
#include "vb/Regional.h"
#include "vb/Vb.h"
#include "vb/VbControls.h"
#include "vb/VbError.h"
#include "ado/ado.h"
#include "shell/ModGlobal_Cfg.h"
#include "shell/ModGlobal_Formatos.h"
#include "shell/ModGlobal_Inicio.h"
#include "shell/ModGlobal_Look.h"
#include "shell/ModGlobal_Run.h"
#include "vouchers/ClsCmnCptes.h"
#include "stock/Stock.h"
#include "stock/Stock_Unidades.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QHash>
#include <array>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <vector>

using vb::ColumnHeader;
using vb::ListItem;
using vb::ListView;

namespace {

// CargarSolicitudes puts this list between "SELECT " and a text that starts with a comma, so it
// must not end in one. That query sums the quantity, so each field named here must also stand in
// both of its GROUP BY texts.
const QString kCamposSolicitud = QStringLiteral(
    "SOLICITUDPNL.NroSolicitud, SOLICITUDPNL.FechaCarga,SOLICITUDPNL.FechaComprometido,SOLICITUDPNL.Usuario,"
    "SOLICITUDPNL.comentario, SOLICITUDPNL.FechaOrdenCpra,SOLICITUDPNL.ProveedorSug,SOLICITUDPNL.UNegocio, "
    "SOLICITUDPNL.Impreso");

// Looks the field up by name on every call and gives the current row's value as text.
// CargarArticulos keeps references to its fields instead.
QString ValorCampo(const ado::Recordset &rs, const QString &nombre)
{
    return BriscaNet2::Funciones().ValorCampo(rs.Fields().Item(nombre));
}

// Callers test this before they touch EOF_ or a field, so a record set that did not open is
// treated as one with no rows.
bool Abierto(const ado::Recordset &rs)
{
    return rs.State() == ado::adStateOpen;
}

// Orders the list by column k in its current order, the column's cells read
// as its kind ("DATE", "NUMBER", else text).
void OrdenaPorTipo(ListView *Lista, int k, const QString &tipo)
{
    const bool esFecha = tipo == QLatin1String("DATE");
    const bool esNumero = tipo == QLatin1String("NUMBER");
    // A null character splits the tag into shown text and former tag, because it does not turn up
    // in ordinary cell text.
    const QChar separador(QChar::Null);
    // Thirty digits on each side of the point give every number the same length, so comparing the
    // texts compares the values: 9 and 10 become ...09 and ...10, where plain text would put 10
    // first.
    const QString mascara = QString(30, QLatin1Char('0')) + QLatin1Char('.') + QString(30, QLatin1Char('0'));

    // Column 0 is the item's own text and the others are sub items counted from 1, so reading and
    // writing a cell both need this split.
    auto texto = [k](ListItem *it) { return k == 0 ? it->Text() : it->SubItems(k); };
    auto ponTexto = [k](ListItem *it, const QString &t) {
        if (k == 0)
            it->SetText(t);
        else
            it->SetSubItems(k, t);
    };

    if (esFecha || esNumero) {
        // Each cell keeps its shown text and its former tag in the tag while
        // it shows the sort key.
        for (ListItem *it : Lista->Items()) {
            QString actual;
            bool guardado = false;
            // A failing step does not stop the ones after it, and one bad cell does not stop the
            // loop over the rows.
            vb::ResumeNext({
                [&] { actual = texto(it); },
                [&] {
                    // The shown text goes into the tag before the key replaces it; otherwise the
                    // second pass would have nothing to restore.
                    it->SetSubItemTag(k, actual + separador + it->SubItemTag(k));
                    guardado = true;
                },
                [&] {
                    // If the text could not be saved, the cell keeps what it shows, since a key
                    // written now could not be taken back.
                    if (!guardado)
                        return;
                    // A cell that is neither a date nor a number as its column expects keeps this
                    // empty key, so all such cells compare as equal.
                    QString clave;
                    if (esFecha) {
                        // Year first and time last makes text order the same as time order: 5
                        // March 2024 at 14:07:09 becomes 20240305140709.
                        if (vb::IsDate(actual))
                            clave = vb::Format(vb::CDate(actual), QStringLiteral("YYYYMMDDHhNnSs"));
                    } else if (vb::IsNumeric(actual)) {
                        const double v = vb::CDbl(actual);
                        // Negatives start with "&", which comes before the digits in character
                        // order, and have their digits inverted so that the larger magnitude sorts
                        // lower. The whole part of -9 ends in ...990 and that of -10 in ...989, so
                        // -10 comes before -9, and both before 0.
                        clave = v >= 0 ? vb::Format(v, mascara)
                                       : QStringLiteral("&") + FrmQuelvo::InvierteDigitos(vb::Format(-v, mascara));
                    }
                    ponTexto(it, clave);
                },
            });
        }
    }

    // The sort has to happen here, between the two passes, while the cells hold their keys. After
    // the restore it would order the shown text instead.
    vb::ResumeNext({[&] { Lista->SetSorted(true); }});

    if (esFecha || esNumero) {
        for (ListItem *it : Lista->Items()) {
            vb::ResumeNext({[&] {
                const QString guardado = it->SubItemTag(k);
                // The tag reads shown text, separator, former tag. For "12,50", separator, "X",
                // the cell gets "12,50" back and the tag "X".
                const int corte = guardado.indexOf(separador);
                // No separator means the first pass did not save this cell, so its text was never
                // replaced.
                if (corte < 0)
                    return;
                ponTexto(it, guardado.left(corte));
                // Only the part up to a further separator is kept, so text left in the tag by an
                // earlier unfinished pass does not pile up.
                it->SetSubItemTag(k, guardado.mid(corte + 1).section(separador, 0, 0));
            }});
        }
    }
}

// A row is placed when it is added, before its cells are filled, so a sorted
// list would place it by an empty cell: once the rows are in, the list orders
// them again by its key, read as the column's kind (a date or a number, as a
// click on its header orders them), so a sort survives a reload and a switch
// of views.
void MantieneOrden(ListView *Lista)
{
    // A list nobody has sorted keeps the order in which the query delivered its rows.
    if (!Lista->Sorted())
        return;
    // Sort keys count from 0 and Column counts from 1, so key 0 is column 1; OrdenaLista makes the
    // opposite step with Index() - 1.
    const ColumnHeader *columna = Lista->Column(Lista->SortKey() + 1);
    // The column's tag holds the sort kind. Without a column the kind is empty and the cells sort
    // as text.
    OrdenaPorTipo(Lista, Lista->SortKey(), columna ? vb::UCase(columna->Tag()) : QString());
}

// The printed mark as the list shows it: 1 or true (any case). A flag column
// reads as a Boolean, whose text is the regional word, so that counts too.
bool EsImpreso(const QVariant &valor)
{
    // A null mark counts as not printed, and it is settled here before any conversion to text.
    if (valor.isNull())
        return false;
    if (valor.typeId() == QMetaType::Bool)
        return valor.toBool();
    // Other types are compared as trimmed text. Whatever matches none of the three words, such as
    // 0 or an empty text, counts as not printed.
    const QString t = vb::Trim(BriscaNet2::Funciones().ValorCampo(valor));
    return t == QLatin1String("1") || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
           t.compare(regional::Current().trueText, Qt::CaseInsensitive) == 0;
}

QColor Rgb(int r, int g, int b) { return QColor(r, g, b); }

// Captions on a coloured strip: bold, on the given colour.
void Franja(QLabel *l, const QColor &fondo, const QColor &letra, double puntos)
{
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, fondo);
    p.setColor(QPalette::WindowText, letra);
    l->setPalette(p);
    QFont f = l->font();
    f.setBold(true);
    // The size is fractional because the strips are drawn at 8.25 points as well as at 12.
    f.setPointSizeF(puntos);
    l->setFont(f);
    // The colours are given in the palette and again here, since in Qt a style sheet rule takes
    // precedence over the palette. Changing a strip's colour means changing both.
    l->setStyleSheet(QStringLiteral("QLabel { background-color: %1; color: %2; padding-left: 6px; }")
                         .arg(fondo.name(), letra.name()));
}

// A control on a coloured strip. Its caption is black in every state, so
// that no skin's text colour (an accent, a greyed disabled colour) lands on
// the strip's own colour.
void Fondo(QWidget *w, const QColor &fondo)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, fondo);
    p.setColor(QPalette::Button, fondo);
    // Each colour group is set by itself, so the disabled group does not keep its own grey in the
    // palette.
    for (auto grupo : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(grupo, QPalette::WindowText, Qt::black);
        p.setColor(grupo, QPalette::ButtonText, Qt::black);
    }
    w->setPalette(p);
    // The class name serves as the style sheet selector, so the rule applies to this kind of
    // widget and not to children of another kind. It fits plain names such as QRadioButton; a
    // class inside a namespace would need its "::" written as "--" in a selector.
    const QString clase = QString::fromLatin1(w->metaObject()->className());
    w->setStyleSheet(QStringLiteral("%1 { background-color: %2; color: black; } %1:disabled { color: #3c3c3c; }")
                         .arg(clase, fondo.name()));
}

// The advance of a caption in a font. The same captions are laid out on
// every fill: each is shaped once per font (a new font measures anew).
int AnchoTexto(const QFont &fuente, const QString &texto)
{
    // The tables live as long as the program. enFuente refers into medidas, so no other font may
    // be inserted into medidas before the value is returned.
    static QHash<QFont, QHash<QString, int>> medidas;
    QHash<QString, int> &enFuente = medidas[fuente];
    auto it = enFuente.constFind(texto);
    if (it == enFuente.constEnd())
        it = enFuente.insert(texto, QFontMetrics(fuente).horizontalAdvance(texto));
    return it.value();
}

// A column's width: the layout's width, widened when the list's font needs
// more room for the caption; a hidden column stays hidden.
int AnchoColumna(const ListView *lista, const QString &titulo, int ancho)
{
    // Zero or less means hidden, and a column without a caption has nothing to measure, so both
    // widths go back unchanged.
    if (ancho <= 0 || titulo.isEmpty())
        return ancho;
    QFont f = lista->header()->font();
    f.setBold(true);  // the skins draw the captions bold
    // Sixteen pixels are added around the caption. At 15 twips to the pixel, a caption 60 pixels
    // wide asks for 76 pixels or 1140 twips, so a layout width of 1000 grows to 1140 while one of
    // 1500 stays.
    const int px = AnchoTexto(f, titulo) + 16;
    return std::max(ancho, vb::PixelsToTwipsX(px));
}

// A figure of the list as the money format shows it. The figures repeat
// from row to row and from fill to fill: each value is formatted once while
// the decimals setting and the regional symbols stay the same.
QString Cifra(double v)
{
    // The formatted texts are kept with the settings they were made under; a digit count of -1
    // stands for nothing formatted yet.
    struct Hechas {
        QString decimales;
        QChar decimal, miles;
        int digitos = -1;
        QHash<double, QString> cifras;
    };
    static Hechas hechas;
    const regional::Settings &r = regional::Current();
    // A change in any of the four settings replaces the whole structure, texts included, so no
    // figure keeps the old decimals or separators.
    if (hechas.decimales != ModGlobal::gCantidadDecimales || hechas.decimal != r.decimal ||
        hechas.miles != r.thousands || hechas.digitos != r.currencyDigits)
        hechas = {ModGlobal::gCantidadDecimales, r.decimal, r.thousands, r.currencyDigits, {}};
    // NaN is not equal even to itself, so a lookup would never find it and each call would add
    // another entry. It is formatted without the cache.
    if (std::isnan(v))
        return ModGlobal::FmtMoneda(vb::CStr(v), -1, false);
    auto it = hechas.cifras.constFind(v);
    if (it == hechas.cifras.constEnd()) {
        QString texto = ModGlobal::FmtMoneda(vb::CStr(v), -1, false);
        // At 100000 values the table is emptied as a whole, which bounds its memory. The new text
        // is made beforehand and inserted afterwards, so the iterator returned is valid.
        if (hechas.cifras.size() >= 100000)
            hechas.cifras.clear();
        it = hechas.cifras.insert(v, texto);
    }
    return it.value();
}

// After a fill: a shown column whose cells need more room than its layout
// width gets it, so codes, dates and figures are read whole. The cells are
// measured on a sample of rows spread over the list (its first rows, then
// evenly): measuring every cell of a long list cost more than reading it.
constexpr int kFilasMuestra = 200;

// `textos`, when given, are the texts of the rows just added, in the list's
// order unless the list sorts them: read there, a cell is not asked of its item.
void AjustaAnchos(ListView *lista, const std::vector<QStringList> *textos = nullptr)
{
    const int filas = lista->topLevelItemCount();
    // Below 400 rows the step is 1 and each row is measured. With 1000 rows it is 5: rows 0 to 49
    // one by one, then every fifth from 50, which makes 240 rows.
    const int paso = std::max(1, filas / kFilasMuestra);
    const QFontMetrics fm(lista->font());
    // A Latin-1 text is measured as the sum of its characters' advances, each
    // measured once: shaping every cell again cost more than the statements
    // that fill it. Kerning only narrows such a text, and the padding covers
    // the rounding; any other text is shaped whole.
    std::array<int, 256> avance;
    // -1 marks a character not measured yet; 0 would not do, because a character can really have
    // no width.
    avance.fill(-1);
    auto mide = [&](const QString &t) {
        int ancho = 0;
        for (QChar c : t) {
            const char16_t u = c.unicode();
            // One character beyond Latin-1 drops the sum so far and has the whole text measured at
            // once.
            if (u >= 256)
                return fm.horizontalAdvance(t);
            if (avance[u] < 0)
                avance[u] = fm.horizontalAdvance(c);
            ancho += avance[u];
        }
        return ancho;
    };
    // The shown columns, each with the room its cells need; the rows of the
    // sample are visited once each.
    std::vector<std::pair<int, int>> columnas;
    // Column 0 is left out because PonColumnas already sized it for the check box and the mark.
    // Columns of width 0 are left out because widening them would reveal a hidden column.
    for (int c = 1; c < lista->columnCount(); ++c)
        if (lista->columnWidth(c) > 0)
            columnas.emplace_back(c, 0);
    // The texts stand in for the items only when there is one for each row and the list has not
    // rearranged them; otherwise row i could be another row, or not exist.
    const bool deTextos = textos && !lista->Sorted() && qsizetype(textos->size()) == filas;
    static const QString sinTexto;
    for (int i = 0; i < filas; i += (i < kFilasMuestra / 4 ? 1 : paso)) {
        if (deTextos) {
            // A row with fewer texts than there are columns counts as having empty cells at its
            // end.
            const QStringList &fila = (*textos)[size_t(i)];
            for (auto &[c, necesita] : columnas)
                necesita = std::max(necesita, mide(c < fila.size() ? fila[c] : sinTexto) + 24);
            continue;
        }
        const QTreeWidgetItem *fila = lista->topLevelItem(i);
        for (auto &[c, necesita] : columnas)
            necesita = std::max(necesita, mide(fila->text(c)) + 24);
    }
    // Widths only grow here. An empty list asks for no room and keeps its layout widths, and a
    // column the user left wide enough is not narrowed.
    for (const auto &[c, necesita] : columnas)
        if (necesita > lista->columnWidth(c))
            lista->setColumnWidth(c, necesita);
}

// One column of a list layout: caption, width in twips and sort kind.
struct Columna {
    const char *titulo;
    // In twips; 0 hides the column, as with "Cantidad" in the request list. The value in the first
    // entry of a table is not used, since PonColumnas receives that width apart.
    int ancho;
    // DATE and NUMBER select a sort key in OrdenaPorTipo; STRING and an empty kind both sort as
    // plain text.
    const char *tipo;
};

// What a column layout's widths were worked out from: the same table laid
// out in the same fonts, check box and screen gives the same widths.
struct DisposicionHecha {
    // Tables are told apart by address, not by content. This needs tables that stay in place for
    // the whole run, as the static arrays of the two column methods do.
    const void *tabla = nullptr;
    int anchoPrimera = 0;
    // The check box width in pixels, or -1 when the first column is hidden or the list has no
    // check boxes.
    int caja = 0;
    // The twips of 1000 pixels, so a small change of the screen's scale still shows in a whole
    // number.
    int twipsPorPixeles = 0;
    QFont fuente;
    QFont fuenteTitulos;
    std::vector<ListView::ColumnLayout> disposicion;
};

// Empties the list and lays out its columns; the first column's width
// depends on the view and is given apart. The layout is worked out once per
// table, first width, fonts and check box: every fill lays out the same one.
template <size_t N>
void PonColumnas(ListView *lista, const Columna (&columnas)[N], int anchoPrimera)
{
    // The rows go on each call, also when the layout is found ready, so pointers to the list's
    // former items must not be used after it.
    lista->ClearItems();
    // A static in a template exists once for each N. The request and article tables both have 14
    // columns and so share this one, with the table's address keeping their layouts apart.
    static std::vector<DisposicionHecha> hechas;
    // The first column holds the check box and, beside it, the row's mark
    // (the printed request's "*"): both shown whole.
    const int caja = anchoPrimera > 0 && lista->Checkboxes()
                         ? lista->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, lista)
                         : -1;
    const int twipsPorPixeles = vb::PixelsToTwipsX(1000);
    const QFont &fuente = lista->font();
    const QFont &fuenteTitulos = lista->header()->font();
    for (const DisposicionHecha &h : hechas)
        if (h.tabla == columnas && h.anchoPrimera == anchoPrimera && h.caja == caja &&
            h.twipsPorPixeles == twipsPorPixeles && h.fuente == fuente && h.fuenteTitulos == fuenteTitulos) {
            lista->SetColumns(h.disposicion);
            return;
        }
    std::vector<ListView::ColumnLayout> disposicion(N);
    for (size_t i = 0; i < N; ++i) {
        const QString titulo = QString::fromUtf8(columnas[i].titulo);
        // The views hide the first column by passing 0 here, while the other columns take their
        // width from the table.
        int ancho = i == 0 ? anchoPrimera : columnas[i].ancho;
        if (i == 0 && caja >= 0) {
            // With a 13 pixel box and a 5 pixel star this comes to 42 pixels, or 630 twips at 15
            // to the pixel, so a first column of 300 is widened to 630.
            const int px = caja + AnchoTexto(fuente, QStringLiteral("*")) + 24;
            ancho = std::max(ancho, vb::PixelsToTwipsX(px));
        }
        disposicion[i] = {titulo, AnchoColumna(lista, titulo, ancho), QString::fromUtf8(columnas[i].tipo)};
    }
    lista->SetColumns(disposicion);
    // A font changed at run time leaves its old layouts behind:
    // only the latest few are kept.
    if (hechas.size() >= 8)
        hechas.erase(hechas.begin());
    // The layout is moved away here, so this has to come after SetColumns has used it.
    hechas.push_back({columnas, anchoPrimera, caja, twipsPorPixeles, fuente, fuenteTitulos, std::move(disposicion)});
}

// A width in twips that holds the text of the widget whole.
int AnchoParaTexto(const QWidget *w, const QString &texto, int extraPx, int minimoTwips)
{
    // Callers pass the caption without its "&", which marks the shortcut key and takes no room
    // when drawn. extraPx is what the control needs beside its text, such as the round mark of an
    // option.
    const int px = QFontMetrics(w->font()).horizontalAdvance(texto) + extraPx;
    return std::max(minimoTwips, vb::PixelsToTwipsX(px));
}

} // namespace

// ---------------------------------------------------------------- splitter

PicNivel::PicNivel(QWidget *parent) : QWidget(parent)
{
    setCursor(Qt::SizeVerCursor);
}

void PicNivel::mousePressEvent(QMouseEvent *e)
{
    // The bar stays where it is during the drag. It only reports the press and the release, and
    // the window does the resizing in picNivel_MouseUp.
    if (e->button() == Qt::LeftButton)
        emit MouseDown();
}

void PicNivel::mouseReleaseEvent(QMouseEvent *e)
{
    // The height is measured from the bar's own top, so a drag upwards gives a negative number. Qt
    // keeps sending the mouse to the widget that was pressed, so the release arrives even when the
    // pointer is far from the bar.
    if (e->button() == Qt::LeftButton)
        emit MouseUp(vb::PixelsToTwipsY(int(e->position().y())));
}

// ---------------------------------------------------------------- strip buttons

BotonImagen::BotonImagen(QWidget *parent) : QToolButton(parent)
{
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(22, 22));
}

int BotonImagen::AnchoMinimo() const
{
    // Every word whole, and the caption in two lines at most under the picture.
    const QFontMetrics fm(font());
    // The picture's width is the least; the loop after it raises this to the longest word, so that
    // no word has to be broken.
    int ancho = iconSize().width();
    for (const QString &palabra : text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        ancho = std::max(ancho, fm.horizontalAdvance(palabra));
    // Widens in steps of 2 pixels until the wrapped caption takes two lines. "Ver Detalle OT" at
    // the width of its longest word would need three, so it grows until two of the words fit on
    // one line. A caption must not hold more than one line break of its own, as no width could
    // bring three fixed lines down to two.
    while (fm.boundingRect(QRect(0, 0, ancho, 1000), Qt::TextWordWrap | Qt::AlignHCenter, text()).height() >
           2 * fm.lineSpacing())
        ancho += 2;
    // paintEvent leaves 3 pixels free on each side, so 6 of these 10 are used up there and 4
    // remain as slack.
    return ancho + 10;
}

void BotonImagen::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionToolButton opt;
    initStyleOption(&opt);
    const QIcon icono = opt.icon;
    const QString texto = opt.text;
    // Text and icon are taken out of the option before the style draws, so it paints only the
    // button's frame and state. Left in, both would appear twice, once from the style and once
    // from the code after it.
    opt.text.clear();
    opt.icon = QIcon();
    p.drawComplexControl(QStyle::CC_ToolButton, opt);

    const QRect r = rect().adjusted(3, 4, -3, -3);
    const QIcon::Mode modo = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    const QPixmap pix = icono.pixmap(iconSize(), devicePixelRatio(), modo);
    // The picture is centred by iconSize and not by the pixmap's own size, which counts device
    // pixels and is larger on a scaled screen.
    p.drawPixmap(r.left() + (r.width() - iconSize().width()) / 2, r.top(), pix);
    // The caption's area starts 2 pixels under the picture and takes the height that is left,
    // enough for the two lines AnchoMinimo allows when the button is tall enough.
    const QRect zonaTexto(r.left(), r.top() + iconSize().height() + 2, r.width(),
                          r.height() - iconSize().height() - 2);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(zonaTexto, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, texto);
}

// ---------------------------------------------------------------- window

FrmQuelvo::FrmQuelvo(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FrmQuelvo"));
    setWindowTitle(QStringLiteral("Confirmacion de Solicitudes al Pañol"));
    // The user gets no maximize button because Form_Resize maximizes the window itself.
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    // The layout's sizes are made for a small dialog font.
    QFont f = font();
    f.setPointSizeF(8);
    // Must come before CreaControles, which works out positions from size hints and text widths in
    // this font.
    setFont(f);
    CreaControles();
    vb::Move(this, 60, 345, 10560, 5655);
}

FrmQuelvo::~FrmQuelvo()
{
    // The progress window is a window of its own, not a child of this one.
    delete Estado.data();
}

void FrmQuelvo::UbicaEnSolapa(QWidget *w, int left, int top, int width, int height)
{
    // Places inside a tab are measured from the tab control; the page starts
    // below the tab strip.
    const int dx = vb::PixelsToTwipsX(SSTab1->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, SSTab1));
    const int dy = vb::PixelsToTwipsY(SSTab1->tabBar()->sizeHint().height()) + dx;
    w->move(vb::TwipsToPixelsX(left - dx), vb::TwipsToPixelsY(top - dy));
    // A computed size below zero is taken as zero.
    vb::SetWidth(w, std::max(0, width));
    vb::SetHeight(w, std::max(0, height));
}

void FrmQuelvo::CreaControles()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    setCentralWidget(central);

    // ---- Above the tabs ----
    Label1_0 = vb::Declare(new QLabel(QStringLiteral("Confirma Egresos de Solicitudes al Pañol"), central),
                           QStringLiteral("Label1"), QString(), QString(), 0);
    Franja(Label1_0, Rgb(255, 192, 128), Qt::white, 12);
    Label1_0->setAlignment(Qt::AlignCenter);
    Label1_0->setWordWrap(true);
    Label1_0->setFrameShape(QFrame::Box);
    vb::Move(Label1_0, 120, 0, 3735, 615);

    Label1_1 = vb::Declare(new QLabel(QStringLiteral("Sucursal:"), central), QStringLiteral("Label1"), QString(),
                           QString(), 1);
    vb::Move(Label1_1, 4200, 0, 840, std::max(180, vb::PixelsToTwipsY(Label1_1->sizeHint().height())));

    cboSuc = vb::Declare(new QComboBox(central), QStringLiteral("cboSuc"));
    cboSuc->setEditable(true);
    // This entry is there only while the size hint is read, so the box gets room for a four
    // character branch. It is cleared again right after the placing.
    cboSuc->addItem(QStringLiteral("0000"));
    vb::Move(cboSuc, 4215, 240, std::max(915, vb::PixelsToTwipsX(cboSuc->sizeHint().width())), 315);
    cboSuc->clear();

    SSTab1 = vb::Declare(new vb::SSTab(central), QStringLiteral("SSTab1"));
    vb::Move(SSTab1, 0, 600, 10575, 5085);
    QWidget *tab0 = SSTab1->AddTab(QStringLiteral("Solicitudes al Pañol"));
    QWidget *tab1 = SSTab1->AddTab(QStringLiteral("Confirmadas"));
    QWidget *tab2 = SSTab1->AddTab(QStringLiteral("Anuladas"));
    QWidget *tab3 = SSTab1->AddTab(QStringLiteral("Config"));

    // The command strip: pictures with their captions below; a button is as
    // wide as its caption needs.
    struct Boton {
        // The address of the window's member that receives the button, so one loop can both create
        // the buttons and store them.
        QToolButton **control;
        const char *nombre;
        const char *texto;
        const char *ayuda;
        QStyle::StandardPixmap icono;
        int left;
    };
    const Boton botones[] = {
        {&CmdAutorizar, "CmdAutorizar", "Desde Colector", "Confirma la salida del Pañol en forma automatica",
         QStyle::SP_DriveHDIcon, 5280},
        {&CmdAutorizarManual, "CmdAutorizarManual", "Autorizar Manual", "Confirma la salida del Pañol en forma manual",
         QStyle::SP_DialogApplyButton, 6120},
        {&cmdImprimir, "cmdImprimir", "Imprimir Solicitud", "Imprimir Solicitud", QStyle::SP_FileIcon, 7080},
        {&CmdAnular, "CmdAnular", "Anular", "Anular la Solicitud al Pañol", QStyle::SP_DialogDiscardButton, 7920},
        {&CmdVerCpte, "CmdVerCpte", "Ver Detalle OT", "Muestra el detalle del comprobante origen",
         QStyle::SP_FileDialogContentsView, 8760},
        {&CmdSalir, "CmdSalir", "Salir", "", QStyle::SP_DialogCloseButton, 9600},
    };
    // The buttons stand over the free end of the tab strip, after the tabs.
    int left = std::max(5280, vb::PixelsToTwipsX(SSTab1->tabBar()->sizeHint().width() + 12));
    // left carries the next free position from button to button, and a button keeps its own place
    // unless the one before it reaches further. If the first starts at 5280 and is 900 wide, the
    // next free place is 6225, so the second moves there from 6120.
    for (const Boton &b : botones) {
        auto *t = vb::Declare(new BotonImagen(central), QString::fromLatin1(b.nombre), QStringLiteral("CommandButton"));
        t->setText(QString::fromUtf8(b.texto));
        t->setToolTip(QString::fromUtf8(b.ayuda));
        t->setIcon(style()->standardIcon(b.icono));
        const int ancho = std::max(795, vb::PixelsToTwipsX(t->AnchoMinimo()));
        left = std::max(left, b.left);
        vb::Move(t, left, 0, ancho, 900);
        left += ancho + 45;
        *b.control = t;
    }
    // "Anular" is created disabled and nothing enables it.
    CmdAnular->setEnabled(false);
    // The connections come after the loop because the members point to their buttons only from
    // then on.
    connect(CmdAutorizar, &QToolButton::clicked, this, [this] { CmdAutorizar_Click(); });
    connect(CmdAutorizarManual, &QToolButton::clicked, this, [this] { CmdAutorizarManual_Click(); });
    connect(cmdImprimir, &QToolButton::clicked, this, [this] { cmdImprimir_Click(); });
    connect(CmdAnular, &QToolButton::clicked, this, [this] { CmdAnular_Click(); });
    connect(CmdVerCpte, &QToolButton::clicked, this, [this] { CmdVerCpte_Click(); });
    connect(CmdSalir, &QToolButton::clicked, this, [this] { CmdSalir_Click(); });

    const QColor naranja = Rgb(255, 128, 0);
    auto lista = [](QWidget *page, const QString &nombre) {
        auto *l = vb::Declare(new ListView(page), nombre);
        l->SetFullRowSelect(true);
        l->SetGridLines(true);
        return l;
    };

    // ---- Tab 0 ----
    lblcab = vb::Declare(new QLabel(QStringLiteral(" Solicitudes al Pañol"), tab0), QStringLiteral("lblcab"));
    Franja(lblcab, naranja, Qt::black, 8.25);
    UbicaEnSolapa(lblcab, 0, 390, 10680, 285);

    optArticulos = vb::Declare(new QRadioButton(QStringLiteral("Por &Artículos"), tab0), QStringLiteral("optArticulos"));
    Fondo(optArticulos, naranja);
    // The second option and the stock button are placed from this measured width, so a wider font
    // pushes them to the right and they do not overlap.
    const int anchoArt = AnchoParaTexto(optArticulos, QStringLiteral("Por Artículos"), 28, 1215);
    UbicaEnSolapa(optArticulos, 2205, 420, anchoArt, std::max(195, vb::PixelsToTwipsY(optArticulos->sizeHint().height())));
    optUsuarios = vb::Declare(new QRadioButton(QStringLiteral("Por &Usuarios - Proveedor - Unidad de Negocio"), tab0),
                              QStringLiteral("optUsuarios"));
    Fondo(optUsuarios, naranja);
    const int leftUsu = std::max(3600, 2205 + anchoArt + 60);
    UbicaEnSolapa(optUsuarios, leftUsu, 420,
                  AnchoParaTexto(optUsuarios, QStringLiteral("Por Usuarios - Proveedor - Unidad de Negocio"), 28, 0),
                  std::max(195, vb::PixelsToTwipsY(optUsuarios->sizeHint().height())));
    // Both options have the page as parent, which makes them exclusive in Qt. setChecked does not
    // emit clicked, so choosing the request view here reads nothing yet.
    optUsuarios->setChecked(true);
    connect(optArticulos, &QRadioButton::clicked, this, [this] { optArticulos_Click(); });
    connect(optUsuarios, &QRadioButton::clicked, this, [this] { optUsuarios_Click(); });

    CmdFicha = vb::Declare(new QPushButton(QStringLiteral("Ver Stock"), tab0), QStringLiteral("CmdFicha"));
    connect(CmdFicha, &QPushButton::clicked, this, [this] { CmdFicha_Click(); });
    UbicaEnSolapa(CmdFicha, std::max(7200, leftUsu + vb::Width(optUsuarios) + 120), 400,
                  AnchoParaTexto(CmdFicha, CmdFicha->text(), 16, 975), 255);

    LvwCab = lista(tab0, QStringLiteral("LvwCab"));
    // Only the upper list has check boxes. A ticked row locks the current view, as
    // LvwCab_ItemCheck arranges.
    LvwCab->SetCheckboxes(true);
    // Every header click flips the order: starting descending makes the first click sort ascending.
    LvwCab->SetSortOrder(1);
    UbicaEnSolapa(LvwCab, 120, 645, 10335, 1890);

    picNivel = vb::Declare(new PicNivel(tab0), QStringLiteral("picNivel"), QStringLiteral("PictureBox"));
    UbicaEnSolapa(picNivel, 30, 2475, 9375, 90);

    lblDet = vb::Declare(new QLabel(QStringLiteral("  Detalle de Solicitudes al Pañol"), tab0), QStringLiteral("lblDet"));
    Franja(lblDet, naranja, Qt::black, 8.25);
    UbicaEnSolapa(lblDet, -75, 2595, 10800, 285);

    LvwDet = lista(tab0, QStringLiteral("LvwDet"));
    LvwDet->SetSortOrder(1);
    UbicaEnSolapa(LvwDet, 120, 2880, 10395, 1890);
    // The bar covers 2475 to 2565 while the upper list reaches down to 2535, so it has to lie on
    // top to receive the mouse along its whole height.
    picNivel->raise();

    connect(LvwCab, &ListView::ItemClick, this, [this](ListItem *it) { LvwCab_ItemClick(it); });
    connect(LvwCab, &ListView::ItemCheck, this, [this](ListItem *it) { LvwCab_ItemCheck(it); });
    connect(LvwCab, &ListView::ColumnClick, this, [this](ColumnHeader *h) { LvwCab_ColumnClick(h); });
    connect(LvwDet, &ListView::ColumnClick, this, [this](ColumnHeader *h) { LvwDet_ColumnClick(h); });
    connect(picNivel, &PicNivel::MouseDown, this, [this] { picNivel_MouseDown(); });
    connect(picNivel, &PicNivel::MouseUp, this, [this](int y) { picNivel_MouseUp(y); });

    // ---- Tab 1 ----
    lblpen = vb::Declare(new QLabel(QStringLiteral("Solicitudes con egreso confirmado"), tab1), QStringLiteral("lblpen"));
    Franja(lblpen, naranja, Qt::black, 8.25);
    UbicaEnSolapa(lblpen, 120, 360, 10200, 600);
    LvwAprobadas = lista(tab1, QStringLiteral("LvwAprobadas"));
    UbicaEnSolapa(LvwAprobadas, 120, 960, 10275, 4005);

    // ---- Tab 2 ----
    lblAnul = vb::Declare(new QLabel(QStringLiteral("Solicitudes Anuladas"), tab2), QStringLiteral("lblAnul"));
    Franja(lblAnul, naranja, Qt::black, 8.25);
    UbicaEnSolapa(lblAnul, 60, 375, 10350, std::max(240, vb::PixelsToTwipsY(lblAnul->sizeHint().height())));
    LvwAnul = lista(tab2, QStringLiteral("LvwAnul"));
    UbicaEnSolapa(LvwAnul, 120, 615, 10395, 4365);

    // ---- Tab 3 ----
    Label1_6 = vb::Declare(new QLabel(QStringLiteral("Cantidad de Dias para Ordenes de Compra pendiente"), tab3),
                           QStringLiteral("Label1"), QString(), QString(), 6);
    Label1_6->adjustSize();
    UbicaEnSolapa(Label1_6, 120, 495, vb::Width(Label1_6), vb::Height(Label1_6));
    txtFields_9 = vb::Declare(new QLineEdit(tab3), QStringLiteral("txtFields"), QStringLiteral("TextBox"),
                              QStringLiteral("DiasAnalisisOCPendiente"), 9);
    const int leftTxt = std::max(4080, 120 + vb::Width(Label1_6) + 90);
    UbicaEnSolapa(txtFields_9, leftTxt, 480, 690, std::max(285, vb::PixelsToTwipsY(txtFields_9->sizeHint().height())));
    Label1_7 = vb::Declare(new QLabel(QStringLiteral("Si supera estos dias, no se toman como pendiente."), tab3),
                           QStringLiteral("Label1"), QString(), QString(), 7);
    Label1_7->adjustSize();
    UbicaEnSolapa(Label1_7, std::max(4920, leftTxt + 690 + 150), 540, vb::Width(Label1_7), vb::Height(Label1_7));
    cmdGrabar = vb::Declare(new QPushButton(QStringLiteral(" &Grabar >>>"), tab3), QStringLiteral("cmdGrabar"));
    connect(cmdGrabar, &QPushButton::clicked, this, [this] { cmdGrabar_Click(); });
    UbicaEnSolapa(cmdGrabar, 120, 840, 1680, 405);

    // Connected last, so nothing done to the tabs while they are being built reaches SSTab1_Click.
    connect(SSTab1, &vb::SSTab::Click, this, [this](int previo) { SSTab1_Click(previo); });
}

// ---------------------------------------------------------------- load, unload, resize

void FrmQuelvo::Form_Load(bool IniciaPrograma)
{
    if (IniciaPrograma)
        ModGlobal::IniciaAplicacion(false, QString(), QString(), 3);
    ModGlobal::AplicaSkin(this);
    // Comes after the skin is applied, because it reads the sizes the controls have under that
    // skin.
    AjustaTextos();
    ModGlobal::gParametroAdicional = vb::UCase(ModGlobal::gParametroAdicional);
    // An empty extra parameter is replaced by "0", so later code does not meet an empty one.
    if (ModGlobal::gParametroAdicional.isEmpty())
        ModGlobal::gParametroAdicional = QStringLiteral("0");
    // This text and TablaActiva have to be set before Inicializa, which opens that table and runs
    // the first fill with these fields.
    CamposSolicitud = kCamposSolicitud;
    BriscaNet2::Funciones().PreparaFormulario(this, false);
    TablaActiva = QStringLiteral("SOLICITUDPNL");
    Inicializa();
}

void FrmQuelvo::Form_Unload()
{
    // Set before anything else, because hiding or closing the window can deliver further events.
    // Form_Resize, closeEvent and a reload still waiting in the timer all test it and leave the
    // closing window alone.
    descargando_ = true;
    vb::ResumeNext({[&] {
                        if (RsActivo)
                            gBaseDatos().CierraRecordset(*RsActivo);
                    },
                    [&] { ModGlobal::FinalizaAplicacion(); },
                    [&] { hide(); }});
    // Reached even when closing the record set or ending the session failed, since each of the
    // steps runs by itself.
    app::End(0);
}

void FrmQuelvo::AjustaTextos()
{
    // A skin may draw the options larger than the font alone says.
    for (QWidget *w : {static_cast<QWidget *>(optArticulos), static_cast<QWidget *>(optUsuarios),
                       static_cast<QWidget *>(CmdFicha)}) {
        // The skin's style has to be applied to the control first, or its size hint would still be
        // the one from before the skin.
        w->ensurePolished();
        w->resize(std::max(w->width(), w->sizeHint().width()), w->height());
    }
    // Controls are moved to the right only: each starts after the real end of the one before it,
    // or stays where it was if that is further.
    optUsuarios->move(std::max(optUsuarios->x(), optArticulos->geometry().right() + 8), optUsuarios->y());
    CmdFicha->move(std::max(CmdFicha->x(), optUsuarios->geometry().right() + 12), CmdFicha->y());
    // The tabs as the skin draws them: the command strip starts after the last one.
    SSTab1->tabBar()->ensurePolished();
    const int finTabs = SSTab1->x() + SSTab1->tabBar()->sizeHint().width() + 12;
    // The whole strip moves by the same distance, which keeps its gaps. If the tabs end at 380
    // pixels and the first button stands at 352, all six buttons move by 28; with room to spare
    // the value is not positive and nothing moves.
    const int corrimiento = finTabs - CmdAutorizar->x();
    if (corrimiento > 0)
        for (QToolButton *t : {CmdAutorizar, CmdAutorizarManual, cmdImprimir, CmdAnular, CmdVerCpte, CmdSalir})
            t->move(t->x() + corrimiento, t->y());
}

void FrmQuelvo::CmdSalir_Click()
{
    Form_Unload();
}

void FrmQuelvo::closeEvent(QCloseEvent *e)
{
    if (descargando_) {
        e->accept();
        return;
    }
    // The first close request is refused and handed to Form_Unload, so the window's close button
    // and "Salir" end the program the same way. A close that arrives while that is running is
    // accepted by the test before this.
    e->ignore();
    Form_Unload();
}

void FrmQuelvo::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    // The layout follows at once; the lists are read again once per pass of
    // the event loop, however many resizes it delivers (showing the window
    // maximized delivers two).
    recargaDiferida_ = true;
    // Form_Resize reads the flag to choose PideRecarga over an immediate reload, so it has to be
    // raised before this call and dropped right after it.
    Form_Resize();
    recargaDiferida_ = false;
}

void FrmQuelvo::changeEvent(QEvent *e)
{
    QMainWindow::changeEvent(e);
    // A state change without a new size (restore to the same size) must still re-maximize.
    if (e->type() == QEvent::WindowStateChange && !isMinimized() && !isMaximized() && isVisible())
        Form_Resize();
}

void FrmQuelvo::Form_Resize()
{
    if (descargando_)
        return;
    if (isMaximized()) {
        // The central widget's size is used because it leaves out what the window itself needs;
        // the window's size only stands in when there is none.
        const int alto = vb::PixelsToTwipsY(centralWidget() ? centralWidget()->height() : height());
        const int ancho = vb::PixelsToTwipsX(centralWidget() ? centralWidget()->width() : width());
        // The order matters, as each step reads sizes set by earlier ones: tab control, upper
        // list, lower list, caption, bar. For a height of 12000 twips the tabs get 10600, the
        // upper list 5300 and the lower one 10600 - 5300 - 1300 = 4000. The upper list goes back
        // to half the height, so a split made by dragging the bar lasts only until the next
        // resize.
        vb::ResumeNext({
            [&] { vb::SetWidth(SSTab1, ancho - 100); },
            [&] { vb::SetHeight(SSTab1, alto - 1400); },
            [&] { vb::SetWidth(LvwCab, vb::Width(SSTab1) - 200); },
            [&] { vb::SetHeight(LvwCab, vb::Height(SSTab1) / 2); },
            [&] { vb::SetWidth(lblcab, vb::Width(LvwCab)); },
            [&] { vb::SetTop(LvwDet, vb::Top(LvwCab) + vb::Height(LvwCab) + 300); },
            [&] { vb::SetWidth(LvwDet, vb::Width(SSTab1) - 200); },
            [&] { vb::SetHeight(LvwDet, vb::Height(SSTab1) - vb::Height(LvwCab) - 1300); },
            [&] { vb::SetTop(lblDet, vb::Top(LvwDet) - 200); },
            [&] { vb::SetWidth(lblDet, vb::Width(LvwDet)); },
            [&] { vb::SetWidth(picNivel, vb::Width(LvwCab)); },
            [&] { vb::SetTop(picNivel, vb::Top(lblDet) - 100); },
            [&] {
                // The reload is asked for after both lists have their new sizes.
                if (recargaDiferida_)
                    PideRecarga();
                else
                    RecargaSiCambio();
            },
            [&] { vb::SetWidth(LvwAnul, vb::Width(SSTab1) - 200); },
            [&] { vb::SetHeight(LvwAnul, vb::Height(SSTab1) - 1000); },
            [&] { vb::SetWidth(lblAnul, vb::Width(LvwAnul)); },
            [&] { vb::SetWidth(LvwAprobadas, vb::Width(SSTab1) - 200); },
            [&] { vb::SetHeight(LvwAprobadas, vb::Height(SSTab1) - 1300); },
            [&] { vb::SetWidth(LvwAprobadas, vb::Width(LvwAnul)); },
            [&] { vb::SetWidth(lblpen, vb::Width(LvwAprobadas)); },
        });
    }
    // A window that is neither minimized nor maximized is put back to maximized. The event this
    // causes calls Form_Resize again, and then the branch above does the layout.
    if (!isMinimized() && !isMaximized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
}

QSize FrmQuelvo::AreaListas() const
{
    return centralWidget() ? centralWidget()->size() : size();
}

void FrmQuelvo::PideRecarga()
{
    // A hidden window (being loaded) is not yet at the size it will show.
    if (recargaPedida_ || !isVisible())
        return;
    // One request stands for all those made until the timer runs.
    recargaPedida_ = true;
    // A timer of zero runs once the events already waiting are handled. With this window as its
    // context, Qt drops the call if the window is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the reload, so a resize that happens during it can ask for another one.
        recargaPedida_ = false;
        // The window may have been closed, hidden or restored since the request, so its state is
        // tested again.
        if (!descargando_ && isVisible() && isMaximized())
            vb::ResumeNext({[&] { RecargaSiCambio(); }});
    });
}

// tamanoLlenado_ has three states: no value when no list was ever filled, an invalid size when the
// fill happened before the window was shown maximized, and a valid size when it was filled for
// that area. The first leads to a fill, the second only takes on the present size, and the third
// leads to a fill only when the area has changed.
void FrmQuelvo::RecargaSiCambio()
{
    // Lists read before the window was shown maximized (its load) were read
    // for this very showing: its layout adopts them.
    if (tamanoLlenado_ && !tamanoLlenado_->isValid()) {
        tamanoLlenado_ = AreaListas();
        return;
    }
    if (tamanoLlenado_ && *tamanoLlenado_ == AreaListas())
        return;
    CargarListas();
}

// ---------------------------------------------------------------- initialisation

void FrmQuelvo::Inicializa()
{
    auto &fn = BriscaNet2::Funciones();
    // An error of this one number is ignored without a message. For the others, the answer
    // ManejaError returns tells RunSteps how to go on.
    const vb::Reporter reporter = [&fn](const vb::Error &e) {
        if (e.Number == vb::ErrInvalidCall)
            return int(vb::RespIgnorar);
        return fn.ManejaError(e, 18, QStringLiteral("Inicializa"));
    };
    // The steps depend on their order: the depot is read before CargarListas because the stock
    // figures of the article list are asked for that depot. The option buttons run this whole list
    // again, which also brings the window back to the first tab and rereads the branches.
    vb::RunSteps(
        {[&] { AbrirRecordset(TablaActiva); },
         [&] { DepositoStock = vb::Trim(ModGlobal::Cfg(QStringLiteral("DepositoDefault"))); },
         [&] { CargarListas(); },
         [&] { DiasAnalisisOC = vb::CInt(vb::Val(ModGlobal::Cfg(QStringLiteral("STOCK_DIASANALISIS_OCPENDIENTE")))); },
         [&] {
             if (DiasAnalisisOC > 0) {
                 // A missing box is raised as error 340, so it goes through the same reporter as a
                 // failure in any other step. A limit of 0 or less leaves the box as it is.
                 QWidget *caja = CajaDiasAnalisis();
                 if (!caja)
                     throw vb::Error(340, QStringLiteral("Control array element does not exist"));
                 vb::SetText(caja, QString::number(DiasAnalisisOC));
             }
         },
         [&] { SSTab1->SetTab(0); },
         [&] { HabilitaSolapas(); },
         [&] { ColumnasAnuladas(); },
         [&] { CargarCbo(); },
         [&] { vb::SetTop(CmdFicha, vb::Top(lblcab)); }},
        reporter);
}

void FrmQuelvo::AbrirRecordset(const QString &lTablaActiva)
{
    // The object is made once and used again, since each change of view opens the table anew
    // through Inicializa.
    if (!RsActivo)
        RsActivo = std::make_unique<ado::Recordset>();
    vb::RunSteps({[&] {
                     // The name goes into the statement as it stands, without quoting, so it has
                     // to be a table name set in code and not a typed text.
                     gBaseDatos().AbrirRecordset(QStringLiteral("SELECT TOP 1 * FROM ") + lTablaActiva, *RsActivo,
                                                 &gBaseDatos().gCnn(), ado::adOpenDynamic, ado::adLockOptimistic, -1,
                                                 true);
                 }},
                 [](const vb::Error &e) {
                     return BriscaNet2::Funciones().ManejaError(e, 18, QStringLiteral("Abrir Recordser"));
                 });
}

void FrmQuelvo::CargarCbo()
{
    auto &fn = BriscaNet2::Funciones();
    cboSuc->clear();
    ado::Recordset rs;
    // The branch is the first four characters of a request number, and the grouping gives each
    // branch once.
    gBaseDatos().AbrirRecordset(QStringLiteral("SELECT     SUBSTRING(NroSolicitud, 1, 4) AS Suc From SolicitudPnl "
                                               "GROUP BY SUBSTRING(NroSolicitud, 1, 4)"),
                                rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
    // With no requests, or when the query did not open, the box offers 0001, so there is still a
    // branch to choose.
    if (!Abierto(rs) || rs.EOF_()) {
        gBaseDatos().CierraRecordset(rs);
        cboSuc->addItem(QStringLiteral("0001"));
        cboSuc->setEditText(QStringLiteral("0001"));
        return;
    }
    // Kept before the loop moves on, because after it the record set is closed and its first row
    // out of reach. The query sets no order, so this is whichever branch the server gives first.
    const QString primera = fn.ValorCampo(rs.Fields().Item(QStringLiteral("Suc")));
    while (!rs.EOF_()) {
        cboSuc->addItem(fn.ValorCampo(rs.Fields().Item(QStringLiteral("Suc"))));
        rs.MoveNext();
    }
    gBaseDatos().CierraRecordset(rs);
    cboSuc->setEditText(primera);
}

void FrmQuelvo::HabilitaSolapas()
{
    SSTab1->SetTabEnabled(0, true);
}

void FrmQuelvo::FormSiempreVisible(QWidget *Formulario, bool Activo)
{
    if (!Formulario)
        return;
    // Changing a window flag hides the window in Qt, so whether it was showing must be read before
    // the change and show() called after it.
    const bool visible = Formulario->isVisible();
    Formulario->setAttribute(Qt::WA_ShowWithoutActivating, true);
    Formulario->setWindowFlag(Qt::WindowStaysOnTopHint, Activo);
    // Turning the flag on also shows a window that was hidden; turning it off leaves a hidden one
    // hidden.
    if (visible || Activo)
        Formulario->show();
}

// ---------------------------------------------------------------- tabs and views

void FrmQuelvo::SSTab1_Click(int)
{
    // These two lists are read each time their tab is opened, so they follow changes made since
    // the last visit. Going back to the first tab reads nothing.
    if (SSTab1->Tab() == 1)
        CargaAutorizadas(false);
    else if (SSTab1->Tab() == 2)
        CargaAutorizadas(true);
}

void FrmQuelvo::optArticulos_Click()
{
    // By the time clicked arrives the options have already changed state, so the reload in
    // Inicializa sees the new view and swaps the contents of the two lists.
    Inicializa();
}

void FrmQuelvo::optUsuarios_Click()
{
    Inicializa();
}

void FrmQuelvo::picNivel_MouseDown()
{
    Arrastrando = true;
}

void FrmQuelvo::picNivel_MouseUp(int yTwips)
{
    // A release counts only after a press on the bar.
    if (!Arrastrando)
        return;
    // With tabs 10000 high and an upper list of 4000, a drag of 300 downwards makes the upper list
    // 4300 and the lower one 10000 - 4300 - 1000 = 4700. The upper height has to be set first
    // because the other steps are worked out from it. The lists keep their rows.
    vb::ResumeNext({
        [&] { vb::SetHeight(LvwCab, vb::Height(LvwCab) + yTwips); },
        [&] { vb::SetTop(LvwDet, vb::Height(LvwCab) + vb::Top(LvwCab) + 300); },
        [&] { vb::SetWidth(LvwDet, vb::Width(SSTab1) - 100); },
        [&] { vb::SetHeight(LvwDet, vb::Height(SSTab1) - vb::Height(LvwCab) - 1000); },
        [&] { vb::SetTop(lblDet, vb::Top(LvwDet) - 200); },
        [&] { vb::SetWidth(lblDet, vb::Width(LvwDet)); },
        [&] { vb::SetWidth(picNivel, vb::Width(LvwCab)); },
        [&] { vb::SetTop(picNivel, vb::Top(lblDet) - 100); },
    });
    Arrastrando = false;
}

// ---------------------------------------------------------------- request lists

void FrmQuelvo::CargarListas()
{
    // Noted before reading, so a resize event for this same area finds it and does not read the
    // lists again. An invalid size marks a fill made before the window was shown maximized, which
    // RecargaSiCambio later adopts.
    tamanoLlenado_ = isVisible() && isMaximized() ? AreaListas() : QSize();
    // The new fill has no ticked rows, so the lock that LvwCab_ItemCheck puts on the options has
    // to be lifted.
    optArticulos->setEnabled(true);
    optUsuarios->setEnabled(true);
    // Only the upper list is filled. The lower one gets its columns, is emptied by that, and waits
    // for a row to be clicked.
    if (optArticulos->isChecked()) {
        ColumnasArticulos(LvwCab);
        ColumnasSolicitudes(LvwDet);
        CargarArticulos(LvwCab, nullptr);
    } else {
        ColumnasArticulos(LvwDet);
        ColumnasSolicitudes(LvwCab);
        // CargarSolicitudes writes into this argument, so it needs a variable of its own; empty
        // asks for the requests still pending.
        QString filtro;
        CargarSolicitudes(LvwCab, nullptr, filtro);
    }
}

void FrmQuelvo::ColumnasSolicitudes(ListView *Lista)
{
    // The order is tied to the field list in CargarSolicitudes, which fills the cells from column
    // 1 on, and to CargarArticulos, which reads the request number from column 6. Moving a column
    // means changing those too.
    static const Columna columnas[] = {
        {"", 300, ""},
        {"Usuario", 2000, "STRING"},
        {"Cantidad", 0, ""},
        {"Comentario", 2850, "STRING"},
        {"Fecha", 1100, "DATE"},
        {"Fecha Entrega", 1100, "DATE"},
        {"NroSolicitud", 1800, "STRING"},
        {"Proveedor", 2000, "NUMBER"},
        {"U.Negocio", 1000, "NUMBER"},
        {"TC Orig", 1000, "STRING"},
        {"Nro. Orig", 2600, "NUMBER"},
        {"Fh.Autorizacion", 2000, "DATE"},
        {"Fh.Confirmacion", 2600, "DATE"},
        {"Observaciones", 2600, "STRING"},
    };
    // In the article view the requests are in the lower list, which has no check boxes, so the
    // first column is hidden there.
    PonColumnas(Lista, columnas, optArticulos->isChecked() ? 0 : 300);
}

void FrmQuelvo::ColumnasAnuladas()
{
    // These columns show only until the tab is opened; CargaAutorizadas then lays out the request
    // columns in their place.
    LvwAnul->ClearItems();
    LvwAnul->ClearColumns();
    LvwAnul->AddColumn(QString(), 0);
    LvwAnul->AddColumn(QStringLiteral("Fecha"), 1500);
    LvwAnul->AddColumn(QStringLiteral("Nro Solicitud"), 1500);
    LvwAnul->AddColumn(QStringLiteral("Proveedor"), 7000);
    LvwAnul->AddColumn(QStringLiteral("C.Costo"), 1500);
}

void FrmQuelvo::CargarSolicitudes(ListView *Lista, ListItem *Fila, QString &Filtro)
{
    auto &fn = BriscaNet2::Funciones();
    // Each of the three texts begins with the quote that closes the business unit's value, so it
    // can only stand right after that value.
    QString estado;
    // Filtro comes in as a code: "1" for finished requests, "2" for cancelled lines, anything else
    // for pending ones. It goes out holding the SQL condition, so the same variable cannot be
    // passed again as a code; it would be taken as pending.
    if (Filtro.compare(QLatin1String("1"), Qt::CaseInsensitive) == 0)
        estado = QStringLiteral("' and  solicitudpnl.finalizada = 1 ");
    else if (Filtro.compare(QLatin1String("2"), Qt::CaseInsensitive) == 0)
        estado = QStringLiteral("' and solicitudpnldet.estado = 2 ");
    else
        // A line already issued (its request's other origin still open)
        // is no longer waiting at the counter.
        estado = QStringLiteral("' and solicitudpnl.finalizada = 0 and solicitudpnldet.fhhsconfirmacion is null ");
    // For unit 01 and code "1" this gives unegocio = '01' and solicitudpnl.finalizada = 1. Quotes
    // inside the unit are doubled so that they do not end the text early.
    Filtro = QStringLiteral(" unegocio = '") + dbtext::DoblaComillas(ModGlobal::gUnidadNegocio) + estado;

    QString condicionArticulo;
    QString agrupa;
    // The grouping includes the remark, the origin document, the day of authorization and the
    // confirmation, so a request whose lines differ in any of these takes several rows, each with
    // its own summed quantity. The CONVERT expression must be the same here and in the SELECT, or
    // SQL Server rejects the statement.
    if (!Fila) {
        agrupa = QStringLiteral(
            "GROUP BY SOLICITUDPNL.USUARIO, SOLICITUDPNL.NROSOLICITUD, SOLICITUDPNL.FECHACARGA, "
            "SOLICITUDPNL.FECHACOMPROMETIDO, SOLICITUDPNL.COMENTARIO, SOLICITUDPNL.FECHAORDENCPRA,"
            "solicitudpnldet.observaciones, SOLICITUDPNL.ProveedorSug, SOLICITUDPNL.Unegocio,SOLICITUDPNL.Impreso,"
            "SOLICITUDPNLDET.tcorigen, SOLICITUDPNLDET.cpteorigen,CONVERT(VARCHAR(10), "
            "SOLICITUDPNLDET.fhhsautorizacion, 103),SOLICITUDPNLDET.fhhsconfirmacion   ");
    } else {
        // The row has to come from the article layout, with code in column 1 and description in
        // column 2. Both are compared because the article list groups by both, so one code can
        // stand there under two descriptions.
        condicionArticulo = QStringLiteral(" AND IDARTICULO = '") + fn.FormatoSQL(Fila->SubItems(1), 25) +
                            QStringLiteral("' and Descripcion = '") + dbtext::DoblaComillas(Fila->SubItems(2)) + QStringLiteral("' ");
        agrupa = QStringLiteral("GROUP BY SOLICITUDPNLDET.NROSOLICITUD, SOLICITUDPNL.NROSOLICITUD, ") +
                 QStringLiteral("SOLICITUDPNL.FECHACARGA, SOLICITUDPNL.FECHACOMPROMETIDO, ") +
                 QStringLiteral("SOLICITUDPNL.USUARIO, SOLICITUDPNL.COMENTARIO, SOLICITUDPNL.FECHAORDENCPRA,"
                                "SOLICITUDPNL.ProveedorSug,solicitudpnldet.observaciones, SOLICITUDPNL.Unegocio,"
                                "SOLICITUDPNLDET.tcorigen, SOLICITUDPNLDET.cpteorigen,CONVERT(VARCHAR(10), "
                                "SOLICITUDPNLDET.fhhsautorizacion, 103) ,SOLICITUDPNLDET.fhhsconfirmacion") +
                 QStringLiteral(", SOLICITUDPNL.Impreso");
    }
    // Without an open database the list stays empty under its columns.
    if (!gBaseDatos().gOpenFlag)
        return;

    // Lines without an authorization date are left out in all three states, also among the
    // cancelled ones.
    const QString sql =
        QStringLiteral("SELECT ") + CamposSolicitud +
        QStringLiteral(",solicitudpnldet.observaciones, SUM(SOLICITUDPNLDET.CANTIDAD) AS CANTIDAD, "
                       "SOLICITUDPNLDET.tcorigen, SOLICITUDPNLDET.cpteorigen,CONVERT(VARCHAR(10), "
                       "SOLICITUDPNLDET.fhhsautorizacion, 103) as fhhsautorizacion,SOLICITUDPNLDET.fhhsconfirmacion  ") +
        QStringLiteral("FROM SOLICITUDPNL INNER JOIN SOLICITUDPNLDET ") +
        QStringLiteral("ON SOLICITUDPNL.NROSOLICITUD = SOLICITUDPNLDET.NROSOLICITUD ") +
        QStringLiteral("WHERE  not SOLICITUDPNLDET.fhhsautorizacion is null and ") + Filtro + QStringLiteral(" ") +
        condicionArticulo + agrupa;

    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
    if (Abierto(rs)) {
        // Thirteen names for columns 1 to 13, in the order of the table in ColumnasSolicitudes.
        // Column 0 takes the printed mark.
        static const char *const campos[] = {"Usuario",          "Cantidad",         "Comentario",   "FechaCarga",
                                             "FechaComprometido", "NroSolicitud",     "ProveedorSug", "UNegocio",
                                             "TcOrigen",         "cpteorigen",       "FhHsAutorizacion",
                                             "FhHsConfirmacion", "Observaciones"};
        while (!rs.EOF_()) {
            // The whole row is read before it is added, so a list never holds part of one.
            const QString marca = EsImpreso(rs.Value(QStringLiteral("impreso"))) ? QStringLiteral("*") : QString();
            QStringList valores;
            for (const char *c : campos)
                valores << ValorCampo(rs, QString::fromLatin1(c));
            Lista->Add(-1, QString(), marca, valores);
            rs.MoveNext();
        }
    }
    gBaseDatos().CierraRecordset(rs);
    // Sorting and measuring wait for the last row, since both work on the filled cells.
    MantieneOrden(Lista);
    AjustaAnchos(Lista);
}

void FrmQuelvo::CargaAutorizadas(bool SoloAnuladas)
{
    ListView *lista = SoloAnuladas ? LvwAnul : LvwAprobadas;
    // These are the codes CargarSolicitudes understands; it overwrites this variable with its
    // condition.
    QString filtro = SoloAnuladas ? QStringLiteral("2") : QStringLiteral("1");
    vb::RunSteps({[&] { ColumnasSolicitudes(lista); }, [&] { CargarSolicitudes(lista, nullptr, filtro); }},
                 [](const vb::Error &e) { return BriscaNet2::Funciones().ManejaError(e); });
}

// ---------------------------------------------------------------- upper list events

void FrmQuelvo::LvwCab_ItemClick(ListItem *Item)
{
    if (!Item)
        return;
    QString palabra;
    // Only the lower list is emptied and filled here, so Item, which belongs to the upper one,
    // stays valid for the caption read after the fill.
    if (optArticulos->isChecked()) {
        ColumnasSolicitudes(LvwDet);
        QString filtro;
        CargarSolicitudes(LvwDet, Item, filtro);
        // In the article layout column 2 is the description; the request layout used in the other
        // branch has the user in column 1.
        palabra = Item->SubItems(2);
    } else {
        ColumnasArticulos(LvwDet);
        CargarArticulos(LvwDet, Item);
        palabra = Item->SubItems(1);
    }
    lblDet->setText(QStringLiteral("Detalle de Solicitud de Compra de ") + palabra);
}

void FrmQuelvo::LvwCab_ItemCheck(ListItem *Item)
{
    if (!Item)
        return;
    LvwCab->SetSelectedItem(Item);
    if (Item->Checked()) {
        LvwCab_ItemClick(Item);
        // Only the option of the present view stays enabled, because changing the view empties the
        // upper list and would lose the ticks. In the request view this one is disabled and
        // optUsuarios stays enabled.
        optArticulos->setEnabled(optArticulos->isChecked());
        optUsuarios->setEnabled(optUsuarios->isChecked());
        return;
    }
    LvwCab_ItemClick(Item);
    // Laying out the columns again empties the lower list, so after a tick is removed no detail
    // remains, whatever LvwCab_ItemClick has just read.
    if (optArticulos->isChecked())
        ColumnasSolicitudes(LvwDet);
    else
        ColumnasArticulos(LvwDet);
    // One row still ticked is enough to keep the other view locked.
    for (ListItem *it : LvwCab->Items())
        if (it->Checked())
            return;
    optArticulos->setEnabled(true);
    optUsuarios->setEnabled(true);
    lblDet->setText(QStringLiteral("Detalle de Solicitud de Compra"));
}

// ---------------------------------------------------------------- article list

void FrmQuelvo::ColumnasArticulos(ListView *Lista)
{
    // The order must match the values CargarArticulos puts in each row. CargarSolicitudes also
    // relies on it when it reads the code from column 1 and the description from column 2 to
    // filter by article.
    static const Columna columnas[] = {
        {"", 300, ""},
        {"Código", 1500, "STRING"},
        {"Descripción", 6300, "STRING"},
        {"Marca", 1200, "STRING"},
        {"Presentacion", 1200, "STRING"},
        {"Cantidad", 1200, "NUMBER"},
        {"Stock", 1200, "NUMBER"},
        {"Reserva", 1200, "NUMBER"},
        {"OC Pend", 1200, "NUMBER"},
        {"Diferencia", 1200, "NUMBER"},
        {"U.M.", 1200, "STRING"},
        {"TC Orig", 1000, "STRING"},
        {"Nro. Orig", 2600, "NUMBER"},
        {"Observaciones", 2000, "STRING"},
    };
    // In the request view the articles are the detail, without check boxes, so their first column
    // is hidden.
    PonColumnas(Lista, columnas, optUsuarios->isChecked() ? 0 : 300);
}

ClsCmnCptes &FrmQuelvo::Comprobantes()
{
    // Made at the first stock query and then kept, so the rows of a list share one object.
    if (!cmnCptes_)
        cmnCptes_ = std::make_unique<ClsCmnCptes>();
    return *cmnCptes_;
}

void FrmQuelvo::CargarArticulos(ListView *Lista, ListItem *Fila)
{
    auto &fn = BriscaNet2::Funciones();
    QString condicion;
    // Without a row the list covers all open requests of the unit; with one, only the request
    // whose number stands in column 6 of the request layout.
    if (Fila)
        condicion = QStringLiteral(" AND SolicitudPnlDet.NROSOLICITUD = '") + dbtext::DoblaComillas(Fila->SubItems(6)) +
                    QStringLiteral("'");
    if (!gBaseDatos().gOpenFlag)
        return;

    // The statement's fixed parts are joined once; each fill puts in its
    // business unit and request.
    static const QString cabeza =
        QStringLiteral("SELECT     dbo.SolicitudPnlDet.IdArticulo,dbo.SolicitudPnlDet.observaciones, "
                       "dbo.SolicitudPnlDet.Descripcion, SUM(dbo.SolicitudPnlDet.Cantidad) AS CANTIDAD, "
                       "dbo.SolicitudPnlDet.UniMed, ") +
        QStringLiteral("  dbo.V_MA_ARTICULOS.CODIGOBARRA, dbo.V_MA_ARTICULOS.IDTIPO, dbo.V_MA_ARTICULOS.Presentacion, "
                       "dbo.V_MA_ARTICULOS.IdUnidad AS UnidadArticulo, ") +
        QStringLiteral("  dbo.V_TA_TipoArticulo.Descripcion AS Marca, dbo.SolicitudPnlDet.TCORIGEN, "
                       "dbo.SolicitudPnlDet.CPTEORIGEN ") +
        QStringLiteral(" FROM         dbo.SolicitudPnl INNER JOIN ") +
        QStringLiteral("  dbo.SolicitudPnlDet ON dbo.SolicitudPnl.NroSolicitud = dbo.SolicitudPnlDet.NroSolicitud "
                       "LEFT OUTER JOIN ") +
        QStringLiteral("  dbo.V_TA_TipoArticulo RIGHT OUTER JOIN ") + QStringLiteral("  dbo.V_MA_ARTICULOS ON ") +
        QStringLiteral("  dbo.V_TA_TipoArticulo.IdTipo COLLATE Latin1_General_CI_AI = dbo.V_MA_ARTICULOS.IDTIPO "
                       "COLLATE Latin1_General_CI_AI ON ") +
        QStringLiteral("  dbo.SolicitudPnlDet.IdArticulo COLLATE Latin1_General_CI_AI = dbo.V_MA_ARTICULOS.IDARTICULO "
                       "COLLATE Latin1_General_CI_AI ") +
        QStringLiteral(" Where (SolicitudPnlDet.Estado = 0) AND (dbo.SolicitudPnl.UNEGOCIO = '");
    // Starts with the quote that closes the business unit, which the text before it leaves open;
    // the request's condition follows after it.
    static const QString medio = QStringLiteral(
        "') And (dbo.SolicitudPnl.Finalizada = 0) And (dbo.SolicitudPnlDet.FhHsConfirmacion IS NULL) ");
    static const QString cola =
        QStringLiteral(" GROUP BY dbo.SolicitudPnlDet.IdArticulo, dbo.SolicitudPnlDet.Descripcion, "
                       "dbo.SolicitudPnlDet.UniMed, dbo.V_MA_ARTICULOS.CODIGOBARRA, ") +
        QStringLiteral("  dbo.V_MA_ARTICULOS.IDTIPO, dbo.V_MA_ARTICULOS.Presentacion, dbo.V_MA_ARTICULOS.IdUnidad, "
                       "dbo.V_TA_TipoArticulo.Descripcion, dbo.SolicitudPnlDet.TCORIGEN, ") +
        QStringLiteral("  dbo.SolicitudPnlDet.CPTEORIGEN,dbo.solicitudpnldet.observaciones ");
    const QString unidad = dbtext::DoblaComillas(ModGlobal::gUnidadNegocio);
    // The outer join to the articles keeps lines whose code is not in the article table; they show
    // with brand and presentation missing instead of dropping out of the list.
    QString sql;
    sql.reserve(cabeza.size() + unidad.size() + medio.size() + condicion.size() + cola.size());
    sql += cabeza;
    sql += unidad;
    sql += medio;
    sql += condicion;
    sql += cola;

    // Each row's figures are read in the snapshot the list itself was read in,
    // while the list's record set stays open.
    const ado::ReadScope instantanea(gBaseDatos().gCnn());
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
    // The rows read go into the list together when the fill ends, or fails.
    std::vector<QStringList> filas;
    if (Abierto(rs) && !rs.EOF_()) {
        // Each field is found by its name once: its value follows the current row.
        const ado::Fields &campos = rs.Fields();
        // These references belong to the record set, so they may be used only until it is closed
        // after the loop.
        const ado::Field &idArticulo = campos.Item(QStringLiteral("IdArticulo"));
        const ado::Field &cantidadPedida = campos.Item(QStringLiteral("Cantidad"));
        const ado::Field &uniMed = campos.Item(QStringLiteral("UniMed"));
        const ado::Field &descripcion = campos.Item(QStringLiteral("Descripcion"));
        const ado::Field &marca = campos.Item(QStringLiteral("Marca"));
        const ado::Field &presentacion = campos.Item(QStringLiteral("Presentacion"));
        const ado::Field &tcOrigen = campos.Item(QStringLiteral("TcOrigen"));
        const ado::Field &cpteOrigen = campos.Item(QStringLiteral("cpteorigen"));
        const ado::Field &observaciones = campos.Item(QStringLiteral("Observaciones"));
        const ado::Field &unidadArticulo = campos.Item(QStringLiteral("UnidadArticulo"));
        try {
            while (!rs.EOF_()) {
                // Each figure query fits the code to 25 itself: fitting it here as well
                // would double a quote in the code twice and find nothing.
                const QString codigo = fn.ValorCampo(idArticulo);
                const QString cantidad = fn.ValorCampo(cantidadPedida);
                QString unidad = fn.ValorCampo(uniMed);
                QString lote = ClsCmnCptes::Ignorar, serie = ClsCmnCptes::Ignorar, posicion = ClsCmnCptes::Ignorar;
                const double stock = Comprobantes().ObtieneStock(codigo, DepositoStock, lote, serie, posicion, unidad);
                // Every figure beside the line's quantity in the line's unit:
                // the reserve of lines asked in several units, and the
                // purchases pending in the article's own.
                const QString enLinea = vb::Trim(fn.ValorCampo(uniMed));
                const QString propia = vb::Trim(fn.ValorCampo(unidadArticulo));
                const double reserva = Stock::ControStockPnlResevaEn(codigo, enLinea, propia);
                double pendiente = PedidoEnOtrasOC(codigo);
                // Converted only when there is something pending and both units are known and
                // differ; otherwise the figure is used as it came.
                if (pendiente != 0 && !enLinea.isEmpty() && !propia.isEmpty() && !vb::Igual(enLinea, propia))
                    pendiente = Stock::ConvierteCantidadPorBase(codigo, enLinea, pendiente, propia, propia);
                // What would be left after serving the line: with 10 in stock, 4 reserved, 6 on
                // order and 15 asked for, (10 - 4 + 6) - 15 = -3, so a negative figure is a
                // shortage.
                const double diferencia = (stock - reserva + pendiente) - fn.TextoADoble(cantidad);

                // Fourteen values in the order of ColumnasArticulos. The first is empty because
                // column 0 only holds the check box.
                filas.push_back({QString(),
                                 vb::Trim(codigo),
                                 fn.ValorCampo(descripcion),
                                 fn.ValorCampo(marca),
                                 fn.ValorCampo(presentacion),
                                 cantidad,
                                 Cifra(stock),
                                 Cifra(reserva),
                                 Cifra(pendiente),
                                 Cifra(diferencia),
                                 fn.ValorCampo(uniMed),
                                 fn.ValorCampo(tcOrigen),
                                 fn.ValorCampo(cpteOrigen),
                                 fn.ValorCampo(observaciones)});
                rs.MoveNext();
            }
        } catch (...) {
            // The rows completed before the error are shown, then the error goes on to the caller.
            // The failed row is not among them, and the sorting and measuring after the loop do
            // not run.
            Lista->AddRows(filas);
            throw;
        }
        Lista->AddRows(filas);
    }
    gBaseDatos().CierraRecordset(rs);
    MantieneOrden(Lista);
    // The texts are handed over so that an unsorted list can be measured without asking its items
    // for each cell.
    AjustaAnchos(Lista, &filas);
}

// Adds up what is ordered less what has arrived, counting no more as arrived on a line than it
// ordered. A line of 10 with 12 received counts as 0 pending and one of 5 with 2 received as 3, so
// the result is 15 - 12 = 3; without that cap the extra 2 would hide part of the second line.
double FrmQuelvo::PedidoEnOtrasOC(const QString &Articulo)
{
    auto &fn = BriscaNet2::Funciones();
    // The text is asked for once per row of the list: it is written into one
    // buffer rather than joined piece by piece.
    static const QString cabeza =
        QStringLiteral(" SELECT SUM(CANTIDADUD) - SUM(CASE WHEN isnull(RECEPCIONADOUD,0)<CANTIDADUD THEN "
                       "isnull(RECEPCIONADOUD,0) ELSE CANTIDADUD END) AS SUMACANTIDAD "
                       " FROM C_MV_CpteInsumos INNER JOIN "
                       " C_MV_Cpte ON C_MV_CpteInsumos.TC = C_MV_Cpte.TC AND "
                       " C_MV_CpteInsumos.IdComprobante = c_mv_cpte.IdComprobante "
                       " AND C_MV_CpteInsumos.CUENTA = C_MV_Cpte.CUENTA "
                       " where idarticulo = '");
    static const QString tipo = QStringLiteral("' AND C_MV_CpteInsumos.TC='OC' ");
    static const QString abiertas =
        QStringLiteral(" and c_mv_cpte.anulada = 0 and c_mv_cpte.finalizado = 0 and c_mv_cpte.cerrada = 0");
    const QString codigo = fn.FormatoSQL(Articulo, 25);
    QString sql;
    sql.reserve(cabeza.size() + codigo.size() + tipo.size() + abiertas.size() + 40);
    sql += cabeza;
    sql += codigo;
    sql += tipo;
    // A limit of 0 or less means no limit by age, so every open order counts.
    if (DiasAnalisisOC <= 0) {
        sql += abiertas;
    } else {
        // The current day counts as the first, hence the minus 1: with 30 days on 31 March the cut
        // is 2 March, and with 1 day it is the same day.
        const QDateTime corte = ModGlobal::FechaServidor().addDays(-(qint64(DiasAnalisisOC) - 1));
        sql += QStringLiteral(" and c_mv_cpte.anulada = 0 and c_mv_cpte.finalizado = 0 and c_mv_cpte.cerrada = 0 and "
                              "c_mv_cpte.fecha >= '") +
               vb::CStr(corte) + QStringLiteral("'");
    }
    // This 0 stands when the query does not open or gives no row. A SUM without grouping gives one
    // row even when no order matches, with a null that CampoADoble then reads.
    double resultado = 0;
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
    if (Abierto(rs) && !rs.EOF_())
        resultado = fn.CampoADoble(rs.Fields().Item(QStringLiteral("SumaCantidad")));
    gBaseDatos().CierraRecordset(rs);
    return resultado;
}

// ---------------------------------------------------------------- typed sorting

void FrmQuelvo::LvwCab_ColumnClick(ColumnHeader *ColumnHeader)
{
    OrdenaLista(LvwCab, ColumnHeader);
}

void FrmQuelvo::LvwDet_ColumnClick(ColumnHeader *ColumnHeader)
{
    OrdenaLista(LvwDet, ColumnHeader);
}

QString FrmQuelvo::InvierteDigitos(const QString &Texto)
{
    // Each digit becomes nine minus itself, so 0012.50 turns into 9987.49, and of two texts of
    // equal length the larger number comes out smaller. The point stays in place and a minus sign
    // becomes a blank.
    QString r = Texto;
    for (QChar &c : r) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            c = QChar(u'9' - (c.unicode() - u'0'));
        else if (c == QLatin1Char('-'))
            c = QLatin1Char(' ');
    }
    return r;
}

void FrmQuelvo::OrdenaLista(ListView *Lista, ColumnHeader *ColumnHeader)
{
    if (!Lista || !ColumnHeader)
        return;
    // If the column cannot be read these values stay, and the list sorts by its first column as
    // text.
    int k = 0;
    QString tipo;
    vb::ResumeNext({[&] { k = ColumnHeader->Index() - 1; }, [&] { tipo = vb::UCase(ColumnHeader->Tag()); }});
    // Any header click flips the order, also one on a different column. Order and key have to be
    // set before OrdenaPorTipo, which sorts by whatever the list holds at that moment.
    vb::ResumeNext({[&] { Lista->SetSortOrder((Lista->SortOrder() + 1) % 2); },
                    [&] { Lista->SetSortKey(k); }});
    OrdenaPorTipo(Lista, k, tipo);
    Lista->Refresh();
}

