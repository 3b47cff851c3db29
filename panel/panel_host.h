// The records that the gauge module and the host's panel system share: the
// host's operation table, the variable records, the element and mouse-area
// records, and the module's exported linkage. The module and every host
// (the real panel system, gauge-host, the test hosts) are built from this one
// header. Each word that holds an address is pointer-sized, so the native
// 64-bit build uses the same structs; the 32-bit layout is pinned below.
#ifndef PANEL_HOST_H
#define PANEL_HOST_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

// The calling convention of every routine that crosses the module boundary.
#if defined(_WIN32) && !defined(_WIN64)
#define PANEL_API __stdcall
#else
#define PANEL_API
#endif

// How a module exports its records by name.
#if defined(_WIN32)
#define PANEL_EXPORT __declspec(dllexport)
#else
#define PANEL_EXPORT __attribute__((visibility("default")))
#endif

// Host variable ids.
enum : int32_t {
    VAR_ACTIVE_FREQUENCY = 16,
    VAR_EXTENDED_TUNING  = 17,
    VAR_ACTIVE_EXTENSION = 18,
    VAR_KNOB_STATE       = 21,
    VAR_DISPLAY_GATE_B   = 364,
    VAR_DISPLAY_GATE_A   = 740,
};

// Host event ids.
enum : uint32_t {
    EVENT_ACTIVE_HUNDREDS_UP   = 0x10070,
    EVENT_ACTIVE_TENS_UP       = 0x10071,
    EVENT_ACTIVE_ONES_UP       = 0x10072,
    EVENT_ACTIVE_HUNDREDS_DOWN = 0x10082,
    EVENT_ACTIVE_TENS_DOWN     = 0x10083,
    EVENT_ACTIVE_ONES_DOWN     = 0x10084,
    EVENT_SET_ACTIVE_FREQUENCY = 0x100B2,
    EVENT_KNOB_CLICK           = 0x10136,
    EVENT_SET_ACTIVE_EXTENSION = 0x101FF,
};

// One host variable as the module keeps it. The value sits at byte 12, so
// the record is packed to 4 bytes to keep a float there on every target.
#pragma pack(push, 4)
struct PanelVariable {
    int32_t id;
    uint32_t hostHead[2];
    union {
        uint32_t word;
        double number;
    } value;
    uint32_t hostTail[3];
};
#pragma pack(pop)

struct GaugeRecord;
struct PanelElement;
struct MouseArea;

typedef double(PANEL_API *PictureCallback)(uint32_t);
typedef double(PANEL_API *TextCallback)(double);
typedef uint32_t(PANEL_API *MouseRoutine)(uint32_t, uint32_t);

enum : int32_t {
    ELEMENT_STATIC_PICTURE = 0,
    ELEMENT_TEXT           = 2,
    ELEMENT_ICON           = 4,
};

// A host failure and the reaction the element shows while it is in force;
// an all-zero record ends a list.
struct FailureRecord {
    uint32_t failure;
    uint32_t reaction;
    uint32_t zero;
};

// A host selection and the characters it highlights; selection 0 ends a list.
struct HighlightRecord {
    uint32_t selection;
    int32_t first;
    int32_t last;
};

// How a text element draws its characters.
struct TextSettings {
    int32_t width;
    int32_t height;
    uint32_t textColour; // 0x00BBGGRR
    uint32_t backgroundColour;
    uint32_t highlightColour;
    const char *face;
    int32_t weight;
    int32_t afterWeight;
    uint32_t drawFlags;
    int32_t length; // characters, without the terminator
    const HighlightRecord *highlights;
};

// One element of the gauge's tree. Kinds share the record and leave unused
// fields 0; picture and buffer are written by the host during install.
struct PanelElement {
    int32_t kind;
    int32_t bitmap; // resource number, -1 for none
    int32_t x;
    int32_t y;
    uint32_t flags;
    GaugeRecord *owner;
    PanelElement *const *children; // null-ended
    const FailureRecord *failures;
    int32_t source; // host variable
    PictureCallback pictureCallback;
    TextCallback textCallback;
    int32_t pictureCount;
    const TextSettings *text;
    uintptr_t hostWords[2];
    void *picture; // the host's loaded picture
    char *buffer;  // the host's text buffer, room for text->length + 1
};

enum : int32_t {
    AREA_END   = 0,
    AREA_OPEN  = 1,
    AREA_CLICK = 2,
    AREA_CLOSE = 3,
};

// One mouse area; a list opens with AREA_OPEN and ends with AREA_CLOSE,
// AREA_END.
struct MouseArea {
    int32_t kind;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t cursor;
    uint32_t helpId;
    uint32_t flags;
    MouseRoutine routine;
    uintptr_t hostWord;
};

// The host's operations, at fixed offsets on the 32-bit target.
struct PanelHost {
    uintptr_t hostHead[24];
    uint32_t(PANEL_API *QueryElements)(PanelElement *);
    void(PANEL_API *InstallElements)(PanelElement *, uint32_t);
    void(PANEL_API *InitializeElements)(PanelElement *);
    void(PANEL_API *UpdateElements)(PanelElement *);
    void(PANEL_API *GenerateElements)(PanelElement *, uint32_t);
    void(PANEL_API *DrawElements)(PanelElement *);
    uintptr_t unused78;
    void(PANEL_API *KillElements)(PanelElement *);
    void(PANEL_API *InstallMouseAreas)(MouseArea *, GaugeRecord *, void *);
    void(PANEL_API *AttachMouseAreas)(MouseArea *, GaugeRecord *);
    void(PANEL_API *DetachMouseAreas)(MouseArea *, GaugeRecord *);
    uintptr_t unused8c;
    uint32_t(PANEL_API *SendEvent)(uint32_t, uint32_t);
    uintptr_t unused94;
    uint32_t(PANEL_API *RegisterVariable)(PanelVariable *);
    uintptr_t unused9c;
    uint32_t(PANEL_API *FetchVariable)(PanelVariable *);
};

// The one gauge of the module.
struct GaugeRecord {
    uint32_t version;
    const char *name;
    PanelElement *const *elements; // null-ended
    uint32_t(PANEL_API *query)(void);
    void(PANEL_API *install)(uint32_t);
    void(PANEL_API *initialize)(void);
    void(PANEL_API *update)(void);
    void(PANEL_API *generate)(uint32_t);
    void(PANEL_API *draw)(void);
    void(PANEL_API *kill)(void);
    uintptr_t zero;
    uint32_t width;
    uintptr_t hostWords[10];
};

// Exported as Linkage: how the host finds the module's gauges.
struct LinkageRecord {
    uint32_t moduleId;
    void(PANEL_API *init)(void);
    void(PANEL_API *deinit)(void);
    uintptr_t zero[3];
    GaugeRecord *gauges[2]; // null-ended
};

// Exported as ImportTable: the host writes its operation table into host.
struct ImportRecord {
    uint32_t tableId;
    PanelHost *host;
    uintptr_t end[2];
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(PanelVariable) == 32 && offsetof(PanelVariable, value) == 12);
static_assert(offsetof(PanelHost, QueryElements) == 0x60);
static_assert(offsetof(PanelHost, InstallElements) == 0x64);
static_assert(offsetof(PanelHost, InitializeElements) == 0x68);
static_assert(offsetof(PanelHost, UpdateElements) == 0x6c);
static_assert(offsetof(PanelHost, GenerateElements) == 0x70);
static_assert(offsetof(PanelHost, DrawElements) == 0x74);
static_assert(offsetof(PanelHost, KillElements) == 0x7c);
static_assert(offsetof(PanelHost, InstallMouseAreas) == 0x80);
static_assert(offsetof(PanelHost, AttachMouseAreas) == 0x84);
static_assert(offsetof(PanelHost, DetachMouseAreas) == 0x88);
static_assert(offsetof(PanelHost, SendEvent) == 0x90);
static_assert(offsetof(PanelHost, RegisterVariable) == 0x98);
static_assert(offsetof(PanelHost, FetchVariable) == 0xa0);
static_assert(sizeof(LinkageRecord) == 8 * 4);
static_assert(sizeof(ImportRecord) == 4 * 4);
static_assert(sizeof(GaugeRecord) == 22 * 4 && offsetof(GaugeRecord, width) == 11 * 4);
static_assert(offsetof(PanelElement, picture) == 60);
static_assert(sizeof(FailureRecord) == 12 && sizeof(HighlightRecord) == 12);
#else
static_assert(sizeof(PanelVariable) == 32 && offsetof(PanelVariable, value) == 12);
#endif

// Bit for bit the 64-bit float 1.0: the only value that counts as set.
inline bool IsExactlyOne(const PanelVariable &variable) {
    uint64_t bits;
    memcpy(&bits, &variable.value, sizeof bits);
    return bits == 0x3FF0000000000000u;
}

#endif
