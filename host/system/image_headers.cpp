// What the readers of a loaded module's map share with no system call: the
// walk over a PE image's headers and section table, which both builds
// compile, and the order of the parts found.
//
// The PE walk reads only the bytes it is given, each record taken whole
// from them, and refuses what a loaded image cannot be: a record that runs
// past them or past the headers, headers larger than the image, parts that
// overlap. A section gives a part within SizeOfImage: its VirtualSize, or
// its raw data's size where that is 0, with the protection that its
// characteristics give it.
#include "image_map.h"

#include <algorithm>
#include <string.h>

#include "pe_headers.h"

bool OrderParts(std::vector<NumberedPart> &numbered, std::vector<ImagePart> &parts, unsigned &first,
                unsigned &second) {
    std::sort(numbered.begin(), numbered.end(), [](const NumberedPart &a, const NumberedPart &b) {
        return a.part.begin < b.part.begin;
    });
    parts.clear();
    for (size_t i = 0; i < numbered.size(); i++) {
        // Once in order, two parts overlap only if two neighbours do.
        if (i > 0 && numbered[i].part.begin < numbered[i - 1].part.end) {
            first  = std::min(numbered[i - 1].number, numbered[i].number);
            second = std::max(numbered[i - 1].number, numbered[i].number);
            return false;
        }
        parts.push_back(numbered[i].part);
    }
    return true;
}

// True when a record that ends at byte end lies within the length bytes.
static bool Fits(const char *record, uint64_t end, size_t length, std::string &why) {
    if (end <= length) return true;
    why = std::string(record) + " ends at byte " + std::to_string(end) + " of the " +
          std::to_string(length) + " bytes of headers that can be read";
    return false;
}

static bool NoImage(std::string &why) {
    why = "no image headers at the module's handle";
    return false;
}

bool ReadPeHeaders(const uint8_t *base, size_t length, std::vector<ImagePart> &parts,
                   std::string &why) {
    if (!Fits("its DOS header", sizeof(DosHeader), length, why)) return false;
    DosHeader dos = RecordAt<DosHeader>(base, 0);
    if (memcmp(dos.magic, "MZ", 2) != 0) return NoImage(why);
    uint64_t pe = dos.pe;
    if (!Fits("its PE header", pe + sizeof(PeHeader), length, why)) return false;
    PeHeader h = RecordAt<PeHeader>(base, pe);
    if (memcmp(h.signature, "PE\0\0", 4) != 0) return NoImage(why);
    uint64_t optional = pe + sizeof h;
    if (!Fits("its optional header", optional + h.optionalSize, length, why)) return false;
    if (h.optionalSize < sizeof(OptionalHeader)) {
        why = "its optional header of " + std::to_string(h.optionalSize) +
              " bytes is too short to hold its sizes";
        return false;
    }
    OptionalHeader o = RecordAt<OptionalHeader>(base, optional);
    uint64_t table   = optional + h.optionalSize;
    uint64_t end     = table + uint64_t(h.sections) * sizeof(SectionHeader);
    if (!Fits("its section table", end, length, why)) return false;
    if (end > o.headers) {
        why = "its section table ends at byte " + std::to_string(end) + ", past its headers' " +
              std::to_string(o.headers) + " bytes";
        return false;
    }
    if (o.headers > o.image) {
        why = "its headers' " + std::to_string(o.headers) + " bytes exceed its image's " +
              std::to_string(o.image);
        return false;
    }
    uintptr_t start = reinterpret_cast<uintptr_t>(base);
    if (o.image > UINTPTR_MAX - start) {
        why = "its image runs past the end of the address space";
        return false;
    }
    std::vector<NumberedPart> numbered = {{{start, start + o.headers, READABLE}, 0}};
    for (unsigned i = 0; i < h.sections; i++) {
        SectionHeader s = RecordAt<SectionHeader>(base, table + i * sizeof s);
        uint64_t size   = s.virtualSize ? s.virtualSize : s.rawSize;
        if (size == 0 || s.virtualAddress >= o.image) continue;
        uint32_t c      = s.characteristics;
        unsigned access = (c & SCN_READ ? unsigned(READABLE) : 0) |
                          (c & SCN_WRITE ? unsigned(WRITABLE) : 0) |
                          (c & SCN_EXECUTE ? unsigned(EXECUTABLE) : 0);
        uint64_t to = std::min<uint64_t>(o.image, s.virtualAddress + size);
        numbered.push_back({{start + s.virtualAddress, start + uintptr_t(to), access}, i + 1});
    }
    unsigned first, second;
    if (!OrderParts(numbered, parts, first, second)) {
        why = first ? "sections " + std::to_string(first) + " and " + std::to_string(second) +
                          " overlap"
                    : "section " + std::to_string(second) + " overlaps its headers";
        return false;
    }
    return true;
}
