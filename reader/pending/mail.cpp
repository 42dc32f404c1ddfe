/*
 * The mail calls return at once and leave their arguments untouched.
 */
#include "reader/reader.h"
void mail_reply(ARTICLE*, const char*) {}
void mail_reply_to(ARTICLE*, const char*) {}
void mail_article(ARTICLE*) {}
