// The stand-in panel system: loads a gauge module, offers it the host's
// operations on its own records, drives its routines, dispatches clicks,
// and checks that the module keeps the host's rules.
#ifndef HOST_GAUGE_HOST_H
#define HOST_GAUGE_HOST_H

#include <stdint.h>
#include <string>

#include "draw.h"
#include "messages.h"

void TraceOperations(bool on);
// The last events that the gauge sent, oldest first, up to EVENTS_KEPT.
enum { EVENTS_KEPT = 8 };
struct SentEvent {
    uint32_t event, parameter;
};
int LastEvents(const SentEvent *&events);
// Where the bitmaps come from: a folder of .bmp files, or, when empty, the
// module's own resources.
void UseBitmapFolder(const std::string &folder);

// Start-up: load the module and hand it the operation table (fails with 1),
// then install with 0 and initialize.
void LoadGauge(const std::string &path);
void StartGauge(void);
// Kill the gauge and unload the module.
void UnloadGauge(void);
// Kill, unload, load the same module again and start it.
void ReloadGauge(void);

uint32_t GaugeQuery(void);
void GaugeInstall(uint32_t value);
void GaugeInitialize(void);
void GaugeUpdate(void);
void GaugeGenerate(uint32_t value);
void GaugeDraw(void);
void GaugeKill(void);
void RunFrame(void);
// Called after every frame, from a script or the window alike.
void WatchFrames(void (*watcher)(void));

// Calls the routine of the first clickable area that holds the faceplate
// pixel; says "click: no area at X Y" when none does. The script's click
// and the window's are this one.
void Click(int32_t x, int32_t y);
// The cursor value of the area that a click at the pixel would reach; false
// when none would.
bool CursorAt(int32_t x, int32_t y, int32_t &cursor);

// The text now in the host's buffer of the index-th text element, and the
// picture that the last picture callback chose.
std::string ReadoutText(int index);
int KnobPicture(void);

// Reads the gauge's bitmaps and checks each for the size its picture
// needs; fails with 1, naming the file or resource and the reason.
void LoadBitmaps(void);
// The panel as it now stands, drawn at scale, or, once a width is set, at
// that width.
void DrawPanel(int scale, Canvas &canvas);
void DrawAtWidth(int width);

#endif
