// The gauge module in gauge-host: loaded and handed the host's operations,
// its seven routines, and the frames that call them in turn.
#ifndef HOST_MODULE_GAUGE_H
#define HOST_MODULE_GAUGE_H

#include <stdint.h>
#include <string>

#include "abi/gauge_header.h"
#include "abi/linkage.h"
#include "host/system/system.h"
#include "image.h"

// Start-up: load the module and hand it the operation table (fails with 1),
// then install with 0 and initialize.
void LoadGauge(const std::string &path);
// Its second half, for a module that is loaded already, in image: its
// records checked, then the table handed over and its init run.
void ServeModule(const std::string &path, Module *module, LinkageRecord *linkage,
                 ImportRecord *imports, const ModuleImage &image);
void StartGauge(void);
// Kill the gauge and unload the module.
void UnloadGauge(void);

// The module loaded now, the path it came from, and its gauge.
Module *LoadedModule(void);
const std::string &ModulePath(void);
const GaugeRecord *LoadedGauge(void);

uint32_t GaugeQuery(void);
void GaugeInstall(uint32_t value);
void GaugeInitialize(void);
void GaugeUpdate(void);
void GaugeGenerate(uint32_t value);
void GaugeDraw(void);
void GaugeKill(void);

// Update, generate 0, draw.
void RunFrame(void);
// Called after every frame, from a script or the window alike.
void WatchFrames(void (*watcher)(void));

#endif
