/*
 * Measures, in pixels, whether the texts in a window fit their controls and whether the window
 * sits well on the screen. Revisa walks the window's descendants, drops those that are hidden or
 * belong to Qt's composite controls, and hands the rest to a checker chosen by type. The checkers
 * read the sizes, fonts and styles in force at that moment, so the window must already have its
 * final layout. What they find goes as readable lines into one list passed by reference, and an
 * empty list means nothing was found. RevisaLugar is a separate check that uses only the frames of
 * the window, its parent and the screen.
 */
#include "Textos.h"

#include "vb/VbControls.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

namespace ventanas {

namespace {

// The control's name as the window knows it ("lblTitulo(2)").
QString Nombre(const QWidget *w)
{
    QString n = w->objectName();
    if (n.isEmpty())
        n = QString::fromLatin1(w->metaObject()->className());
    // Index 0 is printed like any other; only a negative index leaves the name bare.
    const int i = vb::Index(w);
    if (i >= 0)
        n += QStringLiteral("(%1)").arg(i);
    return n;
}

QString Donde(const QWidget *ventana, const QWidget *w)
{
    return Nombre(ventana) + QLatin1Char('.') + Nombre(w);
}

// Hidden by the window (not merely on a tab page that is not shown now).
bool Escondido(const QWidget *w, const QWidget *ventana)
{
    // The walk stops before the window itself, so a window that is not shown can still be checked.
    // A stacked widget hides its pages other than the current one, so a hidden page directly under
    // one does not count and its controls are still measured.
    for (const QWidget *p = w; p && p != ventana; p = p->parentWidget())
        if (p->isHidden() && !qobject_cast<const QStackedWidget *>(p->parentWidget()))
            return true;
    return false;
}

// Parts of Qt's own composite controls (a combo box's list, a calendar's
// navigation, a tab bar's scroll buttons) are laid out by Qt.
bool InternoDeQt(const QWidget *w, const QWidget *ventana)
{
    // Starts at the parent: a combo box or list is itself checked, and only what lies inside it is
    // left out.
    for (const QWidget *p = w->parentWidget(); p && p != ventana; p = p->parentWidget())
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QTabBar *>(p) ||
            QString::fromLatin1(p->metaObject()->className()) == QLatin1String("QCalendarWidget") ||
            qobject_cast<const QAbstractItemView *>(p))
            return true;
    return w->objectName().startsWith(QLatin1String("qt_"));
}

// True when the text has an '&' that is not doubled. "A && B" gives false, "A & B" gives true, and
// in "&&&" the first two pair up and the third counts.
bool MarcaSuelta(const QString &t)
{
    for (int i = 0; i < t.size(); ++i) {
        if (t[i] != QLatin1Char('&'))
            continue;
        if (i + 1 < t.size() && t[i + 1] == QLatin1Char('&')) {
            // Steps over the second half of the pair, which would otherwise be taken for a lone
            // mark.
            ++i;
            continue;
        }
        return true;
    }
    return false;
}

// The part of the control its containers let show: a control that runs past
// the edge of its frame or window is cut there, whatever its own width.
int AnchoVisible(const QWidget *w, const QWidget *ventana)
{
    // Everything is compared in the window's coordinates. A control at x 80, 50 px wide, in a
    // frame 100 px wide at the window's left edge keeps 20 px; one wholly outside its frame keeps
    // 0.
    QRect r(w->mapTo(ventana, QPoint(0, 0)), w->size());
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        // A tab page that is not shown keeps an old size until it is chosen,
        // when it takes its tab control's: the tab control bounds it.
        auto *pila = qobject_cast<const QStackedWidget *>(p->parentWidget());
        if (pila && pila->currentWidget() != p)
            continue;
        r &= QRect(p == ventana ? QPoint(0, 0) : p->mapTo(ventana, QPoint(0, 0)), p->size());
        if (p == ventana)
            break;
    }
    return std::max(0, r.width());
}

// Wording shared by the width checks: necesita is what the text takes, tiene the room left for it,
// both in pixels.
QString Falta(const QWidget *ventana, const QWidget *w, const QString &texto, int necesita, int tiene)
{
    return QStringLiteral("%1: '%2' needs %3 px, has %4").arg(Donde(ventana, w), texto).arg(necesita).arg(tiene);
}

// Adds a line for a stray '&', for each word or line that is too wide, and for a text that is too
// tall. The width left is what remains after margin, indent and any part cut off by the
// containers.
void RevisaEtiqueta(const QWidget *ventana, const QLabel *l, QStringList &out)
{
    const QString t = l->text();
    if (t.trimmed().isEmpty() || l->width() <= 0)
        return;
    // Rich text is laid out as a document with its own fonts and breaks, so the label's font
    // metrics would not measure it.
    if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(t)))
        return;
    // QLabel takes '&' as a shortcut mark only when it has a buddy. Without one the character is
    // drawn, so it is reported here and stays in the measured text below.
    if (!l->buddy() && MarcaSuelta(t))
        out << QStringLiteral("%1: shows '&' in '%2'").arg(Donde(ventana, l), t);
    const QString visto = l->buddy() ? SinMarcas(t) : t;
    const QFontMetrics fm(l->font());
    const QRect cr = l->contentsRect();
    int sangria = l->indent();
    // A negative indent leaves the choice to QLabel: half the width of an "x" when the label has a
    // frame, otherwise none.
    if (sangria < 0)
        sangria = l->frameWidth() > 0 ? fm.horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    // The last term is the part the containers cut off. A label 100 px wide with no margin or
    // indent, running 20 px past its frame, has 80 px left.
    const int ancho = cr.width() - 2 * l->margin() - sangria - (l->width() - AnchoVisible(l, ventana));
    const QStringList lineas = visto.split(QLatin1Char('\n'));
    // Wrapping breaks lines at spaces, so the width only has to hold the longest word; the total
    // is then judged by height.
    if (l->wordWrap()) {
        for (const QString &linea : lineas)
            for (const QString &palabra : linea.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                if (fm.horizontalAdvance(palabra) > ancho)
                    out << Falta(ventana, l, palabra, fm.horizontalAdvance(palabra), ancho);
        const int alto = l->heightForWidth(l->width());
        if (alto > l->height() + 2)
            out << QStringLiteral("%1: '%2' needs %3 px of height, has %4")
                       .arg(Donde(ventana, l), visto)
                       .arg(alto)
                       .arg(l->height());
        // A wrapped label must not reach the checks below, which take each line as unbroken.
        return;
    }
    for (const QString &linea : lineas) {
        const int necesita = fm.horizontalAdvance(linea);
        if (necesita > ancho)
            out << Falta(ventana, l, linea, necesita, ancho);
    }
    // Three lines of 15 px need 45: a contents height of 42 passes with the 3 px of tolerance, 41
    // is reported.
    const int alto = int(lineas.size()) * fm.height();
    if (alto > cr.height() + 3)
        out << QStringLiteral("%1: '%2' needs %3 px of height, has %4")
                   .arg(Donde(ventana, l), visto)
                   .arg(alto)
                   .arg(cr.height());
}

// Finds the room for the caption in one of three ways: picture button, other tool button, or the
// style's own contents rectangle for the rest. The picture button reports and returns by itself;
// the other two share the comparison at the end.
void RevisaBoton(const QWidget *ventana, const QAbstractButton *b, QStringList &out)
{
    const QString visto = SinMarcas(b->text());
    if (visto.trimmed().isEmpty() || b->width() <= 0)
        return;
    const QFontMetrics fm(b->font());
    int ancho = 0;
    int necesita = 0;
    // The widest line decides, since a caption may hold line breaks.
    for (const QString &linea : visto.split(QLatin1Char('\n')))
        necesita = std::max(necesita, fm.horizontalAdvance(linea));
    if (auto *tb = qobject_cast<const QToolButton *>(b)) {
        // An icon-only button draws no caption, so its text cannot be cut.
        if (tb->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return;
        if (QString::fromLatin1(tb->metaObject()->className()) == QLatin1String("BotonImagen")) {
            // The storeroom window's picture buttons wrap their caption under
            // the picture: every word whole, every line inside the button.
            ancho = tb->width() - 4;
            for (const QString &palabra : visto.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                if (fm.horizontalAdvance(palabra) > ancho)
                    out << Falta(ventana, b, palabra, fm.horizontalAdvance(palabra), ancho);
            // The rectangle is made very tall so that only the width limits the wrapping, and the
            // height that comes back is what the caption needs.
            const int alto =
                fm.boundingRect(QRect(0, 0, ancho, 10000), Qt::AlignHCenter | Qt::TextWordWrap, visto).height();
            // A button 80 px high with a 32 px picture leaves 46 px for the caption.
            const int hay = tb->height() - tb->iconSize().height() - 2;
            if (alto > hay)
                out << QStringLiteral("%1: '%2' needs %3 px of height, has %4")
                           .arg(Donde(ventana, b), visto)
                           .arg(alto)
                           .arg(hay);
            return;
        }
        // A 100 px button with a 16 px icon beside its text leaves 96 - 20 = 76 px.
        ancho = tb->width() - 4;
        if (tb->toolButtonStyle() == Qt::ToolButtonTextBesideIcon && !tb->icon().isNull())
            ancho -= tb->iconSize().width() + 4;
    } else {
        // The buttons' own initStyleOption is protected, so the option is filled by hand. The
        // style may base its rectangle on the features, so default, auto-default and flat are
        // copied too.
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        opt.icon = b->icon();
        opt.iconSize = b->iconSize();
        QStyle::SubElement contenido = QStyle::SE_PushButtonContents;
        if (qobject_cast<const QCheckBox *>(b))
            contenido = QStyle::SE_CheckBoxContents;
        else if (qobject_cast<const QRadioButton *>(b))
            contenido = QStyle::SE_RadioButtonContents;
        else if (auto *pb = qobject_cast<const QPushButton *>(b)) {
            if (pb->isDefault())
                opt.features |= QStyleOptionButton::DefaultButton;
            if (pb->autoDefault())
                opt.features |= QStyleOptionButton::AutoDefaultButton;
            if (pb->isFlat())
                opt.features |= QStyleOptionButton::Flat;
        }
        ancho = b->style()->subElementRect(contenido, &opt, b).width();
        // The style's contents rectangle of a push button covers icon and text together, so the
        // icon's share is taken off here.
        if (contenido == QStyle::SE_PushButtonContents && !b->icon().isNull())
            ancho -= b->iconSize().width() + 4;
    }
    // Takes off what the containers cut, as for labels.
    ancho -= b->width() - AnchoVisible(b, ventana);
    if (necesita > ancho)
        out << Falta(ventana, b, visto, necesita, ancho);
}

// Compares the title, plus a fixed 12 px, with the full width of the box; clipping by containers
// is not counted here.
void RevisaMarco(const QWidget *ventana, const QGroupBox *g, QStringList &out)
{
    const QString visto = SinMarcas(g->title());
    if (visto.trimmed().isEmpty() || g->width() <= 0)
        return;
    const int necesita = QFontMetrics(g->font()).horizontalAdvance(visto) + 12;
    if (necesita > g->width())
        out << Falta(ventana, g, visto, necesita, g->width());
}

// The captions of a list's or table's header, drawn bold by the skins.
void RevisaCabecera(const QWidget *ventana, const QAbstractItemView *v, const QHeaderView *h, QStringList &out)
{
    // Without a model there are no captions to ask for.
    if (!h || h->isHidden() || !v->model())
        return;
    QFont f = h->font();
    f.setBold(true);
    const QFontMetrics fm(f);
    // The style's header margin counts once on each side of the caption.
    const int margen = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    for (int s = 0; s < h->count(); ++s) {
        if (h->isSectionHidden(s) || h->sectionSize(s) <= 0)
            continue;
        const QString t = v->model()->headerData(s, h->orientation()).toString();
        if (t.trimmed().isEmpty())
            continue;
        const int necesita = fm.horizontalAdvance(t) + margen;
        if (necesita > h->sectionSize(s))
            out << QStringLiteral("%1 column %2: '%3' needs %4 px, has %5")
                       .arg(Donde(ventana, v))
                       .arg(s)
                       .arg(t)
                       .arg(necesita)
                       .arg(h->sectionSize(s));
    }
}

// A list with check boxes shows each row's mark (the printed "*" of the
// storeroom's requests) beside the box.
void RevisaColumnaMarca(const QWidget *ventana, const vb::ListView *l, QStringList &out)
{
    if (!l->Checkboxes() || l->header()->sectionSize(0) <= 0)
        return;
    const QFontMetrics fm(l->font());
    // With a 13 px indicator, caja is 21; a mark 5 px wide then needs 21 + 5 + 8 = 34 px of column
    // 0.
    const int caja = l->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, l) + 8;
    for (int i = 0; i < l->topLevelItemCount(); ++i) {
        const QString t = l->topLevelItem(i)->text(0);
        if (t.isEmpty())
            continue;
        const int necesita = caja + fm.horizontalAdvance(t) + 8;
        if (necesita > l->header()->sectionSize(0))
            out << QStringLiteral("%1 mark column: '%2' needs %3 px, has %4")
                       .arg(Donde(ventana, l), t)
                       .arg(necesita)
                       .arg(l->header()->sectionSize(0));
        // The first row with a mark stands for all of them; later rows are not measured.
        return;
    }
}

// The rows a list shows: every cell's text inside its column (an icon and
// the row's own font counted).
void RevisaCeldas(const QWidget *ventana, const QTreeWidget *l, QStringList &out)
{
    const QHeaderView *h = l->header();
    const int margen = 2 * (l->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, l) + 1);
    // Looks at the first 200 top-level rows at most, which bounds the work on long lists; child
    // rows are not visited.
    const int filas = std::min(l->topLevelItemCount(), 200);
    for (int s = 0; s < h->count(); ++s) {
        if (h->isSectionHidden(s) || h->sectionSize(s) <= 0)
            continue;
        for (int i = 0; i < filas; ++i) {
            const QTreeWidgetItem *it = l->topLevelItem(i);
            const QString t = it->text(s);
            if (t.trimmed().isEmpty())
                continue;
            int necesita = QFontMetrics(it->font(s)).horizontalAdvance(t) + margen;
            // A list with no icon size set uses the style's small icon size.
            if (!it->icon(s).isNull())
                necesita += l->iconSize().isValid() ? l->iconSize().width() + 4
                                                     : l->style()->pixelMetric(QStyle::PM_SmallIconSize) + 4;
            // Only the first column is indented, and a top-level row is indented only when the
            // root shows its branch decoration.
            if (s == 0)
                necesita += l->indentation() * (l->rootIsDecorated() ? 1 : 0);
            if (necesita > h->sectionSize(s)) {
                out << QStringLiteral("%1 row %2 column %3: '%4' needs %5 px, has %6")
                           .arg(Donde(ventana, l))
                           .arg(i)
                           .arg(s)
                           .arg(t)
                           .arg(necesita)
                           .arg(h->sectionSize(s));
                // One report per column is enough: goes on to the next column.
                break;
            }
        }
    }
}

// Checks the fixed rows only, which serve as the grid's headings; a grid without them yields
// nothing. The smaller of the two counts keeps the loop inside the grid when it has fewer rows
// than fixed ones.
void RevisaGrilla(const QWidget *ventana, const vb::MSFlexGrid *g, QStringList &out)
{
    const QFontMetrics fm(g->font());
    for (int r = 0; r < std::min(g->FixedRows(), g->Rows()); ++r)
        for (int c = 0; c < g->Cols(); ++c) {
            const int ancho = g->columnWidth(c);
            if (ancho <= 0 || g->isColumnHidden(c))
                continue;
            const QString t = g->TextMatrix(r, c);
            if (t.trimmed().isEmpty())
                continue;
            const int necesita = fm.horizontalAdvance(t) + 6;
            if (necesita > ancho)
                out << QStringLiteral("%1 column %2: '%3' needs %4 px, has %5")
                           .arg(Donde(ventana, g))
                           .arg(c)
                           .arg(t)
                           .arg(necesita)
                           .arg(ancho);
        }
}

} // namespace

// Gives the caption as it is drawn: a lone '&' disappears and a doubled one becomes one. "&Abrir"
// gives "Abrir", "A && B" gives "A & B", and an '&' at the very end is dropped.
QString SinMarcas(const QString &texto)
{
    QString r;
    for (int i = 0; i < texto.size(); ++i) {
        if (texto[i] == QLatin1Char('&')) {
            if (i + 1 < texto.size() && texto[i + 1] == QLatin1Char('&')) {
                r += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        r += texto[i];
    }
    return r;
}

// Returns one line per problem found in the window's controls, at any depth.
QStringList Revisa(QWidget *ventana)
{
    QStringList out;
    // Lets pending layout and resize events run first, so that the sizes read below are current.
    QApplication::processEvents();
    for (QWidget *w : ventana->findChildren<QWidget *>()) {
        // Child windows, such as dialogs owned by this one, are left out: they have a frame and
        // layout of their own.
        if (w->isWindow() || Escondido(w, ventana) || InternoDeQt(w, ventana))
            continue;
        if (auto *l = qobject_cast<QLabel *>(w))
            RevisaEtiqueta(ventana, l, out);
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            RevisaBoton(ventana, b, out);
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            RevisaMarco(ventana, g, out);
        // The grid is tested first so that it gets its own check whatever view class it derives
        // from. The tree branch adds up: header for any tree, cells if it is a QTreeWidget, mark
        // column if it is a vb::ListView.
        if (auto *g = qobject_cast<vb::MSFlexGrid *>(w)) {
            RevisaGrilla(ventana, g, out);
        } else if (auto *t = qobject_cast<QTreeView *>(w)) {
            RevisaCabecera(ventana, t, t->header(), out);
            if (auto *tw = qobject_cast<QTreeWidget *>(w))
                RevisaCeldas(ventana, tw, out);
            if (auto *l = qobject_cast<vb::ListView *>(w))
                RevisaColumnaMarca(ventana, l, out);
        } else if (auto *t = qobject_cast<QTableView *>(w)) {
            RevisaCabecera(ventana, t, t->horizontalHeader(), out);
        }
    }
    return out;
}

// Checks the window's size, its place on the screen and, when padre is not null, its place over
// the parent. The checks are independent, so a window larger than the screen is reported both as
// too large and as off the screen.
QStringList RevisaLugar(QWidget *ventana, QWidget *padre)
{
    QStringList out;
    const QScreen *pantalla = ventana->screen() ? ventana->screen() : QGuiApplication::primaryScreen();
    // The available geometry leaves out what the desktop reserves, such as a task bar.
    const QRect disponible = pantalla->availableGeometry();
    const QRect marco = ventana->frameGeometry();
    if (marco.width() > disponible.width() || marco.height() > disponible.height())
        out << QStringLiteral("%1: %2x%3, larger than the screen's %4x%5")
                   .arg(Nombre(ventana))
                   .arg(marco.width())
                   .arg(marco.height())
                   .arg(disponible.width())
                   .arg(disponible.height());
    if (!disponible.contains(marco))
        out << QStringLiteral("%1: at %2,%3 %4x%5, off the screen")
                   .arg(Nombre(ventana))
                   .arg(marco.x())
                   .arg(marco.y())
                   .arg(marco.width())
                   .arg(marco.height());
    if (padre) {
        const QRect sobre = padre->frameGeometry();
        const QPoint centro = marco.center();
        // The window's centre must fall in the middle half of the parent, each way. For a parent
        // at 100,100 of 800x600 that is the 400x300 area starting at 300,250, so a window need not
        // be exactly centred.
        const QRect medio(sobre.x() + sobre.width() / 4, sobre.y() + sobre.height() / 4, sobre.width() / 2,
                          sobre.height() / 2);
        if (!medio.contains(centro))
            out << QStringLiteral("%1: at %2,%3, not over its parent at %4,%5 %6x%7")
                       .arg(Nombre(ventana))
                       .arg(marco.x())
                       .arg(marco.y())
                       .arg(sobre.x())
                       .arg(sobre.y())
                       .arg(sobre.width())
                       .arg(sobre.height());
    }
    return out;
}

} // namespace ventanas
