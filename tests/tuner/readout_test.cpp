// The two readout callbacks: the display gate, what each fetches and in
// which order, the texts in both modes, the standby corrections, and that
// every text stays within the host's six characters and terminator.
#include <gtest/gtest.h>
#include <math.h>

#include "support/test_host.h"

namespace {

double FromBits(uint64_t bits) {
    double value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

uint64_t BitsOf(double value) {
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    return bits;
}

const uint64_t ONE = 0x3FF0000000000000;

// A host text buffer: six characters and the terminator, then guard bytes
// that no callback may touch.
struct Buffer {
    static const size_t ROOM = 7, GUARD = 9;
    char bytes[ROOM + GUARD];

    Buffer() { Fill('x'); }
    void Fill(char c) {
        memset(bytes, c, ROOM);
        memset(bytes + ROOM, '#', GUARD);
    }
    // What the callback left: the text up to its terminator, marked when the
    // text is not six characters or the guard was written.
    std::string Text() const {
        const char *end = static_cast<const char *>(memchr(bytes, 0, ROOM));
        std::string text(bytes, end ? end - bytes : ROOM);
        if (text.size() != 6) text += " [length " + std::to_string(text.size()) + "]";
        for (size_t i = ROOM; i < ROOM + GUARD; i++)
            if (bytes[i] != '#') return text + " [guard written]";
        return text;
    }
};

class Readout : public testing::Test {
  protected:
    void SetUp() override {
        ActiveReadoutText.buffer  = active.bytes;
        StandbyReadoutText.buffer = standby.bytes;
        host.PowerDisplay(true);
    }

    std::string Active(double mode, uint32_t frequency, uint32_t extension) {
        host.SetNumber(VAR_EXTENDED_TUNING, mode);
        host.SetWord(VAR_ACTIVE_FREQUENCY, frequency);
        host.SetWord(VAR_ACTIVE_EXTENSION, extension);
        active.Fill('x');
        ActiveReadoutCallback(0.0);
        return active.Text();
    }

    std::string Standby(double mode, RegisterDigits digits) {
        host.SetNumber(VAR_EXTENDED_TUNING, mode);
        SetRegister(digits);
        standby.Fill('x');
        StandbyReadoutCallback(0.0);
        return standby.Text();
    }

    TestHost host;
    Buffer active, standby;
};

const double STANDARD = 0.0, EXTENDED = 1.0;

} // namespace

TEST_F(Readout, ActiveTexts) {
    struct {
        double mode;
        uint32_t frequency, extension;
        const char *text;
    } cases[] = {
        {STANDARD, 0x345, 0x000, " 345  "},
        {STANDARD, 0x345, 0x105, " 345  "}, // fetched, not shown
        {STANDARD, 0xF345, 0, " 345  "},    // bits above the hundreds dropped
        {-0.0, 0x200, 0x109, " 200  "},
        {NAN, 0x999, 0x109, " 999  "},
        {EXTENDED, 0x345, 0x005, " 345.5"},
        {EXTENDED, 0x345, 0x105, "1345.5"},
        {EXTENDED, 0x345, 0x0F5, " 345.5"}, // bits 4 to 7 are never shown
        {EXTENDED, 0x345, 0x100, "1345.0"},
        {EXTENDED, 0x345, 0x1005, "0345.5"},     // a set bit above 11 shows the place
        {EXTENDED, 0x345, 0x80000000, "0345.0"}, // the whole 32 bits count
        {EXTENDED, 0x234, 0x0FF, " 234.-"},
        {-1.0, 0x200, 0x000, " 200.0"},
        {0.5, 0x699, 0x609, "6699.9"},
        // 4-bit fields of 10 to 15 show as '-'.
        {STANDARD, 0xABC, 0, " ---  "},
        {EXTENDED, 0xA2F, 0xD0E, "--2-.-"},
        {EXTENDED, 0xFFFFFFFF, 0xFFFFFFFF, "----.-"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Active(c.mode, c.frequency, c.extension), c.text)
            << "mode " << c.mode << ", frequency " << Hex(c.frequency) << ", extension "
            << Hex(c.extension);
}

TEST_F(Readout, StandbyTextsAndCorrections) {
    struct {
        double mode;
        RegisterDigits before;
        const char *text;
        RegisterDigits after;
    } cases[] = {
        {STANDARD, {0, 3, 4, 5, 0}, " 345  ", {0, 3, 4, 5, 0}},
        {STANDARD, {1, 5, 0, 0, 5}, " 500  ", {1, 5, 0, 0, 5}},
        {STANDARD, {0, 2, 0, 0, 0}, " 200  ", {0, 2, 0, 0, 0}},
        {STANDARD, {1, 1, 5, 0, 7}, " 250  ", {1, 2, 5, 0, 7}},
        {STANDARD, {1, 0, 5, 0, 7}, " 250  ", {1, 2, 5, 0, 7}},
        {STANDARD, {0, -1, 3, 3, 0}, " 233  ", {0, 2, 3, 3, 0}},
        {STANDARD, {0, -128, 3, 3, 0}, " 233  ", {0, 2, 3, 3, 0}},
        {STANDARD, {0, 12, 3, 3, 0}, " -33  ", {0, 12, 3, 3, 0}},
        {STANDARD, {-7, 9, -1, 10, 99}, " 9--  ", {-7, 9, -1, 10, 99}},
        {EXTENDED, {0, 3, 4, 5, 5}, " 345.5", {0, 3, 4, 5, 5}},
        {EXTENDED, {0, 1, 5, 0, 0}, " 150.0", {0, 1, 5, 0, 0}}, // thousands 0 corrects nothing
        {EXTENDED, {0, 0, 5, 0, 0}, " 050.0", {0, 0, 5, 0, 0}},
        {EXTENDED, {0, 9, 5, 0, 0}, " 950.0", {0, 9, 5, 0, 0}},
        {EXTENDED, {1, 5, 0, 0, 5}, "1500.5", {1, 5, 0, 0, 5}},
        {EXTENDED, {1, 6, 4, 5, 5}, "1645.5", {1, 6, 4, 5, 5}},
        {EXTENDED, {1, 7, 4, 5, 5}, "1645.5", {1, 6, 4, 5, 5}},
        {EXTENDED, {1, 8, 4, 5, 5}, "1645.5", {1, 6, 4, 5, 5}},
        {EXTENDED, {1, 9, 4, 5, 5}, "1645.5", {1, 6, 4, 5, 5}},
        {EXTENDED, {1, 127, 4, 5, 5}, "1645.5", {1, 6, 4, 5, 5}},
        {EXTENDED, {1, 0, 0, 0, 0}, "1000.0", {1, 0, 0, 0, 0}},
        {EXTENDED, {2, 8, 0, 0, 0}, "2600.0", {2, 6, 0, 0, 0}},
        {EXTENDED, {-1, 9, 0, 0, 1}, "-600.1", {-1, 6, 0, 0, 1}},
        {EXTENDED, {1, -5, 12, 0, -1}, "1--0.-", {1, -5, 12, 0, -1}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Standby(c.mode, c.before), c.text) << "mode " << c.mode << ", " << c.before;
        EXPECT_EQ(Register(), c.after) << "mode " << c.mode << ", " << c.before;
    }
}

TEST_F(Readout, FetchOrder) {
    for (double mode : {STANDARD, EXTENDED}) {
        Active(mode, 0x345, 0x105);
        EXPECT_EQ(host.Take(), (std::vector<std::string>{"FetchVariable 16", "FetchVariable 18",
                                                         "FetchVariable 17"}))
            << "mode " << mode;
        Standby(mode, {1, 2, 3, 4, 5});
        EXPECT_EQ(host.Take(), (std::vector<std::string>{"FetchVariable 17"})) << "mode " << mode;
    }
}

// Both gates must be bit for bit 1.0; otherwise six blanks, no fetch and no
// correction, whatever the host's variables hold.
TEST_F(Readout, DisplayGate) {
    const double ABOVE_ONE = nextafter(1.0, 2.0), BELOW_ONE = nextafter(1.0, 0.0);
    struct {
        uint64_t a, b;
        bool shown;
    } cases[] = {
        {ONE, ONE, true},
        {BitsOf(2.0), ONE, false},
        {ONE, BitsOf(2.0), false},
        {BitsOf(0.9999), ONE, false},
        {BitsOf(ABOVE_ONE), ONE, false},
        {ONE, BitsOf(BELOW_ONE), false},
        {ONE, BitsOf(0.0), false},
        {BitsOf(0.0), ONE, false},
        {BitsOf(0.0), BitsOf(0.0), false},
        {BitsOf(-1.0), BitsOf(-1.0), false},
        {BitsOf(NAN), ONE, false},
        {0x000000003FF00000, ONE, false}, // the two words of 1.0 the wrong way round
    };
    for (const auto &c : cases) {
        memcpy(&DisplayGateA.value, &c.a, sizeof c.a);
        memcpy(&DisplayGateB.value, &c.b, sizeof c.b);
        ActiveFrequency.value.word  = 0;
        ExtendedTuning.value.number = 0.0;
        host.Take();
        std::string gates = Hex(c.a) + " and " + Hex(c.b);
        // A hundreds digit that the open gate would correct in Standard, and
        // a mode value that a fetch would change.
        std::string activeText  = Active(EXTENDED, 0x345, 0);
        std::string standbyText = Standby(STANDARD, {1, 0, 5, 0, 7});
        if (c.shown) {
            EXPECT_EQ(activeText, " 345.0") << gates;
            EXPECT_EQ(standbyText, " 250  ") << gates;
            continue;
        }
        EXPECT_EQ(activeText, "      ") << gates;
        EXPECT_EQ(standbyText, "      ") << gates;
        EXPECT_EQ(host.Take(), std::vector<std::string>{}) << gates;
        EXPECT_EQ(Register(), (RegisterDigits{1, 0, 5, 0, 7})) << gates;
        EXPECT_EQ(ActiveFrequency.value.word, 0u) << gates;
        EXPECT_EQ(BitsOf(ExtendedTuning.value.number), 0u) << gates;
    }
}

// The corrections stay in the register: the tuning goes on from the
// corrected digit, the swap sends it and the save writes it.
TEST_F(Readout, CorrectionsPersist) {
    Standby(STANDARD, {1, 0, 5, 0, 7});
    EXPECT_EQ(Register(), (RegisterDigits{1, 2, 5, 0, 7}));
    host.SetNumber(VAR_EXTENDED_TUNING, EXTENDED);
    StandbyReadoutCallback(0.0);
    EXPECT_EQ(standby.Text(), "1250.7");
    SaveStandby();
    EXPECT_EQ(SavedText(), "12507");
    StandbyHundredsUp(0, 0);
    EXPECT_EQ(Register(), (RegisterDigits{1, 3, 5, 0, 7}));

    Standby(EXTENDED, {1, 8, 4, 5, 5});
    host.Take();
    SaveStandby();
    EXPECT_EQ(SavedText(), "16455");
    SwapFrequencies(0, 0);
    EXPECT_EQ(host.Take(),
              (std::vector<std::string>{"FetchVariable 16", "FetchVariable 18",
                                        "SendEvent 0x100B2 0x645", "SendEvent 0x101FF 0x105"}));
}

// Each callback decides the mode by its own fetch; the tuning then follows
// the later one.
TEST_F(Readout, ModeChangingBetweenTheTwoCallbacks) {
    SetRegister({1, 2, 3, 4, 5});
    host.SetWord(VAR_ACTIVE_FREQUENCY, 0x357);
    host.SetWord(VAR_ACTIVE_EXTENSION, 0x009);
    host.SetNumber(VAR_EXTENDED_TUNING, STANDARD);
    ActiveReadoutCallback(0.0);
    host.SetNumber(VAR_EXTENDED_TUNING, EXTENDED);
    StandbyReadoutCallback(0.0);
    EXPECT_EQ(active.Text(), " 357  ");
    EXPECT_EQ(standby.Text(), "1234.5");
    EXPECT_EQ(CurrentTuningMode(), Extended);
}

// The argument comes back bit for bit on every path. (A signalling NaN is
// left out: on the 32-bit target the float return register quietens it.)
TEST_F(Readout, ReturnTheArgumentUnchanged) {
    const uint64_t arguments[] = {
        BitsOf(0.0),        BitsOf(-0.0),       BitsOf(1.0),        BitsOf(-123.456),
        BitsOf(INFINITY),   BitsOf(-INFINITY),  0x0000000000000001, 0x7FF8000000000000,
        0x7FF8DEADBEEF0001, 0xFFFFFFFFFFFFFFFF, 0xFFF8000000000042,
    };
    struct {
        bool shown;
        double mode;
        uint32_t extension;
        RegisterDigits standby;
    } paths[] = {
        {false, STANDARD, 0, {0, 2, 0, 0, 0}},
        {true, STANDARD, 0, {0, 1, 0, 0, 0}},
        {true, EXTENDED, 0x005, {0, 2, 0, 0, 0}},
        {true, EXTENDED, 0x105, {1, 9, 0, 0, 0}},
    };
    for (const auto &path : paths) {
        host.PowerDisplay(path.shown);
        host.SetNumber(VAR_EXTENDED_TUNING, path.mode);
        host.SetWord(VAR_ACTIVE_EXTENSION, path.extension);
        for (uint64_t bits : arguments) {
            SetRegister(path.standby);
            EXPECT_EQ(BitsOf(ActiveReadoutCallback(FromBits(bits))), bits) << Hex(bits);
            EXPECT_EQ(BitsOf(StandbyReadoutCallback(FromBits(bits))), bits) << Hex(bits);
        }
    }
}

// Whatever any standby digit holds, in either mode, the text is six
// characters and the terminator; a digit outside 0 to 9 shows as '-'.
TEST_F(Readout, StandbyTextStaysSixCharactersForEveryDigitValue) {
    for (double mode : {STANDARD, EXTENDED}) {
        for (int thousands : {0, 1}) {
            for (int digit = 0; digit < 5; digit++) {
                for (int value = -128; value <= 127; value++) {
                    int d[5]         = {thousands, 5, 3, 4, 5};
                    d[digit]         = value;
                    std::string text = Standby(mode, {d[0], d[1], d[2], d[3], d[4]});
                    ASSERT_EQ(text.size(), 6u)
                        << text << ": mode " << mode << ", digit " << digit << " = " << value;
                    ASSERT_EQ(text.find_first_not_of("0123456789 .-"), std::string::npos) << text;
                }
            }
        }
    }
}

// The same for every value of every 4-bit field of the host's encodings.
// The extension has bit 12 set, so that its thousands place always shows.
TEST_F(Readout, ActiveTextStaysSixCharactersForEveryField) {
    struct {
        int word; // 0 the frequency, 1 the extension
        int shift;
        size_t position;
    } fields[] = {{0, 8, 1}, {0, 4, 2}, {0, 0, 3}, {1, 8, 0}, {1, 0, 5}};
    for (const auto &field : fields) {
        for (uint32_t value = 0; value < 16; value++) {
            uint32_t words[2] = {0x345, 0x1105};
            uint32_t &word    = words[field.word];
            word              = (word & ~(0xFu << field.shift)) | value << field.shift;
            std::string text  = Active(EXTENDED, words[0], words[1]);
            char shown        = value <= 9 ? char('0' + value) : '-';
            EXPECT_EQ(text.size(), 6u) << text;
            EXPECT_EQ(text[field.position], shown) << Hex(words[0]) << " " << Hex(words[1]);
            EXPECT_EQ(Active(STANDARD, words[0], words[1]).size(), 6u);
        }
    }
}

// A readout whose element has no buffer yet writes nothing and still
// returns its argument.
TEST_F(Readout, NoBufferWritesNothing) {
    ActiveReadoutText.buffer  = nullptr;
    StandbyReadoutText.buffer = nullptr;
    for (bool shown : {false, true}) {
        host.PowerDisplay(shown);
        EXPECT_EQ(ActiveReadoutCallback(2.5), 2.5);
        EXPECT_EQ(StandbyReadoutCallback(-7.0), -7.0);
    }
    EXPECT_EQ(active.Text(), "xxxxxxx [length 7]");
    EXPECT_EQ(standby.Text(), "xxxxxxx [length 7]");
}
