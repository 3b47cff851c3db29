// The status rows: the simulator's variables and the events the gauge sent
// last, under the panel with the help's hint beside them, or in the title
// where they do not fit across.
#include <inttypes.h>
#include <stdio.h>

#include "host/module/operations.h"
#include "host/simulator/simulator.h"
#include "parts.h"

// 0x00RRGGBB
enum : uint32_t {
    STATUS_TEXT = 0xC8C8C8,
    STATUS_DIM  = 0x808080,
};

static const char Hint[] = "h: help";

// As many of the latest events as fit in room characters, oldest first.
static std::string EventRow(int room) {
    const SentEvent *events;
    int count = LastEvents(events);
    if (count == 0) return "sent nothing yet";
    std::string row;
    for (int i = count - 1; i >= 0; i--) {
        char text[32];
        snprintf(text, sizeof text, "0x%" PRIX32 " 0x%" PRIX32, events[i].event,
                 events[i].parameter);
        std::string longer = i == count - 1 ? text : std::string(text) + ", " + row;
        if (int(longer.size()) + 5 > room && !row.empty()) break;
        row = longer;
    }
    return "sent " + row;
}

void MakeStatusRows(StatusRows &rows) {
    const WindowLayout &L = Layout();
    int room              = L.statusInTitle
                                ? 2 * STATUS_COLUMNS
                                : (L.width / L.textSize - 2 * MARGIN) / FONT_ADVANCE - int(sizeof Hint - 1) - 1;
    // The variables as vars prints them, half in each row.
    rows[0] = VariablesText(0, VARIABLE_COUNT / 2);
    rows[1] = VariablesText(VARIABLE_COUNT / 2, VARIABLE_COUNT - VARIABLE_COUNT / 2);
    rows[2] = EventRow(room);
}

std::string WindowTitle(const StatusRows &rows) {
    std::string title = "gauge-host: " + Layout().settings.name;
    if (Layout().statusInTitle)
        for (const std::string &row : rows)
            title += "  " + row;
    return title;
}

void DrawStatus(Canvas &screen, const StatusRows &rows) {
    const WindowLayout &L = Layout();
    int s = L.textSize, x = MARGIN * s, y = L.panelHeight + STATUS_TOP * s;
    for (int i = 0; i < STATUS_ROWS; i++)
        DrawText(screen, x, y + i * FONT_LINE * s, s, rows[i], STATUS_TEXT);
    DrawText(screen, L.width - (MARGIN + int(sizeof Hint - 1) * FONT_ADVANCE) * s,
             y + (STATUS_ROWS - 1) * FONT_LINE * s, s, Hint, STATUS_DIM);
}
