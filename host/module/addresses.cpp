#include "addresses.h"

#include "host/io/messages.h"

static struct {
    std::string path;
    ModuleImage image;
    Faceplate faceplate;
    bool running;
} Mapped;

void UseModuleImage(const std::string &path, const ModuleImage &image) {
    Mapped.path      = path;
    Mapped.image     = image;
    Mapped.faceplate = {};
}

const ModuleImage &LoadedImage(void) {
    return Mapped.image;
}

void UseFaceplate(const Faceplate &faceplate) {
    Mapped.faceplate = faceplate;
}

void GaugeRunning(void) {
    Mapped.running = true;
}

void RefuseModule(const std::string &problem) {
    if (Mapped.running) Fault("%s", problem.c_str());
    Fail(EXIT_UNUSABLE, "%s: %s", Escaped(Mapped.path).c_str(), problem.c_str());
}

void CheckValues(const std::vector<PanelElement *> &tree, size_t limit) {
    std::string problem;
    if (!CheckElementValues(Mapped.image, tree, limit, Mapped.faceplate, problem))
        RefuseModule(problem);
}

size_t CheckedAreaCount(const MouseArea *areas, size_t limit) {
    size_t count = 0;
    std::string problem;
    if (!ReadMouseAreas(Mapped.image, areas, count, problem) ||
        !CheckAreaValues(areas, count, limit, Mapped.faceplate, problem))
        RefuseModule(problem);
    return count;
}
