// Finding the groups an article names in the active list.
#include "karto/karto.h"

#include <string>
#include <unordered_map>

namespace {

std::string folded(const char* s) {
    std::string key = s;
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

// The active list by folded name: the first group of each name.
const std::unordered_map<std::string, ACTIVE*>& group_table() {
    static std::unordered_map<std::string, ACTIVE*> table;
    static bool built = false;
    if (!built) {
        for (ACTIVE* a = head; a; a = a->next) table.emplace(folded(a->group), a);
        built = true;
    }
    return table;
}

} // namespace

// The first group of the active list whose name equals p, letter case
// ignored; none when there is no such group (no fall-back to "junk").
ACTIVE* find_group(const char* p) {
    const auto& table = group_table();
    auto it = table.find(folded(p));
    return it == table.end() ? nullptr : it->second;
}
