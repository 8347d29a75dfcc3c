/*
 * Runs a small modal dialog that takes a unit and a numeric equivalence and hands them back in UD
 * and Equiv. Button clicks and keys end in the same three handlers: keys reach them through
 * TeclaDelFormulario, called from the event filter on the controls and from the dialog's own key
 * handler. Accepting checks the unit against V_TA_Unidad and the equivalence as a number, and the
 * dialog stays open until both pass. The result fields are filled or cleared before done() ends
 * the dialog, because the caller reads them afterwards.
 */
#include "stock/FrmPideEquivalencia.h"

#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "vb/Vb.h"
#include "vb/VbControls.h"
#include "vb/ui.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

FrmPideEquivalencia::FrmPideEquivalencia(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmPideEquivalencia"));
    setWindowTitle(QStringLiteral("Equivalencia"));

    lblArticulo = vb::Declare(new QLabel(QStringLiteral("Artículo:"), this), QStringLiteral("lblArtículo"));
    lblArticulo->setAlignment(Qt::AlignCenter);
    QFont grande = lblArticulo->font();
    grande.setBold(true);
    grande.setPointSizeF(grande.pointSizeF() * 1.5);
    lblArticulo->setFont(grande);
    lblArticulo->setStyleSheet(QStringLiteral("color: #0000C0;"));

    txtUD = vb::Declare(new QLineEdit(this), QStringLiteral("txtUD"));
    // The limit also cuts text set from code, here and in txtEquiv: an equivalence of 12.75 set by
    // the caller becomes 12.7.
    txtUD->setMaxLength(4);
    txtEquiv = vb::Declare(new QLineEdit(this), QStringLiteral("txtEquiv"));
    txtEquiv->setMaxLength(4);
    cmdConsultar = vb::Declare(new QPushButton(QStringLiteral("…"), this), QStringLiteral("cmdConsultar"));
    cmdConsultar->setToolTip(QStringLiteral("Consultar unidades (F5)"));
    cmdConsultar->setAutoDefault(false);
    cmdConsultar->setFixedWidth(cmdConsultar->sizeHint().height() + 8);
    CmdAceptar = vb::Declare(new QPushButton(QStringLiteral("Aceptar"), this), QStringLiteral("CmdAceptar"));
    cmdCancelar = vb::Declare(new QPushButton(QStringLiteral("Cancelar"), this), QStringLiteral("cmdCancelar"));
    CmdAceptar->setAutoDefault(false);
    cmdCancelar->setAutoDefault(false);

    auto *campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("UD:"), this), 0, 0);
    campos->addWidget(txtUD, 0, 1);
    campos->addWidget(cmdConsultar, 0, 2);
    campos->addWidget(new QLabel(QStringLiteral("Equivalencia"), this), 1, 0);
    campos->addWidget(txtEquiv, 1, 1);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CmdAceptar);
    botones->addWidget(cmdCancelar);
    auto *todo = new QVBoxLayout(this);
    todo->addWidget(lblArticulo);
    todo->addLayout(campos);
    todo->addLayout(botones);
    // Keeps the dialog at its layout's size hint, so it follows a longer caption in lblArticulo
    // and the operator cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    connect(CmdAceptar, &QPushButton::clicked, this, &FrmPideEquivalencia::CmdAceptar_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &FrmPideEquivalencia::cmdCancelar_Click);
    connect(cmdConsultar, &QPushButton::clicked, this, &FrmPideEquivalencia::cmdConsultar_Click);

    // Keys are seen by the form before its controls.
    for (QWidget *w : {static_cast<QWidget *>(txtUD), static_cast<QWidget *>(txtEquiv),
                       static_cast<QWidget *>(cmdConsultar), static_cast<QWidget *>(CmdAceptar),
                       static_cast<QWidget *>(cmdCancelar)})
        w->installEventFilter(this);

    BriscaNet2::Funciones().PreparaFormulario(this, true);
}

// A failed check returns without touching UD or Equiv, so the operator can correct the entry and
// try again. Only the numeric form of the equivalence is tested; a caller that needs a range must
// test Equiv itself.
void FrmPideEquivalencia::CmdAceptar_Click()
{
    if (!gBaseDatos().ExisteEnTabla(QStringLiteral("V_TA_Unidad"), txtUD->text(), QStringLiteral("IDUNIDAD"), nullptr,
                                    8, QString(), true)) {
        ui::MsgBox(QStringLiteral("La unidad de medida informada es incorrecta!!!"), ui::vbInformation,
                   QStringLiteral("Aviso al Usuario"));
        return;
    }
    if (!vb::IsNumeric(txtEquiv->text())) {
        ui::MsgBox(QStringLiteral("La equivalencia informada es incorrecta!!!"), ui::vbInformation,
                   QStringLiteral("Aviso al Usuario"));
        return;
    }
    UD = txtUD->text();
    Equiv = txtEquiv->text();
    done(QDialog::Accepted);
}

// Clearing matters when the same dialog object is shown again, as the values of an earlier accept
// would otherwise still be there.
void FrmPideEquivalencia::cmdCancelar_Click()
{
    UD.clear();
    Equiv.clear();
    done(QDialog::Rejected);
}

// Calling an empty std::function would throw, hence the test before the lookup.
void FrmPideEquivalencia::cmdConsultar_Click()
{
    if (!ConsultaUnidad)
        return;
    txtUD->setText(vb::Trim(ConsultaUnidad()));
}

// Returns true when the key was used, which tells both callers not to pass it on. Since the filter
// sees keys before the focused control, Enter accepts even with the focus on cmdCancelar.
bool FrmPideEquivalencia::TeclaDelFormulario(int tecla)
{
    switch (tecla) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        CmdAceptar_Click();
        return true;
    case Qt::Key_Escape:
        cmdCancelar_Click();
        return true;
    case Qt::Key_F5:
        cmdConsultar_Click();
        return true;
    default:
        return false;
    }
}

bool FrmPideEquivalencia::eventFilter(QObject *obj, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && TeclaDelFormulario(static_cast<QKeyEvent *>(event)->key()))
        return true;
    // Qt gives the focus before it delivers the mouse press that caused it, and that press would
    // drop a selection made now. The zero timer selects the text once the press has been handled.
    if (obj == txtEquiv && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, txtEquiv, &QLineEdit::selectAll);
    return QDialog::eventFilter(obj, event);
}

// Gets the keys that no control consumed. Escape is tried here first because QDialog's own
// handling would reject without clearing UD and Equiv.
void FrmPideEquivalencia::keyPressEvent(QKeyEvent *event)
{
    if (!TeclaDelFormulario(event->key()))
        QDialog::keyPressEvent(event);
}
