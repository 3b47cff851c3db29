/*
 * Lists the timed operations and finds, for each click, the area that performs it. Areas are told
 * apart by effect alone: AreaOf clicks each one in a fresh Standard scene and compares the last
 * event and the standby text with the table's row.
 */
#include "operations.h"

#include <string.h>

// Rows other than clicks leave standby null, so only CLICK rows may reach AreaOf.
const Operation Operations[OPERATION_COUNT] = {
    {"frame: update, generate, draw", FRAMES},
    {FLOOR_LABEL, FLOOR},
    {SAVE_LABEL, SAVE},
    {"  FormatText, active readout text", ACTIVE_TEXT},
    {"  FormatText, standby readout text", STANDBY_TEXT},
    {"ActiveReadoutCallback", ACTIVE_READOUT},
    {"StandbyReadoutCallback", STANDBY_READOUT},
    {"KnobPictureCallback", KNOB_PICTURE},
    {"SwapFrequencies", CLICK, EVENT_SET_ACTIVE_FREQUENCY, " 357  "},
    {"StandbyHundredsUp", CLICK, 0, " 556  "},
    {"StandbyTensUp", CLICK, 0, " 466  "},
    {"StandbyOnesUp", CLICK, 0, " 457  "},
    {"StandbyHundredsDown", CLICK, 0, " 356  "},
    {"StandbyTensDown", CLICK, 0, " 446  "},
    {"StandbyOnesDown", CLICK, 0, " 455  "},
    {"KnobClick", CLICK, EVENT_KNOB_CLICK, " 456  "},
};

static int AreaOf(const Operation &o) {
    int found = -1;
    for (int area = 0; area < Panel.areaCount; area++) {
        Enter(Scenes[0]);
        Panel.areas[area](0, 0);
        RunFrame();
        if (Sim.lastEvent != o.event || strcmp(StandbyText(), o.standby) != 0) continue;
        // A second match makes the row ambiguous and counts as none.
        if (found >= 0) return -1;
        found = area;
    }
    return found;
}

// Stops at the first click without an area, leaving later entries unset, so the array is usable
// only after true.
bool FindClickAreas(int area[OPERATION_COUNT]) {
    for (int op = 0; op < OPERATION_COUNT; op++) {
        area[op] = -1;
        if (Operations[op].kind != CLICK) continue;
        area[op] = AreaOf(Operations[op]);
        if (area[op] < 0) {
            fprintf(stderr, "adf_bench: no one click area does what %s does\n",
                    Operations[op].label);
            return false;
        }
    }
    return true;
}
