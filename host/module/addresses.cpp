#include "addresses.h"

#include "host/io/messages.h"

static struct {
    std::string path;
    ModuleImage image;
    uint64_t images; // counts the images used: a check names the one it was made in
    Faceplate faceplate;
    bool running;
} Mapped;

void UseModuleImage(const std::string &path, const ModuleImage &image) {
    Mapped.path      = path;
    Mapped.image     = image;
    Mapped.faceplate = {};
    Mapped.images++;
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

// What the last check of a tree's values read and found sound: the image
// and the faceplate that it checked against, the limit, and what it read
// of each element and each text's settings. A look that would read the
// same finds the same; a record that the module has changed since
// differs, and the tree is checked again.
static struct {
    bool held;
    uint64_t image; // Mapped.images then
    Faceplate faceplate;
    size_t limit;
    std::vector<ElementValues> values;
} Sound;

static bool SameAsSound(const std::vector<PanelElement *> &tree, size_t limit) {
    return Sound.held && Sound.image == Mapped.images && Sound.limit == limit &&
           Sound.faceplate.width == Mapped.faceplate.width &&
           Sound.faceplate.height == Mapped.faceplate.height &&
           SameElementValues(tree, Sound.values);
}

void CheckValues(const std::vector<PanelElement *> &tree, size_t limit) {
    if (SameAsSound(tree, limit)) return;
    Sound.held = false;
    std::string problem;
    if (!CheckElementValues(Mapped.image, tree, limit, Mapped.faceplate, problem))
        RefuseModule(problem);
    Sound.image     = Mapped.images;
    Sound.faceplate = Mapped.faceplate;
    Sound.limit     = limit;
    KeepElementValues(tree, Sound.values);
    Sound.held = true;
}

size_t CheckedAreaCount(const MouseArea *areas, size_t limit) {
    size_t count = 0;
    std::string problem;
    if (!ReadMouseAreas(Mapped.image, areas, count, problem) ||
        !CheckAreaValues(areas, count, limit, Mapped.faceplate, problem))
        RefuseModule(problem);
    return count;
}
