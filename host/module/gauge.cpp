/*
 * Carries one gauge module from file to unload. Loading opens the file, looks up its two exported
 * records and maps its image; the records are checked before the host's table is handed over and
 * the module's init runs. What is loaded is kept in one static record, M, which the lifecycle
 * calls follow without a null test, so they are valid only between ServeModule and UnloadGauge.
 * They pass each routine through CheckedRoutine before calling it.
 */
#include "gauge.h"

#include <string.h>
#include <vector>

#include "addresses.h"
#include "host/io/files.h"
#include "host/io/messages.h"
#include "module_file.h"
#include "operations.h"

static struct {
    std::string path;
    Module *module;
    LinkageRecord *linkage;
    GaugeRecord *gauge;
    std::vector<void (*)(void)> watchers;
} M;

void LoadGauge(const std::string &path) {
    std::string why, shown = Escaped(path);
    if (!ModuleFileWhole(path, why))
        Fail(1, "%s: not a whole module: %s", shown.c_str(), why.c_str());
    Module *module = System->openModule(path, why);
    if (!module) {
        why = Escaped(why);
        if (FileBegins(path, System->otherMagic, strlen(System->otherMagic)))
            why += std::string(" (") + System->otherHint + ")";
        Fail(1, "%s: cannot load the module: %s", shown.c_str(), why.c_str());
    }
    auto *linkage = static_cast<LinkageRecord *>(System->symbol(module, "Linkage"));
    if (!linkage) Fail(1, "%s: the module does not export Linkage", shown.c_str());
    auto *imports = static_cast<ImportRecord *>(System->symbol(module, "ImportTable"));
    if (!imports) Fail(1, "%s: the module does not export ImportTable", shown.c_str());
    ModuleImage image;
    if (!System->mapModule(module, image.parts, why))
        Fail(1, "%s: cannot read the module's image: %s", shown.c_str(), why.c_str());
    ServeModule(path, module, linkage, imports, image);
}

void ServeModule(const std::string &path, Module *module, LinkageRecord *linkage,
                 ImportRecord *imports, const ModuleImage &image) {
    UseModuleImage(path, image);
    std::string problem;
    // From here on the gauge record and init are used with no further test, so both rest on this
    // check having passed.
    if (!CheckModule(image, linkage, imports, MAX_ELEMENTS, problem)) RefuseModule(problem);
    GaugeRecord *gauge = linkage->gauges[0];

    M.path        = path;
    M.module      = module;
    M.linkage     = linkage;
    M.gauge       = gauge;
    // The table goes in before init runs, so that init can already call the host through it.
    imports->host = ServeGauge(gauge);
    if (linkage->init) linkage->init();
}

void StartGauge(void) {
    GaugeInstall(0);
    GaugeInitialize();
    GaugeRunning();
}

void UnloadGauge(void) {
    GaugeKill();
    // Kill and deinit are code inside the module, so both must have returned before closeModule;
    // the pointers into its image are cleared after that.
    if (M.linkage->deinit) CheckedRoutine(M.linkage->deinit, "Linkage", WORD_LINKAGE_DEINIT)();
    System->closeModule(M.module);
    M.module  = nullptr;
    M.linkage = nullptr;
    M.gauge   = nullptr;
    ForgetGauge();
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

// Each routine checked, and named in a message by its entry in the table.
template <class F> static F Routine(F routine, GaugeRoutine which) {
    // The query routine is word 4, so draw, with index 5, is named as GaugeHeader word 9.
    return CheckedRoutine(routine, "GaugeHeader", WORD_GAUGE_QUERY + int(which));
}

uint32_t GaugeQuery(void) {
    return Routine(M.gauge->query, ROUTINE_QUERY)();
}
void GaugeInstall(uint32_t value) {
    Routine(M.gauge->install, ROUTINE_INSTALL)(value);
}
void GaugeInitialize(void) {
    Routine(M.gauge->initialize, ROUTINE_INITIALIZE)();
}
void GaugeUpdate(void) {
    Routine(M.gauge->update, ROUTINE_UPDATE)();
}
void GaugeGenerate(uint32_t value) {
    Routine(M.gauge->generate, ROUTINE_GENERATE)(value);
}
void GaugeDraw(void) {
    Routine(M.gauge->draw, ROUTINE_DRAW)();
}
void GaugeKill(void) {
    Routine(M.gauge->kill, ROUTINE_KILL)();
}

void WatchFrames(void (*watcher)(void)) {
    M.watchers.push_back(watcher);
}

void RunFrame(void) {
    GaugeUpdate();
    GaugeGenerate(0);
    GaugeDraw();
    // Watchers run after draw, in the order they were registered, and stay registered across
    // UnloadGauge.
    for (void (*watcher)(void) : M.watchers)
        watcher();
}
