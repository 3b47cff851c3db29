// The checks of a module's addresses at the edges of its parts: what lies
// exactly inside is taken, a byte further is not, and each flaw is named;
// and the checks of its values at the edges of the faceplate and of
// gauge-host's limits.
#include <gtest/gtest.h>
#include <string.h>

#include "host/module/image.h"

namespace {

// A made-up image: data [0, 64), code that cannot be read [64, 128), a gap,
// read-only data [144, 256), the last part.
alignas(64) uint8_t Bytes[256];

// Each part is a half-open range of addresses, so offset 64 already belongs to the code and offset
// 256 to nothing. The gap [128, 144) is in no part, which lets the tests tell an address between
// two parts from one past the last.
ModuleImage Image(void) {
    // Bytes is aligned to 64, so an offset that is a multiple of 8 is also an address that is one.
    // The alignment cases below count on this.
    uintptr_t base = reinterpret_cast<uintptr_t>(Bytes);
    return {.parts = {{base, base + 64, READABLE | WRITABLE},
                      {base + 64, base + 128, EXECUTABLE},
                      {base + 144, base + 256, READABLE}}};
}

// "WHAT (0x...) " with every digit of the build's width, then the flaw.
std::string Named(const char *what, size_t offset, const char *flaw) {
    // The longest address is "0x", 16 digits and the closing zero, 19 characters in a 64-bit
    // build.
    char address[24];
    // The star takes the width from the argument list as an int, hence the cast: 16 digits in a
    // 64-bit build, 8 in a 32-bit one, padded with zeros and in capitals.
    snprintf(address, sizeof address, "0x%0*llX", int(2 * sizeof(void *)),
             (unsigned long long)(reinterpret_cast<uintptr_t>(Bytes) + offset));
    return std::string(what) + " (" + address + ") " + flaw;
}

TEST(ModuleImage, RecordsAtTheEdgesOfTheirParts) {
    // The wording depends on where a record ends. From 56, 16 bytes reach 72, past the data's end
    // at 64 but still within the image, so "its part" is named; from 248 they reach 264, past the
    // last part, so "the module" is. Offset 4 fails with alignment 8 and passes with 4, since the
    // caller sets the alignment. Offset 144 passes for reading and fails once writing is asked for
    // too.
    const struct {
        size_t offset, size, alignment;
        unsigned access;
        const char *flaw; // null: taken
    } cases[] = {
        {0, 64, 8, READABLE | WRITABLE, nullptr},
        {48, 16, 8, READABLE, nullptr},
        {56, 16, 8, READABLE, "runs past the end of its part of the module"},
        {63, 1, 1, READABLE, nullptr},
        {4, 8, 8, READABLE, "is not aligned to 8 bytes"},
        {4, 4, 4, READABLE, nullptr},
        {64, 8, 8, READABLE, "lies in a part of the module that cannot be read"},
        {128, 8, 8, READABLE, "lies outside the module"},
        {143, 1, 1, READABLE, "lies outside the module"},
        {144, 8, 8, READABLE, nullptr},
        {144, 8, 8, READABLE | WRITABLE, "lies in a read-only part of the module"},
        {248, 8, 8, READABLE, nullptr},
        {248, 16, 8, READABLE, "runs past the end of the module"},
        {256, 1, 1, READABLE, "lies outside the module"},
    };
    ModuleImage image = Image();
    for (const auto &c : cases) {
        // A new string for each case, so that a taken record is also shown to leave the problem
        // empty.
        std::string problem;
        bool taken = CheckRecord(image, Bytes + c.offset, c.size, c.alignment, c.access, problem,
                                 "the record");
        EXPECT_EQ(taken, c.flaw == nullptr) << c.offset << " " << c.size;
        EXPECT_EQ(problem, c.flaw ? Named("the record", c.offset, c.flaw) : "");
    }
}

TEST(ModuleImage, RoutinesOnlyInCode) {
    // Being in no part and being in a part that is not code are told apart: 128 is in the gap,
    // while 0 and 200 are in parts without EXECUTABLE. The last byte, 127, is taken, so a
    // routine's address is held to no alignment and no length.
    const struct {
        size_t offset;
        const char *flaw;
    } cases[] = {
        {64, nullptr},
        {127, nullptr},
        {128, "lies outside the module"},
        {0, "lies outside the module's code"},
        {200, "lies outside the module's code"},
    };
    ModuleImage image = Image();
    for (const auto &c : cases) {
        std::string problem;
        // The address goes in as a number, and the name as a printf format with its arguments,
        // which here make "GaugeHeader word 9".
        bool taken = CheckRoutine(image, reinterpret_cast<uintptr_t>(Bytes + c.offset), problem,
                                  "%s word %d", "GaugeHeader", 9);
        EXPECT_EQ(taken, c.flaw == nullptr) << c.offset;
        EXPECT_EQ(problem, c.flaw ? Named("GaugeHeader word 9", c.offset, c.flaw) : "");
    }
}

// A list is taken when its end record is whole inside the part.
TEST(ModuleImage, MouseAreaListsEndInsideTheirPart) {
    // 112 is the size of the last part, 256 - 144, rounded down to whole records. At 40 bytes a
    // record, for example, room would be 80, first 176 and count 2. At least two records must fit,
    // because the end of this test writes areas[1].
    const size_t room  = 112 / sizeof(MouseArea) * sizeof(MouseArea);
    // Ending exactly at 256 means that the record after the last one would start outside the
    // image. The start stays aligned for a MouseArea, since a type's size is a multiple of its
    // alignment.
    const size_t first = 256 - room; // the records fill the last part's end
    const size_t count = room / sizeof(MouseArea);
    ModuleImage image  = Image();
    auto *areas        = reinterpret_cast<MouseArea *>(Bytes + first);
    // ended: the record, from 1, that ends the list; 0 for none.
    for (size_t ended = 0; ended <= count; ended++) {
        // Zeroing leaves each routine null, and the lists below are still expected to be taken: a
        // click area without a routine is no flaw.
        memset(Bytes + first, 0, room);
        // With ended at 0 no record matches and the list has no end. Records after the end are
        // click areas again, so reading on past it would show in the count.
        for (size_t i = 0; i < count; i++)
            areas[i].kind = i + 1 == ended ? AREA_END : AREA_CLICK;
        size_t found = 0;
        std::string problem;
        bool taken = ReadMouseAreas(image, areas, found, problem);
        EXPECT_EQ(taken, ended > 0) << ended;
        if (taken) {
            // The count includes the end record: a list that is nothing but its end gives 1.
            EXPECT_EQ(found, ended);
        }
        // The address named is that of the list's start, not of the place where the missing record
        // would be.
        EXPECT_EQ(problem,
                  ended ? "" : Named("MouseAreaList", first, "runs past the end of the module"));
    }
    // A click area's routine must lie in code; one outside it is named.
    areas[0].kind    = AREA_CLICK;
    // Offset 16 is in the data part, which can be read and written but is not code. The message
    // carries this address, not that of the record.
    areas[0].routine = reinterpret_cast<MouseRoutine>(Bytes + 16);
    // The list is properly ended, so the routine is the one thing left to refuse.
    areas[1].kind    = AREA_END;
    size_t found     = 0;
    std::string problem;
    EXPECT_FALSE(ReadMouseAreas(image, areas, found, problem));
    EXPECT_EQ(problem, Named("mouse area 1 word 9", 16, "lies outside the module's code"));
}

// ---- values

const Faceplate FACEPLATE = {340, 71};

// A picture as first element gives the faceplate its own size, and the gauge's width is ignored,
// even at 0. With a text first, or no element at all, the gauge's width is used with a height of
// 1. For a picture the limits are 1 to 1024 a side and a height of at most three times the width:
// 1 by 3 passes, 1 by 4 does not.
TEST(ModuleValues, TheFaceplateThatTheFirstElementMakes) {
    GaugeRecord gauge    = {};
    PanelElement picture = {.kind = ELEMENT_STATIC_PICTURE, .bitmap = 4096};
    PanelElement text    = {.kind = ELEMENT_TEXT};
    const struct {
        const PanelElement *first;
        // Unsigned, so 0xFFFFFFFF is reported as 4294967295 and not as -1.
        uint32_t gaugeWidth;
        int32_t width, height; // the picture's
        Faceplate made;        // {0, 0}: refused
        const char *problem;
    } cases[] = {
        {&picture, 0, 340, 71, {340, 71}, ""},
        {&picture, 0, 1024, 1024, {1024, 1024}, ""},
        {&picture, 0, 1, 3, {1, 3}, ""},
        {&picture, 0, 1, 1, {1, 1}, ""},
        {&picture,
         0,
         1,
         0,
         {},
         "the faceplate, element 1 (picture 4096), 1 by 0 is not 1 to 1024 pixels a side and at "
         "most three times as tall as wide"},
        {&picture,
         0,
         1,
         4,
         {},
         "the faceplate, element 1 (picture 4096), 1 by 4 is not 1 to 1024 pixels a side and at "
         "most three times as tall as wide"},
        {&picture,
         0,
         1025,
         71,
         {},
         "the faceplate, element 1 (picture 4096), 1025 by 71 is not 1 to 1024 pixels a side and "
         "at most three times as tall as wide"},
        {&picture,
         0,
         0,
         71,
         {},
         "the faceplate, element 1 (picture 4096), 0 by 71 is not 1 to 1024 pixels a side and at "
         "most three times as tall as wide"},
        {&text, 340, 0, 0, {340, 1}, ""},
        {nullptr, 1, 0, 0, {1, 1}, ""},
        {nullptr, 1024, 0, 0, {1024, 1}, ""},
        {&text, 1025, 0, 0, {}, "GaugeHeader width 1025 is not from 1 to 1024"},
        {nullptr, 0, 0, 0, {}, "GaugeHeader width 0 is not from 1 to 1024"},
        {&text, 0xFFFFFFFF, 0, 0, {}, "GaugeHeader width 4294967295 is not from 1 to 1024"},
    };
    for (const auto &c : cases) {
        // The one gauge is shared by the cases, so its width is set anew before each call.
        gauge.width         = c.gaugeWidth;
        Faceplate faceplate = {};
        std::string problem;
        bool taken = FaceplateOf(&gauge, c.first, c.width, c.height, faceplate, problem);
        // A width of 0 can mark a refusal because no accepted faceplate is narrower than 1.
        EXPECT_EQ(taken, c.made.width != 0) << c.gaugeWidth << " " << c.width << " " << c.height;
        EXPECT_EQ(problem, c.problem);
        if (taken) {
            EXPECT_EQ(faceplate.width, c.made.width);
            EXPECT_EQ(faceplate.height, c.made.height);
        }
    }
}

// The gauge's layout, its readout's settings inside a readable part.
struct Layout {
    // The starting values are all acceptable, so a case that changes one of them is refused for
    // that change alone.
    TextSettings settings  = {.width = 84, .height = 33, .length = 6};
    PanelElement faceplate = {.kind = ELEMENT_STATIC_PICTURE, .bitmap = 4096};
    PanelElement knob      = {.kind = ELEMENT_ICON, .bitmap = 8192, .x = 244, .y = 41};
    // This points into the same object. A copy of a Layout would still point at the first one's
    // settings, outside the copy's Image, so the tests build each Layout in place.
    PanelElement readout   = {.kind = ELEMENT_TEXT, .x = 42, .y = 7, .text = &settings};
    PanelElement other     = {.kind = 7, .x = -1000, .y = -1000}; // a kind that is not drawn

    // The part covers the text settings and nothing else. The elements lie outside it and are
    // still taken, so the values' check must look up no element's own address in the image.
    ModuleImage Image(void) const {
        uintptr_t at = reinterpret_cast<uintptr_t>(&settings);
        return {.parts = {{at, at + sizeof settings, READABLE}}};
    }
    // The order gives the numbers in the messages, counted from 1: the knob is element 2, the
    // readout element 3. The pointers are good only while the Layout lives.
    std::vector<PanelElement *> Tree(void) { return {&faceplate, &knob, &readout, &other}; }
};

// A picture or icon is judged by its corner alone, so 339,70 is the last place taken. A text is
// judged by its whole box: 7 + 64 = 71 fits and 7 + 65 does not; 256 + 84 = 340 fits and 257 + 84
// does not. The cases near the limits of int32_t demand that the sums do not wrap: 42 + 0x7FFFFFFF
// in 32 bits would overflow.
TEST(ModuleValues, ElementsInsideTheFaceplate) {
    const struct {
        // A lambda without captures converts to a plain function pointer, which lets the table
        // hold the changes.
        void (*change)(Layout &);
        const char *problem;
    } cases[] = {
        {[](Layout &) {}, ""},
        {[](Layout &l) { l.knob.x = 339, l.knob.y = 70; }, ""},
        {[](Layout &l) { l.knob.x = 340; },
         "element 2 (icon 8192) at 340,41 lies outside the 340 by 71 faceplate"},
        {[](Layout &l) { l.knob.y = -1; },
         "element 2 (icon 8192) at 244,-1 lies outside the 340 by 71 faceplate"},
        {[](Layout &l) { l.knob.y = 71; },
         "element 2 (icon 8192) at 244,71 lies outside the 340 by 71 faceplate"},
        {[](Layout &l) { l.faceplate.x = 0x7FFFFF00; },
         "element 1 (picture 4096) at 2147483392,0 lies outside the 340 by 71 faceplate"},
        {[](Layout &l) { l.settings.height = 64; }, ""},
        {[](Layout &l) { l.settings.height = 65; },
         "element 3 (text) box 84 by 65 at 42,7 lies outside the 340 by 71 faceplate"},
        {[](Layout &l) { l.readout.x = 256; }, ""},
        {[](Layout &l) { l.readout.x = 257; },
         "element 3 (text) box 84 by 33 at 257,7 lies outside the 340 by 71 faceplate"},
        {[](Layout &l) { l.settings.width = -1; },
         "element 3 (text) box -1 by 33 at 42,7 lies outside the 340 by 71 faceplate"},
        {[](Layout &l) { l.settings.width = l.settings.height = 0x7FFFFFFF; },
         "element 3 (text) box 2147483647 by 2147483647 at 42,7 lies outside the 340 by 71 "
         "faceplate"},
        {[](Layout &l) { l.readout.x = l.readout.y = INT32_MIN; },
         "element 3 (text) box 84 by 33 at -2147483648,-2147483648 lies outside the 340 by 71 "
         "faceplate"},
        {[](Layout &l) { l.settings.length = 0; }, ""},
        {[](Layout &l) { l.settings.length = 256; }, ""},
        {[](Layout &l) { l.settings.length = 257; },
         "element 3 (text) length 257 is not from 0 to 256"},
        {[](Layout &l) { l.settings.length = -1; },
         "element 3 (text) length -1 is not from 0 to 256"},
        {[](Layout &l) { l.readout.text = nullptr; },
         "element 3 (text) has no text settings, word 13"},
    };
    for (const auto &c : cases) {
        // Built anew for each case, so no change carries over into the next.
        Layout layout;
        c.change(layout);
        std::string problem;
        // The limit of 64 is far above the four elements, so it plays no part here.
        bool taken = CheckElementValues(layout.Image(), layout.Tree(), 64, FACEPLATE, problem);
        EXPECT_EQ(taken, !*c.problem) << c.problem;
        EXPECT_EQ(problem, c.problem);
    }
}

// Before the faceplate is known only the numbers that need none; a tree
// longer than the limit is refused before anything of it is looked at.
TEST(ModuleValues, WithoutTheFaceplateAndPastTheLimit) {
    Layout layout;
    // 2147483392 is outside any faceplate, yet the tree is taken below, because an empty Faceplate
    // stands for one not yet known and the places are then passed over.
    layout.knob.x = 0x7FFFFF00;
    std::string problem;
    EXPECT_TRUE(CheckElementValues(layout.Image(), layout.Tree(), 64, {}, problem)) << problem;
    layout.settings.length = -1;
    EXPECT_FALSE(CheckElementValues(layout.Image(), layout.Tree(), 64, {}, problem));
    EXPECT_EQ(problem, "element 3 (text) length -1 is not from 0 to 256");
    // An empty tree under a limit of 0 is taken: the limit is the largest count allowed, not the
    // first one refused.
    EXPECT_TRUE(CheckElementValues(layout.Image(), {}, 0, FACEPLATE, problem));
    // The layout still has the length of -1 and the far-off knob, so a message about the count
    // shows that the count is checked first.
    EXPECT_FALSE(CheckElementValues(layout.Image(), layout.Tree(), 3, FACEPLATE, problem));
    EXPECT_EQ(problem, "the element tree has more than 3 elements");
}

// A text's settings moved out of the module show as an address.
TEST(ModuleValues, TextSettingsReadAgain) {
    Layout layout;
    // The copy holds the same good values, so nothing but its address can be refused.
    TextSettings elsewhere = layout.settings;
    layout.readout.text    = &elsewhere;
    std::string problem;
    EXPECT_FALSE(CheckElementValues(layout.Image(), layout.Tree(), 64, FACEPLATE, problem));
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // The address differs from run to run, so the text before and after it is compared instead of
    // the whole. Here the element is named by its place, not its number.
    EXPECT_EQ(problem.rfind("the element at (42, 7) word 13 (0x", 0), 0u) << problem;
    EXPECT_NE(problem.find(") lies outside the module"), std::string::npos) << problem;
}

// Both the corner and the far edges count: 0 + 340 fits, 1 + 340 = 341 does not. Negative sizes
// need a check of their own, since 10 - 5 = 5 would pass as a right edge. The largest x plus the
// largest width must not wrap round to something that fits.
TEST(ModuleValues, ClickAreasInsideTheFaceplate) {
    const struct {
        MouseArea area;
        // Counted in records with the end included: the list of four passes at 4 and is refused at
        // 3.
        size_t limit;
        const char *problem;
    } cases[] = {
        {{.kind = AREA_CLICK, .x = 0, .y = 0, .width = 340, .height = 71}, 4, ""},
        {{.kind = AREA_CLICK, .x = 339, .y = 70, .width = 1, .height = 1}, 4, ""},
        {{.kind = AREA_CLICK, .x = 1, .y = 0, .width = 340, .height = 71},
         4,
         "mouse area 2 rectangle 340 by 71 at 1,0 lies outside the 340 by 71 faceplate"},
        {{.kind = AREA_CLICK, .x = 0, .y = 0, .width = 340, .height = 72},
         4,
         "mouse area 2 rectangle 340 by 72 at 0,0 lies outside the 340 by 71 faceplate"},
        {{.kind = AREA_CLICK, .x = 10, .y = 10, .width = -5, .height = 5},
         4,
         "mouse area 2 rectangle -5 by 5 at 10,10 lies outside the 340 by 71 faceplate"},
        {{.kind = AREA_CLICK, .x = 10, .y = 10, .width = 5, .height = -1},
         4,
         "mouse area 2 rectangle 5 by -1 at 10,10 lies outside the 340 by 71 faceplate"},
        {{.kind = AREA_CLICK, .x = -1, .y = 0, .width = 1, .height = 1},
         4,
         "mouse area 2 rectangle 1 by 1 at -1,0 lies outside the 340 by 71 faceplate"},
        // An empty rectangle inside the faceplate is taken; no click lands in it.
        {{.kind = AREA_CLICK, .x = 10, .y = 10, .width = 0, .height = 5}, 4, ""},
        {{.kind = AREA_CLICK, .x = 10, .y = 10, .width = 5, .height = 0}, 4, ""},
        {{.kind = AREA_CLICK, .x = 0x7FFFFFFF, .y = 0, .width = 0x7FFFFFFF, .height = 1},
         4,
         "mouse area 2 rectangle 2147483647 by 1 at 2147483647,0 lies outside the 340 by 71 "
         "faceplate"},
        // Only click areas are reached by a click.
        {{.kind = AREA_CLOSE, .x = -9, .y = -9, .width = -9, .height = -9}, 4, ""},
        {{.kind = AREA_CLICK, .x = 0, .y = 0, .width = 1, .height = 1},
         3,
         "MouseAreaList has more than 3 records"},
    };
    for (const auto &c : cases) {
        // The area under test is the second record, hence "mouse area 2" in the messages. The open
        // and close areas around it have no size and are passed over.
        MouseArea areas[4] = {
            {.kind = AREA_OPEN}, c.area, {.kind = AREA_CLOSE}, {.kind = AREA_END}};
        std::string problem;
        bool taken = CheckAreaValues(areas, 4, c.limit, FACEPLATE, problem);
        EXPECT_EQ(taken, !*c.problem) << c.problem;
        EXPECT_EQ(problem, c.problem);
        // Before the faceplate is known, only the length.
        EXPECT_EQ(CheckAreaValues(areas, 4, c.limit, {}, problem), c.limit >= 4);
    }
}

// The smallest faceplate, a pixel a side, is checked like any other, and
// the first record of a list as well as the later ones.
TEST(ModuleValues, TheSmallestFaceplate) {
    // One pixel must not be confused with {0, 0}, which stands for a faceplate not yet known and
    // would switch the checks of place off.
    const Faceplate pixel = {1, 1};
    Layout layout;
    layout.faceplate.bitmap          = 4096;
    // The readout is left out because its box of 84 by 33 could not fit in one pixel.
    std::vector<PanelElement *> tree = {&layout.faceplate, &layout.knob};
    std::string problem;
    // 0,0 is the one place inside, so a single step to x = 1 is already refused.
    layout.knob.x = layout.knob.y = 0;
    EXPECT_TRUE(CheckElementValues(layout.Image(), tree, 64, pixel, problem)) << problem;
    layout.knob.x = 1;
    EXPECT_FALSE(CheckElementValues(layout.Image(), tree, 64, pixel, problem));
    EXPECT_EQ(problem, "element 2 (icon 8192) at 1,0 lies outside the 1 by 1 faceplate");

    // The flaw is in the first record: 0 + 2 is past the height of 1. Set to 1 below, the
    // rectangle fills the faceplate exactly and is taken.
    MouseArea areas[2] = {{.kind = AREA_CLICK, .x = 0, .y = 0, .width = 1, .height = 2},
                          {.kind = AREA_END}};
    EXPECT_FALSE(CheckAreaValues(areas, 2, 4, pixel, problem));
    EXPECT_EQ(problem, "mouse area 1 rectangle 1 by 2 at 0,0 lies outside the 1 by 1 faceplate");
    areas[0].height = 1;
    EXPECT_TRUE(CheckAreaValues(areas, 2, 4, pixel, problem)) << problem;
}

// A tree of exactly the limit is read whole and taken; one element more is
// read as limit + 1 of them, which the values' check then refuses.
TEST(ModuleValues, ATreeAtTheLimit) {
    static struct {
        PanelElement root         = {.kind = ELEMENT_STATIC_PICTURE, .bitmap = 4096};
        PanelElement knob         = {.kind = ELEMENT_ICON, .bitmap = 8192};
        PanelElement lamp         = {.kind = ELEMENT_ICON, .bitmap = 8192};
        // Two children and a null that closes the list. The slots are filled below, once the
        // records have addresses.
        PanelElement *children[3] = {};
    } records;
    records.children[0]   = &records.knob;
    records.children[1]   = &records.lamp;
    records.root.children = records.children;
    uintptr_t at          = reinterpret_cast<uintptr_t>(&records);
    // Unlike Layout's, this part covers the elements and the array of children too, because
    // ReadElementTree follows their addresses through the image.
    ModuleImage image     = {.parts = {{at, at + sizeof records, READABLE | WRITABLE}}};
    const struct {
        size_t limit;
        size_t read;
        bool taken;
    } cases[] = {{3, 3, true}, {2, 3, false}, {1, 2, false}};
    // All three elements are at 0,0, inside the faceplate, so only their number can be refused.
    // Limit 2 reads 3 and limit 1 stops at 2, leaving the lamp unread.
    for (const auto &c : cases) {
        std::vector<PanelElement *> tree;
        std::string problem;
        // Reading succeeds even past the limit; the surplus element is what lets the next check
        // see that there are too many. A failure here ends the test, as there would be no tree to
        // judge.
        ASSERT_TRUE(ReadElementTree(image, &records.root, c.limit, tree, problem)) << problem;
        EXPECT_EQ(tree.size(), c.read) << c.limit;
        EXPECT_EQ(CheckElementValues(image, tree, c.limit, FACEPLATE, problem), c.taken) << c.limit;
    }
}

} // namespace
