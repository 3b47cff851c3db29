/*
 * Plays the panel system for one loaded gauge module: it hands the module a table of operations,
 * calls the gauge's routines and checks what comes back. Control passes both ways, since a call
 * such as GaugeUpdate enters the module, which can call back through the table. The shared G holds
 * the module's records beside the host's pictures, texts, mouse areas and events. LoadGauge must
 * come first, because the other routines use its pointers. Clicks are looked up in the attached
 * area list, and DrawPanel builds a view from the element tree, the chosen pictures and the text
 * buffers.
 */
#include "gauge_host.h"

#include <inttypes.h>
#include <map>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <vector>

#include "numbers.h"
#include "panel/panel_host.h"
#include "platform.h"
#include "simulator.h"

enum {
    // Also the size of the pictures array, so an index into the tree always fits there.
    MAX_ELEMENTS = 64,
    MAX_AREAS    = 256,
    MAX_TEXT     = 256,
    GUARD_BYTES  = 16,
};

enum : uint8_t { GUARD = 0xA5 };

// The second picture of an icon: the module's other knob bitmap.
enum : int32_t { SECOND_PICTURE = 8195 };

// What the host stores in an element's loaded-picture field. The mouse
// areas are handed the address of its second word.
struct LoadedPicture {
    uint32_t tag; // "PICT"
    // Must stay the second word, 4 bytes in: InstallMouseAreas checks for exactly that address.
    int32_t bitmap;
    int32_t choice; // the picture that the last callback chose
    PanelElement *element;
};

// A text element's buffer: the text, its terminator, then guard bytes that
// no callback may touch.
struct TextBuffer {
    PanelElement *element;
    int length;
    // Holds length + 1 + GUARD_BYTES bytes; the element's buffer field points at the first of
    // them.
    std::vector<char> bytes;
};

static struct {
    std::string path;
    Module *module;
    LinkageRecord *linkage;
    ImportRecord *imports;
    GaugeRecord *gauge;

    std::vector<PanelElement *> tree; // pre-order, as installed
    bool installed;
    // Runs parallel to tree: pictures[i] belongs to tree[i], and slots of other elements go
    // unused. The array is fixed, so the addresses stored in the elements stay good.
    LoadedPicture pictures[MAX_ELEMENTS];
    std::vector<TextBuffer> texts;
    uint64_t textCalls; // gives every readout callback its own argument

    MouseArea *areas; // the list that was installed
    // Clicks and cursors find areas only while this is set.
    bool attached;

    bool trace;
    SentEvent sent[EVENTS_KEPT]; // the last ones, oldest first
    int sentCount;
    std::string bitmapFolder;
    // Drawing keeps pointers to these bitmaps while others are added, which a map allows because
    // inserting moves no entry.
    std::map<int32_t, Bitmap> bitmaps;
} G;

// Static because the module's import record keeps its address after LoadGauge returns.
static PanelHost Table;

// The format must be a string literal, since it is joined to "host " at compile time. The
// arguments are evaluated only while tracing is on.
#define TRACE(...)                                                                                 \
    do {                                                                                           \
        if (G.trace) PrintLine("host " __VA_ARGS__);                                               \
    } while (0)

void TraceOperations(bool on) {
    G.trace = on;
}

void UseBitmapFolder(const std::string &folder) {
    G.bitmapFolder = folder;
}

int LastEvents(const SentEvent *&events) {
    // Points into G itself, so the next SendEvent can shift or extend what the caller sees.
    events = G.sent;
    return G.sentCount;
}

// ---- the records the module hands over

static PanelElement *Background(void) {
    return G.gauge->elements[0];
}

static const char *ElementName(const PanelElement *element) {
    return element == Background() ? "FaceplatePicture" : "(not the gauge's first element)";
}

static const char *AreaName(const MouseArea *areas) {
    // The null test matters before any install, when G.areas is null too and a null list would
    // otherwise match it.
    return areas && areas == G.areas ? "MouseAreaList" : "(not the installed list)";
}

static const char *GaugeName(const GaugeRecord *gauge) {
    return gauge == G.gauge ? "GaugeHeader" : "(not the module's gauge)";
}

static void CheckBackground(const char *operation, const PanelElement *element) {
    if (element != Background())
        Fault("%s given an element other than the gauge's first element, FaceplatePicture",
              operation);
}

static void CheckAreas(const char *operation, const MouseArea *areas, const GaugeRecord *gauge) {
    if (gauge != G.gauge) Fault("%s given a gauge other than the module's GaugeHeader", operation);
    if (!areas || areas != G.areas)
        Fault("%s given a list other than the installed MouseAreaList", operation);
}

static SimVariable &CheckVariable(const char *operation, const PanelVariable *record) {
    if (!record) Fault("%s given no variable record", operation);
    // The lookup is by id alone. The dereference below relies on Fault not returning.
    SimVariable *variable = VariableById(record->id);
    if (!variable)
        Fault("%s on a record with id %" PRId32 ", not a host variable", operation, record->id);
    return *variable;
}

// Pre-order from the background, each element before its children.
static void Walk(PanelElement *element, std::vector<PanelElement *> &out, int depth) {
    // Tested before the push, so 64 elements pass and the 65th faults. A child list that loops
    // back to an ancestor also ends here instead of recursing forever.
    if (out.size() >= MAX_ELEMENTS || depth > MAX_ELEMENTS)
        Fault("the element tree has more than %d elements", MAX_ELEMENTS);
    out.push_back(element);
    // A null list marks a leaf; otherwise the list itself ends with a null pointer.
    if (!element->children) return;
    for (PanelElement *const *child = element->children; *child; child++)
        Walk(*child, out, depth + 1);
}

static bool IsPicture(const PanelElement *element) {
    return element->kind == ELEMENT_STATIC_PICTURE || element->kind == ELEMENT_ICON;
}

static LoadedPicture *PictureOf(const PanelElement *element) {
    // Matches by address, and gives null for an element that is not in the installed tree or is no
    // picture.
    for (size_t i = 0; i < G.tree.size(); i++)
        if (G.tree[i] == element && IsPicture(element)) return &G.pictures[i];
    return nullptr;
}

// ---- the operation table

static uint32_t PANEL_API QueryElements(PanelElement *element) {
    TRACE("QueryElements %s", ElementName(element));
    CheckBackground("QueryElements", element);
    // Counts into a local list, so a query leaves the installed tree and its parallel pictures
    // alone.
    std::vector<PanelElement *> tree;
    Walk(element, tree, 0);
    return uint32_t(tree.size());
}

// Gives every picture a loaded-picture record and every text a fresh,
// blank buffer.
static void PANEL_API InstallElements(PanelElement *element, uint32_t value) {
    TRACE("InstallElements %s 0x%" PRIX32, ElementName(element), value);
    CheckBackground("InstallElements", element);
    // The tree is rebuilt from nothing, so a second install replaces the first and every picture
    // starts again with choice 0.
    G.tree.clear();
    Walk(element, G.tree, 0);
    G.texts.clear();
    for (size_t i = 0; i < G.tree.size(); i++) {
        PanelElement *e = G.tree[i];
        if (IsPicture(e)) {
            G.pictures[i] = {.tag = 0x54434950, .bitmap = e->bitmap, .choice = 0, .element = e};
            e->picture    = &G.pictures[i];
        } else if (e->kind == ELEMENT_TEXT) {
            // Lengths from 0 to 256 are accepted, which keeps the size conversions below from
            // meeting a negative number.
            if (!e->text || e->text->length < 0 || e->text->length > MAX_TEXT)
                Fault("the text element at (%" PRId32 ", %" PRId32 ") has no usable text length",
                      e->x, e->y);
            TextBuffer t = {.element = e, .length = e->text->length, .bytes = {}};
            // A length of 6 gives 6 + 1 + 16 = 23 bytes: spaces at 0 to 5, the terminator at 6 and
            // guards at 7 to 22.
            t.bytes.assign(size_t(t.length) + 1 + GUARD_BYTES, char(GUARD));
            memset(t.bytes.data(), ' ', size_t(t.length));
            t.bytes[size_t(t.length)] = '\0';
            G.texts.push_back(std::move(t));
        }
    }
    // The addresses are handed out only once the list is complete, so they are taken from the
    // buffers where they finally stand.
    for (TextBuffer &t : G.texts)
        t.element->buffer = t.bytes.data();
    G.installed = true;
}

static void PANEL_API InitializeElements(PanelElement *element) {
    TRACE("InitializeElements %s", ElementName(element));
    // There is nothing to set up here; the call only has to name the right element.
    CheckBackground("InitializeElements", element);
}

static void RefreshPicture(PanelElement *e) {
    double result = e->pictureCallback(0);
    // The bits are compared, not the values, so -0.0 is refused although it equals 0.0, and so is
    // any NaN. The second pattern accepted is that of 1.0.
    uint64_t bits;
    memcpy(&bits, &result, sizeof bits);
    if (bits != 0 && bits != 0x3FF0000000000000u)
        Fault("the picture callback of the element at (%" PRId32 ", %" PRId32
              ") returned %s, not 0.0 or 1.0",
              e->x, e->y, FormatNumber(bits).c_str());
    // Stored as 0 or 1; CurrentView and KnobPicture read it later.
    if (LoadedPicture *picture = PictureOf(e)) picture->choice = bits != 0;
}

// A different argument at each call, all ordinary numbers: a callback that
// hands back anything but its own argument shows.
static uint64_t NextArgument(void) {
    uint64_t n = ++G.textCalls;
    // The fixed high bits give an exponent of 16, so each argument lies from 65536 up to, but not
    // including, 131072. The mask keeps the low 52 bits as the fraction, and as the multiplier is
    // odd they repeat only after 2^52 calls. The first call gives 0x40F779B97F4A7C15, about
    // 96155.59.
    return 0x40F0000000000000u | ((n * 0x9E3779B97F4A7C15u) & 0x000FFFFFFFFFFFFFu);
}

static void RefreshText(TextBuffer &t) {
    PanelElement *e = t.element;
    // The argument is kept as bits so that the returned value can be compared exactly, with no
    // rounding or tolerance.
    uint64_t in     = NextArgument(), out;
    double argument;
    memcpy(&argument, &in, sizeof argument);
    double result = e->textCallback(argument);
    memcpy(&out, &result, sizeof out);
    const char *bytes = t.bytes.data();
    // Starts just past the terminator's last possible place: for length 6 it reads bytes 7 to 22.
    // Running this first means that an overrun is reported ahead of a missing terminator.
    for (size_t i = size_t(t.length) + 1; i < t.bytes.size(); i++)
        if (uint8_t(bytes[i]) != GUARD)
            Fault("the text callback of the element at (%" PRId32 ", %" PRId32
                  ") wrote past the terminator of its %d-character buffer",
                  e->x, e->y, t.length);
    // The terminator may come earlier than the last place, so a callback can write a shorter text.
    if (!memchr(bytes, '\0', size_t(t.length) + 1))
        Fault("the text callback of the element at (%" PRId32 ", %" PRId32
              ") left no terminator in its buffer",
              e->x, e->y);
    if (out != in)
        Fault("the text callback of the element at (%" PRId32 ", %" PRId32
              ") returned bits:0x%016" PRIX64 " for bits:0x%016" PRIX64,
              e->x, e->y, out, in);
}

// Tree order: the knob picture, then the active and the standby readout.
static void PANEL_API UpdateElements(PanelElement *element) {
    TRACE("UpdateElements %s", ElementName(element));
    CheckBackground("UpdateElements", element);
    // Before an install and after a kill an update is accepted but calls nothing.
    if (!G.installed) return;
    for (PanelElement *e : G.tree) {
        if (IsPicture(e) && e->pictureCallback) RefreshPicture(e);
        // Either callback may be null; such an element simply keeps its last picture choice or
        // text.
        if (e->kind != ELEMENT_TEXT || !e->textCallback) continue;
        for (TextBuffer &t : G.texts)
            if (t.element == e) RefreshText(t);
    }
}

static void PANEL_API GenerateElements(PanelElement *element, uint32_t value) {
    TRACE("GenerateElements %s 0x%" PRIX32, ElementName(element), value);
    CheckBackground("GenerateElements", element);
}

static void PANEL_API DrawElements(PanelElement *element) {
    TRACE("DrawElements %s", ElementName(element));
    CheckBackground("DrawElements", element);
}

static void PANEL_API KillElements(PanelElement *element) {
    TRACE("KillElements %s", ElementName(element));
    CheckBackground("KillElements", element);
    // Only the flag drops. The tree and texts remain, so the panel can still be drawn until the
    // module is unloaded.
    G.installed = false;
}

// A list opens with AREA_OPEN and ends with an AREA_END record.
static bool WellFormed(const MouseArea *areas) {
    if (!areas || areas[0].kind != AREA_OPEN) return false;
    // Looks at records 1 to 255 at most, so a list without an end record is refused rather than
    // followed further.
    for (int i = 1; i < MAX_AREAS; i++)
        if (areas[i].kind == AREA_END) return true;
    return false;
}

static void PANEL_API InstallMouseAreas(MouseArea *areas, GaugeRecord *gauge, void *picture) {
    // The background is first in pre-order, so its record is pictures[0]. The expected address
    // lies 4 bytes in, just after the 32-bit tag.
    const char *expected = reinterpret_cast<const char *>(&G.pictures[0]) + 4;
    TRACE("InstallMouseAreas %s %s %s", areas ? "MouseAreaList" : "(none)", GaugeName(gauge),
          picture == expected ? "picture+4" : "(not the faceplate's picture+4)");
    if (gauge != G.gauge)
        Fault("InstallMouseAreas given a gauge other than the module's GaugeHeader");
    // The address of pictures[0] is the same before an install, so the flag is tested too: the
    // elements must be installed before the areas.
    if (!G.installed || picture != expected)
        Fault("InstallMouseAreas given a picture address other than the second word of the "
              "faceplate's loaded picture");
    if (!WellFormed(areas))
        Fault("InstallMouseAreas given a list that does not open with kind 1 and end with kind 0");
    G.areas    = areas;
    // A newly installed list takes no clicks until AttachMouseAreas is called for it, even if an
    // older one was attached.
    G.attached = false;
}

static void PANEL_API AttachMouseAreas(MouseArea *areas, GaugeRecord *gauge) {
    TRACE("AttachMouseAreas %s %s", AreaName(areas), GaugeName(gauge));
    CheckAreas("AttachMouseAreas", areas, gauge);
    G.attached = true;
}

static void PANEL_API DetachMouseAreas(MouseArea *areas, GaugeRecord *gauge) {
    TRACE("DetachMouseAreas %s %s", AreaName(areas), GaugeName(gauge));
    CheckAreas("DetachMouseAreas", areas, gauge);
    G.attached = false;
}

static uint32_t PANEL_API SendEvent(uint32_t event, uint32_t parameter) {
    TRACE("SendEvent 0x%" PRIX32 " 0x%" PRIX32, event, parameter);
    // Printed whether or not tracing is on, so with tracing an event shows twice, first as a host
    // line.
    PrintLine("event 0x%" PRIX32 " 0x%" PRIX32, event, parameter);
    ApplyEvent(event, parameter);
    // When all eight places are full, records 1 to 7 move down to 0 to 6, dropping the oldest, and
    // the new event goes in at 7.
    if (G.sentCount == EVENTS_KEPT) {
        memmove(&G.sent[0], &G.sent[1], sizeof G.sent - sizeof G.sent[0]);
        G.sentCount--;
    }
    G.sent[G.sentCount++] = {.event = event, .parameter = parameter};
    return 0;
}

static uint32_t PANEL_API RegisterVariable(PanelVariable *record) {
    // Registration stores nothing: it only proves that the record's id is known, and FetchVariable
    // looks the id up again.
    SimVariable &variable = CheckVariable("RegisterVariable", record);
    TRACE("RegisterVariable %s", variable.name);
    return 0;
}

static std::string FormatValue(const SimVariable &variable) {
    if (variable.kind == NUMBER) return FormatNumber(variable.value);
    // Room enough for "0x", eight hex digits and the terminator, 11 characters in all.
    char text[16];
    snprintf(text, sizeof text, "0x%" PRIX32, uint32_t(variable.value));
    return text;
}

static uint32_t PANEL_API FetchVariable(PanelVariable *record) {
    SimVariable &variable = CheckVariable("FetchVariable", record);
    // The variable's kind decides which member of the record is written. A number is copied as raw
    // bytes, so its exact bits reach the module.
    if (variable.kind == WORD)
        record->value.word = uint32_t(variable.value);
    else
        memcpy(&record->value.number, &variable.value, sizeof variable.value);
    TRACE("FetchVariable %s %s", variable.name, FormatValue(variable).c_str());
    return 0;
}

// ---- the module

void LoadGauge(const std::string &path) {
    // The path is escaped for messages only; the module is opened, and later reopened, by the path
    // as given.
    std::string why, shown = Escaped(path);
    Module *module = OpenModule(path, why);
    if (!module) Fail(1, "%s: cannot load the module: %s", shown.c_str(), why.c_str());
    auto *linkage = static_cast<LinkageRecord *>(ModuleSymbol(module, "Linkage"));
    if (!linkage) Fail(1, "%s: the module does not export Linkage", shown.c_str());
    auto *imports = static_cast<ImportRecord *>(ModuleSymbol(module, "ImportTable"));
    if (!imports) Fail(1, "%s: the module does not export ImportTable", shown.c_str());
    // Only the first gauge in the list is served.
    GaugeRecord *gauge = linkage->gauges[0];
    if (!gauge) Fail(1, "%s: Linkage names no gauge", shown.c_str());
    if (!gauge->elements || !gauge->elements[0])
        Fail(1, "%s: the gauge has no element list", shown.c_str());
    if (!gauge->query || !gauge->install || !gauge->initialize || !gauge->update ||
        !gauge->generate || !gauge->draw || !gauge->kill)
        Fail(1, "%s: the gauge lacks one of its seven routines", shown.c_str());

    Table = {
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
    G.path        = path;
    G.module      = module;
    G.linkage     = linkage;
    G.imports     = imports;
    G.gauge       = gauge;
    // The table must be filled and in place before init runs, since init is module code and may
    // call through it.
    imports->host = &Table;
    if (linkage->init) linkage->init();
}

void StartGauge(void) {
    // The module's install routine runs before its initialize routine, and both need the pointers
    // set by LoadGauge.
    GaugeInstall(0);
    GaugeInitialize();
}

void UnloadGauge(void) {
    // Kill and deinit run code inside the module, so both come before CloseModule. Kill may also
    // call KillElements, which still needs G.gauge to check its argument.
    GaugeKill();
    if (G.linkage->deinit) G.linkage->deinit();
    CloseModule(G.module);
    // The texts stay for `show` until a new install replaces them.
    G.module    = nullptr;
    G.linkage   = nullptr;
    G.imports   = nullptr;
    G.gauge     = nullptr;
    G.installed = false;
    G.areas     = nullptr;
    G.attached  = false;
    // The tree's pointers lead into the module's own records, so they must not outlive it.
    G.tree.clear();
}

void ReloadGauge(void) {
    // G.path survives the unload, which is what lets the same module be found again.
    UnloadGauge();
    LoadGauge(G.path);
    // Empties the bitmap cache first, so pictures from the previous load are not drawn for the new
    // one.
    LoadBitmaps();
    StartGauge();
}

uint32_t GaugeQuery(void) {
    return G.gauge->query();
}
void GaugeInstall(uint32_t value) {
    G.gauge->install(value);
}
void GaugeInitialize(void) {
    G.gauge->initialize();
}
void GaugeUpdate(void) {
    G.gauge->update();
}
void GaugeGenerate(uint32_t value) {
    G.gauge->generate(value);
}
void GaugeDraw(void) {
    G.gauge->draw();
}
void GaugeKill(void) {
    G.gauge->kill();
}

// Kept outside the module's state, so watchers stay registered across a reload.
static std::vector<void (*)(void)> FrameWatchers;

void WatchFrames(void (*watcher)(void)) {
    FrameWatchers.push_back(watcher);
}

void RunFrame(void) {
    GaugeUpdate();
    GaugeGenerate(0);
    GaugeDraw();
    // Runs after drawing, so a watcher sees the finished frame. None may call WatchFrames from
    // here, as growing the vector would invalidate the loop.
    for (void (*watcher)(void) : FrameWatchers)
        watcher();
}

// The gauge's own records, read at each look: kind 2 areas only, the first
// that holds the pixel; -1 when none does.
static int AreaAt(int32_t x, int32_t y) {
    // Attaching requires an installed list, so past this test G.areas is not null.
    if (!G.attached) return -1;
    for (int i = 0; i < MAX_AREAS && G.areas[i].kind != AREA_END; i++) {
        const MouseArea &a = G.areas[i];
        if (a.kind != AREA_CLICK) continue;
        // The far edges are excluded: x 10 with width 20 holds 10 to 29. The sum is made in 64
        // bits, since x + width could overflow 32.
        if (x < a.x || int64_t(x) >= int64_t(a.x) + a.width) continue;
        if (y < a.y || int64_t(y) >= int64_t(a.y) + a.height) continue;
        return i;
    }
    return -1;
}

void Click(int32_t x, int32_t y) {
    int i = AreaAt(x, y);
    if (i < 0) {
        PrintLine("click: no area at %" PRId32 " %" PRId32, x, y);
        return;
    }
    const MouseArea &a = G.areas[i];
    // An area without a routine swallows the click quietly; areas behind it are not tried.
    if (!a.routine) return;
    uint32_t result = a.routine(uint32_t(x), uint32_t(y));
    // The message counts records from 1 and includes the opening one, so the first record after it
    // is area 2.
    if (result != 0)
        Fault("the routine of mouse area %d at (%" PRId32 ", %" PRId32 ", %" PRId32 ", %" PRId32
              ") returned 0x%" PRIX32 ", not 0",
              i + 1, a.x, a.y, a.width, a.height, result);
}

bool CursorAt(int32_t x, int32_t y, int32_t &cursor) {
    int i = AreaAt(x, y);
    // The caller's cursor is left as it was when no area is hit.
    if (i >= 0) cursor = G.areas[i].cursor;
    return i >= 0;
}

std::string ReadoutText(int index) {
    // The index counts text elements in tree order, not all elements. One that is out of range
    // gives six spaces.
    if (index < 0 || size_t(index) >= G.texts.size()) return "      ";
    const TextBuffer &t = G.texts[size_t(index)];
    // Stops at the terminator or at length, whichever comes first. Only the bytes are read, not
    // the element, so this works after an unload as well.
    return std::string(t.bytes.data(), strnlen(t.bytes.data(), size_t(t.length)));
}

int KnobPicture(void) {
    // The first icon in the tree decides. Without an icon, or once the module is unloaded and the
    // tree empty, the answer is 0.
    for (size_t i = 0; i < G.tree.size(); i++)
        if (G.tree[i]->kind == ELEMENT_ICON) return G.pictures[i].choice;
    return 0;
}

// ---- drawing

// The gauge's pictures and the size that each of them needs.
static const struct {
    int32_t number;
    const char *file;
    int width, height;
} Pictures[] = {
    {4096, "faceplate.bmp", 340, 71},
    {8192, "knob_pushed.bmp", 24, 24},
    {8195, "knob_pulled.bmp", 24, 24},
};

// In the folder: the gauge's own by their names, any other by its number.
static std::string BitmapPath(int32_t number, const char *file) {
    // Number 5000 without a name becomes 5000.bmp in the folder.
    return G.bitmapFolder + "/" + (file ? file : std::to_string(number) + ".bmp");
}

// Fails with 1, naming where the bitmap was to come from.
static Bitmap ReadBitmap(int32_t number, const char *file) {
    Bitmap bitmap;
    std::string why;
    // A set folder replaces the module's resources entirely: a file missing there is an error,
    // with no second try in the module.
    if (!G.bitmapFolder.empty()) {
        std::string path = BitmapPath(number, file);
        if (!ReadBmpFile(path, bitmap, why))
            Fail(1, "%s: bitmap %" PRId32 ": %s", Escaped(path).c_str(), number, why.c_str());
        return bitmap;
    }
    std::vector<uint8_t> dib;
    if (!ModuleBitmap(G.module, number, dib))
        Fail(1, "%s: no bitmap resource %" PRId32, Escaped(G.path).c_str(), number);
    if (!ReadDib(dib, bitmap, why))
        Fail(1, "%s: bitmap resource %" PRId32 ": %s", Escaped(G.path).c_str(), number,
             why.c_str());
    return bitmap;
}

void LoadBitmaps(void) {
    G.bitmaps.clear();
    for (const auto &p : Pictures) {
        Bitmap bitmap = ReadBitmap(p.number, p.file);
        // The size must match exactly, as nothing is scaled to fit at this point.
        if (bitmap.width != p.width || bitmap.height != p.height) {
            bool inModule     = G.bitmapFolder.empty();
            std::string where = inModule ? G.path : BitmapPath(p.number, p.file);
            Fail(1, "%s: bitmap %s%" PRId32 " is %d by %d pixels, not %d by %d",
                 Escaped(where).c_str(), inModule ? "resource " : "", p.number, bitmap.width,
                 bitmap.height, p.width, p.height);
        }
        G.bitmaps[p.number] = std::move(bitmap);
    }
}

// Any other picture that a module names is read when it is first drawn.
static const Bitmap &LoadBitmap(int32_t number) {
    auto found = G.bitmaps.find(number);
    if (found != G.bitmaps.end()) return found->second;
    // The number alone names the file here, since the named pictures are already cached by
    // LoadBitmaps. The reference returned stays good until that cache is cleared.
    return G.bitmaps[number] = ReadBitmap(number, nullptr);
}

static PanelView CurrentView(void) {
    PanelView view;
    for (size_t i = 0; i < G.tree.size(); i++) {
        const PanelElement *e = G.tree[i];
        PanelLayer layer;
        layer.x = e->x;
        layer.y = e->y;
        if (IsPicture(e)) {
            // An icon whose choice is 1 shows bitmap 8195; with choice 0, or for a static picture,
            // the element's own bitmap is used.
            int32_t number =
                e->kind == ELEMENT_ICON && G.pictures[i].choice ? SECOND_PICTURE : e->bitmap;
            layer.kind            = PanelLayer::PICTURE;
            // The layer borrows the cached bitmap, so the view must be used before LoadBitmaps
            // runs again.
            layer.bitmap          = &LoadBitmap(number);
            layer.blackSeeThrough = e->kind == ELEMENT_ICON;
            // The first element sets the panel's size: with bitmap 4096 as the background that is
            // 340 by 71.
            if (i == 0) view.width = layer.bitmap->width, view.height = layer.bitmap->height;
        } else if (e->kind == ELEMENT_TEXT && e->text) {
            layer.kind             = PanelLayer::READOUT;
            layer.width            = e->text->width;
            layer.height           = e->text->height;
            layer.textColour       = e->text->textColour;
            layer.backgroundColour = e->text->backgroundColour;
            layer.cells            = e->text->length;
            // ReadoutText wants the position among the texts, so the element is searched for by
            // address.
            for (size_t t = 0; t < G.texts.size(); t++)
                if (G.texts[t].element == e) layer.text = ReadoutText(int(t));
        } else {
            // Anything else, including a text element without a text record, adds no layer.
            continue;
        }
        view.layers.push_back(layer);
    }
    // When the first element is no picture, the width comes from the gauge record and one row
    // stands in for the height.
    if (view.width == 0) view.width = int(G.gauge->width), view.height = 1;
    return view;
}

// Zero means that no width is set and DrawPanel goes by its scale.
static int DrawingWidth;

void DrawAtWidth(int width) {
    DrawingWidth = width;
}

void DrawPanel(int scale, Canvas &canvas) {
    // A set width wins over the scale, which is then ignored.
    if (DrawingWidth)
        RenderPanelAtWidth(CurrentView(), DrawingWidth, canvas);
    else
        RenderPanel(CurrentView(), scale, canvas);
}
