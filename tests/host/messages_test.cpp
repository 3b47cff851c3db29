// How a message shows what it took from the input: printable ASCII as it
// is, every other byte as \xNN, and a token cut after 40 bytes.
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

// The cut counts the token's bytes, not those of what shows them.
TEST(Escaping, TokensCutAfterFortyBytesPathsNever) {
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
    };
    for (const auto &c : cases)
        EXPECT_EQ(Shown(c.token), c.shown) << c.token.size() << " bytes";
    std::string folders = Repeat("/folder", 20);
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
