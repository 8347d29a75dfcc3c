/*
 * Lets an operator find a code in a table by typing part of the code or of its description. The
 * host sets Tabla, Titulo and Buscar and calls Busqueda; from then on typing in the edit box
 * reruns buscarTexto. That method takes the column names from columnasDe, which keeps them per
 * table, builds a statement and has agregaFilas turn its rows into list items. A choice leaves
 * through EligeFila and the CodigoSeleccionado signal, while the event filter and the focus
 * handler report that the operator left. Hiding the panel clears Tabla, so it has to be set again
 * before the next search.
 */
#include "shell/BusquedaCodigo.h"

#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "vb/VbControls.h"
#include "ado/ado.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Only plain object names reach the statement text.
bool IsObjectName(const QString &s)
{
    // The name is joined to the statement as it stands, so a name with a space, a quote or a
    // bracket is refused, and so is an empty one. Dots are accepted after the first character,
    // which lets dbo.V_TA_DEPOSITO through.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_@#][A-Za-z0-9_@#$.]*$"));
    return re.match(s).hasMatch();
}

// Limits the last-resort description to character columns, so a date or an amount is not taken for
// one.
bool IsTextType(int t)
{
    return t == ado::adBSTR || t == ado::adChar || t == ado::adWChar || t == ado::adVarChar
        || t == ado::adLongVarChar || t == ado::adVarWChar || t == ado::adLongVarWChar;
}

} // namespace

BusquedaCodigo::BusquedaCodigo(QWidget *parent)
    : QFrame(parent), edit_(new QLineEdit(this)), list_(new QTreeWidget(this)), titulo_(new QLabel(this))
{
    setObjectName(QStringLiteral("BusquedaCodigo"));
    setProperty("vbType", QStringLiteral("BusquedaCodigo"));
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setAutoFillBackground(true);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    lay->setSpacing(2);
    titulo_->setObjectName(QStringLiteral("BusquedaCodigoTitulo"));
    edit_->setObjectName(QStringLiteral("BusquedaCodigoTexto"));
    edit_->setPlaceholderText(QStringLiteral("Buscar código o descripción"));
    list_->setObjectName(QStringLiteral("BusquedaCodigoLista"));
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setColumnCount(2);
    list_->setHeaderLabels({QStringLiteral("Código"), QStringLiteral("Descripción")});
    list_->header()->setStretchLastSection(true);
    list_->setAllColumnsShowFocus(true);
    lay->addWidget(titulo_);
    lay->addWidget(edit_);
    lay->addWidget(list_, 1);
    // The edit and the list are filtered so that Esc, Enter and the arrows are seen before those
    // widgets use them. The panel filters itself as well, to catch its own Hide event.
    edit_->installEventFilter(this);
    list_->installEventFilter(this);
    installEventFilter(this);
    // textEdited fires for the operator's typing but not for setText, so filling the box from
    // Busqueda does not start a second search.
    connect(edit_, &QLineEdit::textEdited, this, [this](const QString &t) { buscarTexto(t); });
    connect(list_, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *it, int) { EligeFila(list_->indexOfTopLevelItem(it)); });
    // This signal covers the whole application, so focoCambiado has to sort out the changes that
    // concern the panel.
    connect(qApp, &QApplication::focusChanged, this, &BusquedaCodigo::focoCambiado);
    // Without an explicit hide, Qt would show the panel together with its parent window.
    hide();
}

// Finds the code and description columns by reading the table's field list, once per table and
// control. The key is in upper case, so the same name in another case shares the entry. A lookup
// that failed is stored too and is not tried again.
BusquedaCodigo::Columnas BusquedaCodigo::columnasDe(const QString &tabla)
{
    const QString key = tabla.toUpper();
    auto found = columnas_.find(key);
    if (found != columnas_.end())
        return found->second;

    Columnas c;
    if (IsObjectName(tabla)) {
        try {
            DB_Dll &db = gBaseDatos();
            ado::Recordset rs;
            // One row is enough because the field list is what matters; an empty table still
            // reports its columns.
            rs.Open(db.SS_TSinonimos(QStringLiteral("SELECT TOP 1 * FROM ") + tabla + QStringLiteral(" with(nolock)")),
                    db.gCnn());
            const ado::Fields &f = rs.Fields();
            c.existe = f.Count() > 0;
            // The isEmpty test in this loop and the following ones makes the first match win, so
            // the order of the loops is the order of preference.
            for (const ado::Field &fld : f.list())
                if (c.codigo.isEmpty() && fld.Name.compare(QLatin1String("Codigo"), Qt::CaseInsensitive) == 0)
                    c.codigo = fld.Name;
            // "Id" and the table's own name (V_TA_DEPOSITO: IdDeposito; V_MA_ARTICULOS: IdArticulo).
            QString base = tabla.section(QLatin1Char('.'), -1);
            // The group repeats, so stacked prefixes go together: V_MA_ARTICULOS becomes
            // ARTICULOS.
            static const QRegularExpression prefijo(QStringLiteral("^(V_|VT_|MA_|TA_|MV_)+"),
                                                    QRegularExpression::CaseInsensitiveOption);
            base.remove(prefijo);
            // Candidates run from the whole name to the shortened ones. COLORES gives IdCOLORES,
            // IdCOLOR and then IdCOLORE; ARTICULOS does not end in ES, so it gives IdARTICULOS and
            // IdARTICULO.
            QStringList propios{QStringLiteral("Id") + base};
            if (base.endsWith(QLatin1String("ES"), Qt::CaseInsensitive))
                propios << QStringLiteral("Id") + base.chopped(2);
            if (base.endsWith(QLatin1Char('S'), Qt::CaseInsensitive))
                propios << QStringLiteral("Id") + base.chopped(1);
            for (const QString &propio : propios)
                for (const ado::Field &fld : f.list())
                    if (c.codigo.isEmpty() && fld.Name.compare(propio, Qt::CaseInsensitive) == 0)
                        c.codigo = fld.Name;
            for (const ado::Field &fld : f.list())
                if (c.codigo.isEmpty() && fld.Name.size() > 2
                    && fld.Name.left(2).compare(QLatin1String("Id"), Qt::CaseInsensitive) == 0)
                    c.codigo = fld.Name;
            // The outer loop runs over the names, so Descripcion beats Nombre even when Nombre
            // comes first in the table.
            for (const char *d : {"Descripcion", "Nombre", "Razon_Social", "Nombre_y_Apellido"})
                for (const ado::Field &fld : f.list())
                    if (c.descripcion.isEmpty() && fld.Name.compare(QLatin1String(d), Qt::CaseInsensitive) == 0)
                        c.descripcion = fld.Name;
            for (const ado::Field &fld : f.list())
                if (c.descripcion.isEmpty() && fld.Name != c.codigo && IsTextType(fld.Type))
                    c.descripcion = fld.Name;
            rs.Close();
        } catch (...) {
            // Drops whatever was found before the error, so a half-read table counts as not
            // existing.
            c = Columnas();
        }
    }
    columnas_[key] = c;
    return c;
}

// Tells whether a search on the table can work: it must be readable and have a code column. A
// missing description does not prevent it. A blank name answers false without a query.
bool BusquedaCodigo::BusquedaDisponible(const QString &tabla)
{
    QString t = tabla.trimmed();
    if (t.isEmpty())
        return false;
    Columnas c = columnasDe(t);
    // The second try drops the first four characters: FIS_V_TA_DEPOSITO is looked up as
    // V_TA_DEPOSITO.
    if (!c.existe && t.contains(QLatin1String("FIS_"), Qt::CaseInsensitive))
        c = columnasDe(t.mid(4));
    return c.existe && !c.codigo.isEmpty();
}

void BusquedaCodigo::Busqueda()
{
    // The field keeps what the operator typed: the control starts from it.
    CodigoAnt = Buscar;
    titulo_->setText(Titulo.trimmed().isEmpty() ? QStringLiteral("Buscar código") : Titulo.trimmed());
    edit_->setText(Buscar);
    edit_->setCursorPosition(int(Buscar.size()));
    // setText above raised no textEdited, so the first list has to be asked for here.
    buscarTexto(Buscar);
}

// Rebuilds the list for the text. With "12" and the columns Codigo and Descripcion the condition
// reads LTRIM(Codigo) LIKE '12%' OR Descripcion LIKE '%12%': the code must begin with the text,
// the description may hold it anywhere. Blank text adds no condition and lists the first 50 codes.
void BusquedaCodigo::buscarTexto(const QString &texto)
{
    list_->clear();
    const QString tabla = Tabla.trimmed();
    const Columnas c = columnasDe(tabla);
    if (!c.existe || c.codigo.isEmpty())
        return;
    // The text ends up between single quotes in the statement, so it goes through DoblaComillas
    // first.
    const QString t = dbtext::DoblaComillas(texto.trimmed());
    QString sql = QStringLiteral("SELECT TOP %1 ").arg(MaximoFilas) + c.codigo;
    if (!c.descripcion.isEmpty())
        sql += QStringLiteral(", ") + c.descripcion;
    sql += QStringLiteral(" FROM ") + tabla + QStringLiteral(" with(nolock)");
    if (!t.isEmpty()) {
        sql += QStringLiteral(" WHERE LTRIM(") + c.codigo + QStringLiteral(") LIKE '") + t + QStringLiteral("%'");
        if (!c.descripcion.isEmpty())
            sql += QStringLiteral(" OR ") + c.descripcion + QStringLiteral(" LIKE '%") + t + QStringLiteral("%'");
    }
    sql += QStringLiteral(" ORDER BY ") + c.codigo;
    // A read that breaks halfway leaves its earlier rows in the list; they are cleared so that a
    // partial result is not offered.
    if (!agregaFilas(sql, !c.descripcion.isEmpty()))
        list_->clear();
    // The row of the code typed exactly is current, wherever the order puts
    // it: Enter takes the article whose code was typed, not the first one
    // whose description contains it. Codes are compared trimmed, as they
    // are listed (a digit code is stored right-aligned).
    QTreeWidgetItem *actual = nullptr;
    const QString codigo = texto.trimmed();
    if (!codigo.isEmpty()) {
        // Two passes, exact case first: with rows "AB" and "ab", typing "ab" selects the second
        // one.
        for (Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive})
            for (int i = 0; !actual && i < list_->topLevelItemCount(); ++i)
                if (list_->topLevelItem(i)->text(0).compare(codigo, cs) == 0)
                    actual = list_->topLevelItem(i);
        // A full list may have left it out: it matched the list's condition
        // and the order put it after every row listed, where it is read alone.
        if (!actual && list_->topLevelItemCount() >= MaximoFilas) {
            // The extra row is appended, so its index equals the count before the read: after 50
            // rows it is row 50. An unchanged count means the code does not exist.
            const int antes = list_->topLevelItemCount();
            QString exacta = QStringLiteral("SELECT TOP 1 ") + c.codigo;
            if (!c.descripcion.isEmpty())
                exacta += QStringLiteral(", ") + c.descripcion;
            exacta += QStringLiteral(" FROM ") + tabla + QStringLiteral(" with(nolock) WHERE LTRIM(RTRIM(") + c.codigo +
                      QStringLiteral(")) = '") + dbtext::DoblaComillas(codigo) + QStringLiteral("'");
            if (agregaFilas(exacta, !c.descripcion.isEmpty()) && list_->topLevelItemCount() > antes)
                actual = list_->topLevelItem(antes);
        }
    }
    // With no exact code the first row becomes current, so Enter has something to take whenever
    // the list has rows.
    if (!actual && list_->topLevelItemCount() > 0)
        actual = list_->topLevelItem(0);
    if (actual)
        list_->setCurrentItem(actual);
}

// Appends without clearing, which lets buscarTexto add the exact code after a full list. On an
// error the rows already read stay, and the caller decides what to do with them.
bool BusquedaCodigo::agregaFilas(const QString &sql, bool conDescripcion)
{
    try {
        DB_Dll &db = gBaseDatos();
        ado::Recordset rs;
        rs.Open(db.SS_TSinonimos(sql), db.gCnn());
        while (!rs.isEOF()) {
            // Building the item with the list as parent appends it and gives the list its
            // ownership.
            auto *it = new QTreeWidgetItem(list_);
            it->setText(0, rs.Value(0).toString().trimmed());
            if (conDescripcion)
                it->setText(1, rs.Value(1).toString().trimmed());
            rs.MoveNext();
        }
        rs.Close();
    } catch (...) {
        return false;
    }
    return true;
}

QString BusquedaCodigo::TextoActual() const { return edit_->text(); }

int BusquedaCodigo::CantidadFilas() const { return list_->topLevelItemCount(); }

QString BusquedaCodigo::CodigoFila(int i) const
{
    // topLevelItem answers null for an index out of range, which becomes an empty text.
    auto *it = list_->topLevelItem(i);
    return it ? it->text(0) : QString();
}

QString BusquedaCodigo::DescripcionFila(int i) const
{
    auto *it = list_->topLevelItem(i);
    return it ? it->text(1) : QString();
}

void BusquedaCodigo::EligeFila(int i)
{
    auto *it = list_->topLevelItem(i);
    if (!it)
        return;
    // Stored before the signal so that a slot can already read it from the control.
    CodigoElegido = it->text(0).trimmed();
    // A slot may move the focus or hide the panel while the signal is being delivered; the flag
    // keeps focoCambiado from reporting that as a lost focus.
    eligiendo_ = true;
    emit CodigoSeleccionado(CodigoElegido);
    eligiendo_ = false;
}

void BusquedaCodigo::Move(int left, int top) { vb::Move(this, left, top); }
int BusquedaCodigo::Width() const { return vb::Width(this); }
int BusquedaCodigo::Height() const { return vb::Height(this); }
void BusquedaCodigo::SetWidth(int twips) { vb::SetWidth(this, twips); }
void BusquedaCodigo::SetHeight(int twips) { vb::SetHeight(this, twips); }

void BusquedaCodigo::SetVisible(bool on)
{
    setVisible(on);
    if (on)
        raise();
}

void BusquedaCodigo::SetFocus() { edit_->setFocus(Qt::OtherFocusReason); }

bool BusquedaCodigo::eventFilter(QObject *watched, QEvent *event)
{
    // The table belongs to one search: a control that served one field's
    // table (the grid editor's article column) searches the next field's own
    // (its unit column) when it opens for it, instead of articles again.
    if (watched == this && event->type() == QEvent::Hide)
        Tabla.clear();
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Returning true stops the key here; otherwise it could travel up to the hosting dialog,
        // which Qt closes on Esc.
        if (k->key() == Qt::Key_Escape) {
            emit Cancelado();
            emit FocoPerdido();
            return true;
        }
        // Enter is consumed even when no row is current, so it does not reach the window's default
        // button.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            QTreeWidgetItem *it = list_->currentItem();
            if (it)
                EligeFila(list_->indexOfTopLevelItem(it));
            return true;
        }
        if (watched == edit_ && (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up
                                 || k->key() == Qt::Key_PageDown || k->key() == Qt::Key_PageUp)) {
            // The focus stays in the edit box while the list's current row moves. The event comes
            // back through this filter with the list as watched, fails the test above and goes on
            // to the list's own handling.
            QApplication::sendEvent(list_, event);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void BusquedaCodigo::focoCambiado(QWidget *old, QWidget *now)
{
    if (!isVisible() || eligiendo_)
        return;
    // Moving between the edit box and the list is inside on both sides and reports nothing. A null
    // new widget, as when the application loses the activation, counts as outside.
    const bool wasInside = old && (old == this || isAncestorOf(old));
    const bool isInside = now && (now == this || isAncestorOf(now));
    if (wasInside && !isInside)
        emit FocoPerdido();
}
