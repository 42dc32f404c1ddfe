// The console and the error log: message for a failure the run survives,
// errormsg for one that ends it.
#include "karto/karto.h"

#include "platform/fatal.h"
#include "platform/filesys.h"
#include "platform/output.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>

namespace {

constexpr const char LOG_NAME[] = "\\karto.log";
constexpr size_t RECORD_SIZE = 255;

void close_if_open(PFILE*& f) {
    if (f) pf_close(f);
    f = nullptr;
}

} // namespace

// Prints "\nZaDaror: " and the text on standard output.
void message(const char* msg) {
    out_printf("\nZaDaror: %s", msg);
}

void messagef(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    message(buf);
}

// Appends "\nERROR! msg\nexiting...\n" to the log, shows it with the
// system's text for errno, takes back index lines that the active file
// does not count, closes the history file, the active list, the group
// files and the spool file (which is deleted), and ends the program with
// exit code 255. The batch being processed stays where it is.
void errormsg(const char* msg) {
    int err = errno;
    char record[RECORD_SIZE];
    std::snprintf(record, sizeof record, "\nERROR! %s\nexiting...\n", msg);
    PFILE* log = pf_open(LOG_NAME, "at");
    if (log) pf_puts(record, log);
    out_printf("%s", record);
    err_printf("\nSystem Reports: %s\n", plat_strerror(err));

    undo_commit();
    drop_group_files();
    if (spool) remove_spool();
    close_if_open(temp_file);
    close_hist_file();
    close_active_file();
    if (log) pf_close(log);
    fatal_quit(255);
}

void errormsgf(const char* fmt, ...) {
    int err = errno;
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    errno = err;
    errormsg(buf);
}
