// The two nodes' files: configuration, system and port files, the rnews
// that uuxqt runs, the tools for PATH; and who may run them.
#include "uucp_nodes.h"

#include "uucp_programs.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

bool is_root() {
    return ::geteuid() == 0;
}

// The path quoted for sh.
std::string sh_quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Why the path does not suit UUCP (empty: it does): the pipe port's command
// is cut at blanks, and as root every directory above the nodes must let
// the user uucp pass.
std::string unfit_temp_dir(const std::string& path) {
    if (path.find_first_of(" \t\n") != std::string::npos)
        return "the temporary directory \"" + path + "\" holds a blank";
    if (!is_root()) return "";
    for (fs::path p = path; !p.empty() && p != p.root_path(); p = p.parent_path()) {
        struct stat st {};
        if (::stat(p.c_str(), &st) == 0 && !(st.st_mode & S_IXOTH))
            return "the user uucp cannot pass \"" + p.string() + "\" (set TMPDIR elsewhere)";
    }
    return "";
}

bool is_env_name(const std::string& s) {
    auto word = [](char c) { return c == '_' || std::isalnum(static_cast<unsigned char>(c)); };
    return !s.empty() && !std::isdigit(static_cast<unsigned char>(s[0])) &&
           std::all_of(s.begin(), s.end(), word);
}

void put_file(const std::string& path, const std::string& text, fs::perms mode) {
    write_file(path, text);
    fs::permissions(path, mode);
}

const fs::perms EXECUTABLE = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec;
const fs::perms READABLE =
    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;

// Every file named, so that none of the machine's own is read; uuxqt only
// when the test runs it.
std::string config_text(const UUCP_NODE& n) {
    std::string d = n.dir() + "/";
    const std::pair<const char*, std::string> lines[] = {
        {"nodename", n.name},
        {"spool", d + "spool"},
        {"pubdir", d + "pubdir"},
        {"lockdir", d + "lock"},
        {"logfile", d + "Log"},
        {"statfile", d + "Stats"},
        {"debugfile", d + "Debug"},
        {"sysfile", d + "sys"},
        {"portfile", d + "port"},
        {"dialfile", d + "dial"},
        {"dialcodefile", d + "dialcode"},
        {"callfile", d + "call"},
        {"passwdfile", d + "passwd"},
        {"v2-files", "false"},
        {"hdb-files", "false"},
        {"run-uuxqt", "never"},
    };
    std::string s;
    for (const auto& [key, value] : lines) s += std::string(key) + " " + value + "\n";
    return s;
}

// The peer may run rnews here; an empty chat: the slave asks no login.
std::string sys_text(const UUCP_NODE& n) {
    return "system " + n.peer + "\ntime any\nport to-" + n.peer + "\nchat \"\"\ncommands rnews\n" +
           "command-path " + n.dir() + "/bin\n";
}

// The peer's uucico as slave on the other end of the pipe, without uuxqt.
std::string port_text(const UUCP_NODE& n) {
    return "port to-" + n.peer + "\ntype pipe\ncommand " + UUCICO + " -I " + n.root + "/" + n.peer +
           "/config -q -D\n";
}

std::string tool_text(const UUCP_NODE& n, const std::string& program) {
    return "#!/bin/sh\nexec " + sh_quote(user_program(program)) + " -I " + sh_quote(n.config()) +
           " \"$@\"\n";
}

// Keeps each input as runs/N.in, with .from, .err and .status beside it,
// and succeeds whatever the program did: uuxqt would mail the machine's
// administrator about a failed job.
std::string rnews_text(const UUCP_NODE& n, const UUCP_RNEWS& r) {
    std::string s = "#!/bin/sh\nPATH=/usr/local/bin:/usr/bin:/bin\nexport PATH\n";
    for (const auto& [name, value] : r.env) {
        EXPECT_TRUE(is_env_name(name)) << "not a variable name: " << name;
        s += name + "=" + sh_quote(value) + "\nexport " + name + "\n";
    }
    s += "runs=" + sh_quote(n.dir() + "/runs") + "\nn=0\n" +
         "while [ -e \"$runs/$n.in\" ]; do n=$((n + 1)); done\n" + "cat > \"$runs/$n.in\"\n" +
         "printf '%s' \"$UU_MACHINE\" > \"$runs/$n.from\"\n";
    std::string run = r.program.empty() ? ":" : sh_quote(r.program) + " \"$@\"";
    s += run + " < \"$runs/$n.in\" 2> \"$runs/$n.err\"\necho $? > \"$runs/$n.status\"\nexit 0\n";
    return s;
}

UUCP_NODE make_node(const std::string& root, const std::string& name, const std::string& peer) {
    UUCP_NODE n{name, peer, root};
    for (const char* sub : {"spool", "pubdir", "lock", "bin", "tools", "runs"})
        make_dir(n.dir() + "/" + sub);
    put_file(n.config(), config_text(n), READABLE);
    put_file(n.dir() + "/sys", sys_text(n), READABLE);
    put_file(n.dir() + "/port", port_text(n), READABLE);
    for (const char* empty : {"dial", "dialcode", "call", "passwd"})
        put_file(n.dir() + "/" + empty, "", READABLE);
    for (const char* tool : {"uux", "uucp"})
        put_file(n.tools() + "/" + tool, tool_text(n, tool), EXECUTABLE);
    put_file(n.dir() + "/bin/rnews", rnews_text(n, {}), EXECUTABLE);
    return n;
}

} // namespace

std::string uucp_unavailable() {
    for (const std::string& p : {user_program("uux"), user_program("uucp"), UUCICO, UUXQT}) {
        if (::access(p.c_str(), X_OK) == 0) continue;
        if (errno == ENOENT)
            return p + " is missing: tools/deps.sh installs Taylor UUCP (package uucp)";
        return p + " is closed to this user (uucico's directory is for the group uucp)";
    }
    if (is_root() && !::getpwnam("uucp")) return "there is no user uucp for the programs to run as";
    const char* base = std::getenv("TMPDIR");
    return unfit_temp_dir(base && *base ? base : "/tmp");
}

void uucp_share(const std::string& path) {
    if (!is_root()) return;
    const passwd* pw = ::getpwnam("uucp");
    if (!pw) return;
    auto give = [&](const fs::path& p) {
        if (::lchown(p.c_str(), pw->pw_uid, pw->pw_gid) != 0)
            ADD_FAILURE() << "cannot give " << p << " to uucp";
    };
    give(path);
    if (!fs::is_directory(path)) return;
    for (const auto& e : fs::recursive_directory_iterator(path)) give(e.path());
}

UucpPair::UucpPair(const std::string& first, const std::string& second)
    : first_(make_node(tmp_.path(), first, second)),
      second_(make_node(tmp_.path(), second, first)) {
    uucp_share(tmp_.path());
}

const UUCP_NODE& UucpPair::node(const std::string& name) const {
    EXPECT_TRUE(name == first_.name || name == second_.name) << "no UUCP node " << name;
    return name == second_.name ? second_ : first_;
}

void set_rnews(const UUCP_NODE& node, const UUCP_RNEWS& rnews) {
    std::string path = node.dir() + "/bin/rnews";
    put_file(path, rnews_text(node, rnews), EXECUTABLE);
    uucp_share(path);
}

std::vector<UUCP_RNEWS_RUN> rnews_runs(const UUCP_NODE& node) {
    std::vector<UUCP_RNEWS_RUN> runs;
    std::string base = node.dir() + "/runs/";
    for (int n = 0; file_exists(base + std::to_string(n) + ".in"); n++) {
        std::string stem = base + std::to_string(n);
        std::string status = read_file(stem + ".status");
        runs.push_back({read_file(stem + ".in"), read_file(stem + ".from"),
                        status.empty() ? -1 : std::stoi(status), read_file(stem + ".err")});
    }
    return runs;
}
