// The two records that a module exports by name: Linkage, by which the host
// finds the module's gauges, and ImportTable, into which the host writes its
// table of operations.
#ifndef ABI_LINKAGE_H
#define ABI_LINKAGE_H

#include <stdint.h>

#include "calling_convention.h"
#include "gauge_header.h"
#include "host_operations.h"

// How a module exports its records by name.
#if defined(_WIN32)
#define PANEL_EXPORT __declspec(dllexport)
#else
#define PANEL_EXPORT __attribute__((visibility("default")))
#endif

// The fixed words of the two records: the format gives their values and
// nothing of what a host makes of them.
enum : uint32_t {
    LINKAGE_MODULE_ID = 0x13,
    IMPORT_TABLE_ID   = 0x0F, // the host table that ImportTable's host receives
};

// Exported as Linkage.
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

#if PANEL_WIN32
static_assert(sizeof(LinkageRecord) == 8 * 4);
static_assert(sizeof(ImportRecord) == 4 * 4);
#endif

#endif
