// The editor and the send-or-edit question around it.
#include "compose.h"

#include "platform/command.h"
#include "platform/console/console.h"

#include <string>

namespace {

const char EDITOR_NOT_STARTED[] = "*** Couldn't run the editor - press any key to continue ***";

} // namespace

void run_editor(const char* file) {
    std::string line = my_stuff.editor;
    const std::string name = file;
    for (size_t at = line.find("%s"); at != std::string::npos;
         at = line.find("%s", at + name.size()))
        line.replace(at, 2, name);
    int rc = plat_run(split_command_words(line));
    if (rc == 127 || rc == -1) { // no shell is there to say so
        show_message(EDITOR_NOT_STARTED);
        wait_key();
    }
}

namespace {

// The address line, kept on its own row (a longer address is cut there).
void show_address(const char* address) {
    con_clear();
    con_goto(1, 23);
    con_printf("  Mail reply addressed to: %.52s", address);
}

} // namespace

int send_or_edit(const char* file, const char* question, const char* address) {
    int choice = 'e';
    while (choice == 'e') {
        run_editor(file);
        if (address) show_address(address);
        show_message(question);
        choice = read_choice("sae");
        con_goto(1, 24);
    }
    return choice;
}
