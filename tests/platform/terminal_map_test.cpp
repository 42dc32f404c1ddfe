// The tables of the terminal backend: colours, glyphs, keys. (console.h is
// not included here: its key names meet those of curses.)
#include "platform/console/terminal_map.h"

#include <algorithm>
#include <curses.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The PC numbers its colours with blue as 1 and red as 4, curses the other way round, so an index
// passed on unchanged would swap them. With 256 colours the expected indexes begin at 16 and stay
// off the sixteen basic entries. With 8 colours a bright colour becomes its dark partner plus
// bold: 12 is 8 + 4, so red and bold.
TEST(TerminalColours, the_pc_palette_on_256_16_and_8_colour_terminals) {
    struct CASE {
        int pc, colours, index;
        bool bold;
    } cases[] = {
        {0, 256, 16, false},
        {1, 256, 19, false},
        {6, 256, 130, false},
        {7, 256, 248, false},
        {8, 256, 240, false},
        {14, 256, 227, false},
        {15, 256, 231, false},
        {1, 16, COLOR_BLUE, false},
        {4, 16, COLOR_RED, false},
        {6, 16, COLOR_YELLOW, false},
        {9, 16, COLOR_BLUE + 8, false},
        {15, 16, COLOR_WHITE + 8, false},
        {3, 8, COLOR_CYAN, false},
        {12, 8, COLOR_RED, true},
        {15, 8, COLOR_WHITE, true},
    };
    for (const CASE& c : cases) {
        TERM_COLOUR got = terminal_fg(c.pc, c.colours);
        EXPECT_EQ(got.index, c.index) << "colour " << c.pc << " on " << c.colours;
        EXPECT_EQ(got.bold, c.bold) << "colour " << c.pc << " on " << c.colours;
    }
    // A background comes back as a bare index with no bold flag, so on 8 colours 9 falls back to
    // the blue of colour 1.
    EXPECT_EQ(terminal_bg(7, 256), 248);
    EXPECT_EQ(terminal_bg(9, 16), COLOR_BLUE + 8);
    EXPECT_EQ(terminal_bg(9, 8), COLOR_BLUE); // no bright backgrounds there
}

TEST(TerminalColours, all_sixteen_colours_stay_apart_on_a_256_colour_terminal) {
    std::vector<int> seen;
    for (int pc = 0; pc < 16; pc++) {
        int index = terminal_fg(pc, 256).index;
        // The count is taken before the index is stored, so it compares each colour with those
        // before it; the other order would find the colour itself.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), index), 0) << pc;
        seen.push_back(index);
    }
}

TEST(TerminalGlyphs, the_pc_glyphs_the_screens_use) {
    EXPECT_EQ(cp437_to_unicode(0x18), U'\u2191'); // up arrow
    EXPECT_EQ(cp437_to_unicode(0x19), U'\u2193');
    EXPECT_EQ(cp437_to_unicode(0x1A), U'\u2192');
    EXPECT_EQ(cp437_to_unicode(0x1B), U'\u2190');
    EXPECT_EQ(cp437_to_unicode(0xE0), U'\u03B1'); // the banner's alpha
    EXPECT_EQ(cp437_to_unicode(0xC4), U'\u2500');
    EXPECT_EQ(cp437_to_unicode(0x84), U'\u00E4');
    EXPECT_EQ(cp437_to_unicode('A'), U'A');
    // Byte 0 shows as a blank, the same as 0x20, so it has no way back; the round trip in the next
    // test therefore begins at 1.
    EXPECT_EQ(cp437_to_unicode(0x00), U' ');
    std::string ascii;
    // In order these are the four arrows, alpha, the horizontal line, a-umlaut and "A", one ASCII
    // character for each byte.
    for (unsigned char b : {0x18, 0x19, 0x1A, 0x1B, 0xE0, 0xC4, 0x84, 0x41})
        ascii += cp437_to_ascii(b);
    EXPECT_EQ(ascii, "^v><a-aA");
}

TEST(TerminalGlyphs, every_glyph_has_one_character_and_a_printable_stand_in) {
    for (int b = 1; b < 256; b++) {
        // The way back also proves the characters distinct: if two bytes shared one, at least one
        // of them would return as the other.
        EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(static_cast<unsigned char>(b))), b) << b;
        char a = cp437_to_ascii(static_cast<unsigned char>(b));
        EXPECT_TRUE(a >= 0x20 && a < 0x7F) << b;
    }
    // -1 lies outside the byte range, so a missing character cannot be taken for a glyph.
    EXPECT_EQ(unicode_to_cp437(U'\u4E2D'), -1);
}

TEST(TerminalGlyphs, every_character_has_an_ascii_stand_in) {
    std::string shown;
    for (char32_t ch : {U'a', U'\u00FC', U'\u2191', U'\u03B1', U'\u4E2D', U'\uFFFD', U'\u2615'})
        shown += ascii_stand_in(ch);
    // A wide character gives a single "?" too; filling its second cell is left to the code that
    // draws.
    EXPECT_EQ(shown, "au^a???");
}

// The vector is as long as the returned count, so a comparison checks how many codes came as well
// as their values. The count must stay within 0 to 2, the size of out.
std::vector<int> dos(bool function_key, int code) {
    int out[2] = {-1, -1};
    int n = dos_key_codes(function_key, code, out);
    return std::vector<int>(out, out + n);
}

TEST(TerminalKeys, extended_keys_arrive_as_zero_and_their_scan_code) {
    struct CASE {
        int curses_key, scan;
    } cases[] = {
        {KEY_F(1), 0x3B},  {KEY_F(2), 0x3C},  {KEY_HOME, 0x47},  {KEY_UP, 0x48},
        {KEY_PPAGE, 0x49}, {KEY_LEFT, 0x4B},  {KEY_RIGHT, 0x4D}, {KEY_END, 0x4F},
        {KEY_DOWN, 0x50},  {KEY_NPAGE, 0x51}, {KEY_A1, 0x47},    {KEY_C3, 0x51},
    };
    // Up is 0x48, so it arrives as 0 and then 72. The keypad corners KEY_A1 and KEY_C3 share the
    // codes of Home and Page Down.
    for (const CASE& c : cases) EXPECT_EQ(dos(true, c.curses_key), (std::vector<int>{0, c.scan}));
}

TEST(TerminalKeys, plain_keys_arrive_as_their_characters) {
    EXPECT_EQ(dos(false, 'p'), std::vector<int>{'p'});
    EXPECT_EQ(dos(false, 27), std::vector<int>{27});
    EXPECT_EQ(dos(false, '\t'), std::vector<int>{9});
    EXPECT_EQ(dos(false, '\n'), std::vector<int>{13});
    EXPECT_EQ(dos(false, '\r'), std::vector<int>{13});
    EXPECT_EQ(dos(true, KEY_ENTER), std::vector<int>{13});
    EXPECT_EQ(dos(false, 127), std::vector<int>{8});
    EXPECT_EQ(dos(true, KEY_BACKSPACE), std::vector<int>{8});
    EXPECT_EQ(dos(false, 0x00E4), std::vector<int>{0xE4}); // a typed umlaut
    // A character beyond one byte stays one code, its code point, and is not split into UTF-8
    // bytes.
    EXPECT_EQ(dos(false, 0x4E2D), std::vector<int>{0x4E2D});
}

TEST(TerminalKeys, keys_the_reader_does_not_know_give_nothing) {
    EXPECT_TRUE(dos(true, KEY_IC).empty());
    EXPECT_TRUE(dos(true, KEY_F(3)).empty());
    EXPECT_TRUE(dos(false, 0).empty()); // a NUL would pose as an extended key
    // 0x110000 is the first value past the last Unicode character, U+10FFFF.
    EXPECT_TRUE(dos(false, 0x110000).empty());
}

} // namespace
