// The module's own formatter, by its contract: one character per %d, strings
// copied or right-aligned in six, and never more than its room.
#include <gtest/gtest.h>
#include <limits.h>

#include "tuner/text.h"

namespace {

struct Out {
    char bytes[16];
    Out() { memset(bytes, '#', sizeof bytes); }
    std::string Written(size_t n) const { return std::string(bytes, n); }
};

} // namespace

TEST(FormatText, Directives) {
    Out o;
    EXPECT_EQ(FormatText(o.bytes, 16, "%d%d%d%d%d", 1, 2, 3, 4, 5), 5u);
    EXPECT_STREQ(o.bytes, "12345");
    EXPECT_EQ(FormatText(o.bytes, 16, "%d%d%d%d%d%d", 0, 9, 10, -1, INT_MAX, INT_MIN), 6u);
    EXPECT_STREQ(o.bytes, "09----");
    EXPECT_EQ(FormatText(o.bytes, 16, "%s%d%s%s", " ", 7, ".", "ab"), 5u);
    EXPECT_STREQ(o.bytes, " 7.ab");
    EXPECT_EQ(FormatText(o.bytes, 16, "%6s", "      "), 6u);
    EXPECT_STREQ(o.bytes, "      ");
    EXPECT_EQ(FormatText(o.bytes, 16, "%6s", "ab"), 6u);
    EXPECT_STREQ(o.bytes, "    ab");
    EXPECT_EQ(FormatText(o.bytes, 16, "%6s", "abcdefgh"), 8u);
    EXPECT_STREQ(o.bytes, "abcdefgh");
    EXPECT_EQ(FormatText(o.bytes, 16, "x%dy", 4), 3u);
    EXPECT_STREQ(o.bytes, "x4y");
}

// At most room - 1 characters and the terminator; nothing with no room or
// no buffer.
TEST(FormatText, StaysWithinItsRoom) {
    Out o;
    EXPECT_EQ(FormatText(o.bytes, 4, "%s", "abcdefgh"), 3u);
    EXPECT_EQ(o.Written(6), std::string("abc\0##", 6));
    Out p;
    EXPECT_EQ(FormatText(p.bytes, 7, "%6s%d", "ab", 5), 6u);
    EXPECT_EQ(p.Written(8), std::string("    ab\0#", 8));
    Out q;
    EXPECT_EQ(FormatText(q.bytes, 1, "%d", 5), 0u);
    EXPECT_EQ(q.Written(2), std::string("\0#", 2));
    Out r;
    EXPECT_EQ(FormatText(r.bytes, 0, "%d", 5), 0u);
    EXPECT_EQ(r.Written(1), "#");
    EXPECT_EQ(FormatText(nullptr, 7, "%d", 5), 0u);
}
