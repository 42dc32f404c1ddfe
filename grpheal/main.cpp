// grpheal: rebuilds one newsgroup's index from its text file and sets the
// group's high number to the last article found.
#include "grpheal/grpheal.h"

#include "platform/dos_path.h"
#include "platform/memory.h"
#include "platform/output.h"

#include <string>

namespace grpheal {

namespace {

// Carries one run from the command line to the exit status: settings and the active file are
// loaded first, since the group named by the first argument is looked up among the loaded groups,
// and heal_group then does the rebuild under the newsbase lock.
constexpr const char VERSION[] = "0.01";

int run(int argc, char** argv) {
    err_printf("grpheal %s", VERSION);
    if (!load_stuff()) {
        err_printf("couldn't read rc info\n");
        print_rc_shortfall();
    }
    name_newsbase_holder("grpheal");
    // heal_group sets these as the stream buffers of the text and the new index, so they must stay
    // allocated until it has closed both.
    char* text_buffer = static_cast<char*>(plat_alloc(BUFFER_SIZE));
    char* index_buffer = static_cast<char*>(plat_alloc(BUFFER_SIZE));
    if (!text_buffer || !index_buffer) {
        err_printf("\ncouldn't allocate memory for Buffers");
        return 1;
    }
    load_active_file();
    ACTIVE* group = argc < 2 ? nullptr : find_group(argv[1]);
    // Stays 255 when no group is found; otherwise heal_group's 0 or 1 replaces it.
    int code = 255;
    if (!group) {
        if (argc < 2)
            err_printf("\ncan't find passed newsgroup... none was given");
        else
            err_printf("\ncan't find passed newsgroup... %s is not in %s", argv[1],
                       host_path((std::string(my_stuff.news_dir) + "active").c_str()).c_str());
        err_printf("\nusage: grpheal <newsgroup>");
    } else {
        take_newsbase_lock();
        code = heal_group(group, text_buffer, index_buffer);
        release_newsbase_lock();
    }
    plat_free(text_buffer);
    plat_free(index_buffer);
    close_active_file();
    return code;
}

} // namespace

} // namespace grpheal

int main(int argc, char** argv) {
    return grpheal::run(argc, argv);
}
