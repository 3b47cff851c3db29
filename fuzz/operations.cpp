// Every operation of gauge-host's checking host, called as a hostile module
// would call it: with element, gauge, list and variable records that are
// the module's own, or built from the input in the module's image at any
// offset (so also misaligned), or in a read-only part of it, or in its
// code, or in a poisoned arena outside it, or null; with any ids, values,
// list lengths and events. The contract decides: a call that it allows
// must be accepted, one that it forbids must end in gauge-host's fault,
// and any other must do one of the two. A fault is exit status 3 and one
// line, "gauge-host: fault: ...", on standard error; it ends the input.
// Nothing of the poisoned arena may be read, and an accepted fetch writes
// the variable's value and nothing else.
//
// Input: steps, each an operation byte and its operands; a record is a
// place byte and, by place, an index or an offset.
#include <algorithm>
#include <sanitizer/asan_interface.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <sys/mman.h>
#include <vector>

#include "abi/events.h"
#include "fuzz_host.h"
#include "host/io/output.h"
#include "host/io/stand_in_process.h"
#include "host/module/addresses.h"
#include "host/module/operations.h"
#include "host/simulator/simulator.h"
#include "tuner/host_calls.h"
#include "tuner/tuner.h"

enum {
    ARENA_BYTES    = 16 * 1024, // a list longer than the host takes fits
    ARENA_PAD      = 256,       // zeros behind it: a list walked there ends
    POISONED_BYTES = 64 * 1024,
    MOST_CLICKS    = 300,
};

// In the program's writable data, and so in the module's image.
alignas(64) static uint8_t Arena[ARENA_BYTES + ARENA_PAD];

// In its read-only data: records that would be sound anywhere else.
static const struct {
    PanelVariable variables[VARIABLE_COUNT];
    MouseArea areas[3];
} ReadOnly = {
    .variables = {{.id = VAR_ACTIVE_FREQUENCY},
                  {.id = VAR_KNOB_STATE},
                  {.id = VAR_ACTIVE_EXTENSION},
                  {.id = VAR_EXTENDED_TUNING},
                  {.id = VAR_DISPLAY_GATE_A},
                  {.id = VAR_DISPLAY_GATE_B}},
    .areas     = {{.kind = AREA_OPEN}, {.kind = AREA_CLOSE}, {.kind = AREA_END}},
};

struct HostExit {
    int status;
};

[[noreturn]] static void Leave(int status) {
    throw HostExit{status};
}

static struct {
    PanelHost *table;
    GaugeRecord *gauge;
    PanelElement *root;
    const MouseArea *moduleAreas; // the module's own list
    unsigned moduleClicks;        // its click areas, after the one that opens it
    uint8_t *poisoned;            // outside the image, every byte poisoned
    bool installed;               // the elements, and not killed since
    const MouseArea *areas;       // the list last installed
    FILE *nowhere, *errors;
    char *errorText;
    size_t errorSize;
} T;

// ---- records

enum Place { NOWHERE, REAL, ARENA, READ_ONLY, POISONED, CODE, PICTURE, PLACES };

struct Record {
    Place place;
    void *at;
};

static void *Real(unsigned n) {
    static PanelVariable *const variables[] = {&ActiveFrequency, &KnobState,    &ActiveExtension,
                                               &ExtendedTuning,  &DisplayGateA, &DisplayGateB};
    void *records[]                         = {T.root,
                                               T.root->children[0],
                                               T.root->children[1],
                                               T.root->children[2],
                                               T.gauge,
                                               &Linkage,
                                               &ImportTable,
                                               const_cast<MouseArea *>(T.moduleAreas)};
    const unsigned count                    = sizeof records / sizeof *records;
    n %= count + VARIABLE_COUNT;
    return n < count ? records[n] : variables[n - count];
}

static Record TakeRecord(Input &in) {
    Place place = Place(in.Byte() % PLACES);
    switch (place) {
    case NOWHERE:
        return {place, nullptr};
    case REAL:
        return {place, Real(in.Byte())};
    case ARENA:
        return {place, Arena + in.Short() % ARENA_BYTES};
    case READ_ONLY: {
        unsigned n = in.Byte() % (VARIABLE_COUNT + 1);
        const void *at =
            n < VARIABLE_COUNT ? static_cast<const void *>(&ReadOnly.variables[n]) : ReadOnly.areas;
        return {place, const_cast<void *>(at)};
    }
    case POISONED:
        return {place, T.poisoned + in.Short() % POISONED_BYTES};
    case CODE:
        return {place, reinterpret_cast<uint8_t *>(&StandbyHundredsUp) + in.Byte()};
    case PICTURE:
    case PLACES:
        break;
    }
    // The second word of the faceplate's loaded picture, as it now stands.
    char *picture = static_cast<char *>(T.root->picture);
    return {PICTURE, picture ? picture + 4 : nullptr};
}

// A mouse-area list: the host walks one to its end, so the only real
// record that it is given as one is the module's own list.
static Record TakeList(Input &in) {
    Record r = TakeRecord(in);
    if (r.place == REAL) r.at = const_cast<MouseArea *>(T.moduleAreas);
    if (r.place == READ_ONLY) r.at = const_cast<MouseArea *>(ReadOnly.areas);
    return r;
}

// Records that the host may write into: the module's own, the arena and
// the host's own picture records.
static bool Writable(const Record &r) {
    return r.at && (r.place == REAL || r.place == ARENA || r.place == PICTURE);
}

// ---- calls and what they must end in

enum Expect { ACCEPT, FAULT, EITHER };

// One line, "gauge-host: fault: ...", and status 3.
static void CheckFault(int status, const char *operation) {
    fflush(T.errors);
    std::string text(T.errorText, T.errorSize);
    bool oneLine = text.size() > 1 && text.find('\n') == text.size() - 1;
    if (status != 3 || !oneLine || text.compare(0, 19, "gauge-host: fault: ") != 0) {
        fprintf(stderr, "fuzz: %s ended with %d: %s\n", operation, status, text.c_str());
        Broken("a fault of gauge-host's own kind", __FILE__, __LINE__);
    }
}

// True when the call was accepted; a fault ends the input.
template <class Call> static bool Run(Expect expect, const char *operation, Call call) {
    try {
        call();
    } catch (const HostExit &ended) {
        CheckFault(ended.status, operation);
        if (expect == ACCEPT) {
            fprintf(stderr, "fuzz: %s refused: %s", operation, T.errorText);
            Broken("a call that the contract allows is accepted", __FILE__, __LINE__);
        }
        throw;
    }
    if (expect == FAULT) {
        fprintf(stderr, "fuzz: %s accepted\n", operation);
        Broken("a call that the contract forbids ends in a fault", __FILE__, __LINE__);
    }
    return true;
}

static Expect ForElement(const Record &element) {
    return element.at == T.root ? ACCEPT : FAULT;
}

static void ElementOperation(Input &in, unsigned which) {
    Record element   = TakeRecord(in);
    auto *e          = static_cast<PanelElement *>(element.at);
    uint32_t value   = in.Word();
    Expect expect    = ForElement(element);
    PanelHost &table = *T.table;
    switch (which) {
    case 0:
        Run(expect, "QueryElements", [&] { table.QueryElements(e); });
        break;
    case 1:
        Run(expect, "InstallElements", [&] { table.InstallElements(e, value); });
        T.installed = true;
        break;
    case 2:
        Run(expect, "InitializeElements", [&] { table.InitializeElements(e); });
        break;
    case 3:
        Run(expect, "UpdateElements", [&] { table.UpdateElements(e); });
        break;
    case 4:
        Run(expect, "GenerateElements", [&] { table.GenerateElements(e, value); });
        break;
    case 5:
        Run(expect, "DrawElements", [&] { table.DrawElements(e); });
        break;
    default:
        Run(expect, "KillElements", [&] { table.KillElements(e); });
        T.installed = false;
        break;
    }
    CHECK(InstalledRecords().elements == T.installed);
}

static void InstallAreas(Input &in) {
    Record areas = TakeList(in), gauge = TakeRecord(in), picture = TakeRecord(in);
    char *loaded = static_cast<char *>(T.root->picture);
    Expect expect;
    if (gauge.at != T.gauge || !areas.at || areas.place == POISONED)
        expect = FAULT;
    else if (areas.at == T.moduleAreas && T.installed && loaded && picture.at == loaded + 4)
        expect = ACCEPT;
    else
        expect = EITHER;
    auto *list = static_cast<MouseArea *>(areas.at);
    Run(expect, "InstallMouseAreas", [&] {
        T.table->InstallMouseAreas(list, static_cast<GaugeRecord *>(gauge.at), picture.at);
    });
    T.areas = list;
    CHECK(InstalledRecords().areas == list);
}

static void AreaOperation(Input &in, bool attach) {
    Record areas = TakeList(in), gauge = TakeRecord(in);
    auto *list    = static_cast<MouseArea *>(areas.at);
    auto *g       = static_cast<GaugeRecord *>(gauge.at);
    Expect expect = g == T.gauge && list && list == T.areas ? ACCEPT : FAULT;
    if (attach)
        Run(expect, "AttachMouseAreas", [&] { T.table->AttachMouseAreas(list, g); });
    else
        Run(expect, "DetachMouseAreas", [&] { T.table->DetachMouseAreas(list, g); });
}

static uint32_t TakeEvent(Input &in) {
    static const uint32_t events[] = {
        EVENT_ACTIVE_HUNDREDS_UP,   EVENT_ACTIVE_TENS_UP,   EVENT_ACTIVE_ONES_UP,
        EVENT_ACTIVE_HUNDREDS_DOWN, EVENT_ACTIVE_TENS_DOWN, EVENT_ACTIVE_ONES_DOWN,
        EVENT_SET_ACTIVE_FREQUENCY, EVENT_KNOB_CLICK,       EVENT_SET_ACTIVE_EXTENSION,
    };
    uint8_t pick = in.Byte();
    return pick < sizeof events / sizeof *events ? events[pick] : in.Word();
}

// A variable record: accepted exactly when it lies where the host may
// write, aligned, with the id of one of the six. Only the value of a fetch
// may change, by the variable's kind.
static void VariableOperation(Input &in, bool fetch) {
    Record record = TakeRecord(in);
    auto *r       = static_cast<PanelVariable *>(record.at);
    uint8_t before[sizeof(PanelVariable)];
    bool readable = record.at && record.place != POISONED;
    if (readable) memcpy(before, record.at, sizeof before);
    Expect expect = FAULT;
    if (Writable(record) && reinterpret_cast<uintptr_t>(r) % alignof(PanelVariable) == 0) {
        int32_t id;
        memcpy(&id, before, sizeof id);
        expect = VariableById(id) ? ACCEPT : FAULT;
    }
    if (fetch)
        Run(expect, "FetchVariable", [&] { T.table->FetchVariable(r); });
    else
        Run(expect, "RegisterVariable", [&] { T.table->RegisterVariable(r); });

    if (!readable) return;
    uint8_t expected[sizeof before];
    memcpy(expected, before, sizeof expected);
    if (fetch) {
        int32_t id;
        memcpy(&id, before, sizeof id);
        const SimVariable &v = *VariableById(id);
        size_t size          = v.kind == WORD ? 4 : 8;
        memcpy(expected + offsetof(PanelVariable, value), &v.value, size);
    }
    CHECK(memcmp(record.at, expected, sizeof expected) == 0);
}

// ---- records built in the arena

static void WriteArena(Input &in) {
    size_t at = in.Short() % ARENA_BYTES, length = in.Byte();
    length = std::min({length, size_t(ARENA_BYTES) - at, size_t(in.end - in.at)});
    memcpy(Arena + at, in.at, length);
    in.at += length;
}

// The id of a variable record, at any offset.
static void BuildVariable(Input &in) {
    static const int32_t ids[] = {VAR_ACTIVE_FREQUENCY, VAR_KNOB_STATE,     VAR_ACTIVE_EXTENSION,
                                  VAR_EXTENDED_TUNING,  VAR_DISPLAY_GATE_A, VAR_DISPLAY_GATE_B};
    size_t at                  = in.Short() % ARENA_BYTES;
    uint8_t pick               = in.Byte();
    int32_t id                 = pick < 6 ? ids[pick] : int32_t(in.Word());
    memcpy(Arena + at, &id, sizeof id); // the rest as the arena holds it
}

// A list that opens, has clicks on the module's own routines or on any
// address, and closes and ends, each part but the clicks left out by a
// flag.
static void BuildAreas(Input &in) {
    size_t at = in.Short() % ARENA_BYTES;
    at -= at % alignof(MouseArea);
    unsigned count = in.Short() % MOST_CLICKS;
    uint8_t flags  = in.Byte();
    std::vector<MouseArea> list;
    if (!(flags & 1)) list.push_back({.kind = AREA_OPEN});
    for (unsigned i = 0; i < count; i++) {
        const MouseArea &own = T.moduleAreas[1 + i % T.moduleClicks];
        MouseArea a          = own;
        if (flags & 8) a.routine = reinterpret_cast<MouseRoutine>(uintptr_t(in.Word()));
        if (flags & 16) a.x = int32_t(in.Word()), a.y = int32_t(in.Word());
        list.push_back(a);
    }
    if (!(flags & 2)) list.push_back({.kind = AREA_CLOSE});
    if (!(flags & 4)) list.push_back({.kind = AREA_END});
    size_t bytes = std::min(list.size() * sizeof(MouseArea), size_t(ARENA_BYTES) - at);
    if (bytes) memcpy(Arena + at, list.data(), bytes);
}

// ---- the steps

enum Operation {
    ELEMENT, // then which of the seven
    INSTALL_AREAS,
    ATTACH_AREAS,
    DETACH_AREAS,
    SEND_EVENT,
    REGISTER,
    FETCH,
    SET_VALUE,
    WRITE_ARENA,
    BUILD_VARIABLE,
    BUILD_AREAS,
    TRACE,
    OPERATION_COUNT,
};

static void Step(Input &in) {
    switch (in.Byte() % OPERATION_COUNT) {
    case ELEMENT: {
        unsigned which = in.Byte() % 7;
        ElementOperation(in, which);
        break;
    }
    case INSTALL_AREAS:
        InstallAreas(in);
        break;
    case ATTACH_AREAS:
        AreaOperation(in, true);
        break;
    case DETACH_AREAS:
        AreaOperation(in, false);
        break;
    case SEND_EVENT: {
        uint32_t event = TakeEvent(in), parameter = in.Word();
        Run(ACCEPT, "SendEvent", [&] { T.table->SendEvent(event, parameter); });
        break;
    }
    case REGISTER:
        VariableOperation(in, false);
        break;
    case FETCH:
        VariableOperation(in, true);
        break;
    case SET_VALUE: {
        unsigned n = in.Byte();
        HostSetValue(n, in.Value());
        break;
    }
    case WRITE_ARENA:
        WriteArena(in);
        break;
    case BUILD_VARIABLE:
        BuildVariable(in);
        break;
    case BUILD_AREAS:
        BuildAreas(in);
        break;
    case TRACE:
        TraceOperations(in.Byte() & 1);
        break;
    }
}

// The module's own start through the host that the last input left: the
// host must take it, also after a fault.
static void Begin(void) {
    try {
        HostBegin();
        HostAttach(true);
        CallInstall(0);
    } catch (const HostExit &) {
        Broken("the checking host takes the module's own calls after a fault", __FILE__, __LINE__);
    }
    T.table       = ImportTable.host;
    T.installed   = true;
    T.moduleAreas = T.areas = InstalledRecords().areas;
    TraceOperations(false);
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    HostStart();
    EndHostWith(Leave);
    T.nowhere = fopen("/dev/null", "w");
    void *map =
        mmap(nullptr, POISONED_BYTES, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    T.poisoned = static_cast<uint8_t *>(map);
    CHECK(T.nowhere && map != MAP_FAILED);
    ASAN_POISON_MEMORY_REGION(T.poisoned, POISONED_BYTES);
    T.errors = open_memstream(&T.errorText, &T.errorSize);
    CHECK(T.errors);
    RedirectOutput(T.nowhere, T.errors);
    Begin();
    T.gauge = Linkage.gauges[0];
    T.root  = T.gauge->elements[0];
    while (T.moduleAreas[1 + T.moduleClicks].kind == AREA_CLICK)
        T.moduleClicks++;
    CHECK(T.moduleClicks > 0);
    // From here on a flaw of an address is a fault, as once the gauge runs.
    GaugeRunning();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    memset(Arena, 0, sizeof Arena);
    Begin();
    fflush(T.errors);
    fseek(T.errors, 0, SEEK_SET);
    T.errorSize = 0;
    Input in    = {data, data + size};
    try {
        while (!in.Empty())
            Step(in);
    } catch (const HostExit &) {
        // The fault was checked where it happened.
    }
    return 0;
}
