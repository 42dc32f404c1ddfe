// The user-values page: the settings as they were loaded from the rc files.
#include "list_screen.h"
#include "screens.h"

#include "newsstore/newsstore.h"
#include "platform/console/console.h"

#include <cstdio>

namespace wrenrd {

// Shows the settings held in my_stuff on a page of their own and changes none of them. The page is
// opened with its title, filled line by line in screen order, then closed, and the result of
// close_page is handed back. The thread list ignores that result and redraws itself.
int show_user_values() {
    char title[160];
    // A title beyond 159 characters is cut to fit.
    std::snprintf(title, sizeof title, "    Pre-set User values  (%s)", product_banner);
    open_page(title);
    const INFO& s = my_stuff;
    con_printf("   User Name:   %s@%s  (%s)\r\n\r\n", s.user, s.my_domain, s.my_name);
    con_printf("   Local node name:    %s\r\n", s.my_site);
    con_printf("   Mail Server:        %s\r\n", s.mail_server);
    con_printf("   Organization:       %s\r\n\r\n", s.my_organisation);
    con_printf("   Signature File:     %s\r\n", s.signature);
    con_printf("   Reply-To:           %s\r\n", s.replyuser);
    con_printf("   Aliases file:       %s\r\n", s.alias_file);
    con_printf("   File Editor:        %s\r\n", s.editor);
    con_printf("   Character Set:      %s\r\n\r\n", s.charset);
    con_printf("   News Home Directory:  %s\r\n", s.home);
    con_printf("   Temporary Directory:  %s\r\n", s.temp_str);
    return close_page();
}

} // namespace wrenrd
