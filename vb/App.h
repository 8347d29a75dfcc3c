#pragma once
// Process-wide services: the fast exit ("End" in the original), pending
// window events and the program data folder.
#include <QString>
#include <functional>

namespace app {

// Ends the program at once. Tests install a hook that throws app::Ended so
// the test can observe the end instead of losing the process.
[[noreturn]] void End(int code = 0);
// The exit status of an end caused by a failure (a log-in refused, a database
// that does not open, a start-up error, a lost connection given up), so a
// launcher or a service manager can tell it from "Salir" and an end signal (0).
inline constexpr int kExitFailure = 1;
struct Ended {
    int code;
};
// Installs the hook called by End (nullptr restores the real exit).
void setEndHook(std::function<void(int)> hook);

// Lets pending window events run (VB's DoEvents) but holds the operator's
// keys and clicks until the handler that pumps is over (vb/Pump.h).
void DoEvents();

// The same, for a pump run after every statement: within half a millisecond
// of its last pass it returns at once, so a list that runs thousands of
// statements still repaints without paying a pass of the event loop per
// statement; timers wait for the handler too.
void DoEventsBetweenStatements();

// Lets the heap keep what the program frees (up to 64 MiB) instead of
// handing it back to the system whenever its top is free, and serve blocks
// up to 32 MiB itself: a list refilled or a long batch built again and again
// would otherwise fault every page of it in anew. Called once, at the start
// of the process.
void KeepFreedMemory();

// Hands back to the system the free memory the heap keeps, wherever it lies,
// when there is enough of it to matter:
// called when a large job is over, so that the program does not stay at the
// size of its largest voucher. `antes` runs first, only when it will be
// handed back: the caches that would pin pages among the freed blocks let go.
void ReturnFreedMemory(const std::function<void()> &antes = {});

// Runs `onSignal` from the event loop when the process receives SIGTERM or
// SIGINT (the desktop logging out, a service stop, Ctrl+C), so the program
// shuts down as it does on its own instead of dying in the middle. The signal
// handler itself only writes one byte to a pipe; a second signal while the
// shutdown runs ends the process the default way. Needs a running
// QCoreApplication; a later call replaces the function.
void OnEndSignals(std::function<void()> onSignal);

// The program data folder: PANOL_HOME, else the executable's folder when
// writable, else $XDG_DATA_HOME/panol. Files "beside the program" live here.
QString DataFolder();
// The folder of the program's own files, installed with the executable (the
// skins): the executable's folder. Tests point it at a folder of their own;
// an empty `folder` restores the executable's.
QString ProgramFolder();
void setProgramFolder(const QString &folder);

// Per-user temporary folder with owner-only rights.
QString TempFolder();

// Creates the folder and its missing parents with owner-only rights (the
// program's data: databases holding the suite's clear-text mail passwords);
// folders that exist keep theirs. False when it does not exist afterwards.
bool MakePrivateFolder(const QString &path);

} // namespace app
