// The module as the system loaded it, and the checked reading of the
// records that the host follows from Linkage. An address from the module is
// followed only once it lies inside one part of the loaded image that
// allows the use, aligned for what it points at; a list is walked only as
// far as its part reaches. Nothing here exits: each reader gives false and
// says what is wrong, "WHAT (0xADDRESS) FLAW", and the caller decides.
// The numbers in the records are checked the same way, against what the
// host can draw and the limits it states: "WHAT VALUE FLAW".
#ifndef HOST_MODULE_IMAGE_H
#define HOST_MODULE_IMAGE_H

#include <inttypes.h>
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
    WORD_GAUGE_QUERY              = 4, // the first of the seven routines below
    WORD_ELEMENT_CHILDREN         = 7,
    WORD_ELEMENT_FAILURES         = 8,
    WORD_ELEMENT_PICTURE_CALLBACK = 10,
    WORD_ELEMENT_TEXT_CALLBACK    = 11,
    WORD_ELEMENT_TEXT             = 13,
    WORD_TEXT_FACE                = 6,
    WORD_TEXT_HIGHLIGHTS          = 11,
    WORD_AREA_ROUTINE             = 9,
};

// On 32-bit Windows every field is one 4-byte word, so each number is its
// field's place in abi/'s record, checked here so that the two cannot part.
#if PANEL_WIN32
#define RECORD_WORD(record, field) int(offsetof(record, field) / 4 + 1)
static_assert(RECORD_WORD(LinkageRecord, init) == WORD_LINKAGE_INIT);
static_assert(RECORD_WORD(LinkageRecord, deinit) == WORD_LINKAGE_DEINIT);
static_assert(RECORD_WORD(LinkageRecord, gauges) == WORD_LINKAGE_GAUGE);
static_assert(RECORD_WORD(GaugeRecord, name) == WORD_GAUGE_NAME);
static_assert(RECORD_WORD(GaugeRecord, elements) == WORD_GAUGE_ELEMENTS);
static_assert(RECORD_WORD(GaugeRecord, query) == WORD_GAUGE_QUERY);
static_assert(RECORD_WORD(PanelElement, children) == WORD_ELEMENT_CHILDREN);
static_assert(RECORD_WORD(PanelElement, failures) == WORD_ELEMENT_FAILURES);
static_assert(RECORD_WORD(PanelElement, pictureCallback) == WORD_ELEMENT_PICTURE_CALLBACK);
static_assert(RECORD_WORD(PanelElement, textCallback) == WORD_ELEMENT_TEXT_CALLBACK);
static_assert(RECORD_WORD(PanelElement, text) == WORD_ELEMENT_TEXT);
static_assert(RECORD_WORD(TextSettings, face) == WORD_TEXT_FACE);
static_assert(RECORD_WORD(TextSettings, highlights) == WORD_TEXT_HIGHLIGHTS);
static_assert(RECORD_WORD(MouseArea, routine) == WORD_AREA_ROUTINE);
#endif

// The gauge's seven routines in the order of its header's words, from
// WORD_GAUGE_QUERY: the lifecycle calls each by its entry, start-up checks
// them all.
enum GaugeRoutine {
    ROUTINE_QUERY,
    ROUTINE_INSTALL,
    ROUTINE_INITIALIZE,
    ROUTINE_UPDATE,
    ROUTINE_GENERATE,
    ROUTINE_DRAW,
    ROUTINE_KILL,
    GAUGE_ROUTINES
};
#if PANEL_WIN32
static_assert(RECORD_WORD(GaugeRecord, kill) == WORD_GAUGE_QUERY + int(ROUTINE_KILL));
#undef RECORD_WORD
#endif
struct GaugeRoutineEntry {
    const char *name;
    size_t offset; // in GaugeRecord
};
extern const GaugeRoutineEntry GaugeRoutines[GAUGE_ROUTINES];

// What gauge-host draws on: the faceplate, in its own pixels. It is 1 to
// MOST_FACEPLATE_SIDE pixels a side and at most three times as tall as
// wide, so that no picture of it, at MOST_SCALE or MOST_WIDTH, is more than
// MOST_PICTURE_SIDE pixels a side (the pictures' draw.h; view.cpp asserts
// it). A text holds at most MOST_TEXT characters.
enum { MOST_FACEPLATE_SIDE = 1024, MOST_TEXT = 256 };
struct Faceplate {
    int32_t width, height;
};

// Start-up's look at the module before anything of it runs: Linkage and
// ImportTable, the gauge header with its name and its routines, and the
// element tree with everything that each element names and its values, at
// most `limit` elements; their places only where the faceplate is known
// without its bitmap.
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

// A static picture or an icon: the elements that the host gives a picture.
bool IsPicture(const PanelElement *element);
// An element as a message names it, by its place, "the element at (X, Y)",
// and a word of a record, "RECORD word N": as formats, for the checks that
// name what they check only once it is flawed (ELEMENT_AT takes x and y,
// AND_WORD the word), and as texts.
#define ELEMENT_AT "the element at (%" PRId32 ", %" PRId32 ")"
#define AND_WORD " word %d"
std::string ElementAt(const PanelElement *element);
std::string RecordWord(const std::string &record, int word);
// The faceplate that the gauge's first element makes (null: none is
// installed): a picture's size, as its bitmap was read, or else the gauge's
// width by one pixel.
bool FaceplateOf(const GaugeRecord *gauge, const PanelElement *first, int32_t pictureWidth,
                 int32_t pictureHeight, Faceplate &faceplate, std::string &problem);
// The numbers of an element tree that was read already (each element's
// text settings are checked here again, as they may have changed): its
// length, at most limit elements, the texts' lengths and, once the
// faceplate is known (width > 0), where each element is drawn.
bool CheckElementValues(const ModuleImage &image, const std::vector<PanelElement *> &tree,
                        size_t limit, const Faceplate &faceplate, std::string &problem);
// All that CheckElementValues reads of one element, and of its text
// settings for a text: kept of a tree that it found sound, so that a later
// look can tell whether the check would read the same, and find the same.
struct ElementValues {
    const PanelElement *element;
    int32_t kind, bitmap, x, y;
    const TextSettings *text;
    int32_t width, height, length; // a text's
};
// Of a tree that CheckElementValues found sound.
void KeepElementValues(const std::vector<PanelElement *> &tree, std::vector<ElementValues> &kept);
// The same elements, each with the values kept, in the image that they were
// checked in: a text's settings are read only once its element is seen to
// name the record that was checked.
bool SameElementValues(const std::vector<PanelElement *> &tree,
                       const std::vector<ElementValues> &kept);
// The rectangles of a read list of count areas, and its length, at most
// limit records.
bool CheckAreaValues(const MouseArea *areas, size_t count, size_t limit, const Faceplate &faceplate,
                     std::string &problem);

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
