#include "addresses.h"

#include "host/io/messages.h"

static struct {
    std::string path;
    ModuleImage image;
    bool running;
} A;

void UseModuleImage(const std::string &path, const ModuleImage &image) {
    A.path  = path;
    A.image = image;
}

const ModuleImage &LoadedImage(void) {
    return A.image;
}

void GaugeRunning(void) {
    A.running = true;
}

void RefuseAddress(const std::string &problem) {
    if (A.running) Fault("%s", problem.c_str());
    Fail(1, "%s: %s", Escaped(A.path).c_str(), problem.c_str());
}

size_t CheckedAreaCount(const MouseArea *areas) {
    size_t count = 0;
    std::string problem;
    if (!ReadMouseAreas(A.image, areas, count, problem)) RefuseAddress(problem);
    return count;
}
