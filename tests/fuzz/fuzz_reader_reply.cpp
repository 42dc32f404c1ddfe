// get_reply_info and extract_address on any article rows: the address and
// the Message-ID always end within their buffers (80 and MESSAGE_ID_SIZE
// bytes), the rows stay as they were, and an address cut from a row is a
// piece of that row around its first "@".
//
// The input's lines become the rows, each cut into rows of at most 79
// characters (the last piece of a line keeps its line end).
#include "reader/reader.h"

#include "fuzz_support.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t FIELD = 80;

std::vector<std::string> rows_of(const uint8_t* data, size_t size) {
    std::vector<std::string> rows;
    std::string text(reinterpret_cast<const char*>(data), size);
    for (size_t at = 0; at < text.size();) {
        size_t nl = text.find('\n', at);
        size_t end = nl == std::string::npos ? text.size() : nl + 1;
        if (end - at > 79) end = at + 79;
        std::string row = text.substr(at, end - at);
        rows.push_back(row.substr(0, std::strlen(row.c_str())));
        at = end;
    }
    return rows;
}

ARTICLE* make_article(const std::vector<std::string>& rows) {
    ARTICLE* a = static_cast<ARTICLE*>(xmalloc(sizeof(ARTICLE)));
    std::memset(a, 0, sizeof *a);
    TEXT_LINE* last = nullptr;
    for (const std::string& text : rows) {
        TEXT_LINE* row = static_cast<TEXT_LINE*>(xmalloc(sizeof(TEXT_LINE)));
        std::memset(row, 0, sizeof *row);
        std::memcpy(row->text, text.c_str(), text.size() + 1);
        row->last = last;
        (last ? last->next : a->lines) = row;
        if (!a->body && text.size() == 1) a->body = row;
        last = row;
        a->num_lines++;
    }
    return a;
}

// A buffer of exactly size bytes, so that a step past it shows.
char* field(size_t size = FIELD) {
    return static_cast<char*>(std::calloc(size, 1));
}

void check_ends(const char* text, const char* what, size_t size = FIELD) {
    if (!std::memchr(text, 0, size)) fuzz_fail("the %s fills its %zu bytes", what, size);
}

void check_extract(const std::string& row) {
    char* address = field();
    char* got = extract_address(row.c_str(), address);
    size_t at = row.find('@');
    if ((got == nullptr) != (at == std::string::npos))
        fuzz_fail("extract_address on \"%s\": %s", row.c_str(),
                  got ? "an address without \"@\"" : "none");
    if (got) {
        if (got != address) fuzz_fail("extract_address gives another buffer");
        check_ends(address, "address");
        const char* own_at = std::strchr(address, '@');
        size_t start = own_at ? at - static_cast<size_t>(own_at - address) : 0;
        if (!own_at || own_at - address > static_cast<long>(at) ||
            row.compare(start, std::strlen(address), address) != 0)
            fuzz_fail("\"%s\" is no piece of \"%s\" around its \"@\"", address, row.c_str());
    }
    std::free(address);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> rows = rows_of(data, size);
    ARTICLE* a = make_article(rows);
    char* address = field();
    char* message_id = field(MESSAGE_ID_SIZE);
    get_reply_info(a, address, message_id);
    check_ends(address, "address");
    check_ends(message_id, "Message-ID", MESSAGE_ID_SIZE);
    size_t k = 0;
    for (const TEXT_LINE* row = a->lines; row; row = row->next, k++)
        if (rows[k] != row->text) fuzz_fail("row %zu changed", k + 1);
    for (const std::string& row : rows) check_extract(row);
    std::free(address);
    std::free(message_id);
    free_article(a);
    return 0;
}
