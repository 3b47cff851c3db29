/*
 * Finds the mouse area under a pixel, then calls its routine or reads its cursor value; both go
 * through one search, so they agree on the area.
 */
#include "clicks.h"

#include <inttypes.h>

#include "addresses.h"
#include "host/io/messages.h"
#include "operations.h"

// The gauge's own records, read at each look: AREA_CLICK areas only, the first
// that holds the pixel; -1 when none does.
static int AreaAt(int32_t x, int32_t y) {
    const Installed &installed = InstalledRecords();
    if (!installed.attached) return -1;
    size_t count = CheckedAreaCount(installed.areas, MAX_AREAS);
    for (int i = 0; size_t(i) < count; i++) {
        const MouseArea &a = installed.areas[i];
        if (a.kind != AREA_CLICK) continue;
        // The sum is made in 64 bits, as x plus width could overflow 32. The far edge is outside:
        // x 10 with width 5 holds 10 to 14.
        if (x < a.x || int64_t(x) >= int64_t(a.x) + a.width) continue;
        if (y < a.y || int64_t(y) >= int64_t(a.y) + a.height) continue;
        return i;
    }
    return -1;
}

void Click(int32_t x, int32_t y) {
    int i = AreaAt(x, y);
    if (i < 0) {
        PrintLine("click: no area at %" PRId32 " %" PRId32, x, y);
        return;
    }
    const MouseArea &a = InstalledRecords().areas[i];
    // An area without a routine still takes the click, so no later area under it is tried.
    if (!a.routine) return;
    uint32_t result = a.routine(uint32_t(x), uint32_t(y));
    if (result != 0)
        Fault("the routine of mouse area %d at (%" PRId32 ", %" PRId32 ", %" PRId32 ", %" PRId32
              ") returned 0x%" PRIX32 ", not 0",
              i + 1, a.x, a.y, a.width, a.height, result);
}

bool CursorAt(int32_t x, int32_t y, int32_t &cursor) {
    int i = AreaAt(x, y);
    // With no area, cursor keeps the caller's value.
    if (i >= 0) cursor = InstalledRecords().areas[i].cursor;
    return i >= 0;
}
