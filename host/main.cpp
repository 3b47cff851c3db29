// gauge-host: the project's stand-in for the simulator's panel system.
#include <errno.h>
#include <set>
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

static const char *const Synopsis =
    "usage: gauge-host [--module PATH] [--resources DIR] [--png PATH] [--scale N | --width W]\n"
    "                  [--gif PATH] [--trace] [SCRIPT]\n"
    "       gauge-host --window [--rate R] [--record PATH] [options] [SCRIPT]\n"
    "\n"
    "Loads a gauge module as the simulator's panel system does, keeps the\n"
    "simulator's ADF variables and runs SCRIPT against the gauge (standard\n"
    "input for - or none).\n"
    "\n";

// After the commands and the variables, which a script's `help` lists too.
static const char *const ExitStatusHelp =
    "\n"
    "Exit status: 0 the script ran to its end, 1 the module or its bitmaps cannot\n"
    "be read or used (a file not whole, a record outside the module or a value\n"
    "outside the faceplate), 2 a bad option or script line or a file that cannot\n"
    "be written, 3 the module broke a host rule, 4 the window was destroyed by\n"
    "another program or its display lost; 129, 130 and 143 a hang-up, Ctrl-C and\n"
    "SIGTERM (on Windows 129 a closed console, 130 Ctrl-C or Ctrl-Break).\n";

struct Options {
    std::string module;
    std::string resources;
    std::string png;
    int scale = 1;
    int width = 0; // 0: at the scale
    std::string gif;
    std::string record;
    bool trace         = false;
    std::string script = "-";
    bool haveScript    = false;
    bool window        = false;
    int rate           = WindowSettings().rate;
    std::set<std::string> given;
};

// One option. A switch takes no argument; any other takes one: a decimal
// number from least to most where it has a range, else a text that is not
// empty. The rules between options are checked once all are read, each
// kind in the table's order.
struct Option {
    const char *name;
    const char *argument; // as --help shows it; null for a switch
    int least, most;      // a number's range; both 0 for a text
    const char *help;     // lines continued under the first; see OptionHelp
    std::string Options::*text;
    int Options::*number;
    bool Options::*flag;
    void (*now)(void);            // done where it stands: --help, --version
    const char *onlyWith;         // refused without this option
    const char *notWith;          // refused with this one
    const char *(*missing)(void); // why this build has none of it, or null
};

static void PrintHelp(void);
static void PrintVersion(void);

static const Option OptionTable[] = {
    {.name     = "--module",
     .argument = "PATH",
     .help     = "the gauge module; default: the one built beside gauge-host",
     .text     = &Options::module},
    {.name     = "--resources",
     .argument = "DIR",
     .help     = "read the bitmaps from DIR: faceplate.bmp, knob_pushed.bmp and\n"
                 "knob_pulled.bmp; default: the copy in resources/ beside\n"
                 "gauge-host, or, on Windows, the module's own",
     .text     = &Options::resources},
    {.name     = "--png",
     .argument = "PATH",
     .help     = "after the script, draw the panel into the PNG file PATH",
     .text     = &Options::png},
    {.name     = "--scale",
     .argument = "N",
     .least    = 1,
     .most     = MOST_SCALE,
     .help     = "draw every picture N times its size, {range}; default {default}",
     .number   = &Options::scale},
    {.name     = "--width",
     .argument = "W",
     .least    = LEAST_WIDTH,
     .most     = MOST_WIDTH,
     .help     = "draw every picture W pixels wide, {range}, the height in\n"
                 "proportion; not with --scale",
     .number   = &Options::width,
     .notWith  = "--scale"},
    {.name     = "--gif",
     .argument = "PATH",
     .help     = "after the script, write an animated GIF of the run: a picture\n"
                 "after each frame, 18 a second",
     .text     = &Options::gif,
     .missing  = GifMissing},
    {.name = "--trace",
     .help = "print each host operation that the module calls",
     .flag = &Options::trace},
    {.name    = "--window",
     .help    = "then show the panel live in a window, to click and to drive\n"
                "with keys (h or F1 there lists them); a SCRIPT runs first,\n"
                "standard input only for -; the s key saves the panel to\n"
                "--png PATH or " WINDOW_PNG,
     .flag    = &Options::window,
     .missing = WindowMissing},
    {.name     = "--rate",
     .argument = "R",
     .least    = 1,
     .most     = 100,
     .help     = "the window's host frames a second, {range}; default {default}",
     .number   = &Options::rate,
     .onlyWith = "--window"},
    {.name     = "--record",
     .argument = "PATH",
     .help     = "write what is done in the window as a script that replays it",
     .text     = &Options::record,
     .onlyWith = "--window"},
    {.name = "--help", .help = "print this and exit", .now = PrintHelp},
    {.name = "--version", .help = "print the version and exit", .now = PrintVersion},
};

// A number's range and default, where its help has {range} and {default}.
static std::string HelpText(const Option &option) {
    std::string text = option.help;
    if (!option.number) return text;
    const std::pair<const char *, std::string> shown[] = {
        {"{range}", std::to_string(option.least) + " to " + std::to_string(option.most)},
        {"{default}", std::to_string(Options().*option.number)},
    };
    for (const auto &[word, value] : shown) {
        size_t at = text.find(word);
        if (at != std::string::npos) text.replace(at, strlen(word), value);
    }
    return text;
}

// As the commands' help: the name and argument in a column, the help after.
static std::string OptionHelp(const Option &option) {
    std::string usage =
        option.argument ? std::string(option.name) + " " + option.argument : option.name;
    return HelpRow(usage, HelpText(option));
}

static void PrintHelp(void) {
    std::string help = Synopsis;
    for (const Option &option : OptionTable)
        help += OptionHelp(option);
    WriteOutput(help + "\n" + ScriptHelp() + ExitStatusHelp);
    ExitHost(EXIT_DONE);
}

static void PrintVersion(void) {
    WriteOutput(std::string("gauge-host ") + GAUGE_HOST_VERSION + "\n");
    ExitHost(EXIT_DONE);
}

static const Option *FindOption(const std::string &name) {
    for (const Option &option : OptionTable)
        if (name == option.name) return &option;
    return nullptr;
}

static std::string DefaultModule(void) {
    return InFolder(System->executableFolder(), System->moduleFile);
}

// The build copies the bitmaps beside gauge-host; a Windows build reads
// the module's own.
static std::string DefaultResources(void) {
    return System->bitmapsInModule ? "" : InFolder(System->executableFolder(), "resources");
}

// Decimal digits from low to high; anything else ends the run.
static int IntegerOption(const std::string &name, const std::string &value, int low, int high) {
    int64_t number;
    NumberResult r    = ParseDecimal(value, low, high, number);
    std::string shown = Shown(value);
    if (r == NOT_A_NUMBER)
        Fail(EXIT_BAD_USE, "%s: %s is not a decimal number", name.c_str(), shown.c_str());
    if (r == DOES_NOT_FIT)
        Fail(EXIT_BAD_USE, "%s: %s is not from %d to %d", name.c_str(), shown.c_str(), low, high);
    return int(number);
}

// The rules between options, once all of them are read.
static void CheckTogether(const Options &o) {
    for (const Option &option : OptionTable)
        if (option.onlyWith && o.given.count(option.name) && !o.given.count(option.onlyWith))
            Fail(EXIT_BAD_USE, "%s: only with %s", option.name, option.onlyWith);
    for (const Option &option : OptionTable)
        if (option.notWith && o.given.count(option.name) && o.given.count(option.notWith))
            Fail(EXIT_BAD_USE, "%s: not together with %s", option.name, option.notWith);
    for (const Option &option : OptionTable)
        if (option.missing && o.given.count(option.name) && option.missing())
            Fail(EXIT_BAD_USE, "%s: %s", option.name, option.missing());
}

// Options and the script in any order; "--" ends the options, and "-" is
// standard input, as a script. Long options alone, each as --name VALUE or
// --name=VALUE, and each name whole. Read here, not with getopt_long, which
// takes a name's first letters for the name, reads -x as a short option,
// permutes or not as the environment says and words its own errors.
static Options ParseOptions(int argc, char **argv) {
    Options o;
    o.module        = DefaultModule();
    o.resources     = DefaultResources();
    bool optionsEnd = false;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        if (optionsEnd || arg == "-" || arg.compare(0, 1, "-") != 0) {
            if (o.haveScript) Fail(EXIT_BAD_USE, "extra argument: %s", Escaped(arg).c_str());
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
        const Option *option = FindOption(name);
        if (!option) Fail(EXIT_BAD_USE, "unknown option: %s", Shown(arg).c_str());
        o.given.insert(option->name);
        if (!option->argument) {
            if (inlineValue) Fail(EXIT_BAD_USE, "%s takes no value", option->name);
            if (option->now) option->now();
            if (option->flag) o.*option->flag = true;
            continue;
        }
        if (!inlineValue) {
            if (i + 1 == argc) Fail(EXIT_BAD_USE, "%s: missing value", option->name);
            value = argv[++i];
        }
        if (value.empty()) Fail(EXIT_BAD_USE, "%s: empty value", option->name);
        if (option->number)
            o.*option->number = IntegerOption(name, value, option->least, option->most);
        else
            o.*option->text = value;
    }
    CheckTogether(o);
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
        session.input = OpenToRead(o.script);
        if (!session.input)
            Fail(EXIT_BAD_USE, "%s: %s", Escaped(o.script).c_str(), NotOpened(errno).c_str());
        session.name = Escaped(o.script);
    }
    session.terminal = session.input == stdin && System->inputIsTerminal();
    // A prompt in output redirected to a file would only clutter it.
    session.prompts = session.terminal && System->outputIsTerminal();
    // A path where no file can be made, or that would replace a file
    // that the run reads or writes, is found now, not after the run.
    UseBitmapFolder(o.resources);
    if (runScript) KeepFile(o.script, "the script");
    KeepFile(o.module, "the module");
    for (const std::string &bitmap : BitmapFiles())
        KeepFile(bitmap, "a bitmap that is read");
    if (!o.png.empty()) CheckOutput("--png", o.png);
    if (!o.gif.empty()) CheckOutput("--gif", o.gif);
    if (!o.record.empty()) CheckOutput("--record", o.record);

    TraceOperations(o.trace);
    if (o.width) DrawAtWidth(o.width);
    StartPanel(o.module);
    if (!o.record.empty()) OpenRecording(o.record, argc, argv, runScript ? o.script : "");
    if (!o.gif.empty()) StartGif(o.scale);

    if (runScript) RunScript(session);
    if (session.input != stdin) fclose(session.input);

    if (o.window) {
        WindowSettings w;
        w.scale = o.scale;
        w.width = o.width;
        w.rate  = o.rate;
        w.png   = o.png;
        w.name  = o.module.substr(o.module.find_last_of(System->separators) + 1);
        StartRecording();
        ExitStatus status = RunWindow(w);
        EndRecording();
        EndIfInterrupted();
        if (!o.gif.empty()) WriteGif(o.gif);
        ExitHost(status);
    }

    if (!o.png.empty()) {
        Canvas canvas;
        std::string why;
        DrawPanel(o.scale, canvas);
        if (!WritePng(o.png, canvas, why))
            Fail(EXIT_BAD_USE, "%s", CannotWrite("--png", o.png, why).c_str());
    }
    if (!o.gif.empty()) WriteGif(o.gif);
    ExitHost(EXIT_DONE);
}
