// What the user does in the window: the keys, each a row of a table, and
// the clicks; each written into the recording as it is done, as the script
// lines that do the same.
#include <string>

#include "core.h"
#include "host/io/files.h"
#include "host/io/messages.h"
#include "host/module/clicks.h"
#include "host/pictures/png.h"
#include "host/simulator/simulator.h"
#include "host/startup/startup.h"
#include "parts.h"
#include "record.h"

static struct {
    bool help;
    bool quit;
    bool saveFailed;
} Asked;

void StartInput(void) {
    Asked = {};
}

bool HelpShown(void) {
    return Asked.help;
}

bool QuitAsked(void) {
    return Asked.quit;
}

ExitStatus InputStatus(void) {
    return Asked.saveFailed ? EXIT_BAD_USE : EXIT_DONE;
}

// A failed save is said and the session goes on; it ends with 2. --png's
// file was checked at start-up; the file named in its place must replace
// no file of the run either.
static void SavePng(void) {
    const std::string &png = Layout().settings.png;
    const std::string path = png.empty() ? WINDOW_PNG : png;
    std::string kept       = png.empty() ? ReplacesKept(path) : "";
    if (!kept.empty()) {
        PrintError("png: %s", kept.c_str());
        Asked.saveFailed = true;
        return;
    }
    Canvas canvas;
    DrawWindowPanel(CurrentView(), canvas);
    std::string why;
    if (WritePng(path, canvas, why)) {
        PrintLine("png: saved %s", Escaped(path).c_str());
        RecordSaved(path, canvas.width, canvas.height);
    } else {
        PrintError("%s", CannotWrite("png", path, why).c_str());
        Asked.saveFailed = true;
    }
}

static void ToggleHelp(void) {
    Asked.help = !Asked.help;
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
    Asked.quit = true;
}

const Key Keys[] = {
    {{'p'}, "p", "display power: both gates 1.0 <-> 0.0", PowerKey},
    {{'e'}, "e", "Extended tuning: extended 0.0 <-> 1.0", ExtendedKey},
    {{'k'}, "k", "knob variable 0.0 <-> 1.0", KnobKey},
    {{'r'}, "r", "reload the module", ReloadKey},
    {{'s'}, "s", "save the panel as a PNG", SavePng},
    {{'h', KEY_F1}, "h, F1", "show or hide this help", ToggleHelp},
    {{'q', KEY_ESCAPE}, "q, Esc", "quit", Quit},
    {},
};

void WindowKey(int key) {
    for (const Key *k = Keys; k->names; k++)
        if (key == k->keys[0] || (k->keys[1] && key == k->keys[1])) {
            k->run();
            return;
        }
}

// A left click on the panel goes to the gauge, at its faceplate pixel; one
// while the help shows only hides it.
void WindowClick(int x, int y) {
    if (Asked.help) {
        Asked.help = false;
        return;
    }
    if (!OnPanel(x, y)) return;
    int32_t fx = FaceplateX(x), fy = FaceplateY(y);
    RecordLine("click " + std::to_string(fx) + " " + std::to_string(fy));
    Click(fx, fy);
}

void WindowClosed(void) {
    Asked.quit = true;
}
