// The live window's core, the same on every system. Every picture in the
// window is drawn into a canvas here (the panel rendered from CurrentView,
// as the PNG files are) and handed to the system's layer as it is, so the
// window shows the PNG's pixels. It is drawn again only when what it shows has changed
// or the window was uncovered; between frames the layer sleeps.
#include "window.h"

#include <algorithm>
#include <inttypes.h>
#include <stdio.h>
#include <string.h>

#include "abi/mouse_areas.h"
#include "core.h"
#include "host/io/messages.h"
#include "host/io/numbers.h"
#include "host/io/output.h"
#include "host/module/clicks.h"
#include "host/module/gauge.h"
#include "host/module/operations.h"
#include "host/pictures/font.h"
#include "host/pictures/png.h"
#include "host/pictures/view.h"
#include "host/simulator/simulator.h"
#include "host/startup/startup.h"
#include "record.h"

// Below the panel, in font pixels (each drawn textSize by textSize: the
// panel's scale, or the whole part of its ratio at a width): three rows of
// text. Where fewer than STATUS_COLUMNS characters fit across the panel,
// the rows go into the title instead.
enum {
    STATUS_TOP     = 3,
    STATUS_ROWS    = 3,
    STATUS_HEIGHT  = STATUS_TOP + STATUS_ROWS * FONT_LINE,
    STATUS_COLUMNS = 40,
    MARGIN         = 4,
};

// 0x00RRGGBB
enum : uint32_t {
    STATUS_TEXT = 0xC8C8C8,
    STATUS_DIM  = 0x808080,
    HELP_TITLE  = 0xFFC040,
    HELP_TEXT   = 0xFFFFFF,
};

static struct {
    WindowSettings settings;
    int scale, drawWidth; // what the panel is drawn at: drawWidth 0 at scale
    int width, height;    // the window's, in its pixels
    int panelHeight;
    int textSize; // window pixels across a font pixel
    bool statusInTitle;
    Canvas panel, screen;
    Pointer pointer;
    bool help;
    bool quit;
    bool exposed;      // the window must be shown anew, whatever it shows
    PanelView view;    // what its panel was drawn from
    std::string shown; // what it shows besides: the help, the status rows
    std::string title;
} W;

// The panel at the window's own size, which may be smaller than the one
// the pictures of the run are drawn at.
static void DrawWindowPanel(const PanelView &view, Canvas &canvas) {
    if (W.drawWidth)
        RenderPanelAtWidth(view, W.drawWidth, canvas);
    else
        RenderPanel(view, W.scale, canvas);
}

// The layer may make its window or start its video to find out: once.
const char *WindowMissing(void) {
    static bool asked;
    static const char *missing;
    if (!asked) missing = WindowSystem.missing(), asked = true;
    return missing;
}

// ---- cursors

// 'X' black, '.' white, blank see-through; the hot spot is the tip.
static const char *const UpArrow[16] = {
    "       X        ", "      X.X       ", "     X...X      ", "    X.....X     ",
    "   X.......X    ", "  X.........X   ", " XXXXX...XXXXX  ", "     X...X      ",
    "     X...X      ", "     X...X      ", "     X...X      ", "     X...X      ",
    "     X...X      ", "     XXXXX      ", "                ", "                ",
};
enum { ARROW_TIP_X = 7, ARROW_LENGTH = 14 };

// The up arrow, or the same turned upside down.
ArrowPicture Arrow(bool down) {
    ArrowPicture a = {};
    for (int y = 0; y < 16; y++) {
        const char *row = UpArrow[down ? (ARROW_LENGTH - 1 - y + 16) % 16 : y];
        for (int x = 0; x < 16; x++) {
            uint8_t bit = uint8_t(0x80 >> (x % 8));
            if (row[x] != ' ') a.mask[y * 2 + x / 8] |= bit;
            if (row[x] == 'X') a.dark[y * 2 + x / 8] |= bit;
        }
    }
    a.hotX = ARROW_TIP_X;
    a.hotY = down ? ARROW_LENGTH - 1 : 0;
    return a;
}

static Pointer PointerFor(int32_t cursor) {
    switch (cursor) {
    case CURSOR_UP:
        return POINTER_UP;
    case CURSOR_DOWN:
        return POINTER_DOWN;
    case CURSOR_HAND:
        return POINTER_HAND;
    default:
        return POINTER_ARROW;
    }
}

// The faceplate pixel under a window pixel's centre, by the ratio the
// panel is drawn at: the pixel that the drawing sampled there.
static int32_t Faceplate(int at, int drawn, int faceplate) {
    return int32_t((2 * int64_t(at) + 1) * faceplate / (2 * int64_t(drawn)));
}
static int32_t FaceplateX(int x) {
    return Faceplate(x, W.panel.width, W.panel.faceplateWidth);
}
static int32_t FaceplateY(int y) {
    return Faceplate(y, W.panel.height, W.panel.faceplateHeight);
}

static bool OnPanel(int x, int y) {
    return x >= 0 && y >= 0 && x < W.width && y < W.panelHeight;
}

// The cursor of the area that a click at the window pixel would reach.
void WindowMouse(int x, int y) {
    Pointer pointer = POINTER_ARROW;
    int32_t cursor;
    if (!W.help && OnPanel(x, y) && CursorAt(FaceplateX(x), FaceplateY(y), cursor))
        pointer = PointerFor(cursor);
    if (pointer == W.pointer) return;
    WindowSystem.point(pointer);
    W.pointer = pointer;
}

// ---- the status line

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

static const char Hint[] = "h: help";

static void StatusRows(std::string (&rows)[STATUS_ROWS]) {
    int room = W.statusInTitle
                   ? 2 * STATUS_COLUMNS
                   : (W.width / W.textSize - 2 * MARGIN) / FONT_ADVANCE - int(sizeof Hint - 1) - 1;
    rows[0]  = "active=" + ValueText(Sim.active) + " extension=" + ValueText(Sim.extension) +
              " extended=" + ValueText(Sim.extended);
    rows[1] = "knob=" + ValueText(Sim.knob) + " gate_a=" + ValueText(Sim.gateA) +
              " gate_b=" + ValueText(Sim.gateB);
    rows[2] = EventRow(room);
}

static std::string Title(const std::string (&rows)[STATUS_ROWS]) {
    std::string title = "gauge-host: " + W.settings.name;
    if (W.statusInTitle)
        for (const std::string &row : rows)
            title += "  " + row;
    return title;
}

// ---- the keys

static void SavePng(void) {
    const std::string path = W.settings.png.empty() ? "gauge-host.png" : W.settings.png;
    Canvas canvas;
    DrawWindowPanel(CurrentView(), canvas);
    std::string why;
    if (WritePng(path, canvas, why)) {
        PrintLine("png: saved %s", Escaped(path).c_str());
        RecordPng(path);
    } else
        PrintError("png: cannot write %s: %s", Escaped(path).c_str(), why.c_str());
}

static void ToggleHelp(void) {
    W.help = !W.help;
}
static void PowerKey(void) {
    TogglePower();
    RecordSet(Sim.gateA);
    RecordSet(Sim.gateB);
}
static void ExtendedKey(void) {
    ToggleExtended();
    RecordSet(Sim.extended);
}
static void KnobKey(void) {
    ToggleKnob();
    RecordSet(Sim.knob);
}
// The module may have been built anew: its pictures too, which the view
// then names by their new reading.
static void ReloadKey(void) {
    RecordLine("reload");
    ReloadPanel();
}
static void Quit(void) {
    W.quit = true;
}

// The window's keys, each with its help line: the help is drawn from here,
// so a key is one row and one routine.
struct Key {
    int keys[2];       // the second 0 when one key does it
    const char *names; // as the help shows them
    const char *does;
    void (*run)(void);
};
static const Key Keys[] = {
    {{'p'}, "p", "display power: both gates 1.0 <-> 0.0", PowerKey},
    {{'e'}, "e", "Extended tuning: extended 0.0 <-> 1.0", ExtendedKey},
    {{'k'}, "k", "knob variable 0.0 <-> 1.0", KnobKey},
    {{'r'}, "r", "reload the module", ReloadKey},
    {{'s'}, "s", "save the panel as a PNG", SavePng},
    {{'h', KEY_F1}, "h, F1", "show or hide this help", ToggleHelp},
    {{'q', KEY_ESCAPE}, "q, Esc", "quit", Quit},
};

void WindowKey(int key) {
    for (const Key &k : Keys)
        if (key == k.keys[0] || (k.keys[1] && key == k.keys[1])) {
            k.run();
            return;
        }
}

// A help line: the keys, then what they do, in a column of their own.
static std::string HelpLine(const char *keys, const char *does) {
    char line[96];
    snprintf(line, sizeof line, "%-9s%s", keys, does);
    return line;
}

// ---- the other input

// A left click on the panel goes to the gauge, at its faceplate pixel; one
// while the help shows only hides it.
void WindowClick(int x, int y) {
    if (W.help) {
        W.help = false;
        return;
    }
    if (!OnPanel(x, y)) return;
    int32_t fx = FaceplateX(x), fy = FaceplateY(y);
    RecordLine("click " + std::to_string(fx) + " " + std::to_string(fy));
    Click(fx, fy);
}

void WindowExposed(void) {
    W.exposed = true;
}

void WindowClosed(void) {
    W.quit = true;
}

// ---- drawing

static void DrawStatus(Canvas &screen, const std::string (&rows)[STATUS_ROWS]) {
    int s = W.textSize, x = MARGIN * s, y = W.panelHeight + STATUS_TOP * s;
    for (int i = 0; i < STATUS_ROWS; i++)
        DrawText(screen, x, y + i * FONT_LINE * s, s, rows[i], STATUS_TEXT);
    DrawText(screen, W.width - (MARGIN + int(sizeof Hint - 1) * FONT_ADVANCE) * s,
             y + (STATUS_ROWS - 1) * FONT_LINE * s, s, Hint, STATUS_DIM);
}

// Over everything, darkened to an eighth.
static void DrawHelp(Canvas &screen) {
    for (size_t i = 0; i < screen.rgba.size(); i++)
        if (i % 4 != 3) screen.rgba[i] = uint8_t(screen.rgba[i] / 8);
    int s = W.textSize, x = MARGIN * s, y = MARGIN * s;
    DrawText(screen, x, y, s, "gauge-host keys", HELP_TITLE);
    y += FONT_LINE * s;
    DrawText(screen, x, y, s, HelpLine("click", "the gauge's areas, as the script's click"),
             HELP_TEXT);
    for (const Key &key : Keys) {
        y += FONT_LINE * s;
        DrawText(screen, x, y, s, HelpLine(key.names, key.does), HELP_TEXT);
    }
}

static void Compose(const PanelView &view, const std::string (&rows)[STATUS_ROWS]) {
    DrawWindowPanel(view, W.panel);
    Canvas &screen              = W.screen;
    screen.width                = W.width;
    screen.height               = W.height;
    const uint8_t background[4] = {uint8_t(WINDOW_BACKGROUND >> 16),
                                   uint8_t(WINDOW_BACKGROUND >> 8), uint8_t(WINDOW_BACKGROUND),
                                   255};
    screen.rgba.resize(size_t(W.width) * size_t(W.height) * 4);
    for (size_t i = 0; i < screen.rgba.size(); i += 4)
        memcpy(&screen.rgba[i], background, 4);
    // The panel over it, row by row, as far as the window holds it.
    size_t row = size_t(std::min(W.panel.width, W.width)) * 4;
    for (int y = 0; y < std::min(W.panel.height, W.panelHeight); y++)
        memcpy(&screen.rgba[size_t(y) * size_t(W.width) * 4],
               &W.panel.rgba[size_t(y) * size_t(W.panel.width) * 4], row);
    if (!W.statusInTitle) DrawStatus(screen, rows);
    if (W.help) DrawHelp(screen);
}

// Draws and shows the window only when what it shows has changed: the
// panel's view, as the GIF's pictures follow it, the help and the status.
static void Show(void) {
    std::string rows[STATUS_ROWS];
    StatusRows(rows);
    std::string title = Title(rows);
    if (title != W.title) WindowSystem.retitle(title.c_str());
    W.title           = title;
    PanelView view    = CurrentView();
    std::string shown = W.help ? "help" : "";
    if (!W.statusInTitle)
        for (const std::string &row : rows)
            shown += '\n' + row;
    if (view == W.view && shown == W.shown && !W.exposed) return;
    W.view    = std::move(view);
    W.shown   = shown;
    W.exposed = false;
    Compose(W.view, rows);
    WindowSystem.show(W.screen);
}

// ---- the size

// The window's size for the panel at a size: a width, where one was asked
// for, else a scale. The status rows go to the title where they do not fit
// across.
static void Lay(const WindowSettings &settings, int size, int across, int down) {
    W.scale         = settings.width ? 1 : size;
    W.drawWidth     = settings.width ? size : 0;
    W.width         = settings.width ? size : across * size;
    W.panelHeight   = settings.width ? HeightAtWidth(across, down, size) : down * size;
    W.textSize      = std::max(1, W.width / across);
    W.statusInTitle = (W.width / W.textSize - 2 * MARGIN) / FONT_ADVANCE < STATUS_COLUMNS;
    W.height        = W.panelHeight + (W.statusInTitle ? 0 : STATUS_HEIGHT * W.textSize);
}

// The largest size up to the one asked for that the display shows whole;
// a smaller one is said on standard error.
static void Fit(const WindowSettings &settings) {
    int most = 0, tallest = 0;
    WindowSystem.usable(most, tallest);
    PanelView view = CurrentView();
    int across = std::max(view.width, 1), down = std::max(view.height, 1);
    int asked = settings.width ? settings.width : settings.scale;
    int least = settings.width ? LEAST_WIDTH : 1, size = asked;
    Lay(settings, size, across, down);
    while (size > least && (W.width > most || W.height > tallest))
        Lay(settings, --size, across, down);
    if (size == asked) return;
    const char *option = settings.width ? "--width" : "--scale";
    PrintError("--window: %s %d does not fit the display's %d by %d pixels: the window is at %s "
               "%d",
               option, asked, most, tallest, option, size);
}

// ---- the host's clock

// Frame n falls at start + n / rate seconds, kept in whole clock ticks
// with the remainder carried, so the rate holds over any length of time.
struct Clock {
    uint64_t next, step, carry, rest, rate;

    void Start(uint64_t now, uint64_t hz, uint64_t r) {
        next = now, rate = r, step = hz / r, rest = hz % r, carry = 0;
    }
    void Advance(uint64_t now) {
        next += step;
        carry += rest;
        if (carry >= rate) carry -= rate, next++;
        // After a stall, go on from now rather than catch up in a burst.
        if (now > next + 2 * step) next = now + step;
    }
};

// Rounded up, so as not to wake before the deadline.
static uint32_t MillisecondsUntil(uint64_t deadline) {
    uint64_t now = WindowSystem.now(), hz = WindowSystem.ticksPerSecond();
    return deadline > now ? uint32_t(((deadline - now) * 1000 + hz - 1) / hz) : 0;
}

int RunWindow(const WindowSettings &settings) {
    W.settings = settings;
    W.quit = W.help = false; // a window opened again starts afresh
    if (const char *missing = WindowMissing()) Fail(2, "--window: %s", missing);
    Fit(settings);
    DrawWindowPanel(CurrentView(), W.panel);
    std::string rows[STATUS_ROWS];
    StatusRows(rows);
    W.title = Title(rows);
    WindowSystem.open(W.title.c_str(), W.width, W.height);
    W.pointer = POINTER_ARROW;
    W.exposed = true;

    Clock clock;
    clock.Start(WindowSystem.now(), WindowSystem.ticksPerSecond(), uint64_t(settings.rate));
    while (!W.quit) {
        if (WindowSystem.now() >= clock.next) {
            RunFrame();
            clock.Advance(WindowSystem.now());
            int x, y;
            if (WindowSystem.mouse(x, y)) WindowMouse(x, y);
        }
        Show();
        // What the session printed reaches a pipe as it happens, not a
        // block later: a write at most a frame.
        FlushOutput();
        WindowSystem.wait(MillisecondsUntil(clock.next));
    }

    UnloadGauge();
    WindowSystem.close();
    return 0;
}
