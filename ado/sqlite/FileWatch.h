// Whether anything wrote the bytes of a file: the kernel tells a write
// (a truncation included) from a change of the file's times or rights alone,
// which a look at the file's change time cannot.
#pragma once

#include <QString>

namespace ado::sqlite {

// Starts watching `file` (the one at that name now) for writes; the watch's
// number, -1 when the system cannot watch it or the file is not on a disk
// of this computer (a network file system does not tell another computer's
// writes).
int WatchWrites(const QString &file);
// How many writes of the watched file were told so far: a number to compare
// with an earlier one, -1 when the watch cannot tell (none, or ended by the
// system).
qint64 WritesSeen(int watch);
// Ends a watch WatchWrites gave.
void EndWatch(int watch);

} // namespace ado::sqlite
