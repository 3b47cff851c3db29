// The records that the gauge module and the host's panel system share: the
// host's interface (host_interface.h: the ids, the variable record and the
// operation table), the element and mouse-area records, the gauge record,
// and the module's exported linkage. The module's panel binding and every
// host (the real panel system, gauge-host, the test hosts) are built from
// this header; the receiver's logic sees only host_interface.h. The 32-bit
// layout of each record is pinned below it.
#ifndef PANEL_HOST_H
#define PANEL_HOST_H

#include "host_interface.h"

// How a module exports its records by name.
#if defined(_WIN32)
#define PANEL_EXPORT __declspec(dllexport)
#else
#define PANEL_EXPORT __attribute__((visibility("default")))
#endif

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
    HighlightRecord *highlights;
};

// One element of the gauge's tree. Kinds share the record and leave unused
// fields 0; picture and buffer are written by the host during install.
// Every record that an element leads to is the host's to write into as well,
// so none of them is const.
struct PanelElement {
    int32_t kind;
    int32_t bitmap; // resource number, -1 for none
    int32_t x;
    int32_t y;
    uint32_t flags;
    GaugeRecord *owner;
    PanelElement **children; // null-ended
    FailureRecord *failures;
    int32_t source; // host variable
    PictureCallback pictureCallback;
    TextCallback textCallback;
    int32_t pictureCount;
    TextSettings *text;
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

// The one gauge of the module.
struct GaugeRecord {
    uint32_t version;
    const char *name;
    PanelElement **elements; // null-ended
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
static_assert(sizeof(FailureRecord) == 12 && sizeof(HighlightRecord) == 12);
static_assert(offsetof(PanelElement, picture) == 60);
static_assert(sizeof(GaugeRecord) == 22 * 4 && offsetof(GaugeRecord, width) == 11 * 4);
static_assert(sizeof(LinkageRecord) == 8 * 4);
static_assert(sizeof(ImportRecord) == 4 * 4);
#endif

#endif
