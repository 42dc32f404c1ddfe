/*
 * Reports every article as read, while marking changes no state.
 */
#include "reader/reader.h"
void mark_all_read(ACTIVE*) {}
void mark_article_read(ACTIVE*, int32_t) {}
bool article_is_read(const ACTIVE*, int32_t) { return true; }
