// rnews: the program the UUCP side runs for an incoming news job (Taylor
// UUCP's uuxqt, for "uux - -r -z site!rnews"). It writes the batch on its
// standard input into the incoming directory that karto reads, under a
// new name and whole, and exits with 0 only when the batch is there to
// stay; 1 when it is not (nothing is left then), with the reason on
// standard error.
//
// The incoming directory is the "newsdir" of the system rc file named by
// UUPCSYSRC, or, when that is not set (uuxqt gives its commands an
// environment of its own), of "rnews.rc" beside the program.
#include "rnews/rnews.h"

#include "newsstore/newsstore.h"
#include "platform/environment.h"
#include "platform/filesys.h"
#include "platform/output.h"

#include <string>

namespace rnews {

namespace {

constexpr char OWN_RC[] = "rnews.rc";

std::string settings_file() {
    const char* named = plat_getenv("UUPCSYSRC");
    return named ? named : plat_program_dir() + OWN_RC;
}

int run() {
    std::string rc = settings_file();
    if (load_rc_file(rc.c_str()) < 0) {
        err_printf("rnews: cannot read the settings %s\n", rc.c_str());
        return 1;
    }
    std::string incoming = my_stuff.incoming_dir;
    if (incoming.empty()) {
        err_printf("rnews: no newsdir in %s\n", rc.c_str());
        return 1;
    }
    bool empty = false;
    std::string name = spool_batch(incoming, &empty);
    out_flush();
    return name.empty() && !empty ? 1 : 0;
}

} // namespace

} // namespace rnews

int main() {
    return rnews::run();
}
