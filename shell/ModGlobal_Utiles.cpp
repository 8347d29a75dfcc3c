// Small grid, list and text routines shared by the windows.
#include "shell/ModGlobal_Look.h"

#include "briscanet2/BriscaNet2.h"
#include "vb/Regional.h"
#include "vb/Vb.h"
#include "vb/VbControls.h"
#include "vb/VbError.h"
#include "vb/Win1252.h"
#include "ado/ado.h"
#include "vb/ui.h"
#include "vb/App.h"
#include "shell/ModGlobal_Formatos.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>

#include <cmath>

namespace ModGlobal {

namespace {
// Fillers of fixed-length fields: characters 0 and 255.
const QString kNul(QChar(u'\0'));
const QString kFF(QChar(u'\u00FF'));
} // namespace

void LimpiaFilaGrilla(vb::MSFlexGrid *grilla, long fila, long columnaInicial)
{
    for (long c = columnaInicial; c <= grilla->Cols() - 1; ++c)
        grilla->SetTextMatrix(int(fila), int(c), QString());
}

long BuscaEnVector(const QString &texto)
{
    if (gVectorTotales.empty())
        throw vb::Error(9, QStringLiteral("Subscript out of range"));
    const QString buscado = vb::Trim(texto);
    for (size_t i = 0; i < gVectorTotales.size(); ++i) {
        const QString g = vb::Trim(BriscaNet2::Funciones().QuitaCaracteres(gVectorTotales[i].Grupo, kFF, kNul));
        if (g.compare(buscado, Qt::CaseInsensitive) == 0)
            return long(i);
    }
    return -1;
}

QString LimpiaCadena(const QVariant &valor)
{
    if (valor.isNull())
        throw vb::Error(94, QStringLiteral("Invalid use of Null"));
    return vb::Trim(BriscaNet2::Funciones().QuitaCaracteres(vb::CStr(valor), kNul, kFF, QStringLiteral("\n")));
}

void DivideCadena(QString &texto, const QString &delimitador, QStringList &vector)
{
    vector = QStringList{QString()};
    while (!texto.isEmpty()) {
        // An empty delimiter would never consume the text: the rest is one piece.
        const qsizetype pos = delimitador.isEmpty() ? -1 : texto.indexOf(delimitador, 0, Qt::CaseInsensitive);
        const QString pieza = pos < 0 ? texto : texto.left(pos);
        vector.last() = pieza;
        texto = texto.mid(pieza.size() + delimitador.size());
        if (pos < 0)
            texto.clear();
        vector.append(QString());
    }
}

} // namespace ModGlobal

namespace Rt_BusquedaTextual {

bool LlenaListaRapida(QWidget *lista, ado::Recordset &rs, const QString &campoDescripcion,
                      const QString &campoCodigo)
{
    if (rs.BOF() && rs.EOF_())
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        const QString tipo = vb::TypeName(lista);
        auto *combo = tipo == QLatin1String("ComboBox") ? qobject_cast<QComboBox *>(lista) : nullptr;
        auto *list = tipo == QLatin1String("ListBox") ? qobject_cast<QListWidget *>(lista) : nullptr;
        lista->setUpdatesEnabled(false);
        app::DoEvents();
        rs.MoveFirst();
        if (combo)
            combo->clear();
        if (list)
            list->clear();
        while (!rs.isEOF()) {
            const QVariant d = rs.Value(campoDescripcion);
            if (!d.isNull()) {
                const BriscaNet2::ClsFunciones &f = BriscaNet2::Funciones();
                const QString desc = f.AlineaIzquierda(vb::CStr(d), 200);
                const QString code = f.AlineaDerecha(vb::CStr(rs.Value(campoCodigo)), 25);
                // The item goes through the ANSI code page, as the suite's lists do.
                const QString item = win1252::Decode(win1252::Encode(desc + code));
                if (combo)
                    combo->addItem(item);
                if (list)
                    list->addItem(item);
            }
            rs.MoveNext();
        }
        if (combo && combo->count() > 0)
            combo->setCurrentIndex(0);
        if (list && list->count() > 0)
            list->setCurrentRow(0);
        lista->setUpdatesEnabled(true);
        QApplication::restoreOverrideCursor();
        return true;
    } catch (const vb::Error &e) {
        ui::MsgBox(e.Description, ui::vbCritical, ui::AppTitle());
    } catch (const std::exception &e) {
        ui::MsgBox(QString::fromLocal8Bit(e.what()), ui::vbCritical, ui::AppTitle());
    }
    lista->setUpdatesEnabled(true);
    lista->update();
    QApplication::restoreOverrideCursor();
    return false;
}

} // namespace Rt_BusquedaTextual

namespace FmtNroAS400 {

QString FmtNroAS400(const QString &numero, int enteros, int decimales)
{
    const QString sep = ModGlobal::SeparadorDecimal();
    const qsizetype pos = numero.indexOf(sep);
    QString entero;
    QString decimal;
    if (pos < 0) {
        entero = numero;
        decimal = QString(std::max(0, decimales), QLatin1Char('0'));
    } else {
        entero = numero.left(pos);
        decimal = numero.mid(pos + 1);
        if (vb::Trim(decimal).size() >= decimales)
            decimal = decimal.left(decimales);
        else {
            decimal = vb::Trim(decimal);
            decimal += QString(decimales - decimal.size(), QLatin1Char('0'));
        }
    }
    const double v = vb::Val(entero);
    const double whole = std::round(v);  // the format rounds as it writes the digits
    QString digits = QString::number(static_cast<qlonglong>(std::fabs(whole)));
    if (digits.size() < enteros)
        digits = QString(enteros - digits.size(), QLatin1Char('0')) + digits;
    if (whole < 0)
        digits.prepend(QLatin1Char('-'));
    decimal.remove(QLatin1Char(' '));
    return digits + decimal;
}

} // namespace FmtNroAS400
