// The element records through which the gauge describes its pictures and
// texts to the host: the element itself, a text element's settings, and the
// failure and highlight lists. The layout is the host's published format;
// the sizes are pinned below on both targets, so that a change shows.
#ifndef ABI_ELEMENTS_H
#define ABI_ELEMENTS_H

#include <stddef.h>
#include <stdint.h>

#include "calling_convention.h"

struct GaugeRecord;

typedef double(PANEL_API *PictureCallback)(uint32_t);
typedef double(PANEL_API *TextCallback)(double);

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

static_assert(sizeof(FailureRecord) == 12 && sizeof(HighlightRecord) == 12);
#if PANEL_WIN32
static_assert(offsetof(PanelElement, picture) == 60);
static_assert(sizeof(PanelElement) == 68 && sizeof(TextSettings) == 44);
#else
static_assert(sizeof(PanelElement) == 120 && sizeof(TextSettings) == 56);
#endif

#endif
