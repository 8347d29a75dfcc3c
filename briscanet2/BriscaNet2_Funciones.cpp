#include "briscanet2/BriscaNet2_Funciones.h"
#include "vb/VbControls.h"

#include "briscanet2/BriscaNet2_Sistema.h"
#include "vb/Regional.h"
#include "ado/ado.h"
#include "vb/ui.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QVBoxLayout>
#include <QWidget>

#include <cmath>
#include <limits>

namespace BriscaNet2 {

namespace {

bool AllDigits(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// A code that already stands between quotes ('0001'): digits and blanks
// only inside. Any other quoted text is outside input like the rest: callers
// put the result between quotes, so a text such as "' OR 1=1 --'" let through
// would end their literal early.
bool IsQuotedCode(const QString &s)
{
    if (s.size() < 3 || !s.startsWith(QLatin1Char('\'')) || !s.endsWith(QLatin1Char('\'')))
        return false;
    return AllDigits(s.mid(1, s.size() - 2).trimmed());
}

bool IsControl(QChar c)
{
    return c.unicode() < 32 || c.unicode() == 127;
}

} // namespace

QString ClsFunciones::ValorCampo(const QVariant &value) const
{
    // A text, most fields a list shows, is its own text.
    if (value.metaType().id() == QMetaType::QString)
        return *static_cast<const QString *>(value.constData());
    if (value.isNull())
        return QString();
    return vb::CStr(value);
}

QString ClsFunciones::ValorCampo(const ado::Field &field) const
{
    return ValorCampo(field.Value);
}

QString ClsFunciones::FormatoSQL(const QString &texto, int ancho) const
{
    const QString t = vb::Trim(texto);
    if (AllDigits(t)) {
        if (ancho <= 0)
            return texto;
        return t.size() >= ancho ? t : QString(ancho - t.size(), QLatin1Char(' ')) + t;
    }
    if (t.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0 || IsQuotedCode(t))
        return texto;
    // Most texts hold no quote: nothing to double, no search to set up.
    if (!texto.contains(QLatin1Char('\'')))
        return texto;
    QString out = texto;
    out.replace(QLatin1String("'"), QLatin1String("''"));
    return out;
}

QString ClsFunciones::AlineaIzquierda(const QString &texto, int ancho) const
{
    if (ancho <= 0)
        return QString();
    return texto.size() >= ancho ? texto.left(ancho) : texto + QString(ancho - texto.size(), QLatin1Char(' '));
}

QString ClsFunciones::AlineaDerecha(const QString &texto, int ancho) const
{
    if (ancho <= 0)
        return QString();
    return texto.size() >= ancho ? texto.left(ancho) : QString(ancho - texto.size(), QLatin1Char(' ')) + texto;
}

vb::Currency ClsFunciones::TextoAMoneda(const QString &texto) const
{
    if (vb::Trim(texto).isEmpty())
        return vb::Currency();
    return vb::CCur(QVariant(texto));
}

vb::Currency ClsFunciones::TextoAMoneda(const QVariant &valor) const
{
    if (valor.isNull())
        return vb::Currency();
    if (valor.typeId() == QMetaType::QString)
        return TextoAMoneda(valor.toString());
    return vb::CCur(valor);
}

double ClsFunciones::TextoADoble(const QString &texto) const
{
    if (vb::Trim(texto).isEmpty())
        return 0.0;
    return vb::CDbl(QVariant(texto));
}

double ClsFunciones::CampoADoble(const ado::Field &field) const
{
    // A whole number (a sum, a balance: most figures a list reads) reads
    // back from its text as itself: it is neither written nor read again.
    const QVariant &v = field.Value;
    if (!v.isNull()) {
        double d = std::numeric_limits<double>::quiet_NaN();
        switch (v.typeId()) {
        case QMetaType::Double: d = *static_cast<const double *>(v.constData()); break;
        case QMetaType::Int: d = *static_cast<const int *>(v.constData()); break;
        case QMetaType::LongLong: d = double(*static_cast<const qlonglong *>(v.constData())); break;
        default: break;
        }
        if (std::fabs(d) < 1e15 && d == std::trunc(d))
            return d == 0 ? 0.0 : d;
    }
    return TextoADoble(ValorCampo(field));
}

double ClsFunciones::TextoADoble(const QVariant &valor) const
{
    if (valor.isNull())
        return 0.0;
    if (valor.typeId() == QMetaType::QString)
        return TextoADoble(valor.toString());
    return vb::CDbl(valor);
}

int32_t ClsFunciones::TextoAEntero(const QString &texto) const
{
    if (vb::Trim(texto).isEmpty())
        return 0;
    return vb::CLng(QVariant(texto));
}

int32_t ClsFunciones::TextoAEntero(const QVariant &valor) const
{
    if (valor.isNull())
        return 0;
    if (valor.typeId() == QMetaType::QString)
        return TextoAEntero(valor.toString());
    return vb::CLng(valor);
}

bool ClsFunciones::EsNumerico(const QString &texto) const
{
    return vb::IsNumeric(QVariant(texto));
}

QString ClsFunciones::Reemplaza(const QString &texto, const QString &viejo, const QString &nuevo) const
{
    return vb::Replace(texto, viejo, nuevo);
}

QString ClsFunciones::QuitaCaracteres(const QString &texto, const QString &c1, const QString &c2,
                                      const QString &c3) const
{
    QString out = texto;
    for (const QString *c : {&c1, &c2, &c3})
        if (!c->isEmpty())
            out.remove(*c, Qt::CaseSensitive);
    return out;
}

QString ClsFunciones::AgregaBarra(const QString &carpeta) const
{
    if (carpeta.isEmpty())
        return carpeta;
    if (carpeta.endsWith(QLatin1Char('/')) || carpeta.endsWith(QLatin1Char('\\')))
        return carpeta;
    return carpeta + QLatin1Char('/');
}

void ClsFunciones::DescomponeRuta(const QString &ruta, QString &carpeta, QString &nombre, QString &extension,
                                  QString &archivo) const
{
    QString r = ruta;
    r.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const int bar = static_cast<int>(r.lastIndexOf(QLatin1Char('/')));
    carpeta = bar >= 0 ? r.left(bar + 1) : QString();
    archivo = r.mid(bar + 1);
    const int dot = static_cast<int>(archivo.lastIndexOf(QLatin1Char('.')));
    if (dot > 0) {
        nombre = archivo.left(dot);
        extension = archivo.mid(dot + 1);
    } else {
        nombre = archivo;
        extension.clear();
    }
}

int ClsFunciones::CuentaPalabras(const QString &texto) const
{
    return static_cast<int>(texto.split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
}

bool ClsFunciones::EstaEnLista(const QVariant &valor, const QVariantList &lista) const
{
    const bool numeric = !valor.isNull() && valor.typeId() != QMetaType::QString && vb::IsNumeric(valor);
    for (const QVariant &e : lista) {
        if (valor.isNull() || e.isNull()) {
            if (valor.isNull() && e.isNull())
                return true;
            continue;
        }
        if (numeric && e.typeId() != QMetaType::QString && vb::IsNumeric(e)) {
            if (vb::CDbl(valor) == vb::CDbl(e))
                return true;
            continue;
        }
        if (vb::CStr(valor) == vb::CStr(e))
            return true;
    }
    return false;
}

bool ClsFunciones::EstaEnLista(const QString &valor, const QStringList &lista) const
{
    return lista.contains(valor, Qt::CaseSensitive);
}

QString ClsFunciones::TextoFijo(const QString &campo) const
{
    const int nul = static_cast<int>(campo.indexOf(QChar(0)));
    return vb::RTrim(nul >= 0 ? campo.left(nul) : campo);
}

QString ClsFunciones::LimpiaTexto(const QString &texto) const
{
    QString out;
    out.reserve(texto.size());
    for (QChar c : texto)
        if (!IsControl(c))
            out += c;
    return out;
}

QString ClsFunciones::TransformaDescripcion(const QString &texto) const
{
    QString out;
    for (QChar c : LimpiaTexto(texto)) {
        if (c == QLatin1Char(' ') && out.endsWith(QLatin1Char(' ')))
            continue;
        out += c;
    }
    return vb::Trim(out);
}

QString ClsFunciones::ReemplazaPalabra(const QString &sentencia, const QString &nombre,
                                       const QString &nuevoNombre) const
{
    if (nombre.isEmpty())
        return sentencia;
    auto isWordChar = [](QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#') ||
               c == QLatin1Char('$');
    };
    QString out;
    int i = 0;
    const int n = static_cast<int>(sentencia.size());
    const int len = static_cast<int>(nombre.size());
    while (i < n) {
        const int at = static_cast<int>(sentencia.indexOf(nombre, i, Qt::CaseInsensitive));
        if (at < 0)
            break;
        const bool startOk = at == 0 || !isWordChar(sentencia[at - 1]);
        const bool endOk = at + len >= n || !isWordChar(sentencia[at + len]);
        out += sentencia.mid(i, at - i);
        if (startOk && endOk) {
            out += nuevoNombre;
        } else {
            out += sentencia.mid(at, len);
        }
        i = at + len;
    }
    out += sentencia.mid(i);
    return out;
}

bool ClsFunciones::PideFecha(QString &texto) const
{
    QDialog dlg(QApplication::activeWindow());
    dlg.setObjectName(QStringLiteral("PideFecha"));
    dlg.setWindowTitle(QStringLiteral("Fecha"));
    auto *layout = new QVBoxLayout(&dlg);
    auto *cal = new QCalendarWidget(&dlg);
    cal->setObjectName(QStringLiteral("Calendario"));
    cal->setFirstDayOfWeek(Qt::Monday);
    if (vb::IsDate(texto))
        cal->setSelectedDate(vb::CDate(texto).date());
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    layout->addWidget(cal);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    QObject::connect(cal, &QCalendarWidget::activated, &dlg, &QDialog::accept);
    if (ui::ShowModal(&dlg) != QDialog::Accepted)
        return false;
    texto = vb::Format(QDateTime(cal->selectedDate(), QTime(0, 0)), regional::Current().shortDate);
    return true;
}

void ClsFunciones::RelojEspera(int estado)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    if (estado != 0) {
        if (relojes_ == 0)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        relojes_ = 1;
    } else if (relojes_ > 0) {
        QApplication::restoreOverrideCursor();
        relojes_ = 0;
    }
}

void ClsFunciones::PreparaFormulario(QWidget *formulario, bool centrar)
{
    if (!formulario)
        return;
    ClsSistema().AjustaVentana(formulario, centrar);
    RelojEspera(0);
}

void ClsFunciones::GuardaFormulario(QWidget *formulario)
{
    Q_UNUSED(formulario);
    RelojEspera(0);
}

bool ClsFunciones::EsArregloDeControles(const QWidget *control) const
{
    return control && vb::Index(control) >= 0;
}

int ClsFunciones::ManejaError(const vb::Error &error, int botones, const QString &rutina) const
{
    if (error.Number == 0)
        return 0;
    const QString prompt = QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(error.Number) +
                           QStringLiteral(") ") + vb::Trim(vb::DescripcionParaElOperador(error.Description));
    QString title = error.Source;
    if (!rutina.isEmpty())
        title += QStringLiteral(" - ") + rutina;
    title += QStringLiteral(" Aviso al operador!!!");
    return ui::MsgBox(prompt, botones, title);
}

} // namespace BriscaNet2
