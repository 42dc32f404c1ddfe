// The write trace of the fault seam (WRENFELD_FAULTS=trace=PATH): one line
// per write of a run, so that a test can stop a later run right behind a
// write it chooses (kill@N with N = the write's end()).
#pragma once

#include "files.h"

#include <sstream>
#include <string>
#include <vector>

struct WRITE {
    long long before = 0; // the bytes written before it, as kill@N counts them
    long long bytes = 0;
    std::string path; // the host path
    long long end() const { return before + bytes; }
};

inline std::vector<WRITE> read_trace(const std::string& path) {
    std::vector<WRITE> writes;
    std::istringstream in(read_file(path));
    WRITE w;
    while (in >> w.before >> w.bytes && std::getline(in >> std::ws, w.path)) writes.push_back(w);
    return writes;
}
