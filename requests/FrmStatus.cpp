#include "requests/FrmStatus.h"

#include <algorithm>

#include "shell/ModGlobal_Progreso.h"
#include "vb/App.h"
#include "shell/PictureBox.h"
#include "vb/VbControls.h"
#include "vb/VbError.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

namespace {
constexpr int kIconoRole = vb::ListItem::CheckedRole + 10;
const char *const kEstados[] = {"En Espera", "En Ejecución", "Inactivo", "Finalizado", "Error"};
}

FrmStatus::FrmStatus(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmStatus"));
    setWindowTitle(QStringLiteral("Procesando Archivo"));
    // A tool window: fixed border, no minimize or maximize, not in the task bar.
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose, true);  // closing drops its rows: the next use starts afresh
    vb::Move(this, 0, 0, 2985, 2475);
    setFixedSize(size());

    Label1 = vb::Declare(new QLabel(QStringLiteral("Progreso"), this), QStringLiteral("Label1"));
    // The caption whole at the font in use; the bar takes the rest of the row.
    const int anchoRotulo = std::max(600, vb::PixelsToTwipsX(Label1->sizeHint().width() + 4));
    vb::Move(Label1, 60, 60, anchoRotulo, 255);
    picProgreso = vb::Declare(new PictureBox(this), QStringLiteral("picProgreso"), QStringLiteral("PictureBox"));
    const int leftBarra = std::max(720, 60 + anchoRotulo + 30);
    vb::Move(picProgreso, leftBarra, 60, 2895 - leftBarra, 255);
    Lvw1 = vb::Declare(new vb::ListView(this), QStringLiteral("Lvw1"));
    vb::Move(Lvw1, 60, 360, 2835, 1500);
    CmdCerrar = vb::Declare(new QPushButton(QStringLiteral("Cerrar"), this), QStringLiteral("CmdCerrar"));
    vb::Move(CmdCerrar, 60, 1920, 2835, 375);
    connect(CmdCerrar, &QPushButton::clicked, this, [this] { CmdCerrar_Click(); });

    const QStyle::StandardPixmap iconos[] = {QStyle::SP_MessageBoxInformation, QStyle::SP_MediaPlay,
                                             QStyle::SP_MediaPause, QStyle::SP_DialogApplyButton,
                                             QStyle::SP_MessageBoxCritical};
    for (size_t i = 0; i < ImageList1.size(); ++i)
        ImageList1[i] = style()->standardIcon(iconos[i]);
    Form_Load();
}

void FrmStatus::Form_Load()
{
    Lvw1->ClearColumns();
    Lvw1->ClearItems();
    filas_.clear();
    Lvw1->AddColumn(QString(), 500);
    Lvw1->AddColumn(QStringLiteral("Paso"), 2500);
    Lvw1->AddColumn(QStringLiteral("Estado"), 2000);
    // The state column holds its longest state whole; the window widens to
    // show every column.
    const int margen = 2 * (Lvw1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Lvw1) + 1) + 4;
    int estado = Lvw1->columnWidth(2);
    for (const char *t : kEstados)
        estado = std::max(estado, Lvw1->fontMetrics().horizontalAdvance(QString::fromUtf8(t)) + margen);
    Lvw1->setColumnWidth(2, estado);
    AjustaVentana();
}

void FrmStatus::AgregarPaso(const QString &Paso)
{
    auto agrega = [&] {
        if (FilaDe(Paso) >= 0)
            throw vb::Error(35602, QStringLiteral("Key is not unique in collection"));
        // The step's text is its key; the list's own key search would scan
        // every row for each new step.
        vb::ListItem *it = Lvw1->Add(-1, QString(), QString());
        it->setData(0, vb::ListItem::KeyRole, Paso);
        filas_.insert(Paso, Lvw1->topLevelItemCount() - 1);
        it->setIcon(0, ImageList1[0]);
        it->setData(0, kIconoRole, 1);
        it->SetSubItems(1, Paso);
        it->setToolTip(1, Paso);
        it->SetSubItems(2, QStringLiteral("En Espera"));
    };
    try {
        agrega();
    } catch (const vb::Error &) {
        // The step is listed already: the list starts afresh with it.
        Form_Load();
        agrega();
    }
    AjustaAncho(Paso);
}

void FrmStatus::AjustaAncho(const QString &Paso)
{
    // Only the new step is measured: a file of many requests adds its
    // steps in linear time.
    const int margen = 2 * (Lvw1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Lvw1) + 1) + 4;
    const int texto = Lvw1->fontMetrics().horizontalAdvance(Paso) + margen;
    if (texto > Lvw1->columnWidth(1))
        Lvw1->setColumnWidth(1, texto);
    AjustaVentana();
}

void FrmStatus::AjustaVentana()
{
    int columnas = 0;
    for (int i = 0; i < Lvw1->columnCount(); ++i)
        columnas += Lvw1->columnWidth(i);
    const int lista = columnas + 2 * Lvw1->frameWidth() + Lvw1->verticalScrollBar()->sizeHint().width();
    if (lista <= Lvw1->width())
        return;
    const int bordes = width() - Lvw1->width();
    int ancho = lista + bordes;
    if (const QScreen *pantalla = screen())
        ancho = std::min(ancho, pantalla->availableGeometry().width());
    setFixedWidth(std::max(ancho, width()));
    Lvw1->resize(width() - bordes, Lvw1->height());
    CmdCerrar->resize(Lvw1->width(), CmdCerrar->height());
}

void FrmStatus::StatusPaso(const QString &Paso, qint16 Status)
{
    if (pCanPasos == 0)
        pCanPasos = 1;
    const int indice = FilaDe(Paso);
    if (indice < 0)
        return;
    vb::ListItem *fila = static_cast<vb::ListItem *>(Lvw1->topLevelItem(indice));
    const int posicion = indice + 1;
    if (Status >= 1 && Status <= 5)
        fila->setIcon(0, ImageList1[size_t(Status - 1)]);
    fila->setData(0, kIconoRole, Status);
    if (Status >= 1 && Status <= 5)
        fila->SetSubItems(2, QString::fromUtf8(kEstados[Status - 1]));
    if (Status == Finalizado) {
        // The row position times 100 is a 16-bit product: past row 327 the
        // bar stays full rather than wrapping.
        const int producto = int(posicion) * 100;
        const double porcentaje = producto > 32767 ? 100.0 : double(qint16(producto)) / double(pCanPasos);
        progreso_ = porcentaje;
        qint32 color = 16711680;
        ModGlobal::DibujaProgreso(*picProgreso, porcentaje, color, QString());
    }
    Lvw1->Refresh();
    repaint();
    app::DoEvents();
}

bool FrmStatus::RenombraPaso(const QString &Paso, const QString &Nuevo)
{
    const int indice = FilaDe(Paso);
    if (indice < 0 || FilaDe(Nuevo) >= 0)
        return false;
    auto *fila = static_cast<vb::ListItem *>(Lvw1->topLevelItem(indice));
    filas_.remove(Paso);
    filas_.insert(Nuevo, indice);
    fila->setData(0, vb::ListItem::KeyRole, Nuevo);
    fila->SetSubItems(1, Nuevo);
    fila->setToolTip(1, Nuevo);
    AjustaAncho(Nuevo);
    return true;
}

qint16 FrmStatus::IconoPaso(const QString &Paso) const
{
    const int indice = FilaDe(Paso);
    return indice < 0 ? 0 : qint16(Lvw1->topLevelItem(indice)->data(0, kIconoRole).toInt());
}

int FrmStatus::FilaDe(const QString &Paso) const
{
    const auto es = [&](int i) {
        return i >= 0 && i < Lvw1->topLevelItemCount() &&
               static_cast<vb::ListItem *>(Lvw1->topLevelItem(i))->SubItems(1) == Paso;
    };
    const auto hallada = filas_.constFind(Paso);
    if (hallada != filas_.constEnd() && es(*hallada))
        return *hallada;
    if (hallada == filas_.constEnd() && filas_.size() == Lvw1->topLevelItemCount())
        return -1;
    // The list was changed from outside: look the step up row by row.
    for (int i = 0; i < Lvw1->topLevelItemCount(); ++i)
        if (es(i))
            return i;
    return -1;
}

void FrmStatus::CmdCerrar_Click()
{
    close();
}

void FrmStatus::Detiene()
{
    detenida_ = true;
    hide();
}

void FrmStatus::closeEvent(QCloseEvent *e)
{
    // The caller still uses the window: it stops between two steps instead.
    if (enCurso_) {
        Detiene();
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void FrmStatus::reject()
{
    if (enCurso_) {
        Detiene();
        return;
    }
    QDialog::reject();
}

void FrmStatus::EmpiezaProceso()
{
    enCurso_ = true;
    detenida_ = false;
    // Hidden by the operator, it must outlive the run that still uses it.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void FrmStatus::TerminaProceso()
{
    enCurso_ = false;
    setAttribute(Qt::WA_DeleteOnClose, true);
    if (detenida_)
        close();
}
