// How the PC screen and keyboard map onto a terminal: the colours of the
// PC palette, the glyphs of code page 437, and the keys in the DOS form.
// Pure functions, shared by the terminal backend and its tests.
#pragma once

// ------------------------------------------------------------- colours

// PC colours 0-15: black, blue, green, cyan, red, magenta, brown, light
// grey, then the bright variants (dark grey ... white).
struct TERM_COLOUR {
    int index; // the terminal's colour number
    bool bold; // shown bright through the bold attribute (8-colour terminals)
};

// A foreground colour on a terminal with the given number of colours: 256
// and more get the PC shades from the 256-colour table, 16 the bright
// colours 8-15, 8 the base colour with bold for the bright half.
TERM_COLOUR terminal_fg(int pc_colour, int colours);

// A background colour; an 8-colour terminal has no bright backgrounds and
// shows the base colour.
int terminal_bg(int pc_colour, int colours);

// ------------------------------------------------------------- glyphs

// The Unicode character of a code-page-437 byte (0x00 is a blank).
char32_t cp437_to_unicode(unsigned char glyph);

// A plain ASCII stand-in for a glyph, for terminals without UTF-8.
char cp437_to_ascii(unsigned char glyph);

// The code-page-437 byte of a character, or -1 when it has none.
int unicode_to_cp437(char32_t ch);

// A plain ASCII stand-in for any character, for terminals without UTF-8:
// ASCII itself, a character of the PC set as its glyph's stand-in, "?"
// for the rest.
char ascii_stand_in(char32_t ch);

// --------------------------------------------------------------- keys

// The DOS key codes for one key from the terminal: a character (Unicode),
// or, when function_key is set, a curses key code. Writes 0, 1 or 2 codes
// to out (a typed character is its Unicode number, an extended key 0 and
// its scan code) and returns how many; keys the reader does not know give
// none.
int dos_key_codes(bool function_key, int code, int out[2]);
