// grpheal: rebuilds one newsgroup's index from its text file and sets the
// group's high number to the last article found.
#include "newsstore/newsstore.h"

#include "platform/clock.h"
#include "platform/file.h"
#include "platform/filesys.h"
#include "platform/memory.h"
#include "platform/output.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

constexpr const char VERSION[] = "0.01";
constexpr size_t BUFFER_SIZE = 16384;
constexpr int LINE_MAX_READ = 511; // lines of up to 510 bytes
constexpr int SUBJECT_SIZE = 256;
constexpr const char NO_SUBJECT[] = "<no subject>\n";

// Scans the text file and writes one index line per article that ends with
// a separator line, numbered from lo_num + 1. The subject is the article's
// own: the last "Subject:" line of its header (up to its first empty line),
// never a quoted one of the body. Returns the number the next article would
// get; *failed tells whether a line could not be written.
int32_t write_new_index(PFILE* text, PFILE* index, const ACTIVE* group, int32_t stamp,
                        bool* failed) {
    int32_t offset = 0, number = group->lo_num + 1;
    int count = 1;
    char subject[SUBJECT_SIZE];
    copy_text(subject, NO_SUBJECT, sizeof subject);
    char line[LINE_MAX_READ];
    bool in_header = true;
    err_printf("\narticles: ");
    while (!*failed && pf_getline_cut(line, sizeof line, text) > 0) {
        if (line[0] == '\n') in_header = false;
        if (in_header && text_compare_nocase_n(line, "Subject:", 8) == 0)
            copy_text(subject, line + 8, sizeof subject);
        if (!is_separator_line(line, true)) continue;
        in_header = true;
        if (!write_index_line(index, offset, number, stamp, subject)) *failed = true;
        offset = static_cast<int32_t>(pf_tell(text));
        err_printf("%3d\b\b\b", count);
        number++;
        count++;
        copy_text(subject, NO_SUBJECT, sizeof subject);
    }
    return number;
}

} // namespace

int main(int argc, char** argv) {
    err_printf("grpheal %s", VERSION);
    if (!load_stuff()) err_printf("couldn't read rc info\n");
    char* text_buffer = static_cast<char*>(plat_alloc(BUFFER_SIZE));
    char* index_buffer = static_cast<char*>(plat_alloc(BUFFER_SIZE));
    if (!text_buffer || !index_buffer) {
        err_printf("\ncouldn't allocate memory for Buffers");
        return 1;
    }
    load_active_file();
    int32_t stamp = plat_time();

    ACTIVE* group = argc < 2 ? nullptr : find_group(argv[1]);
    if (!group) {
        plat_free(text_buffer);
        plat_free(index_buffer);
        err_printf("\ncan't find passed newsgroup...");
        err_printf("\nusage: grpheal <newsgroup>");
        return 255;
    }
    std::string text_path = group_text_path(group);
    std::string index_path = group_index_path(group);
    std::string temp_path = text_path + ".$$$";

    PFILE* text = pf_open(text_path.c_str(), "rb");
    PFILE* index = text ? pf_open(temp_path.c_str(), "wb") : nullptr;
    if (!text || !index) {
        err_printf("\ngrpheal: %s, %s", "can't open newsbase file", temp_path.c_str());
        if (text) pf_close(text);
        plat_free(text_buffer);
        plat_free(index_buffer);
        return 1;
    }
    pf_setbuf(text, text_buffer, BUFFER_SIZE);
    pf_setbuf(index, index_buffer, BUFFER_SIZE);

    // The write order: 1. the new index is written beside the old one;
    // 2. it is renamed over the old one (the change counts from here);
    // 3. hi_num is written to the active file. A stop before 2 leaves the
    // group as it was; a stop between 2 and 3 leaves an index whose lines
    // beyond hi_num are never read, and another run completes it.
    bool failed = false;
    int32_t next_number = write_new_index(text, index, group, stamp, &failed);
    if (pf_close(index) != 0) failed = true;
    pf_close(text);
    plat_free(text_buffer);
    plat_free(index_buffer);
    if (failed) {
        plat_remove(temp_path.c_str());
        err_printf("\nerrors occured writing to the new index");
        close_active_file();
        return 1; // a rebuild that did not happen is no success
    } else if (plat_rename(temp_path.c_str(), index_path.c_str()) != 0) {
        int err = errno;
        plat_remove(temp_path.c_str());
        err_printf("\ngrpheal: can't replace index %s, %s", index_path.c_str(), plat_strerror(err));
        close_active_file();
        return 1;
    } else {
        group->hi_num = next_number - 1;
        update_active_entry(group);
    }
    close_active_file();
    return 0;
}
