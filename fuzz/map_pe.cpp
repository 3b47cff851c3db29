// The Windows map reader's walk over a PE image's headers, on headers that
// are the input, as if mapped at its first byte. The answer is worked out
// again here from the records laid out as structures: a map taken is the
// headers, then each section that has a size and begins within SizeOfImage,
// cut there, with its characteristics' protection, in address order with
// no overlap; a map refused gives a reason, and only when a record runs
// past the input or the headers, the headers exceed the image, or two
// parts overlap.
#include <algorithm>
#include <string.h>
#include <vector>

#include "check.h"
#include "host/system/image_map.h"
#include "pe_records.h"

static struct {
    const uint8_t *bytes;
    size_t size;
} File;

template <typename T> static T At(uint64_t offset) {
    T record;
    memcpy(&record, File.bytes + offset, sizeof record);
    return record;
}

// The map, as offsets from the input's first byte, and SizeOfImage; false
// when the reader must refuse the headers.
static bool Expected(std::vector<ImagePart> &want, uint64_t &image) {
    if (File.size < sizeof(DosHeader)) return false;
    DosHeader dos = At<DosHeader>(0);
    if (memcmp(dos.magic, "MZ", 2) != 0 || dos.pe + uint64_t(sizeof(PeHeader)) > File.size)
        return false;
    PeHeader h = At<PeHeader>(dos.pe);
    if (memcmp(h.signature, "PE\0\0", 4) != 0) return false;
    uint64_t optional = dos.pe + uint64_t(sizeof h);
    if (optional + h.optionalSize > File.size || h.optionalSize < sizeof(OptionalHeader))
        return false;
    OptionalHeader o = At<OptionalHeader>(optional);
    uint64_t table   = optional + h.optionalSize;
    uint64_t end     = table + h.sections * uint64_t(sizeof(SectionHeader));
    if (end > File.size || end > o.headers || o.headers > o.image) return false;
    image = o.image;
    want  = {{0, o.headers, READABLE}};
    for (unsigned i = 0; i < h.sections; i++) {
        SectionHeader s = At<SectionHeader>(table + i * sizeof s);
        uint64_t size   = s.virtualSize ? s.virtualSize : s.rawSize;
        if (size == 0 || s.virtualAddress >= o.image) continue;
        uint32_t c      = s.characteristics;
        unsigned access = (c >> 30 & 1 ? unsigned(READABLE) : 0) |
                          (c >> 31 ? unsigned(WRITABLE) : 0) |
                          (c >> 29 & 1 ? unsigned(EXECUTABLE) : 0);
        want.push_back({s.virtualAddress,
                        uintptr_t(std::min<uint64_t>(s.virtualAddress + size, o.image)), access});
    }
    for (size_t i = 0; i < want.size(); i++)
        for (size_t j = 0; j < i; j++)
            if (want[i].begin < want[j].end && want[j].begin < want[i].end) return false;
    std::sort(want.begin(), want.end(),
              [](const ImagePart &a, const ImagePart &b) { return a.begin < b.begin; });
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // A table of a few thousand sections covers every case, and keeps the
    // pairs checked here quick.
    if (size > 1 << 17) return 0;
    File.bytes = data;
    File.size  = size;
    std::vector<ImagePart> parts, want;
    std::string why;
    uint64_t image = 0;
    bool read      = ReadPeHeaders(data, size, parts, why);
    bool sound     = Expected(want, image);
    CHECK(read == sound);
    if (!read) {
        CHECK(!why.empty());
        return 0;
    }
    uintptr_t base = reinterpret_cast<uintptr_t>(data);
    CHECK(parts.size() == want.size());
    for (size_t i = 0; i < parts.size(); i++) {
        const ImagePart &p = parts[i];
        CHECK(p.begin < p.end && p.begin >= base && p.end - base <= image);
        CHECK(i == 0 || parts[i - 1].end <= p.begin);
        CHECK(p.begin - base == want[i].begin && p.end - base == want[i].end &&
              p.access == want[i].access);
    }
    return 0;
}
