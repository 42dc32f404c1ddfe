/*
 * Holds the banner text; the display calls ignore their text.
 */
#include "reader/reader.h"
const char product_banner[] = "Wrenfeld 1.90\xe0 pending";
void show_message(const char*) {}
void show_prompt(const char*) {}
void show_status(const char*) {}
