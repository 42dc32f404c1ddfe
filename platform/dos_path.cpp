/*
 * Copies the path byte by byte, turning backslashes into slashes; a leading run of them collapses
 * into the one slash behind the root.
 */
#include "dos_path.h"

#include "environment.h"

std::string host_path(const char* dos_path) {
    std::string out;
    const char* p = dos_path;
    if (*p == '\\') {
        const char* root = plat_getenv("WRENFELD_ROOT");
        out = (root && *root) ? root : ".";
        if (out.back() != '/') out += '/';
        while (*p == '\\') p++;
    }
    for (; *p; p++) out += (*p == '\\') ? '/' : *p;
    return out;
}
