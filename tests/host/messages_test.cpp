// How a message shows what it took from the input: UTF-8 as it is written,
// a control character's bytes and every byte that is not UTF-8 as \xNN,
// and a token cut after 40 characters.
#include <gtest/gtest.h>

#include <stdio.h>

#include "host/io/messages.h"
#include "host/io/stand_in_process.h"

namespace {

std::string Repeat(const std::string &text, size_t times) {
    std::string out;
    while (times--)
        out += text;
    return out;
}

TEST(Escaping, EachByteAtTheBoundsOfPrintableAscii) {
    const struct {
        unsigned char byte;
        const char *shown;
    } cases[] = {
        {0x00, "\\x00"}, {0x09, "\\x09"}, {0x0A, "\\x0A"}, {0x1B, "\\x1B"}, {0x1F, "\\x1F"},
        {0x20, " "},     {0x21, "!"},     {0x5C, "\\"},    {0x7E, "~"},     {0x7F, "\\x7F"},
        {0x80, "\\x80"}, {0xA9, "\\xA9"}, {0xFE, "\\xFE"}, {0xFF, "\\xFF"},
    };
    for (const auto &c : cases) {
        std::string token = {'a', char(c.byte), 'b'}, want = "a";
        want.append(c.shown).push_back('b');
        EXPECT_EQ(Escaped(token), want) << int(c.byte);
        EXPECT_EQ(Shown(token), want) << int(c.byte);
    }
}

// Letters beyond ASCII as they are written; a control character of C1, and
// each byte of what is no well-formed UTF-8, escaped.
TEST(Escaping, Utf8AsWrittenControlsAndStrayBytesEscaped) {
    const struct {
        const char *text, *shown;
    } cases[] = {
        {"Paneles \xC3\xB1"
         "and\xC3\xBA",
         "Paneles \xC3\xB1"
         "and\xC3\xBA"},                          // ñ, ú
        {"\xC2\xA0", "\xC2\xA0"},                 // U+00A0, the first past C1
        {"\xEF\xBC\x91", "\xEF\xBC\x91"},         // a full-width 1
        {"\xEF\xBF\xBD", "\xEF\xBF\xBD"},         // U+FFFD
        {"\xF0\x9F\x9B\xA9", "\xF0\x9F\x9B\xA9"}, // past U+FFFF
        {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"}, // U+10FFFF
        {"\xF4\x80\x80\x80", "\xF4\x80\x80\x80"}, // U+100000
        {"\xE1\x80\x80", "\xE1\x80\x80"},         // U+1000
        {"\xC2\x80", "\\xC2\\x80"},               // C1 controls
        {"\xC2\x9B", "\\xC2\\x9B"},
        {"\xC2\x9F", "\\xC2\\x9F"},
        {"\xC3", "\\xC3"},          // cut at the end
        {"\xC3(", "\\xC3("},        // cut by ASCII
        {"\xE2\x82", "\\xE2\\x82"}, // cut short of three
        {"\xC0\xAF", "\\xC0\\xAF"}, // overlong '/'
        {"\xC1\xBF", "\\xC1\\xBF"},
        {"\xE0\x9F\xBF", "\\xE0\\x9F\\xBF"},          // overlong three
        {"\xF0\x8F\xBF\xBF", "\\xF0\\x8F\\xBF\\xBF"}, // overlong four
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},          // a surrogate
        {"\xED\x9F\xBF", "\xED\x9F\xBF"},             // U+D7FF, below them
        {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"}, // past U+10FFFF
        {"\xF5\x80\x80\x80", "\\xF5\\x80\\x80\\x80"},
        {"\xC3\xC3\xA9", "\\xC3\xC3\xA9"}, // a stray byte, then a letter
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Escaped(c.text), c.shown) << c.text;
        EXPECT_EQ(Shown(c.text), c.shown) << c.text;
    }
}

// The cut counts characters: a letter of several bytes and an escaped byte
// each count one.
TEST(Escaping, TokensCutAfterFortyCharactersPathsNever) {
    const std::string a39 = Repeat("a", 39), a40 = Repeat("a", 40);
    const struct {
        std::string token, shown;
    } cases[] = {
        {"", ""},
        {a39, a39},
        {a40, a40},
        {a40 + "b", a40 + "..."},
        {a40 + Repeat("b", 60), a40 + "..."},
        {a39 + "\x01", a39 + "\\x01"},
        {a39 + "\x01" + "b", a39 + "\\x01..."},
        {a40 + "\x01", a40 + "..."},
        {Repeat("\xFF", 40), Repeat("\\xFF", 40)},
        {Repeat("\xFF", 41), Repeat("\\xFF", 40) + "..."},
        {Repeat("\xC3\xA9", 40), Repeat("\xC3\xA9", 40)},
        {Repeat("\xC3\xA9", 41), Repeat("\xC3\xA9", 40) + "..."},
        {a39 + "\xF0\x9F\x9B\xA9" + "b", a39 + "\xF0\x9F\x9B\xA9..."},
        {a39 + "\xC2\x85" + "b", a39 + "\\xC2\\x85..."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Shown(c.token), c.shown) << c.token.size() << " bytes";
    std::string folders = Repeat("/folder \xC3\xA9", 20);
    EXPECT_EQ(Escaped(folders + "/\x7F.png"), folders + "/\\x7F.png");
}

// A message is said whole, however long: a path is never cut.
TEST(Messages, WholeAtAnyLength) {
    const char *path = "messages_test.err";
    for (size_t length : {1, 499, 500, 501, 511, 512, 513, 4000}) {
        FILE *err = fopen(path, "w+b");
        ASSERT_TRUE(err);
        RedirectOutput(nullptr, err);
        std::string said = Repeat("x", length - 1) + "y";
        PrintError("%s", said.c_str());
        RedirectOutput(nullptr, nullptr);
        rewind(err);
        std::string got(length + 64, '\0');
        got.resize(fread(&got[0], 1, got.size(), err));
        fclose(err);
        EXPECT_EQ(got, "gauge-host: " + said + "\n") << length << " characters";
    }
    remove(path);
}

} // namespace
