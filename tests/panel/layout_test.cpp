// The panel description: the element records, the readout settings, the
// failure and highlight lists, the mouse areas and where clicks land, and
// the routines that belong to the layout alone.
#include <gtest/gtest.h>
#include <math.h>

#include "support/test_host.h"

namespace {

// Turns a routine pointer into text, so that comparisons and failure messages show names in place
// of addresses. Null gives "none", which lets a test expect that nothing is reached. A routine
// missing from the table gives "?", and two such routines would compare as equal by name, so a new
// mouse routine needs its row here.
const char *Name(MouseRoutine routine) {
    const struct {
        MouseRoutine routine;
        const char *name;
    } names[] = {
        {SwapFrequencies, "SwapFrequencies"},     {KnobClick, "KnobClick"},
        {StandbyHundredsUp, "StandbyHundredsUp"}, {StandbyTensUp, "StandbyTensUp"},
        {StandbyOnesUp, "StandbyOnesUp"},         {StandbyHundredsDown, "StandbyHundredsDown"},
        {StandbyTensDown, "StandbyTensDown"},     {StandbyOnesDown, "StandbyOnesDown"},
        {ActiveHundredsUp, "ActiveHundredsUp"},   {ActiveTensUp, "ActiveTensUp"},
        {ActiveOnesUp, "ActiveOnesUp"},           {ActiveHundredsDown, "ActiveHundredsDown"},
        {ActiveTensDown, "ActiveTensDown"},       {ActiveOnesDown, "ActiveOnesDown"},
    };
    if (!routine) return "none";
    for (const auto &n : names)
        if (n.routine == routine) return n.name;
    return "?";
}

// The right and bottom edges are exclusive: an area at x 120 with width 23 holds 120 to 142 and
// not 143. Records of the open, close and end kinds hold no point, so callers may run over the
// whole list without stopping at the end record.
bool Holds(const MouseArea &area, int x, int y) {
    return area.kind == AREA_CLICK && x >= area.x && x < area.x + area.width && y >= area.y &&
           y < area.y + area.height;
}

// What a click at a faceplate pixel reaches: the routine of the first
// clickable area that holds it, as the host dispatches.
MouseRoutine ClickAt(int x, int y) {
    // List order decides when areas share a pixel, since the first match returns at once.
    for (const MouseArea &area : MouseAreaList)
        if (Holds(area, x, y)) return area.routine;
    return nullptr;
}

// Counts the clickable areas that hold the pixel. ClickAt stops at its first match and would hide
// a second area beneath it; this count brings it out.
int AreasAt(int x, int y) {
    int count = 0;
    for (const MouseArea &area : MouseAreaList)
        count += Holds(area, x, y);
    return count;
}

// The defaulted comparison takes all four members, so one EXPECT_EQ checks a whole position and
// size.
struct Rect {
    int x, y, width, height;
    bool operator==(const Rect &) const = default;
};

// GoogleTest finds this operator through the namespace of Rect and prints both rectangles with it
// when a comparison fails.
std::ostream &operator<<(std::ostream &out, const Rect &r) {
    return out << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
}

// Every pixel of the rectangle reaches the routine, through one area only.
void ExpectEveryPixelReaches(Rect r, MouseRoutine routine, const std::string &what) {
    // An ASSERT leaves only this helper, at the first wrong pixel. A misplaced area therefore
    // gives one message per rectangle instead of hundreds, and the calling test goes on with its
    // next rectangle.
    for (int y = r.y; y < r.y + r.height; y++) {
        for (int x = r.x; x < r.x + r.width; x++) {
            ASSERT_EQ(Name(ClickAt(x, y)), std::string(Name(routine)))
                << what << " at (" << x << ", " << y << ")";
            // The limit is "at most one" and not "exactly one", because the helper is also called
            // with a null routine for regions where no area may lie.
            ASSERT_LE(AreasAt(x, y), 1) << what << " at (" << x << ", " << y << ")";
        }
    }
}

// Faceplate pixels: the left edges of the two readout boxes, their common top, and the width of
// one character. Six characters of 14 make a box 84 wide, so the active box spans x 42 to 125.
const int ACTIVE_BOX = 42, STANDBY_BOX = 155, BOX_TOP = 7, CHARACTER = 14;
// The click rows start 11 pixels below the box top (7 + 11 = 18) and follow each other directly
// (18 + 11 = 29). The lower row ends at 40, which is also the box's bottom edge, 7 + 33.
const int UP_ROW = 18, DOWN_ROW = 29, ROW_HEIGHT = 11;

} // namespace

// Compares the list record by record, in order, so moving a record fails as surely as changing
// one. The opening, closing and end records are part of the expected list.
TEST(MouseAreas, EveryRecordAsListed) {
    struct {
        int32_t kind, x, y, width, height, cursor;
        uint32_t flags;
        MouseRoutine routine;
    } expected[MOUSE_AREA_COUNT] = {
        {AREA_OPEN, 0, 0, 0, 0, -1, 0, nullptr},
        {AREA_CLICK, 120, 50, 23, 17, 5, 0x20000000, SwapFrequencies},
        {AREA_CLICK, 244, 41, 24, 24, 5, 0x20000000, KnobClick},
        {AREA_CLICK, 155, 18, 28, 11, 1, 0x20200000, StandbyHundredsUp},
        {AREA_CLICK, 183, 18, 14, 11, 1, 0x20200000, StandbyTensUp},
        {AREA_CLICK, 197, 18, 42, 11, 1, 0x20200000, StandbyOnesUp},
        {AREA_CLICK, 155, 29, 28, 11, 2, 0x20200000, StandbyHundredsDown},
        {AREA_CLICK, 183, 29, 14, 11, 2, 0x20200000, StandbyTensDown},
        {AREA_CLICK, 197, 29, 42, 11, 2, 0x20200000, StandbyOnesDown},
        {AREA_CLICK, 42, 18, 28, 11, 1, 0x20200000, ActiveHundredsUp},
        {AREA_CLICK, 70, 18, 14, 11, 1, 0x20200000, ActiveTensUp},
        {AREA_CLICK, 84, 18, 42, 11, 1, 0x20200000, ActiveOnesUp},
        {AREA_CLICK, 42, 29, 28, 11, 2, 0x20200000, ActiveHundredsDown},
        {AREA_CLICK, 70, 29, 14, 11, 2, 0x20200000, ActiveTensDown},
        {AREA_CLICK, 84, 29, 42, 11, 2, 0x20200000, ActiveOnesDown},
        {AREA_CLOSE, 0, 0, 0, 0, -1, 0, nullptr},
        {AREA_END, 0, 0, 0, 0, -1, 0, nullptr},
    };
    // The table above uses the constants' names, so a changed value would alter both sides and
    // pass unseen. These numbers pin the values themselves.
    static_assert(AREA_END == 0 && AREA_OPEN == 1 && AREA_CLICK == 2 && AREA_CLOSE == 3);
    for (int i = 0; i < MOUSE_AREA_COUNT; i++) {
        const MouseArea &area = MouseAreaList[i];
        const auto &e         = expected[i];
        // Records are numbered from 1 in failure messages: "record 1" is the opening record at
        // index 0.
        SCOPED_TRACE("record " + std::to_string(i + 1));
        EXPECT_EQ(area.kind, e.kind);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((Rect{area.x, area.y, area.width, area.height}),
                  (Rect{e.x, e.y, e.width, e.height}));
        EXPECT_EQ(area.cursor, e.cursor);
        EXPECT_EQ(area.flags, e.flags);
        EXPECT_STREQ(Name(area.routine), Name(e.routine));
        // These two fields have no column in the table because they must be zero in every record.
        EXPECT_EQ(area.helpId, 0u);
        EXPECT_EQ(area.hostWord, 0u);
    }
}

TEST(MouseAreas, NoTwoAreasOverlap) {
    for (const MouseArea &a : MouseAreaList) {
        for (const MouseArea &b : MouseAreaList) {
            // An area is not compared with itself, and the zero-sized bracket and end records take
            // no clicks.
            if (&a == &b || a.kind != AREA_CLICK || b.kind != AREA_CLICK) continue;
            // Two rectangles are apart if one ends at or before the other's start along either
            // axis. Touching edges count as apart: the standby hundreds area ends at 155 + 28 =
            // 183, exactly where the tens area starts.
            bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                         b.y + b.height <= a.y;
            EXPECT_TRUE(apart) << Name(a.routine) << " and " << Name(b.routine);
        }
    }
}

// Each readout's rows follow its 14-pixel character grid: characters 0 and
// 1 reach the hundreds routine, 2 the tens, 3 to 5 the ones, so each row
// covers the box's 84 pixels without a gap.
TEST(MouseAreas, ClicksOnEachCharacterReachItsRoutine) {
    struct {
        const char *readout;
        int box;
        MouseRoutine up[3], down[3];
    } readouts[] = {
        {"active",
         ACTIVE_BOX,
         {ActiveHundredsUp, ActiveTensUp, ActiveOnesUp},
         {ActiveHundredsDown, ActiveTensDown, ActiveOnesDown}},
        {"standby",
         STANDBY_BOX,
         {StandbyHundredsUp, StandbyTensUp, StandbyOnesUp},
         {StandbyHundredsDown, StandbyTensDown, StandbyOnesDown}},
    };
    // Maps a character's position to its index in the up and down arrays: character 1 gives 0, the
    // hundreds, and character 4 gives 2, the ones.
    const int group[6] = {0, 0, 1, 2, 2, 2};
    for (const auto &r : readouts) {
        for (int c = 0; c < 6; c++) {
            std::string what = std::string(r.readout) + " character " + std::to_string(c);
            // For standby character 3 this is x 155 + 14 * 3 = 197 to 210, y 18 to 28, the first
            // cell of the ones area.
            Rect cell        = {r.box + CHARACTER * c, UP_ROW, CHARACTER, ROW_HEIGHT};
            ExpectEveryPixelReaches(cell, r.up[group[c]], what + ", upper row");
            cell.y = DOWN_ROW;
            ExpectEveryPixelReaches(cell, r.down[group[c]], what + ", lower row");
        }
        // Just outside the box on either side, nothing.
        for (int y = UP_ROW; y < DOWN_ROW + ROW_HEIGHT; y++) {
            // The last pixel left of the box, 41 for the active readout.
            EXPECT_EQ(ClickAt(r.box - 1, y), nullptr) << r.readout << " y " << y;
            // The first pixel past the box: 42 + 84 = 126 for the active readout, as the area's
            // right edge is exclusive.
            EXPECT_EQ(ClickAt(r.box + 84, y), nullptr) << r.readout << " y " << y;
        }
    }
}

// The FRQ area is a little larger than its painted button: x 120 to 142 around 121 to 141, y 50 to
// 66 around 53 to 65. The knob's area matches its picture exactly.
TEST(MouseAreas, PushAreasCoverTheirPictures) {
    ExpectEveryPixelReaches({121, 53, 21, 13}, SwapFrequencies, "the painted FRQ button");
    ExpectEveryPixelReaches({244, 41, 24, 24}, KnobClick, "the knob picture");
}

// With a null routine the helper demands that no pixel of the rectangle lies in a clickable area.
// Some parts end right at one: the arrow's last row is y 49 and the FRQ area starts at 50, and the
// top 11 rows of a box end at 17, just above the upper click row.
TEST(MouseAreas, PaintedOnlyPartsReachNothing) {
    struct {
        const char *what;
        Rect rect;
    } parts[] = {
        {"active box, top 11 rows", {ACTIVE_BOX, BOX_TOP, 84, 11}},
        {"standby box, top 11 rows", {STANDBY_BOX, BOX_TOP, 84, 11}},
        {"ADF button", {60, 53, 21, 13}},
        {"BFO button", {90, 53, 21, 13}},
        {"FLT/ET button", {152, 53, 21, 13}},
        {"ST/RT button", {184, 53, 21, 13}},
        {"arrow above FRQ", {124, 45, 16, 5}},
        {"large knob", {290, 20, 44, 48}},
    };
    for (const auto &part : parts)
        ExpectEveryPixelReaches(part.rect, nullptr, part.what);
}

// The active readout's highlight groups are the characters of its digit
// areas.
TEST(MouseAreas, HighlightGroupsMatchTheActiveDigitAreas) {
    // The three groups must stand in the order hundreds, tens, ones, since the loop pairs them by
    // index with the routines below.
    const HighlightRecord *groups = ActiveReadoutText.text->highlights;
    const MouseRoutine up[3]      = {ActiveHundredsUp, ActiveTensUp, ActiveOnesUp};
    const MouseRoutine down[3]    = {ActiveHundredsDown, ActiveTensDown, ActiveOnesDown};
    for (int g = 0; g < 3; g++) {
        for (int c = groups[g].first; c <= groups[g].last; c++) {
            // The middle of the character cell: character 2 gives 42 + 28 + 7 = 77, inside the
            // tens area of x 70 to 83.
            int x = ACTIVE_BOX + CHARACTER * c + CHARACTER / 2;
            EXPECT_EQ(ClickAt(x, UP_ROW), up[g]) << "character " << c;
            EXPECT_EQ(ClickAt(x, DOWN_ROW), down[g]) << "character " << c;
        }
    }
}

TEST(Elements, TreeAndRecords) {
    ASSERT_EQ(GaugeHeader.elements, GaugeElementList);
    EXPECT_EQ(GaugeElementList[0], &FaceplatePicture);
    EXPECT_EQ(GaugeElementList[1], nullptr);
    PanelElement *const *children = FaceplatePicture.children;
    // An ASSERT, because the lines below read through this pointer.
    ASSERT_NE(children, nullptr);
    EXPECT_EQ(children[0], &KnobPicture);
    EXPECT_EQ(children[1], &ActiveReadoutText);
    EXPECT_EQ(children[2], &StandbyReadoutText);
    // The list carries no count; this null entry ends it.
    EXPECT_EQ(children[3], nullptr);

    struct {
        const char *name;
        // A reference, so the checks read the gauge's own record and not a copy of it.
        const PanelElement &element;
        int32_t kind, bitmap, x, y;
        uint32_t flags;
        bool hasChildren, hasFailures;
        int32_t source;
        PictureCallback picture;
        TextCallback text;
        int32_t pictureCount;
    } expected[] = {
        {"FaceplatePicture", FaceplatePicture, ELEMENT_STATIC_PICTURE, 4096, 0, 0, 0x4003, true,
         false, 0, nullptr, nullptr, 0},
        {"KnobPicture", KnobPicture, ELEMENT_ICON, 8192, 244, 41, 0x4003, false, false, 0,
         KnobPictureCallback, nullptr, 2},
        {"ActiveReadoutText", ActiveReadoutText, ELEMENT_TEXT, -1, 42, 7, 6, false, true, 1,
         nullptr, ActiveReadoutCallback, 0},
        {"StandbyReadoutText", StandbyReadoutText, ELEMENT_TEXT, -1, 155, 7, 4, false, true, 1,
         nullptr, StandbyReadoutCallback, 0},
    };
    // Pins the numbers behind the kind names, which the table alone would not catch if they
    // changed.
    static_assert(ELEMENT_STATIC_PICTURE == 0 && ELEMENT_TEXT == 2 && ELEMENT_ICON == 4);
    for (const auto &e : expected) {
        SCOPED_TRACE(e.name);
        const PanelElement &el = e.element;
        EXPECT_EQ(el.kind, e.kind);
        EXPECT_EQ(el.bitmap, e.bitmap);
        EXPECT_EQ(el.x, e.x);
        EXPECT_EQ(el.y, e.y);
        EXPECT_EQ(el.flags, e.flags);
        EXPECT_EQ(el.owner, &GaugeHeader);
        EXPECT_EQ(el.children != nullptr, e.hasChildren);
        EXPECT_EQ(el.failures != nullptr, e.hasFailures);
        EXPECT_EQ(el.source, e.source);
        EXPECT_EQ(el.pictureCallback, e.picture);
        EXPECT_EQ(el.textCallback, e.text);
        EXPECT_EQ(el.pictureCount, e.pictureCount);
        // Text settings belong to the text elements alone; the pictures must have a null pointer
        // here.
        EXPECT_EQ(el.text != nullptr, e.kind == ELEMENT_TEXT);
        EXPECT_EQ(el.hostWords[0], 0u);
        EXPECT_EQ(el.hostWords[1], 0u);
    }
}

TEST(Elements, ReadoutSettingsAndLists) {
    // Both expected lists include their end records, and the loops compare those too, so a list
    // that grew or lost an entry fails.
    const FailureRecord failures[]     = {{5, 0, 0}, {1, 2, 0}, {0, 0, 0}};
    const HighlightRecord highlights[] = {{0x13, 0, 1}, {0x14, 2, 2}, {0x15, 3, 5}, {0, -1, -1}};
    EXPECT_NE(ActiveReadoutText.failures, StandbyReadoutText.failures) << "each has its own";
    // One set of expected values serves both readouts. Their highlights differ and are checked
    // after the loop.
    for (const PanelElement *readout : {&ActiveReadoutText, &StandbyReadoutText}) {
        SCOPED_TRACE(RecordName(readout));
        const TextSettings &s = *readout->text;
        EXPECT_EQ(s.width, 84);
        EXPECT_EQ(s.height, 33);
        EXPECT_EQ(s.textColour, 0x000000FFu);
        EXPECT_EQ(s.backgroundColour, 0x00000000u);
        EXPECT_EQ(s.highlightColour, 0x0000FFFFu);
        EXPECT_STREQ(s.face, "Quartz");
        EXPECT_EQ(s.weight, 400);
        EXPECT_EQ(s.afterWeight, 1);
        EXPECT_EQ(s.drawFlags, 0x25u);
        // Six characters of 14 pixels fill the width of 84 checked above.
        EXPECT_EQ(s.length, 6);
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(readout->failures[i].failure, failures[i].failure) << i;
            EXPECT_EQ(readout->failures[i].reaction, failures[i].reaction) << i;
            EXPECT_EQ(readout->failures[i].zero, 0u) << i;
        }
    }
    EXPECT_EQ(StandbyReadoutText.text->highlights, nullptr);
    const HighlightRecord *list = ActiveReadoutText.text->highlights;
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(list[i].selection, highlights[i].selection) << i;
        EXPECT_EQ(list[i].first, highlights[i].first) << i;
        EXPECT_EQ(list[i].last, highlights[i].last) << i;
    }
}

// The second knob picture for a value of exactly 1.0 alone.
TEST(Knob, PictureFollowsTheExactOneTest) {
    // The values are given as bit patterns, because neighbours of 1.0, the sign of zero and
    // swapped words are exact only in that form.
    struct {
        uint64_t bits;
        double picture;
    } cases[] = {
        {0x3FF0000000000000, 1.0}, // 1.0
        {0x0000000000000000, 0.0}, // 0.0
        {0x8000000000000000, 0.0}, // -0.0
        {0x4000000000000000, 0.0}, // 2.0
        {0x3FE0000000000000, 0.0}, // 0.5
        {0xBFF0000000000000, 0.0}, // -1.0
        {0x3FF0000000000001, 0.0}, // the next double above 1.0
        {0x3FEFFFFFFFFFFFFF, 0.0}, // the next below
        {0x7FF8000000000000, 0.0}, // not a number
        {0x7FF0000000000000, 0.0}, // infinity
        {0x000000003FF00000, 0.0}, // the words of 1.0 the wrong way round
    };
    TestHost host;
    for (const auto &c : cases) {
        host.SetBits(VAR_KNOB_STATE, c.bits);
        // The argument must have no influence on the picture.
        for (uint32_t argument : {0u, 1u, 0xFFFFFFFFu}) {
            double picture = KnobPictureCallback(argument);
            // Compares bytes, since == would accept a returned -0.0 as 0.0.
            EXPECT_EQ(memcmp(&picture, &c.picture, sizeof picture), 0)
                << Hex(c.bits) << " gave " << picture;
            // One fetch per call and nothing else. Take also empties the record, so the next turn
            // starts from an empty list.
            EXPECT_EQ(host.Take(), std::vector<std::string>{"FetchVariable 21"});
        }
    }
}

// Each sends its one event with parameter 0 and changes nothing in the gauge.
TEST(EventRoutines, SendOneEventEach) {
    // These routines only forward an event. The swap and the standby digit routines are not in
    // this table.
    struct {
        MouseRoutine routine;
        uint32_t event;
    } cases[] = {
        {KnobClick, EVENT_KNOB_CLICK},
        {ActiveHundredsUp, EVENT_ACTIVE_HUNDREDS_UP},
        {ActiveTensUp, EVENT_ACTIVE_TENS_UP},
        {ActiveOnesUp, EVENT_ACTIVE_ONES_UP},
        {ActiveHundredsDown, EVENT_ACTIVE_HUNDREDS_DOWN},
        {ActiveTensDown, EVENT_ACTIVE_TENS_DOWN},
        {ActiveOnesDown, EVENT_ACTIVE_ONES_DOWN},
    };
    // Both the table and the gauge use the event names, so only these numbers would reveal a
    // changed event id.
    static_assert(EVENT_KNOB_CLICK == 0x10136 && EVENT_ACTIVE_HUNDREDS_UP == 0x10070 &&
                  EVENT_ACTIVE_TENS_UP == 0x10071 && EVENT_ACTIVE_ONES_UP == 0x10072 &&
                  EVENT_ACTIVE_HUNDREDS_DOWN == 0x10082 && EVENT_ACTIVE_TENS_DOWN == 0x10083 &&
                  EVENT_ACTIVE_ONES_DOWN == 0x10084);
    TestHost host;
    host.SetNumber(VAR_KNOB_STATE, 1.0);
    for (const auto &c : cases) {
        for (uint32_t argument : {0u, 0xFFFFFFFFu}) {
            // Five different digits, set again before each call, so that a changed digit or an
            // exchange of two would show.
            SetRegister({1, 2, 3, 4, 5});
            EXPECT_EQ(c.routine(argument, argument), 0u) << Name(c.routine);
            // The whole list is compared, so a second event or a variable fetch would fail as
            // well. The argument 0xFFFFFFFF must not turn up as the event's parameter.
            EXPECT_EQ(host.Take(), std::vector<std::string>{"SendEvent " + Hex(c.event) + " 0x0"})
                << Name(c.routine);
            EXPECT_EQ(Register(), (RegisterDigits{1, 2, 3, 4, 5})) << Name(c.routine);
            EXPECT_EQ(KnobState.value.word, 0u) << Name(c.routine);
        }
    }
}
