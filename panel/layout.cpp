/*
 * Describes the gauge to the host as static tables and supplies the small routines those tables
 * point to. The host enters through GaugeElementList, whose faceplate leads to the knob picture
 * and the two readouts, while MouseAreaList is handed over separately at install. Control comes
 * back through the callbacks and mouse routines stored in the records. Knob and active-digit
 * clicks become host events and change nothing here; swap and standby clicks go to the tuner's own
 * routines.
 */
#include "layout.h"

#include "../tuner/host_calls.h"
#include "../tuner/tuner.h"
#include "bitmaps.h"

enum : int32_t {
    NO_BITMAP          = -1,
    // Shared so that picture and click area move together. With KNOB_SIDE 24 the square covers x
    // 244 to 267 and y 41 to 64, inside the 340 by 71 faceplate.
    KNOB_X             = 244, // the knob's picture, and the area that clicks it
    KNOB_Y             = 41,
    PICTURE_FLAGS      = 0x4003,
    ACTIVE_TEXT_FLAGS  = 6,
    STANDBY_TEXT_FLAGS = 4,
    READOUT_SOURCE     = 1,
};

enum : uint32_t {
    PUSH_AREA  = 0x20000000,
    DIGIT_AREA = 0x20200000,
};

// A host may write its own fields into any record of the description while
// the gauge is installed, so none is const: all of them sit in writable
// memory. The module itself never writes them.
static FailureRecord ActiveFailureList[]  = {{5, 0, 0}, {1, 2, 0}, {0, 0, 0}};
// Separate from ActiveFailureList though equal in content, so a host write into one readout's
// records cannot reach the other's.
static FailureRecord StandbyFailureList[] = {{5, 0, 0}, {1, 2, 0}, {0, 0, 0}};

// Selections that colour the active readout's digit groups.
static HighlightRecord ActiveHighlightList[] = {
    {0x13, 0, 1},
    {0x14, 2, 2},
    {0x15, 3, 5},
    {0, -1, -1},
};

// The width fits the character grid: 6 characters of 14 pixels make 84. Colours run 0x00BBGGRR, so
// 0x000000FF is red text.
#define READOUT_SETTINGS(highlightList)                                                            \
    {                                                                                              \
        .width = 84, .height = 33, .textColour = 0x000000FF, .backgroundColour = 0x00000000,       \
        .highlightColour = 0x0000FFFF, .face = "Quartz", .weight = 400, .afterWeight = 1,          \
        .drawFlags = 0x25, .length = 6, .highlights = highlightList,                               \
    }

// The highlight groups, characters 0 to 1, 2, and 3 to 5, match the 28, 14 and 42 pixel mouse
// columns.
static TextSettings ActiveReadoutSettings  = READOUT_SETTINGS(ActiveHighlightList);
static TextSettings StandbyReadoutSettings = READOUT_SETTINGS(nullptr);

static PanelElement *FaceplateChildren[] = {
    &KnobPicture,
    &ActiveReadoutText,
    &StandbyReadoutText,
    nullptr,
};

PanelElement FaceplatePicture = {
    .kind     = ELEMENT_STATIC_PICTURE,
    .bitmap   = FACEPLATE_BITMAP,
    .x        = 0,
    .y        = 0,
    .flags    = PICTURE_FLAGS,
    .owner    = &GaugeHeader,
    .children = FaceplateChildren,
};

// pictureCount has to cover what KnobPictureCallback returns: 0.0 for the first picture, 1.0 for
// the second.
PanelElement KnobPicture = {
    .kind            = ELEMENT_ICON,
    .bitmap          = KNOB_PUSHED_BITMAP,
    .x               = KNOB_X,
    .y               = KNOB_Y,
    .flags           = PICTURE_FLAGS,
    .owner           = &GaugeHeader,
    .pictureCallback = KnobPictureCallback,
    .pictureCount    = 2,
};

// The active mouse areas repeat this position as plain numbers, so move them together: rows start
// at 7 + 11 = 18 and 18 + 11 = 29, and end at 40, the bottom of the 33-pixel box.
PanelElement ActiveReadoutText = {
    .kind         = ELEMENT_TEXT,
    .bitmap       = NO_BITMAP,
    .x            = 42,
    .y            = 7,
    .flags        = ACTIVE_TEXT_FLAGS,
    .owner        = &GaugeHeader,
    .failures     = ActiveFailureList,
    .source       = READOUT_SOURCE,
    .textCallback = ActiveReadoutCallback,
    .text         = &ActiveReadoutSettings,
};

// The standby columns follow from x: 155, 155 + 28 = 183, 183 + 14 = 197, ending at 239.
PanelElement StandbyReadoutText = {
    .kind         = ELEMENT_TEXT,
    .bitmap       = NO_BITMAP,
    .x            = 155,
    .y            = 7,
    .flags        = STANDBY_TEXT_FLAGS,
    .owner        = &GaugeHeader,
    .failures     = StandbyFailureList,
    .source       = READOUT_SOURCE,
    .textCallback = StandbyReadoutCallback,
    .text         = &StandbyReadoutSettings,
};

PanelElement *GaugeElementList[] = {&FaceplatePicture, nullptr};

// Null until the host sets it during install, so callers must allow for that. It has room for 7
// bytes, six characters and the terminator.
char *ActiveReadoutBuffer(void) {
    return ActiveReadoutText.buffer;
}
char *StandbyReadoutBuffer(void) {
    return StandbyReadoutText.buffer;
}

#define MARK(areaKind)                                                                             \
    { .kind = areaKind, .cursor = CURSOR_NONE }
// Parameters must not share a field's name: the preprocessor would replace the designator too, so
// a parameter called width would break .width.
#define AREA(left, top, w, h, cursorValue, flagWord, fn)                                           \
    {                                                                                              \
        .kind = AREA_CLICK, .x = left, .y = top, .width = w, .height = h, .cursor = cursorValue,   \
        .flags = flagWord, .routine = fn,                                                          \
    }

// Each readout's two rows lie below the box's top 11 pixel rows and follow
// its 14-pixel character grid: hundreds 28, tens 14, ones 42 pixels.
MouseArea MouseAreaList[MOUSE_AREA_COUNT] = {
    MARK(AREA_OPEN),
    AREA(120, 50, 23, 17, CURSOR_HAND, PUSH_AREA, SwapFrequencies),
    AREA(KNOB_X, KNOB_Y, KNOB_SIDE, KNOB_SIDE, CURSOR_HAND, PUSH_AREA, KnobClick),
    AREA(155, 18, 28, 11, CURSOR_UP, DIGIT_AREA, StandbyHundredsUp),
    AREA(183, 18, 14, 11, CURSOR_UP, DIGIT_AREA, StandbyTensUp),
    AREA(197, 18, 42, 11, CURSOR_UP, DIGIT_AREA, StandbyOnesUp),
    AREA(155, 29, 28, 11, CURSOR_DOWN, DIGIT_AREA, StandbyHundredsDown),
    AREA(183, 29, 14, 11, CURSOR_DOWN, DIGIT_AREA, StandbyTensDown),
    AREA(197, 29, 42, 11, CURSOR_DOWN, DIGIT_AREA, StandbyOnesDown),
    AREA(42, 18, 28, 11, CURSOR_UP, DIGIT_AREA, ActiveHundredsUp),
    AREA(70, 18, 14, 11, CURSOR_UP, DIGIT_AREA, ActiveTensUp),
    AREA(84, 18, 42, 11, CURSOR_UP, DIGIT_AREA, ActiveOnesUp),
    AREA(42, 29, 28, 11, CURSOR_DOWN, DIGIT_AREA, ActiveHundredsDown),
    AREA(70, 29, 14, 11, CURSOR_DOWN, DIGIT_AREA, ActiveTensDown),
    AREA(84, 29, 42, 11, CURSOR_DOWN, DIGIT_AREA, ActiveOnesDown),
    MARK(AREA_CLOSE),
    MARK(AREA_END),
};

// The knob's second picture only for a value of exactly 1.0.
double PANEL_API KnobPictureCallback(uint32_t) {
    // Fetch before comparing, or the test sees the previous value. With no host the fetch does
    // nothing, and a still-zero record selects the first picture.
    FetchVariable(KnobState);
    return IsExactlyOne(KnobState) ? 1.0 : 0.0;
}

// The active digits live in the host: these areas only send its events.
#define EVENT_ROUTINE(name, event)                                                                 \
    uint32_t PANEL_API name(uint32_t, uint32_t) {                                                  \
        SendEvent(event, 0);                                                                       \
        return 0;                                                                                  \
    }

// Keeps no knob state here: the picture changes only once a later KnobPictureCallback fetches a
// different value.
EVENT_ROUTINE(KnobClick, EVENT_KNOB_CLICK)
EVENT_ROUTINE(ActiveHundredsUp, EVENT_ACTIVE_HUNDREDS_UP)
EVENT_ROUTINE(ActiveTensUp, EVENT_ACTIVE_TENS_UP)
EVENT_ROUTINE(ActiveOnesUp, EVENT_ACTIVE_ONES_UP)
EVENT_ROUTINE(ActiveHundredsDown, EVENT_ACTIVE_HUNDREDS_DOWN)
EVENT_ROUTINE(ActiveTensDown, EVENT_ACTIVE_TENS_DOWN)
EVENT_ROUTINE(ActiveOnesDown, EVENT_ACTIVE_ONES_DOWN)
