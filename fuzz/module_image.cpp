// gauge-host's reader of a module's records, on a module image built from
// the input: parts of any size and protection, gaps between them, Linkage,
// ImportTable and a mouse-area list anywhere. The reader runs as start-up
// does and then the host's reads and writes follow. Whatever is not a
// readable part of the image is poisoned (to the 8 bytes that the sanitizer
// tells apart), so a read that the reader did not check first is a
// finding; every write, call and read the host then makes is checked
// against the layout as built here.
//
// Input: a part count (1 to 4); for each part its protection (bits 1 read,
// 2 write, 4 execute; 0 a gap of no part) and its size in bytes (16 bits,
// up to 2047); the offsets of Linkage, ImportTable and the mouse-area list
// (16 bits each, within the image); then the image's bytes. A word of the
// image whose top byte is 0xA5 stands for the image's address plus its low
// 32 bits, so that records can name each other; any other word stays as it
// is.
#include <sanitizer/asan_interface.h>
#include <string.h>
#include <sys/mman.h>

#include "check.h"
#include "host/module/image.h"
#include "input.h"

enum { MAX_PARTS = 4, MAX_PART = 2048, LEAD = 64, MAX_ELEMENTS = 64 };

const uint64_t RELOCATED = 0xA5;

struct Layout {
    ImagePart parts[MAX_PARTS];
    int count;
};

static Input In;

// The layout's own answer, apart from the reader's: [at, at + size) inside
// one part that allows every use in access.
static bool Allows(const Layout &layout, uintptr_t at, size_t size, unsigned access) {
    for (int i = 0; i < layout.count; i++) {
        const ImagePart &p = layout.parts[i];
        if (at >= p.begin && at < p.end) return p.end - at >= size && (p.access & access) == access;
    }
    return false;
}

// A refusal names the address, but where there is none to name; or it
// names a value and what it does not fit.
static bool Said(const std::string &problem) {
    static const char *const values[] = {" faceplate", " is not from ", " has more than ",
                                         " has no text settings, word 13"};
    for (const char *phrase : values)
        if (problem.find(phrase) != std::string::npos) return true;
    return problem.find(" (0x") != std::string::npos || problem == "Linkage names no gauge" ||
           problem == "the gauge has no element list" ||
           problem.rfind("the gauge lacks its ", 0) == 0;
}

template <class T> static uintptr_t Address(T *pointer) {
    return reinterpret_cast<uintptr_t>(pointer);
}

// What the host does with a gauge that start-up took: the routines and
// callbacks it would call and the readouts' settings it reads, then its
// writes: its table into ImportTable, its picture and buffer into each
// element. Every read comes before the first write, which may land in
// another record.
static void FollowGauge(const ModuleImage &image, const Layout &layout, LinkageRecord *linkage,
                        ImportRecord *imports) {
    GaugeRecord *gauge = linkage->gauges[0];
    CHECK(Allows(layout, Address(gauge), sizeof *gauge, READABLE));
    uintptr_t routines[] = {Address(gauge->query),      Address(gauge->install),
                            Address(gauge->initialize), Address(gauge->update),
                            Address(gauge->generate),   Address(gauge->draw),
                            Address(gauge->kill)};
    for (uintptr_t routine : routines)
        CHECK(Allows(layout, routine, 1, EXECUTABLE));

    PanelElement *root = nullptr;
    std::string problem;
    CHECK(ReadRoot(image, gauge, root, problem));
    std::vector<PanelElement *> tree;
    CHECK(ReadElementTree(image, root, MAX_ELEMENTS, tree, problem));
    for (PanelElement *e : tree) {
        CHECK(Allows(layout, Address(e), sizeof *e, READABLE | WRITABLE));
        if (e->pictureCallback) CHECK(Allows(layout, Address(e->pictureCallback), 1, EXECUTABLE));
        if (e->textCallback) CHECK(Allows(layout, Address(e->textCallback), 1, EXECUTABLE));
        if (e->text) {
            CHECK(Allows(layout, Address(e->text), sizeof *e->text, READABLE));
            volatile int32_t length = e->text->length;
            (void)length;
        }
    }

    static PanelHost table;
    static char buffer[8];
    CHECK(Allows(layout, Address(imports), sizeof *imports, WRITABLE));
    imports->host = &table;
    for (PanelElement *e : tree) {
        e->picture = buffer;
        e->buffer  = buffer;
    }
}

// A list handed to InstallMouseAreas: its records as a click reads them.
static void FollowAreas(const ModuleImage &image, const Layout &layout, const MouseArea *areas) {
    size_t count = 0;
    std::string problem;
    if (!ReadMouseAreas(image, areas, count, problem)) {
        CHECK(Said(problem));
        return;
    }
    CHECK(count > 0 && Allows(layout, Address(areas), count * sizeof *areas, READABLE));
    CHECK(areas[count - 1].kind == AREA_END);
    for (size_t i = 0; i < count; i++)
        if (areas[i].kind == AREA_CLICK && areas[i].routine)
            CHECK(Allows(layout, Address(areas[i].routine), 1, EXECUTABLE));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    In.at     = data;
    In.end    = data + size;
    int count = 1 + In.Byte() % MAX_PARTS;
    unsigned access[MAX_PARTS];
    size_t sizes[MAX_PARTS], total = 0;
    for (int i = 0; i < count; i++) {
        access[i] = In.Byte() % 8;
        sizes[i]  = In.Short() % MAX_PART;
        total += sizes[i];
    }
    if (total == 0) return 0;
    size_t offsets[3];
    for (size_t &offset : offsets)
        offset = In.Short() % total;

    // The image, with poisoned room around it where relocated words may point.
    size_t length = LEAD + 3 * total;
    void *mapped =
        mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    CHECK(mapped != MAP_FAILED);
    uint8_t *region = static_cast<uint8_t *>(mapped), *base = region + LEAD;
    size_t given = size_t(In.end - In.at) < total ? size_t(In.end - In.at) : total;
    memcpy(base, In.at, given);
    for (size_t at = 0; at + 8 <= total; at += 8) {
        uint64_t word;
        memcpy(&word, base + at, 8);
        if (word >> 56 != RELOCATED) continue;
        word = uint64_t(Address(base)) + (word & 0xFFFFFFFFu);
        memcpy(base + at, &word, 8);
    }

    Layout layout = {.parts = {}, .count = 0};
    ModuleImage image;
    ASAN_POISON_MEMORY_REGION(region, length);
    uintptr_t begin = Address(base);
    for (int i = 0; i < count; i++) {
        uintptr_t end = begin + sizes[i];
        if (access[i] && sizes[i]) {
            layout.parts[layout.count++] = {begin, end, access[i]};
            image.parts.push_back({begin, end, access[i]});
        }
        if (access[i] & READABLE)
            ASAN_UNPOISON_MEMORY_REGION(base + (begin - Address(base)), sizes[i]);
        begin = end;
    }

    if (!image.parts.empty()) {
        auto *linkage = reinterpret_cast<LinkageRecord *>(base + offsets[0]);
        auto *imports = reinterpret_cast<ImportRecord *>(base + offsets[1]);
        std::string problem;
        if (CheckModule(image, linkage, imports, MAX_ELEMENTS, problem))
            FollowGauge(image, layout, linkage, imports);
        else
            CHECK(Said(problem));
        FollowAreas(image, layout, reinterpret_cast<const MouseArea *>(base + offsets[2]));
    }

    ASAN_UNPOISON_MEMORY_REGION(region, length);
    munmap(mapped, length);
    return 0;
}
