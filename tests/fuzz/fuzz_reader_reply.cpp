// get_reply_info and extract_address on any article: the address and the
// Message-ID always end within their buffers (ADDRESS_SIZE and
// MESSAGE_ID_SIZE bytes), the article's bytes stay as they were, and an
// address taken from a line is the whole piece of that line around its
// first "@" (none when that piece does not fit).
#include "reader/viewer/viewer.h"

#include "fuzz_support.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace wrenrd;

namespace {

constexpr size_t FIELD = ADDRESS_SIZE;

// The input's lines, each cut at its first zero byte (as the header
// lines are looked at).
std::vector<std::string> lines_of(const uint8_t* data, size_t size) {
    std::vector<std::string> lines;
    std::string text(reinterpret_cast<const char*>(data), size);
    for (size_t at = 0; at < text.size();) {
        size_t nl = text.find('\n', at);
        size_t end = nl == std::string::npos ? text.size() : nl + 1;
        std::string line = text.substr(at, end - at);
        lines.push_back(line.substr(0, std::strlen(line.c_str())));
        at = end;
    }
    return lines;
}

// A buffer of exactly size bytes, so that a step past it shows.
char* field(size_t size = FIELD) {
    return static_cast<char*>(std::calloc(size, 1));
}

void check_ends(const char* text, const char* what, size_t size = FIELD) {
    if (!std::memchr(text, 0, size)) fuzz_fail("the %s fills its %zu bytes", what, size);
}

// The piece of a line around its first "@" that extract_address takes: back
// to a blank, tab, colon, "<", quote or "(", on to a blank, tab, colon,
// ">", quote, line end or ")".
std::string piece_around_at(const std::string& line, size_t at) {
    size_t start = at;
    while (start > 0 && !std::strchr(" \t:<\"(", line[start - 1])) start--;
    size_t end = line.find_first_of(" \t:>\"\n\r)", at);
    if (end == std::string::npos) end = line.size();
    return line.substr(start, end - start);
}

void check_extract(const std::string& line) {
    char* address = field();
    char* got = extract_address(line.c_str(), address);
    size_t at = line.find('@');
    bool fits = at != std::string::npos && piece_around_at(line, at).size() < FIELD;
    if ((got == nullptr) == fits)
        fuzz_fail("extract_address on \"%s\": %s", line.c_str(),
                  got ? "an address that is none or does not fit" : "none");
    if (got) {
        if (got != address) fuzz_fail("extract_address gives another buffer");
        check_ends(address, "address");
        if (piece_around_at(line, at) != address)
            fuzz_fail("\"%s\" is no piece of \"%s\" around its \"@\"", address, line.c_str());
    }
    std::free(address);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    ARTICLE* a = article_of_text(text, size);
    char* address = field();
    char* message_id = field(MESSAGE_ID_SIZE);
    get_reply_info(a, address, message_id);
    check_ends(address, "address");
    check_ends(message_id, "Message-ID", MESSAGE_ID_SIZE);
    if (a->size != size || std::memcmp(a->text, text, size) != 0)
        fuzz_fail("the article's bytes changed");
    for (const std::string& line : lines_of(data, size)) check_extract(line);
    std::free(address);
    std::free(message_id);
    free_article(a);
    return 0;
}
