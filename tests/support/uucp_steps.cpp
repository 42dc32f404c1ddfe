// Running the Taylor UUCP programs on the two nodes: each step waits for
// its programs to end and reports the logs when it fails.
#include "uucp_nodes.h"

#include "run.h"
#include "uucp_programs.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::string command_line(const std::string& program, const std::vector<std::string>& args) {
    std::string s = program;
    for (const auto& a : args) s += " " + a;
    return s;
}

std::string log_section(const std::string& root, const std::string& name) {
    return "--- log of " + name + ":\n" + read_file(root + "/" + name + "/Log");
}

// Runs the program in the node's directory; on failure the report holds
// the command, its output and both nodes' logs.
UUCP_STEP step(const UUCP_NODE& node, const std::string& program,
               const std::vector<std::string>& args, const std::string& input = "") {
    std::vector<std::string> all{"-I", node.config()};
    all.insert(all.end(), args.begin(), args.end());
    RUN_RESULT r = run_program(program, all, {}, input, node.dir());
    UUCP_STEP s{r.code, ""};
    if (s.ok()) return s;
    s.report = "on " + node.name + ": " + command_line(program, all) + " exited with " +
               std::to_string(r.code) + "\n" + r.out + r.err + log_section(node.root, node.name) +
               log_section(node.root, node.peer);
    return s;
}

// The files of the spool that are no job: sequence numbers, the status of
// calls, the directories uuxqt works in.
bool bookkeeping(const fs::path& relative) {
    std::string first = relative.begin()->string();
    std::string leaf = relative.filename().string();
    return leaf == "SEQF" || first == ".Status" || first == ".Sequence" || first == ".Temp" ||
           first == ".Xqtdir";
}

} // namespace

UUCP_STEP run_uucp(const UUCP_NODE& node, const std::string& program,
                   const std::vector<std::string>& args, const std::string& input) {
    return step(node, user_program(program), args, input);
}

UUCP_STEP queue_rnews(const UUCP_NODE& from, const std::string& batch) {
    return run_uucp(from, "uux", {"-", "-r", "-z", from.peer + "!rnews"}, batch);
}

UUCP_STEP call(const UUCP_NODE& caller) {
    return step(caller, UUCICO, {"-S", caller.peer, "-q", "-D"});
}

UUCP_STEP run_uuxqt(const UUCP_NODE& node) {
    return step(node, UUXQT, {});
}

std::vector<std::string> spool_files(const UUCP_NODE& node) {
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(node.spool())) {
        fs::path rel = fs::relative(e.path(), node.spool());
        if (e.is_regular_file() && !bookkeeping(rel)) files.push_back(rel.string());
    }
    std::sort(files.begin(), files.end());
    return files;
}
