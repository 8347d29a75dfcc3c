// The item window as a whole: its load, activation and unload with the
// per-user option boxes, the window keys, the common handling of its text
// boxes and the hand-off to the stock window.
#include "items/FrmArtAlta.h"

#include "briscanet2/BriscaNet2.h"
#include "briscanet2/BriscaNet2_ArchivoIni.h"
#include "briscanet2/BriscaNet2_Controles.h"
#include "briscanet2/BriscaNet2_DialogoArchivo.h"
#include "shell/ModGlobal_Cfg.h"
#include "shell/ModGlobal_Inicio.h"
#include "shell/ModGlobal_Look.h"
#include "shell/ModGlobal_Run.h"
#include "vb/VbControls.h"
#include "vb/VbError.h"
#include "vb/ui.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

namespace FrmArtAlta {

namespace {

// The window keys by their classic codes, so the order of the tests below
// reads as the keys are listed.
constexpr int kF2 = 113, kEsc = 27, kF7 = 118, kF5 = 116;

int CodigoTecla(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_F2: return kF2;
    case Qt::Key_Escape: return kEsc;
    case Qt::Key_F7: return kF7;
    case Qt::Key_F5: return kF5;
    default: return 0;
    }
}

// Armed: the box is checked when the focus leaves it.
const char *const kArmada = "panolValidaAlSalir";

} // namespace

int DigitosCodigoBalanza(const QString &tipoEan)
{
    const int c = tipoEan.trimmed().count(QLatin1Char('C'), Qt::CaseInsensitive);
    return c > 0 ? c : 5;
}

QString Ventana::SeccionIni() const { return ModGlobal::gSeccionIni + QStringLiteral("LimpiarPantallaDeArticulos"); }

void Ventana::Form_Load()
{
    Label1->setVisible(!DesdeConsulta);
    Inicializa();
    carpetaImagenes_ = ModGlobal::Cfg(QStringLiteral("RutaImagenes")).trimmed();
    ChkBaseMaestra->setChecked(!ModGlobal::Cfg(QStringLiteral("WSArticulos")).trimmed().isEmpty());
    const QString valor = BriscaNet2::ArchivoIni().LeeValor(ModGlobal::ArchivoIni(), SeccionIni(), QStringLiteral("Valor"),
                                                            QStringLiteral("0"));
    ChkLimpiar->setChecked(valor.trimmed().toInt() != 0);
    digitosCodigoBalanza_ = DigitosCodigoBalanza(ModGlobal::Cfg(QStringLiteral("TIPOEAN")));
    cargado_ = true;
}

void Ventana::Form_Activate()
{
    std::vector<vb::Step> pasos;
    for (QCheckBox *c : {ChkBuscarImagen, ChkBaseMaestra, ChkOrdenDP, ChkControlPrecios})
        pasos.push_back([this, c] { ModGlobal::RecuperaConfigForm(this, QString(), c->objectName()); });
    vb::ResumeNext(pasos);
}

void Ventana::Form_Unload()
{
    vb::ResumeNext({[this] { ModGlobal::GuardaConfigForm(this, QString(), QString(), false); }});
    GuardaLimpiar();
}

void Ventana::GuardaOpcion(QCheckBox *opcion)
{
    vb::ResumeNext({[&] { ModGlobal::GuardaConfigForm(this, QString(), opcion->objectName(), false); }});
}

void Ventana::GuardaLimpiar()
{
    BriscaNet2::ArchivoIni().GrabaValor(ModGlobal::ArchivoIni(), SeccionIni(), QStringLiteral("Valor"),
                                        ChkLimpiar->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void Ventana::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The caller sets DesdeConsulta after the load and before the show.
    Label1->setVisible(!DesdeConsulta);
    Form_Activate();
}

void Ventana::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    // Back from a lookup window or a box: the stored options are read again.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && isVisible())
        Form_Activate();
}

void Ventana::keyPressEvent(QKeyEvent *e)
{
    const int tecla = CodigoTecla(e->key());
    if (tecla == 0) {
        QDialog::keyPressEvent(e);
        return;
    }
    if (tecla == kF2)
        CmdAlta_Click();
    if (tecla == kEsc)
        CmdCancelar_Click();
    if (tecla == kF7)
        CmdMaestro_Click();
    if (tecla == kF5)
        Consultar();
    e->accept();
}

void Ventana::CajaFoco(QLineEdit *caja)
{
    vb::ResumeNext({
        [&] { ultimaCaja_ = caja; },
        [&] { caja->selectAll(); },
        [&] {
            QPalette p = caja->palette();
            p.setColor(QPalette::Base, QColor(0, 255, 255));
            p.setColor(QPalette::Text, Qt::black);
            caja->setPalette(p);
        },
        [&] { caja->setProperty(kArmada, true); },
        [&] {
            // Price-check mode: only barcodes are typed.
            if (ChkControlPrecios->isChecked() && caja != txtFields.at(8))
                txtFields.at(8)->setFocus(Qt::OtherFocusReason);
        },
    });
}

void Ventana::CajaEnter(QLineEdit *caja)
{
    QWidget *antes = QApplication::focusWidget();
    CampoValida(caja);
    caja->setProperty(kArmada, false);
    if (huboError_)
        return;
    // The check put the focus where the operator goes on (a description to
    // type, the supplier box): it stays there.
    if (QApplication::focusWidget() != antes && QApplication::focusWidget() != caja)
        return;
    if (caja == txtFields.at(1) && ChkOrdenDP->isChecked()) {
        txtFields.at(2)->setFocus(Qt::TabFocusReason);
        return;
    }
    int tecla = 13;
    BriscaNet2::Controles().PasaAlSiguiente(tecla);
}

bool Ventana::eventFilter(QObject *o, QEvent *e)
{
    auto *caja = qobject_cast<QLineEdit *>(o);
    if (!caja || vb::Index(caja) < 0 || txtFields.count(vb::Index(caja)) == 0 || txtFields.at(vb::Index(caja)) != caja)
        return QDialog::eventFilter(o, e);
    switch (e->type()) {
    case QEvent::FocusIn:
        CajaFoco(caja);
        break;
    case QEvent::FocusOut: {
        vb::ResumeNext({[&] {
            QPalette p = caja->palette();
            p.setColor(QPalette::Base, Qt::white);
            p.setColor(QPalette::Text, Qt::black);
            caja->setPalette(p);
        }});
        const auto razon = static_cast<QFocusEvent *>(e)->reason();
        // Leaving by mouse or tab checks the box (not the description), once
        // the move is done; the move itself is never held back. A box or
        // another window taking the focus is no leaving.
        if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason && caja->property(kArmada).toBool() &&
            caja != txtFields.at(1)) {
            caja->setProperty(kArmada, false);
            QPointer<QLineEdit> p(caja);
            QTimer::singleShot(0, this, [this, p] {
                if (p)
                    CampoValida(p);
            });
        }
        break;
    }
    case QEvent::KeyPress: {
        auto *k = static_cast<QKeyEvent *>(e);
        if (CodigoTecla(k->key()) != 0) {
            keyPressEvent(k);
            return true;
        }
        if (BriscaNet2::Controles().EsTeclaEnter(k->key())) {
            CajaEnter(caja);
            return true;
        }
        if (k->text().size() == 1) {
            int tecla = k->text().at(0).unicode();
            const int antes = tecla;
            vb::ResumeNext({[&] { BriscaNet2::Controles().FiltraTecla(caja, tecla); }});
            if (tecla == 0)
                return true;
            if (tecla != antes) {
                caja->insert(QString(QChar(static_cast<char16_t>(tecla))));
                return true;
            }
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(o, e);
}

QString AltaDesdeStock(const QString &Codigo, bool &Aceptado)
{
    // No parent: the window outlives whatever happens to be active now; it
    // is only placed over it.
    Ventana w;
    if (QWidget *dueno = QApplication::activeWindow())
        w.move(dueno->geometry().center() - w.rect().center());
    w.DesdeConsulta = false;
    w.Campo(QStringLiteral("Codigo"))->setText(Codigo);
    ui::ShowModal(&w);
    Aceptado = w.pAceptar;
    const QString nuevo = w.CodArtNuevo;
    w.Form_Unload();
    return Aceptado ? nuevo : QString();
}

} // namespace FrmArtAlta
