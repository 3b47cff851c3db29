// The module as the system loaded it, and the checked reading of the
// records that the host follows from Linkage. An address from the module is
// followed only once it lies inside one part of the loaded image that
// allows the use, aligned for what it points at; a list is walked only as
// far as its part reaches. Nothing here exits: each reader gives false and
// says what is wrong, "WHAT (0xADDRESS) FLAW", and the caller decides.
#ifndef HOST_MODULE_IMAGE_H
#define HOST_MODULE_IMAGE_H

#include <stddef.h>
#include <stdint.h>
#include <string>
#include <vector>

#include "abi/elements.h"
#include "abi/gauge_header.h"
#include "abi/linkage.h"
#include "abi/mouse_areas.h"
#include "host/system/system.h"

// The parts of the image in the system's map, as its table's mapModule
// reads them.
struct ModuleImage {
    std::vector<ImagePart> parts;
};

// The words of the records as the interface counts them, from 1, for the
// messages.
enum {
    WORD_LINKAGE_INIT             = 2,
    WORD_LINKAGE_DEINIT           = 3,
    WORD_LINKAGE_GAUGE            = 7,
    WORD_GAUGE_NAME               = 2,
    WORD_GAUGE_ELEMENTS           = 3,
    WORD_GAUGE_QUERY              = 4, // then install, initialize, update, generate, draw, kill
    WORD_ELEMENT_CHILDREN         = 7,
    WORD_ELEMENT_FAILURES         = 8,
    WORD_ELEMENT_PICTURE_CALLBACK = 10,
    WORD_ELEMENT_TEXT_CALLBACK    = 11,
    WORD_ELEMENT_TEXT             = 13,
    WORD_TEXT_FACE                = 6,
    WORD_TEXT_HIGHLIGHTS          = 11,
    WORD_AREA_ROUTINE             = 9,
};

// Start-up's look at the module before anything of it runs: Linkage and
// ImportTable, the gauge header with its name and its routines, and the
// element tree with everything that each element names, up to `limit`
// elements.
bool CheckModule(const ModuleImage &image, const LinkageRecord *linkage,
                 const ImportRecord *imports, size_t limit, std::string &problem);

// The first entry of the gauge's element list, as the header now names it.
bool ReadRoot(const ModuleImage &image, const GaugeRecord *gauge, PanelElement *&root,
              std::string &problem);

// The tree from root in pre-order, each element checked with all it names.
// More than limit elements is no flaw of an address: true, with tree holding
// limit + 1 of them.
bool ReadElementTree(const ModuleImage &image, PanelElement *root, size_t limit,
                     std::vector<PanelElement *> &tree, std::string &problem);

// The records of a mouse-area list up to and with its AREA_END record.
bool ReadMouseAreas(const ModuleImage &image, const MouseArea *areas, size_t &count,
                    std::string &problem);

// One address that the host is about to follow, named as WHAT by format:
// a routine to call, or a record of size bytes to read or write.
bool CheckRoutine(const ModuleImage &image, uintptr_t routine, std::string &problem,
                  const char *format, ...) __attribute__((format(printf, 4, 5)));
bool CheckRecord(const ModuleImage &image, const void *record, size_t size, size_t alignment,
                 unsigned access, std::string &problem, const char *format, ...)
    __attribute__((format(printf, 7, 8)));

#endif
