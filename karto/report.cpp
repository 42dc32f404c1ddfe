// The console and the error log: message for a failure the run survives,
// log_line for one the log keeps too, errormsg for one that ends it.
#include "karto/karto.h"

#include "platform/fatal.h"
#include "platform/filesys.h"
#include "platform/output.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace karto {

namespace {

constexpr const char LOG_NAME[] = "\\karto.log";
constexpr size_t RECORD_SIZE = 255;

void close_if_open(PFILE*& f) {
    if (f) pf_close(f);
    f = nullptr;
}

// Appends a record to the log; a log that cannot be written is passed over.
void append_to_log(const char* record) {
    PFILE* log = pf_open(LOG_NAME, "at");
    if (!log) return;
    pf_puts(record, log);
    pf_close(log);
}

} // namespace

// Shows the text as message does and appends it to the log as a line.
void log_line(const char* text) {
    message(text);
    std::string record = std::string("\n") + text + "\n";
    append_to_log(record.c_str());
}

// Prints "\nZaDaror: " and the text on standard output.
void message(const char* msg) {
    out_printf("\nZaDaror: %s", msg);
}

void messagef(const char* fmt, ...) {
    char text[LINE_SIZE];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    message(text);
}

// Appends "\nERROR! msg\nexiting...\n" to the log, shows it with the
// system's text for errno, takes every group back to its counted copies,
// closes the history file, the active list, the group files and the spool
// file (which is deleted), and ends the program with exit code 255. The
// batch being processed stays where it is.
void errormsg(const char* msg) {
    errormsg_because(msg, plat_strerror(errno));
}

// errormsg with the reason given in place of the system's text for errno
// (a program that failed has an exit status, not an errno).
void errormsg_because(const char* msg, const char* reason) {
    char record[RECORD_SIZE];
    std::snprintf(record, sizeof record, "\nERROR! %s\nexiting...\n", msg);
    append_to_log(record);
    out_printf("%s", record);
    err_printf("\nSystem Reports: %s\n", reason);

    abandon_filing();
    if (output.spool) remove_spool();
    close_if_open(input.temp_file);
    close_hist_file();
    close_active_file();
    fatal_quit(255);
}

void errormsgf(const char* fmt, ...) {
    int err = errno;
    char text[LINE_SIZE];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    errno = err;
    errormsg(text);
}

} // namespace karto
