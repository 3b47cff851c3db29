/*
 * Keeps the path, image and faceplate of the loaded module in A and measures the module's trees
 * and mouse areas against them. A failed check ends in RefuseModule, which does not return, so a
 * caller that gets control back has records that passed.
 */
#include "addresses.h"

#include "host/io/messages.h"

static struct {
    std::string path;
    ModuleImage image;
    Faceplate faceplate;
    bool running;
} A;

void UseModuleImage(const std::string &path, const ModuleImage &image) {
    A.path      = path;
    A.image     = image;
    // The old faceplate must not judge the new module. running is left as it is, so a flaw found
    // after a reload is still a fault.
    A.faceplate = {};
}

const ModuleImage &LoadedImage(void) {
    return A.image;
}

void UseFaceplate(const Faceplate &faceplate) {
    A.faceplate = faceplate;
}

const Faceplate &LoadedFaceplate(void) {
    return A.faceplate;
}

void GaugeRunning(void) {
    A.running = true;
}

void RefuseModule(const std::string &problem) {
    if (A.running) Fault("%s", problem.c_str());
    Fail(1, "%s: %s", Escaped(A.path).c_str(), problem.c_str());
}

void CheckValues(const std::vector<PanelElement *> &tree, size_t limit) {
    std::string problem;
    if (!CheckElementValues(A.image, tree, limit, A.faceplate, problem)) RefuseModule(problem);
}

size_t CheckedAreaCount(const MouseArea *areas, size_t limit) {
    size_t count = 0;
    std::string problem;
    // The order matters: ReadMouseAreas fills in count, which CheckAreaValues then uses.
    if (!ReadMouseAreas(A.image, areas, count, problem) ||
        !CheckAreaValues(areas, count, limit, A.faceplate, problem))
        RefuseModule(problem);
    return count;
}
