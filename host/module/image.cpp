#include "image.h"

#include <initializer_list>
#include <inttypes.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

namespace {
enum Flaw { SOUND, OUTSIDE, OUTSIDE_CODE, MISALIGNED, UNREADABLE, READ_ONLY, RUNS_PAST };
}

template <class T> static uintptr_t Address(T *pointer) {
    return reinterpret_cast<uintptr_t>(pointer);
}

static const ImagePart *PartHolding(const ModuleImage &image, uintptr_t address) {
    for (const ImagePart &part : image.parts)
        if (address >= part.begin && address < part.end) return &part;
    return nullptr;
}

// A record of size bytes, for the uses in access: wholly inside the one
// part that holds its first byte, as every object of a module is.
static Flaw RecordFlaw(const ModuleImage &image, uintptr_t at, size_t size, size_t alignment,
                       unsigned access) {
    const ImagePart *part = PartHolding(image, at);
    if (!part) return OUTSIDE;
    if (at % alignment) return MISALIGNED;
    unsigned missing = access & ~part->access;
    if (missing & READABLE) return UNREADABLE;
    if (missing & WRITABLE) return READ_ONLY;
    if (part->end - at < size) return RUNS_PAST;
    return SOUND;
}

// x86 code has no alignment to keep.
static Flaw RoutineFlaw(const ModuleImage &image, uintptr_t at) {
    const ImagePart *part = PartHolding(image, at);
    if (!part) return OUTSIDE;
    return part->access & EXECUTABLE ? SOUND : OUTSIDE_CODE;
}

// A text ended by a zero byte inside its part.
static Flaw TextFlaw(const ModuleImage &image, uintptr_t at) {
    if (Flaw flaw = RecordFlaw(image, at, 1, 1, READABLE)) return flaw;
    size_t room = PartHolding(image, at)->end - at;
    return memchr(reinterpret_cast<const void *>(at), 0, room) ? SOUND : RUNS_PAST;
}

// Records of size bytes up to the first that ends the list, walked no
// further than the part that holds the list; count includes that record.
static Flaw ListFlaw(const ModuleImage &image, uintptr_t at, size_t size, size_t alignment,
                     bool (*ends)(uintptr_t), size_t &count) {
    count = 0;
    if (Flaw flaw = RecordFlaw(image, at, size, alignment, READABLE)) return flaw;
    uintptr_t end = PartHolding(image, at)->end;
    for (uintptr_t entry = at; end - entry >= size; entry += size) {
        count++;
        if (ends(entry)) return SOUND;
    }
    return RUNS_PAST;
}

static bool NullEntry(uintptr_t at) {
    return *reinterpret_cast<PanelElement *const *>(at) == nullptr;
}

static bool FailureEnd(uintptr_t at) {
    const auto *record = reinterpret_cast<const FailureRecord *>(at);
    return !record->failure && !record->reaction && !record->zero;
}

static bool HighlightEnd(uintptr_t at) {
    return reinterpret_cast<const HighlightRecord *>(at)->selection == 0;
}

static bool AreaEnd(uintptr_t at) {
    return reinterpret_cast<const MouseArea *>(at)->kind == AREA_END;
}

// ---- what is wrong, in words

static std::string Formatted(const char *format, va_list args) {
    char text[160];
    vsnprintf(text, sizeof text, format, args);
    return text;
}

static std::string Name(const char *format, ...) __attribute__((format(printf, 1, 2)));
static std::string Name(const char *format, ...) {
    va_list args;
    va_start(args, format);
    std::string name = Formatted(format, args);
    va_end(args);
    return name;
}

static std::string FlawText(const ModuleImage &image, Flaw flaw, uintptr_t at, size_t alignment) {
    switch (flaw) {
    case SOUND:
        break;
    case OUTSIDE:
        return "lies outside the module";
    case OUTSIDE_CODE:
        return "lies outside the module's code";
    case MISALIGNED:
        return "is not aligned to " + std::to_string(alignment) + " bytes";
    case UNREADABLE:
        return "lies in a part of the module that cannot be read";
    case READ_ONLY:
        return "lies in a read-only part of the module";
    case RUNS_PAST:
        return PartHolding(image, at)->end == image.parts.back().end
                   ? "runs past the end of the module"
                   : "runs past the end of its part of the module";
    }
    return "";
}

// Addresses are shown with every digit of the build's width.
static bool Refuse(const ModuleImage &image, std::string &problem, Flaw flaw, uintptr_t at,
                   size_t alignment, const std::string &what) {
    char address[24];
    snprintf(address, sizeof address, "0x%0*" PRIXPTR, int(2 * sizeof at), at);
    problem = what + " (" + address + ") " + FlawText(image, flaw, at, alignment);
    return false;
}

// The list of T that a record's word names, if it names one, up to the
// record that ends it (count includes that one). Its address is named by
// the word that holds it, except where the list itself runs too far.
template <class T>
static bool CheckList(const ModuleImage &image, const T *list, bool (*ends)(uintptr_t),
                      size_t &count, const std::string &word, const std::string &name,
                      std::string &problem) {
    count        = 0;
    uintptr_t at = Address(list);
    if (!at) return true;
    Flaw flaw = ListFlaw(image, at, sizeof(T), alignof(T), ends, count);
    return !flaw || Refuse(image, problem, flaw, at, alignof(T), flaw == RUNS_PAST ? name : word);
}

// The routines that a record's words may leave null, each checked where
// it is set and named by its word.
struct RoutineWord {
    uintptr_t at;
    int word;
};
static bool CheckOptionalRoutines(const ModuleImage &image,
                                  std::initializer_list<RoutineWord> routines,
                                  const std::string &record, std::string &problem) {
    for (const RoutineWord &r : routines)
        if (Flaw flaw = r.at ? RoutineFlaw(image, r.at) : SOUND)
            return Refuse(image, problem, flaw, r.at, 1, record + Name(" word %d", r.word));
    return true;
}

// ---- the records

static Flaw ElementFlaw(const ModuleImage &image, uintptr_t at) {
    // The host writes its loaded picture and text buffer into it.
    return RecordFlaw(image, at, sizeof(PanelElement), alignof(PanelElement), READABLE | WRITABLE);
}

static bool CheckTextSettings(const ModuleImage &image, const TextSettings *text,
                              const std::string &element, std::string &problem) {
    std::string name = "the text settings of " + element;
    if (uintptr_t face = Address(text->face))
        if (Flaw flaw = TextFlaw(image, face))
            return Refuse(image, problem, flaw, face, 1, name + Name(" word %d", WORD_TEXT_FACE));
    size_t count;
    return CheckList(image, text->highlights, HighlightEnd, count,
                     name + Name(" word %d", WORD_TEXT_HIGHLIGHTS),
                     "the highlight list of " + element, problem);
}

// What an element, named as name, names besides its children.
static bool CheckElementFields(const ModuleImage &image, const PanelElement *e,
                               const std::string &name, std::string &problem) {
    size_t count;
    if (!CheckList(image, e->failures, FailureEnd, count,
                   name + Name(" word %d", WORD_ELEMENT_FAILURES), "the failure list of " + name,
                   problem))
        return false;
    if (!CheckOptionalRoutines(image,
                               {{Address(e->pictureCallback), WORD_ELEMENT_PICTURE_CALLBACK},
                                {Address(e->textCallback), WORD_ELEMENT_TEXT_CALLBACK}},
                               name, problem))
        return false;
    if (uintptr_t text = Address(e->text)) {
        if (Flaw flaw =
                RecordFlaw(image, text, sizeof(TextSettings), alignof(TextSettings), READABLE))
            return Refuse(image, problem, flaw, text, alignof(TextSettings),
                          name + Name(" word %d", WORD_ELEMENT_TEXT));
        if (!CheckTextSettings(image, e->text, name, problem)) return false;
    }
    return true;
}

// Pre-order, each element before its children; its own record was checked
// by whoever named it.
static bool Walk(const ModuleImage &image, PanelElement *e, size_t limit,
                 std::vector<PanelElement *> &tree, std::string &problem) {
    tree.push_back(e);
    if (tree.size() > limit) return true;
    std::string name = Name("the element at (%" PRId32 ", %" PRId32 ")", e->x, e->y);
    if (!CheckElementFields(image, e, name, problem)) return false;
    size_t count;
    if (!CheckList(image, e->children, NullEntry, count,
                   name + Name(" word %d", WORD_ELEMENT_CHILDREN), "the child list of " + name,
                   problem))
        return false;
    for (size_t i = 0; i + 1 < count && tree.size() <= limit; i++) {
        PanelElement *child = e->children[i];
        if (Flaw flaw = ElementFlaw(image, Address(child)))
            return Refuse(image, problem, flaw, Address(child), alignof(PanelElement),
                          "the child list of " + name + Name(" entry %u", unsigned(i + 1)));
        if (!Walk(image, child, limit, tree, problem)) return false;
    }
    return true;
}

bool ReadElementTree(const ModuleImage &image, PanelElement *root, size_t limit,
                     std::vector<PanelElement *> &tree, std::string &problem) {
    tree.clear();
    if (Flaw flaw = ElementFlaw(image, Address(root)))
        return Refuse(image, problem, flaw, Address(root), alignof(PanelElement),
                      "GaugeElementList entry 1");
    return Walk(image, root, limit, tree, problem);
}

bool ReadRoot(const ModuleImage &image, const GaugeRecord *gauge, PanelElement *&root,
              std::string &problem) {
    uintptr_t list = Address(gauge->elements);
    if (list) {
        if (Flaw flaw =
                RecordFlaw(image, list, sizeof(PanelElement *), alignof(PanelElement *), READABLE))
            return Refuse(image, problem, flaw, list, alignof(PanelElement *),
                          Name("GaugeHeader word %d", WORD_GAUGE_ELEMENTS));
        root = gauge->elements[0];
    }
    if (!list || !root) {
        problem = "the gauge has no element list";
        return false;
    }
    if (Flaw flaw = ElementFlaw(image, Address(root)))
        return Refuse(image, problem, flaw, Address(root), alignof(PanelElement),
                      "GaugeElementList entry 1");
    return true;
}

bool ReadMouseAreas(const ModuleImage &image, const MouseArea *areas, size_t &count,
                    std::string &problem) {
    uintptr_t list = Address(areas);
    if (Flaw flaw = ListFlaw(image, list, sizeof(MouseArea), alignof(MouseArea), AreaEnd, count))
        return Refuse(image, problem, flaw, list, alignof(MouseArea), "MouseAreaList");
    for (size_t i = 0; i < count; i++) {
        uintptr_t routine = Address(areas[i].routine);
        if (areas[i].kind != AREA_CLICK || !routine) continue;
        if (Flaw flaw = RoutineFlaw(image, routine))
            return Refuse(image, problem, flaw, routine, 1,
                          Name("mouse area %u word %d", unsigned(i + 1), WORD_AREA_ROUTINE));
    }
    return true;
}

bool CheckModule(const ModuleImage &image, const LinkageRecord *linkage,
                 const ImportRecord *imports, size_t limit, std::string &problem) {
    if (Flaw flaw =
            RecordFlaw(image, Address(linkage), sizeof *linkage, alignof(LinkageRecord), READABLE))
        return Refuse(image, problem, flaw, Address(linkage), alignof(LinkageRecord), "Linkage");
    // The host writes its table's address into it.
    if (Flaw flaw = RecordFlaw(image, Address(imports), sizeof *imports, alignof(ImportRecord),
                               READABLE | WRITABLE))
        return Refuse(image, problem, flaw, Address(imports), alignof(ImportRecord), "ImportTable");
    if (!CheckOptionalRoutines(image,
                               {{Address(linkage->init), WORD_LINKAGE_INIT},
                                {Address(linkage->deinit), WORD_LINKAGE_DEINIT}},
                               "Linkage", problem))
        return false;

    const GaugeRecord *gauge = linkage->gauges[0];
    if (!gauge) {
        problem = "Linkage names no gauge";
        return false;
    }
    if (Flaw flaw =
            RecordFlaw(image, Address(gauge), sizeof *gauge, alignof(GaugeRecord), READABLE))
        return Refuse(image, problem, flaw, Address(gauge), alignof(GaugeRecord),
                      Name("Linkage word %d", WORD_LINKAGE_GAUGE));
    if (uintptr_t name = Address(gauge->name))
        if (Flaw flaw = TextFlaw(image, name))
            return Refuse(image, problem, flaw, name, 1,
                          Name("GaugeHeader word %d", WORD_GAUGE_NAME));

    // The list is walked to its end; the host follows its first entry.
    size_t count;
    if (!CheckList(image, gauge->elements, NullEntry, count,
                   Name("GaugeHeader word %d", WORD_GAUGE_ELEMENTS), "GaugeElementList", problem))
        return false;
    PanelElement *root = nullptr;
    if (!ReadRoot(image, gauge, root, problem)) return false;
    std::vector<PanelElement *> tree;
    if (!ReadElementTree(image, root, limit, tree, problem)) return false;

    uintptr_t routines[] = {Address(gauge->query),      Address(gauge->install),
                            Address(gauge->initialize), Address(gauge->update),
                            Address(gauge->generate),   Address(gauge->draw),
                            Address(gauge->kill)};
    for (uintptr_t routine : routines)
        if (!routine) {
            problem = "the gauge lacks one of its seven routines";
            return false;
        }
    for (int i = 0; i < 7; i++)
        if (Flaw flaw = RoutineFlaw(image, routines[i]))
            return Refuse(image, problem, flaw, routines[i], 1,
                          Name("GaugeHeader word %d", WORD_GAUGE_QUERY + i));
    return true;
}

bool CheckRoutine(const ModuleImage &image, uintptr_t routine, std::string &problem,
                  const char *format, ...) {
    Flaw flaw = RoutineFlaw(image, routine);
    if (!flaw) return true;
    va_list args;
    va_start(args, format);
    std::string what = Formatted(format, args);
    va_end(args);
    return Refuse(image, problem, flaw, routine, 1, what);
}

bool CheckRecord(const ModuleImage &image, const void *record, size_t size, size_t alignment,
                 unsigned access, std::string &problem, const char *format, ...) {
    Flaw flaw = RecordFlaw(image, Address(record), size, alignment, access);
    if (!flaw) return true;
    va_list args;
    va_start(args, format);
    std::string what = Formatted(format, args);
    va_end(args);
    return Refuse(image, problem, flaw, Address(record), alignment, what);
}
