// The host's table of operations, which the host writes into ImportTable
// and through which the module makes every call to it. The records that
// the element and mouse-area operations take are only named here. Each word
// that holds an address is pointer-sized, so the native 64-bit build uses
// the same struct; the 32-bit offsets are pinned below.
#ifndef ABI_HOST_OPERATIONS_H
#define ABI_HOST_OPERATIONS_H

#include <stddef.h>
#include <stdint.h>

#include "calling_convention.h"
#include "variables.h"

struct GaugeRecord;
struct PanelElement;
struct MouseArea;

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

#if PANEL_WIN32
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

#endif
