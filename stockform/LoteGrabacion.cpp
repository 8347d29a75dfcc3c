#include "stockform/LoteGrabacion.h"

#include "ado/ado.h"

#include <algorithm>

namespace grabacion {

QString ArmaLote(const QString &SentenciaInicial, const QStringList &Sentencias)
{
    // Written into one text of its final size: a long voucher's statements
    // are copied once, not again at each growth nor for each piece.
    const auto vacia = [](const QString &s) {
        return std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c.isSpace(); });
    };
    qsizetype largo = 20 + SentenciaInicial.size();
    for (const QString &s : Sentencias)
        if (!vacia(s))
            largo += 1 + s.size();
    QString lote;
    lote.reserve(largo);
    lote.append(QStringLiteral("BEGIN TRANSACTION ")).append(CR).append(CR).append(SentenciaInicial).append(CRLF);
    for (const QString &s : Sentencias)
        if (!vacia(s))
            lote.append(CR).append(s);
    return lote.append(CR);
}

Errores LeeErrores(const ado::Errors &errores)
{
    Errores e;
    e.Cantidad = errores.Count();
    if (e.Cantidad == 0)
        return e;
    e.Nativo = errores.Item(0).NativeError;
    const int hasta = e.Cantidad == 1 ? 1 : e.Cantidad - 1;
    for (int i = 0; i < hasta; ++i)
        e.Texto += QString::number(errores.Item(i).NativeError) + QStringLiteral(" : ") +
                   errores.Item(i).Description + CRLF;
    return e;
}

} // namespace grabacion
