// The editor and the send-or-edit question around it.
#include "compose.h"

#include "reader/reader.h"

#include "newsstore/newsstore.h"
#include "platform/command.h"
#include "platform/console/console.h"

#include <string>
#include <vector>

namespace wrenrd {

namespace {

const char EDITOR_NOT_STARTED[] = "*** Couldn't run the editor - press any key to continue ***";

// What plat_run gives for a command it could not start (no shell is there
// to say so).
bool not_started(int status) {
    return status == 127 || status == -1;
}

} // namespace

int run_editor(const char* file) {
    std::string line = my_stuff.editor;
    const std::string name = file;
    for (size_t at = line.find("%s"); at != std::string::npos;
         at = line.find("%s", at + name.size()))
        line.replace(at, 2, name);
    int status = plat_run(split_command_words(line));
    if (not_started(status)) {
        show_message(EDITOR_NOT_STARTED);
        wait_key();
    }
    return status;
}

namespace {

// The address line, kept on its own row (a longer address is cut there).
void show_address(const char* address) {
    con_clear();
    con_goto(1, 23);
    con_printf("  Mail reply addressed to: %.52s", address);
}

// The editor's program without its directory, as the failure names it.
std::string editor_name() {
    std::vector<std::string> words = split_command_words(my_stuff.editor);
    std::string name = words.empty() ? "" : words[0];
    size_t slash = name.find_last_of("/\\");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// An editor that failed may have left half a text, or been told to give
// up (vi's ":cq"): its status is shown and the question asks whether to
// send it anyway, abort being the first answer named.
void show_question(const char* question, int status) {
    if (status == 0 || not_started(status)) {
        show_message(question);
        return;
    }
    char text[MESSAGE_WIDTH + 1];
    std::string after =
        " exited with status " + std::to_string(status) + ": (A)bort, (E)dit again, (S)end anyway?";
    fit_message(text, "editor ", editor_name().c_str(), after.c_str());
    show_message(text);
}

} // namespace

int send_or_edit(const char* file, const char* question, const char* address) {
    int choice = 'e';
    while (choice == 'e') {
        int status = run_editor(file);
        if (address) show_address(address);
        show_question(question, status);
        choice = read_choice("sae");
        con_goto(1, 24);
    }
    return choice;
}

} // namespace wrenrd
