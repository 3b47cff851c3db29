// The environment read that the restore makes, on its own: natively the
// stand-in, under Wine the Windows call it stands for, held to one table.
#include <gtest/gtest.h>

#include <string.h>

#include "support/test_host.h"
#include "tuner/environment.h"

// A buffer of the restore's size, six, inside guard bytes that the read is
// never given.
TEST(Environment, ReadGivesTheLengthOrTheRoomNeededAndWritesNoMore) {
    enum { SIZE = 6, GUARD = 0x5A };
    const std::string lengthy(40, '7');
    struct {
        std::optional<std::string> value;
        uint32_t result;
    } cases[] = {
        {std::nullopt, 0}, {"", 0},      {"1", 1},      {"12", 2},      {"123", 3},
        {"1234", 4},       {"12345", 5}, {"123456", 7}, {"1234567", 8}, {lengthy, 41},
    };
    for (const auto &c : cases) {
        const std::string shown = c.value ? "\"" + *c.value + "\"" : "missing";
        SetSavedText(c.value);
        char buffer[SIZE + 10];
        memset(buffer, GUARD, sizeof buffer);
        EXPECT_EQ(ReadEnvironment(STANDBY_VARIABLE, buffer, SIZE), c.result) << shown;
        // A value that fits is there with its terminator. Where it does not,
        // the buffer's contents are not defined; a missing one gives nothing.
        size_t written = 0;
        if (c.value && c.value->size() < SIZE) {
            written = c.value->size() + 1;
            EXPECT_EQ(memcmp(buffer, c.value->c_str(), written), 0) << shown;
        } else if (c.value) {
            written = SIZE;
        }
        for (size_t i = written; i < sizeof buffer; i++)
            EXPECT_EQ(buffer[i], GUARD) << shown << ": byte " << i << " written";
    }
    SetSavedText(std::nullopt);
}
