// What gauge-host follows from the module now loaded: its image, against
// which each address is checked first, its faceplate, which the values
// must fit, and what a flaw ends with. At start-up, exit 1 with the
// module's path; once the gauge runs (after a reload, or when the module
// changed a record), a fault.
#ifndef HOST_MODULE_ADDRESSES_H
#define HOST_MODULE_ADDRESSES_H

#include <stdint.h>
#include <string>
#include <vector>

#include "image.h"

// Set at each load, with the path that names the module in a message.
void UseModuleImage(const std::string &path, const ModuleImage &image);
const ModuleImage &LoadedImage(void);
// Set once the bitmaps are read, and at each view: {0, 0} until then,
// when nothing is measured against it.
void UseFaceplate(const Faceplate &faceplate);
// Start-up is over.
void GaugeRunning(void);

[[noreturn]] void RefuseModule(const std::string &problem);

// The values of a tree that was read, against the faceplate, at each look:
// checked again where a byte that the last check read has changed since
// (an element's record or a text's settings, the tree, the image, the
// faceplate), else found as sound as they were.
void CheckValues(const std::vector<PanelElement *> &tree, size_t limit);

// The records of a mouse-area list up to its AREA_END one, with the routines
// of its click areas and their rectangles, at most limit records, read anew
// at each look.
size_t CheckedAreaCount(const MouseArea *areas, size_t limit);

// A routine from the module's records, checked before each call: it may
// have changed since start-up.
template <class F> F CheckedRoutine(F routine, const char *record, int word) {
    std::string problem;
    if (!CheckRoutine(LoadedImage(), reinterpret_cast<uintptr_t>(routine), problem, "%s" AND_WORD,
                      record, word))
        RefuseModule(problem);
    return routine;
}

template <class F> F CheckedCallback(const PanelElement *e, F callback, int word) {
    std::string problem;
    if (!CheckRoutine(LoadedImage(), reinterpret_cast<uintptr_t>(callback), problem,
                      ELEMENT_AT AND_WORD, e->x, e->y, word))
        RefuseModule(problem);
    return callback;
}

#endif
