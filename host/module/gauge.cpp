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
    Module *module = OpenModule(path, why);
    if (!module) {
        why = Escaped(why);
        if (FileBegins(path, OtherModules.magic, strlen(OtherModules.magic)))
            why += std::string(" (") + OtherModules.hint + ")";
        Fail(1, "%s: cannot load the module: %s", shown.c_str(), why.c_str());
    }
    auto *linkage = static_cast<LinkageRecord *>(ModuleSymbol(module, "Linkage"));
    if (!linkage) Fail(1, "%s: the module does not export Linkage", shown.c_str());
    auto *imports = static_cast<ImportRecord *>(ModuleSymbol(module, "ImportTable"));
    if (!imports) Fail(1, "%s: the module does not export ImportTable", shown.c_str());
    ModuleImage image;
    if (!ReadModuleImage(module, image, why))
        Fail(1, "%s: cannot read the module's image: %s", shown.c_str(), why.c_str());
    UseModuleImage(path, image);
    std::string problem;
    if (!CheckModule(image, linkage, imports, MAX_ELEMENTS, problem)) RefuseAddress(problem);
    GaugeRecord *gauge = linkage->gauges[0];

    M.path        = path;
    M.module      = module;
    M.linkage     = linkage;
    M.gauge       = gauge;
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
    if (M.linkage->deinit) CheckedRoutine(M.linkage->deinit, "Linkage", WORD_LINKAGE_DEINIT)();
    CloseModule(M.module);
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

uint32_t GaugeQuery(void) {
    return CheckedRoutine(M.gauge->query, "GaugeHeader", WORD_GAUGE_QUERY)();
}
void GaugeInstall(uint32_t value) {
    CheckedRoutine(M.gauge->install, "GaugeHeader", WORD_GAUGE_QUERY + 1)(value);
}
void GaugeInitialize(void) {
    CheckedRoutine(M.gauge->initialize, "GaugeHeader", WORD_GAUGE_QUERY + 2)();
}
void GaugeUpdate(void) {
    CheckedRoutine(M.gauge->update, "GaugeHeader", WORD_GAUGE_QUERY + 3)();
}
void GaugeGenerate(uint32_t value) {
    CheckedRoutine(M.gauge->generate, "GaugeHeader", WORD_GAUGE_QUERY + 4)(value);
}
void GaugeDraw(void) {
    CheckedRoutine(M.gauge->draw, "GaugeHeader", WORD_GAUGE_QUERY + 5)();
}
void GaugeKill(void) {
    CheckedRoutine(M.gauge->kill, "GaugeHeader", WORD_GAUGE_QUERY + 6)();
}

void WatchFrames(void (*watcher)(void)) {
    M.watchers.push_back(watcher);
}

void RunFrame(void) {
    GaugeUpdate();
    GaugeGenerate(0);
    GaugeDraw();
    for (void (*watcher)(void) : M.watchers)
        watcher();
}
