// The parts of the terminal backend, shared between its files: the cell
// screen that the program writes to, drawing it on the terminal, and
// reading keys.
#pragma once

#include "console_backend.h"

// console.h is not included beside curses (their key names meet).
enum { TERM_COLS = 80, TERM_ROWS = 25 };

// What the program has written; the terminal shows it at its top left.
extern CELL_SCREEN term_screen;

// Drawing (terminal_draw.cpp).
void term_start(); // takes over the terminal
void term_stop();  // gives it back (safe to call twice)
bool term_started();
void term_lend();      // an outside command gets the terminal
void term_take_back(); // and gives it back: drawn anew
void term_show();      // the cells and the cursor on the terminal
void term_show_anew(); // the same after a resize or an outside command
bool term_too_small(); // smaller than 80 x 25: a notice instead of the cells

// Signals that stop the program (terminal_signals.cpp). A stop is carried
// out at the next key read or screen update, away from the signal itself.
void term_catch_signals();
void term_release_signals();
void term_command_running(bool running); // Ctrl-C then belongs to the command
void term_stop_if_signalled();

// Keys (terminal_keys.cpp).
void term_learn_keys(); // the keys' usual sequences that terminfo does not name
int term_getkey();
void term_gets(char* buf, int size);
