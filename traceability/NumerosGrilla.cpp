#include "traceability/NumerosGrilla.h"

#include "vb/Regional.h"
#include "vb/Vb.h"

#include <QRegularExpression>

namespace trazabilidad {

namespace {

QRegularExpression Patron(bool entero)
{
    const QString sep = QRegularExpression::escape(QString(regional::Current().decimal));
    const QString cuerpo = QStringLiteral("[+-]?(\\d+(%1\\d*)?|%1\\d+)").arg(sep);
    return QRegularExpression(entero ? QStringLiteral("^\\s*") + cuerpo + QStringLiteral("\\s*$")
                                     : QStringLiteral("^\\s*(") + cuerpo + QStringLiteral(")"));
}

} // namespace

QString EscribeNumero(double valor) { return vb::CStr(valor); }

double LeeNumero(const QString &texto)
{
    const auto m = Patron(false).match(texto);
    if (!m.hasMatch())
        return 0;
    QString n = m.captured(1);
    n.replace(regional::Current().decimal, QStringLiteral("."));
    return n.toDouble();
}

bool EsNumero(const QString &texto) { return Patron(true).match(texto).hasMatch(); }

} // namespace trazabilidad
