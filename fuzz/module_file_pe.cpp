// gauge-host's look at a PE module file before the loader maps it, on a
// file that is the input. Its answer is worked out again here from the
// records laid out as structures: a file taken as whole has its headers and
// every section's raw data inside it, and a file refused has the part named
// really run past its end, every part before it inside.
#include <string.h>
#include <string>

#include "file_cut.h"
#include "pe_records.h"

static struct {
    const uint8_t *bytes;
    size_t size;
} File;

// The verdict the reader must give once [offset, offset + length) is the
// next part read: none while it lies inside. No sum here exceeds 33 bits.
static bool RunsPast(FilePart part, unsigned number, uint64_t offset, uint64_t length,
                     FileCut &want) {
    if (offset + length <= File.size) return false;
    want = {part, number, offset + length, false};
    return true;
}

template <typename T> static T At(uint64_t offset) {
    T record;
    memcpy(&record, File.bytes + offset, sizeof record);
    return record;
}

static FileCut Expected(void) {
    FileCut want;
    const FileCut foreign = {FILE_FOREIGN, 0, 0, false};
    if (File.size < 2 || memcmp(File.bytes, "MZ", 2) != 0) return foreign;
    if (RunsPast(PE_DOS_HEADER, 0, 0, sizeof(DosHeader), want)) return want;
    uint64_t pe = At<DosHeader>(0).pe;
    if (pe + 4 <= File.size && memcmp(File.bytes + pe, "PE\0\0", 4) != 0) return foreign;
    if (RunsPast(PE_HEADER, 0, pe, sizeof(PeHeader), want)) return want;
    PeHeader h        = At<PeHeader>(pe);
    uint64_t optional = pe + sizeof h;
    if (RunsPast(PE_OPTIONAL_HEADER, 0, optional, h.optionalSize, want)) return want;
    if (h.optionalSize < sizeof(OptionalHeader)) return foreign;
    OptionalHeader o = At<OptionalHeader>(optional);
    if (o.magic != 0x10B && o.magic != 0x20B) return foreign;
    uint64_t table = optional + h.optionalSize;
    if (RunsPast(PE_SECTION_TABLE, 0, table, uint64_t(h.sections) * sizeof(SectionHeader), want))
        return want;
    if (RunsPast(PE_HEADERS, 0, 0, o.headers, want)) return want;
    for (unsigned i = 0; i < h.sections; i++) {
        SectionHeader s = At<SectionHeader>(table + i * sizeof s);
        if (s.rawSize && RunsPast(PE_SECTION, i + 1, s.raw, s.rawSize, want)) return want;
    }
    return {FILE_WHOLE, 0, 0, false};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    File.bytes = data;
    File.size  = size;
    CheckCut(ReadPeFile(data, size), Expected(), size);
    return 0;
}
