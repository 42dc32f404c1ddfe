// The step trace of the fault seam (WRENFELD_FAULTS=trace=PATH): one line
// per step of a run (a write, rename, removal, truncation, file sync or
// directory sync), so that a test can stop a later run right behind a step
// it chooses: kill@N with N = a write's end(), or step@K with K = a step's
// number.
#pragma once

#include "files.h"

#include <sstream>
#include <string>
#include <vector>

struct WRITE {
    long long before = 0; // the bytes written before it, as kill@N counts them
    long long bytes = 0;  // a write's bytes; 0 for the other steps
    std::string step;     // "write", "rename", "remove", "truncate", "sync" or "syncdir"
    std::string path;     // the host path (of a rename its target, of a syncdir the directory)
    long long number = 0; // of the step, from 1, as step@K counts them
    long long end() const { return before + bytes; }
};

// Every step of the trace.
inline std::vector<WRITE> read_steps(const std::string& path) {
    std::vector<WRITE> steps;
    std::istringstream in(read_file(path));
    WRITE w;
    std::string what;
    while (in >> w.before >> what && std::getline(in >> std::ws, w.path)) {
        bool written = what.find_first_not_of("0123456789") == std::string::npos;
        w.bytes = written ? std::stoll(what) : 0;
        w.step = written ? "write" : what;
        w.number = static_cast<long long>(steps.size()) + 1;
        steps.push_back(w);
    }
    return steps;
}

// The writes of the trace.
inline std::vector<WRITE> read_trace(const std::string& path) {
    std::vector<WRITE> writes;
    for (const WRITE& w : read_steps(path))
        if (w.step == "write") writes.push_back(w);
    return writes;
}
