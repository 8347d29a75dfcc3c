// The engine's settings for the whole process, and the one door through
// which every connection opens: the settings are made by this layer before
// its first connection, never by a program's start, so the program, its
// tests, its benchmarks and its tools run under the same ones.
#include "ado/AdoSqlite.h"

#include <QFile>
#include <QtGlobal>
#include <mutex>
#include <sqlite3.h>

namespace ado::sqlite {

namespace {

// Whether the settings were made; false when something reached the engine
// before this layer (they take only before it starts).
bool StartEngine()
{
    static bool made = false;
    static std::once_flag once;
    std::call_once(once, [] {
        // No count of the engine's memory: nothing reads it, and counting
        // takes a process-wide lock at every allocation (reading a schema
        // makes hundreds of thousands).
        // A statement inside a transaction keeps the pages it changes in a
        // journal of its own, to undo itself alone when it fails. Kept wholly
        // in memory: a movement row with its indexes and balance triggers
        // passes the engine's 64 KiB and went to a temporary file at every
        // insert, and this engine (3.40) moves a journal past 128 KiB to its
        // file in one short write, then fails with "disk full" and rolls the
        // whole transaction back.
        made = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK &&
               sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, -1) == SQLITE_OK;
        sqlite3_initialize();
    });
    return made;
}

} // namespace

int OpenEngine(const char *name, sqlite3 **h, int flags, QString *why)
{
    *h = nullptr;
    // Under the engine's defaults a statement's journal goes to a file and a
    // large one fails its whole transaction: nothing opens so.
    if (!StartEngine()) {
        if (why)
            *why = QStringLiteral("The embedded engine was started before its settings were made (something opened it "
                                  "outside its layer): no connection opens under its defaults.");
        return SQLITE_MISUSE;
    }
    const int rc = sqlite3_open_v2(name, h, flags, nullptr);
    if (rc != SQLITE_OK && why)
        *why = *h ? QString::fromUtf8(sqlite3_errmsg(*h)) : QStringLiteral("out of memory");
    return rc;
}

int OpenEngine(const QString &file, sqlite3 **h, int flags, QString *why)
{
    return OpenEngine(QFile::encodeName(file).constData(), h, flags, why);
}

} // namespace ado::sqlite
