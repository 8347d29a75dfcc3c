// Qt events of the window turned into the window's own handlers.
#include "FrmMvStock.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QResizeEvent>

bool FrmMvStock::eventFilter(QObject *obj, QEvent *e)
{
    return QDialog::eventFilter(obj, e);
}

void FrmMvStock::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
}

void FrmMvStock::closeEvent(QCloseEvent *e)
{
    QDialog::closeEvent(e);
}

void FrmMvStock::keyPressEvent(QKeyEvent *e)
{
    QDialog::keyPressEvent(e);
}
