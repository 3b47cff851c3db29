// What the receiver's logic needs of the host: the calling convention, the
// host's variable and event ids, the variable record and the host's table of
// operations. The element, mouse-area and gauge records that the table's
// element operations take are only named here; panel_host.h lays them out.
// Each word that holds an address is pointer-sized, so the native 64-bit
// build uses the same structs; the 32-bit layout is pinned below.
#ifndef PANEL_HOST_INTERFACE_H
#define PANEL_HOST_INTERFACE_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

// The calling convention of every routine that crosses the module boundary.
#if defined(_WIN32) && !defined(_WIN64)
#define PANEL_API __stdcall
#else
#define PANEL_API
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

static_assert(sizeof(PanelVariable) == 32 && offsetof(PanelVariable, value) == 12);
#if defined(_WIN32) && !defined(_WIN64)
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
#endif

// Bit for bit the 64-bit float 1.0: the only value that counts as set.
inline bool IsExactlyOne(const PanelVariable &variable) {
    uint64_t bits;
    memcpy(&bits, &variable.value, sizeof bits);
    return bits == 0x3FF0000000000000u;
}

#endif
