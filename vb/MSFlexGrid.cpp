// The MSFlexGrid control over a Qt table view. Its cells live in a compact
// store of its own: every row keeps its texts one after another in a single
// string with the end of each cell, and only the cells given a colour, a
// font or an alignment of their own keep a style; fixed cells and column
// alignments are computed when shown. A row of a voucher grid (over a
// hundred columns, most of them empty) thus costs about what its texts cost.
#include "vb/VbControls.h"

#include "vb/VbError.h"

#include <QAbstractTableModel>
#include <QFontMetrics>
#include <QStyle>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace vb {

namespace {

[[noreturn]] void SubscriptOutOfRange()
{
    throw Error(381, QStringLiteral("Subscript out of range"));
}

} // namespace

class MSFlexGrid::Celdas : public QAbstractTableModel {
public:
    // What a cell was given of its own.
    struct Estilo {
        QColor fondo, texto;
        bool conFondo = false, conTexto = false;
        int negrita = -1;     // -1 the grid's font, 0 normal, 1 bold
        int alineacion = -1;  // -1 its column's
        bool vacio() const { return !conFondo && !conTexto && negrita < 0 && alineacion < 0; }
    };

    explicit Celdas(MSFlexGrid *grilla) : QAbstractTableModel(grilla), g_(grilla) {}

    int rowCount(const QModelIndex &padre = QModelIndex()) const override
    {
        return padre.isValid() ? 0 : int(filas_.size());
    }
    int columnCount(const QModelIndex &padre = QModelIndex()) const override { return padre.isValid() ? 0 : cols_; }
    // The same without the model's call (every cell read or written asks).
    int Filas() const { return int(filas_.size()); }
    int Columnas() const { return cols_; }

    QVariant data(const QModelIndex &i, int rol) const override
    {
        if (!i.isValid())
            return QVariant();
        const int r = i.row(), c = i.column();
        const bool fijo = r < g_->fixedRows_ || c < g_->fixedCols_;
        const Estilo *e = EstiloDe(r, c);
        switch (rol) {
        case Qt::DisplayRole:
        case Qt::EditRole: {
            const QString t = Texto(r, c);
            return t.isEmpty() ? QVariant() : QVariant(t);
        }
        case Qt::BackgroundRole:
            if (e && e->conFondo)
                return QBrush(e->fondo);
            return fijo ? QVariant(QBrush(g_->backFixed_)) : QVariant();
        case Qt::ForegroundRole:
            if (e && e->conTexto)
                return QBrush(e->texto);
            return fijo ? QVariant(QBrush(g_->foreFixed_)) : QVariant();
        case Qt::FontRole:
            if (e && e->negrita >= 0) {
                QFont f = g_->font();
                f.setBold(e->negrita == 1);
                return f;
            }
            return QVariant();
        case Qt::TextAlignmentRole:
            return int(Alineacion(r, c));
        default:
            return QVariant();
        }
    }

    Qt::ItemFlags flags(const QModelIndex &i) const override
    {
        if (!i.isValid())
            return Qt::NoItemFlags;
        const bool fijo = i.row() < g_->fixedRows_ || i.column() < g_->fixedCols_;
        return fijo ? Qt::ItemIsEnabled : (Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }

    Qt::Alignment Alineacion(int r, int c) const
    {
        const bool fijo = r < g_->fixedRows_ || c < g_->fixedCols_;
        const Estilo *e = EstiloDe(r, c);
        const int a = e && e->alineacion >= 0 ? e->alineacion
                      : size_t(c) < g_->colAlign_.size() ? g_->colAlign_[size_t(c)]
                                                         : 9;
        if (fijo && a == 9)
            return Qt::AlignCenter;
        if (a == 3 || a == 4 || a == 5)
            return Qt::AlignCenter;
        if (a == 6 || a == 7 || a == 8)
            return Qt::AlignVCenter | Qt::AlignRight;
        return Qt::AlignVCenter | Qt::AlignLeft;
    }

    QString Texto(int r, int c) const
    {
        const Fila &f = filas_[size_t(r)];
        if (size_t(c) >= f.fin.size())
            return QString();
        const quint32 desde = c == 0 ? 0 : f.fin[size_t(c) - 1];
        const quint32 hasta = f.fin[size_t(c)];
        return hasta == desde ? QString() : f.texto.mid(qsizetype(desde), qsizetype(hasta - desde));
    }

    void PonTexto(int r, int c, const QString &t)
    {
        Fila &f = filas_[size_t(r)];
        if (size_t(c) >= f.fin.size()) {
            if (t.isEmpty())
                return;
            f.fin.resize(size_t(c) + 1, quint32(f.texto.size()));
        }
        const quint32 desde = c == 0 ? 0 : f.fin[size_t(c) - 1];
        const quint32 hasta = f.fin[size_t(c)];
        const qsizetype largo = qsizetype(hasta - desde);
        if (largo == t.size() && QStringView(f.texto).mid(qsizetype(desde), largo) == t)
            return;
        f.texto.replace(qsizetype(desde), largo, t);
        // Unsigned arithmetic wraps to the same ends for a shorter text, and
        // the loop over the later cells stays a plain one.
        f.fin.Suma(size_t(c), quint32(t.size()) - quint32(largo), f.texto.size());
        // The empty cells at the end keep nothing.
        while (!f.fin.empty() && (f.fin.size() == 1 ? f.fin.back() == 0 : f.fin.back() == f.fin[f.fin.size() - 2]))
            f.fin.pop_back();
        if (f.fin.empty())
            f.texto = QString();
        f.fin.Ajusta();
        if (Retiene(r, c))
            return;
        const QModelIndex i = index(r, c);
        emit dataChanged(i, i, {Qt::DisplayRole});
    }

    const Estilo *EstiloDe(int r, int c) const
    {
        const Fila &f = filas_[size_t(r)];
        if (!f.estilos)
            return nullptr;
        const auto it = f.estilos->find(c);
        return it == f.estilos->end() ? nullptr : &it->second;
    }
    // The cell's own style, made when missing; Cambia tells the view.
    Estilo &EstiloPropio(int r, int c)
    {
        Fila &f = filas_[size_t(r)];
        if (!f.estilos)
            f.estilos = std::make_unique<std::map<int, Estilo>>();
        return (*f.estilos)[c];
    }
    void Cambia(int r, int c)
    {
        if (Retiene(r, c))
            return;
        const QModelIndex i = index(r, c);
        emit dataChanged(i, i);
    }

    // Notifications held back while a batch is open: the range of cells
    // changed since the last one told.
    void AbreLote() { ++lotes_; }
    void CierraLote()
    {
        if (--lotes_ == 0)
            AvisaPendiente();
    }
    void AvisaPendiente()
    {
        if (!pendiente_)
            return;
        pendiente_ = false;
        // Rows or columns dropped since they were written are not told.
        const int r1 = std::min(r1_, int(filas_.size()) - 1), c1 = std::min(c1_, cols_ - 1);
        if (r0_ <= r1 && c0_ <= c1)
            emit dataChanged(index(r0_, c0_), index(r1, c1));
    }

    void PonFilas(int n)
    {
        const int antes = int(filas_.size());
        if (n > antes) {
            beginInsertRows(QModelIndex(), antes, n - 1);
            filas_.resize(size_t(n));
            endInsertRows();
        } else if (n < antes) {
            beginRemoveRows(QModelIndex(), n, antes - 1);
            filas_.resize(size_t(n));
            endRemoveRows();
        }
    }
    void PonColumnas(int n)
    {
        AvisaPendiente();
        if (n > cols_) {
            beginInsertColumns(QModelIndex(), cols_, n - 1);
            cols_ = n;
            endInsertColumns();
        } else if (n < cols_) {
            beginRemoveColumns(QModelIndex(), n, cols_ - 1);
            cols_ = n;
            for (Fila &f : filas_) {
                if (f.fin.size() > size_t(n)) {
                    f.texto.truncate(n == 0 ? 0 : qsizetype(f.fin[size_t(n) - 1]));
                    f.fin.resize(size_t(n));
                }
                if (f.estilos)
                    f.estilos->erase(f.estilos->lower_bound(n), f.estilos->end());
            }
            endRemoveColumns();
        }
    }
    void InsertaFila(int r)
    {
        AvisaPendiente();
        beginInsertRows(QModelIndex(), r, r);
        filas_.insert(filas_.begin() + r, Fila());
        endInsertRows();
    }
    void QuitaFila(int r)
    {
        AvisaPendiente();
        beginRemoveRows(QModelIndex(), r, r);
        filas_.erase(filas_.begin() + r);
        endRemoveRows();
    }
    // Every text and every cell's own style dropped (rows, columns and
    // their sizes stay: a model reset would drop the sizes).
    void Vacia()
    {
        for (Fila &f : filas_)
            f = Fila();
        Repinta();
    }
    // The fixed cells or the column alignments changed: everything is shown again.
    void Repinta()
    {
        pendiente_ = false;
        if (!filas_.empty() && cols_ > 0)
            emit dataChanged(index(0, 0), index(int(filas_.size()) - 1, cols_ - 1));
    }

private:
    // Where each cell's text ends in its row's text: two bytes a cell while
    // the row's text is shorter than 65,536 characters, as a voucher line's
    // always is (a large import keeps a hundred of them a line), four beyond.
    class Fines {
    public:
        size_t size() const { return ancho_ ? v_.size() / 2 : v_.size(); }
        bool empty() const { return v_.empty(); }
        quint32 operator[](size_t k) const
        {
            return ancho_ ? quint32(v_[2 * k]) | quint32(v_[2 * k + 1]) << 16 : quint32(v_[k]);
        }
        quint32 back() const { return (*this)[size() - 1]; }
        // Every end from k on moves by `delta` (unsigned: a shorter text
        // wraps to the same ends); `largo` is the row's text once changed.
        void Suma(size_t k, quint32 delta, qsizetype largo)
        {
            if (!ancho_ && largo > 0xFFFF)
                Ensancha();
            if (!ancho_) {
                // Within the row's length the sum modulo 65,536 is the end itself.
                const quint16 d = quint16(delta);
                for (size_t i = k, n = v_.size(); i < n; ++i)
                    v_[i] = quint16(v_[i] + d);
                return;
            }
            for (size_t i = k, n = size(); i < n; ++i)
                Pon(i, (*this)[i] + delta);
        }
        void resize(size_t n, quint32 valor = 0)
        {
            if (valor > 0xFFFF)
                Ensancha();
            const size_t antes = size();
            v_.resize(ancho_ ? 2 * n : n);
            for (size_t i = antes; i < n; ++i)
                Pon(i, valor);
        }
        void pop_back() { v_.resize(ancho_ ? v_.size() - 2 : v_.size() - 1); }
        void Ajusta()
        {
            if (v_.capacity() > v_.size() + 16)
                v_.shrink_to_fit();
        }

    private:
        void Pon(size_t k, quint32 valor)
        {
            if (ancho_) {
                v_[2 * k] = quint16(valor);
                v_[2 * k + 1] = quint16(valor >> 16);
            } else {
                v_[k] = quint16(valor);
            }
        }
        void Ensancha()
        {
            if (ancho_)
                return;
            std::vector<quint16> ancho(2 * v_.size());
            for (size_t i = 0; i < v_.size(); ++i)
                ancho[2 * i] = v_[i];
            v_ = std::move(ancho);
            ancho_ = true;
        }
        std::vector<quint16> v_;
        bool ancho_ = false;

    public:
        bool operator==(const Fines &) const = default;
    };

    struct Fila {
        QString texto;               // the row's cell texts, one after another
        Fines fin;                   // where the text of cell c ends; cells past the last are empty
        std::unique_ptr<std::map<int, Estilo>> estilos;  // cells with a style of their own
    };
    // Whether a batch holds the change of cell (r, c) back, widening the
    // pending range to it.
    bool Retiene(int r, int c)
    {
        if (lotes_ == 0)
            return false;
        if (!pendiente_) {
            pendiente_ = true;
            r0_ = r1_ = r;
            c0_ = c1_ = c;
            // A grid on the screen is painted afresh when events next run
            // (a dialog raised by the fill), not only at the batch's end.
            if (g_->isVisible())
                g_->viewport()->update();
            return true;
        }
        r0_ = std::min(r0_, r), r1_ = std::max(r1_, r);
        c0_ = std::min(c0_, c), c1_ = std::max(c1_, c);
        return true;
    }

public:
    // Every row's texts as the rows keep them.
    struct Textos {
        std::vector<std::pair<QString, Fines>> filas;
    };
    Textos Guarda() const
    {
        Textos t;
        t.filas.reserve(filas_.size());
        for (const Fila &f : filas_)
            t.filas.emplace_back(f.texto, f.fin);
        return t;
    }
    // The rows and columns already as they were: each row that differs
    // takes its texts back.
    void Pone(const Textos &t)
    {
        for (size_t r = 0; r < t.filas.size() && r < filas_.size(); ++r) {
            Fila &f = filas_[r];
            if (f.fin == t.filas[r].second && f.texto == t.filas[r].first)
                continue;
            f.texto = t.filas[r].first;
            f.fin = t.filas[r].second;
            if (!Retiene(int(r), 0) && cols_ > 0)
                emit dataChanged(index(int(r), 0), index(int(r), cols_ - 1), {Qt::DisplayRole});
        }
    }

private:
    MSFlexGrid *g_;
    std::vector<Fila> filas_;
    int cols_ = 0;
    int lotes_ = 0;
    bool pendiente_ = false;
    int r0_ = 0, r1_ = 0, c0_ = 0, c1_ = 0;
};

MSFlexGrid::Lote::Lote(MSFlexGrid &g) : g_(g) { g_.celdas_->AbreLote(); }
MSFlexGrid::Lote::~Lote() { g_.celdas_->CierraLote(); }
void MSFlexGrid::AvisaPendiente() { celdas_->AvisaPendiente(); }

MSFlexGrid::MSFlexGrid(QWidget *parent) : QTableView(parent), celdas_(new Celdas(this))
{
    colAlign_.assign(2, 9);
    colTwips_.assign(2, -1);
    rowData_.assign(2, 0);
    celdas_->PonColumnas(2);
    celdas_->PonFilas(2);
    setModel(celdas_);
    backFixed_ = palette().color(QPalette::Button);
    foreFixed_ = palette().color(QPalette::ButtonText);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(TwipsToPixelsY(240));
    horizontalHeader()->setDefaultSectionSize(TwipsToPixelsX(960));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    syncing_ = true;
    setCurrentIndex(celdas_->index(row_, col_));
    syncing_ = false;
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &actual, const QModelIndex &) {
                const int r = actual.row(), c = actual.column();
                if (syncing_ || r < 0 || c < 0 || (r == row_ && c == col_))
                    return;
                if (r < fixedRows_ || c < fixedCols_) {
                    // The operator cannot make a fixed cell the current one.
                    syncing_ = true;
                    setCurrentIndex(celdas_->index(row_, col_));
                    syncing_ = false;
                    return;
                }
                emit LeaveCell();
                row_ = rowSel_ = r;
                col_ = colSel_ = c;
                emit EnterCell();
                emit RowColChange();
            });
}

MSFlexGrid::~MSFlexGrid() = default;

int MSFlexGrid::rowCount() const { return celdas_->Filas(); }
int MSFlexGrid::columnCount() const { return celdas_->Columnas(); }
int MSFlexGrid::currentRow() const { return currentIndex().row(); }
int MSFlexGrid::currentColumn() const { return currentIndex().column(); }

void MSFlexGrid::SetRows(int n)
{
    if (n < 0 || n < fixedRows_)
        throw Error(30015, QStringLiteral("Can not remove fixed rows"));
    celdas_->PonFilas(n);
    rowData_.resize(size_t(n), 0);
    if (row_ >= n)
        row_ = rowSel_ = std::max(0, n - 1);
}

void MSFlexGrid::SetCols(int n)
{
    if (n < 0 || n < fixedCols_)
        throw Error(30016, QStringLiteral("Can not remove fixed columns"));
    celdas_->PonColumnas(n);
    colAlign_.resize(size_t(n), 9);
    colTwips_.resize(size_t(n), -1);
    if (col_ >= n)
        col_ = colSel_ = std::max(0, n - 1);
}

void MSFlexGrid::SetFixedRows(int n)
{
    if (n < 0 || n > rowCount())
        throw Error(30009, QStringLiteral("Invalid Row value"));
    fixedRows_ = n;
    celdas_->Repinta();
}

void MSFlexGrid::SetFixedCols(int n)
{
    if (n < 0 || n > columnCount())
        throw Error(30010, QStringLiteral("Invalid Col value"));
    fixedCols_ = n;
    celdas_->Repinta();
}

void MSFlexGrid::moveTo(int r, int c)
{
    if (r < 0 || r >= rowCount())
        throw Error(30009, QStringLiteral("Invalid Row value"));
    if (c < 0 || c >= columnCount())
        throw Error(30010, QStringLiteral("Invalid Col value"));
    if (r == row_ && c == col_)
        return;
    emit LeaveCell();
    row_ = rowSel_ = r;
    col_ = colSel_ = c;
    syncing_ = true;
    setCurrentIndex(celdas_->index(r, c));
    syncing_ = false;
    emit EnterCell();
    emit RowColChange();
}

void MSFlexGrid::SetRow(int r) { moveTo(r, col_); }
void MSFlexGrid::SetCol(int c) { moveTo(row_, c); }
void MSFlexGrid::SetRowCol(int r, int c) { moveTo(r, c); }

int MSFlexGrid::TopRow() const
{
    const int r = rowAt(0);
    return r < 0 ? fixedRows_ : std::max(r, fixedRows_);
}

void MSFlexGrid::SetTopRow(int r)
{
    if (r < 0 || r >= rowCount())
        throw Error(30009, QStringLiteral("Invalid Row value"));
    scrollTo(celdas_->index(r, 0), QAbstractItemView::PositionAtTop);
}

void MSFlexGrid::checkCell(int r, int c) const
{
    if (r < 0 || r >= rowCount() || c < 0 || c >= columnCount())
        SubscriptOutOfRange();
}

template <class F>
void MSFlexGrid::forFilled(F f)
{
    if (fillStyle_ == 0)
        return f(row_, col_);
    const int r0 = std::min(row_, rowSel_), r1 = std::min(std::max(row_, rowSel_), rowCount() - 1);
    const int c0 = std::min(col_, colSel_), c1 = std::min(std::max(col_, colSel_), columnCount() - 1);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            f(r, c);
}

int MSFlexGrid::CellAlignment() const
{
    checkCell(row_, col_);
    const Celdas::Estilo *e = celdas_->EstiloDe(row_, col_);
    return e && e->alineacion >= 0 ? e->alineacion : colAlign_[size_t(col_)];
}

void MSFlexGrid::SetCellAlignment(int alignment)
{
    if (alignment < 0 || alignment > 9)
        throw Error(380, QStringLiteral("Invalid property value"));
    forFilled([&](int r, int c) {
        checkCell(r, c);
        celdas_->EstiloPropio(r, c).alineacion = alignment;
        celdas_->Cambia(r, c);
    });
}

void MSFlexGrid::SetFontSize(double points)
{
    QFont f = font();
    f.setPointSizeF(points);
    setFont(f);
}

QString MSFlexGrid::TextArray(int index) const
{
    if (index < 0 || columnCount() == 0)
        SubscriptOutOfRange();
    return TextMatrix(index / columnCount(), index % columnCount());
}

void MSFlexGrid::SetTextArray(int index, const QString &text)
{
    if (index < 0 || columnCount() == 0)
        SubscriptOutOfRange();
    SetTextMatrix(index / columnCount(), index % columnCount(), text);
}

void MSFlexGrid::SetBackColorFixed(const QColor &c)
{
    backFixed_ = c;
    celdas_->Repinta();
}

void MSFlexGrid::SetForeColorFixed(const QColor &c)
{
    foreFixed_ = c;
    celdas_->Repinta();
}

class MSFlexGrid::Textos {
public:
    Celdas::Textos celdas;
    int filas = 0, columnas = 0;
};

std::shared_ptr<const MSFlexGrid::Textos> MSFlexGrid::GuardaTextos() const
{
    auto t = std::make_shared<Textos>();
    t->celdas = celdas_->Guarda();
    t->filas = rowCount();
    t->columnas = columnCount();
    return t;
}

void MSFlexGrid::PoneTextos(const Textos &textos)
{
    if (rowCount() != textos.filas)
        SetRows(textos.filas);
    if (columnCount() != textos.columnas)
        SetCols(textos.columnas);
    celdas_->Pone(textos.celdas);
}

QString MSFlexGrid::TextMatrix(int r, int c) const
{
    checkCell(r, c);
    return celdas_->Texto(r, c);
}

void MSFlexGrid::SetTextMatrix(int r, int c, const QString &text)
{
    checkCell(r, c);
    celdas_->PonTexto(r, c, text);
    if (!colAlTexto_.empty() && r > 0 && std::find(colAlTexto_.begin(), colAlTexto_.end(), c) != colAlTexto_.end())
        WidenColumnToText(c, r);
}

void MSFlexGrid::SetColWidensToText(int c, bool on)
{
    if (c < 0 || c >= columnCount())
        SubscriptOutOfRange();
    colAlTexto_.erase(std::remove(colAlTexto_.begin(), colAlTexto_.end(), c), colAlTexto_.end());
    if (on)
        colAlTexto_.push_back(c);
}

int MSFlexGrid::ColWidth(int c) const
{
    if (c < 0 || c >= columnCount())
        SubscriptOutOfRange();
    if (isColumnHidden(c))
        return 0;
    const int set = colTwips_[size_t(c)];
    if (set > 0 && TwipsToPixelsX(set) == columnWidth(c))
        return set;
    return PixelsToTwipsX(columnWidth(c));
}

void MSFlexGrid::WidenColumnsToCaptions()
{
    for (int c = 0; c < Cols(); ++c)
        WidenColumnToText(c, 0);
}

void MSFlexGrid::WidenColumnToText(int c, int r)
{
    if (c < 0 || c >= Cols() || r < 0 || r >= Rows())
        return;
    const int ancho = ColWidth(c);
    const QString texto = TextMatrix(r, c);
    if (ancho <= 0 || texto.trimmed().isEmpty())
        return;
    // Measured as the cell draws it: its own font (a bold caption is
    // wider), the style's text margin on each side and the grid line.
    QFont letra = font();
    const QVariant propia = model()->index(r, c).data(Qt::FontRole);
    if (propia.canConvert<QFont>())
        letra = propia.value<QFont>();
    const int margen =
        2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + (showGrid() ? 1 : 0) + 2;
    // A text of printable ASCII is no wider than its characters at the
    // widest of them (two pixels more each for kerning): one that fits so is
    // not shaped at all.
    auto mayor = std::find_if(mayores_.begin(), mayores_.end(), [&](const auto &m) { return m.first == letra; });
    if (mayor == mayores_.end()) {
        if (mayores_.size() >= 4)
            mayores_.erase(mayores_.begin());
        const QFontMetrics metricas(letra);
        int ascii = 0;
        for (char16_t ch = 0x20; ch < 0x7f; ++ch)
            ascii = std::max(ascii, metricas.horizontalAdvance(QChar(ch)));
        mayores_.emplace_back(letra, ascii);
        mayor = mayores_.end() - 1;
    }
    if (std::all_of(texto.cbegin(), texto.cend(), [](QChar ch) { return ch.unicode() >= 0x20 && ch.unicode() < 0x7f; }) &&
        PixelsToTwipsX(int(texto.size()) * (mayor->second + 2) + margen + 1) <= ancho)
        return;
    // A code is written into its cell more than once as its line is
    // completed: the text just measured in the same font is not shaped again.
    if (letra != medida_.letra || texto != medida_.texto)
        medida_ = {letra, texto, QFontMetrics(letra).horizontalAdvance(texto)};
    const int necesita = PixelsToTwipsX(medida_.ancho + margen + 1);
    if (necesita > ancho)
        SetColWidth(c, necesita);
}

void MSFlexGrid::SetColWidth(int c, int twips)
{
    if (c < 0 || c >= columnCount())
        SubscriptOutOfRange();
    if (twips < 0) {  // -1: the default width
        colTwips_[size_t(c)] = -1;
        setColumnHidden(c, false);
        setColumnWidth(c, horizontalHeader()->defaultSectionSize());
        return;
    }
    colTwips_[size_t(c)] = twips;
    setColumnHidden(c, twips == 0);
    if (twips > 0)
        setColumnWidth(c, TwipsToPixelsX(twips));
}

int MSFlexGrid::RowHeight(int r) const
{
    if (r < 0 || r >= rowCount())
        SubscriptOutOfRange();
    return isRowHidden(r) ? 0 : PixelsToTwipsY(rowHeight(r));
}

void MSFlexGrid::SetRowHeight(int r, int twips)
{
    if (r < 0 || r >= rowCount())
        SubscriptOutOfRange();
    setRowHidden(r, twips == 0);
    if (twips > 0)
        setRowHeight(r, TwipsToPixelsY(twips));
}

int MSFlexGrid::CellLeft() const
{
    const QRect rc = visualRect(celdas_->index(row_, col_));
    return PixelsToTwipsX(rc.left() + viewport()->x());
}

int MSFlexGrid::CellTop() const
{
    const QRect rc = visualRect(celdas_->index(row_, col_));
    return PixelsToTwipsY(rc.top() + viewport()->y());
}

int MSFlexGrid::CellWidth() const { return PixelsToTwipsX(visualRect(celdas_->index(row_, col_)).width()); }
int MSFlexGrid::CellHeight() const { return PixelsToTwipsY(visualRect(celdas_->index(row_, col_)).height()); }

void MSFlexGrid::SetColAlignment(int c, int alignment)
{
    if (c < 0 || c >= columnCount())
        SubscriptOutOfRange();
    colAlign_[size_t(c)] = alignment;
    if (rowCount() > 0)
        emit celdas_->dataChanged(celdas_->index(0, c), celdas_->index(rowCount() - 1, c));
}

int MSFlexGrid::ColAlignment(int c) const
{
    if (c < 0 || c >= columnCount())
        SubscriptOutOfRange();
    return colAlign_[size_t(c)];
}

void MSFlexGrid::SetCellBackColor(int r, int c, const QColor &color)
{
    checkCell(r, c);
    auto &e = celdas_->EstiloPropio(r, c);
    e.fondo = color;
    e.conFondo = true;
    celdas_->Cambia(r, c);
}

QColor MSFlexGrid::CellBackColor(int r, int c) const
{
    checkCell(r, c);
    const Celdas::Estilo *e = celdas_->EstiloDe(r, c);
    if (e && e->conFondo)
        return e->fondo;
    if (r < fixedRows_ || c < fixedCols_)
        return backFixed_;
    return palette().color(QPalette::Base);
}

void MSFlexGrid::SetCellForeColor(int r, int c, const QColor &color)
{
    checkCell(r, c);
    auto &e = celdas_->EstiloPropio(r, c);
    e.texto = color;
    e.conTexto = true;
    celdas_->Cambia(r, c);
}

QColor MSFlexGrid::CellForeColor() const
{
    checkCell(row_, col_);
    const Celdas::Estilo *e = celdas_->EstiloDe(row_, col_);
    if (e && e->conTexto)
        return e->texto;
    if (row_ < fixedRows_ || col_ < fixedCols_)
        return foreFixed_;
    return palette().color(QPalette::Text);
}

void MSFlexGrid::SetCellFontBold(int r, int c, bool bold)
{
    checkCell(r, c);
    celdas_->EstiloPropio(r, c).negrita = bold ? 1 : 0;
    celdas_->Cambia(r, c);
}

long MSFlexGrid::RowData(int r) const
{
    if (r < 0 || r >= rowCount())
        SubscriptOutOfRange();
    return rowData_[size_t(r)];
}

void MSFlexGrid::SetRowData(int r, long v)
{
    if (r < 0 || r >= rowCount())
        SubscriptOutOfRange();
    rowData_[size_t(r)] = v;
}

void MSFlexGrid::AddItem(const QString &tabbedText, int index)
{
    const int r = index < 0 ? rowCount() : index;
    if (r > rowCount())
        throw Error(30009, QStringLiteral("Invalid Row value"));
    celdas_->InsertaFila(r);
    rowData_.insert(rowData_.begin() + r, 0);
    const QStringList parts = tabbedText.split(QLatin1Char('\t'));
    for (int c = 0; c < columnCount() && c < parts.size(); ++c)
        celdas_->PonTexto(r, c, parts.at(c));
}

void MSFlexGrid::RemoveItem(int index)
{
    if (index < 0 || index >= rowCount())
        throw Error(30009, QStringLiteral("Invalid Row value"));
    if (rowCount() - 1 < fixedRows_ || rowCount() == 1)
        throw Error(30015, QStringLiteral("Cannot remove last non-fixed row"));
    celdas_->QuitaFila(index);
    rowData_.erase(rowData_.begin() + index);
    if (row_ >= rowCount())
        row_ = rowSel_ = rowCount() - 1;
}

void MSFlexGrid::Clear() { celdas_->Vacia(); }

void MSFlexGrid::keyPressEvent(QKeyEvent *e)
{
    emit KeyDown(VbKeyCode(e), VbShift(e));
    if (!e->text().isEmpty())
        emit KeyPress(e->text().at(0).unicode());
    // A character goes no further: the grid has no search by typed letters.
    // Qt's would move to the next row whose cell starts with the letter, and
    // take the editor the letter has just opened away from its cell.
    const QChar c = e->text().isEmpty() ? QChar() : e->text().at(0);
    const bool caracter = c.unicode() >= 32 && c.unicode() != 127 &&
                          !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (caracter) {
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

void MSFlexGrid::mouseReleaseEvent(QMouseEvent *e)
{
    QTableView::mouseReleaseEvent(e);
    emit Click();
}

void MSFlexGrid::mouseDoubleClickEvent(QMouseEvent *e)
{
    QTableView::mouseDoubleClickEvent(e);
    emit DblClick();
}

} // namespace vb
