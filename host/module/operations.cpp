/*
 * Answers the calls that a gauge module makes through its table of operations, refusing or
 * faulting a call that breaks the interface's rules. ServeGauge names the gauge and hands out the
 * table, so it comes before any operation. The expected order is then InstallElements, which fills
 * Records, InstallMouseAreas, which needs those records, and UpdateElements, which runs the
 * module's callbacks and keeps their results there. Arguments are compared with Serving.gauge and
 * Records, two statics that hold one gauge at a time. ForgetGauge ends the round.
 */
#include "operations.h"

#include <inttypes.h>
#include <string.h>
#include <string>

#include "addresses.h"
#include "host/io/messages.h"
#include "host/io/numbers.h"
#include "host/simulator/simulator.h"

// Guard bytes follow the terminator of each text buffer, so a text of length 5 takes 5 + 1 + 16 =
// 22 bytes, the guard at indices 6 to 21.
enum { GUARD_BYTES = 16 };

enum : uint8_t { GUARD = 0xA5 };

// Holds pointers into the module's own memory (elements, areas), which is why ForgetGauge must
// drop them.
static Installed Records;

// What the checking host keeps between the module's calls.
static struct {
    GaugeRecord *gauge;
    uint64_t textCalls; // gives every readout callback its own argument
    bool trace;
    SentEvent sent[EVENTS_KEPT]; // the last ones, oldest first
    int sentCount;
} Serving;

// The arguments are evaluated only while tracing is on, so nothing the host depends on may happen
// in them. The format must be a string literal, since it is joined to "host ".
#define TRACE(...)                                                                                 \
    do {                                                                                           \
        if (Serving.trace) PrintLine("host " __VA_ARGS__);                                         \
    } while (0)

void TraceOperations(bool on) {
    Serving.trace = on;
}

// The pointer leads into the live array: the next SendEvent may shift what it shows.
int LastEvents(const SentEvent *&events) {
    events = Serving.sent;
    return Serving.sentCount;
}

const Installed &InstalledRecords(void) {
    return Records;
}

// ---- the records the module hands over

// As the gauge's header names it now.
static PanelElement *FaceplatePicture(void) {
    // The root is read from the header again at each call rather than remembered, so a check
    // judges by what the header holds at that moment.
    PanelElement *root = nullptr;
    std::string problem;
    if (!ReadRoot(LoadedImage(), Serving.gauge, root, problem)) RefuseModule(problem);
    return root;
}

// The gauge's first element is FaceplatePicture in every trace line and
// fault, whatever the module calls it.
static const char *ElementName(const PanelElement *element) {
    return element == FaceplatePicture() ? "FaceplatePicture" : "(not the gauge's first element)";
}

// Null is tested first because Records.areas is itself null before an install, and a null list
// would otherwise match it.
static const char *AreaName(const MouseArea *areas) {
    return areas && areas == Records.areas ? "MouseAreaList" : "(not the installed list)";
}

static const char *GaugeName(const GaugeRecord *gauge) {
    return gauge == Serving.gauge ? "GaugeHeader" : "(not the module's gauge)";
}

static void CheckFaceplate(const char *operation, const PanelElement *element) {
    if (element != FaceplatePicture())
        Fault("%s given an element other than the gauge's first element, FaceplatePicture",
              operation);
}

static void CheckGauge(const char *operation, const GaugeRecord *gauge) {
    if (gauge != Serving.gauge)
        Fault("%s given a gauge other than the module's GaugeHeader", operation);
}

static void CheckAreas(const char *operation, const MouseArea *areas, const GaugeRecord *gauge) {
    CheckGauge(operation, gauge);
    if (!areas || areas != Records.areas)
        Fault("%s given a list other than the installed MouseAreaList", operation);
}

// Checks in the order that makes each step possible: the address, then the memory behind it, then
// the id read from that memory. Writable memory is demanded because FetchVariable stores into the
// record. The last line relies on Fault not returning.
static SimVariable &CheckVariable(const char *operation, const PanelVariable *record) {
    if (!record) Fault("%s given no variable record", operation);
    std::string problem;
    if (!CheckRecord(LoadedImage(), record, sizeof *record, alignof(PanelVariable),
                     READABLE | WRITABLE, problem, "the variable record given to %s", operation))
        RefuseModule(problem);
    SimVariable *variable = VariableById(record->id);
    if (!variable)
        Fault("%s on a record with id %" PRId32 ", not a host variable", operation, record->id);
    return *variable;
}

// Pre-order from the faceplate, each element before its children, with
// its values.
static void Walk(PanelElement *element, std::vector<PanelElement *> &out) {
    std::string problem;
    // The limit matters beyond this walk: InstallElements uses an element's place in the tree as
    // its index into Records.pictures, which has MAX_ELEMENTS slots.
    if (!ReadElementTree(LoadedImage(), element, MAX_ELEMENTS, out, problem)) RefuseModule(problem);
    CheckValues(out, MAX_ELEMENTS);
}

// Builds a fresh list and leaves Records.tree alone, so it can differ from the installed tree if
// the module has changed its elements since.
std::vector<PanelElement *> GaugeTree(void) {
    std::vector<PanelElement *> tree;
    Walk(FaceplatePicture(), tree);
    return tree;
}

// Tree and pictures run in parallel: the record of tree[i] is pictures[i]. Slots of elements that
// are not pictures are not filled by the install, hence the kind test.
static LoadedPicture *PictureOf(const PanelElement *element) {
    for (size_t i = 0; i < Records.tree.size(); i++)
        if (Records.tree[i] == element && IsPicture(element)) return &Records.pictures[i];
    return nullptr;
}

// ---- the operations

static uint32_t PANEL_API QueryElements(PanelElement *element) {
    TRACE("QueryElements %s", ElementName(element));
    CheckFaceplate("QueryElements", element);
    std::vector<PanelElement *> tree;
    Walk(element, tree);
    return uint32_t(tree.size());
}

// Gives every picture a loaded-picture record and every text a fresh,
// blank buffer.
static void PANEL_API InstallElements(PanelElement *element, uint32_t value) {
    TRACE("InstallElements %s 0x%" PRIX32, ElementName(element), value);
    CheckFaceplate("InstallElements", element);
    Walk(element, Records.tree);
    Records.texts.clear();
    for (size_t i = 0; i < Records.tree.size(); i++) {
        PanelElement *e = Records.tree[i];
        if (IsPicture(e)) {
            Records.pictures[i] = {
                .tag = 0x54434950, .bitmap = e->bitmap, .choice = 0, .element = e};
            e->picture = &Records.pictures[i];
        } else if (e->kind == ELEMENT_TEXT) {
            TextBuffer t = {.element = e, .length = e->text->length, .bytes = {}};
            // For a length of 5 the buffer becomes five spaces, a terminator at index 5 and guard
            // bytes from index 6 on, the last three steps each overwriting part of the guard fill.
            t.bytes.assign(size_t(t.length) + 1 + GUARD_BYTES, char(GUARD));
            memset(t.bytes.data(), ' ', size_t(t.length));
            t.bytes[size_t(t.length)] = '\0';
            Records.texts.push_back(std::move(t));
        }
    }
    // Addresses are handed out once the list is complete. They stay good until the next install
    // clears Records.texts, which frees the buffers.
    for (TextBuffer &t : Records.texts)
        t.element->buffer = t.bytes.data();
    Records.elements = true;
}

// Changes nothing in the host; like GenerateElements and DrawElements, it only traces the call and
// checks its element.
static void PANEL_API InitializeElements(PanelElement *element) {
    TRACE("InitializeElements %s", ElementName(element));
    CheckFaceplate("InitializeElements", element);
}

// The result is compared by its bits, not as a number, so -0.0 is refused although it equals 0.0.
static void RefreshPicture(PanelElement *e) {
    double result = CheckedCallback(e, e->pictureCallback, WORD_ELEMENT_PICTURE_CALLBACK)(0);
    uint64_t bits;
    memcpy(&bits, &result, sizeof bits);
    if (bits != 0 && bits != ONE_BITS)
        Fault("the picture callback of " ELEMENT_AT " returned %s, not 0.0 or 1.0", e->x, e->y,
              FormatNumber(bits).c_str());
    if (LoadedPicture *picture = PictureOf(e)) picture->choice = bits != 0;
}

// A different argument at each call, all ordinary numbers: a callback that
// hands back anything but its own argument shows.
static uint64_t NextArgument(void) {
    uint64_t n = ++Serving.textCalls;
    // The fixed top bits give a double from 65536 up to, but not including, 131072; the product
    // fills the 52 fraction bits. The multiplier is odd, so arguments repeat only after 2^52
    // calls. The first call gives 0x40F779B97F4A7C15, about 96156.
    return 0x40F0000000000000u | ((n * 0x9E3779B97F4A7C15u) & 0x000FFFFFFFFFFFFFu);
}

#define TEXT_CALLBACK "the text callback of " ELEMENT_AT

static void RefreshText(TextBuffer &t) {
    PanelElement *e = t.element;
    uint64_t in     = NextArgument(), out;
    double argument;
    memcpy(&argument, &in, sizeof argument);
    double result = CheckedCallback(e, e->textCallback, WORD_ELEMENT_TEXT_CALLBACK)(argument);
    memcpy(&out, &result, sizeof out);
    const char *bytes = t.bytes.data();
    // The guard is checked before the terminator and the return value, so an overrun is the fault
    // reported first. The bytes are compared as uint8_t because a signed char holding 0xA5 would
    // be negative and never equal GUARD.
    for (size_t i = size_t(t.length) + 1; i < t.bytes.size(); i++)
        if (uint8_t(bytes[i]) != GUARD)
            Fault(TEXT_CALLBACK " wrote past the terminator of its %d-character buffer", e->x, e->y,
                  t.length);
    // The search covers the text and its terminator's place only: indices 0 to 5 for a length of
    // 5.
    if (!memchr(bytes, '\0', size_t(t.length) + 1))
        Fault(TEXT_CALLBACK " left no terminator in its buffer", e->x, e->y);
    if (out != in)
        Fault(TEXT_CALLBACK " returned bits:0x%016" PRIX64 " for bits:0x%016" PRIX64, e->x, e->y,
              out, in);
}

// Every element in tree order: a picture's callback chooses its picture, a
// text's fills its buffer.
static void PANEL_API UpdateElements(PanelElement *element) {
    TRACE("UpdateElements %s", ElementName(element));
    CheckFaceplate("UpdateElements", element);
    // An update before the install, or after KillElements, is accepted and does nothing.
    if (!Records.elements) return;
    for (PanelElement *e : Records.tree) {
        if (IsPicture(e) && e->pictureCallback) RefreshPicture(e);
        if (e->kind != ELEMENT_TEXT || !e->textCallback) continue;
        for (TextBuffer &t : Records.texts)
            if (t.element == e) RefreshText(t);
    }
}

static void PANEL_API GenerateElements(PanelElement *element, uint32_t value) {
    TRACE("GenerateElements %s 0x%" PRIX32, ElementName(element), value);
    CheckFaceplate("GenerateElements", element);
}

static void PANEL_API DrawElements(PanelElement *element) {
    TRACE("DrawElements %s", ElementName(element));
    CheckFaceplate("DrawElements", element);
}

static void PANEL_API KillElements(PanelElement *element) {
    TRACE("KillElements %s", ElementName(element));
    CheckFaceplate("KillElements", element);
    // Only the flag falls; the tree, texts and areas stay in place. Until the next install,
    // UpdateElements does nothing and InstallMouseAreas faults.
    Records.elements = false;
}

// A list opens with AREA_OPEN and ends with an AREA_END record; one that
// cannot be taken is refused on the way.
static bool WellFormed(const MouseArea *areas) {
    if (!areas) return false;
    // Called for its refusal, the count being unused; it comes before the first record is read
    // here.
    CheckedAreaCount(areas, MAX_AREAS);
    return areas[0].kind == AREA_OPEN;
}

static void PANEL_API InstallMouseAreas(MouseArea *areas, GaugeRecord *gauge, void *picture) {
    // The tree is in pre-order, so slot 0 belongs to the faceplate. The tag takes 4 bytes, which
    // puts the second word, bitmap, at offset 4.
    const char *expected = reinterpret_cast<const char *>(&Records.pictures[0]) + 4;
    TRACE("InstallMouseAreas %s %s %s", areas ? "MouseAreaList" : "(none)", GaugeName(gauge),
          picture == expected ? "picture+4" : "(not the faceplate's picture+4)");
    CheckGauge("InstallMouseAreas", gauge);
    if (!Records.elements || picture != expected)
        Fault("InstallMouseAreas given a picture address other than the second word of the "
              "faceplate's loaded picture");
    if (!WellFormed(areas))
        Fault("InstallMouseAreas given a list that does not open with kind 1 and end with kind 0");
    // Only the address is kept, and later calls must pass this same one. A newly installed list
    // starts detached, even if the one before it was attached.
    Records.areas    = areas;
    Records.attached = false;
}

static void PANEL_API AttachMouseAreas(MouseArea *areas, GaugeRecord *gauge) {
    TRACE("AttachMouseAreas %s %s", AreaName(areas), GaugeName(gauge));
    CheckAreas("AttachMouseAreas", areas, gauge);
    Records.attached = true;
}

// Detaching a list that was not attached passes, as does attaching one twice.
static void PANEL_API DetachMouseAreas(MouseArea *areas, GaugeRecord *gauge) {
    TRACE("DetachMouseAreas %s %s", AreaName(areas), GaugeName(gauge));
    CheckAreas("DetachMouseAreas", areas, gauge);
    Records.attached = false;
}

static uint32_t PANEL_API SendEvent(uint32_t event, uint32_t parameter) {
    TRACE("SendEvent 0x%" PRIX32 " 0x%" PRIX32, event, parameter);
    // Printed whether or not tracing is on, so with tracing an event gives two lines.
    PrintLine("event 0x%" PRIX32 " 0x%" PRIX32, event, parameter);
    ApplyEvent(event, parameter);
    // When full, the oldest event is dropped: the ninth event moves entries 1 to 7 down to 0 to 6
    // and lands in slot 7. The ranges overlap, hence memmove.
    if (Serving.sentCount == EVENTS_KEPT) {
        memmove(&Serving.sent[0], &Serving.sent[1], sizeof Serving.sent - sizeof Serving.sent[0]);
        Serving.sentCount--;
    }
    Serving.sent[Serving.sentCount++] = {.event = event, .parameter = parameter};
    return 0;
}

// Nothing is remembered of the registration, so FetchVariable does not depend on it. The check
// precedes the trace because the name comes from the variable it finds.
static uint32_t PANEL_API RegisterVariable(PanelVariable *record) {
    SimVariable &variable = CheckVariable("RegisterVariable", record);
    TRACE("RegisterVariable %s", variable.name);
    return 0;
}

static uint32_t PANEL_API FetchVariable(PanelVariable *record) {
    SimVariable &variable = CheckVariable("FetchVariable", record);
    // The variable's kind decides which member of the record's value is written: a WORD is
    // narrowed to 32 bits, anything else is copied bit for bit.
    if (variable.kind == WORD)
        record->value.word = uint32_t(variable.value);
    else
        memcpy(&record->value.number, &variable.value, sizeof variable.value);
    TRACE("FetchVariable %s %s", variable.name, ValueText(variable).c_str());
    return 0;
}

// ---- the table

static PanelHost Operations = {
    .hostHead           = {},
    .QueryElements      = QueryElements,
    .InstallElements    = InstallElements,
    .InitializeElements = InitializeElements,
    .UpdateElements     = UpdateElements,
    .GenerateElements   = GenerateElements,
    .DrawElements       = DrawElements,
    .unused78           = 0,
    .KillElements       = KillElements,
    .InstallMouseAreas  = InstallMouseAreas,
    .AttachMouseAreas   = AttachMouseAreas,
    .DetachMouseAreas   = DetachMouseAreas,
    .unused8c           = 0,
    .SendEvent          = SendEvent,
    .unused94           = 0,
    .RegisterVariable   = RegisterVariable,
    .unused9c           = 0,
    .FetchVariable      = FetchVariable,
};

// The same static table is returned each time; only the gauge it checks against changes.
PanelHost *ServeGauge(GaugeRecord *gauge) {
    Serving.gauge = gauge;
    return &Operations;
}

// Besides the texts, the sent events and the argument counter also carry over to the next gauge.
void ForgetGauge(void) {
    Serving.gauge    = nullptr;
    Records.elements = false;
    Records.areas    = nullptr;
    Records.attached = false;
    Records.tree.clear();
}
