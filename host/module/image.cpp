#include "image.h"

#include <initializer_list>
#include <inttypes.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

namespace {
enum Flaw {
    // Must stay zero: callers write if (Flaw flaw = ...) and !flaw, so another value here would
    // turn a sound record into a failure.
    SOUND,
    // an address
    OUTSIDE,
    OUTSIDE_CODE,
    MISALIGNED,
    UNREADABLE,
    READ_ONLY,
    RUNS_PAST,
    // a value
    OFF_FACEPLATE,
    OUT_OF_RANGE,
    TOO_MANY,
    UNDRAWABLE,
};

// What a flaw is measured against, for its words.
struct Measure {
    const ModuleImage *image; // an address: its image, and the alignment it needs
    uintptr_t at;
    size_t alignment;
    int64_t least, most; // a value's range; for a list, most and the unit
    const char *unit;
    Faceplate faceplate;
};
} // namespace

// The order must match GaugeRoutine: CheckModule adds the index here to WORD_GAUGE_QUERY to name a
// word, and the lifecycle calls do the same with the enum. For example, generate has index 4 and
// is reported as word 8.
const GaugeRoutineEntry GaugeRoutines[GAUGE_ROUTINES] = {
    {"query", offsetof(GaugeRecord, query)},
    {"install", offsetof(GaugeRecord, install)},
    {"initialize", offsetof(GaugeRecord, initialize)},
    {"update", offsetof(GaugeRecord, update)},
    {"generate", offsetof(GaugeRecord, generate)},
    {"draw", offsetof(GaugeRecord, draw)},
    {"kill", offsetof(GaugeRecord, kill)},
};

template <class T> static uintptr_t Address(T *pointer) {
    return reinterpret_cast<uintptr_t>(pointer);
}

// The end is exclusive: a part from 0x1000 to 0x2000 holds 0x1FFF but not 0x2000. The result
// points into image.parts, so it lasts only while that vector is unchanged.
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
    // The uses asked for but not granted. Asking READABLE | WRITABLE of a part that is only
    // readable leaves WRITABLE, hence READ_ONLY; a part lacking both is called UNREADABLE, as that
    // is tested first.
    unsigned missing = access & ~part->access;
    if (missing & READABLE) return UNREADABLE;
    if (missing & WRITABLE) return READ_ONLY;
    // A subtraction, because at + size could wrap near the top of the address space, while at is
    // known to be below end. An 8-byte record that starts 4 bytes before the end gives 4 < 8 and
    // is refused.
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
    // The bound leaves a whole record for ends to read on each turn, and entry cannot pass end, so
    // the unsigned difference does not wrap. With 4-byte entries and 10 bytes of room, two entries
    // are tried; if neither ends the list, the 2 bytes left stop the walk and the list runs past.
    for (uintptr_t entry = at; end - entry >= size; entry += size) {
        count++;
        if (ends(entry)) return SOUND;
    }
    return RUNS_PAST;
}

// This and the end tests below read the record with no check of their own; ListFlaw calls them
// only for an entry that lies wholly in a readable part.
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

// Each case reads only the members of Measure that its flaw needs, so callers set just those and
// leave the rest zero.
static std::string FlawText(Flaw flaw, const Measure &m) {
    switch (flaw) {
    case SOUND:
        break;
    case OUTSIDE:
        return "lies outside the module";
    case OUTSIDE_CODE:
        return "lies outside the module's code";
    case MISALIGNED:
        return "is not aligned to " + std::to_string(m.alignment) + " bytes";
    case UNREADABLE:
        return "lies in a part of the module that cannot be read";
    case READ_ONLY:
        return "lies in a read-only part of the module";
    case RUNS_PAST:
        // RUNS_PAST is given only once the address was found in a part, so the lookup is not null.
        // The last entry of parts stands for the end of the module; a record running out of a part
        // with another end gets the second wording.
        return PartHolding(*m.image, m.at)->end == m.image->parts.back().end
                   ? "runs past the end of the module"
                   : "runs past the end of its part of the module";
    case OFF_FACEPLATE:
        return Name("lies outside the %" PRId32 " by %" PRId32 " faceplate", m.faceplate.width,
                    m.faceplate.height);
    case OUT_OF_RANGE:
        return Name("is not from %" PRId64 " to %" PRId64, m.least, m.most);
    case TOO_MANY:
        return Name("has more than %" PRId64 " %s", m.most, m.unit);
    case UNDRAWABLE:
        return Name("is not 1 to %d pixels a side and at most three times as tall as wide",
                    int(MOST_FACEPLATE_SIDE));
    }
    return "";
}

// What is wrong, in one line: what is flawed, then the flaw.
static bool Described(std::string &problem, const std::string &what, Flaw flaw, const Measure &m) {
    problem = what + " " + FlawText(flaw, m);
    return false;
}

// An address is shown with every digit of the build's width.
static bool AddressFlaw(const ModuleImage &image, std::string &problem, Flaw flaw, uintptr_t at,
                        size_t alignment, const std::string &what) {
    char address[24];
    // Two digits for each byte of the address: 8 on a 32-bit build, 16 on a 64-bit one. The longer
    // form takes 19 of the 24 characters, with 0x and the closing zero byte.
    snprintf(address, sizeof address, "0x%0*" PRIXPTR, int(2 * sizeof at), at);
    return Described(problem, what + " (" + address + ")", flaw,
                     {.image = &image, .at = at, .alignment = alignment});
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
    // A null list is allowed and counts 0, which tells it from an empty one, whose end record
    // alone counts 1.
    if (!at) return true;
    Flaw flaw = ListFlaw(image, at, sizeof(T), alignof(T), ends, count);
    return !flaw ||
           AddressFlaw(image, problem, flaw, at, alignof(T), flaw == RUNS_PAST ? name : word);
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
            return AddressFlaw(image, problem, flaw, r.at, 1, RecordWord(record, r.word));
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
            return AddressFlaw(image, problem, flaw, face, 1, RecordWord(name, WORD_TEXT_FACE));
    size_t count;
    return CheckList(image, text->highlights, HighlightEnd, count,
                     RecordWord(name, WORD_TEXT_HIGHLIGHTS), "the highlight list of " + element,
                     problem);
}

// What an element, named as name, names besides its children.
static bool CheckElementFields(const ModuleImage &image, const PanelElement *e,
                               const std::string &name, std::string &problem) {
    size_t count;
    if (!CheckList(image, e->failures, FailureEnd, count, RecordWord(name, WORD_ELEMENT_FAILURES),
                   "the failure list of " + name, problem))
        return false;
    if (!CheckOptionalRoutines(image,
                               {{Address(e->pictureCallback), WORD_ELEMENT_PICTURE_CALLBACK},
                                {Address(e->textCallback), WORD_ELEMENT_TEXT_CALLBACK}},
                               name, problem))
        return false;
    if (uintptr_t text = Address(e->text)) {
        if (Flaw flaw =
                RecordFlaw(image, text, sizeof(TextSettings), alignof(TextSettings), READABLE))
            return AddressFlaw(image, problem, flaw, text, alignof(TextSettings),
                               RecordWord(name, WORD_ELEMENT_TEXT));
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
    std::string name = ElementAt(e);
    if (!CheckElementFields(image, e, name, problem)) return false;
    size_t count;
    if (!CheckList(image, e->children, NullEntry, count, RecordWord(name, WORD_ELEMENT_CHILDREN),
                   "the child list of " + name, problem))
        return false;
    for (size_t i = 0; i + 1 < count && tree.size() <= limit; i++) {
        PanelElement *child = e->children[i];
        if (Flaw flaw = ElementFlaw(image, Address(child)))
            return AddressFlaw(image, problem, flaw, Address(child), alignof(PanelElement),
                               "the child list of " + name + Name(" entry %u", unsigned(i + 1)));
        if (!Walk(image, child, limit, tree, problem)) return false;
    }
    return true;
}

bool ReadElementTree(const ModuleImage &image, PanelElement *root, size_t limit,
                     std::vector<PanelElement *> &tree, std::string &problem) {
    tree.clear();
    if (Flaw flaw = ElementFlaw(image, Address(root)))
        return AddressFlaw(image, problem, flaw, Address(root), alignof(PanelElement),
                           "GaugeElementList entry 1");
    return Walk(image, root, limit, tree, problem);
}

bool ReadRoot(const ModuleImage &image, const GaugeRecord *gauge, PanelElement *&root,
              std::string &problem) {
    uintptr_t list = Address(gauge->elements);
    if (list) {
        if (Flaw flaw =
                RecordFlaw(image, list, sizeof(PanelElement *), alignof(PanelElement *), READABLE))
            return AddressFlaw(image, problem, flaw, list, alignof(PanelElement *),
                               RecordWord("GaugeHeader", WORD_GAUGE_ELEMENTS));
        root = gauge->elements[0];
    }
    if (!list || !root) {
        problem = "the gauge has no element list";
        return false;
    }
    if (Flaw flaw = ElementFlaw(image, Address(root)))
        return AddressFlaw(image, problem, flaw, Address(root), alignof(PanelElement),
                           "GaugeElementList entry 1");
    return true;
}

bool ReadMouseAreas(const ModuleImage &image, const MouseArea *areas, size_t &count,
                    std::string &problem) {
    uintptr_t list = Address(areas);
    if (Flaw flaw = ListFlaw(image, list, sizeof(MouseArea), alignof(MouseArea), AreaEnd, count))
        return AddressFlaw(image, problem, flaw, list, alignof(MouseArea), "MouseAreaList");
    for (size_t i = 0; i < count; i++) {
        uintptr_t routine = Address(areas[i].routine);
        if (areas[i].kind != AREA_CLICK || !routine) continue;
        if (Flaw flaw = RoutineFlaw(image, routine))
            return AddressFlaw(
                image, problem, flaw, routine, 1,
                RecordWord(Name("mouse area %u", unsigned(i + 1)), WORD_AREA_ROUTINE));
    }
    return true;
}

bool CheckModule(const ModuleImage &image, const LinkageRecord *linkage,
                 const ImportRecord *imports, size_t limit, std::string &problem) {
    if (Flaw flaw =
            RecordFlaw(image, Address(linkage), sizeof *linkage, alignof(LinkageRecord), READABLE))
        return AddressFlaw(image, problem, flaw, Address(linkage), alignof(LinkageRecord),
                           "Linkage");
    // The host writes its table's address into it.
    if (Flaw flaw = RecordFlaw(image, Address(imports), sizeof *imports, alignof(ImportRecord),
                               READABLE | WRITABLE))
        return AddressFlaw(image, problem, flaw, Address(imports), alignof(ImportRecord),
                           "ImportTable");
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
        return AddressFlaw(image, problem, flaw, Address(gauge), alignof(GaugeRecord),
                           RecordWord("Linkage", WORD_LINKAGE_GAUGE));
    if (uintptr_t name = Address(gauge->name))
        if (Flaw flaw = TextFlaw(image, name))
            return AddressFlaw(image, problem, flaw, name, 1,
                               RecordWord("GaugeHeader", WORD_GAUGE_NAME));

    // The list is walked to its end; the host follows its first entry.
    size_t count;
    if (!CheckList(image, gauge->elements, NullEntry, count,
                   RecordWord("GaugeHeader", WORD_GAUGE_ELEMENTS), "GaugeElementList", problem))
        return false;
    PanelElement *root = nullptr;
    if (!ReadRoot(image, gauge, root, problem)) return false;
    std::vector<PanelElement *> tree;
    if (!ReadElementTree(image, root, limit, tree, problem)) return false;
    // Without its bitmap only a faceplate that is no picture is known.
    Faceplate faceplate = {};
    if (!IsPicture(root) && !FaceplateOf(gauge, root, 0, 0, faceplate, problem)) return false;
    if (!CheckElementValues(image, tree, limit, faceplate, problem)) return false;

    for (int i = 0; i < GAUGE_ROUTINES; i++) {
        uintptr_t routine;
        memcpy(&routine, reinterpret_cast<const char *>(gauge) + GaugeRoutines[i].offset,
               sizeof routine);
        std::string word = RecordWord("GaugeHeader", WORD_GAUGE_QUERY + i);
        if (!routine) {
            problem =
                "the gauge lacks its " + std::string(GaugeRoutines[i].name) + " routine, " + word;
            return false;
        }
        if (Flaw flaw = RoutineFlaw(image, routine))
            return AddressFlaw(image, problem, flaw, routine, 1, word);
    }
    return true;
}

// ---- the values

static const char *KindName(const PanelElement *e) {
    switch (e->kind) {
    case ELEMENT_STATIC_PICTURE:
        return "picture";
    case ELEMENT_ICON:
        return "icon";
    case ELEMENT_TEXT:
        return "text";
    }
    return nullptr; // not drawn
}

static bool Inside(const Faceplate &f, int64_t x, int64_t y, int64_t width, int64_t height) {
    // The arguments are 64 bits wide so that the sum of two 32-bit values cannot overflow. On a
    // faceplate 200 wide, x 150 with width 50 just fits and width 51 does not; a width or height
    // of zero is accepted.
    return x >= 0 && y >= 0 && width >= 0 && height >= 0 && x + width <= f.width &&
           y + height <= f.height;
}

bool IsPicture(const PanelElement *element) {
    return element->kind == ELEMENT_STATIC_PICTURE || element->kind == ELEMENT_ICON;
}

std::string RecordWord(const std::string &record, int word) {
    return record + Name(AND_WORD, word);
}

std::string ElementAt(const PanelElement *element) {
    return Name(ELEMENT_AT, element->x, element->y);
}

bool FaceplateOf(const GaugeRecord *gauge, const PanelElement *first, int32_t pictureWidth,
                 int32_t pictureHeight, Faceplate &faceplate, std::string &problem) {
    if (!first || !IsPicture(first)) {
        // The range is tested before the cast below, so a width too large for int32_t is refused
        // and does not turn negative.
        if (gauge->width < 1 || gauge->width > MOST_FACEPLATE_SIDE)
            return Described(problem, Name("GaugeHeader width %" PRIu32, gauge->width),
                             OUT_OF_RANGE, {.least = 1, .most = MOST_FACEPLATE_SIDE});
        faceplate = {int32_t(gauge->width), 1};
        return true;
    }
    int32_t w = pictureWidth, h = pictureHeight;
    // Exactly three times is still allowed: 100 by 300 passes, 100 by 301 is refused. The ratio
    // limits height only; a wide faceplate is bound just by the longest side.
    if (w < 1 || h < 1 || w > MOST_FACEPLATE_SIDE || h > MOST_FACEPLATE_SIDE ||
        int64_t(h) > 3 * int64_t(w))
        return Described(problem,
                         Name("the faceplate, element 1 (%s %" PRId32 "), %" PRId32 " by %" PRId32,
                              KindName(first), first->bitmap, w, h),
                         UNDRAWABLE, {});
    faceplate = {w, h};
    return true;
}

// Where one element is drawn, named as name: a picture from its position,
// a text's whole box.
static bool CheckPlacement(const PanelElement *e, const std::string &name, const Faceplate &f,
                           std::string &problem) {
    Measure m = {.faceplate = f};
    // Only the top left pixel of a picture must be on the faceplate, and the rest may stick out to
    // the right or below. On 200 by 100, a picture at 199,99 passes and one at 200,0 does not.
    if (e->kind != ELEMENT_TEXT) {
        if (Inside(f, e->x, e->y, 1, 1)) return true;
        return Described(problem, name + Name(" at %" PRId32 ",%" PRId32, e->x, e->y),
                         OFF_FACEPLATE, m);
    }
    const TextSettings *t = e->text;
    if (Inside(f, e->x, e->y, t->width, t->height)) return true;
    return Described(problem,
                     name + Name(" box %" PRId32 " by %" PRId32 " at %" PRId32 ",%" PRId32,
                                 t->width, t->height, e->x, e->y),
                     OFF_FACEPLATE, m);
}

bool CheckElementValues(const ModuleImage &image, const std::vector<PanelElement *> &tree,
                        size_t limit, const Faceplate &faceplate, std::string &problem) {
    if (tree.size() > limit)
        return Described(problem, "the element tree", TOO_MANY,
                         {.most = int64_t(limit), .unit = "elements"});
    for (size_t i = 0; i < tree.size(); i++) {
        const PanelElement *e = tree[i];
        const char *kind      = KindName(e);
        if (!kind) continue;
        std::string name = Name("element %u (%s", unsigned(i + 1), kind);
        name += e->kind == ELEMENT_TEXT ? ")" : Name(" %" PRId32 ")", e->bitmap);
        if (e->kind == ELEMENT_TEXT) {
            if (!e->text) {
                problem = name + Name(" has no text settings, word %d", WORD_ELEMENT_TEXT);
                return false;
            }
            if (!CheckRecord(image, e->text, sizeof *e->text, alignof(TextSettings), READABLE,
                             problem, ELEMENT_AT AND_WORD, e->x, e->y, WORD_ELEMENT_TEXT))
                return false;
            if (e->text->length < 0 || e->text->length > MOST_TEXT)
                return Described(problem, name + Name(" length %" PRId32, e->text->length),
                                 OUT_OF_RANGE, {.least = 0, .most = MOST_TEXT});
        }
        if (faceplate.width > 0 && !CheckPlacement(e, name, faceplate, problem)) return false;
    }
    return true;
}

static ElementValues ValuesOf(const PanelElement *e) {
    ElementValues v = {
        .element = e, .kind = e->kind, .bitmap = e->bitmap, .x = e->x, .y = e->y, .text = e->text};
    if (e->kind == ELEMENT_TEXT)
        v.width = e->text->width, v.height = e->text->height, v.length = e->text->length;
    return v;
}

void KeepElementValues(const std::vector<PanelElement *> &tree, std::vector<ElementValues> &kept) {
    kept.clear();
    for (const PanelElement *e : tree)
        kept.push_back(ValuesOf(e));
}

bool SameElementValues(const std::vector<PanelElement *> &tree,
                       const std::vector<ElementValues> &kept) {
    if (tree.size() != kept.size()) return false;
    for (size_t i = 0; i < tree.size(); i++) {
        const PanelElement *e  = tree[i];
        const ElementValues &k = kept[i];
        if (e != k.element || e->kind != k.kind || e->bitmap != k.bitmap || e->x != k.x ||
            e->y != k.y || e->text != k.text)
            return false;
        if (e->kind == ELEMENT_TEXT && (e->text->width != k.width || e->text->height != k.height ||
                                        e->text->length != k.length))
            return false;
    }
    return true;
}

bool CheckAreaValues(const MouseArea *areas, size_t count, size_t limit, const Faceplate &f,
                     std::string &problem) {
    // A count from ReadMouseAreas takes in the AREA_END record, so a limit of 64 leaves room for
    // 63 records before it.
    if (count > limit)
        return Described(problem, "MouseAreaList", TOO_MANY,
                         {.most = int64_t(limit), .unit = "records"});
    if (f.width <= 0) return true;
    for (size_t i = 0; i < count; i++) {
        const MouseArea &a = areas[i];
        // Records of other kinds, the end record among them, may have any rectangle. A click area
        // must lie wholly on the faceplate: at 200 wide, x 190 with width 10 passes and width 11
        // does not.
        if (a.kind != AREA_CLICK || Inside(f, a.x, a.y, a.width, a.height)) continue;
        return Described(problem,
                         Name("mouse area %u rectangle %" PRId32 " by %" PRId32 " at %" PRId32
                              ",%" PRId32,
                              unsigned(i + 1), a.width, a.height, a.x, a.y),
                         OFF_FACEPLATE, {.faceplate = f});
    }
    return true;
}

// ---- addresses named by the caller

bool CheckRoutine(const ModuleImage &image, uintptr_t routine, std::string &problem,
                  const char *format, ...) {
    Flaw flaw = RoutineFlaw(image, routine);
    if (!flaw) return true;
    // The name is formatted only once there is a flaw; for a sound address the arguments go unread
    // and problem is left as it was.
    va_list args;
    va_start(args, format);
    std::string what = Formatted(format, args);
    va_end(args);
    return AddressFlaw(image, problem, flaw, routine, 1, what);
}

bool CheckRecord(const ModuleImage &image, const void *record, size_t size, size_t alignment,
                 unsigned access, std::string &problem, const char *format, ...) {
    // A caller about to write must include WRITABLE in access, because a read-only part counts as
    // a flaw only when that use is asked for.
    Flaw flaw = RecordFlaw(image, Address(record), size, alignment, access);
    if (!flaw) return true;
    va_list args;
    va_start(args, format);
    std::string what = Formatted(format, args);
    va_end(args);
    return AddressFlaw(image, problem, flaw, Address(record), alignment, what);
}
