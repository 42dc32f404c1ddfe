// The user's mail aliases: lines of an alias name, blanks and an address.
#include "mail.h"
#include "viewer.h"

#include "newsstore/newsstore.h"

#include <cstring>

namespace wrenrd {

namespace {

constexpr int ALIAS_LINE_SIZE = 255; // at most 254 characters of a line count

bool is_comment_or_empty(const char* line) {
    return line[0] == 0 || line[0] == ';' || std::strchr(" \t\r\n\v\f", line[0]);
}

// The address of an alias line: the first word after its first blank. False
// when the line has none.
bool alias_address(const char* line, char* address) {
    const char* p = std::strchr(line, ' ');
    if (!p) return false;
    p += std::strspn(p, " \t\r\n\v\f");
    size_t length = std::strcspn(p, " ;\t\r\n");
    if (length == 0) return false;
    if (length >= ADDRESS_SIZE) length = ADDRESS_SIZE - 1;
    std::memcpy(address, p, length);
    address[length] = 0;
    return true;
}

} // namespace

// A prefix match: what the user typed may be the beginning of an alias
// name. Nothing typed is no beginning of a name (it would take whoever
// stands first in the file). A line without an address is passed over.
void look_up_alias(char* address) {
    if (address[0] == 0) return;
    PFILE* f = pf_open(my_stuff.alias_file, "rt");
    if (!f) return;
    char line[ALIAS_LINE_SIZE];
    size_t typed = std::strlen(address);
    while (pf_getline_cut(line, sizeof line, f) > 0) {
        if (is_comment_or_empty(line) || text_compare_nocase_n(line, address, typed) != 0) continue;
        if (alias_address(line, address)) break;
    }
    pf_close(f);
}

} // namespace wrenrd
