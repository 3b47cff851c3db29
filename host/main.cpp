// gauge-host: the project's stand-in for the simulator's panel system.
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>

#include "host/io/files.h"
#include "host/io/messages.h"
#include "host/io/numbers.h"
#include "host/io/output.h"
#include "host/module/gauge.h"
#include "host/module/operations.h"
#include "host/pictures/draw.h"
#include "host/pictures/gif.h"
#include "host/pictures/png.h"
#include "host/pictures/view.h"
#include "host/script/commands.h"
#include "host/script/script.h"
#include "host/simulator/simulator.h"
#include "host/startup/startup.h"
#include "host/system/system.h"
#include "host/window/record.h"
#include "host/window/window.h"

static const char *const Usage =
    "usage: gauge-host [--module PATH] [--resources DIR] [--png PATH] [--scale N | --width W]\n"
    "                  [--gif PATH] [--trace] [SCRIPT]\n"
    "       gauge-host --window [--rate R] [--record PATH] [options] [SCRIPT]\n"
    "\n"
    "Loads a gauge module as the simulator's panel system does, keeps the\n"
    "simulator's ADF variables and runs SCRIPT against the gauge (standard\n"
    "input for - or none).\n"
    "\n"
    "  --module PATH    the gauge module; default: the one built beside gauge-host\n"
    "  --resources DIR  read the bitmaps from DIR: faceplate.bmp, knob_pushed.bmp and\n"
    "                   knob_pulled.bmp; default: the copy in resources/ beside\n"
    "                   gauge-host, or, on Windows, the module's own\n"
    "  --png PATH       after the script, draw the panel into the PNG file PATH\n"
    "  --scale N        draw every picture N times its size, 1 to 8; default 1\n"
    "  --width W        draw every picture W pixels wide, 34 to 2720, the height in\n"
    "                   proportion; not with --scale\n"
    "  --gif PATH       after the script, write an animated GIF of the run: a picture\n"
    "                   after each frame (native build only)\n"
    "  --trace          print each host operation that the module calls\n"
    "  --window         then show the panel live in a window, to click and to drive\n"
    "                   with keys (h or F1 there lists them); a SCRIPT runs first,\n"
    "                   standard input only for -; the s key saves the panel to\n"
    "                   --png PATH or gauge-host.png\n"
    "  --rate R         the window's host frames a second, 1 to 100; default 18\n"
    "  --record PATH    write what is done in the window as a script that replays it\n"
    "  --help           print this and exit\n"
    "  --version        print the version and exit\n"
    "\n";

// After the commands and the variables, which a script's `help` lists too.
static const char *const ExitStatus =
    "\n"
    "Exit status: 0 the script ran to its end, 1 the module or its bitmaps cannot\n"
    "be read, 2 a bad option or script line or a file that cannot be written,\n"
    "3 the module broke a host rule.\n";

struct Options {
    std::string module;
    std::string resources;
    std::string png;
    int scale      = 1;
    bool haveScale = false;
    int width      = 0; // 0: at the scale
    std::string gif;
    std::string record;
    bool trace         = false;
    std::string script = "-";
    bool haveScript    = false;
    bool window        = false;
    int rate           = 0; // 0: not given
};

static std::string DefaultModule(void) {
    return System->executableFolder() + "/" + System->moduleFile;
}

// The build copies the bitmaps beside gauge-host; a Windows build reads
// the module's own.
static std::string DefaultResources(void) {
    return System->bitmapsInModule ? "" : System->executableFolder() + "/resources";
}

// Decimal digits from low to high; anything else ends the run.
static int IntegerOption(const std::string &name, const std::string &value, int low, int high) {
    int64_t number;
    NumberResult r    = ParseDecimal(value, low, high, number);
    std::string shown = Shown(value);
    if (r == NOT_A_NUMBER) Fail(2, "%s: %s is not a decimal number", name.c_str(), shown.c_str());
    if (r == DOES_NOT_FIT)
        Fail(2, "%s: %s is not from %d to %d", name.c_str(), shown.c_str(), low, high);
    return int(number);
}

static Options ParseOptions(int argc, char **argv) {
    Options o;
    o.module        = DefaultModule();
    o.resources     = DefaultResources();
    bool optionsEnd = false;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        if (optionsEnd || arg == "-" || arg.compare(0, 1, "-") != 0) {
            if (o.haveScript) Fail(2, "extra argument: %s", Escaped(arg).c_str());
            o.script     = arg;
            o.haveScript = true;
            continue;
        }
        if (arg == "--") {
            optionsEnd = true;
            continue;
        }
        std::string name = arg, value;
        bool inlineValue = false;
        size_t equals    = arg.find('=');
        if (arg.compare(0, 2, "--") == 0 && equals != std::string::npos) {
            name        = arg.substr(0, equals);
            value       = arg.substr(equals + 1);
            inlineValue = true;
        }
        if (name == "--help" || name == "--version" || name == "--trace" || name == "--window") {
            if (inlineValue) Fail(2, "%s takes no value", name.c_str());
            if (name == "--help") {
                WriteOutput(Usage + ScriptHelp() + ExitStatus);
                ExitHost(0);
            }
            if (name == "--version") {
                WriteOutput(std::string("gauge-host ") + GAUGE_HOST_VERSION + "\n");
                ExitHost(0);
            }
            if (name == "--window") o.window = true;
            if (name == "--trace") o.trace = true;
            continue;
        }
        if (name != "--module" && name != "--resources" && name != "--png" && name != "--scale" &&
            name != "--rate" && name != "--width" && name != "--gif" && name != "--record")
            Fail(2, "unknown option: %s", Shown(arg).c_str());
        if (!inlineValue) {
            if (i + 1 == argc) Fail(2, "%s: missing value", name.c_str());
            value = argv[++i];
        }
        if (value.empty()) Fail(2, "%s: empty value", name.c_str());
        if (name == "--module") o.module = value;
        if (name == "--resources") o.resources = value;
        if (name == "--png") o.png = value;
        if (name == "--scale") o.scale = IntegerOption(name, value, 1, 8), o.haveScale = true;
        if (name == "--width") o.width = IntegerOption(name, value, LEAST_WIDTH, MOST_WIDTH);
        if (name == "--gif") o.gif = value;
        if (name == "--record") o.record = value;
        if (name == "--rate") o.rate = IntegerOption(name, value, 1, 100);
    }
    if (o.rate && !o.window) Fail(2, "--rate: only with --window");
    if (!o.record.empty() && !o.window) Fail(2, "--record: only with --window");
    if (o.width && o.haveScale) Fail(2, "--width: not together with --scale");
    if (!o.gif.empty() && GifMissing()) Fail(2, "--gif: %s", GifMissing());
    if (o.window && WindowMissing()) Fail(2, "--window: %s", WindowMissing());
    return o;
}

int main(int argc, char **argv) {
    System->start(argc, argv);
    StartOutput();
    Options o = ParseOptions(argc, argv);

    // The window reads no script from standard input unless told to.
    bool runScript = !o.window || o.haveScript;
    Session session;
    session.scale = o.scale;
    if (runScript && o.script != "-") {
        session.input = System->open(o.script, "rb");
        if (!session.input)
            Fail(2, "%s: cannot open: %s", Escaped(o.script).c_str(), Reason(errno));
        session.name = Escaped(o.script);
    }
    session.terminal = session.input == stdin && System->inputIsTerminal();
    // A prompt in output redirected to a file would only clutter it.
    session.prompts = session.terminal && System->outputIsTerminal();
    // A path where no file can be made is found now, not after the run.
    if (!o.png.empty()) CheckOutput("--png", o.png);
    if (!o.gif.empty()) CheckOutput("--gif", o.gif);
    if (!o.record.empty()) CheckOutput("--record", o.record);

    TraceOperations(o.trace);
    if (o.width) DrawAtWidth(o.width);
    UseBitmapFolder(o.resources);
    StartPanel(o.module);
    if (!o.record.empty()) OpenRecording(o.record, argc, argv, runScript ? o.script : "");
    if (!o.gif.empty()) StartGif(o.scale);

    if (runScript) RunScript(session);
    if (session.input != stdin) fclose(session.input);

    if (o.window) {
        WindowSettings w;
        w.scale = o.scale;
        w.width = o.width;
        w.rate  = o.rate ? o.rate : w.rate;
        w.png   = o.png;
        w.name  = o.module.substr(o.module.find_last_of("/\\") + 1);
        StartRecording();
        int status = RunWindow(w);
        EndRecording();
        if (!o.gif.empty()) WriteGif(o.gif);
        ExitHost(status);
    }

    if (!o.png.empty()) {
        Canvas canvas;
        std::string why;
        DrawPanel(o.scale, canvas);
        if (!WritePng(o.png, canvas, why))
            Fail(2, "--png: cannot write %s: %s", Escaped(o.png).c_str(), why.c_str());
    }
    if (!o.gif.empty()) WriteGif(o.gif);
    ExitHost(0);
}
