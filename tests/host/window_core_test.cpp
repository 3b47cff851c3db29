// The window's core, with the real module, against a stand-in for the
// system's layer: a display of a fixed size, a clock that moves a frame at
// a time, and what the user does fed in at the core's waits. What the
// window shows is kept as hashes of pictures that were looked at once (set
// WINDOW_CORE_PICTURES to a folder to have them written there as PNGs);
// the recording is read back line by line.
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <math.h>
#include <sstream>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <sys/stat.h>
#include <vector>
#if defined(_WIN32)
#include <io.h>
#else
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "host/io/output.h"
#include "host/io/stand_in_process.h"
#include "host/module/clicks.h"
#include "host/module/operations.h"
#include "host/pictures/png.h"
#include "host/pictures/view.h"
#include "host/simulator/simulator.h"
#include "host/startup/startup.h"
#include "host/system/system.h"
#include "host/window/core.h"
#include "host/window/record.h"
#include "host/window/window.h"
#include "tuner/saved_standby.h"

namespace {

// What the user does at one of the core's waits. A wait with nothing to do
// lets the time pass to the next frame; when the steps are done the user
// closes the window.
struct Step {
    enum Kind { FRAMES, IDLE, STALL, KEY, CLICK, LOOK, CALL } kind;
    int a, b; // the frames or ticks to pass, the key, or the window pixel
    void (*call)(void);
};
Step Frames(int n) {
    return {Step::FRAMES, n, 0, nullptr};
}
// Ticks of the clock with nothing done, each wait sleeping as long as it
// asks for; or all of them in one wait, as when the system stalls.
Step Idle(int ticks) {
    return {Step::IDLE, ticks, 0, nullptr};
}
Step Stall(int ticks) {
    return {Step::STALL, ticks, 0, nullptr};
}
Step Press(int key) {
    return {Step::KEY, key, 0, nullptr};
}
Step ClickAt(int x, int y) {
    return {Step::CLICK, x, y, nullptr};
}
// What the window shows now, kept.
Step Look(void) {
    return {Step::LOOK, 0, 0, nullptr};
}
// Something done from outside between the waits.
Step Call(void (*call)(void)) {
    return {Step::CALL, 0, 0, call};
}

struct Looked {
    uint64_t hash;
    std::string title;
    Canvas picture;
};

// The stand-in display: a clock tick is a frame.
struct Display {
    int usableWidth, usableHeight;
    uint64_t rate; // clock ticks a second
    std::vector<Step> steps;
    size_t next;
    int passed; // frames of the step at next
    uint64_t now;
    int waits;
    int width, height; // as opened
    ArrowPicture up, down;
    const WindowEvents *events;
    std::string title, opened; // now, and as the window opened
    Canvas shown;
    std::vector<Looked> looks;
} D;

// 64-bit FNV-1a over every byte of the picture, row by row.
uint64_t Hash(const Canvas &canvas) {
    uint64_t hash = 0xCBF29CE484222325u;
    for (uint8_t byte : canvas.rgba)
        hash = (hash ^ byte) * 0x100000001B3u;
    return hash;
}

const char *Missing(void) {
    return nullptr;
}
void Usable(int &width, int &height) {
    width  = D.usableWidth;
    height = D.usableHeight;
}
void Open(const WindowOpening &window) {
    D.title  = window.title;
    D.opened = window.title;
    D.width  = window.width;
    D.height = window.height;
    D.up     = window.up;
    D.down   = window.down;
    D.events = window.events;
}
void Retitle(const char *title) {
    D.title = title;
}
void ShowPicture(const Canvas &picture) {
    EXPECT_EQ(picture.width, D.width);
    EXPECT_EQ(picture.height, D.height);
    D.shown = picture;
}
void Point(Pointer) {}
bool Mouse(int &, int &) {
    return false;
}
uint64_t Now(void) {
    return D.now;
}
uint64_t TicksPerSecond(void) {
    return D.rate;
}
void Wait(uint32_t milliseconds) {
    D.waits++;
    if (D.next == D.steps.size()) {
        D.events->closed();
        return;
    }
    const Step &s = D.steps[D.next];
    if (s.kind == Step::FRAMES) {
        D.now++;
        if (++D.passed == s.a) D.passed = 0, D.next++;
        return;
    }
    if (s.kind == Step::IDLE || s.kind == Step::STALL) {
        int slept = s.kind == Step::STALL ? s.a : int(milliseconds * D.rate / 1000);
        slept     = std::min(std::max(slept, 1), s.a - D.passed);
        D.now += uint64_t(slept);
        if ((D.passed += slept) == s.a) D.passed = 0, D.next++;
        return;
    }
    D.next++;
    switch (s.kind) {
    case Step::KEY:
        D.events->key(s.a);
        break;
    case Step::CLICK:
        D.events->click(s.a, s.b);
        break;
    case Step::LOOK:
        D.looks.push_back({Hash(D.shown), D.title, D.shown});
        break;
    case Step::CALL:
        s.call();
        break;
    case Step::FRAMES:
    case Step::IDLE:
    case Step::STALL:
        break;
    }
}
void Close(void) {}

} // namespace

const WindowOperations WindowSystem = {
    .missing        = Missing,
    .usable         = Usable,
    .open           = Open,
    .retitle        = Retitle,
    .show           = ShowPicture,
    .point          = Point,
    .mouse          = Mouse,
    .now            = Now,
    .ticksPerSecond = TicksPerSecond,
    .wait           = Wait,
    .close          = Close,
};

namespace {

enum { LARGE = 1 << 16 };

// In the test's own folder, by a name that no message needs to quote.
std::string Scratch(const std::string &name) {
    return "window_core_" + name;
}

// Where what the sessions print goes unless a test reads it.
FILE *Aside(void) {
    static FILE *aside = fopen(Scratch("aside.out").c_str(), "wb");
    return aside;
}

// The panel started as gauge-host starts it, with no standby digits saved.
void Start(const char *module = MODULE_PATH) {
    RedirectOutput(Aside(), Aside());
    System->removeEnvironment(STANDBY_VARIABLE);
    UseBitmapFolder(System->bitmapsInModule ? "" : TEST_RESOURCES);
    StartPanel(module);
}

WindowSettings Settings(int scale, int width = 0) {
    WindowSettings settings;
    settings.scale = scale;
    settings.width = width;
    settings.name  = "TALVERN_ADF_Tuner";
    return settings;
}

// The started panel in the window until the steps are done; the session's
// exit status.
// The clock ticks once a frame unless told otherwise.
ExitStatus Session(const WindowSettings &settings, const std::vector<Step> &steps,
                   int usableWidth = LARGE, int usableHeight = LARGE, uint64_t ticks = 0) {
    D              = {};
    D.usableWidth  = usableWidth;
    D.usableHeight = usableHeight;
    D.rate         = ticks ? ticks : uint64_t(settings.rate);
    D.steps        = steps;
    return RunWindow(settings);
}

std::string Read(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// What the session writes on standard output and standard error, into
// files of their own while it runs.
struct Captured {
    std::string out, err;
};
template <typename Run> Captured Capture(const char *name, Run run) {
    std::string outPath = Scratch(std::string(name) + ".out"),
                errPath = Scratch(std::string(name) + ".err");
    FILE *out = fopen(outPath.c_str(), "wb"), *err = fopen(errPath.c_str(), "wb");
    EXPECT_TRUE(out && err);
    RedirectOutput(out, err);
    run();
    FlushOutput();
    RedirectOutput(Aside(), Aside());
    fclose(out);
    fclose(err);
    return {Read(outPath), Read(errPath)};
}

// The title's parts: "gauge-host: NAME", then the status rows where they
// are shown there.
std::vector<std::string> TitleParts(const std::string &title) {
    std::vector<std::string> parts;
    for (size_t at = 0;;) {
        size_t end = title.find("  ", at);
        parts.push_back(title.substr(at, end - at));
        if (end == std::string::npos) return parts;
        at = end + 2;
    }
}

void WritePictures(const char *test) {
    const char *folder = getenv("WINDOW_CORE_PICTURES");
    if (!folder) return;
    for (size_t i = 0; i < D.looks.size(); i++) {
        std::string why;
        WritePng(std::string(folder) + "/" + test + "-" + std::to_string(i) + ".png",
                 D.looks[i].picture, why);
    }
}

// The gauge's areas, in faceplate pixels.
struct Area {
    int x, y;
};
const Area ActiveHundredsUp = {50, 20}, ActiveTensUp = {75, 20}, ActiveOnesUp = {100, 20},
           ActiveHundredsDown = {50, 35}, ActiveTensDown = {75, 35}, ActiveOnesDown = {100, 35},
           Knob = {255, 50}, Swap = {130, 55};

// A click on each area at scale 1, with a frame after it.
std::vector<Step> Clicks(std::initializer_list<Area> areas) {
    std::vector<Step> steps;
    for (const Area &a : areas) {
        steps.push_back(ClickAt(a.x, a.y));
        steps.push_back(Frames(1));
    }
    return steps;
}

std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

uint64_t Bits(double number) {
    uint64_t bits;
    memcpy(&bits, &number, sizeof bits);
    return bits;
}

// What a script set before the window: values whose texts hold every
// character that a variable's value can show, one row longer than the
// window is wide.
void OddValues(void) {
    Sim.active.value    = 0x789;
    Sim.extension.value = 0xABCD;
    Sim.knob.value      = Bits(-2.2250738585072014e-308);
    Sim.gateA.value     = Bits(-INFINITY);
    Sim.gateB.value     = Bits(1.7976931348623157e+308);
}

} // namespace

// The status rows and the help as the window draws them, at two scales,
// and cut at the edges of a window narrower than the help. The sessions
// run in turn in one process, whose gauge has sent nothing before the
// first, and each leaves its events to the next.
TEST(WindowPictures, StatusAndHelp) {
    const struct {
        const char *what;
        WindowSettings settings;
        void (*before)(void);
        std::vector<Step> steps;
        const char *title; // at the first look
        std::vector<uint64_t> looks;
    } cases[] = {
        {"narrow, the status in the title",
         Settings(1, 200),
         nullptr,
         {Look(), Press('h'), Look()},
         "gauge-host: TALVERN_ADF_Tuner  active=0x200 extension=0x0 extended=0  knob=0 gate_a=1 "
         "gate_b=1  sent nothing yet",
         {0x1746F01FE842E00B, 0xFACE2487BD635077}},
        {"scale 1",
         Settings(1),
         nullptr,
         std::vector<Step>{Look(), Press('h'), Look(), ClickAt(50, 20), Look()} +
             Clicks({ActiveHundredsUp, ActiveTensUp, ActiveOnesUp, ActiveHundredsDown,
                     ActiveTensDown, ActiveOnesDown, Knob, Swap, Knob}) +
             std::vector<Step>{Look()},
         "gauge-host: TALVERN_ADF_Tuner",
         // The click while the help shows only hides it: the first picture again.
         {0xF74DFE91EABA771D, 0xF20BFAAED4F61098, 0xF74DFE91EABA771D, 0xC63012F377DB756D}},
        {"scale 2",
         Settings(2),
         nullptr,
         {Look(), Press('h'), Look()},
         "gauge-host: TALVERN_ADF_Tuner",
         {0xE2006EA8AA89A9B5, 0x5E62A0FA544CFFE5}},
        {"odd values at scale 1",
         Settings(1),
         OddValues,
         {Look()},
         "gauge-host: TALVERN_ADF_Tuner",
         {0xE2BEAFAE0DD44EC5}},
    };
    int n = 0;
    for (const auto &c : cases) {
        Start();
        if (c.before) c.before();
        EXPECT_EQ(Session(c.settings, c.steps), 0) << c.what;
        ASSERT_EQ(D.looks.size(), c.looks.size()) << c.what;
        EXPECT_EQ(D.looks[0].title, c.title) << c.what;
        // The window opens with its title whole, not one made whole later.
        EXPECT_EQ(D.opened, c.title) << c.what;
        for (size_t i = 0; i < c.looks.size(); i++)
            EXPECT_EQ(D.looks[i].hash, c.looks[i])
                << c.what << ", look " << i << std::hex << ": shown 0x" << D.looks[i].hash;
        WritePictures(("pictures-" + std::to_string(n++)).c_str());
    }
}

// The status rows where they go into the title: the event row holds as
// many of the latest events as fit in 80 characters, oldest first, and the
// host keeps the last eight.
TEST(WindowStatus, EventRowInTheTitle) {
    Start();
    for (Area a : {ActiveHundredsUp, ActiveTensUp, ActiveOnesUp, ActiveHundredsDown, ActiveTensDown,
                   ActiveOnesDown, ActiveHundredsUp, ActiveTensUp, ActiveOnesUp})
        Click(a.x, a.y);
    const SentEvent *events;
    ASSERT_EQ(LastEvents(events), 8);
    const uint32_t kept[8] = {0x10071, 0x10072, 0x10082, 0x10083,
                              0x10084, 0x10070, 0x10071, 0x10072};
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(events[i].event, kept[i]) << "event " << i;
    const struct {
        std::vector<Area> clicks; // by the script, before the window
        const char *row;
    } cases[] = {
        // Five of 11 characters and their commas: a sixth would make 81.
        {{}, "sent 0x10083 0x0, 0x10084 0x0, 0x10070 0x0, 0x10071 0x0, 0x10072 0x0"},
        // One of 13.
        {{Swap}, "sent 0x10084 0x0, 0x10070 0x0, 0x10071 0x0, 0x10072 0x0, 0x100B2 0x200"},
    };
    for (const auto &c : cases) {
        for (Area a : c.clicks)
            Click(a.x, a.y);
        EXPECT_EQ(Session(Settings(1, 200), {Look()}), 0);
        ASSERT_EQ(D.looks.size(), 1u);
        std::vector<std::string> parts = TitleParts(D.looks[0].title);
        ASSERT_EQ(parts.size(), 4u) << D.looks[0].title;
        EXPECT_EQ(parts[3], c.row);
        Start();
    }
}

// The p key puts the display out where both gates hold 1.0, and else
// lights it, both gates 1.0; the status shows what it left.
TEST(WindowStatus, PowerKeyNeedsBothGates) {
    const struct {
        double gateA, gateB;
        const char *after;
    } cases[] = {
        {1.0, 1.0, "knob=0 gate_a=0 gate_b=0"}, {1.0, 0.0, "knob=0 gate_a=1 gate_b=1"},
        {0.0, 1.0, "knob=0 gate_a=1 gate_b=1"}, {0.0, 0.0, "knob=0 gate_a=1 gate_b=1"},
        {1.0, 0.5, "knob=0 gate_a=1 gate_b=1"},
    };
    for (const auto &c : cases) {
        Start();
        Sim.gateA.value = Bits(c.gateA);
        Sim.gateB.value = Bits(c.gateB);
        EXPECT_EQ(Session(Settings(1, 200), {Press('p'), Look()}), 0);
        ASSERT_EQ(D.looks.size(), 1u);
        std::vector<std::string> parts = TitleParts(D.looks[0].title);
        ASSERT_EQ(parts.size(), 4u) << D.looks[0].title;
        EXPECT_EQ(parts[2], c.after) << "gates " << c.gateA << " and " << c.gateB;
    }
}

// The window opens at the largest size up to the one asked for that the
// display holds, and says so; at the least it opens whatever the display.
TEST(WindowFit, ToTheDisplay) {
    const struct {
        WindowSettings settings;
        int usableWidth, usableHeight;
        int width, height;
        const char *said;
    } cases[] = {
        {Settings(3), 1000, 300, 680, 208,
         "gauge-host: --window: --scale 3 does not fit the display's 1000 by 300 pixels: the "
         "window is at --scale 2\n"},
        {Settings(2), 100, 50, 340, 104,
         "gauge-host: --window: --scale 2 does not fit the display's 100 by 50 pixels: the "
         "window is at --scale 1\n"},
        {Settings(1), 100, 50, 340, 104, ""},
        {Settings(1, 1000), 500, 400, 500, 104 + 33,
         "gauge-host: --window: --width 1000 does not fit the display's 500 by 400 pixels: the "
         "window is at --width 500\n"},
        {Settings(1, 1000), 20, 10, 34, 7,
         "gauge-host: --window: --width 1000 does not fit the display's 20 by 10 pixels: the "
         "window is at --width 34\n"},
    };
    for (const auto &c : cases) {
        Start();
        Captured said = Capture(
            "fit", [&] { EXPECT_EQ(Session(c.settings, {}, c.usableWidth, c.usableHeight), 0); });
        EXPECT_EQ(D.width, c.width) << c.said;
        EXPECT_EQ(D.height, c.height) << c.said;
        EXPECT_EQ(said.err, c.said);
    }
}

namespace {

char Program[] = "gauge-host", WindowOption[] = "--window", RecordOption[] = "--record";
const std::string Recorded = Scratch("session.gauge");
char RecordedArgument[256];
char *Arguments[] = {Program, WindowOption, RecordOption, RecordedArgument};

// The recording's first line, which says when.
void ExpectRecordedWhen(const std::string &line) {
    const char *pattern =
        "# Recorded in gauge-host's window on 0000-00-00 at 00:00:00 UTC, as run by";
    ASSERT_EQ(line.size(), strlen(pattern)) << line;
    for (size_t i = 0; i < line.size(); i++)
        if (pattern[i] == '0')
            EXPECT_TRUE(line[i] >= '0' && line[i] <= '9') << line;
        else
            EXPECT_EQ(line[i], pattern[i]) << line;
}

// Opens the recording as gauge-host --window --record PATH does.
void OpenRecorded(const std::string &script = "") {
    snprintf(RecordedArgument, sizeof RecordedArgument, "%s", Recorded.c_str());
    OpenRecording(Recorded, 4, Arguments, script);
}

// The lines after the header.
std::vector<std::string> RecordedSteps(void) {
    std::vector<std::string> lines = Lines(Read(Recorded));
    EXPECT_GE(lines.size(), 3u);
    if (lines.size() < 3) return {};
    ExpectRecordedWhen(lines[0]);
    return {lines.begin() + 3, lines.end()};
}

} // namespace

// What is done in the window, line for line: the frames between as frame
// N, counted from the first frame, which runs as the window opens; a click
// while the help shows, or one off the panel (just past its right edge, on
// the status rows), is none.
TEST(WindowRecording, LineForLine) {
    Start();
    std::string png = Scratch("saved.png");
    OpenRecorded();
    StartRecording();
    WindowSettings settings      = Settings(1);
    settings.png                 = png;
    const std::vector<Step> done = {
        Frames(2),       ClickAt(50, 20), Press('p'),     Frames(2),     Press('e'),
        Press('k'),      Press('s'),      Press('x'),     Press('h'),    ClickAt(50, 20),
        ClickAt(50, 90), ClickAt(340, 5), ClickAt(5, 71), ClickAt(5, 5), Frames(1),
        Press('r'),      Frames(4),
    };
    Captured said = Capture("recording", [&] {
        EXPECT_EQ(Session(settings, done), 0);
        EndRecording();
    });
    EXPECT_EQ(said.out, "event 0x10070 0x0\npng: saved " + png + "\nclick: no area at 5 5\n");
    EXPECT_EQ(said.err, "");
    // The save as a comment, which a replay writes no file for, and the end
    // state printed.
    const std::vector<std::string> steps = {
        "frame 3",        "click 50 20",
        "set gate_a 0.0", "set gate_b 0.0",
        "frame 2",        "set extended 1.0",
        "set knob 1.0",   "# the window saved the panel, 340 by 71 pixels, as " + png,
        "click 5 5",      "frame 1",
        "reload",         "frame 4",
        "show",           "vars",
    };
    EXPECT_EQ(RecordedSteps(), steps);
}

// The comment at the top says how the session was made, and what it
// replays on.
TEST(WindowRecording, HeaderSaysHowItWasMade) {
    const struct {
        const char *argument; // --record's
        const char *script;
        std::vector<std::string> says;
    } cases[] = {
        {nullptr, "", {"# Run it with gauge-host to replay the session."}},
        {nullptr,
         "-",
         {"# The window opened on the state that <stdin> left; to replay the",
          "# session, run that script and then this file, as one script."}},
        {nullptr,
         "my start's.gauge",
         {"# The window opened on the state that 'my start'\\''s.gauge' left; to replay the",
          "# session, run that script and then this file, as one script."}},
        {"caf\xC3\xA9 \x1B.gauge", "", {"# Run it with gauge-host to replay the session."}},
        {"a~b\x7F\x1F .gauge", "", {"# Run it with gauge-host to replay the session."}},
        {"-_./=:+,@%.gauge", "", {"# Run it with gauge-host to replay the session."}},
    };
    for (const auto &c : cases) {
        snprintf(RecordedArgument, sizeof RecordedArgument, "%s",
                 c.argument ? c.argument : Recorded.c_str());
        OpenRecording(Recorded, 4, Arguments, c.script);
        EndRecording();
        std::vector<std::string> lines = Lines(Read(Recorded));
        std::vector<std::string> after = c.says;
        after.insert(after.end(), {"show", "vars"});
        ASSERT_EQ(lines.size(), 2 + after.size());
        ExpectRecordedWhen(lines[0]);
        // Printable ASCII and UTF-8 as they are, quoted unless the shell
        // takes them plain.
        std::string shown = !c.argument            ? Recorded
                            : c.argument[0] == 'c' ? "'caf\xC3\xA9 \\x1B.gauge'"
                            : c.argument[0] == 'a' ? "'a~b\\x7F\\x1F .gauge'"
                                                   : "-_./=:+,@%.gauge";
        EXPECT_EQ(lines[1], "#     gauge-host --window --record " + shown);
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()), after);
    }
}

namespace {

// The recording's file descriptor, which it takes as the lowest free one.
int RecordedFile = -1;

void OpenRecordedWatched(void) {
    int probe = open(Recorded.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(probe, 0);
    close(probe);
    RecordedFile = probe;
    OpenRecorded();
}

// The recording's file from here on one that takes no writes.
void BreakRecording(void) {
    int readOnly = open(Recorded.c_str(), O_RDONLY);
    dup2(readOnly, RecordedFile);
    close(readOnly);
}

#if !defined(_WIN32)
// The disk full a few bytes into the recording's next line, as the
// file-size limit makes it: a write past the limit fails as on a full
// disk, with the bytes up to it written.
void FillDisk(void) {
    struct stat st;
    ASSERT_EQ(stat(Recorded.c_str(), &st), 0);
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {rlim_t(st.st_size + 4), RLIM_INFINITY};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
}
#endif

// What the system's write to a file open only for reading fails with here.
std::string ReadOnlyReason(void) {
    close(open(Recorded.c_str(), O_RDONLY | O_CREAT, 0644));
    FILE *readOnly = System->open(Recorded, "rb");
    errno          = 0;
    EXPECT_FALSE(System->write(readOnly, "x", 1));
    int error = errno;
    fclose(readOnly);
    return Reason(error);
}

const std::string Out = Scratch("ending.out"), Err = Scratch("ending.err");

// A recorded session to its end, in a process of its own: the steps with
// the fault fixture given an order, or the real module for none; ends as
// gauge-host does after the window.
void EndedSession(const char *order, std::vector<Step> steps) {
    if (order) {
        Start(FIXTURE_PATH);
        System->setEnvironment(STANDBY_VARIABLE, order);
    } else {
        Start();
    }
    FILE *out = fopen(Out.c_str(), "wb"), *err = fopen(Err.c_str(), "wb");
    RedirectOutput(out, err);
    OpenRecordedWatched();
    StartRecording();
    ExitStatus status = Session(Settings(1), steps);
    EndRecording();
    ExitHost(status);
}

} // namespace

// However the session ends, the recording holds what was done up to the
// end, and a write that fails is said with its reason; a fault's exit says
// nothing else.
TEST(WindowRecording, HowTheSessionEnds) {
    const std::string cannot = "gauge-host: --record: cannot write " + Recorded + ": ";
    const std::string reason = ReadOnlyReason();
    const std::string mouseFault =
        "gauge-host: fault: the routine of mouse area 2 at (0, 0, 340, 71) returned 0x1, not 0\n";
    const std::string killFault =
        "gauge-host: fault: DetachMouseAreas given a list other than the installed "
        "MouseAreaList\n";
    const struct {
        const char *what, *order;
        std::vector<Step> steps;
        int status;
        std::string said;
        std::vector<std::string> recorded;
    } cases[] = {
        {"a fault from a click",
         "mouse",
         {Frames(2), ClickAt(10, 10), Frames(2)},
         3,
         mouseFault,
         {"frame 3", "click 10 10"}},
        {"a fault from a click at the window's first pixel",
         "mouse",
         {Frames(2), ClickAt(0, 0), Frames(2)},
         3,
         mouseFault,
         {"frame 3", "click 0 0"}},
        {"a fault as the gauge is killed at the end",
         "areas",
         {Frames(2), Press('k'), Frames(3)},
         3,
         killFault,
         {"frame 3", "set knob 1.0", "frame 3"}},
        {"that fault, the file no longer written",
         "areas",
         {Frames(2), Press('k'), Frames(3), Call(BreakRecording)},
         3,
         killFault + cannot + reason + "\n",
         {"frame 3", "set knob 1.0"}},
        {"the file no longer written at the end",
         nullptr,
         {Frames(2), Press('k'), Frames(3), Call(BreakRecording)},
         2,
         cannot + reason + "\n",
         {"frame 3", "set knob 1.0"}},
        {"the file no longer written in the session",
         nullptr,
         {Frames(2), Call(BreakRecording), Press('k'), Frames(3)},
         2,
         cannot + reason + "\n",
         {}},
#if !defined(_WIN32)
        {"the disk full part way through a line",
         nullptr,
         {Frames(2), Press('k'), Call(FillDisk), Press('e'), Frames(3)},
         2,
         cannot + "File too large\n",
         {"frame 3", "set knob 1.0"}},
#endif
    };
    for (const auto &c : cases) {
        EXPECT_EXIT(EndedSession(c.order, c.steps), testing::ExitedWithCode(c.status), "")
            << c.what;
        EXPECT_EQ(Read(Err), c.said) << c.what;
        EXPECT_EQ(RecordedSteps(), c.recorded) << c.what;
    }
}

// A save that fails is said, and the session goes on to its end, which
// then ends with 2.
TEST(WindowSave, FailedSaveGoesOn) {
    const struct {
        const char *png;
        int status;
        const char *out, *err;
    } cases[] = {
        {"window_core_saved.png", 0, "png: saved window_core_saved.png\nevent 0x10070 0x0\n", ""},
        {"window_core_missing/saved.png", 2, "event 0x10070 0x0\n",
         "gauge-host: png: cannot write window_core_missing/saved.png: No such file or "
         "directory\n"},
    };
    for (const auto &c : cases) {
        Start();
        WindowSettings settings = Settings(1);
        settings.png            = c.png;
        Captured said           = Capture("save", [&] {
            EXPECT_EQ(Session(settings, {Press('s'), ClickAt(50, 20), Frames(1)}), c.status)
                << c.png;
        });
        EXPECT_EQ(said.out, c.out);
        EXPECT_EQ(said.err, c.err);
    }
}

namespace {

// A cursor picture as rows: 'X' black, '.' white, ' ' see-through.
std::vector<std::string> Rows(const ArrowPicture &a) {
    std::vector<std::string> rows;
    for (int y = 0; y < 16; y++) {
        std::string row;
        for (int x = 0; x < 16; x++) {
            int at = y * 2 + x / 8, bit = 0x80 >> (x % 8);
            row += !(a.mask[at] & bit) ? ' ' : a.dark[at] & bit ? 'X' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace

// The window opens with the up and the down arrow: 16 by 16, black edged,
// the down arrow the up one upside down, each with its hot spot at the
// tip.
TEST(WindowCursor, ArrowPictures) {
    Start();
    EXPECT_EQ(Session(Settings(1), {}), 0);
    const std::vector<std::string> up = {
        "       X        ", "      X.X       ", "     X...X      ", "    X.....X     ",
        "   X.......X    ", "  X.........X   ", " XXXXX...XXXXX  ", "     X...X      ",
        "     X...X      ", "     X...X      ", "     X...X      ", "     X...X      ",
        "     X...X      ", "     XXXXX      ", "                ", "                ",
    };
    std::vector<std::string> down(up.rbegin() + 2, up.rend());
    down.insert(down.end(), 2, std::string(16, ' '));
    EXPECT_EQ(Rows(D.up), up);
    EXPECT_EQ(Rows(D.down), down);
    EXPECT_EQ(D.up.hotX, 7);
    EXPECT_EQ(D.up.hotY, 0);
    EXPECT_EQ(D.down.hotX, 7);
    EXPECT_EQ(D.down.hotY, 13);
}

// The window fits a display of exactly its size, at the size asked for,
// and a pixel less either way takes the next size down.
TEST(WindowFit, AtTheDisplaysSize) {
    const struct {
        WindowSettings settings;
        int usableWidth, usableHeight;
        int width, height;
        const char *said;
    } cases[] = {
        {Settings(2), 680, 208, 680, 208, ""},
        {Settings(2), 679, 208, 340, 104,
         "gauge-host: --window: --scale 2 does not fit the display's 679 by 208 pixels: the "
         "window is at --scale 1\n"},
        {Settings(2), 680, 207, 340, 104,
         "gauge-host: --window: --scale 2 does not fit the display's 680 by 207 pixels: the "
         "window is at --scale 1\n"},
        {Settings(1, 500), 500, 137, 500, 137, ""},
        {Settings(1, 500), 499, 137, 499, 137,
         "gauge-host: --window: --width 500 does not fit the display's 499 by 137 pixels: the "
         "window is at --width 499\n"},
        {Settings(1, 500), 500, 136, 495, 136,
         "gauge-host: --window: --width 500 does not fit the display's 500 by 136 pixels: the "
         "window is at --width 495\n"},
        {Settings(1, 34), 34, 7, 34, 7, ""},
    };
    for (const auto &c : cases) {
        Start();
        Captured said = Capture(
            "fit", [&] { EXPECT_EQ(Session(c.settings, {}, c.usableWidth, c.usableHeight), 0); });
        EXPECT_EQ(D.width, c.width) << c.usableWidth << " by " << c.usableHeight;
        EXPECT_EQ(D.height, c.height) << c.usableWidth << " by " << c.usableHeight;
        EXPECT_EQ(said.err, c.said);
    }
}

// The status rows go under the panel where 40 characters fit across it,
// and into the title a pixel narrower; under it, the event row holds the
// events that fit up to the column before the help's hint, and no more.
TEST(WindowStatus, AtItsLastColumn) {
    const struct {
        int width;
        std::vector<Area> clicks; // by the script, before the window
        int height;
        const char *title;
        uint64_t look;
    } cases[] = {
        {248, {}, 52 + 33, "gauge-host: TALVERN_ADF_Tuner", 0},
        {247,
         {},
         52,
         "gauge-host: TALVERN_ADF_Tuner  active=0x200 extension=0x0 extended=0  knob=0 gate_a=1 "
         "gate_b=1  sent *",
         0},
        // Two of 13 characters, their comma and "sent " make 33: both up to
        // the blank before the hint, and at 253 the older one left out.
        {254, {Swap, Swap}, 53 + 33, "gauge-host: TALVERN_ADF_Tuner", 0xC1E2952D066CD0D7},
        {253, {Swap, Swap}, 53 + 33, "gauge-host: TALVERN_ADF_Tuner", 0x51E47DD90D79C982},
    };
    for (const auto &c : cases) {
        Start();
        for (Area a : c.clicks)
            Click(a.x, a.y);
        // Two frames light the readouts whatever the sessions before left.
        EXPECT_EQ(Session(Settings(1, c.width), {Frames(2), Look()}), 0);
        ASSERT_EQ(D.looks.size(), 1u);
        EXPECT_EQ(D.height, c.height) << c.width;
        // What the sessions before this one sent stays in the title's event row.
        std::string title = c.title, shown = D.looks[0].title;
        if (title.back() == '*')
            title.pop_back(), shown.resize(std::min(shown.size(), title.size()));
        EXPECT_EQ(shown, title) << c.width;
        if (c.look) {
            EXPECT_EQ(D.looks[0].hash, c.look)
                << c.width << std::hex << ": shown 0x" << D.looks[0].hash;
        }
        WritePictures(("last-column-" + std::to_string(c.width)).c_str());
    }
}

// A recording's frames as `frame` lines, none longer than a script takes.
TEST(WindowRecording, FrameLinesAtTheLargestCount) {
    const uint64_t most = UINT32_MAX;
    const struct {
        uint64_t frames;
        std::string lines;
    } cases[] = {
        {0, ""},
        {1, "frame 1\n"},
        {most - 1, "frame 4294967294\n"},
        {most, "frame 4294967295\n"},
        {most + 1, "frame 4294967295\nframe 1\n"},
        {2 * most, "frame 4294967295\nframe 4294967295\n"},
        {2 * most + 7, "frame 4294967295\nframe 4294967295\nframe 7\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FrameLines(c.frames), c.lines) << c.frames;
}

// Frame n runs at n / rate seconds from the first, in whole ticks of a
// clock whose second the rate does not divide: over a long run not one
// frame more or fewer. After a stall the frames go on from then, with no
// burst to catch up.
TEST(WindowClock, TheRateHoldsOverALongRun) {
    // Between frames the layer sleeps until the next: a wait or two a frame.
    const struct {
        int rate;
        std::vector<Step> steps;
        std::vector<std::string> recorded;
    } cases[] = {
        {18, {Idle(99999), Press('k')}, {"frame 1800", "set knob 1.0", "show", "vars"}},
        {18, {Idle(100000), Press('k')}, {"frame 1801", "set knob 1.0", "show", "vars"}},
        {7, {Idle(99999), Press('k')}, {"frame 700", "set knob 1.0", "show", "vars"}},
        // 19 frames in the first second, one after the stall, 18 in the next.
        {18,
         {Idle(1000), Stall(10000), Idle(1000), Press('k')},
         {"frame 38", "set knob 1.0", "show", "vars"}},
    };
    for (const auto &c : cases) {
        Start();
        OpenRecorded();
        StartRecording();
        WindowSettings settings = Settings(1);
        settings.rate           = c.rate;
        EXPECT_EQ(Session(settings, c.steps, LARGE, LARGE, 1000), 0);
        EndRecording();
        std::vector<std::string> recorded = RecordedSteps();
        EXPECT_EQ(recorded, c.recorded) << c.rate;
        int frames = recorded.empty() ? 0 : atoi(recorded[0].c_str() + strlen("frame "));
        EXPECT_LE(D.waits, 2 * frames + 4) << c.rate;
    }
}

// The second key of a row does what the first does: F1 shows and hides
// the help as h does, and Esc quits as q does, with nothing run after it.
TEST(WindowKeys, TheSecondKeyOfARow) {
    Start();
    EXPECT_EQ(Session(Settings(1), {Frames(2), Press('h'), Look(), Press('h'), Look(),
                                    Press(KEY_F1), Look(), Press(KEY_F1), Look()}),
              0);
    ASSERT_EQ(D.looks.size(), 4u);
    EXPECT_NE(D.looks[0].hash, D.looks[1].hash);
    EXPECT_EQ(D.looks[2].hash, D.looks[0].hash);
    EXPECT_EQ(D.looks[3].hash, D.looks[1].hash);
    for (int quit : {int('q'), int(KEY_ESCAPE)}) {
        Start();
        OpenRecorded();
        StartRecording();
        EXPECT_EQ(Session(Settings(1), {Frames(2), Press(quit), Frames(3), Press('k')}), 0);
        EndRecording();
        EXPECT_EQ(RecordedSteps(), (std::vector<std::string>{"frame 3", "show", "vars"})) << quit;
    }
}

namespace {

// A folder of the gauge's bitmaps with the faceplate's colours inverted.
const std::string OtherBitmaps = Scratch("other_bitmaps");

void UseOtherBitmaps(void) {
#if defined(_WIN32)
    mkdir(OtherBitmaps.c_str());
#else
    mkdir(OtherBitmaps.c_str(), 0755);
#endif
    for (const char *name : {"faceplate.bmp", "knob_pushed.bmp", "knob_pulled.bmp"}) {
        std::string bytes = Read(std::string(TEST_RESOURCES) + "/" + name);
        if (!strcmp(name, "faceplate.bmp"))
            for (size_t i = 14 + 40; i < 14 + 40 + 1024; i++)
                if ((i - 14 - 40) % 4 != 3) bytes[i] = char(~bytes[i]);
        std::ofstream(OtherBitmaps + "/" + name, std::ios::binary) << bytes;
    }
    UseBitmapFolder(OtherBitmaps);
}

} // namespace

// The reload key reads the bitmaps again: a faceplate made anew shows at
// once, though the module and its elements are the same.
TEST(WindowKeys, ReloadShowsBitmapsMadeAnew) {
    Start();
    EXPECT_EQ(Session(Settings(1),
                      {Frames(2), Look(), Call(UseOtherBitmaps), Press('r'), Frames(2), Look()}),
              0);
    UseBitmapFolder(System->bitmapsInModule ? "" : TEST_RESOURCES);
    ASSERT_EQ(D.looks.size(), 2u);
    EXPECT_NE(D.looks[1].hash, D.looks[0].hash);
    WritePictures("reload-other-bitmaps");
}
