// Every 16-bit low part of the two host words, under a few high-bit
// patterns, through the active readout in both modes; and every value of
// every standby digit through the standby readout. Each text is checked for
// its length of six characters and its terminator, for the guard bytes
// behind it, and against the readout rules written out below on their own.
#include <gtest/gtest.h>

#include "support/test_host.h"

namespace {

// ---- The readout rules, character by character

// Six characters and the terminator.
struct Text {
    char c[7];
    explicit Text() {
        memset(c, ' ', 6);
        c[6] = '\0';
    }
};

// A 4-bit field or a standby digit outside 0 to 9 shows as '-'.
char Shown(int digit) {
    return digit >= 0 && digit <= 9 ? char('0' + digit) : '-';
}

int Field(uint32_t word, int lowestBit) {
    return int(word >> lowestBit) & 0xF;
}

Text ActiveRule(bool extended, uint32_t frequency, uint32_t extension) {
    Text text;
    text.c[1] = Shown(Field(frequency, 8));
    text.c[2] = Shown(Field(frequency, 4));
    text.c[3] = Shown(Field(frequency, 0));
    if (extended) {
        // Any set bit from bit 8 up puts the thousands field in place.
        if (extension >= 0x100) text.c[0] = Shown(Field(extension, 8));
        text.c[4] = '.';
        text.c[5] = Shown(Field(extension, 0));
    }
    return text;
}

// Standard raises a hundreds digit below 2 to 2; Extended with a thousands
// digit other than 0 lowers one above 6 to 6; both stay in the register.
Text StandbyRule(bool extended, RegisterDigits &r) {
    Text text;
    if (!extended) {
        if (r.hundreds < 2) r.hundreds = 2;
    } else if (r.thousands != 0) {
        if (r.hundreds > 6) r.hundreds = 6;
        text.c[0] = Shown(r.thousands);
    }
    text.c[1] = Shown(r.hundreds);
    text.c[2] = Shown(r.tens);
    text.c[3] = Shown(r.ones);
    if (extended) {
        text.c[4] = '.';
        text.c[5] = Shown(r.tenths);
    }
    return text;
}

// ---- A host that only answers fetches, quick enough for millions of them

uint64_t hostValues[1024]; // by variable id, as raw bits

uint32_t PANEL_API Fetch(PanelVariable *variable) {
    memcpy(&variable->value, &hostValues[variable->id & 1023], sizeof(uint64_t));
    return 1;
}

PanelHost FetchOnlyHost = {.FetchVariable = Fetch};

void SetNumber(int32_t id, double number) {
    memcpy(&hostValues[id], &number, sizeof number);
}

// A text buffer between guard bytes.
struct Buffer {
    static const size_t ROOM = 7, GUARD = 8;
    char bytes[GUARD + ROOM + GUARD];
    char *text = bytes + GUARD;

    void Fill() {
        memset(bytes, '#', sizeof bytes);
        memset(text, 'x', ROOM);
    }
    // Null when the buffer holds the rule's text: six characters and the
    // terminator, nothing written around them; else what is wrong.
    const char *Fault(const Text &rule) const {
        const char *end = static_cast<const char *>(memchr(text, '\0', ROOM));
        if (!end) return "no terminator within seven bytes";
        if (end - text != 6) return "a text of other than six characters";
        for (size_t i = 0; i < GUARD; i++)
            if (bytes[i] != '#' || text[ROOM + i] != '#') return "a guard byte written";
        return memcmp(text, rule.c, ROOM) == 0 ? nullptr : "a text other than the rule's";
    }
};

class ExhaustiveReadout : public testing::Test {
  protected:
    void SetUp() override {
        ImportTable.host = &FetchOnlyHost;
        memset(hostValues, 0, sizeof hostValues);
        DisplayGateA.value.number = DisplayGateB.value.number = 1.0;
        ActiveReadoutText.buffer                              = active.text;
        StandbyReadoutText.buffer                             = standby.text;
    }
    void TearDown() override {
        ImportTable.host          = nullptr;
        ActiveReadoutText.buffer  = nullptr;
        StandbyReadoutText.buffer = nullptr;
        DisplayGateA.value.number = DisplayGateB.value.number = 0.0;
        ExtendedTuning.value.number                           = 0.0;
        StandbyRegister                                       = {0, 2, 0, 0, 0};
    }

    // Each callback is given a different argument and must hand it back.
    double Argument() {
        uint64_t bits = ++calls * 0x9E3779B97F4A7C15u;
        double value;
        memcpy(&value, &bits, sizeof value);
        return value;
    }
    static bool Same(double a, double b) { return memcmp(&a, &b, sizeof a) == 0; }

    void Active(bool extended, uint32_t frequency, uint32_t extension) {
        hostValues[VAR_ACTIVE_FREQUENCY] = frequency;
        hostValues[VAR_ACTIVE_EXTENSION] = extension;
        active.Fill();
        double argument   = Argument();
        double result     = ActiveReadoutCallback(argument);
        Text rule         = ActiveRule(extended, frequency, extension);
        const char *fault = active.Fault(rule);
        if (!fault && !Same(result, argument)) fault = "a result other than the argument";
        if (Count(fault))
            ADD_FAILURE() << "active readout" << Mode(extended) << ", frequency " << Hex(frequency)
                          << ", extension " << Hex(extension) << ": " << fault << ": ["
                          << Shown(active) << "], the rule [" << rule.c << "]";
    }

    void Standby(bool extended, RegisterDigits digits) {
        SetRegister(digits);
        standby.Fill();
        double argument          = Argument();
        double result            = StandbyReadoutCallback(argument);
        RegisterDigits corrected = digits;
        Text rule                = StandbyRule(extended, corrected);
        const char *fault        = standby.Fault(rule);
        if (!fault && !(Register() == corrected)) fault = "the register left otherwise";
        if (!fault && !Same(result, argument)) fault = "a result other than the argument";
        if (Count(fault))
            ADD_FAILURE() << "standby readout" << Mode(extended) << ", register " << digits << ": "
                          << fault << ": [" << Shown(standby) << "], the rule [" << rule.c
                          << "]; register after " << Register() << ", the rule " << corrected;
    }

    // Reports the first few differences, not all of them.
    bool Count(const char *fault) {
        checked++;
        return fault && ++differences <= 10;
    }

    static const char *Mode(bool extended) { return extended ? " in Extended" : " in Standard"; }
    static std::string Hex(uint32_t value) {
        char text[16];
        snprintf(text, sizeof text, "0x%X", value);
        return text;
    }
    // The seven bytes as they are, the terminator and all.
    static std::string Shown(const Buffer &buffer) {
        std::string shown;
        for (size_t i = 0; i < Buffer::ROOM; i++)
            shown += buffer.text[i] ? std::string(1, buffer.text[i]) : std::string("\\0");
        return shown;
    }

    Buffer active, standby;
    uint64_t calls   = 0;
    long checked     = 0;
    long differences = 0;
};

const uint32_t HighBits[] = {0x00000000, 0x00010000, 0x80000000, 0xFFFF0000};

TEST_F(ExhaustiveReadout, EveryLowPartOfTheActiveFrequency) {
    for (bool extended : {false, true}) {
        SetNumber(VAR_EXTENDED_TUNING, extended ? 1.0 : 0.0);
        for (uint32_t high : HighBits)
            for (uint32_t extension : {0x000u, 0x109u, 0x1F9Fu, 0xFFFFFFFFu})
                for (uint32_t low = 0; low <= 0xFFFF; low++)
                    Active(extended, high | low, extension);
    }
    EXPECT_EQ(differences, 0) << "of " << checked << " texts";
}

TEST_F(ExhaustiveReadout, EveryLowPartOfTheActiveExtension) {
    for (bool extended : {false, true}) {
        SetNumber(VAR_EXTENDED_TUNING, extended ? 1.0 : 0.0);
        for (uint32_t high : HighBits)
            for (uint32_t frequency : {0x357u, 0xFABCu})
                for (uint32_t low = 0; low <= 0xFFFF; low++)
                    Active(extended, frequency, high | low);
    }
    EXPECT_EQ(differences, 0) << "of " << checked << " texts";
}

TEST_F(ExhaustiveReadout, EveryValueOfEveryStandbyDigit) {
    const RegisterDigits bases[] = {
        {0, 2, 0, 0, 0}, {1, 6, 9, 9, 9}, {1, 0, 5, 5, 5}, {-1, 12, -3, 127, -128}};
    for (bool extended : {false, true}) {
        SetNumber(VAR_EXTENDED_TUNING, extended ? 1.0 : 0.0);
        for (const RegisterDigits &base : bases)
            for (int digit = 0; digit < 5; digit++)
                for (int value = -128; value <= 127; value++) {
                    RegisterDigits d = base;
                    int *fields[]    = {&d.thousands, &d.hundreds, &d.tens, &d.ones, &d.tenths};
                    *fields[digit]   = value;
                    Standby(extended, d);
                }
    }
    EXPECT_EQ(differences, 0) << "of " << checked << " texts";
}

} // namespace
