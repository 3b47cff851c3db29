// The record that describes one gauge of a module to the host: its name,
// its element list, its lifecycle routines and its width.
#ifndef ABI_GAUGE_HEADER_H
#define ABI_GAUGE_HEADER_H

#include <stddef.h>
#include <stdint.h>

#include "calling_convention.h"

struct PanelElement;

// The version of the header's format.
enum : uint32_t { GAUGE_HEADER_VERSION = 610 };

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

#if PANEL_WIN32
static_assert(sizeof(GaugeRecord) == 22 * 4 && offsetof(GaugeRecord, width) == 11 * 4);
#endif

#endif
