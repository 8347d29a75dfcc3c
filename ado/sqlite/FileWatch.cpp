// One watch of the system per process for the files the connections have
// open: each connection keeps a count of its own to compare.
#include "ado/sqlite/FileWatch.h"

#include <QFile>

#include <mutex>
#include <pthread.h>
#include <unordered_map>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace ado::sqlite {

namespace {

struct Watch {
    int users = 0;
    qint64 writes = 0;
    bool ended = false;  // the system stopped watching the file
};

struct Watches {
    std::mutex mutex;
    int fd = -2;  // not started yet
    std::unordered_map<int, Watch> byNumber;
};

// Never destroyed: a connection may end after the process's statics.
Watches &State()
{
    static auto *state = [] {
        auto *w = new Watches;
        // A process forked from this one (without a new program) watches
        // on its own: ending its watches must not end this one's.
        ::pthread_atfork([] { State().mutex.lock(); }, [] { State().mutex.unlock(); },
                         [] {
                             Watches &c = State();
                             if (c.fd >= 0)
                                 ::close(c.fd);
                             c.fd = -2;
                             c.byNumber.clear();
                             c.mutex.unlock();
                         });
        return w;
    }();
    return *state;
}

// Whether the file lives on a disk of this computer: on a network file
// system the watch is not told of writes another computer makes, and a
// change of the file's times is then all there is to go by.
bool OnLocalDisk(const QString &file)
{
    struct statfs fs {};
    if (::statfs(QFile::encodeName(file).constData(), &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53:      // ext2, ext3, ext4
    case 0x58465342:  // xfs
    case 0x9123683E:  // btrfs
    case 0x01021994:  // tmpfs
    case 0x794C7630:  // overlay
    case 0xF2F52010:  // f2fs
    case 0x2FC12FC1:  // zfs
    case 0xCA451A4E:  // bcachefs
    case 0x3153464A:  // jfs
    case 0x52654973:  // reiserfs
        return true;
    default:
        return false;
    }
}

// Takes what the system told since the last time. Under the mutex.
void Take(Watches &w)
{
    alignas(struct inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(w.fd, buffer, sizeof buffer);
        if (n <= 0)
            return;  // nothing more for now
        for (ssize_t at = 0; at < n;) {
            const auto *event = reinterpret_cast<const struct inotify_event *>(buffer + at);
            at += ssize_t(sizeof(struct inotify_event)) + event->len;
            if (event->mask & IN_Q_OVERFLOW) {
                // Some were lost: any of them may have been a write.
                for (auto &[number, watch] : w.byNumber)
                    ++watch.writes;
                continue;
            }
            const auto it = w.byNumber.find(event->wd);
            if (it == w.byNumber.end())
                continue;
            if (event->mask & IN_MODIFY)
                ++it->second.writes;
            if (event->mask & IN_IGNORED)
                it->second.ended = true;
        }
    }
}

} // namespace

int WatchWrites(const QString &file)
{
    Watches &w = State();
    std::lock_guard<std::mutex> lock(w.mutex);
    if (w.fd == -2)
        w.fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (w.fd < 0 || !OnLocalDisk(file))
        return -1;
    Take(w);
    const int number = ::inotify_add_watch(w.fd, QFile::encodeName(file).constData(), IN_MODIFY);
    if (number < 0)
        return -1;
    Watch &watch = w.byNumber[number];
    ++watch.users;
    return number;
}

qint64 WritesSeen(int watch)
{
    if (watch < 0)
        return -1;
    Watches &w = State();
    std::lock_guard<std::mutex> lock(w.mutex);
    Take(w);
    const auto it = w.byNumber.find(watch);
    return it == w.byNumber.end() || it->second.ended ? -1 : it->second.writes;
}

void EndWatch(int watch)
{
    if (watch < 0)
        return;
    Watches &w = State();
    std::lock_guard<std::mutex> lock(w.mutex);
    const auto it = w.byNumber.find(watch);
    if (it == w.byNumber.end() || --it->second.users > 0)
        return;
    if (!it->second.ended)
        ::inotify_rm_watch(w.fd, watch);
    w.byNumber.erase(it);
}

} // namespace ado::sqlite
