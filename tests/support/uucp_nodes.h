// Two private Taylor UUCP nodes for end-to-end tests: each with its own
// configuration, spool, public and lock directories and log under one
// temporary directory, joined by pipe ports (the calling node's port runs
// the other node's uucico as its slave). Nothing of the machine's own UUCP
// setup is read or written: every program gets "-I CONFIG".
//
//     UucpPair nodes("hub", "site");
//     set_rnews(nodes.node("site"), {bin_path("karto"), news.env()});
//     EXPECT_TRUE(queue_rnews(nodes.node("hub"), batch).ok());
//     UUCP_STEP step = call(nodes.node("hub"));
//     ASSERT_TRUE(step.ok()) << step.report;
//     step = run_uuxqt(nodes.node("site"));
//
// Run as root, the Taylor programs switch to the user uucp: the nodes'
// files belong to it, and whatever the rnews program reads or writes must
// be handed to it with uucp_share. Run as another user, they stay that
// user, who needs the group uucp to run uucico.
#pragma once

#include "files.h"

#include <map>
#include <string>
#include <vector>

// Why UUCP nodes cannot run here (empty when they can): the programs are
// missing or closed to this user, or the temporary directory is unfit.
// For GTEST_SKIP.
std::string uucp_unavailable();

// When run as root, gives the file or directory (and all below it) to the
// user the UUCP programs run as; otherwise does nothing.
void uucp_share(const std::string& path);

// One node: its UUCP name, the node it talks to, and its directory.
struct UUCP_NODE {
    std::string name;
    std::string peer;
    std::string root; // the pair's directory: each node's is root/NAME

    std::string dir() const { return root + "/" + name; }
    std::string config() const { return dir() + "/config"; } // for -I
    std::string log() const { return dir() + "/Log"; }
    std::string spool() const { return dir() + "/spool"; }
    // "uux" and "uucp" that act on this node, for the front of PATH of a
    // program under test that queues work.
    std::string tools() const { return dir() + "/tools"; }
};

// What uuxqt runs on a node for rnews: a program (absolute path) with the
// environment it needs (uuxqt gives it only PATH, HOME, USER, SHELL, TERM,
// UU_MACHINE and UU_USER; PATH here starts as /usr/local/bin:/usr/bin:/bin).
// No program: the input is only kept.
struct UUCP_RNEWS {
    std::string program;
    std::map<std::string, std::string> env;
};

// One run of rnews on a node, in the order uuxqt ran them (which is not
// the order the jobs were queued in): its standard input, the node that
// sent the job (UU_MACHINE), the program's exit status and standard error.
// uuxqt itself is always told the job succeeded, so it never mails the
// machine's administrator; the status is here.
struct UUCP_RNEWS_RUN {
    std::string input;
    std::string from;
    int status = -1;
    std::string err;
};

// The outcome of one UUCP program run: its exit status and, when it
// failed, the command, its output and both nodes' logs.
struct UUCP_STEP {
    int code = -1;
    std::string report;
    bool ok() const { return code == 0; }
};

class UucpPair {
  public:
    // Nodes first and second, each knowing the other and allowed to run
    // rnews for it, each able to call the other. Both keep their rnews
    // input until set_rnews says otherwise.
    UucpPair(const std::string& first, const std::string& second);
    UucpPair(const UucpPair&) = delete;
    UucpPair& operator=(const UucpPair&) = delete;

    // The node of that name (one of the two).
    const UUCP_NODE& node(const std::string& name) const;

  private:
    TempDir tmp_;
    UUCP_NODE first_, second_;
};

// Sets what uuxqt runs for rnews on the node.
void set_rnews(const UUCP_NODE& node, const UUCP_RNEWS& rnews);

// Runs a UUCP user program ("uux", "uucp", "uustat", ...) for the node
// with the arguments and standard input given.
UUCP_STEP run_uucp(const UUCP_NODE& node, const std::string& program,
                   const std::vector<std::string>& args, const std::string& input = "");

// Queues rnews on the peer with the batch on its standard input, as a
// feed does: uux - -r -z PEER!rnews. No call is made.
UUCP_STEP queue_rnews(const UUCP_NODE& from, const std::string& batch);

// The node calls its peer (uucico -S PEER, master, waiting for the end of
// the call and of the peer's slave uucico): files go both ways. Neither
// side runs uuxqt.
UUCP_STEP call(const UUCP_NODE& caller);

// Runs uuxqt on the node: the jobs received are executed.
UUCP_STEP run_uuxqt(const UUCP_NODE& node);

// The node's rnews runs so far.
std::vector<UUCP_RNEWS_RUN> rnews_runs(const UUCP_NODE& node);

// The files in the node's spool (paths below it, sorted), leaving out the
// sequence and status files: the jobs still queued, received or failed.
std::vector<std::string> spool_files(const UUCP_NODE& node);
