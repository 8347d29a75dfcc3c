#pragma once
// Process-wide services: the fast exit ("End" in the original), pending
// window events and the program data folder.
#include <QString>
#include <functional>

namespace app {

// Ends the program at once. Tests install a hook that throws app::Ended so
// the test can observe the end instead of losing the process.
[[noreturn]] void End(int code = 0);
struct Ended {
    int code;
};
// Installs the hook called by End (nullptr restores the real exit).
void setEndHook(std::function<void(int)> hook);

// Lets pending window events run (VB's DoEvents).
void DoEvents();

// The program data folder: PANOL_HOME, else the executable's folder when
// writable, else $XDG_DATA_HOME/panol. Files "beside the program" live here.
QString DataFolder();
// Per-user temporary folder with owner-only rights.
QString TempFolder();

} // namespace app
