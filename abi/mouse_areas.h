// The mouse-area record that ties a rectangle of the gauge to a routine.
// The layout is the host's published format; its size is pinned below on
// both targets, so that a change shows.
#ifndef ABI_MOUSE_AREAS_H
#define ABI_MOUSE_AREAS_H

#include <stdint.h>

#include "calling_convention.h"

typedef uint32_t(PANEL_API *MouseRoutine)(uint32_t, uint32_t);

enum : int32_t {
    AREA_END   = 0,
    AREA_OPEN  = 1,
    AREA_CLICK = 2,
    AREA_CLOSE = 3,
};

// The cursor that the host shows over an area.
enum : int32_t {
    CURSOR_NONE = -1,
    CURSOR_UP   = 1,
    CURSOR_DOWN = 2,
    CURSOR_HAND = 5,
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

#if PANEL_WIN32
static_assert(sizeof(MouseArea) == 40);
#else
static_assert(sizeof(MouseArea) == 48);
#endif

#endif
