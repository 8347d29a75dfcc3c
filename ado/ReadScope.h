#pragma once
// One view of the database for a run of reads on a connection.
#include "ado/ado.h"

namespace ado {

// While one lives, the connection's reads see the database as the first of
// them found it (one read snapshot: a list's fill that reads each row's
// figures while the list's own record set stays open). With `remember`, a
// reading statement that comes again gets the rows it gave the first time
// (a save's posting that reads each line's article from several steps).
// Anything the connection writes, and a transaction's start or end, ends the
// snapshot and forgets what was read; the next read takes a new snapshot.
// Engines without snapshots read as without the scope.
class ReadScope {
public:
    explicit ReadScope(Connection &cnn, bool remember = false);
    ~ReadScope();
    ReadScope(const ReadScope &) = delete;
    ReadScope &operator=(const ReadScope &) = delete;

private:
    Connection &cnn_;
    Engine *engine_;  // the engine the scope was opened on: a reconnection ends it
    int memos_;
};

} // namespace ado
