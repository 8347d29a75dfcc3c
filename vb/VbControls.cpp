/*
 * Lets Qt widgets be handled with the vocabulary of Visual Basic controls: names, array indexes,
 * tags, values and positions in twips. Type name and index live in dynamic properties, data field
 * and tag in a side table, and the searches for controls rest on these through IsControl and
 * TypeName. Positions pass through Container and the twip conversions, so they are relative to the
 * enclosing control rather than to the Qt parent. Wrong arguments and unsupported classes are
 * mostly reported by throwing Error with a number. ListView keeps its column headers, row order
 * and ticks in step, and raises settingCheck_ while it writes rows itself so that its own changes
 * are not announced as ticks.
 */
#include "vb/VbControls.h"

#include "vb/VbError.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vb {

namespace {
// Dynamic property names that DeclareWidget and the setters write and that TypeName and Index read
// back; both sides must use the same constants.
const char *kType = "vbType";
const char *kIndex = "vbIndex";
const char *kBorder = "BorderStyle";

// A control's data field and tag. The checks read and write them for every
// value typed or imported, so they are kept beside the object: a dynamic
// property costs a walk of the class's property table and an event to the
// control on every write. An object's entry goes with the object.
struct Marcas {
    QString dataField, tag;
};

QHash<const QObject *, Marcas> &TablaMarcas()
{
    // Never destroyed: controls that outlive the statics still drop their entry.
    static auto *tabla = new QHash<const QObject *, Marcas>();
    return *tabla;
}

// Looks an object up without creating an entry, so a null or never marked object gives null. The
// pointer leads into the hash and holds only until the table next changes; the callers copy the
// string out at once.
const Marcas *MarcasDe(const QObject *w)
{
    if (!w)
        return nullptr;
    const auto &t = TablaMarcas();
    const auto it = t.constFind(w);
    return it == t.cend() ? nullptr : &it.value();
}

// Finds or creates the entry for an object. The reference must be used at once, since a later
// insertion may move the entries.
Marcas &MarcasPropias(QObject *w)
{
    auto &t = TablaMarcas();
    auto it = t.find(w);
    if (it == t.end()) {
        it = t.insert(w, Marcas());
        // Connected only in the branch that inserts, so once for each entry. Without the removal,
        // a new object allocated at the same address would inherit the old tag and data field. The
        // lambda uses the address purely as a key, because the object is already being destroyed
        // when it runs.
        QObject::connect(w, &QObject::destroyed, [w] { TablaMarcas().remove(w); });
    }
    return it.value();
}

// Being noreturn, it lets callers go on after the check without a return or an else.
[[noreturn]] void InvalidProperty()
{
    throw Error(380, QStringLiteral("Invalid property value"));
}

// Types whose children are controls in their own right. CollectControls does not look inside a
// control of another type, so a new container type has to be added here to have its contents
// found.
bool IsContainerType(const QString &t)
{
    return t.compare(QLatin1String("Frame"), Qt::CaseInsensitive) == 0
        || t.compare(QLatin1String("SSTab"), Qt::CaseInsensitive) == 0
        || t.compare(QLatin1String("PictureBox"), Qt::CaseInsensitive) == 0;
}

// Logical dots per inch on one axis. It falls back to 96 when there is no screen or the screen
// reports nothing positive, so the twip conversions can divide by the result.
double Dpi(bool x)
{
    const QScreen *s = QGuiApplication::primaryScreen();
    if (!s)
        return 96.0;
    const double d = x ? s->logicalDotsPerInchX() : s->logicalDotsPerInchY();
    return d > 0 ? d : 96.0;
}

// Depth-first walk that lists a container before its contents. Child windows are left out with
// everything in them.
void CollectControls(const QWidget *parent, std::vector<QWidget *> &out)
{
    for (QObject *o : parent->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || w->isWindow())
            continue;
        const bool control = IsControl(w);
        if (control)
            out.push_back(w);
        // Widgets that are not controls, such as tab pages or viewports, are looked through. A
        // control that is not a container is a leaf, so the line edit inside a combo box is not
        // listed.
        if (!control || IsContainerType(TypeName(w)))
            CollectControls(w, out);
    }
}
} // namespace

// ---------------------------------------------------------------- identity

QWidget *DeclareWidget(QWidget *w, const QString &name, const QString &typeName, const QString &dataField,
                       int index, const QString &tag)
{
    w->setObjectName(name);
    // An empty type name leaves the property unset, and TypeName then works the type out from the
    // class.
    if (!typeName.isEmpty())
        w->setProperty(kType, typeName);
    w->setProperty(kIndex, index);
    Marcas &m = MarcasPropias(w);
    m.dataField = dataField;
    m.tag = tag;
    return w;
}

// A type name given explicitly wins over the class. An empty result means that the object is no
// control, and IsControl depends on that.
QString TypeName(const QObject *w)
{
    if (!w)
        return QString();
    const QVariant t = w->property(kType);
    // A stored empty string counts as not set and falls through to the class tests.
    if (t.isValid() && !t.toString().isEmpty())
        return t.toString();
    if (qobject_cast<const MSFlexGrid *>(w))
        return QStringLiteral("MSFlexGrid");
    if (qobject_cast<const ListView *>(w))
        return QStringLiteral("ListView");
    if (qobject_cast<const SSTab *>(w))
        return QStringLiteral("SSTab");
    if (qobject_cast<const StatusBar *>(w))
        return QStringLiteral("StatusBar");
    if (qobject_cast<const VDDBGrid *>(w))
        return QStringLiteral("VDDBGrid");
    // Single-line and multi-line editors are distinct Qt classes but share one type name.
    if (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QTextEdit *>(w)
        || qobject_cast<const QPlainTextEdit *>(w))
        return QStringLiteral("TextBox");
    if (qobject_cast<const QCheckBox *>(w))
        return QStringLiteral("CheckBox");
    if (qobject_cast<const QRadioButton *>(w))
        return QStringLiteral("OptionButton");
    if (qobject_cast<const QComboBox *>(w))
        return QStringLiteral("ComboBox");
    if (qobject_cast<const QListWidget *>(w))
        return QStringLiteral("ListBox");
    if (qobject_cast<const QPushButton *>(w))
        return QStringLiteral("CommandButton");
    if (qobject_cast<const QGroupBox *>(w))
        return QStringLiteral("Frame");
    if (qobject_cast<const QLabel *>(w))
        return QStringLiteral("Label");
    return QString();
}

void SetTypeName(QObject *w, const QString &typeName) { w->setProperty(kType, typeName); }
QString Name(const QObject *w) { return w ? w->objectName() : QString(); }
QString DataField(const QObject *w)
{
    const Marcas *m = MarcasDe(w);
    return m ? m->dataField : QString();
}
void SetDataField(QObject *w, const QString &field) { MarcasPropias(w).dataField = field; }

// Gives -1 for a null object or one without an index, which stands for a control outside any
// array.
int Index(const QObject *w)
{
    if (!w)
        return -1;
    const QVariant v = w->property(kIndex);
    return v.isValid() ? v.toInt() : -1;
}

void SetIndex(QObject *w, int index) { w->setProperty(kIndex, index); }
// Zero is already an array element, so only negative indexes are outside.
bool EsArregloDeControles(const QObject *w) { return Index(w) >= 0; }
QString Tag(const QObject *w)
{
    const Marcas *m = MarcasDe(w);
    return m ? m->tag : QString();
}
void SetTag(QObject *w, const QString &tag) { MarcasPropias(w).tag = tag; }

// A control is a named, typed widget that is not a window. Names beginning with qt_ belong to
// helper widgets that Qt creates inside its own classes.
bool IsControl(const QWidget *w)
{
    if (!w || w->isWindow())
        return false;
    const QString n = w->objectName();
    if (n.isEmpty() || n.startsWith(QLatin1String("qt_")))
        return false;
    return !TypeName(w).isEmpty();
}

// The vector is a snapshot in child order with pointers it does not own; it is empty for a null
// form.
std::vector<QWidget *> Controls(const QWidget *form)
{
    std::vector<QWidget *> out;
    if (form)
        CollectControls(form, out);
    return out;
}

// Matches names without regard to case and orders the result by index: elements found as 2, 0, 1
// come back as 0, 1, 2. The sort is stable, so equal indexes keep their tree order.
std::vector<QWidget *> ControlsNamed(const QWidget *form, const QString &name)
{
    std::vector<QWidget *> out;
    for (QWidget *w : Controls(form))
        if (w->objectName().compare(name, Qt::CaseInsensitive) == 0)
            out.push_back(w);
    std::stable_sort(out.begin(), out.end(), [](QWidget *a, QWidget *b) { return Index(a) < Index(b); });
    return out;
}

// The index must match exactly: a control outside an array is found with -1 and not with 0.
// Returns null when nothing fits.
QWidget *Control(const QWidget *form, const QString &name, int index)
{
    for (QWidget *w : ControlsNamed(form, name))
        if (Index(w) == index)
            return w;
    return nullptr;
}

// Nearest ancestor that is a control or a window. Layout helpers and tab pages in between are
// skipped, so this may differ from parentWidget.
QWidget *Container(const QWidget *w)
{
    if (!w || w->isWindow())
        return nullptr;
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (p->isWindow() || IsControl(p))
            return p;
    return nullptr;
}

// ---------------------------------------------------------------- twips

int TwipsPerPixelX() { return int(std::lround(1440.0 / Dpi(true))); }
// An inch has 1440 twips, so 96 dots per inch gives 1440 / 96 = 15 twips per pixel.
int TwipsPerPixelY() { return int(std::lround(1440.0 / Dpi(false))); }
// Converts with the exact ratio, not the rounded twips per pixel. At 110 dots per inch, 100 pixels
// are 1309 twips, while multiplying by the rounded 13 would give 1300.
int PixelsToTwipsX(int px) { return int(std::lround(px * 1440.0 / Dpi(true))); }
int PixelsToTwipsY(int px) { return int(std::lround(px * 1440.0 / Dpi(false))); }
// Rounds to the nearest pixel, so a position may not read back as set: at 96 dots per inch, 100
// twips become 7 pixels, which read as 105 twips.
int TwipsToPixelsX(double twips) { return int(std::lround(twips * Dpi(true) / 1440.0)); }
int TwipsToPixelsY(double twips) { return int(std::lround(twips * Dpi(false) / 1440.0)); }

int ScreenWidth()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    // Without a screen the resolution falls back too, so the result is 1024 * 15 = 15360 twips.
    return PixelsToTwipsX(s ? s->geometry().width() : 1024);
}

int ScreenHeight()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return PixelsToTwipsY(s ? s->geometry().height() : 768);
}

namespace {
// Position in pixels as the VB properties see it. mapTo needs an ancestor of the widget, which is
// what Container returns. A window has no container and uses its own position.
QPoint PosInContainer(const QWidget *w)
{
    if (w->isWindow())
        return w->pos();
    const QWidget *c = Container(w);
    return c ? w->mapTo(c, QPoint(0, 0)) : w->pos();
}
} // namespace

int Left(const QWidget *w) { return PixelsToTwipsX(PosInContainer(w).x()); }
int Top(const QWidget *w) { return PixelsToTwipsY(PosInContainer(w).y()); }
int Width(const QWidget *w) { return PixelsToTwipsX(w->width()); }
int Height(const QWidget *w) { return PixelsToTwipsY(w->height()); }

// Moves by a difference because move works in the Qt parent while the value counts from the
// container. With a parent 5 pixels inside the container and the widget at 10, it reads 15; asking
// for 300 twips at 96 dots per inch means 20, so it shifts by 5 and ends at 15 in its parent.
void SetLeft(QWidget *w, int twips)
{
    const int dx = TwipsToPixelsX(twips) - PosInContainer(w).x();
    w->move(w->pos() + QPoint(dx, 0));
}

void SetTop(QWidget *w, int twips)
{
    const int dy = TwipsToPixelsY(twips) - PosInContainer(w).y();
    w->move(w->pos() + QPoint(0, dy));
}

// A size never comes out smaller than asked: a window set to 3500 twips is
// at least 3500 twips wide once in whole pixels.
void SetWidth(QWidget *w, int twips)
{
    if (twips < 0)
        InvalidProperty();
    // The tiny subtraction absorbs floating-point error, so an exact number of pixels does not
    // gain one more. At 96 dots per inch, 3500 twips are 233.33 pixels and become 234, while 3510
    // twips stay at 234.
    w->resize(int(std::ceil(twips * Dpi(true) / 1440.0 - 1e-9)), w->height());
}

void SetHeight(QWidget *w, int twips)
{
    if (twips < 0)
        InvalidProperty();
    w->resize(w->width(), int(std::ceil(twips * Dpi(false) / 1440.0 - 1e-9)));
}

// A negative width or height means that the size is left as it is, unlike in SetWidth and
// SetHeight, which refuse it.
void Move(QWidget *w, int left, int top, int width, int height)
{
    SetLeft(w, left);
    SetTop(w, top);
    if (width >= 0)
        SetWidth(w, width);
    if (height >= 0)
        SetHeight(w, height);
}

// A form that was given no style, or a null form, reads as 2.
int BorderStyle(const QWidget *form)
{
    const QVariant v = form ? form->property(kBorder) : QVariant();
    return v.isValid() ? v.toInt() : 2;
}

void SetBorderStyle(QWidget *form, int style) { form->setProperty(kBorder, style); }

// ---------------------------------------------------------------- values

QString Text(const QWidget *w)
{
    // Content, caption and title are all read through this one function, the class deciding which.
    // qobject_cast yields null for a null widget, so that case ends in the 438 error as well.
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return e->text();
    if (auto *e = qobject_cast<const QTextEdit *>(w))
        return e->toPlainText();
    if (auto *e = qobject_cast<const QPlainTextEdit *>(w))
        return e->toPlainText();
    if (auto *c = qobject_cast<const QComboBox *>(w))
        return c->currentText();
    if (auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->text();
    if (auto *g = qobject_cast<const QGroupBox *>(w))
        return g->title();
    if (auto *g = qobject_cast<const MSFlexGrid *>(w))
        return g->Text();
    // No current row reads as an empty string and is not an error.
    if (auto *l = qobject_cast<const QListWidget *>(w))
        return l->currentItem() ? l->currentItem()->text() : QString();
    throw Error(438, QStringLiteral("Object doesn't support this property or method"));
}

// Writes the same classes that Text reads, except list boxes, which end in the 438 error.
void SetText(QWidget *w, const QString &text)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->setText(text);
    if (auto *e = qobject_cast<QTextEdit *>(w))
        return e->setPlainText(text);
    if (auto *e = qobject_cast<QPlainTextEdit *>(w))
        return e->setPlainText(text);
    if (auto *c = qobject_cast<QComboBox *>(w)) {
        // An editable combo takes whatever text it is given. A fixed one can only show one of its
        // items, so text that findText does not match is refused with 380 and the selection stays.
        if (c->isEditable())
            return c->setEditText(text);
        const int i = c->findText(text);
        if (i < 0)
            InvalidProperty();
        return c->setCurrentIndex(i);
    }
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->setText(text);
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->setText(text);
    if (auto *g = qobject_cast<QGroupBox *>(w))
        return g->setTitle(text);
    if (auto *g = qobject_cast<MSFlexGrid *>(w))
        return g->SetText(text);
    throw Error(438, QStringLiteral("Object doesn't support this property or method"));
}

// Zero means no limit. SetMaxLength(0) stores 32767, which reads back here as 0.
int MaxLength(const QWidget *w)
{
    auto *e = qobject_cast<const QLineEdit *>(w);
    if (!e)
        throw Error(438, QStringLiteral("Object doesn't support this property or method"));
    // Qt's own "no limit" is 32767, the most VB accepts too.
    return e->maxLength() >= 32767 ? 0 : e->maxLength();
}

void SetMaxLength(QWidget *w, int length)
{
    auto *e = qobject_cast<QLineEdit *>(w);
    if (!e)
        throw Error(438, QStringLiteral("Object doesn't support this property or method"));
    if (length < 0)
        InvalidProperty();
    e->setMaxLength(length == 0 ? 32767 : length);
}

// Measures in the widget's own font and returns twips, so the result can be compared with Width.
int TextWidth(const QWidget *w, const QString &text)
{
    if (!w)
        throw Error(ErrObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
    return PixelsToTwipsX(QFontMetrics(w->font()).horizontalAdvance(text));
}

// Red is in the lowest byte and blue in the third, the reverse of the usual RGB notation: 0x0000FF
// gives pure red. Higher bits are dropped.
QColor OleColor(long color) { return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF)); }

// Inverse of OleColor, without the alpha channel. Red 255, green 128, blue 0 give 255 + 128 * 256
// = 33023.
long OleColorValue(const QColor &color) { return long(color.red()) | long(color.green()) << 8 | long(color.blue()) << 16; }

// Maps unchecked, checked and partially checked to 0, 1 and 2, the same numbers that SetCheckValue
// accepts.
int CheckValue(const QWidget *w)
{
    auto *c = qobject_cast<const QCheckBox *>(w);
    if (!c)
        throw Error(438, QStringLiteral("Object doesn't support this property or method"));
    switch (c->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

void SetCheckValue(QWidget *w, int value)
{
    auto *c = qobject_cast<QCheckBox *>(w);
    if (!c)
        throw Error(438, QStringLiteral("Object doesn't support this property or method"));
    if (value < 0 || value > 2)
        InvalidProperty();
    // The box has to be tristate to show the third state. It stays so afterwards, since setting 0
    // or 1 does not turn it off.
    if (value == 2)
        c->setTristate(true);
    c->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

bool OptionValue(const QWidget *w)
{
    auto *b = qobject_cast<const QAbstractButton *>(w);
    if (!b)
        throw Error(438, QStringLiteral("Object doesn't support this property or method"));
    return b->isChecked();
}

void SetOptionValue(QWidget *w, bool value)
{
    auto *b = qobject_cast<QAbstractButton *>(w);
    if (!b)
        throw Error(438, QStringLiteral("Object doesn't support this property or method"));
    if (!value && b->isChecked() && b->autoExclusive()) {
        // Qt keeps one button of an exclusive group checked; VB lets Value =
        // False leave the whole group unchosen.
        b->setAutoExclusive(false);
        b->setChecked(false);
        // Exclusiveness must come back after the change, or the next button chosen would leave the
        // others checked as well.
        b->setAutoExclusive(true);
        return;
    }
    b->setChecked(value);
}

int ListIndex(const QWidget *w)
{
    if (auto *c = qobject_cast<const QComboBox *>(w))
        return c->currentIndex();
    if (auto *l = qobject_cast<const QListWidget *>(w))
        return l->currentRow();
    throw Error(438, QStringLiteral("Object doesn't support this property or method"));
}

// An index of -1 clears the choice. ListCount throws for other classes, so past the check the
// widget is one of the two handled below.
void SetListIndex(QWidget *w, int index)
{
    if (index < -1 || index >= ListCount(w))
        InvalidProperty();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->setCurrentIndex(index);
    if (auto *l = qobject_cast<QListWidget *>(w))
        return l->setCurrentRow(index);
}

int ListCount(const QWidget *w)
{
    if (auto *c = qobject_cast<const QComboBox *>(w))
        return c->count();
    if (auto *l = qobject_cast<const QListWidget *>(w))
        return l->count();
    throw Error(438, QStringLiteral("Object doesn't support this property or method"));
}

// An index out of range gives an empty string instead of an error.
QString List(const QWidget *w, int i)
{
    if (i < 0 || i >= ListCount(w))
        return QString();
    if (auto *c = qobject_cast<const QComboBox *>(w))
        return c->itemText(i);
    // ListCount has accepted the widget and it is not a combo box, so this cast cannot give null.
    return qobject_cast<const QListWidget *>(w)->item(i)->text();
}

bool Selected(const QWidget *w, int i)
{
    if (auto *l = qobject_cast<const QListWidget *>(w))
        return i >= 0 && i < l->count() && l->item(i)->isSelected();
    if (auto *c = qobject_cast<const QComboBox *>(w))
        return c->currentIndex() == i;
    return false;
}

// ---------------------------------------------------------------- keys

int VbKeyCode(const QKeyEvent *e)
{
    // Translates Qt key codes to VB ones. The keypad test comes first because Qt reports the same
    // digit codes for both sets of keys: 5 on the keypad gives 96 + 5 = 101, on the main row 53.
    const int k = e->key();
    if (e->modifiers() & Qt::KeypadModifier && k >= Qt::Key_0 && k <= Qt::Key_9)
        return 96 + (k - Qt::Key_0);
    if ((k >= Qt::Key_0 && k <= Qt::Key_9) || (k >= Qt::Key_A && k <= Qt::Key_Z))
        return k;
    // The function keys are consecutive on both sides, so F5 gives 112 + 4 = 116.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return 112 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    // Qt reports Shift+Tab as a key of its own. Both give 9, and VbShift tells them apart.
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Space: return 32;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Home: return 36;
    case Qt::Key_End: return 35;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    // Other keys keep the low byte of Qt's code, so the result stays within 0 to 255.
    default: return k & 0xff;
    }
}

// Adds one bit for each modifier held, so Shift with Ctrl gives 1 + 2 = 3.
int VbShift(const QKeyEvent *e)
{
    int s = 0;
    if (e->modifiers() & Qt::ShiftModifier)
        s |= 1;
    if (e->modifiers() & Qt::ControlModifier)
        s |= 2;
    if (e->modifiers() & Qt::AltModifier)
        s |= 4;
    return s;
}

// ---------------------------------------------------------------- ListView

ListView *ListItem::List() const { return static_cast<ListView *>(treeWidget()); }

// Accepts columns from 0 up to the list's column count. An item outside a list, or in a list
// without columns, counts as having one, so only 0 passes.
void ListItem::checkColumn(int i) const
{
    const ListView *l = List();
    const int cols = l ? std::max(1, l->ColumnCount()) : 1;
    if (i < 0 || i >= cols)
        throw Error(380, QStringLiteral("Invalid property value"));
}

// Column 0 is the row's own text and is refused here. With three columns the valid indexes are 1
// and 2.
QString ListItem::SubItems(int i) const
{
    if (i < 1)
        throw Error(380, QStringLiteral("Invalid property value"));
    checkColumn(i);
    return text(i);
}

void ListItem::SetSubItems(int i, const QString &t)
{
    if (i < 1)
        throw Error(380, QStringLiteral("Invalid property value"));
    checkColumn(i);
    setText(i, t);
}

// Unlike SubItems, this takes column 0 too. The tag is stored in the cell under its own role,
// apart from the text.
QString ListItem::SubItemTag(int i) const
{
    checkColumn(i);
    return data(i, TagRole).toString();
}

void ListItem::SetSubItemTag(int i, const QString &t)
{
    checkColumn(i);
    setData(i, TagRole, t);
}

// Read from a role of its own and not from Qt's check state, so a row keeps its tick while the
// list shows no check boxes.
bool ListItem::Checked() const { return data(0, CheckedRole).toBool(); }

void ListItem::SetChecked(bool on)
{
    ListView *l = List();
    // The old flag is kept and put back, not simply cleared, so a call made while the list is
    // already silenced does not end that silence early. Raising it stops itemChanged from
    // announcing a change made by code as an ItemCheck.
    const bool guard = l ? l->settingCheck_ : false;
    if (l)
        l->settingCheck_ = true;
    setData(0, CheckedRole, on);
    if (l && l->checkboxes_)
        setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    if (l)
        l->settingCheck_ = guard;
}

void ListItem::SetSelected(bool on)
{
    setSelected(on);
    // NoUpdate moves the current row without touching the selection made just above.
    if (on && List())
        List()->setCurrentItem(this, 0, QItemSelectionModel::NoUpdate);
}

void ListItem::SetBold(bool on)
{
    // Styles at least column 0, even when the item holds no data for any column yet.
    for (int c = 0; c < std::max(1, columnCount()); ++c) {
        QFont f = font(c);
        f.setBold(on);
        setFont(c, f);
    }
}

void ListItem::SetForeColor(const QColor &c)
{
    for (int i = 0; i < std::max(1, columnCount()); ++i)
        setForeground(i, c);
}

// Counts from 1. A row outside a tree gives 0.
int ListItem::Index() const { return treeWidget() ? treeWidget()->indexOfTopLevelItem(const_cast<ListItem *>(this)) + 1 : 0; }

void ListItem::EnsureVisible()
{
    if (treeWidget())
        treeWidget()->scrollToItem(this);
}

// Compares by the list's sort key, ascending and ignoring case. ListView::Sort has its own
// comparison with the same rule, so a change to one belongs in both.
bool ListItem::operator<(const QTreeWidgetItem &other) const
{
    const int k = List() ? List()->SortKey() : 0;
    return text(k).compare(other.text(k), Qt::CaseInsensitive) < 0;
}

// The title and width live in the tree itself. The header object only finds its column through
// Index, which counts from 1, hence the subtraction here and below.
QString ColumnHeader::Text() const { return list_->headerItem()->text(Index() - 1); }
void ColumnHeader::SetText(const QString &t) { list_->headerItem()->setText(Index() - 1, t); }
int ColumnHeader::Width() const { return PixelsToTwipsX(list_->columnWidth(Index() - 1)); }
void ColumnHeader::SetWidth(int twips) { list_->setColumnWidth(Index() - 1, TwipsToPixelsX(std::max(0, twips))); }

// Searches for its own address instead of storing a number, so the list has no positions to
// maintain. A header not in the list gives 0.
int ColumnHeader::Index() const
{
    for (size_t i = 0; i < list_->headers_.size(); ++i)
        if (list_->headers_[i].get() == this)
            return int(i) + 1;
    return 0;
}

// Place on screen, counted from 1. It differs from Index once sections have been moved.
int ColumnHeader::Position() const { return list_->header()->visualIndex(Index() - 1) + 1; }

// 1 is right, 2 is centred, and other values are left. The value is stored because newItem applies
// it to rows added later; the loop covers the rows already present.
void ColumnHeader::SetAlignment(int a)
{
    alignment_ = a;
    const Qt::Alignment al = a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    list_->headerItem()->setTextAlignment(Index() - 1, al | Qt::AlignVCenter);
    const int col = Index() - 1;
    for (ListItem *it : list_->Items())
        it->setTextAlignment(col, al | Qt::AlignVCenter);
}

ListView::ListView(QWidget *parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    // The list orders its rows itself in Sort and sortedPlace. With Qt's sorting on, a row
    // inserted at a given index would be moved.
    setSortingEnabled(false);
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(false);
    header()->setSortIndicatorShown(false);
    setColumnCount(1);
    headerItem()->setText(0, QString());
    connect(header(), &QHeaderView::sectionClicked, this, [this](int section) {
        // The tree keeps one section even without columns, so a click can come from a section that
        // has no header object.
        if (section >= 0 && size_t(section) < headers_.size())
            emit ColumnClick(headers_[size_t(section)].get());
    });
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *it, int) {
        emit ItemClick(static_cast<ListItem *>(it));
        emit Click();
    });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *, int) { emit DblClick(); });
    // Qt sends itemChanged for any change of data, so the handler must single out ticks by the
    // user. It drops changes made by the list, other columns, and changes that leave the tick
    // equal to the stored one, such as a new text in column 0.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *it, int col) {
        if (settingCheck_ || !checkboxes_ || col != 0)
            return;
        auto *li = static_cast<ListItem *>(it);
        const bool now = it->checkState(0) == Qt::Checked;
        if (now == li->data(0, ListItem::CheckedRole).toBool())
            return;
        // Storing the role raises itemChanged again, hence the flag. ItemCheck comes last, so a
        // slot asking for Checked already gets the new value.
        settingCheck_ = true;
        li->setData(0, ListItem::CheckedRole, now);
        settingCheck_ = false;
        emit ItemCheck(li);
    });
}

ListView::~ListView() = default;

// Indexes count from 1, and one out of range throws. ItemByKey returns null instead when it finds
// nothing.
ListItem *ListView::Item(int index) const
{
    if (index < 1 || index > topLevelItemCount())
        throw Error(35600, QStringLiteral("Index out of bounds"));
    return static_cast<ListItem *>(topLevelItem(index - 1));
}

// Compares keys exactly, case included, by going through the rows; adding a row with a key costs
// this search as well.
ListItem *ListView::ItemByKey(const QString &key) const
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        auto *it = static_cast<ListItem *>(topLevelItem(i));
        if (it->Key() == key)
            return it;
    }
    return nullptr;
}

std::vector<ListItem *> ListView::Items() const
{
    std::vector<ListItem *> out;
    out.reserve(size_t(topLevelItemCount()));
    for (int i = 0; i < topLevelItemCount(); ++i)
        out.push_back(static_cast<ListItem *>(topLevelItem(i)));
    return out;
}

// Binary search that relies on the rows already being in the order of sortKey_ and sortOrder_.
// Adding b to A, B, B, C ascending: the middle 2 is equal, so lo becomes 3; then C is greater, so
// hi becomes 3 and the row goes to place 3.
int ListView::sortedPlace(ListItem *item) const
{
    // After the equal ones, so rows with one key keep their order of arrival.
    int lo = 0, hi = topLevelItemCount();
    const int k = sortKey_;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const int cmp = topLevelItem(mid)->text(k).compare(item->text(k), Qt::CaseInsensitive);
        const bool before = sortOrder_ == 0 ? cmp <= 0 : cmp >= 0;
        if (before)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

ListItem *ListView::Add(int index, const QString &key, const QString &text)
{
    return Add(index, key, text, QStringList());
}

// Builds a row that is not yet in the list; the caller must insert it. The argument first is where
// the sub items begin in the given strings: AddRows passes 1 because element 0 is the row's text,
// so element 2 lands in column 2.
ListItem *ListView::newItem(const QString &key, const QString &text, const QStringList &subItems, qsizetype first)
{
    auto *it = new ListItem;
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | (checkboxes_ ? Qt::ItemIsUserCheckable : Qt::NoItemFlags));
    it->setText(0, text);
    for (qsizetype c = first; c < subItems.size(); ++c)
        it->setText(int(c - first + 1), subItems[c]);
    // A row without key and unchecked reads as one: its roles stay unset.
    if (!key.isEmpty())
        it->setData(0, ListItem::KeyRole, key);
    for (size_t c = 0; c < headers_.size(); ++c)
        if (headers_[c]->alignment_ != 0)
            it->setTextAlignment(int(c), (headers_[c]->alignment_ == 1 ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignVCenter);
    // Qt draws a check box only for an item that has a check state, so an unchecked one must be
    // set explicitly.
    if (checkboxes_)
        it->setCheckState(0, Qt::Unchecked);
    return it;
}

// The checks all come before the item is created, so a refused call leaves the list as it was. An
// index of zero or less appends the row or, in a sorted list, puts it in its place; a positive
// index is obeyed even when sorted.
ListItem *ListView::Add(int index, const QString &key, const QString &text, const QStringList &subItems)
{
    // Column 0 holds the text, so three columns leave room for two sub items and a third is
    // refused.
    if (subItems.size() >= std::max(1, ColumnCount()))
        throw Error(380, QStringLiteral("Invalid property value"));
    if (!key.isEmpty() && ItemByKey(key))
        throw Error(35602, QStringLiteral("Key is not unique in collection"));
    if (index > topLevelItemCount() + 1)
        throw Error(35600, QStringLiteral("Index out of bounds"));
    ListItem *it = newItem(key, text, subItems);
    settingCheck_ = true;
    int place = index > 0 ? index - 1 : topLevelItemCount();
    if (sorted_ && index <= 0)
        place = sortedPlace(it);
    insertTopLevelItem(place, it);
    settingCheck_ = false;
    return it;
}

void ListView::AddRows(const std::vector<QStringList> &rows)
{
    // In a sorted list each row needs its own place, so they go in one by one. Otherwise they are
    // built first and handed to the tree in a single call.
    if (sorted_) {
        for (const QStringList &r : rows)
            Add(-1, QString(), r.value(0), r.mid(1));
        return;
    }
    QList<QTreeWidgetItem *> items;
    items.reserve(qsizetype(rows.size()));
    try {
        for (const QStringList &r : rows) {
            // An empty row passes, as its size less one is -1, and becomes a row with empty text.
            if (r.size() - 1 >= std::max(1, ColumnCount()))
                throw Error(380, QStringLiteral("Invalid property value"));
            items << newItem(QString(), r.value(0), r, 1);
        }
    } catch (...) {
        // The rows before the refused one are in the list, as one Add each would leave them.
        settingCheck_ = true;
        addTopLevelItems(items);
        settingCheck_ = false;
        throw;
    }
    settingCheck_ = true;
    addTopLevelItems(items);
    settingCheck_ = false;
}

// Deleting a tree item also takes it out of its tree. Item throws on a bad index before anything
// is deleted.
void ListView::Remove(int index) { delete Item(index); }

void ListView::ClearItems()
{
    // An empty list has nothing to take out, select or lay out again: reset,
    // its header would be laid out anew at the next look at a column (a
    // window's second list is emptied at every fill).
    if (topLevelItemCount() > 0)
        clear();
}

ColumnHeader *ListView::Column(int index) const
{
    if (index < 1 || size_t(index) > headers_.size())
        throw Error(35600, QStringLiteral("Index out of bounds"));
    return headers_[size_t(index - 1)].get();
}

ColumnHeader *ListView::ColumnByKey(const QString &key) const
{
    for (auto &h : headers_)
        if (h->key_ == key)
            return h.get();
    return nullptr;
}

// The header must be in headers_ and the tree must have its column before the setters run, because
// they find the column through Index. The list owns the returned pointer, which stays valid until
// ClearColumns.
ColumnHeader *ListView::AddColumn(const QString &text, int widthTwips, int alignment, const QString &key)
{
    auto h = std::make_unique<ColumnHeader>();
    h->list_ = this;
    h->key_ = key;
    headers_.push_back(std::move(h));
    syncHeaders();
    ColumnHeader *c = headers_.back().get();
    c->SetText(text);
    c->SetWidth(widthTwips);
    c->SetAlignment(alignment);
    return c;
}

// Destroys the header objects, so pointers from Column or AddColumn must not be used afterwards.
// The rows stay.
void ListView::ClearColumns()
{
    headers_.clear();
    syncHeaders();
}

void ListView::SetColumns(const std::vector<ColumnLayout> &columns)
{
    // The present columns are reused only if number, titles and order agree and none is hidden.
    // Otherwise they are built anew.
    bool same = headers_.size() == columns.size() && !header()->sectionsMoved();
    for (size_t i = 0; same && i < columns.size(); ++i)
        same = headerItem()->text(int(i)) == columns[i].text && !header()->isSectionHidden(int(i));
    if (!same) {
        ClearColumns();
        for (const ColumnLayout &c : columns)
            AddColumn(c.text, c.widthTwips)->SetTag(c.tag);
        return;
    }
    for (size_t i = 0; i < columns.size(); ++i) {
        ColumnHeader &h = *headers_[i];
        // Reused headers drop the key and alignment left from the earlier use and take the new
        // tag.
        h.key_.clear();
        h.tag_ = columns[i].tag;
        if (h.alignment_ != 0)
            h.SetAlignment(0);
        // A list filled again keeps its widths: a column already as wide as
        // its layout is left alone (each resize asked works out the header's
        // least section size from its font and style).
        if (columnWidth(int(i)) != TwipsToPixelsX(std::max(0, columns[i].widthTwips)))
            h.SetWidth(columns[i].widthTwips);
    }
}

// Brings the tree to the number of headers, but not below one column, which the row texts need.
// Without headers that column shows a blank title.
void ListView::syncHeaders()
{
    setColumnCount(std::max<int>(1, int(headers_.size())));
    if (headers_.empty())
        headerItem()->setText(0, QString());
}

// The current row comes first, then the first selected one; null when there is neither.
ListItem *ListView::SelectedItem() const
{
    QTreeWidgetItem *it = currentItem();
    if (!it) {
        const auto sel = selectedItems();
        it = sel.isEmpty() ? nullptr : sel.first();
    }
    return static_cast<ListItem *>(it);
}

void ListView::SetSelectedItem(ListItem *item)
{
    if (item)
        setCurrentItem(item);
    else
        setCurrentItem(nullptr);
}

// Switching the boxes on rebuilds the visible state from the stored ticks. Switching them off
// removes only the visible state, so the ticks return when the boxes do.
void ListView::SetCheckboxes(bool on)
{
    if (on == checkboxes_)
        return;
    checkboxes_ = on;
    settingCheck_ = true;
    for (ListItem *it : Items()) {
        if (on) {
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            it->setCheckState(0, it->Checked() ? Qt::Checked : Qt::Unchecked);
        } else {
            it->setFlags(it->flags() & ~Qt::ItemIsUserCheckable);
            // Clearing the role is what makes the box disappear; taking away the flag would only
            // stop the user from changing it.
            it->setData(0, Qt::CheckStateRole, QVariant());
        }
    }
    settingCheck_ = false;
}

void ListView::SetGridLines(bool on)
{
    gridLines_ = on;
    setProperty("gridLines", on);
    // A style sheet rule that depends on the property is not applied again by itself when the
    // property changes, so the style is taken off and put back.
    style()->unpolish(this);
    style()->polish(this);
}

bool ListView::MultiSelect() const { return selectionMode() == QAbstractItemView::ExtendedSelection; }

void ListView::SetMultiSelect(bool on)
{
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

// There is no upper limit: a key past the last column compares empty texts, and the stable sort
// then keeps the order.
void ListView::SetSortKey(int k)
{
    if (k < 0)
        throw Error(380, QStringLiteral("Invalid property value"));
    sortKey_ = k;
    if (sorted_)
        Sort();
}

void ListView::SetSortOrder(int o)
{
    if (o != 0 && o != 1)
        throw Error(380, QStringLiteral("Invalid property value"));
    sortOrder_ = o;
    if (sorted_)
        Sort();
}

// Switching off leaves the rows where they are; later ones are appended.
void ListView::SetSorted(bool on)
{
    sorted_ = on;
    if (on)
        Sort();
}

// Taking the rows out loses the current row and the selection, so both are noted first and
// restored at the end. The items are moved and not deleted, so pointers to them stay valid.
void ListView::Sort()
{
    QTreeWidgetItem *current = currentItem();
    const auto selected = selectedItems();
    std::vector<QTreeWidgetItem *> rows;
    while (topLevelItemCount() > 0)
        rows.push_back(takeTopLevelItem(0));
    const int k = sortKey_;
    const bool desc = sortOrder_ == 1;
    std::stable_sort(rows.begin(), rows.end(), [k, desc](QTreeWidgetItem *a, QTreeWidgetItem *b) {
        const int cmp = a->text(k).compare(b->text(k), Qt::CaseInsensitive);
        // Descending turns the comparison round instead of reversing the result, so rows with
        // equal keys keep their order either way.
        return desc ? cmp > 0 : cmp < 0;
    });
    settingCheck_ = true;
    for (QTreeWidgetItem *r : rows)
        addTopLevelItem(r);
    settingCheck_ = false;
    if (current)
        setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    for (QTreeWidgetItem *s : selected)
        s->setSelected(true);
}

void ListView::keyPressEvent(QKeyEvent *e)
{
    // The signals go out before the tree acts on the key. A slot may change the rows, so the
    // current item is read only afterwards.
    emit KeyDown(VbKeyCode(e), VbShift(e));
    // Keys without text, such as the arrows, give KeyDown alone.
    if (!e->text().isEmpty())
        emit KeyPress(e->text().at(0).unicode());
    // Space ticks the selected row, in whichever column the row was chosen
    // (the tree would tick it only from the check box's own column).
    if (checkboxes_ && e->key() == Qt::Key_Space && !(e->modifiers() & ~Qt::KeypadModifier) && currentItem()) {
        QTreeWidgetItem *it = currentItem();
        // Done without raising settingCheck_, so the itemChanged handler stores the tick and emits
        // ItemCheck as it does for a mouse click.
        it->setCheckState(0, it->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        e->accept();
        return;
    }
    QTreeWidgetItem *before = currentItem();
    QTreeWidget::keyPressEvent(e);
    // A key that moves to another row is announced like a click on that row.
    if (currentItem() && currentItem() != before)
        emit ItemClick(static_cast<ListItem *>(currentItem()));
}

// ---------------------------------------------------------------- SSTab

SSTab::SSTab(QWidget *parent) : QTabWidget(parent)
{
    // Click carries the tab that was left, not the one entered. previous_ is updated before the
    // signal, so a slot that switches tabs again still gets the right one. Nothing is emitted when
    // there was no earlier tab.
    connect(this, &QTabWidget::currentChanged, this, [this](int now) {
        const int prev = previous_;
        previous_ = now;
        if (prev >= 0)
            emit Click(prev);
    });
}

QWidget *SSTab::AddTab(const QString &caption)
{
    auto *page = new QWidget;
    const int i = addTab(page, caption);
    // Covers a first page whose currentChanged did not arrive, for instance because signals were
    // blocked.
    if (previous_ < 0)
        previous_ = currentIndex();
    (void)i;
    return page;
}

// ---------------------------------------------------------------- StatusBar

StatusBar::StatusBar(QWidget *parent) : QStatusBar(parent) { setSizeGripEnabled(true); }

// The bar owns the label. Keys are not compared with those already present; with a repeated key,
// Panel finds the first. The least width of 900 twips is 60 pixels at 96 dots per inch.
QLabel *StatusBar::AddPanel(const QString &key, const QString &text, int stretch)
{
    auto *l = new QLabel(text, this);
    l->setObjectName(QStringLiteral("panel_") + key);
    l->setProperty("panelKey", key);
    l->setMinimumWidth(TwipsToPixelsX(900));
    addWidget(l, stretch);
    panels_.emplace_back(key, l);
    return l;
}

// Ignores case and throws for an unknown key; HasPanel asks the same without an exception.
QLabel *StatusBar::Panel(const QString &key) const
{
    for (auto &p : panels_)
        if (p.first.compare(key, Qt::CaseInsensitive) == 0)
            return p.second;
    throw Error(35601, QStringLiteral("Element not found"));
}

// Counts from 1, in the order the panels were added.
QLabel *StatusBar::PanelAt(int index) const
{
    if (index < 1 || index > PanelCount())
        throw Error(35600, QStringLiteral("Index out of bounds"));
    return panels_.at(size_t(index - 1)).second;
}

bool StatusBar::HasPanel(const QString &key) const
{
    for (auto &p : panels_)
        if (p.first.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// ---------------------------------------------------------------- VDDBGrid

VDDBGrid::VDDBGrid(QWidget *parent) : QWidget(parent), grid_(new MSFlexGrid(this))
{
    // The inner grid has a name of its own, but Controls does not list it while the outer widget
    // counts as a VDDBGrid control, since that is not a container type.
    grid_->setObjectName(QStringLiteral("MsFlexGrid"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(grid_);
}

} // namespace vb

namespace vb {

// Sets the text with which a cell editor opens. Codes 0 to 32, such as Enter or Space, keep the
// cell's text with the cursor at its end; another character replaces it. On a cell with abc, 13
// gives abc with the cursor at 3, and 65 gives A with the cursor at 1. Editors other than
// QLineEdit are left alone.
void TextoInicialEditor(const MSFlexGrid &g, QWidget *editor, int fila, int col, int KeyAscii)
{
    auto *e = qobject_cast<QLineEdit *>(editor);
    if (!e)
        return;
    if (KeyAscii >= 0 && KeyAscii <= 32) {
        e->setText(g.TextMatrix(fila, col));
        e->setCursorPosition(int(e->text().size()));
    } else {
        e->setText(QString(QChar(KeyAscii)));
        e->setCursorPosition(1);
    }
}

// Adds the cell's offset to the grid's own position, so the editor and the grid must share the
// same container. Raising it keeps the grid from covering it.
void UbicaEditorEnCelda(const MSFlexGrid &g, QWidget *editor)
{
    Move(editor, Left(&g) + g.CellLeft(), Top(&g) + g.CellTop(), g.CellWidth(), g.CellHeight());
    editor->show();
    editor->raise();
}

// Compares the lower edge of the current cell with the grid's height, both in twips: 2400 + 240 =
// 2640 in a grid 2500 high scrolls down. Each call moves one row at most and does not scroll up.
void MuestraCeldaActual(MSFlexGrid &g)
{
    // One row down, never past the last: a grid too short to show its last
    // line under the top row has nothing further to scroll to.
    if (g.CellTop() + g.CellHeight() > Height(&g) && g.TopRow() + 1 < g.Rows())
        g.SetTopRow(g.TopRow() + 1);
}

} // namespace vb
