// The files init writes: the two rc files, every key explained, and the
// environment lines.
#include "site.h"

namespace site {

namespace {

// A comment line of the rc files: the loader takes a line whose first
// word begins with "#" as a comment, so every comment line starts so.
std::string comment(const std::string& text) {
    return "# " + text + "\n";
}

} // namespace

SITE_LAYOUT site_layout(const std::string& root) {
    SITE_LAYOUT s;
    s.root = root;
    s.news = root + "/news";
    s.incoming = root + "/incoming";
    s.temp = root + "/tmp";
    s.home = root + "/home";
    s.sys_rc = root + "/uupc.rc";
    s.user_rc = root + "/personal.rc";
    s.env_file = root + "/env.sh";
    return s;
}

std::string environment_lines(const SITE_LAYOUT& site) {
    std::string lines = "export UUPCNEWS=" + site.news + "\n" + "export UUPCSYSRC=" + site.sys_rc +
                        "\n" + "export WRENRDRC=" + site.user_rc + "\n" +
                        "export UUPCUSRRC=" + site.user_rc + "\n" +
                        "export WRENFELD_ROOT=" + site.root + "\n";
    return lines;
}

// The system's file: the keys of the site and its neighbour. karto,
// wrenrd and grpheal read it with the user's file (WRENRDRC) and need 12
// key lines over both; expire and zadaror read it with UUPCUSRRC, expire
// needing 12 and zadaror exactly 11 of the keys it knows.
std::string sys_rc_text(const SITE_LAYOUT& site, const SITE_SETTINGS& s) {
    return comment("Wrenfeld site settings (UUPCSYSRC), made by wrenfeld-site init.") +
           comment("A line is a key and its value, separated by blanks or \"=\"; a line") +
           comment("whose first word begins with \"#\" is a comment. Keep each key once:") +
           comment("zadaror needs exactly 11 key lines over this file and personal.rc,") +
           comment("karto, wrenrd, grpheal and expire at least 12. wrenfeld-site check") +
           comment("names a key that is missing.") + "\n" +
           comment("mailserv: the UUCP neighbour that carries the site's mail and news;") +
           comment("posts are queued to it with uucp.") + "mailserv=" + s.neighbour + "\n\n" +
           comment("nodename: this site's UUCP name (at most 13 characters); karto puts it") +
           comment("in front of every incoming article's Path line.") + "nodename=" + s.node +
           "\n\n" + comment("domain: the site's domain, for the addresses of posts and mail.") +
           "domain=" + s.domain + "\n\n" +
           comment("newsdir: the incoming directory. Every file in it is taken for a news") +
           comment("batch by karto and zadaror (UUCP's rnews leaves them here).") +
           "newsdir=" + site.incoming + "\n\n" +
           comment("tempdir: the work directory of karto and zadaror (\"$zadaror\" and") +
           comment("\"$zadaror.z\" are made in it).") + "tempdir=" + site.temp + "\n";
}

// The user's file: who reads and posts. WRENRDRC and UUPCUSRRC both name
// it; "color" lines are read by wrenrd only, Replyto and Aliases by all but
// zadaror.
std::string user_rc_text(const SITE_LAYOUT& site, const SITE_SETTINGS& s) {
    return comment("Wrenfeld user settings (WRENRDRC and UUPCUSRRC), made by wrenfeld-site init.") +
           comment("Same rules as uupc.rc: one key a line, \"#\" begins a comment.") + "\n" +
           comment("mailbox: the user's mailbox name; the read marks are kept in") +
           comment("<mailbox>.nrc in the news directory.") + "mailbox=" + s.user + "\n\n" +
           comment("name: the user's full name, for the From line of posts and mail.") +
           "name=" + s.name + "\n\n" + comment("Organization: the Organization line of posts.") +
           "Organization=" + s.organization + "\n\n" +
           comment("Editor: the command that edits posts and replies; %s stands for the file.") +
           "Editor=" + s.editor + " %s\n\n" +
           comment("Home: the user's directory; Signature is a file in it.") + "Home=" + site.home +
           "\n\n" + comment("Signature: the file added at the end of every post.") +
           "Signature=signature\n\n" +
           comment("Aliases: lines \"name address\"; a reply to a typed name takes the first") +
           comment("line that begins with it.") + "Aliases=" + site.home + "/aliases\n\n" +
           comment("Replyto: the Reply-To address of posts; none when the line is left out.") +
           comment("Replyto=" + s.user + "@" + s.domain) + "\n" +
           comment("Charset: the character set of text that names none (an article without") +
           comment("a charset, a subject in the index); ISO-8859-1 when the line is left out,") +
           comment("cp437 shows such text as the PC screen did. Read by wrenrd only.") +
           comment("Charset ISO-8859-1") + "\n" +
           comment("color SETTING COLOUR: the reader's screen colours. SETTING is one of") +
           comment("headf headb (header band), textf textb (lists, text), helpf helpb (help),") +
           comment("msgf msgb (message lines); COLOUR black blue green cyan red magenta yellow") +
           comment("white, \"+\" for the bright one.") + comment("color textf white") +
           comment("color textb black");
}

} // namespace site
