// The PC screen and keyboard on a terminal: colour, glyph and key tables.
#include "terminal_map.h"

#include <curses.h>

namespace {

// ------------------------------------------------------------- colours

// The curses colour of each of the eight PC base colours (the PC counts
// blue as 1 and red as 4; curses the other way round).
constexpr int curses_base[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// The nearest entries of the 256-colour table to the sixteen PC shades
// (#0000AA is 19, brown #AA5500 is 130, light grey #AAAAAA is 248, ...).
constexpr int xterm_256[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                               240, 63, 83, 87, 203, 207, 227, 231};

// Turns a PC colour into a terminal colour number for the given colour count. PC 12 (bright red)
// becomes 203 with 256 colours, 1 + 8 = 9 with 16, and plain 1 with fewer, where the brightness is
// lost and terminal_fg makes up for it with bold.
int on_terminal(int pc, int colours) {
    // Keeps the index inside the 16-entry table whatever the caller passes.
    pc &= 15;
    if (colours >= 256) return xterm_256[pc];
    if (colours >= 16) return curses_base[pc & 7] + (pc & 8);
    return curses_base[pc & 7];
}

// -------------------------------------------------------------- glyphs

// Code page 437, row by row (0x00 is shown as a blank).
constexpr char16_t cp437[256] = {
    u' ',      u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\u2022',
    u'\u25D8', u'\u25CB', u'\u25D9', u'\u2642', u'\u2640', u'\u266A', u'\u266B', u'\u263C',
    u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u00B6', u'\u00A7', u'\u25AC', u'\u21A8',
    u'\u2191', u'\u2193', u'\u2192', u'\u2190', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC',
    u' ',      u'!',      u'"',      u'#',      u'$',      u'%',      u'&',      u'\'',
    u'(',      u')',      u'*',      u'+',      u',',      u'-',      u'.',      u'/',
    u'0',      u'1',      u'2',      u'3',      u'4',      u'5',      u'6',      u'7',
    u'8',      u'9',      u':',      u';',      u'<',      u'=',      u'>',      u'?',
    u'@',      u'A',      u'B',      u'C',      u'D',      u'E',      u'F',      u'G',
    u'H',      u'I',      u'J',      u'K',      u'L',      u'M',      u'N',      u'O',
    u'P',      u'Q',      u'R',      u'S',      u'T',      u'U',      u'V',      u'W',
    u'X',      u'Y',      u'Z',      u'[',      u'\\',     u']',      u'^',      u'_',
    u'`',      u'a',      u'b',      u'c',      u'd',      u'e',      u'f',      u'g',
    u'h',      u'i',      u'j',      u'k',      u'l',      u'm',      u'n',      u'o',
    u'p',      u'q',      u'r',      u's',      u't',      u'u',      u'v',      u'w',
    u'x',      u'y',      u'z',      u'{',      u'|',      u'}',      u'~',      u'\u2302',
    u'\u00C7', u'\u00FC', u'\u00E9', u'\u00E2', u'\u00E4', u'\u00E0', u'\u00E5', u'\u00E7',
    u'\u00EA', u'\u00EB', u'\u00E8', u'\u00EF', u'\u00EE', u'\u00EC', u'\u00C4', u'\u00C5',
    u'\u00C9', u'\u00E6', u'\u00C6', u'\u00F4', u'\u00F6', u'\u00F2', u'\u00FB', u'\u00F9',
    u'\u00FF', u'\u00D6', u'\u00DC', u'\u00A2', u'\u00A3', u'\u00A5', u'\u20A7', u'\u0192',
    u'\u00E1', u'\u00ED', u'\u00F3', u'\u00FA', u'\u00F1', u'\u00D1', u'\u00AA', u'\u00BA',
    u'\u00BF', u'\u2310', u'\u00AC', u'\u00BD', u'\u00BC', u'\u00A1', u'\u00AB', u'\u00BB',
    u'\u2591', u'\u2592', u'\u2593', u'\u2502', u'\u2524', u'\u2561', u'\u2562', u'\u2556',
    u'\u2555', u'\u2563', u'\u2551', u'\u2557', u'\u255D', u'\u255C', u'\u255B', u'\u2510',
    u'\u2514', u'\u2534', u'\u252C', u'\u251C', u'\u2500', u'\u253C', u'\u255E', u'\u255F',
    u'\u255A', u'\u2554', u'\u2569', u'\u2566', u'\u2560', u'\u2550', u'\u256C', u'\u2567',
    u'\u2568', u'\u2564', u'\u2565', u'\u2559', u'\u2558', u'\u2552', u'\u2553', u'\u256B',
    u'\u256A', u'\u2518', u'\u250C', u'\u2588', u'\u2584', u'\u258C', u'\u2590', u'\u2580',
    u'\u03B1', u'\u00DF', u'\u0393', u'\u03C0', u'\u03A3', u'\u03C3', u'\u00B5', u'\u03C4',
    u'\u03A6', u'\u0398', u'\u03A9', u'\u03B4', u'\u221E', u'\u03C6', u'\u03B5', u'\u2229',
    u'\u2261', u'\u00B1', u'\u2265', u'\u2264', u'\u2320', u'\u2321', u'\u00F7', u'\u2248',
    u'\u00B0', u'\u2219', u'\u00B7', u'\u221A', u'\u207F', u'\u00B2', u'\u25A0', u'\u00A0',
};

// The ASCII stand-ins of the glyphs outside 0x20-0x7E, in the same order.
constexpr char low_ascii[] = " oo****.#o#mfdd*><|!PS_|^v><L-^v";
// Eight rows of 16, one for each high digit from 0x80 to 0xF0. The position is the glyph minus
// 0x80, so a character added or dropped would shift all that follow: 0x9C is the 13th of the
// second row, 'L' for the pound sign.
constexpr char high_ascii[] = "CueaaaaceeeiiiAA"
                              "EaAooouuyOUcLYPf"
                              "aiounNao?--24!<>"
                              "###|++++++|+++++"
                              "++++-++++++++=++"
                              "+++++++++++#####"
                              "aBGpSsutFTOd8fen"
                              "=+><()/~o..Vn2# ";

// ---------------------------------------------------------------- keys

struct EXTENDED_KEY {
    // Several curses keys may share a scan code, but each curses key should stand once, as the
    // search stops at the first match.
    int curses_key;
    unsigned char scan;
};

// The keys the reader knows; the keypad's corner keys and the "Find" and
// "Select" keys of some terminals stand for Home and End.
const EXTENDED_KEY extended_keys[] = {
    {KEY_F(1), 0x3B},   {KEY_F(2), 0x3C},  {KEY_HOME, 0x47},  {KEY_A1, 0x47},
    {KEY_FIND, 0x47},   {KEY_UP, 0x48},    {KEY_PPAGE, 0x49}, {KEY_A3, 0x49},
    {KEY_LEFT, 0x4B},   {KEY_RIGHT, 0x4D}, {KEY_END, 0x4F},   {KEY_C1, 0x4F},
    {KEY_SELECT, 0x4F}, {KEY_DOWN, 0x50},  {KEY_NPAGE, 0x51}, {KEY_C3, 0x51},
};

// Gives a typed character as one code. Both line ends become 13 and DEL (127) becomes 8, the
// values that the line input tests for; other characters pass as their Unicode number. A number
// outside the Unicode range gives 0 codes, and the key reader then goes on to the next key.
int plain_key(int ch, int out[2]) {
    if (ch <= 0 || ch > 0x10FFFF) return 0; // a 0 would start an extended key
    if (ch == '\n' || ch == '\r')
        ch = '\r';
    else if (ch == 127)
        ch = 8;
    out[0] = ch;
    return 1;
}

} // namespace

// Below 16 colours the bright half has no numbers of its own, so it is told by bold: PC 12 gives
// index 1 with bold on 8 colours, but index 9 without bold on 16.
TERM_COLOUR terminal_fg(int pc_colour, int colours) {
    bool bright = (pc_colour & 8) != 0;
    return TERM_COLOUR{on_terminal(pc_colour, colours), bright && colours < 16};
}

// A background has no bold to fall back on, so with fewer than 16 colours a bright one looks like
// its dark partner: PC 9 and PC 1 both give curses blue.
int terminal_bg(int pc_colour, int colours) {
    return on_terminal(pc_colour, colours);
}

// The table has 256 entries, so no byte value can fall outside it.
char32_t cp437_to_unicode(unsigned char glyph) {
    return cp437[glyph];
}

// Glyphs 0x20-0x7E are ASCII already; the rest go through the two tables. 0x1B, the left arrow,
// gives '<', and 0xC4, a horizontal line, is entry 68 of the high table, '-'.
char cp437_to_ascii(unsigned char glyph) {
    if (glyph < 0x20) return low_ascii[glyph];
    if (glyph < 0x7F) return static_cast<char>(glyph);
    // The house glyph lies between the two tables and belongs to neither.
    if (glyph == 0x7F) return '^';
    return high_ascii[glyph - 0x80];
}

// The reverse of cp437_to_unicode, by searching the table; -1 when the code page lacks the
// character. U+2502, a vertical line, gives 0xB3.
int unicode_to_cp437(char32_t ch) {
    if (ch >= 0x20 && ch < 0x7F) return static_cast<int>(ch);
    for (int b = 0x80; b < 0x100; b++)
        if (cp437[b] == ch) return b;
    // Starts at 1 because entry 0 is a blank, which has been answered as 0x20 above. The result is
    // therefore never 0.
    for (int b = 1; b < 0x20; b++)
        if (cp437[b] == ch) return b;
    // 0x7F is covered by neither the ASCII test nor the two loops, so its glyph is tested by
    // itself.
    return ch == 0x2302 ? 0x7F : -1;
}

// Goes by way of the code page: U+2502 becomes 0xB3 and then '|'. A character that the code page
// lacks, such as a CJK one, becomes '?'.
char ascii_stand_in(char32_t ch) {
    if (ch >= 0x20 && ch < 0x7F) return static_cast<char>(ch);
    int glyph = unicode_to_cp437(ch);
    return glyph > 0 ? cp437_to_ascii(static_cast<unsigned char>(glyph)) : '?';
}

// Writes the DOS codes of one key to out, which needs room for two, and returns how many: KEY_F(1)
// gives 0 and 0x3B and returns 2. The flag is needed because curses key codes and Unicode numbers
// overlap, so the code alone can't tell a function key from a letter.
int dos_key_codes(bool function_key, int code, int out[2]) {
    if (!function_key) return plain_key(code, out);
    // Enter and Backspace may come as curses keys too; sent through plain_key they end as the same
    // 13 and 8 as when they are typed characters.
    if (code == KEY_ENTER) return plain_key('\r', out);
    if (code == KEY_BACKSPACE) return plain_key(127, out);
    for (const EXTENDED_KEY& k : extended_keys)
        if (k.curses_key == code) {
            // The leading 0 tells the reader that a scan code follows, so no plain key may ever
            // yield 0.
            out[0] = 0;
            out[1] = k.scan;
            return 2;
        }
    // A function key outside the table yields nothing, and read_key_codes waits for another.
    return 0;
}
