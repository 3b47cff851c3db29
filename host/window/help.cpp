// The help over the whole window: the keys as their table lists them.
#include <stdio.h>

#include "parts.h"

// 0x00RRGGBB
enum : uint32_t {
    HELP_TITLE = 0xFFC040,
    HELP_TEXT  = 0xFFFFFF,
};

// A help line: the keys, then what they do, in a column of their own.
static std::string HelpLine(const char *keys, const char *does) {
    char line[96];
    snprintf(line, sizeof line, "%-9s%s", keys, does);
    return line;
}

// What lies under it darkened to an eighth.
void DrawHelp(Canvas &screen) {
    for (size_t i = 0; i < screen.rgba.size(); i++)
        if (i % 4 != 3) screen.rgba[i] = uint8_t(screen.rgba[i] / 8);
    int s = Layout().textSize, x = MARGIN * s, y = MARGIN * s;
    DrawText(screen, x, y, s, "gauge-host keys", HELP_TITLE);
    y += FONT_LINE * s;
    DrawText(screen, x, y, s, HelpLine("click", "the gauge's areas, as the script's click"),
             HELP_TEXT);
    for (const Key *key = Keys; key->names; key++) {
        y += FONT_LINE * s;
        DrawText(screen, x, y, s, HelpLine(key->names, key->does), HELP_TEXT);
    }
}
