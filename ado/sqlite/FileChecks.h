// The full check of a database file, started ahead of its open.
#pragma once

#include <QString>

namespace ado::sqlite {

// Starts the full check of database `db` of `server` on a connection of its
// own in a worker thread, so that the program builds what does not read the
// file meanwhile. The open of that file waits for it and takes its finding
// (the same refusal, with the same message) when the file has not changed
// since; otherwise the open checks the file itself. A name that is not a
// plain database name, a file that is not there or a check already under way
// starts nothing.
void CheckDatabaseAhead(const QString &server, const QString &db);

// Moves the log beside database file `file` (and drops the shared memory
// that indexes it) out of the engine's way, to "<file>-wal-apartado-<time>":
// what it holds is kept, and no later open applies it to the file. The new
// name, empty when there was no log or it could not be moved.
QString SetLogAside(const QString &file);

// Records, beside `file`, which file its log belongs to (called once the
// engine has opened both), so that a log left by a session of a file since
// replaced is set aside instead of applied.
void RecordLogOwner(const QString &file);

// Whether the file as it is now is a version a check found sound or the one
// a clean close left.
bool FoundSound(const QString &file);

// A session that opened `file` as a version found sound saw it with `size`
// and change time `changed` (nanoseconds), changed only by the engine (a
// checkpoint) or not at all: that version, if the file still is it, is
// recorded as sound, so that a start while the session still runs need not
// read every page.
void RecordSeenSound(const QString &file, qint64 size, qint64 changed);

// After the engine closed `file` cleanly, from a version found sound and
// with nothing changed behind its back: the version it left is recorded as
// sound, so the next start does not read every page. Nothing when a log is
// left (another connection still has the file open).
void RecordClosedSound(const QString &file);

// How many full checks (every page read) ran in this process.
long FullChecks();
// Forgets the versions this process found sound: the next open knows only
// what the marker beside each file says, as a new process does.
void ForgetCheckedVersions();

} // namespace ado::sqlite
