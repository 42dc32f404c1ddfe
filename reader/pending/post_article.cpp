/*
 * Takes a post's arguments and returns, leaving the buffer unchanged.
 */
#include "reader/reader.h"
void post_article(ARTICLE*, const char*, char*, int) {}
