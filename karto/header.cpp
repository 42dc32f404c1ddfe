// The header of one article: Message-ID, Subject and Newsgroups are taken,
// the Path line gets the local site in front, a Lines line is left out.
#include "karto/karto.h"

#include <cstdio>
#include <cstring>

namespace karto {

namespace {

constexpr const char NO_MESSAGE_ID[] = "<no message-id>";
constexpr const char NO_SUBJECT[] = "<no subj>\n";

template <size_t N> bool starts_with(const char* line, const char (&key)[N]) {
    return text_compare_nocase_n(line, key, N - 1) == 0;
}

const char* skip_blanks(const char* p) {
    while (*p == ' ' || *p == '\t') p++;
    return p;
}

// The Message-ID is the first word of the value: what follows it (a
// comment) would become words of the history record and shift its fields,
// and the readers look it up by the first word alone.
void take_message_id(const char* line) {
    copy_text(header.msgid, skip_blanks(line + 11), sizeof header.msgid);
    header.msgid[std::strcspn(header.msgid, " \t\r\n")] = 0;
}

void store_path_line(const char* line) {
    char tempstr[PATH_LINE_SIZE];
    int n = std::snprintf(tempstr, sizeof tempstr, "Path: %s!%s", my_stuff.my_site,
                          skip_blanks(line + 5));
    size_t length = n < 0 ? 0 : static_cast<size_t>(n);
    addtobuf(tempstr, length < sizeof tempstr ? length : sizeof tempstr - 1);
}

// The "Newsgroups:" line; when it is longer than a piece, the piece is
// cut back to its last whole name, so that the front of a name that goes
// on in the next piece ("sci.space" of "sci.space.shuttle") is never filed
// as a group of its own.
void take_newsgroups(const char* line) {
    copy_text(header.newsgroups, line, sizeof header.newsgroups);
    if (!input.line_cut) return;
    bool next_ends_name = input.InPtr < input.InBuff + input.buflen && *input.InPtr &&
                          std::strchr(separ, *input.InPtr);
    size_t n = std::strlen(header.newsgroups) - 1; // without the line feed of the piece
    if (!next_ends_name) header.newsgroups[whole_names_length(header.newsgroups, n, false)] = 0;
}

struct SEEN {
    bool subject = false, message_id = false, newsgroups = false;
    bool all() const { return subject && message_id && newsgroups; }
};

// The empty line that ends the header, with a line feed or CR LF.
bool is_empty_line(const char* line) {
    return line[0] == '\n' || (line[0] == '\r' && line[1] == '\n');
}

// Takes one header line; false when it ends the header.
bool take_header_line(const char* line, size_t length, SEEN& seen) {
    if (is_empty_line(line)) {
        store_line(line, length);
        return false;
    }
    // A Lines line is left out of the stored article; the header goes on
    // behind it, so headers that follow it (Newsgroups among them) count.
    if (starts_with(line, "Lines:")) return true;
    if (starts_with(line, "Path:")) {
        store_path_line(line);
        return true;
    }
    store_line(line, length);
    if (starts_with(line, "Message-ID:")) {
        take_message_id(line);
        seen.message_id = true;
    } else if (starts_with(line, "Subject:")) {
        copy_text(header.subj, line + 8, sizeof header.subj);
        seen.subject = true;
    } else if (starts_with(line, "Newsgroups:")) {
        take_newsgroups(line);
        seen.newsgroups = true;
    }
    return true;
}

} // namespace

// Reads the header of the next article into OutBuff (what was waiting
// there is dropped), up to its end or the article's (ended then says how).
// The header scan ends at the first empty line or behind the line that
// completes Subject, Message-ID and Newsgroups; later header lines are the
// body's.
void get_header_data(char* line) {
    copy_text(header.msgid, NO_MESSAGE_ID, sizeof header.msgid);
    copy_text(header.subj, NO_SUBJECT, sizeof header.subj);
    output.OutPtr = output.OutBuff;
    *output.OutPtr = 0;
    header.newsgroups[0] = 0;
    SEEN seen;
    while (!seen.all()) {
        int length = article_line(line);
        if (length == 0) return;
        if (!take_header_line(line, static_cast<size_t>(length), seen)) return;
    }
}

// Removes trailing line feeds, tabs and blanks.
void stripblank(char* s) {
    size_t n = std::strlen(s);
    while (n && (s[n - 1] == '\n' || s[n - 1] == '\t' || s[n - 1] == ' ')) s[--n] = 0;
}

// The length of a "#! rnews" line: the decimal number behind its first 8
// characters (leading blanks skipped); 0 when there is none.
int32_t get_size(const char* line) {
    if (std::strlen(line) < 8) return 0;
    const char* p = line + 8;
    while (*p == ' ') p++;
    long long size = 0;
    for (; *p >= '0' && *p <= '9'; p++)
        if (size < INT32_MAX) size = size * 10 + (*p - '0');
    return size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size);
}

} // namespace karto
