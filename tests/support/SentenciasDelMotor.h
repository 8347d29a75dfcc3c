#pragma once
// Every statement the embedded engine runs, on any connection of the
// process, while the recording is on: its text as SQLite runs it (and with
// the values bound to it), and the most virtual machine steps one run of it
// took (its triggers' included), by its shape, its literals taken out. What a statement read shows in its
// steps; how it reads, in its plan (PlanDeConsulta.h).
#include "ado/AdoSqlite.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <mutex>
#include <sqlite3.h>

namespace testsupport {

class SentenciasDelMotor {
public:
    // From now on every connection the engine opens records; the engine's
    // settings are made through the layer's own door first, as when a test
    // runs alone.
    static void Instala()
    {
        sqlite3 *h = nullptr;
        ado::sqlite::OpenEngine(":memory:", &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        sqlite3_close_v2(h);
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(Registra));
    }
    static void Quita()
    {
        Graba(false);
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(Registra));
        Limpia();
    }
    static void Graba(bool si) { Estado().grabando = si; }
    static void Limpia()
    {
        std::lock_guard<std::mutex> cierre(Estado().mutex);
        Estado().sentencias.clear();
        Estado().expandidas.clear();
        Estado().pasos.clear();
    }
    static QSet<QString> Sentencias()
    {
        std::lock_guard<std::mutex> cierre(Estado().mutex);
        return Estado().sentencias;
    }
    // The same with the values bound to them written in.
    static QSet<QString> Expandidas()
    {
        std::lock_guard<std::mutex> cierre(Estado().mutex);
        return Estado().expandidas;
    }
    // The most steps a run of each shape took.
    static QMap<QString, int> Pasos()
    {
        std::lock_guard<std::mutex> cierre(Estado().mutex);
        return Estado().pasos;
    }
    // A statement with its literals (texts, numbers) taken out.
    static QString Forma(QString sql)
    {
        static const QRegularExpression literales(QStringLiteral("'(?:[^']|'')*'|\\b\\d+(?:\\.\\d+)?\\b"));
        return sql.replace(literales, QStringLiteral("?"));
    }

    // The shapes whose most steps (Pasos()) grew past twice what `antes`
    // recorded of them and a little (a shape `antes` lacks, past 2,000), as
    // "before -> now: shape [what `detalle` says of one statement of that
    // shape, its plan say]".
    static QStringList Crecen(const QMap<QString, int> &antes, const std::function<QString(const QString &)> &detalle)
    {
        QMap<QString, QString> textos;
        for (const QString &sql : Sentencias())
            textos.insert(Forma(sql), sql);
        QStringList crecen;
        const QMap<QString, int> despues = Pasos();
        for (auto it = despues.cbegin(); it != despues.cend(); ++it)
            if (it.value() > (antes.contains(it.key()) ? 2 * antes.value(it.key()) + 200 : 2000))
                crecen << QStringLiteral("%1 -> %2: %3 [%4]")
                              .arg(antes.value(it.key()))
                              .arg(it.value())
                              .arg(it.key().left(300), detalle(textos.value(it.key())));
        return crecen;
    }

private:
    struct Estado_ {
        std::mutex mutex;
        QSet<QString> sentencias, expandidas;
        QMap<QString, int> pasos;
        std::atomic<bool> grabando{false};
    };
    static Estado_ &Estado()
    {
        static Estado_ e;
        return e;
    }
    static int AlTerminar(unsigned, void *, void *p, void *)
    {
        auto *st = static_cast<sqlite3_stmt *>(p);
        const int pasos = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_VM_STEP, 1);
        const char *sql = sqlite3_sql(st);
        Estado_ &e = Estado();
        if (!e.grabando || !sql)
            return 0;
        const QString texto = QString::fromUtf8(sql);
        char *conValores = sqlite3_expanded_sql(st);
        const QString expandida = conValores ? QString::fromUtf8(conValores) : texto;
        sqlite3_free(conValores);
        std::lock_guard<std::mutex> cierre(e.mutex);
        e.sentencias.insert(texto);
        e.expandidas.insert(expandida);
        int &maximo = e.pasos[Forma(texto)];
        maximo = std::max(maximo, pasos);
        return 0;
    }
    static int Registra(sqlite3 *db, char **, const sqlite3_api_routines *)
    {
        sqlite3_trace_v2(db, SQLITE_TRACE_PROFILE, AlTerminar, nullptr);
        return SQLITE_OK;
    }
};

} // namespace testsupport
