// The text that "/" asks for and "n" finds again, on the thread list and
// in the viewer alike: kept in lower case, as characters.
#include "screens.h"

#include "reader/reader.h"

#include "platform/console/console.h"
#include "platform/unicode.h"

#include <cstring>
#include <string>

namespace wrenrd {

namespace {

constexpr int TYPED_MAX = 80;

std::u32string wanted;

} // namespace

bool ask_search_text() {
    show_prompt("Search for: ");
    char typed[TYPED_MAX];
    con_gets(typed, sizeof typed);
    if (!typed[0]) return false;
    wanted = folded_text(typed, std::strlen(typed));
    return true;
}

bool has_search_text() {
    return !wanted.empty();
}

void forget_search_text() {
    wanted.clear();
}

bool holds_search_text(const char* text, size_t n) {
    return !wanted.empty() && folded_text(text, n).find(wanted) != std::u32string::npos;
}

} // namespace wrenrd
