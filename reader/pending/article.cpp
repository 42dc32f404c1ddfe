/*
 * Yields a null article for every request, and freeing does nothing.
 */
#include "reader/reader.h"
ARTICLE* load_article(const char*, int32_t) { return nullptr; }
void free_article(ARTICLE*) {}
