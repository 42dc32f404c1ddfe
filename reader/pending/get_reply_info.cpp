/*
 * Fills both buffers with fixed placeholders, whatever the article is.
 */
#include "reader/reader.h"
#include <cstring>
void get_reply_info(ARTICLE*, char* address, char* message_id) {
    std::strcpy(address, " < no name > ");
    std::strcpy(message_id, " <none> ");
}
