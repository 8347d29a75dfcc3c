#include "requests/FrmStatus.h"

#include "shell/ModGlobal_Progreso.h"
#include "shell/PictureBox.h"
#include "vb/VbControls.h"
#include "vb/VbError.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace {
constexpr int kIconoRole = vb::ListItem::CheckedRole + 10;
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
    vb::Move(Label1, 60, 60, 700, 255);
    picProgreso = vb::Declare(new PictureBox(this), QStringLiteral("picProgreso"), QStringLiteral("PictureBox"));
    vb::Move(picProgreso, 720, 60, 2175, 255);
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
    Lvw1->AddColumn(QString(), 500);
    Lvw1->AddColumn(QStringLiteral("Paso"), 2500);
    Lvw1->AddColumn(QStringLiteral("Estado"), 2000);
}

void FrmStatus::AgregarPaso(const QString &Paso)
{
    auto agrega = [&] {
        vb::ListItem *it = Lvw1->Add(-1, Paso, QString());
        it->setIcon(0, ImageList1[0]);
        it->setData(0, kIconoRole, 1);
        it->SetSubItems(1, Paso);
        it->SetSubItems(2, QStringLiteral("En Espera"));
    };
    try {
        agrega();
    } catch (const vb::Error &) {
        // The step is listed already: the list starts afresh with it.
        Form_Load();
        agrega();
    }
}

void FrmStatus::StatusPaso(const QString &Paso, qint16 Status)
{
    if (pCanPasos == 0)
        pCanPasos = 1;
    vb::ListItem *fila = nullptr;
    qint16 posicion = 0;
    for (vb::ListItem *it : Lvw1->Items()) {
        ++posicion;
        if (it->SubItems(1) == Paso) {
            fila = it;
            break;
        }
    }
    if (!fila)
        return;
    if (Status >= 1 && Status <= 5)
        fila->setIcon(0, ImageList1[size_t(Status - 1)]);
    fila->setData(0, kIconoRole, Status);
    static const char *const textos[] = {"En Espera", "En Ejecución", "Inactivo", "Finalizado", "Error"};
    if (Status >= 1 && Status <= 5)
        fila->SetSubItems(2, QString::fromUtf8(textos[Status - 1]));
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
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

qint16 FrmStatus::IconoPaso(const QString &Paso) const
{
    for (vb::ListItem *it : Lvw1->Items())
        if (it->SubItems(1) == Paso)
            return qint16(it->data(0, kIconoRole).toInt());
    return 0;
}

void FrmStatus::CmdCerrar_Click()
{
    close();
}
