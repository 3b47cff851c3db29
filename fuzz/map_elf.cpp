// The native map reader's walk over an object's program headers, as the
// loader keeps them, on a load base and headers that are the input. The
// answer is checked against the headers read again here: a map taken
// covers every loaded segment exactly, in address order, with no overlap,
// each part with its segment's protection, less write in a read-only
// range; a map refused gives a reason, and only when the headers have two
// segments that overlap, a range past the end of the address space, or no
// segment at all.
#include <link.h>
#include <string.h>
#include <vector>

#include "check.h"
#include "host/system/image_map.h"

struct Range {
    uintptr_t begin, end;
    unsigned access;
};

// The headers' loaded segments and read-only ranges; false when the
// reader must refuse them.
static bool Expected(uintptr_t base, const std::vector<ElfW(Phdr)> &headers,
                     std::vector<Range> &loads, std::vector<Range> &fixed) {
    for (const ElfW(Phdr) & h : headers) {
        if ((h.p_type != PT_LOAD && h.p_type != PT_GNU_RELRO) || h.p_memsz == 0) continue;
        unsigned __int128 end = (unsigned __int128)base + h.p_vaddr + h.p_memsz;
        if (end > UINTPTR_MAX) return false;
        unsigned access = (h.p_flags & PF_R ? unsigned(READABLE) : 0) |
                          (h.p_flags & PF_W ? unsigned(WRITABLE) : 0) |
                          (h.p_flags & PF_X ? unsigned(EXECUTABLE) : 0);
        Range r = {base + uintptr_t(h.p_vaddr), uintptr_t(end), access};
        (h.p_type == PT_LOAD ? loads : fixed).push_back(r);
    }
    for (size_t i = 0; i < loads.size(); i++)
        for (size_t j = 0; j < i; j++)
            if (loads[i].begin < loads[j].end && loads[j].begin < loads[i].end) return false;
    return !loads.empty();
}

static bool Inside(const ImagePart &p, const Range &r) {
    return r.begin <= p.begin && p.end <= r.end;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    uintptr_t base;
    if (size < sizeof base) return 0;
    memcpy(&base, data, sizeof base);
    // The loader counts its headers in 16 bits; a few hundred cover every
    // case, and keep the pairs checked here quick.
    size_t count = std::min<size_t>((size - sizeof base) / sizeof(ElfW(Phdr)), 512);
    std::vector<ElfW(Phdr)> headers(count);
    if (count) memcpy(headers.data(), data + sizeof base, count * sizeof(ElfW(Phdr)));

    std::vector<ImagePart> parts;
    std::string why;
    bool read = ReadElfSegments(base, headers.data(), count, parts, why);
    std::vector<Range> loads, fixed;
    bool sound = Expected(base, headers, loads, fixed);
    CHECK(read == sound);
    if (!read) {
        CHECK(!why.empty());
        return 0;
    }
    for (size_t i = 0; i < parts.size(); i++) {
        const ImagePart &p = parts[i];
        CHECK(p.begin < p.end);
        CHECK(i == 0 || parts[i - 1].end <= p.begin);
        // Inside one segment, and inside or apart from each read-only range.
        const Range *load = nullptr;
        for (const Range &r : loads)
            if (Inside(p, r)) load = &r;
        CHECK(load);
        bool taken = false;
        for (const Range &r : fixed) {
            CHECK(Inside(p, r) || p.end <= r.begin || r.end <= p.begin);
            taken = taken || Inside(p, r);
        }
        CHECK(p.access == (taken ? load->access & ~WRITABLE : load->access));
    }
    // Parts apart from each other and inside the segments cover each one
    // exactly when their lengths add up to its own.
    for (const Range &r : loads) {
        uintptr_t covered = 0;
        for (const ImagePart &p : parts)
            if (Inside(p, r)) covered += p.end - p.begin;
        CHECK(covered == r.end - r.begin);
    }
    return 0;
}
