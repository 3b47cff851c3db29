// The saved copy of the standby digits in the process environment: the
// text the save writes, what the restore takes back and what it refuses,
// through the platform's real environment calls.
#include <gtest/gtest.h>

#include "support/test_host.h"

TEST(Persistence, SaveWritesOneCharacterPerDigitInRegisterOrder) {
    struct {
        RegisterDigits digits;
        const char *text;
    } cases[] = {
        {{0, 2, 0, 0, 0}, "02000"},
        {{1, 6, 9, 9, 9}, "16999"}, // no point before the tenths
        {{1, 2, 3, 4, 5}, "12345"},
        {{0, 0, 0, 0, 0}, "00000"},
        {{9, 9, 9, 9, 9}, "99999"},
        // RegisterDigits outside 0 to 9 are written as '-', which the restore refuses.
        {{0, 2, 0, 12, 0}, "020-0"},
        {{10, 2, 0, 0, 0}, "-2000"},
        {{-1, 2, 0, 0, -1}, "-200-"},
        {{-128, 127, -128, 127, 15}, "-----"},
    };
    TestHost host;
    for (const auto &c : cases) {
        SetRegister(c.digits);
        SaveStandby();
        EXPECT_EQ(SavedText(), c.text) << c.digits;
        EXPECT_EQ(Register(), c.digits) << "the save changes nothing";
    }
}

TEST(Persistence, SavedTextIsFiveCharactersForEveryDigitValue) {
    TestHost host;
    for (int digit = 0; digit < 5; digit++) {
        for (int value = -128; value <= 127; value++) {
            int d[5] = {1, 2, 3, 4, 5};
            d[digit] = value;
            SetRegister({d[0], d[1], d[2], d[3], d[4]});
            SaveStandby();
            std::string expected = "12345";
            expected[digit]      = value >= 0 && value <= 9 ? char('0' + value) : '-';
            ASSERT_EQ(SavedText(), expected) << "digit " << digit << " = " << value;
        }
    }
}

TEST(Persistence, RestoreTakesExactlyFiveDecimalDigits) {
    struct {
        const char *text;
        RegisterDigits digits;
    } cases[] = {
        {"12345", {1, 2, 3, 4, 5}}, {"02000", {0, 2, 0, 0, 0}}, {"16999", {1, 6, 9, 9, 9}},
        {"00000", {0, 0, 0, 0, 0}}, {"99999", {9, 9, 9, 9, 9}}, {"90909", {9, 0, 9, 0, 9}},
    };
    TestHost host;
    for (const auto &c : cases) {
        SetRegister({3, 4, 5, 6, 7});
        SetSavedText(c.text);
        RestoreStandby();
        EXPECT_EQ(Register(), c.digits) << c.text;
        EXPECT_EQ(SavedText(), c.text) << "the restore writes nothing";
    }
}

// Anything but five decimal digits leaves the register as it was, as a
// missing or empty variable does. A good value is restored first each time,
// so that a restore that read a buffer the platform did not fill would find
// digits there.
TEST(Persistence, RestoreRefusesEveryOtherValue) {
    const std::optional<std::string> texts[] = {
        std::nullopt, "",
        "1",          "1234",
        "123456",     "1234567890123",
        "12345 ",     " 1234",
        " 12345",     "-1234",
        "+1234",      "1234-",
        "12 45",      "     ",
        "123.4",      "12,34",
        "1234a",      "abcde",
        "ABCDE",      "12:45",
        "12/45",      "\t1234",
        "1234\n",     "0x123",
        "1e+03",      "\xb9\xb2\xb3\xb4\xb5",
    };
    TestHost host;
    for (const auto &text : texts) {
        SetSavedText("13579");
        RestoreStandby();
        SetRegister({3, 4, 5, 6, 7});
        SetSavedText(text);
        RestoreStandby();
        EXPECT_EQ(Register(), (RegisterDigits{3, 4, 5, 6, 7}))
            << (text ? "\"" + *text + "\"" : "unset");
    }
}

// The module writes and reads through its platform layer; this side looks
// with the platform's own calls.
TEST(Persistence, RoundTripThroughTheEnvironment) {
    TestHost host;
    SetRegister({1, 6, 9, 9, 9});
    SaveStandby();
    EXPECT_EQ(SavedText(), "16999") << "a missing variable is created";
    SetRegister({0, 2, 0, 0, 0});
    RestoreStandby();
    EXPECT_EQ(Register(), (RegisterDigits{1, 6, 9, 9, 9}));

    SetSavedText("13579");
    RestoreStandby();
    EXPECT_EQ(Register(), (RegisterDigits{1, 3, 5, 7, 9}));

    for (const char *other : {"", "98765", "something else"}) {
        SetSavedText(other);
        SaveStandby();
        EXPECT_EQ(SavedText(), "13579") << "overwrites \"" << other << "\"";
    }

    // A register the text cannot hold is saved, and not taken back.
    SetRegister({-1, 2, 0, 0, -1});
    SaveStandby();
    SetRegister({3, 4, 5, 6, 7});
    RestoreStandby();
    EXPECT_EQ(Register(), (RegisterDigits{3, 4, 5, 6, 7}));
}
