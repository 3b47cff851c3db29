// The window's session: opened at the size that fits, then host frames by
// the frame clock until the user quits; between frames the layer sleeps.
#include "core.h"
#include "host/io/messages.h"
#include "host/io/output.h"
#include "host/module/gauge.h"
#include "host/system/system.h"
#include "parts.h"

// The layer may make its window or start its video to find out: once.
const char *WindowMissing(void) {
    static bool asked;
    static const char *missing;
    if (!asked) missing = WindowSystem.missing(), asked = true;
    return missing;
}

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

// What the layer tells, each to the part that it concerns.
static const WindowEvents Events = {
    .key     = WindowKey,
    .click   = WindowClick,
    .mouse   = WindowMouse,
    .exposed = WindowExposed,
    .closed  = WindowClosed,
};

ExitStatus RunWindow(const WindowSettings &settings) {
    if (const char *missing = WindowMissing()) Fail(EXIT_BAD_USE, "--window: %s", missing);
    StartInput();
    FitWindow(settings);
    DrawKeptPanel(CurrentView());
    StatusRows rows;
    MakeStatusRows(rows);
    std::string title = WindowTitle(rows);
    WindowSystem.open({
        .title  = title.c_str(),
        .width  = Layout().width,
        .height = Layout().height,
        .up     = Arrow(false),
        .down   = Arrow(true),
        .events = &Events,
    });
    StartCursor();
    StartScreen(title);

    Clock clock;
    clock.Start(WindowSystem.now(), WindowSystem.ticksPerSecond(), uint64_t(settings.rate));
    // An interruption (Ctrl-C, SIGTERM) ends the session as q does, and
    // the run after it with the interruption's status.
    while (!QuitAsked() && !System->interruption()) {
        if (WindowSystem.now() >= clock.next) {
            RunFrame();
            clock.Advance(WindowSystem.now());
            int x, y;
            if (WindowSystem.mouse(x, y)) WindowMouse(x, y);
        }
        ShowScreen();
        // What the session printed reaches a pipe as it happens, not a
        // block later: a write at most a frame.
        FlushOutput();
        WindowSystem.wait(MillisecondsUntil(clock.next));
    }

    UnloadGauge();
    WindowSystem.close();
    return InputStatus();
}
