#include "stockform/LoteGrabacion.h"

#include "ado/ado.h"

namespace grabacion {

QString ArmaLote(const QString &SentenciaInicial, const QStringList &Sentencias)
{
    QString lote = QStringLiteral("BEGIN TRANSACTION ") + CR + CR + SentenciaInicial + CRLF;
    for (const QString &s : Sentencias) {
        if (s.trimmed().isEmpty())
            continue;
        lote += CR + s;
    }
    return lote + CR;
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
