// The item lookup window's list and search boxes: sorting by a column,
// typing in the list to search, the focus look of the boxes and the F5
// button following the focused field.
#include "items/FrmConsArticulos.h"

#include "shell/ModGlobal_Run.h"
#include "vb/VbControls.h"

#include <QKeyEvent>

namespace {

// Forwards a widget's events to a function of the window.
class FiltroLista : public QObject {
public:
    FiltroLista(QObject *parent, std::function<bool(QObject *, QEvent *)> f) : QObject(parent), f_(std::move(f)) {}
    bool eventFilter(QObject *obj, QEvent *e) override { return f_(obj, e); }

private:
    std::function<bool(QObject *, QEvent *)> f_;
};

void ColoresCaja(QLineEdit *caja, bool conFoco)
{
    QPalette p = caja->palette();
    p.setColor(QPalette::Base, conFoco ? vb::OleColor(ModGlobal::gColorFondo) : QColor(Qt::white));
    p.setColor(QPalette::Text, conFoco ? vb::OleColor(ModGlobal::gColorLetra) : QColor(Qt::black));
    caja->setPalette(p);
}

} // namespace

void FrmConsArticulos::IniciaEventosLista()
{
    // The lookup table of each field: the F5 button serves only these.
    const std::pair<int, const char *> tablas[] = {
        {0, "V_MA_ARTICULOS2"}, {1, "V_TA_RUBROS"},     {2, "V_ta_tipoarticulo"}, {4, "VT_PROVEEDORES"},
        {5, "V_MA_ARTICULOS"},  {6, "V_TA_FAMILIAS"},   {7, "V_MA_PRECIOSCAB"},   {8, "V_TA_Cpra_Vta"},
        {9, "V_CPTES_MODELO_CAB"}};
    for (const auto &[i, tabla] : tablas)
        if (auto it = txtFields.find(i); it != txtFields.end() && vb::Tag(it->second).isEmpty())
            vb::SetTag(it->second, QString::fromLatin1(tabla));

    connect(ListView1, &vb::ListView::ColumnClick, this,
            [this](vb::ColumnHeader *h) { ListView1_ColumnClick(h ? h->Index() : 1); });
    connect(ListView1, &vb::ListView::KeyDown, this, [this](int k, int s) { ListView1_KeyDown(k, s); });
    connect(ListView1, &vb::ListView::KeyPress, this, [this](int k) { ListView1_KeyPress(k); });
    for (QRadioButton *o : {OptSearch0, OptSearch1})
        connect(o, &QRadioButton::clicked, this, [this] { ListView1->setFocus(); });

    auto *filtro = new FiltroLista(this, [this](QObject *o, QEvent *e) { return FiltroEventosLista(o, e); });
    TxtBarCode->installEventFilter(filtro);
    TxtBusqueda->installEventFilter(filtro);
    for (const auto &[i, campo] : txtFields)
        campo->installEventFilter(filtro);
}

bool FrmConsArticulos::FiltroEventosLista(QObject *obj, QEvent *e)
{
    auto *caja = qobject_cast<QLineEdit *>(obj);
    if (!caja || (e->type() != QEvent::FocusIn && e->type() != QEvent::FocusOut))
        return false;
    const bool entra = e->type() == QEvent::FocusIn;
    ColoresCaja(caja, entra);
    if (!entra)
        return false;
    if (caja == TxtBarCode || caja == TxtBusqueda)
        caja->setSelection(0, int(caja->text().trimmed().size()));
    else
        CmdConsultar->setEnabled(!vb::Tag(caja).isEmpty());
    return false;
}

void FrmConsArticulos::ListView1_ColumnClick(int indice)
{
    // Sorting stays on: later fills come in the same order.
    ListView1->SetSorted(true);
    ListView1->SetSortKey(indice - 1);
    ListView1->SetSortOrder(ListView1->SortOrder() == 0 ? 1 : 0);
}

void FrmConsArticulos::ListView1_KeyDown(int keyCode, int shift)
{
    if (shift != 0 || keyCode == 13)
        return;
    const bool letra = keyCode >= 65 && keyCode <= 90;
    const bool digito = keyCode >= 49 && keyCode <= 57;  // main keyboard 1 to 9
    if (!letra && !digito)
        return;
    TxtBusqueda->setText(QString(QChar(keyCode)));
    TxtBusqueda->setFocus();
    TxtBusqueda->setCursorPosition(1);
}

void FrmConsArticulos::ListView1_KeyPress(int keyAscii)
{
    if (keyAscii == 13)
        emit CantidadPedida(false);
}
