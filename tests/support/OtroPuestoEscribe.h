#pragma once
// Another station in the middle of a save: a connection of its own to a
// database file that holds the file's writing until it ends.
#include "ado/AdoSqlite.h"

#include <QFile>
#include <QString>
#include <sqlite3.h>

namespace testsupport {

class OtroPuestoEscribe {
public:
    explicit OtroPuestoEscribe(const QString &archivo)
    {
        ado::sqlite::OpenEngine(QFile::encodeName(archivo).constData(), &h_, SQLITE_OPEN_READWRITE);
        ado::sqlite::RegisterExtensions(h_);
        ok_ = sqlite3_exec(h_, "PRAGMA journal_mode = WAL; BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~OtroPuestoEscribe()
    {
        Termina();
        sqlite3_close(h_);
    }
    OtroPuestoEscribe(const OtroPuestoEscribe &) = delete;
    OtroPuestoEscribe &operator=(const OtroPuestoEscribe &) = delete;
    // Whether it holds the writing.
    bool Escribe() const { return ok_; }
    // Its save ends, undone.
    void Termina() { sqlite3_exec(h_, "ROLLBACK", nullptr, nullptr, nullptr); }

private:
    sqlite3 *h_ = nullptr;
    bool ok_ = false;
};

} // namespace testsupport
