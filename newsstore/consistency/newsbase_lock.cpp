// The newsbase lock: the policy over the platform's file lock. One lock
// for the whole newsbase, so that no two programs can wait for each other;
// taken again by its holder it only counts, and goes with the last release.
// The unpacker lock, taken before it and held to the end, keeps a second
// unpacker off the incoming directory.
#include "newsstore/newsstore.h"

#include "platform/environment.h"
#include "platform/fatal.h"
#include "platform/file_lock.h"
#include "platform/filesys.h"
#include "platform/output.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

PLAT_LOCK* lock = nullptr;
int depth = 0;
PLAT_LOCK* unpacker = nullptr; // the unpacker lock, while held
std::string holder = "a program";

void notice_on_stderr(const char* text) {
    err_printf("%s\n", text);
}
void (*notice)(const char*) = notice_on_stderr;

std::string lock_path() {
    return std::string(my_stuff.news_dir) + NEWSBASE_LOCK_NAME;
}

// "karto 1234" as the lock file holds it: "karto, pid 1234".
std::string holder_of(const std::string& note) {
    char name[64] = "";
    long pid = 0;
    if (std::sscanf(note.c_str(), "%63s %ld", name, &pid) != 2) return "another program";
    return std::string(name) + ", pid " + std::to_string(pid);
}

std::string unpacker_lock_path() {
    return std::string(my_stuff.incoming_dir) + UNPACKER_LOCK_NAME;
}

void open_lock() {
    if (lock) return;
    lock = plat_lock_open(lock_path().c_str());
    if (!lock)
        fatal_exit(1, "cannot open the newsbase lock %s: %s\n", lock_path().c_str(),
                   plat_strerror(errno));
}

// Takes the lock (what: "newsbase lock"), waiting after a notice when
// another holds it, and names this program in its file.
void take(PLAT_LOCK* l, const char* what, const std::string& path) {
    if (!plat_lock_try(l)) {
        std::string text =
            std::string("waiting for the ") + what + " held by " + holder_of(plat_lock_note(l));
        notice(text.c_str());
        if (!plat_lock_wait(l))
            fatal_exit(1, "cannot take the %s %s: %s\n", what, path.c_str(), plat_strerror(errno));
    }
    plat_lock_set_note(l, holder + " " + std::to_string(plat_process_id()) + "\n");
}

} // namespace

void name_newsbase_holder(const char* program) {
    holder = program;
}

void set_lock_wait_notice(void (*show)(const char* text)) {
    notice = show ? show : notice_on_stderr;
}

void take_newsbase_lock() {
    if (depth++ > 0) return;
    open_lock();
    take(lock, "newsbase lock", lock_path());
    refresh_active_numbers();
}

void release_newsbase_lock() {
    if (depth == 0 || --depth > 0) return;
    plat_lock_set_note(lock, "");
    plat_lock_release(lock);
}

void take_unpacker_lock() {
    if (unpacker) return;
    std::string path = unpacker_lock_path();
    for (;;) {
        unpacker = plat_lock_open(path.c_str());
        if (!unpacker && errno == ENOENT) return; // no incoming directory
        if (!unpacker)
            fatal_exit(1, "cannot open the unpacker lock %s: %s\n", path.c_str(),
                       plat_strerror(errno));
        take(unpacker, "unpacker lock", path);
        if (plat_lock_is_named(unpacker, path.c_str())) return;
        plat_lock_close(unpacker); // its holder removed it as it ended
    }
}

void release_unpacker_lock() {
    if (!unpacker) return;
    plat_lock_remove(unpacker, unpacker_lock_path().c_str());
    unpacker = nullptr;
}

bool holds_newsbase_lock() {
    return depth > 0;
}

void forget_newsbase_lock() {
    depth = 0;
    plat_lock_close(lock);
    lock = nullptr;
}

NEWSBASE_LOCK_STATE newsbase_lock_state() {
    NEWSBASE_LOCK_STATE state{};
    if (!plat_exists(lock_path().c_str())) return state;
    PLAT_LOCK* probe = plat_lock_open(lock_path().c_str());
    if (!probe) return state;
    std::string note = plat_lock_note(probe);
    state.held = depth > 0 || !plat_lock_try(probe);
    plat_lock_close(probe); // lets go of the lock when the probe took it
    char name[64] = "";
    if (std::sscanf(note.c_str(), "%63s %ld", name, &state.pid) == 2) {
        copy_text(state.holder, name, sizeof state.holder);
        state.holder_runs = plat_process_runs(state.pid);
    } else {
        state.pid = 0;
    }
    return state;
}
