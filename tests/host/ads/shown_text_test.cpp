// A text read from a file cannot steer the terminal: the DXF reader's
// messages and everything the command line shows carry its control
// characters escaped, while line ends, tabs and Polish letters pass.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "host/ads/cmdline.h"
#include "host/ads/transcript.h"
#include "host/db/dbmain.h"
#include "host/db/dxffile.h"
#include "host/win/terminal_codes.h"
#include "tests/host/hostile_text.h"

TEST(ShownText, control_characters_are_shown_as_caret_escapes_and_text_passes) {
    EXPECT_EQ(host::shownText("Ściana\tłuk\n"), "Ściana\tłuk\n");
    EXPECT_EQ(host::shownText("a\x1b[2Jb\x07\r\x7f"), "a^[[2Jb^G^M^?");
    // A C1 control, as a character and as a byte standing alone.
    EXPECT_EQ(host::shownText("x\xc2\x9b"
                              "31my"),
              "xM-^[31my");
    EXPECT_EQ(host::shownText("x\x9b"
                              "31my"),
              "xM-^[31my");
}

TEST(ShownText, the_dxf_readers_message_quotes_the_file_escaped) {
    const host::DxfLoadResult r = host::readDxfText("0\nSECTION\n2\nENTITIES\n\x1b]0;x\x07\nLINE\n0\nEOF\n");
    ASSERT_FALSE(r.db);
    EXPECT_NE(r.error.find("zły kod grupy \"^[]0;x^G\""), std::string::npos) << r.error;
    EXPECT_EQ(r.error.find('\x1b'), std::string::npos);
}

TEST(ShownText, what_the_command_line_shows_never_holds_a_control_character) {
    const std::size_t before = host::transcript().text().size();
    zcutPrintf("\nWarstwa \"%s\" nie istnieje.", "A\x1b[2J");
    const std::string shown = host::transcript().text().substr(before);
    EXPECT_EQ(shown, "\nWarstwa \"A^[[2J\" nie istnieje.");
    EXPECT_EQ(host::transcript().lastMessage(), "Warstwa \"A^[[2J\" nie istnieje.");
}

// A right-to-left override in a name would show the rest of the line
// backwards: every bidirectional control is shown by its code, and the
// letters of the line as they are.
TEST(ShownText, bidirectional_controls_are_shown_by_their_codes) {
    EXPECT_EQ(host::shownText("plik \u202Egpj.exe"), "plik <U+202E>gpj.exe");
    EXPECT_EQ(host::shownText("a\u200Eb\u200Fc\u202Ad\u2066e\u2069f\u061Cg"),
              "a<U+200E>b<U+200F>c<U+202A>d<U+2066>e<U+2069>f<U+061C>g");
    // Neighbours of the controls are text.
    EXPECT_EQ(host::shownText("\u2010\u2026\u2070 Łódź"), "\u2010\u2026\u2070 Łódź");
}

// A line of a whole file is cut to its start, with its length said in
// characters (not bytes); other lines of the text, and lines up to the
// limit, stay whole; what was shown, shown again, is the same.
TEST(ShownText, a_very_long_line_is_cut_with_its_length_said) {
    const std::string longLine(100000, 'x');
    const std::string shown = host::shownText("początek\n" + longLine + "\nkoniec");
    EXPECT_EQ(shown, "początek\n" + std::string(400, 'x') + " … (skrócono: wiersz ma 100000 znaków)\nkoniec");
    EXPECT_EQ(host::shownText(shown), shown);
    // Characters, not bytes: 300 Polish letters are 600 bytes, one line.
    std::string letters;
    for (int i = 0; i < 300; ++i) letters += "ł";
    EXPECT_EQ(host::shownText(letters), letters);
    EXPECT_EQ(host::shownText(std::string(500, 'y')), std::string(500, 'y'));
    // Escapes count as what they show; the cut falls between them.
    std::string escapes;
    for (int i = 0; i < 251; ++i) escapes += "\x1b";
    const std::string cut = host::shownText(escapes);
    std::string kept;
    for (int i = 0; i < 200; ++i) kept += "^[";
    EXPECT_EQ(cut, kept + " … (skrócono: wiersz ma 251 znaków)");
    EXPECT_EQ(host::shownText(std::string(502, 'z')),
              std::string(400, 'z') + " … (skrócono: wiersz ma 502 znaki)");
}

TEST(ShownText, a_message_quoting_a_file_shows_it_escaped_and_cut) {
    const std::size_t before = host::transcript().text().size();
    zcutPrintf("\nWarstwa \"%s\" nie istnieje.", ("A\u202E" + std::string(100000, 'B')).c_str());
    const std::string shown = host::transcript().text().substr(before);
    EXPECT_EQ(shown,
              "\nWarstwa \"A<U+202E>" + std::string(382, 'B') + " … (skrócono: wiersz ma 100026 znaków)");
    EXPECT_EQ(shown.find("\u202E"), std::string::npos);
    // A text already shown (as the DXF reader shows its messages before
    // they are printed) is printed as it was shown.
    const std::size_t again = host::transcript().text().size();
    zcutPrintf("%s", shown.c_str());
    EXPECT_EQ(host::transcript().text().substr(again), shown);
}

// Invisible and format characters read as nothing, so that a name shows as
// another: each is shown by its code, as the bidirectional controls are;
// the joiners and variation selectors that make words and emoji stay.
TEST(ShownText, invisible_and_format_characters_are_shown_by_their_codes) {
    EXPECT_EQ(host::shownText("Ku\u200Bchnia\u2028\u2029\uFEFF"), "Ku<U+200B>chnia<U+2028><U+2029><U+FEFF>");
    EXPECT_EQ(host::shownText("\U000E0067\U000E0062\U000E007F|\u3164|\u115F\u1160|\uFFA0|\u180E|\u2062"),
              "<U+E0067><U+E0062><U+E007F>|<U+3164>|<U+115F><U+1160>|<U+FFA0>|<U+180E>|<U+2062>");
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467 \u2764\uFE0F \u0645\u200C\u06CC";
    EXPECT_EQ(host::shownText(family), family);
    // A byte that is no UTF-8 is no code point: a lone byte with a soft
    // hyphen's value stays a byte.
    EXPECT_EQ(host::shownText("a\xAD"
                              "b"),
              "a\xAD"
              "b");
}

// Generated texts of every kind, as a whole message and as a value: each
// piece shown as the table says, the value's line ends and tabs by their
// codes, the message's kept; shown again, unchanged.
TEST(ShownText, generated_texts_are_shown_piece_by_piece_and_shown_again_unchanged) {
    std::mt19937 random(20261212);
    for (int i = 0; i < 3000; ++i) {
        const HostileText t = MakeHostileText(random, 24);
        EXPECT_EQ(host::shownText(t.raw), t.shownAsMessage) << i;
        EXPECT_EQ(host::shownValue(t.raw), t.shown) << i;
        EXPECT_EQ(host::shownText(t.shownAsMessage), t.shownAsMessage) << i;
        EXPECT_EQ(host::shownValue(t.shown), t.shown) << i;
    }
}

// A drawing's name holding a line end ("^J" in the DXF file) would write
// lines of its own into the transcript: a value put into a message stays
// on the message's line, shown by its codes, whatever it holds; the
// message's own line ends stay, and a message composed whole ("%s" alone)
// keeps its lines.
TEST(ShownText, a_value_in_a_message_stays_on_the_messages_line) {
    const std::size_t before = host::transcript().text().size();
    zcutPrintf("\nWarstwa \"%s\" nie istnieje.\nKoniec.", "X\n=HYPERLINK(1)\nY\u200B");
    EXPECT_EQ(host::transcript().text().substr(before),
              "\nWarstwa \"X^J=HYPERLINK(1)^JY<U+200B>\" nie istnieje.\nKoniec.");
    const std::size_t whole = host::transcript().text().size();
    zcutPrintf("%s", "\nPierwszy wiersz\n\tdrugi wiersz");
    EXPECT_EQ(host::transcript().text().substr(whole), "\nPierwszy wiersz\n\tdrugi wiersz");

    std::mt19937 random(124);
    for (int i = 0; i < 2000; ++i) {
        const HostileText t = MakeHostileText(random, 24);
        const std::size_t at = host::transcript().text().size();
        zcutPrintf("\nPomieszczenie „%s” (%d): %.2f m².", t.raw.c_str(), i, 12.5);
        const std::string said = host::transcript().text().substr(at);
        EXPECT_EQ(said, "\nPomieszczenie „" + t.shown + "” (" + std::to_string(i) + "): 12.50 m².") << i;
        EXPECT_EQ(host::transcript().lastMessage(), said.substr(1));
    }
}

// The message is formatted one conversion at a time: every conversion that
// takes no string gives what the C library gives, with widths, precisions,
// flags and lengths of every kind, "*" taken from the arguments.
TEST(ShownText, numbers_in_a_message_are_formatted_as_the_c_library_formats_them) {
    std::mt19937 random(7);
    const auto one = [&](const std::string& format, auto value) {
        char expected[256];
        std::snprintf(expected, sizeof expected, format.c_str(), value);
        const std::size_t at = host::transcript().text().size();
        zcutPrintf(format.c_str(), value);
        EXPECT_EQ(host::transcript().text().substr(at), expected) << format;
    };
    const char* flags[] = {"", "-", "+", " ", "#", "0", "-+", "0#"};
    const char* widths[] = {"", "1", "7", "12"};
    const char* precisions[] = {"", ".0", ".3", ".9"};
    std::uniform_int_distribution<int> f(0, 7), w(0, 3), p(0, 3);
    std::uniform_int_distribution<long long> big(-5000000000000LL, 5000000000000LL);
    std::uniform_real_distribution<double> real(-1e6, 1e6);
    for (int i = 0; i < 400; ++i) {
        const std::string conversion =
            std::string("[%") + flags[f(random)] + widths[w(random)] + precisions[p(random)];
        one(conversion + "d]", static_cast<int>(big(random) % 100000));
        one(conversion + "ld]", static_cast<long>(big(random)));
        one(conversion + "llx]", static_cast<unsigned long long>(big(random)));
        one(conversion + "zu]", static_cast<std::size_t>(big(random) & 0xFFFFFF));
        one(conversion + "hd]", static_cast<int>(big(random) % 30000));
        one(conversion + "f]", real(random));
        one(conversion + "g]", real(random));
        one(conversion + "e]", real(random));
    }
    const std::size_t at = host::transcript().text().size();
    zcutPrintf("%*d|%-*.*f|%5.2s|%-4s|%c%c|100%%", 6, 42, 9, 3, 2.5, "abcdef", "ł", 'x', '\n');
    EXPECT_EQ(host::transcript().text().substr(at), "    42|2.500    |   ab|ł  |x^J|100%");
    const std::size_t wide = host::transcript().text().size();
    zcutPrintf("%ls|%lc|%s", L"ab", static_cast<wint_t>(L'c'), "d");
    EXPECT_EQ(host::transcript().text().substr(wide), "ab|c|d");
}
