#include "stockform/LoteGrabacion.h"

#include "ado/ado.h"
#include "db/SoloLectura.h"

#include <algorithm>
#include <cstring>

namespace grabacion {

QString ArmaLote(const QString &SentenciaInicial, QStringList Sentencias)
{
    // Written into the largest entry's own text (a long voucher's posting):
    // what goes before it is moved in ahead of it and what follows is added,
    // so the batch is not a second copy of the voucher's statements while
    // the entries it came from are still held.
    const auto vacia = [](const QString &s) {
        return std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c.isSpace(); });
    };
    // "BEGIN TRANSACTION " CR CR, the leading statement, CR LF, then each
    // entry behind its CR, and the closing CR.
    qsizetype largo = 18 + 2 + SentenciaInicial.size() + 2 + 1;
    qsizetype mayor = -1;
    for (qsizetype i = 0; i < Sentencias.size(); ++i) {
        if (vacia(Sentencias[i]))
            continue;
        largo += 1 + Sentencias[i].size();
        if (mayor < 0 || Sentencias[i].size() > Sentencias[mayor].size())
            mayor = i;
    }
    QString delante;
    delante.append(QStringLiteral("BEGIN TRANSACTION ")).append(CR).append(CR).append(SentenciaInicial).append(CRLF);
    for (qsizetype i = 0; i < mayor; ++i)
        if (!vacia(Sentencias[i]))
            delante.append(CR).append(Sentencias[i]);
    if (mayor < 0)
        return delante.append(CR);
    delante.append(CR);
    QString lote = std::move(Sentencias[mayor]);
    // Moved along within the text's own room: a prepend would give it a new
    // one of twice the size.
    lote.reserve(largo);
    const qsizetype n = lote.size();
    lote.resize(n + delante.size());
    QChar *datos = lote.data();
    std::memmove(datos + delante.size(), datos, size_t(n) * sizeof(QChar));
    std::copy(delante.cbegin(), delante.cend(), datos);
    for (qsizetype i = mayor + 1; i < Sentencias.size(); ++i)
        if (!vacia(Sentencias[i]))
            lote.append(CR).append(Sentencias[i]);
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
    for (int i = 0; i < hasta; ++i) {
        // A database that takes no writes is told in the program's words.
        const QString propio = dbaviso::MotivoSinGrabar(errores.Item(i).NativeError);
        e.Texto += QString::number(errores.Item(i).NativeError) + QStringLiteral(" : ") +
                   (propio.isEmpty() ? errores.Item(i).Description : propio) + CRLF;
    }
    return e;
}

} // namespace grabacion
