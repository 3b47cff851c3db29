// A row of help, as both --help and the script's `help` lay it out: the
// usage in a column of 17 characters after two blanks, at least one blank
// before the help, and a usage too wide for that on a line of its own.
#include <gtest/gtest.h>

#include "host/script/commands.h"

namespace {

TEST(HelpRows, TheColumnAtItsWidth) {
    const std::string u16(16, 'u'), u17(17, 'u'), u18(18, 'u'), column(19, ' ');
    const struct {
        std::string usage, help, row;
    } cases[] = {
        {"quit", "end here", "  quit             end here\n"},
        {u16, "does", "  " + u16 + " does\n"},
        {u17, "does", "  " + u17 + "\n" + column + "does\n"},
        {u18, "does", "  " + u18 + "\n" + column + "does\n"},
        {u16, "one\ntwo", "  " + u16 + " one\n" + column + "two\n"},
        {u17, "one\ntwo", "  " + u17 + "\n" + column + "one\n" + column + "two\n"},
        {"", "alone", "  " + std::string(17, ' ') + "alone\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HelpRow(c.usage, c.help), c.row) << c.usage.size() << " characters";
}

} // namespace
