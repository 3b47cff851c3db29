// The loaded image from the loader's own map: the object's loaded segments
// with their protections, less write where the loader made the relocated
// data read-only after relocation.
#include "image_map.h"

#include <algorithm>
#include <dlfcn.h>

namespace {
// Carries the request through the single data pointer of dl_iterate_phdr and brings the answer
// back: found when Visit met the object, read when its headers gave a map.
struct Search {
    uintptr_t dynamic; // the object's dynamic section, which names it
    std::vector<ImagePart> *parts;
    std::string *why;
    bool found, read;
};
} // namespace

// Takes the uses in access away from [begin, end), splitting parts.
static void TakeAway(std::vector<ImagePart> &parts, uintptr_t begin, uintptr_t end,
                     unsigned access) {
    // Built apart, as the loop is still walking parts. Pieces go in by address, so sorted parts
    // stay sorted.
    std::vector<ImagePart> split;
    for (const ImagePart &p : parts) {
        uintptr_t from = std::max(p.begin, begin), to = std::min(p.end, end);
        if (from >= to) {
            split.push_back(p);
            continue;
        }
        // Up to three pieces: taking write from [0x2000, 0x3000) of a writable [0x1000, 0x5000)
        // leaves the middle without it and both ends as they were.
        if (p.begin < from) split.push_back({p.begin, from, p.access});
        split.push_back({from, to, p.access & ~access});
        if (to < p.end) split.push_back({to, p.end, p.access});
    }
    parts = split;
}

bool ReadElfSegments(uintptr_t base, const ElfW(Phdr) * headers, size_t count,
                     std::vector<ImagePart> &parts, std::string &why) {
    std::vector<NumberedPart> loaded;
    for (size_t i = 0; i < count; i++) {
        const ElfW(Phdr) &h = headers[i];
        // The read-only-after-relocation ranges are let through for the address check, because the
        // last loop adds up their ends unchecked.
        if ((h.p_type != PT_LOAD && h.p_type != PT_GNU_RELRO) || h.p_memsz == 0) continue;
        // Each range has an end that an address can hold.
        if (h.p_vaddr > UINTPTR_MAX - base || h.p_memsz > UINTPTR_MAX - (base + h.p_vaddr)) {
            why = "program header " + std::to_string(i + 1) +
                  " runs past the end of the address space";
            return false;
        }
        // Such a range lies over a loaded segment, so listing it as a part would make OrderParts
        // report an overlap.
        if (h.p_type != PT_LOAD) continue;
        unsigned access = (h.p_flags & PF_R ? unsigned(READABLE) : 0) |
                          (h.p_flags & PF_W ? unsigned(WRITABLE) : 0) |
                          (h.p_flags & PF_X ? unsigned(EXECUTABLE) : 0);
        uintptr_t begin = base + h.p_vaddr;
        // Numbered from 1, as the reasons count them.
        loaded.push_back({{begin, begin + h.p_memsz, access}, unsigned(i + 1)});
    }
    if (loaded.empty()) {
        why = "the loader lists no segments of it";
        return false;
    }
    unsigned first, second;
    // On an overlap parts may already hold some entries, so a caller must go by the result.
    if (!OrderParts(loaded, parts, first, second)) {
        why = "the segments of program headers " + std::to_string(first) + " and " +
              std::to_string(second) + " overlap";
        return false;
    }
    // A second pass, since the parts must all be there before write is taken from them, whatever
    // the order of the headers.
    for (size_t i = 0; i < count; i++) {
        const ElfW(Phdr) &h = headers[i];
        uintptr_t begin     = base + h.p_vaddr;
        if (h.p_type == PT_GNU_RELRO && h.p_memsz)
            TakeAway(parts, begin, begin + h.p_memsz, WRITABLE);
    }
    return true;
}

static int Visit(struct dl_phdr_info *info, size_t, void *data) {
    auto *search = static_cast<Search *>(data);
    bool named   = false;
    for (int i = 0; i < info->dlpi_phnum; i++) {
        const ElfW(Phdr) &h = info->dlpi_phdr[i];
        // The dynamic section's loaded address identifies the object, with no comparing of file
        // names.
        if (h.p_type == PT_DYNAMIC && info->dlpi_addr + h.p_vaddr == search->dynamic) named = true;
    }
    // Zero lets dl_iterate_phdr go on to the next object; the 1 below stops it.
    if (!named) return 0;
    search->found = true;
    search->read  = ReadElfSegments(info->dlpi_addr, info->dlpi_phdr, info->dlpi_phnum,
                                    *search->parts, *search->why);
    return 1;
}

bool ReadElfMap(Module *module, std::vector<ImagePart> &parts, std::string &why) {
    struct link_map *map = nullptr;
    if (dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map) {
        const char *error = dlerror();
        why               = error ? error : "the loader has no map of it";
        return false;
    }
    parts.clear();
    // l_ld is an address in memory, load base included, so Visit can compare it with base plus
    // p_vaddr.
    Search search = {.dynamic = reinterpret_cast<uintptr_t>(map->l_ld),
                     .parts   = &parts,
                     .why     = &why,
                     .found   = false,
                     .read    = false};
    dl_iterate_phdr(Visit, &search);
    // Only when no object matched; otherwise why keeps what ReadElfSegments wrote.
    if (!search.found) why = "the loader lists no segments of it";
    return search.found && search.read;
}
