#include "layout.h"

#include "../tuner/host_calls.h"
#include "../tuner/tuner.h"
#include "bitmaps.h"

enum : int32_t {
    NO_BITMAP          = -1,
    KNOB_X             = 244, // the knob's picture, and the area that clicks it
    KNOB_Y             = 41,
    PICTURE_FLAGS      = 0x4003,
    ACTIVE_TEXT_FLAGS  = 6,
    STANDBY_TEXT_FLAGS = 4,
    READOUT_SOURCE     = 1,
    ACTIVE_X           = 42, // the readouts' boxes, and the areas over them
    STANDBY_X          = 155,
    READOUT_Y          = 7,
    // Each readout's two rows of areas lie below the box's top 11 pixel rows
    // and follow its 14-pixel character grid over the digit groups: the
    // thousands and hundreds, the tens, and the ones with the point and the
    // tenths.
    DIGIT_ROW      = 11,
    UP_ROW_Y       = READOUT_Y + DIGIT_ROW,
    DOWN_ROW_Y     = UP_ROW_Y + DIGIT_ROW,
    CELL           = 14,
    HUNDREDS_WIDTH = 2 * CELL,
    TENS_WIDTH     = CELL,
    ONES_WIDTH     = 3 * CELL,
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

#define READOUT_SETTINGS(highlightList)                                                            \
    {                                                                                              \
        .width = 84, .height = 33, .textColour = 0x000000FF, .backgroundColour = 0x00000000,       \
        .highlightColour = 0x0000FFFF, .face = "Quartz", .weight = 400, .afterWeight = 1,          \
        .drawFlags = 0x25, .length = READOUT_LENGTH, .highlights = highlightList,                  \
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

PanelElement ActiveReadoutText = {
    .kind         = ELEMENT_TEXT,
    .bitmap       = NO_BITMAP,
    .x            = ACTIVE_X,
    .y            = READOUT_Y,
    .flags        = ACTIVE_TEXT_FLAGS,
    .owner        = &GaugeHeader,
    .failures     = ActiveFailureList,
    .source       = READOUT_SOURCE,
    .textCallback = ActiveReadoutCallback,
    .text         = &ActiveReadoutSettings,
};

PanelElement StandbyReadoutText = {
    .kind         = ELEMENT_TEXT,
    .bitmap       = NO_BITMAP,
    .x            = STANDBY_X,
    .y            = READOUT_Y,
    .flags        = STANDBY_TEXT_FLAGS,
    .owner        = &GaugeHeader,
    .failures     = StandbyFailureList,
    .source       = READOUT_SOURCE,
    .textCallback = StandbyReadoutCallback,
    .text         = &StandbyReadoutSettings,
};

PanelElement *GaugeElementList[] = {&FaceplatePicture, nullptr};

char *ActiveReadoutBuffer(void) {
    return ActiveReadoutText.buffer;
}
char *StandbyReadoutBuffer(void) {
    return StandbyReadoutText.buffer;
}

#define MARK(areaKind)                                                                             \
    { .kind = areaKind, .cursor = CURSOR_NONE }
#define AREA(left, top, w, h, cursorValue, flagWord, fn)                                           \
    {                                                                                              \
        .kind = AREA_CLICK, .x = left, .y = top, .width = w, .height = h, .cursor = cursorValue,   \
        .flags = flagWord, .routine = fn,                                                          \
    }

// Each readout's two rows, its digit groups on its character grid.
#define DIGIT_ROW_AREAS(boxX, rowY, cursorValue, hundreds, tens, ones)                             \
    AREA(boxX, rowY, HUNDREDS_WIDTH, DIGIT_ROW, cursorValue, DIGIT_AREA, hundreds),                \
        AREA(boxX + HUNDREDS_WIDTH, rowY, TENS_WIDTH, DIGIT_ROW, cursorValue, DIGIT_AREA, tens),   \
        AREA(boxX + HUNDREDS_WIDTH + TENS_WIDTH, rowY, ONES_WIDTH, DIGIT_ROW, cursorValue,         \
             DIGIT_AREA, ones)
MouseArea MouseAreaList[MOUSE_AREA_COUNT] = {
    MARK(AREA_OPEN),
    AREA(120, 50, 23, 17, CURSOR_HAND, PUSH_AREA, SwapFrequencies),
    AREA(KNOB_X, KNOB_Y, KNOB_SIDE, KNOB_SIDE, CURSOR_HAND, PUSH_AREA, KnobClick),
    DIGIT_ROW_AREAS(STANDBY_X, UP_ROW_Y, CURSOR_UP, StandbyHundredsUp, StandbyTensUp,
                    StandbyOnesUp),
    DIGIT_ROW_AREAS(STANDBY_X, DOWN_ROW_Y, CURSOR_DOWN, StandbyHundredsDown, StandbyTensDown,
                    StandbyOnesDown),
    DIGIT_ROW_AREAS(ACTIVE_X, UP_ROW_Y, CURSOR_UP, ActiveHundredsUp, ActiveTensUp, ActiveOnesUp),
    DIGIT_ROW_AREAS(ACTIVE_X, DOWN_ROW_Y, CURSOR_DOWN, ActiveHundredsDown, ActiveTensDown,
                    ActiveOnesDown),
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
