// Checking a group's text and index files against its numbers.
#include "newsstore/check.h"

#include "platform/dos_path.h"
#include "platform/file.h"
#include "platform/filesys.h"

#include <cerrno>
#include <cstring>

namespace {

constexpr char SEPARATOR_LINE[] = "@@@@END\n";
constexpr long SEPARATOR_LINE_LEN = sizeof SEPARATOR_LINE - 1;
constexpr int TEXT_PIECE = 512;

// Tracks the text file's position, so that offsets that follow one another are checked in one
// forward pass. Whoever reads or seeks file must bring at and after_end along, or the next start
// is judged by stale state.
struct TEXT_WALK {
    PFILE* file;
    long size;
    long at = 0;            // where the next read begins
    bool after_end = false; // what was read last is a separator line
};

// Whether an article may begin at offset: at the file's start, or right
// behind a separator line.
bool is_article_start(TEXT_WALK& t, long offset) {
    if (offset == 0) return true;
    // The usual case: the article begins where the last read stopped, and after_end already holds
    // the answer without a seek.
    if (offset == t.at) return t.after_end;
    if (offset < SEPARATOR_LINE_LEN ||
        pf_seek(t.file, offset - SEPARATOR_LINE_LEN, PF_SEEK_SET) != 0)
        return false;
    char before[SEPARATOR_LINE_LEN];
    bool start = pf_read(before, sizeof before, t.file) == sizeof before &&
                 std::memcmp(before, SEPARATOR_LINE, sizeof before) == 0;
    // The eight bytes just read end at offset, so reaches_separator can go on from here without
    // seeking.
    t.at = offset;
    return start;
}

// Reads from offset up to and including the article's separator line;
// false when the file ends first.
bool reaches_separator(TEXT_WALK& t, long offset) {
    if (t.at != offset && pf_seek(t.file, offset, PF_SEEK_SET) != 0) return false;
    t.at = offset;
    char piece[TEXT_PIECE];
    long n;
    while ((n = pf_getline_cut(piece, sizeof piece, t.file)) > 0) {
        t.at += n;
        if (is_separator_line(piece, true)) {
            // is_separator_line decides where the article ends, but only the exact bytes of
            // SEPARATOR_LINE let another begin here, the same test is_article_start makes when it
            // reads back.
            t.after_end = std::strcmp(piece, SEPARATOR_LINE) == 0;
            return true;
        }
    }
    t.after_end = false;
    return false;
}

std::string at_line(long k) {
    return "index line " + std::to_string(k);
}

// Checks one group: run reads the index, line judges each line's form and number, and article
// follows a counted line's offset into the text file. Breaches go straight into the caller's
// result through out.
struct CHECK {
    const ACTIVE* group;
    GROUP_FILES_CHECK& out;
    TEXT_WALK text;
    // Starts at -1 so that offset 0 passes as the first article's; after that, offsets must
    // strictly rise.
    long last_offset = -1;
    bool offsets_bad = false;

    void breach(const std::string& what) { out.breaches.push_back(what); }

    // The article that counted line k points at.
    void article(long k, long offset) {
        if (offsets_bad) return;
        std::string at = at_line(k) + ": offset " + std::to_string(offset);
        // Set ahead of the tests and cleared only when all pass, so each early return leaves it
        // set. Later lines then still have their numbers checked, but not their offsets.
        offsets_bad = true; // the first bad offset is enough to tell
        if (offset <= last_offset) return breach(at + " is not behind the article before");
        if (offset >= text.size) return breach(at + " lies beyond the end of the text file");
        if (!is_article_start(text, offset)) return breach(at + " is not the start of an article");
        if (!reaches_separator(text, offset))
            return breach(at + ": the article has no separator line");
        offsets_bad = false;
        last_offset = offset;
    }

    // Line k of the index (from 1); false when the rest is not worth reading.
    bool line(long k, const char* text_line, size_t length, bool at_end) {
        long count = static_cast<long>(group->hi_num) - group->lo_num;
        bool whole = length > 0 && text_line[length - 1] == '\n';
        INDEX_LINE entry = parse_index_line(text_line);
        if (k > count) {
            // Lines past the count are accepted when numbered above hi_num, as is a last line
            // without its line end, whatever its number. With lo_num 10 and hi_num 13, a fourth
            // line numbered 14 passes, while one numbered 12 is a breach.
            if (entry.number <= group->hi_num && (whole || !at_end)) {
                breach(at_line(k) + " lies beyond the " + std::to_string(count) +
                       " counted lines and is numbered " + std::to_string(entry.number));
                return false;
            }
            return true;
        }
        if (!whole) {
            breach(at_line(k) +
                   (length >= static_cast<size_t>(INDEX_LINE_MAX)
                        ? " is longer than " + std::to_string(INDEX_LINE_MAX) + " bytes"
                        : std::string(" is cut off")));
            return false;
        }
        // lo_num is the number just below the first article: with lo_num 10 and hi_num 13 the
        // three counted lines are numbered 11, 12 and 13.
        long expected = group->lo_num + k;
        if (entry.number != expected) {
            breach(at_line(k) + " is numbered " + std::to_string(entry.number) + " where " +
                   std::to_string(expected) + " belongs");
            return false;
        }
        article(k, entry.offset);
        return true;
    }

    void run(PFILE* index) {
        long count = static_cast<long>(group->hi_num) - group->lo_num;
        if (count < 0) {
            breach("hi_num " + std::to_string(group->hi_num) + " is below lo_num " +
                   std::to_string(group->lo_num));
            return;
        }
        INDEX_READER in;
        index_reader_open(&in, index);
        char buffer[INDEX_LINE_MAX + 1];
        long k = 0;
        size_t n;
        bool on = true;
        while (on && (n = index_reader_line(&in, buffer)) > 0) {
            k++;
            // The last argument is true only for the final line, when the reader has met the end
            // of the file and has nothing left in its buffer.
            on = line(k, buffer, n, in.at_end && in.start == in.end);
        }
        index_reader_close(&in);
        // Too few lines are reported only when the index was read to its end; after an early stop
        // k says nothing about its length.
        if (on && k < count)
            breach("the index has " + std::to_string(k) + " lines for " + std::to_string(count) +
                   " articles");
    }
};

} // namespace

// Both files are tried even if the first fails, so that each error is recorded. Unless both open,
// nothing is compared and no breach is added, so a caller must look at text_err and index_err too.
GROUP_FILES_CHECK check_group_files(const ACTIVE* group) {
    GROUP_FILES_CHECK out;
    std::string text = group_text_path(group);
    std::string index = group_index_path(group);
    out.text_path = host_path(text.c_str());
    out.index_path = host_path(index.c_str());
    PFILE* t = pf_open(text.c_str(), "rb");
    if (!t) out.text_err = errno;
    PFILE* i = pf_open(index.c_str(), "rb");
    if (!i) out.index_err = errno;
    if (t && i) {
        CHECK check{group, out, TEXT_WALK{t, plat_file_size(text.c_str())}};
        check.run(i);
    }
    if (t) pf_close(t);
    if (i) pf_close(i);
    return out;
}
