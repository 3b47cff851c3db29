#include "fuzz_host.h"

#include <stdlib.h>
#include <string.h>

#include "tuner/saved_standby.h"

enum {
    TEXT_ROOM    = 7, // six characters and the terminator
    GUARD        = 16,
    MAX_CHILDREN = 8,
    MAX_AREAS    = 64,
    MAX_SAVED    = 1 << 16,
};

const uint8_t GUARD_BYTE = 0xA5;
const char UNWRITTEN     = 'Z'; // no readout ever shows it

static const int32_t VariableIds[REGISTERED_VARIABLES] = {
    VAR_ACTIVE_FREQUENCY, VAR_KNOB_STATE,     VAR_ACTIVE_EXTENSION,
    VAR_EXTENDED_TUNING,  VAR_DISPLAY_GATE_A, VAR_DISPLAY_GATE_B,
};

// A readout's text buffer between guard bytes.
struct Slot {
    uint8_t before[GUARD];
    char text[TEXT_ROOM];
    uint8_t after[GUARD];
};

// Every operation checks that the module reached it through the table in
// ImportTable.
static void CheckAttached(void);

static struct {
    HostOptions options;
    bool quiet;                            // HostBegin: no refresh
    uint64_t values[REGISTERED_VARIABLES]; // the simulator's
    uint64_t stored[REGISTERED_VARIABLES]; // what the last fetch left in each record
    PanelVariable *records[REGISTERED_VARIABLES];
    uint32_t installValue, generateValue;
    MouseArea *areas; // as the last install handed them over
    Slot slots[MAX_CHILDREN];
    uint32_t picture[4]; // the faceplate's loaded picture
    uint64_t calls;      // varies the callbacks' arguments
} host;

static char savedEntry[sizeof STANDBY_VARIABLE "=" + MAX_SAVED];

uint32_t Input::Word() {
    uint32_t word = 0;
    for (int i = 0; i < 4; i++)
        word |= uint32_t(Byte()) << (8 * i);
    return word;
}

uint64_t Input::Bits() {
    return Word() | uint64_t(Word()) << 32;
}

uint64_t Input::Value() {
    static const uint64_t telling[] = {
        0,                   // 0.0
        ONE_BITS,            // 1.0
        0x8000000000000000u, // -0.0
        0x7FF8000000000000u, // not a number
        0x4000000000000000u, // 2.0
        ONE_BITS + 1,        // next above 1.0
        ONE_BITS - 1,        // next below 1.0
        0xBFF0000000000000u, // -1.0
        0x7FF0000000000000u, // infinity
        0x0000000000000001u, // smallest denormal
    };
    uint8_t pick = Byte();
    return pick < sizeof telling / sizeof *telling ? telling[pick] : Bits();
}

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

static int IndexOf(const PanelVariable *record) {
    for (int i = 0; i < REGISTERED_VARIABLES; i++)
        if (record->id == VariableIds[i]) return i;
    return -1;
}

// The module's records live as long as the module: each id is always the
// same record.
static int Known(PanelVariable *record) {
    int index = IndexOf(record);
    CHECK(index >= 0);
    CHECK(!host.records[index] || host.records[index] == record);
    host.records[index] = record;
    return index;
}

// ---- Readouts and their guard bytes

static void Arm(Slot &slot) {
    memset(slot.before, GUARD_BYTE, GUARD);
    memset(slot.text, UNWRITTEN, TEXT_ROOM);
    memset(slot.after, GUARD_BYTE, GUARD);
}

static bool Guarded(const uint8_t *bytes) {
    for (int i = 0; i < GUARD; i++)
        if (bytes[i] != GUARD_BYTE) return false;
    return true;
}

static bool ReadoutCharacter(char c) {
    return (c >= '0' && c <= '9') || c == ' ' || c == '.' || c == '-';
}

// With a buffer, a readout writes exactly six characters and the
// terminator; without one, nothing at all.
static void CheckSlot(const PanelElement *element, const Slot &slot) {
    CHECK(Guarded(slot.before));
    CHECK(Guarded(slot.after));
    if (element->buffer) {
        CHECK(element->buffer == slot.text);
        for (int i = 0; i < TEXT_ROOM - 1; i++)
            CHECK(ReadoutCharacter(slot.text[i]));
        CHECK(slot.text[TEXT_ROOM - 1] == '\0');
    } else {
        for (int i = 0; i < TEXT_ROOM; i++)
            CHECK(slot.text[i] == UNWRITTEN);
    }
}

static void RunCallback(unsigned index, uint64_t argument) {
    PanelElement *child = FaceplatePicture()->children[index];
    if (child->textCallback) {
        Slot &slot = host.slots[index];
        Arm(slot);
        double result = child->textCallback(Number(argument));
        CHECK(BitsOf(result) == argument);
        CheckSlot(child, slot);
    }
    if (child->pictureCallback) {
        double result     = child->pictureCallback(uint32_t(argument));
        uint64_t expected = host.stored[KNOB_STATE] == ONE_BITS ? ONE_BITS : 0;
        CHECK(BitsOf(result) == expected); // 1.0 exactly when the knob is, else 0.0
    }
}

static unsigned ChildCount(void) {
    unsigned n = 0;
    while (n < MAX_CHILDREN && FaceplatePicture()->children[n])
        n++;
    CHECK(n < MAX_CHILDREN);
    return n;
}

// ---- The host's operations

static void CheckElement(PanelElement *element) {
    CheckAttached();
    CHECK(element == FaceplatePicture());
}

static void CheckAreas(MouseArea *areas, GaugeRecord *gauge) {
    CheckAttached();
    CHECK(gauge == Gauge());
    CHECK(areas && areas == host.areas);
}

static uint32_t PANEL_API HostQueryElements(PanelElement *element) {
    CheckElement(element);
    return host.options.query;
}

// Loads the faceplate's picture and gives each text element its buffer.
static void PANEL_API HostInstallElements(PanelElement *element, uint32_t value) {
    CheckElement(element);
    CHECK(value == host.installValue);
    element->picture = host.options.picture ? host.picture : nullptr;
    for (unsigned i = 0; i < ChildCount(); i++) {
        PanelElement *child = element->children[i];
        if (child->kind != ELEMENT_TEXT) continue;
        CHECK(child->text && child->text->length == TEXT_ROOM - 1);
        child->buffer = host.options.buffers ? host.slots[i].text : nullptr;
    }
}

static void PANEL_API HostInitializeElements(PanelElement *element) {
    CheckElement(element);
}

static void PANEL_API HostUpdateElements(PanelElement *element) {
    CheckElement(element);
    if (host.quiet || !host.options.refresh) return;
    for (unsigned i = 0; i < ChildCount(); i++)
        RunCallback(i, ++host.calls * 0x9E3779B97F4A7C15u);
}

static void PANEL_API HostGenerateElements(PanelElement *element, uint32_t value) {
    CheckElement(element);
    CHECK(value == host.generateValue);
}

static void PANEL_API HostDrawElements(PanelElement *element) {
    CheckElement(element);
}

// The host lets go of what it loaded for the gauge.
static void PANEL_API HostKillElements(PanelElement *element) {
    CheckElement(element);
    element->picture = nullptr;
    for (unsigned i = 0; i < ChildCount(); i++)
        element->children[i]->buffer = nullptr;
}

static void PANEL_API HostInstallMouseAreas(MouseArea *areas, GaugeRecord *gauge, void *picture) {
    CHECK(areas && (!host.areas || areas == host.areas));
    host.areas = areas;
    CheckAreas(areas, gauge);
    char *loaded = static_cast<char *>(FaceplatePicture()->picture);
    CHECK(picture == (loaded ? loaded + 4 : nullptr));
    CHECK(areas[0].kind == AREA_OPEN);
    int n = 1;
    while (n < MAX_AREAS && areas[n].kind == AREA_CLICK) {
        CHECK(areas[n].routine);
        n++;
    }
    CHECK(n + 1 < MAX_AREAS && areas[n].kind == AREA_CLOSE && areas[n + 1].kind == AREA_END);
}

static void PANEL_API HostAttachMouseAreas(MouseArea *areas, GaugeRecord *gauge) {
    CheckAreas(areas, gauge);
}

static void PANEL_API HostDetachMouseAreas(MouseArea *areas, GaugeRecord *gauge) {
    CheckAreas(areas, gauge);
}

// Applies the events that carry a value the way the simulator does, so
// that a swap meets its own values again.
static uint32_t PANEL_API HostSendEvent(uint32_t event, uint32_t parameter) {
    CheckAttached();
    uint64_t &active    = host.values[ACTIVE_FREQUENCY];
    uint64_t &extension = host.values[ACTIVE_EXTENSION];
    uint64_t &knob      = host.values[KNOB_STATE];
    switch (event) {
    case EVENT_SET_ACTIVE_FREQUENCY:
        active = (active & ~0xFFFFFFFFull) | parameter;
        break;
    case EVENT_SET_ACTIVE_EXTENSION:
        extension = (extension & ~0xFFFFFFFFull) | parameter;
        break;
    case EVENT_KNOB_CLICK:
        CHECK(parameter == 0);
        knob = knob == ONE_BITS ? 0 : ONE_BITS;
        break;
    case EVENT_ACTIVE_HUNDREDS_UP:
    case EVENT_ACTIVE_TENS_UP:
    case EVENT_ACTIVE_ONES_UP:
    case EVENT_ACTIVE_HUNDREDS_DOWN:
    case EVENT_ACTIVE_TENS_DOWN:
    case EVENT_ACTIVE_ONES_DOWN:
        CHECK(parameter == 0);
        break;
    default:
        Broken("an event outside the gauge's nine", __FILE__, __LINE__);
    }
    return host.values[ACTIVE_FREQUENCY] & 1; // the module looks at no result
}

static uint32_t PANEL_API HostRegisterVariable(PanelVariable *record) {
    CheckAttached();
    Known(record);
    return 1;
}

// Stores all eight bytes, also for a word variable: the module reads only
// the word.
static uint32_t PANEL_API HostFetchVariable(PanelVariable *record) {
    CheckAttached();
    int index = Known(record);
    memcpy(&record->value, &host.values[index], sizeof host.values[index]);
    host.stored[index] = host.values[index];
    return 1;
}

static PanelHost Table = {
    .QueryElements      = HostQueryElements,
    .InstallElements    = HostInstallElements,
    .InitializeElements = HostInitializeElements,
    .UpdateElements     = HostUpdateElements,
    .GenerateElements   = HostGenerateElements,
    .DrawElements       = HostDrawElements,
    .KillElements       = HostKillElements,
    .InstallMouseAreas  = HostInstallMouseAreas,
    .AttachMouseAreas   = HostAttachMouseAreas,
    .DetachMouseAreas   = HostDetachMouseAreas,
    .SendEvent          = HostSendEvent,
    .RegisterVariable   = HostRegisterVariable,
    .FetchVariable      = HostFetchVariable,
};

static void CheckAttached(void) {
    CHECK(ImportTable.host == &Table);
}

// ---- Set-up

void HostAttach(bool attached) {
    ImportTable.host = attached ? &Table : nullptr;
}

void HostSetOptions(HostOptions options) {
    host.options = options;
}
void HostSetValue(Variable variable, uint64_t bits) {
    host.values[variable] = bits;
}

void HostBegin(void) {
    CHECK(Linkage.moduleId == 0x13 && Linkage.gauges[0] && !Linkage.gauges[1]);
    CHECK(ImportTable.tableId == 0x0F);
    HostAttach(true);
    host.quiet   = true;
    host.options = {.buffers = true, .picture = true, .refresh = true, .query = 0};
    memset(host.values, 0, sizeof host.values);
    host.values[DISPLAY_GATE_A] = host.values[DISPLAY_GATE_B] = ONE_BITS;

    // Every record fetched, the gates last, once as 1.0 so that the
    // readouts fetch theirs, then as 0.0.
    SetSavedText("02000", 5);
    CallInstall(0);
    CallInitialize();
    CallUpdate();
    for (unsigned i = 0; i < ChildCount(); i++)
        RunCallback(i, 0);
    host.values[DISPLAY_GATE_A] = host.values[DISPLAY_GATE_B] = 0;
    CallUpdate();
    CallKill();
    for (int i = 0; i < REGISTERED_VARIABLES; i++)
        CHECK(host.stored[i] == 0);

    RemoveSavedText();
    host.quiet = false;
    host.calls = 0;
    HostAttach(false);
}

// ---- The gauge's routines

void CallQuery(void) {
    uint32_t result = Gauge()->query();
    CHECK(result == (ImportTable.host ? host.options.query : 0));
}

void CallInstall(uint32_t value) {
    host.installValue = value;
    Gauge()->install(value);
}

void CallInitialize(void) {
    Gauge()->initialize();
}

// Every save leaves at most five characters. That the restore refuses
// whatever is not five decimal digits is the environment target's check.
static void CheckSaved(void) {
    const char *text = SavedText();
    CHECK(text && strlen(text) <= 5);
}

void CallUpdate(void) {
    Gauge()->update();
    CheckSaved();
}

void CallGenerate(uint32_t value) {
    host.generateValue = value;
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

void CallMouseRoutine(unsigned index, uint32_t a, uint32_t b) {
    if (!host.areas) return;
    unsigned count = 0;
    while (host.areas[1 + count].kind == AREA_CLICK)
        count++;
    if (count == 0) return;
    MouseArea &area = host.areas[1 + index % count];
    CHECK(area.routine(a, b) == 0);
}

void CallElementCallback(unsigned index, uint64_t argument) {
    RunCallback(index % ChildCount(), argument);
}

// ---- The saved text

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
