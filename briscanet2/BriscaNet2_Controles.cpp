#include "briscanet2/BriscaNet2_Controles.h"

#include "briscanet2/BriscaNet2_Funciones.h"
#include "vb/Regional.h"
#include "vb/Vb.h"
#include "ado/ado.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "vb/VbControls.h"

namespace BriscaNet2 {

namespace {

QString DataField(const QWidget *w)
{
    return w ? vb::Trim(vb::DataField(w)) : QString();
}

void SetText(QWidget *w, const QString &text)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->setText(text);
    else if (auto *t = qobject_cast<QTextEdit *>(w))
        t->setPlainText(text);
    else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
        p->setPlainText(text);
    else if (auto *l = qobject_cast<QLabel *>(w))
        l->setText(text);
    else if (auto *c = qobject_cast<QComboBox *>(w)) {
        if (c->isEditable())
            c->setEditText(text);
        else
            c->setCurrentIndex(c->findText(text));
    }
}

} // namespace

int ClsControles::IndiceCampo(const QString &campo, const Arreglo &controles) const
{
    const QString name = vb::Trim(campo);
    for (size_t i = 0; i < controles.size(); ++i) {
        QWidget *w = controles[i];
        if (!w || DataField(w).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        const int idx = vb::Index(w);
        return idx >= 0 ? idx : static_cast<int>(i);
    }
    return -1;
}

void ClsControles::AsignaCampos(const Arreglo &controles, ado::Recordset &rs) const
{
    ClsFunciones f;
    for (QWidget *w : controles) {
        const QString field = DataField(w);
        if (field.isEmpty())
            continue;
        const int at = rs.Fields().IndexOf(field);
        if (at < 0)
            continue;
        const QVariant value = rs.Fields().Item(at).Value;
        if (auto *cb = qobject_cast<QCheckBox *>(w)) {
            cb->setChecked(!value.isNull() && vb::IsNumeric(value) && vb::CDbl(value) != 0.0);
            continue;
        }
        SetText(w, f.ValorCampo(value));
    }
}

void ClsControles::LimpiaFormulario(QWidget *formulario) const
{
    if (!formulario)
        return;
    for (auto *e : formulario->findChildren<QLineEdit *>()) {
        if (qobject_cast<QAbstractSpinBox *>(e->parentWidget()) || qobject_cast<QComboBox *>(e->parentWidget()))
            continue;
        e->clear();
    }
    for (auto *t : formulario->findChildren<QTextEdit *>())
        t->clear();
    for (auto *p : formulario->findChildren<QPlainTextEdit *>())
        p->clear();
    for (auto *c : formulario->findChildren<QComboBox *>())
        if (c->isEditable())
            c->setEditText(QString());
    for (auto *cb : formulario->findChildren<QCheckBox *>())
        if (!DataField(cb).isEmpty())
            cb->setChecked(false);
}

bool ClsControles::EsTeclaEnter(int tecla) const
{
    return tecla == 13 || tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
}

void ClsControles::PasaAlSiguiente(int &tecla) const
{
    if (!EsTeclaEnter(tecla))
        return;
    tecla = 0;
    if (QWidget *w = QApplication::focusWidget()) {
        QWidget *next = w->nextInFocusChain();
        // The next control in tab order that can take the focus by tabbing.
        while (next && next != w && !((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisible()))
            next = next->nextInFocusChain();
        if (next && next != w)
            next->setFocus(Qt::TabFocusReason);
    }
}

void ClsControles::FiltraTecla(QWidget *caja, int &tecla) const
{
    if (!caja || !caja->property("numeric").toBool() || tecla == 0)
        return;
    const QChar dec = regional::Current().decimal;
    if (tecla < 32 || tecla == 127)
        return;  // editing keys (backspace, enter, escape) pass
    const QChar c(static_cast<char16_t>(tecla));
    if (c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('+'))
        return;
    if (c == QLatin1Char('.') || c == QLatin1Char(','))  {
        tecla = dec.unicode();
        return;
    }
    tecla = 0;
}

QString ClsControles::SeparadorDecimal() const
{
    return QString(regional::Current().decimal);
}

void ClsControles::SeleccionaTexto(QWidget *caja) const
{
    if (auto *e = qobject_cast<QLineEdit *>(caja))
        e->selectAll();
    else if (auto *t = qobject_cast<QTextEdit *>(caja))
        t->selectAll();
    else if (auto *p = qobject_cast<QPlainTextEdit *>(caja))
        p->selectAll();
    else if (auto *c = qobject_cast<QComboBox *>(caja); c && c->lineEdit())
        c->lineEdit()->selectAll();
}

} // namespace BriscaNet2
