/*
 * Loads one gauge module at a time, checks the records it exports and forwards calls to the
 * gauge's own routines. LoadGauge fills the shared M, which the Gauge wrappers read without a
 * check, so a load must come before them and before UnloadGauge. RunFrame drives one frame through
 * the wrappers and then calls the registered watchers.
 */
#include "gauge.h"

#include <vector>

#include "messages.h"
#include "operations.h"
#include "panel_view.h"

static struct {
    std::string path;
    Module *module;
    LinkageRecord *linkage;
    GaugeRecord *gauge;
    std::vector<void (*)(void)> watchers;
} M;

void LoadGauge(const std::string &path) {
    std::string why, shown = Escaped(path);
    Module *module = OpenModule(path, why);
    if (!module) Fail(1, "%s: cannot load the module: %s", shown.c_str(), why.c_str());
    auto *linkage = static_cast<LinkageRecord *>(ModuleSymbol(module, "Linkage"));
    if (!linkage) Fail(1, "%s: the module does not export Linkage", shown.c_str());
    auto *imports = static_cast<ImportRecord *>(ModuleSymbol(module, "ImportTable"));
    if (!imports) Fail(1, "%s: the module does not export ImportTable", shown.c_str());
    GaugeRecord *gauge = linkage->gauges[0];
    if (!gauge) Fail(1, "%s: Linkage names no gauge", shown.c_str());
    if (!gauge->elements || !gauge->elements[0])
        Fail(1, "%s: the gauge has no element list", shown.c_str());
    if (!gauge->query || !gauge->install || !gauge->initialize || !gauge->update ||
        !gauge->generate || !gauge->draw || !gauge->kill)
        Fail(1, "%s: the gauge lacks one of its seven routines", shown.c_str());

    M.path        = path;
    M.module      = module;
    M.linkage     = linkage;
    M.gauge       = gauge;
    // The host pointer is in the import record before init runs, so init finds it set.
    imports->host = ServeGauge(gauge);
    if (linkage->init) linkage->init();
}

void StartGauge(void) {
    GaugeInstall(0);
    GaugeInitialize();
}

void UnloadGauge(void) {
    // Kill and deinit are module code, so both must run before CloseModule. The pointers into the
    // module are then cleared, but the path stays for ReloadGauge.
    GaugeKill();
    if (M.linkage->deinit) M.linkage->deinit();
    CloseModule(M.module);
    M.module  = nullptr;
    M.linkage = nullptr;
    M.gauge   = nullptr;
    ForgetGauge();
}

void ReloadGauge(void) {
    UnloadGauge();
    LoadGauge(M.path);
    LoadBitmaps();
    StartGauge();
}

Module *LoadedModule(void) {
    return M.module;
}

const std::string &ModulePath(void) {
    return M.path;
}

const GaugeRecord *LoadedGauge(void) {
    return M.gauge;
}

uint32_t GaugeQuery(void) {
    return M.gauge->query();
}
void GaugeInstall(uint32_t value) {
    M.gauge->install(value);
}
void GaugeInitialize(void) {
    M.gauge->initialize();
}
void GaugeUpdate(void) {
    M.gauge->update();
}
void GaugeGenerate(uint32_t value) {
    M.gauge->generate(value);
}
void GaugeDraw(void) {
    M.gauge->draw();
}
void GaugeKill(void) {
    M.gauge->kill();
}

void WatchFrames(void (*watcher)(void)) {
    M.watchers.push_back(watcher);
}

void RunFrame(void) {
    GaugeUpdate();
    GaugeGenerate(0);
    GaugeDraw();
    // Watchers run after drawing, in the order they were added. None may call WatchFrames from
    // here, since growing the vector would invalidate this loop.
    for (void (*watcher)(void) : M.watchers)
        watcher();
}
