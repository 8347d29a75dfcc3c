#pragma once
// The VB control vocabulary over Qt widgets.
//
// Windows keep the original's control identity: every control is a Qt widget
// that carries its VB type name ("TextBox", "CheckBox", ...), its name (the
// object name; the elements of a control array share it), its data field,
// its control-array index and its tag. The shell's layout routines walk a
// window's controls in control order and treat each one by its type name,
// so a window declares its controls with vb::Declare (or gives them a name
// and lets the type follow from the widget class).
//
// Places and sizes are in twips (1440 per inch at the screen's DPI); Left and
// Top are measured in the control's container (the nearest enclosing control
// or the window), as VB measures them.
//
// The VB controls that the windows address by their members are small classes
// here: MSFlexGrid, ListView (items, sub-items, checks, tags, column headers,
// sorting), SSTab, StatusBar (keyed panels), VDDBGrid (the suite's data grid
// with its inner MsFlexGrid).
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QString>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVariant>
#include <QWidget>
#include <memory>
#include <vector>

namespace vb {

// ---------------------------------------------------------------- identity

// Declares a widget as a VB control: name, type name, data field, index
// (-1: not an element of a control array) and tag. Returns the widget.
template <class W>
W *Declare(W *w, const QString &name, const QString &typeName = QString(),
           const QString &dataField = QString(), int index = -1, const QString &tag = QString());
QWidget *DeclareWidget(QWidget *w, const QString &name, const QString &typeName, const QString &dataField,
                       int index, const QString &tag);

// The type name: the declared one, else one that follows from the widget
// class (QLineEdit/QTextEdit "TextBox", QCheckBox "CheckBox", QRadioButton
// "OptionButton", QComboBox "ComboBox", QListWidget "ListBox", QLabel
// "Label", QPushButton "CommandButton", QGroupBox "Frame", our classes their
// own), else "" (not a control).
QString TypeName(const QObject *w);
void SetTypeName(QObject *w, const QString &typeName);
QString Name(const QObject *w);
QString DataField(const QObject *w);
void SetDataField(QObject *w, const QString &field);
// Control-array index; -1 when the control is not an element of an array.
int Index(const QObject *w);
void SetIndex(QObject *w, int index);
bool EsArregloDeControles(const QObject *w);
QString Tag(const QObject *w);
void SetTag(QObject *w, const QString &tag);

// True when the widget counts as a control of its window.
bool IsControl(const QWidget *w);
// The window's controls in control order (depth first, creation order).
std::vector<QWidget *> Controls(const QWidget *form);
// The controls of one name (a control array comes back ordered by index).
std::vector<QWidget *> ControlsNamed(const QWidget *form, const QString &name);
// One control by name and index (-1: the control that is no array); nullptr when missing.
QWidget *Control(const QWidget *form, const QString &name, int index = -1);
// The container: the nearest enclosing control, else the window; nullptr for a window.
QWidget *Container(const QWidget *w);

// ---------------------------------------------------------------- twips

int TwipsPerPixelX();
int TwipsPerPixelY();
int PixelsToTwipsX(int px);
int PixelsToTwipsY(int px);
int TwipsToPixelsX(double twips);
int TwipsToPixelsY(double twips);
// The screen's size in twips (VB's Screen.Width / Screen.Height).
int ScreenWidth();
int ScreenHeight();

// Place and size in twips (for a window: its place on the screen and its size).
int Left(const QWidget *w);
int Top(const QWidget *w);
int Width(const QWidget *w);
int Height(const QWidget *w);
void SetLeft(QWidget *w, int twips);
void SetTop(QWidget *w, int twips);
void SetWidth(QWidget *w, int twips);
void SetHeight(QWidget *w, int twips);
void Move(QWidget *w, int left, int top, int width = -1, int height = -1);

// VB's BorderStyle of a window: 0 none, 1 fixed single, 2 sizable, 3 fixed
// dialog, 4 fixed tool window, 5 sizable tool window (a window property
// "BorderStyle" set by the window; 2 when unset).
int BorderStyle(const QWidget *form);
void SetBorderStyle(QWidget *form, int style);

// ---------------------------------------------------------------- values

// The text of a TextBox, Label, ComboBox (edit text), CommandButton, Frame.
QString Text(const QWidget *w);
void SetText(QWidget *w, const QString &text);
// CheckBox state 0 unchecked, 1 checked, 2 grayed.
int CheckValue(const QWidget *w);
void SetCheckValue(QWidget *w, int value);
// OptionButton value.
bool OptionValue(const QWidget *w);
void SetOptionValue(QWidget *w, bool value);
// ComboBox / ListBox ListIndex (-1 none). Setting an index outside the list
// raises run-time error 380 (invalid property value) as VB does.
int ListIndex(const QWidget *w);
void SetListIndex(QWidget *w, int index);
int ListCount(const QWidget *w);
QString List(const QWidget *w, int i);
bool Selected(const QWidget *w, int i);

// The most characters a TextBox takes; 0 means no limit. Raises 438 for a
// control that is no text box.
int MaxLength(const QWidget *w);
void SetMaxLength(QWidget *w, int length);

// The width of a text in the control's (or window's) current font, in twips
// (VB's TextWidth of a form or picture box).
int TextWidth(const QWidget *w, const QString &text);

// VB colour values (OLE: blue in the high byte, red in the low byte) and back.
QColor OleColor(long color);
long OleColorValue(const QColor &color);

// ---------------------------------------------------------------- keys

// VB key code of a key event (13 Enter, 8 backspace, 46 delete, 112.. F1, 96..105 keypad digits).
int VbKeyCode(const QKeyEvent *e);
// VB shift state: 1 shift, 2 control, 4 alt.
int VbShift(const QKeyEvent *e);

// ---------------------------------------------------------------- MSFlexGrid

// The flexible grid: every row and column, the fixed ones included, is one
// cell of TextMatrix; fixed rows and columns are drawn as headers. Moving the
// current cell, by the operator or by code (Row/Col), fires LeaveCell,
// EnterCell and RowColChange as the original control does.
class MSFlexGrid : public QTableView {
    Q_OBJECT
    // Colours of the fixed rows and columns (a skin sets them with
    // "vb--MSFlexGrid { qproperty-BackColorFixed: ... }").
    Q_PROPERTY(QColor BackColorFixed READ BackColorFixed WRITE SetBackColorFixed)
    Q_PROPERTY(QColor ForeColorFixed READ ForeColorFixed WRITE SetForeColorFixed)
public:
    explicit MSFlexGrid(QWidget *parent = nullptr);
    ~MSFlexGrid() override;

    // The row and column counts and the view's current cell, by the names of
    // Qt's table widget.
    int rowCount() const;
    int columnCount() const;
    int currentRow() const;
    int currentColumn() const;

    int Rows() const { return rowCount(); }
    void SetRows(int n);
    int Cols() const { return columnCount(); }
    void SetCols(int n);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int n);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int n);

    int Row() const { return row_; }
    int Col() const { return col_; }
    void SetRow(int r);
    void SetCol(int c);
    // Moves to a cell firing the events once.
    void SetRowCol(int r, int c);
    int RowSel() const { return rowSel_; }
    int ColSel() const { return colSel_; }
    void SetRowSel(int r) { rowSel_ = r; }
    void SetColSel(int c) { colSel_ = c; }
    int TopRow() const;
    void SetTopRow(int r);

    QString TextMatrix(int r, int c) const;
    void SetTextMatrix(int r, int c, const QString &text);
    // Every cell's text as it stands, kept as the grid keeps them (a row's
    // texts shared until either side changes), to be put back whole by
    // PoneTextos: rows, columns and texts; styles and the current cell stay.
    class Textos;
    std::shared_ptr<const Textos> GuardaTextos() const;
    void PoneTextos(const Textos &textos);
    // The cell of a flat index, row by row (index = row * Cols + col); on
    // row 0 TextArray(c) is the header cell of column c.
    QString TextArray(int index) const;
    void SetTextArray(int index, const QString &text);
    // The current cell's text.
    QString Text() const { return TextMatrix(row_, col_); }
    void SetText(const QString &t) { SetTextMatrix(row_, col_, t); }

    // Widths and heights in twips. A width set by code reads back exactly as
    // set while the operator has not resized the column.
    int ColWidth(int c) const;
    void SetColWidth(int c, int twips);
    // Widens each shown column narrower than its caption (row 0) to show it
    // whole in the grid's font; hidden columns stay hidden.
    void WidenColumnsToCaptions();
    // Widens column `c` to show the text of its row `r` whole, as the cell
    // draws it; a hidden column stays hidden.
    void WidenColumnToText(int c, int r);
    // A column that widens to every text written into its rows (codes of
    // any length stay whole).
    void SetColWidensToText(int c, bool on);
    int RowHeight(int r) const;
    void SetRowHeight(int r, int twips);
    // Cell places in twips inside the grid (for the floating editor).
    int CellLeft() const;
    int CellTop() const;
    int CellWidth() const;
    int CellHeight() const;

    // flexAlignLeftCenter 1, flexAlignCenterCenter 4, flexAlignRightCenter 7, 9 general.
    void SetColAlignment(int c, int alignment);
    int ColAlignment(int c) const;
    void SetCellBackColor(int r, int c, const QColor &color);
    QColor CellBackColor(int r, int c) const;
    void SetCellForeColor(int r, int c, const QColor &color);
    void SetCellFontBold(int r, int c, bool bold);
    // The same for the current cell (Row, Col), as CellForeColor and CellBackColor do.
    QColor CellForeColor() const;
    void SetCellForeColor(const QColor &color) { SetCellForeColor(row_, col_, color); }
    QColor CellBackColor() const { return CellBackColor(row_, col_); }
    void SetCellBackColor(const QColor &color) { SetCellBackColor(row_, col_, color); }
    void SetCellFontBold(bool bold) { SetCellFontBold(row_, col_, bold); }
    // flexFillSingle 0: the Cell* properties change the current cell only;
    // flexFillRepeat 1: every cell of the selection (Row..RowSel, Col..ColSel).
    int FillStyle() const { return fillStyle_; }
    void SetFillStyle(int style) { fillStyle_ = style; }
    // Alignment of the current cell or, with FillStyle 1, of the selection
    // (0 left top, 1 left centre, ... 9 general, as ColAlignment).
    int CellAlignment() const;
    void SetCellAlignment(int alignment);
    // Point size of the grid's font.
    double FontSize() const { return font().pointSizeF(); }
    void SetFontSize(double points);
    void Refresh() { viewport()->update(); }

    QColor BackColorFixed() const { return backFixed_; }
    void SetBackColorFixed(const QColor &c);
    QColor ForeColorFixed() const { return foreFixed_; }
    void SetForeColorFixed(const QColor &c);

    long RowData(int r) const;
    void SetRowData(int r, long v);

    // Adds a row with the tab-separated texts (at the end, or before row `index`).
    void AddItem(const QString &tabbedText, int index = -1);
    void RemoveItem(int index);
    // Empties every cell and drops the cells' own colours, fonts and
    // alignments (rows, columns and widths stay).
    void Clear();
    bool Redraw() const { return updatesEnabled(); }
    void SetRedraw(bool on) { setUpdatesEnabled(on); }

    // While a Lote lives, the cells written and coloured are told to the view
    // once, as one range, when the last Lote ends or AvisaPendiente is
    // called: a fill of many cells pays one notification instead of one per
    // cell. The cells themselves change at once; only the view hears late.
    class Lote {
    public:
        explicit Lote(MSFlexGrid &g);
        ~Lote();
        Lote(const Lote &) = delete;
        Lote &operator=(const Lote &) = delete;

    private:
        MSFlexGrid &g_;
    };
    // Tells the view now what a Lote held back so far (a dialog over the
    // grid shows it current).
    void AvisaPendiente();

signals:
    void LeaveCell();
    void EnterCell();
    void RowColChange();
    void Click();
    void DblClick();
    void KeyDown(int keyCode, int shift);
    void KeyPress(int keyAscii);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    // The cells' texts and styles (MSFlexGrid.cpp).
    class Celdas;
    Celdas *celdas_;
    // Raises "Subscript out of range" for a cell outside the grid.
    void checkCell(int r, int c) const;
    void moveTo(int r, int c);
    template <class F>
    void forFilled(F f);
    int fixedRows_ = 1;
    int fixedCols_ = 1;
    int row_ = 1;
    int col_ = 1;
    int rowSel_ = 1;
    int colSel_ = 1;
    bool syncing_ = false;
    int fillStyle_ = 0;
    std::vector<int> colAlign_;
    std::vector<int> colTwips_;  // width last set by code (-1: none)
    std::vector<int> colAlTexto_;  // columns that widen to their texts
    struct Medida {
        QFont letra;
        QString texto;
        int ancho = 0;  // pixels
    };
    // The widest printable ASCII character of the fonts last met, pixels:
    // a line's cells take their own fonts in turn.
    std::vector<std::pair<QFont, int>> mayores_;
    Medida medida_;  // the last text a widening column measured
    std::vector<long> rowData_;
    QColor backFixed_;
    QColor foreFixed_;
};

// ---------------------------------------------------------------- ListView

// The floating editor of the voucher grids. A control key (up to the blank)
// starts it on the cell's text with the cursor at the end; a typed
// character replaces that text.
void TextoInicialEditor(const MSFlexGrid &g, QWidget *editor, int fila, int col, int KeyAscii);
// Lays the editor over the grid's current cell and shows it on top.
void UbicaEditorEnCelda(const MSFlexGrid &g, QWidget *editor);
// One row down when the current cell runs past the grid's lower edge and a
// row is left below the top one (never a row out of range).
void MuestraCeldaActual(MSFlexGrid &g);

class ListView;

// One row of a ListView. Sub-items are numbered from 1 (column n is sub-item
// n); a sub-item beyond the columns raises run-time error 380.
class ListItem : public QTreeWidgetItem {
public:
    QString Text() const { return text(0); }
    void SetText(const QString &t) { setText(0, t); }
    QString SubItems(int i) const;
    void SetSubItems(int i, const QString &t);
    // The tag of a sub-item (ListSubItems(i).Tag).
    QString SubItemTag(int i) const;
    void SetSubItemTag(int i, const QString &t);
    QString Tag() const { return SubItemTag(0); }
    void SetTag(const QString &t) { SetSubItemTag(0, t); }
    QString Key() const { return data(0, KeyRole).toString(); }
    bool Checked() const;
    void SetChecked(bool on);
    bool Selected() const { return isSelected(); }
    void SetSelected(bool on);
    bool Bold() const { return font(0).bold(); }
    void SetBold(bool on);
    void SetForeColor(const QColor &c);
    // 1-based position in the list.
    int Index() const;
    void EnsureVisible();
    ListView *List() const;

    bool operator<(const QTreeWidgetItem &other) const override;

    static constexpr int TagRole = Qt::UserRole + 1;
    static constexpr int KeyRole = Qt::UserRole + 2;
    static constexpr int CheckedRole = Qt::UserRole + 3;

private:
    friend class ListView;
    ListItem() = default;
    void checkColumn(int i) const;
};

// One column header. Width in twips.
class ColumnHeader {
public:
    QString Text() const;
    void SetText(const QString &t);
    int Width() const;
    void SetWidth(int twips);
    QString Tag() const { return tag_; }
    void SetTag(const QString &t) { tag_ = t; }
    QString Key() const { return key_; }
    // 1-based index in the header collection; 1-based shown position.
    int Index() const;
    int Position() const;
    // lvwColumnLeft 0, lvwColumnRight 1, lvwColumnCenter 2.
    int Alignment() const { return alignment_; }
    void SetAlignment(int a);
    int SubItemIndex() const { return Index() - 1; }

private:
    friend class ListView;
    ListView *list_ = nullptr;
    QString key_;
    QString tag_;
    int alignment_ = 0;
};

// The list control in report view: items with sub-items, checks and tags,
// keyed column headers, and the control's own sorting by the text of one
// column (SortKey 0-based, SortOrder 0 ascending / 1 descending, Sorted).
// Like the original, a sorted list is ordered when sorting is switched on or
// its key or order changes, and rows added later go to their place; changing
// a shown text does not move its row.
class ListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit ListView(QWidget *parent = nullptr);
    ~ListView() override;

    // ListItems
    int Count() const { return topLevelItemCount(); }
    // 1-based; raises run-time error 35600 (index out of bounds) when outside.
    ListItem *Item(int index) const;
    ListItem *ItemByKey(const QString &key) const;
    // Adds a row (index -1 or 0: at the end or its sorted place); returns it.
    ListItem *Add(int index = -1, const QString &key = QString(), const QString &text = QString());
    // The same, with the row's sub-items (columns 1 on) given at once: a list
    // filled row by row this way repaints and re-sorts nothing per cell.
    ListItem *Add(int index, const QString &key, const QString &text, const QStringList &subItems);
    // Rows without key added at the end, each its text (column 0) followed by
    // its sub-items, as Add(-1, "", text, sub-items) for each would; an
    // unsorted list takes them in one insertion instead of one per row.
    void AddRows(const std::vector<QStringList> &rows);
    void Remove(int index);
    void ClearItems();
    std::vector<ListItem *> Items() const;

    // ColumnHeaders
    int ColumnCount() const { return int(headers_.size()); }
    ColumnHeader *Column(int index) const;  // 1-based
    ColumnHeader *ColumnByKey(const QString &key) const;
    ColumnHeader *AddColumn(const QString &text, int widthTwips = 1440, int alignment = 0,
                            const QString &key = QString());
    void ClearColumns();
    // One column of a layout set whole (SetColumns).
    struct ColumnLayout {
        QString text;
        int widthTwips = 1440;
        QString tag;
    };
    // Replaces the columns by `columns` (left aligned, without key), as
    // ClearColumns and AddColumn for each would. When the columns already hold
    // these captions in this order and in their own places, their header
    // sections stay: only widths, tags, keys and alignment are set again, so
    // the header is not measured anew on every fill of the same layout.
    void SetColumns(const std::vector<ColumnLayout> &columns);

    ListItem *SelectedItem() const;
    void SetSelectedItem(ListItem *item);

    bool Checkboxes() const { return checkboxes_; }
    void SetCheckboxes(bool on);
    bool FullRowSelect() const { return allColumnsShowFocus(); }
    void SetFullRowSelect(bool on) { setAllColumnsShowFocus(on); }
    bool GridLines() const { return gridLines_; }
    void SetGridLines(bool on);
    bool MultiSelect() const;
    void SetMultiSelect(bool on);
    void SetHideColumnHeaders(bool on) { setHeaderHidden(on); }

    int SortKey() const { return sortKey_; }
    void SetSortKey(int k);
    int SortOrder() const { return sortOrder_; }
    void SetSortOrder(int o);
    bool Sorted() const { return sorted_; }
    void SetSorted(bool on);
    // Orders the rows now by the current key and order.
    void Sort();
    void Refresh() { viewport()->update(); }

signals:
    void ItemClick(ListItem *item);
    void ItemCheck(ListItem *item);
    void ColumnClick(ColumnHeader *header);
    void DblClick();
    void Click();
    void KeyDown(int keyCode, int shift);
    void KeyPress(int keyAscii);

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    friend class ListItem;
    friend class ColumnHeader;
    void syncHeaders();
    int sortedPlace(ListItem *item) const;
    // A row as Add makes it, not yet in the list.
    ListItem *newItem(const QString &key, const QString &text, const QStringList &subItems, qsizetype first = 0);
    std::vector<std::unique_ptr<ColumnHeader>> headers_;
    bool checkboxes_ = false;
    bool gridLines_ = false;
    bool sorted_ = false;
    int sortKey_ = 0;
    int sortOrder_ = 0;
    bool settingCheck_ = false;
};

// ---------------------------------------------------------------- SSTab

class SSTab : public QTabWidget {
    Q_OBJECT
public:
    explicit SSTab(QWidget *parent = nullptr);
    int Tab() const { return currentIndex(); }
    void SetTab(int i) { setCurrentIndex(i); }
    int Tabs() const { return count(); }
    QString TabCaption(int i) const { return tabText(i); }
    void SetTabCaption(int i, const QString &t) { setTabText(i, t); }
    bool TabVisible(int i) const { return isTabVisible(i); }
    void SetTabVisible(int i, bool on) { setTabVisible(i, on); }
    bool TabEnabled(int i) const { return isTabEnabled(i); }
    void SetTabEnabled(int i, bool on) { setTabEnabled(i, on); }
    // The page that holds the controls of tab i (created with AddTab).
    QWidget *Page(int i) const { return widget(i); }
    QWidget *AddTab(const QString &caption);

signals:
    // The tab changed; the argument is the previous tab.
    void Click(int previousTab);

private:
    int previous_ = -1;
};

// ---------------------------------------------------------------- StatusBar

// A status bar of keyed panels.
class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusBar(QWidget *parent = nullptr);
    // Adds a panel; stretch > 0 makes it take the free room.
    QLabel *AddPanel(const QString &key, const QString &text = QString(), int stretch = 0);
    // The panel of a key (without regard to case); raises 35601 when missing.
    QLabel *Panel(const QString &key) const;
    bool HasPanel(const QString &key) const;
    // The panel of a number from 1 (Panels(i)); raises 35600 when outside.
    QLabel *PanelAt(int index) const;
    int PanelCount() const { return int(panels_.size()); }
    QString PanelKey(int i) const { return panels_.at(size_t(i)).first; }

private:
    std::vector<std::pair<QString, QLabel *>> panels_;
};

// ---------------------------------------------------------------- VDDBGrid

// The suite's data grid: an inner flexible grid plus the page size and the
// selected-fields text.
class VDDBGrid : public QWidget {
    Q_OBJECT
public:
    explicit VDDBGrid(QWidget *parent = nullptr);
    MSFlexGrid *MsFlexGrid() const { return grid_; }
    int PageSize = 0;
    QString CamposSel;

private:
    MSFlexGrid *grid_;
};

// ---------------------------------------------------------------- template

template <class W>
W *Declare(W *w, const QString &name, const QString &typeName, const QString &dataField, int index,
           const QString &tag)
{
    DeclareWidget(w, name, typeName, dataField, index, tag);
    return w;
}

} // namespace vb
