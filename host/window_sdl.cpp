// The live panel window, with SDL2. Every picture in it is drawn into a
// canvas first (the panel by DrawPanel, like the PNG files) and copied to
// the window's surface as it is, so the window shows the PNG's pixels.
#include "window.h"

#include <SDL.h>
#include <algorithm>
#include <fcntl.h>
#include <inttypes.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "clicks.h"
#include "font.h"
#include "gauge.h"
#include "messages.h"
#include "numbers.h"
#include "operations.h"
#include "output.h"
#include "panel_view.h"
#include "png.h"
#include "record.h"
#include "simulator.h"

// Below the panel, in font pixels (each drawn textSize by textSize: the
// panel's scale, or the whole part of its ratio at a width): three rows of
// text.
enum {
    STATUS_TOP    = 3,
    STATUS_ROWS   = 3,
    STATUS_HEIGHT = STATUS_TOP + STATUS_ROWS * FONT_LINE,
    MARGIN        = 4,
};

// 0x00RRGGBB
enum : uint32_t {
    STATUS_BACKGROUND = 0x202020,
    STATUS_TEXT       = 0xC8C8C8,
    STATUS_DIM        = 0x808080,
    HELP_TITLE        = 0xFFC040,
    HELP_TEXT         = 0xFFFFFF,
};

// The cursors by the areas' cursor values; SDL has no up and down arrows
// among its system cursors, so those two are drawn here.
enum Pointer { POINTER_ARROW, POINTER_UP, POINTER_DOWN, POINTER_HAND, POINTERS };

static struct {
    WindowSettings settings;
    SDL_Window *window;
    SDL_Cursor *cursors[POINTERS];
    Pointer pointer;
    int width, height; // the window's, in its pixels
    int panelHeight;
    int textSize; // window pixels across a font pixel
    Canvas panel, screen;
    bool help;
    bool quit;
    bool stale; // the window no longer shows what there is
} W;

// SDL's video drivers, tried in turn, print their own complaints (a
// missing XDG_RUNTIME_DIR, for one): what fails is told by the message of
// the host, so they go nowhere.
static int InitVideoQuietly(void) {
    fflush(stderr);
    int saved = dup(2), nowhere = open("/dev/null", O_WRONLY);
    if (saved >= 0 && nowhere >= 0) dup2(nowhere, 2);
    int result = SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (saved >= 0 && nowhere >= 0) dup2(saved, 2);
    if (saved >= 0) close(saved);
    if (nowhere >= 0) close(nowhere);
    return result;
}

// Asked before the script runs, so that a machine with no display refuses
// at once; the video stays up for RunWindow.
const char *WindowMissing(void) {
    static std::string missing;
    static bool asked;
    if (asked) return missing.empty() ? nullptr : missing.c_str();
    asked = true;
    // The system's own window framebuffer: the canvas's pixels as they are,
    // and no renderer that would make the window anew for itself.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (InitVideoQuietly() != 0) {
        missing = std::string("cannot open a window: ") + SDL_GetError();
        return missing.c_str();
    }
    // With no display SDL falls back on drivers that show nothing, unless
    // they are asked for by name.
    const char *driver = SDL_GetCurrentVideoDriver(), *wanted = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (!strcmp(driver, "offscreen") || !strcmp(driver, "dummy")) &&
        !(wanted && strstr(wanted, driver)))
        missing = "no display to show a window on (neither DISPLAY nor WAYLAND_DISPLAY names one "
                  "that answers)";
    return missing.empty() ? nullptr : missing.c_str();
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
static SDL_Cursor *ArrowCursor(bool down) {
    uint8_t data[32] = {}, mask[32] = {};
    for (int y = 0; y < 16; y++) {
        const char *row = UpArrow[down ? (ARROW_LENGTH - 1 - y + 16) % 16 : y];
        for (int x = 0; x < 16; x++) {
            uint8_t bit = uint8_t(0x80 >> (x % 8));
            if (row[x] != ' ') mask[y * 2 + x / 8] |= bit;
            if (row[x] == 'X') data[y * 2 + x / 8] |= bit;
        }
    }
    return SDL_CreateCursor(data, mask, 16, 16, ARROW_TIP_X, down ? ARROW_LENGTH - 1 : 0);
}

static void MakeCursors(void) {
    W.cursors[POINTER_ARROW] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    W.cursors[POINTER_UP]    = ArrowCursor(false);
    W.cursors[POINTER_DOWN]  = ArrowCursor(true);
    W.cursors[POINTER_HAND]  = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    W.pointer                = POINTER_ARROW;
    if (W.cursors[POINTER_ARROW]) SDL_SetCursor(W.cursors[POINTER_ARROW]);
}

static Pointer PointerFor(int32_t cursor) {
    switch (cursor) {
    case 1:
        return POINTER_UP;
    case 2:
        return POINTER_DOWN;
    case 5:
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

// The cursor of the area that a click at the window pixel would reach.
static void FollowMouse(int x, int y) {
    Pointer pointer = POINTER_ARROW;
    int32_t cursor;
    if (!W.help && x >= 0 && y >= 0 && x < W.width && y < W.panelHeight &&
        CursorAt(FaceplateX(x), FaceplateY(y), cursor))
        pointer = PointerFor(cursor);
    if (pointer == W.pointer || !W.cursors[pointer]) return;
    SDL_SetCursor(W.cursors[pointer]);
    W.pointer = pointer;
}

// ---- drawing

static std::string Word(const SimVariable &v) {
    char text[16];
    snprintf(text, sizeof text, "0x%" PRIX32, uint32_t(v.value));
    return text;
}

static std::string Float(const SimVariable &v) {
    return FormatNumber(v.value);
}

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

static void DrawStatus(Canvas &screen) {
    int s = W.textSize, x = MARGIN * s, y = W.panelHeight + STATUS_TOP * s;
    int room                            = (W.width / s - 2 * MARGIN) / FONT_ADVANCE;
    const SimVariable *v                = Variables;
    const std::string hint              = "h: help";
    const std::string rows[STATUS_ROWS] = {
        "active=" + Word(v[0]) + " extension=" + Word(v[1]) + " extended=" + Float(v[2]),
        "knob=" + Float(v[3]) + " gate_a=" + Float(v[4]) + " gate_b=" + Float(v[5]),
        EventRow(room - int(hint.size()) - 1),
    };
    for (int i = 0; i < STATUS_ROWS; i++)
        DrawText(screen, x, y + i * FONT_LINE * s, s, rows[i], STATUS_TEXT);
    DrawText(screen, W.width - (MARGIN + int(hint.size()) * FONT_ADVANCE) * s,
             y + (STATUS_ROWS - 1) * FONT_LINE * s, s, hint, STATUS_DIM);
}

// ---- keys

static void SavePng(void) {
    const std::string path = W.settings.png.empty() ? "gauge-host.png" : W.settings.png;
    Canvas canvas;
    DrawPanel(W.settings.scale, canvas);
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
    RecordSet(*VariableByName("gate_a"));
    RecordSet(*VariableByName("gate_b"));
}
static void ExtendedKey(void) {
    ToggleExtended();
    RecordSet(*VariableByName("extended"));
}
static void KnobKey(void) {
    ToggleKnob();
    RecordSet(*VariableByName("knob"));
}
static void ReloadKey(void) {
    RecordLine("reload");
    ReloadGauge();
}
static void Quit(void) {
    W.quit = true;
}

// The window's keys, each with its help line: the help is printed from
// here, so a key is one row and one routine.
struct WindowKey {
    SDL_Keycode keys[2]; // the second 0 when one key does it
    const char *names;   // as the help shows them
    const char *does;
    void (*run)(void);
};
static const WindowKey Keys[] = {
    {{SDLK_p}, "p", "display power: both gates 1.0 <-> 0.0", PowerKey},
    {{SDLK_e}, "e", "Extended tuning: extended 0.0 <-> 1.0", ExtendedKey},
    {{SDLK_k}, "k", "knob variable 0.0 <-> 1.0", KnobKey},
    {{SDLK_r}, "r", "reload the module", ReloadKey},
    {{SDLK_s}, "s", "save the panel as a PNG", SavePng},
    {{SDLK_h, SDLK_F1}, "h, F1", "show or hide this help", ToggleHelp},
    {{SDLK_q, SDLK_ESCAPE}, "q, Esc", "quit", Quit},
};

static void Press(const SDL_KeyboardEvent &key) {
    if (key.repeat) return;
    for (const WindowKey &k : Keys)
        if (key.keysym.sym == k.keys[0] || (k.keys[1] && key.keysym.sym == k.keys[1])) {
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

// Over everything, darkened to an eighth.
static void DrawHelp(Canvas &screen) {
    for (size_t i = 0; i < screen.rgba.size(); i++)
        if (i % 4 != 3) screen.rgba[i] = uint8_t(screen.rgba[i] / 8);
    int s = W.textSize, x = MARGIN * s, y = MARGIN * s;
    DrawText(screen, x, y, s, "gauge-host keys", HELP_TITLE);
    y += FONT_LINE * s;
    DrawText(screen, x, y, s, HelpLine("click", "the gauge's areas, as the script's click"),
             HELP_TEXT);
    for (const WindowKey &key : Keys) {
        y += FONT_LINE * s;
        DrawText(screen, x, y, s, HelpLine(key.names, key.does), HELP_TEXT);
    }
}

static void Compose(Canvas &screen) {
    DrawPanel(W.settings.scale, W.panel);
    screen.width  = W.width;
    screen.height = W.height;
    screen.rgba.assign(size_t(W.width) * size_t(W.height) * 4, 0);
    for (int y = 0; y < W.height; y++)
        for (int x = 0; x < W.width; x++) {
            uint8_t *p = &screen.rgba[(size_t(y) * size_t(W.width) + size_t(x)) * 4];
            if (x < W.panel.width && y < W.panel.height && y < W.panelHeight) {
                memcpy(p, &W.panel.rgba[(size_t(y) * size_t(W.panel.width) + size_t(x)) * 4], 4);
            } else {
                p[0] = uint8_t(STATUS_BACKGROUND >> 16);
                p[1] = uint8_t(STATUS_BACKGROUND >> 8);
                p[2] = uint8_t(STATUS_BACKGROUND);
                p[3] = 255;
            }
        }
    DrawStatus(screen);
    if (W.help) DrawHelp(screen);
}

static void Present(void) {
    Compose(W.screen);
    SDL_Surface *target = SDL_GetWindowSurface(W.window);
    if (!target) Fail(2, "--window: the window has no surface: %s", SDL_GetError());
    SDL_Surface *source =
        SDL_CreateRGBSurfaceWithFormatFrom(W.screen.rgba.data(), W.screen.width, W.screen.height,
                                           32, W.screen.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!source) Fail(2, "--window: %s", SDL_GetError());
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(source, nullptr, target, nullptr);
    SDL_FreeSurface(source);
    SDL_UpdateWindowSurface(W.window);
}

// ---- input

// A left click on the panel goes to the gauge, at its faceplate pixel; one
// while the help shows only hides it.
static void ClickAt(int x, int y) {
    if (W.help) {
        W.help = false;
        return;
    }
    if (x < 0 || y < 0 || x >= W.width || y >= W.panelHeight) return;
    int32_t fx = FaceplateX(x), fy = FaceplateY(y);
    RecordLine("click " + std::to_string(fx) + " " + std::to_string(fy));
    Click(fx, fy);
}

static void Handle(const SDL_Event &e) {
    if (e.type != SDL_MOUSEMOTION) W.stale = true;
    switch (e.type) {
    case SDL_QUIT:
        W.quit = true;
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) W.quit = true;
        break;
    case SDL_KEYDOWN:
        Press(e.key);
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) ClickAt(e.button.x, e.button.y);
        break;
    case SDL_MOUSEMOTION:
        FollowMouse(e.motion.x, e.motion.y);
        break;
    default:
        break;
    }
}

// ---- the host's clock

// Frame n falls at start + n / rate seconds, kept in whole counter ticks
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

int RunWindow(const WindowSettings &settings) {
    W.settings = settings;
    if (const char *missing = WindowMissing()) Fail(2, "--window: %s", missing);

    DrawPanel(settings.scale, W.panel);
    W.width           = W.panel.width;
    W.panelHeight     = W.panel.height;
    W.textSize        = std::max(1, W.panel.width / std::max(W.panel.faceplateWidth, 1));
    W.height          = W.panelHeight + STATUS_HEIGHT * W.textSize;
    std::string title = "gauge-host: " + settings.name;
    W.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                W.width, W.height, SDL_WINDOW_SHOWN);
    if (!W.window) Fail(2, "--window: cannot open a window: %s", SDL_GetError());
    MakeCursors();

    uint64_t hz = SDL_GetPerformanceFrequency();
    Clock clock;
    clock.Start(SDL_GetPerformanceCounter(), hz, uint64_t(settings.rate));
    // Short sleeps between looks at the events, not SDL_WaitEventTimeout:
    // that wakes itself with a message through a second X connection,
    // which can reach the server after the window is gone and end the
    // program with an X error.
    while (!W.quit) {
        if (SDL_GetPerformanceCounter() >= clock.next) {
            RunFrame();
            clock.Advance(SDL_GetPerformanceCounter());
            W.stale = true;
            int x, y;
            if (SDL_GetMouseFocus() == W.window) {
                SDL_GetMouseState(&x, &y);
                FollowMouse(x, y);
            }
        }
        SDL_Event e;
        while (!W.quit && SDL_PollEvent(&e))
            Handle(e);
        if (W.quit) break;
        if (W.stale) Present();
        W.stale = false;
        // What the session printed reaches a pipe as it happens, not a
        // block later: a write at most a frame.
        FlushOutput();
        if (SDL_GetPerformanceCounter() < clock.next) SDL_Delay(1);
    }

    UnloadGauge();
    for (SDL_Cursor *&cursor : W.cursors) {
        if (cursor) SDL_FreeCursor(cursor);
        cursor = nullptr;
    }
    SDL_DestroyWindow(W.window);
    W.window = nullptr;
    SDL_Quit();
    return 0;
}
