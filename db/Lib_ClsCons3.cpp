/*
 * Converts a lookup definition between its four fields and the fixed-width text of one record; the
 * offsets at which Desde cuts (0, 100, 200, 700) are the running sums of the widths to which Texto
 * pads.
 */
#include "db/Lib_ClsCons3.h"

#include "vb/Vb.h"

Lib_ClsCons3::Lib_ClsCons3() = default;

namespace {
QString Ajusta(const QString &texto, int ancho)
{
    // Cutting before padding keeps an over-long text from pushing the later fields off their
    // offsets.
    return texto.left(ancho).leftJustified(ancho, QLatin1Char(' '));
}
} // namespace

QString RegistroConsulta::Texto() const
{
    return Ajusta(Titulo, 100) + Ajusta(Tabla, 100) + Ajusta(Campos, 500) + Ajusta(Condicion, 500) +
           QStringLiteral("\r\n");
}

RegistroConsulta RegistroConsulta::Desde(const QString &registro)
{
    RegistroConsulta r;
    r.Titulo = registro.mid(0, 100);
    r.Tabla = registro.mid(100, 100);
    r.Campos = registro.mid(200, 500);
    r.Condicion = registro.mid(700, 500);
    return r;
}

QString RegistroConsulta::Limpio(const QString &campo)
{
    QString t = campo;
    t.remove(QChar(0));
    t.remove(QChar(0xFF));
    return vb::Trim(t);
}
