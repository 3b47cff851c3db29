#include "fuzz_host.h"

#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

#include "abi/events.h"
#include "host/io/output.h"
#include "host/io/stand_in_process.h"
#include "host/module/addresses.h"
#include "host/module/clicks.h"
#include "host/module/operations.h"
#include "host/simulator/simulator.h"
#include "host/system/system.h"
#include "tuner/saved_standby.h"

// READOUT_LENGTH, what a readout must hold, is stated apart from the
// module's own length, which it checks.
enum {
    READOUT_LENGTH = 6,
    MAX_SAVED      = 1 << 16,
};

static struct {
    PanelHost *table; // the checking host's, for this gauge
    bool withhold;
    std::vector<std::vector<char>> kept; // each text's bytes when its buffer was taken away
} F;

static char savedEntry[sizeof STANDBY_VARIABLE "=" + MAX_SAVED];

static GaugeRecord *Gauge(void) {
    return Linkage.gauges[0];
}
static PanelElement *FaceplatePicture(void) {
    return Gauge()->elements[0];
}

static double Number(uint64_t bits) {
    double number;
    memcpy(&number, &bits, sizeof number);
    return number;
}

static uint64_t BitsOf(double number) {
    uint64_t bits;
    memcpy(&bits, &number, sizeof bits);
    return bits;
}

// ---- set-up

void HostStart(void) {
    FILE *nowhere = fopen("/dev/null", "w");
    CHECK(nowhere);
    RedirectOutput(nowhere, nullptr);
    EndHostWith(HostEnded);
}

// The checking host follows the module's addresses within the program's
// own image, which holds the module's records and code.
static void UseProgramImage(void) {
    static bool done;
    if (done) return;
    auto *program = static_cast<Module *>(dlopen(nullptr, RTLD_NOW));
    ModuleImage image;
    std::string why;
    if (!program || !System->mapModule(program, image.parts, why))
        Broken(why.c_str(), __FILE__, __LINE__);
    UseModuleImage("the fuzz target", image);
    if (!CheckModule(image, &Linkage, &ImportTable, MAX_ELEMENTS, why))
        Broken(why.c_str(), __FILE__, __LINE__);
    done = true;
}

void HostAttach(bool attached) {
    ImportTable.host = attached ? F.table : nullptr;
}

void HostSetValue(unsigned n, uint64_t bits) {
    Variables[n % VARIABLE_COUNT].value = bits;
}

static void TakeBuffers(void) {
    F.kept.clear();
    for (const TextBuffer &t : InstalledRecords().texts) {
        t.element->buffer = nullptr;
        F.kept.push_back(t.bytes);
    }
}

void HostWithholdBuffers(bool withheld) {
    F.withhold = withheld;
    if (withheld) TakeBuffers();
}

void HostBegin(void) {
    UseProgramImage();
    F.table    = ServeGauge(Gauge());
    F.withhold = false;
    F.kept.clear();
    HostAttach(true);
    for (SimVariable &v : Variables)
        v.value = 0;
    Sim.gateA.value = Sim.gateB.value = ONE_BITS;

    // Every record fetched, the gates last: twice as 1.0, so that the
    // readouts fetch theirs, then as 0.0.
    SetSavedText("02000", 5);
    CallInstall(0);
    CallInitialize();
    CallUpdate();
    CallUpdate();
    Sim.gateA.value = Sim.gateB.value = 0;
    CallUpdate();
    CallKill();

    RemoveSavedText();
    HostAttach(false);
}

// ---- what the module leaves, beyond gauge-host's rules

static bool ReadoutCharacter(char c) {
    return (c >= '0' && c <= '9') || c == ' ' || c == '.' || c == '-';
}

// A readout is six such characters and the terminator, or, while its
// buffer is withheld, untouched.
static void CheckReadouts(void) {
    const Installed &r = InstalledRecords();
    for (size_t i = 0; i < r.texts.size(); i++) {
        const TextBuffer &t = r.texts[i];
        if (!t.element->buffer) {
            CHECK(i < F.kept.size() && t.bytes == F.kept[i]);
            continue;
        }
        CHECK(t.element->buffer == t.bytes.data() && t.length == READOUT_LENGTH);
        for (int c = 0; c < READOUT_LENGTH; c++)
            CHECK(ReadoutCharacter(t.bytes[size_t(c)]));
        CHECK(t.bytes[READOUT_LENGTH] == '\0');
    }
}

// The knob picture is the second exactly when the knob is 1.0.
static void CheckKnob(void) {
    const Installed &r = InstalledRecords();
    if (!ImportTable.host || !r.elements) return;
    for (size_t i = 0; i < r.tree.size(); i++)
        if (IsPicture(r.tree[i]) && r.tree[i]->pictureCallback)
            CHECK(r.pictures[i].choice == (Sim.knob.value == ONE_BITS));
}

// One of the gauge's nine, the stepping ones and the knob's with 0.
static bool GaugeEvent(const SentEvent &e) {
    switch (e.event) {
    case EVENT_SET_ACTIVE_FREQUENCY:
    case EVENT_SET_ACTIVE_EXTENSION:
        return true;
    case EVENT_KNOB_CLICK:
    case EVENT_ACTIVE_HUNDREDS_UP:
    case EVENT_ACTIVE_TENS_UP:
    case EVENT_ACTIVE_ONES_UP:
    case EVENT_ACTIVE_HUNDREDS_DOWN:
    case EVENT_ACTIVE_TENS_DOWN:
    case EVENT_ACTIVE_ONES_DOWN:
        return e.parameter == 0;
    default:
        return false;
    }
}

static void CheckEvents(void) {
    const SentEvent *events;
    int count = LastEvents(events);
    for (int i = 0; i < count; i++)
        CHECK(GaugeEvent(events[i]));
}

// Every save leaves at most five characters. That the restore refuses
// whatever is not five decimal digits is the environment target's check.
static void CheckSaved(void) {
    const char *text = SavedText();
    CHECK(text && strlen(text) <= 5);
}

// ---- the gauge's routines

void CallQuery(void) {
    uint32_t result = Gauge()->query();
    CHECK(result == (ImportTable.host ? F.table->QueryElements(FaceplatePicture()) : 0));
}

void CallInstall(uint32_t value) {
    Gauge()->install(value);
    if (F.withhold) TakeBuffers();
}

void CallInitialize(void) {
    Gauge()->initialize();
}

void CallUpdate(void) {
    Gauge()->update();
    CheckSaved();
    CheckReadouts();
    CheckKnob();
}

void CallGenerate(uint32_t value) {
    Gauge()->generate(value);
}

void CallDraw(void) {
    Gauge()->draw();
}

void CallKill(void) {
    Gauge()->kill();
    CheckSaved();
}

void CallModuleInit(void) {
    Linkage.init();
}
void CallModuleDeinit(void) {
    Linkage.deinit();
}

void CallClick(unsigned index, uint32_t a, uint32_t b) {
    const MouseArea *areas = InstalledRecords().areas;
    std::vector<const MouseArea *> clicks;
    for (int i = 0; areas && i < MAX_AREAS && areas[i].kind != AREA_END; i++)
        if (areas[i].kind == AREA_CLICK) clicks.push_back(&areas[i]);
    // Anywhere about the faceplate when no area is installed.
    int32_t x = int32_t(a % 400) - 30, y = int32_t(b % 100) - 15;
    if (!clicks.empty()) {
        const MouseArea &area = *clicks[index % clicks.size()];
        x                     = area.x + int32_t(a % uint32_t(area.width > 0 ? area.width : 1));
        y                     = area.y + int32_t(b % uint32_t(area.height > 0 ? area.height : 1));
    }
    Click(x, y);
    CheckEvents();
}

// A readout hands back its argument whatever its bits; the host tries only
// ordinary numbers.
void CallElementCallback(unsigned index, uint64_t argument) {
    PanelElement *root = FaceplatePicture();
    unsigned count     = 0;
    while (root->children[count])
        count++;
    PanelElement *child = root->children[index % count];
    if (child->textCallback) CHECK(BitsOf(child->textCallback(Number(argument))) == argument);
    uint64_t picked =
        child->pictureCallback ? BitsOf(child->pictureCallback(uint32_t(argument))) : 0;

    // The refresh finds what the call wrote past a buffer's end; the knob
    // picture that it chooses must be the one that the call gave.
    F.table->UpdateElements(root);
    const Installed &r = InstalledRecords();
    for (size_t i = 0; r.elements && child->pictureCallback && i < r.tree.size(); i++)
        if (r.tree[i] == child) CHECK(picked == (r.pictures[i].choice ? ONE_BITS : 0));
    CheckReadouts();
}

// ---- the saved text

// The entry lives here, not in the C library's store of set values, which
// would keep every text the fuzzer ever tried.
void SetSavedText(const char *text, size_t length) {
    if (length > MAX_SAVED) length = MAX_SAVED;
    size_t prefix = strlen(STANDBY_VARIABLE "=");
    memcpy(savedEntry, STANDBY_VARIABLE "=", prefix);
    memcpy(savedEntry + prefix, text, length);
    savedEntry[prefix + length] = '\0';
    putenv(savedEntry);
}

void RemoveSavedText(void) {
    unsetenv(STANDBY_VARIABLE);
}

const char *SavedText(void) {
    return getenv(STANDBY_VARIABLE);
}

bool IsFiveDecimalDigits(const char *text, size_t length) {
    if (length != 5) return false;
    for (size_t i = 0; i < length; i++)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}
