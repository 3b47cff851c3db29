#include "gauge.h"

#include <errno.h>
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
} Loaded;

// Why the loader could not take the file, where the path tells it: the
// loaders word a file that is missing, a folder, a way through a file or
// one that cannot be read each in their own way (Windows: "Module not
// found", "Access denied"). 0 where the path tells nothing; a device or
// pipe is not opened.
static int PathCause(const std::string &path) {
    if (System->kind(path) == PATH_STREAM) return 0;
    FILE *file = OpenToRead(path);
    if (!file) return errno ? errno : EIO;
    fclose(file);
    return 0;
}

void LoadGauge(const std::string &path) {
    std::string why, shown = Escaped(path);
    // A loader waits on a pipe for a writer, and maps no device.
    if (System->kind(path) == PATH_STREAM)
        Fail(EXIT_UNUSABLE, "%s: cannot load the module: a pipe or device, not a file",
             shown.c_str());
    if (!ModuleFileWhole(path, why))
        Fail(EXIT_UNUSABLE, "%s: not a whole module: %s", shown.c_str(), why.c_str());
    Module *module = System->openModule(path, why);
    if (!module) {
        int cause = PathCause(path);
        why       = cause ? Reason(cause) : Escaped(why);
        if (!cause && FileBegins(path, System->otherMagic, strlen(System->otherMagic)))
            why += std::string(" (") + System->otherHint + ")";
        Fail(EXIT_UNUSABLE, "%s: cannot load the module: %s", shown.c_str(), why.c_str());
    }
    auto *linkage = static_cast<LinkageRecord *>(System->symbol(module, "Linkage"));
    if (!linkage) Fail(EXIT_UNUSABLE, "%s: the module does not export Linkage", shown.c_str());
    auto *imports = static_cast<ImportRecord *>(System->symbol(module, "ImportTable"));
    if (!imports) Fail(EXIT_UNUSABLE, "%s: the module does not export ImportTable", shown.c_str());
    ModuleImage image;
    if (!System->mapModule(module, image.parts, why))
        Fail(EXIT_UNUSABLE, "%s: cannot read the module's image: %s", shown.c_str(), why.c_str());
    ServeModule(path, module, linkage, imports, image);
}

void ServeModule(const std::string &path, Module *module, LinkageRecord *linkage,
                 ImportRecord *imports, const ModuleImage &image) {
    UseModuleImage(path, image);
    std::string problem;
    if (!CheckModule(image, linkage, imports, MAX_ELEMENTS, problem)) RefuseModule(problem);
    GaugeRecord *gauge = linkage->gauges[0];

    Loaded.path    = path;
    Loaded.module  = module;
    Loaded.linkage = linkage;
    Loaded.gauge   = gauge;
    imports->host  = ServeGauge(gauge);
    if (linkage->init) linkage->init();
}

void StartGauge(void) {
    GaugeInstall(0);
    GaugeInitialize();
    GaugeRunning();
}

void UnloadGauge(void) {
    GaugeKill();
    if (Loaded.linkage->deinit)
        CheckedRoutine(Loaded.linkage->deinit, "Linkage", WORD_LINKAGE_DEINIT)();
    System->closeModule(Loaded.module);
    Loaded.module  = nullptr;
    Loaded.linkage = nullptr;
    Loaded.gauge   = nullptr;
    ForgetGauge();
}

Module *LoadedModule(void) {
    return Loaded.module;
}

const std::string &ModulePath(void) {
    return Loaded.path;
}

const GaugeRecord *LoadedGauge(void) {
    return Loaded.gauge;
}

// Each routine checked, and named in a message by its entry in the table.
template <class F> static F Routine(F routine, GaugeRoutine which) {
    // The query routine is word 4, so draw, with index 5, is named as GaugeHeader word 9.
    return CheckedRoutine(routine, "GaugeHeader", WORD_GAUGE_QUERY + int(which));
}

uint32_t GaugeQuery(void) {
    return Routine(Loaded.gauge->query, ROUTINE_QUERY)();
}
void GaugeInstall(uint32_t value) {
    Routine(Loaded.gauge->install, ROUTINE_INSTALL)(value);
}
void GaugeInitialize(void) {
    Routine(Loaded.gauge->initialize, ROUTINE_INITIALIZE)();
}
void GaugeUpdate(void) {
    Routine(Loaded.gauge->update, ROUTINE_UPDATE)();
}
void GaugeGenerate(uint32_t value) {
    Routine(Loaded.gauge->generate, ROUTINE_GENERATE)(value);
}
void GaugeDraw(void) {
    Routine(Loaded.gauge->draw, ROUTINE_DRAW)();
}
void GaugeKill(void) {
    Routine(Loaded.gauge->kill, ROUTINE_KILL)();
}

void WatchFrames(void (*watcher)(void)) {
    Loaded.watchers.push_back(watcher);
}

void RunFrame(void) {
    GaugeUpdate();
    GaugeGenerate(0);
    GaugeDraw();
    for (void (*watcher)(void) : Loaded.watchers)
        watcher();
}
