#include "module_file.h"

#include <string.h>
#include <vector>

#include "host/io/files.h"
#include "host/system/pe_headers.h"
#include "host/system/system.h"

// A little-endian field of n bytes.
static uint64_t Field(const uint8_t *bytes, size_t offset, size_t n) {
    uint64_t value = 0;
    while (n--)
        value = value << 8 | bytes[offset + n];
    return value;
}

// The part of length bytes at offset, as a cut; true when it lies inside.
static bool Inside(FilePart part, unsigned number, uint64_t offset, uint64_t length, size_t size,
                   FileCut &cut) {
    bool beyond = length > UINT64_MAX - offset;
    cut         = {part, number, beyond ? UINT64_MAX : offset + length, beyond};
    return !beyond && cut.end <= size;
}

static FileCut Foreign(void) {
    return {FILE_FOREIGN, 0, 0, false};
}

static FileCut Whole(void) {
    return {FILE_WHOLE, 0, 0, false};
}

// Where the fields that the reader needs lie, for each class of the format.
struct ElfClass {
    size_t header, phoff, phentsize, phnum; // in the ELF header
    size_t entry, offset, filesz;           // in a program header
    size_t word;                            // the size of e_phoff, p_offset and p_filesz
};

// ELFCLASS32 and ELFCLASS64, as EI_CLASS numbers them.
static const ElfClass ElfClasses[] = {
    {.header    = 52,
     .phoff     = 28,
     .phentsize = 42,
     .phnum     = 44,
     .entry     = 32,
     .offset    = 4,
     .filesz    = 16,
     .word      = 4},
    {.header    = 64,
     .phoff     = 32,
     .phentsize = 54,
     .phnum     = 56,
     .entry     = 56,
     .offset    = 8,
     .filesz    = 32,
     .word      = 8},
};

enum { EI_NIDENT = 16, EI_CLASS = 4, EI_DATA = 5, ELFDATA2LSB = 1, PT_LOAD = 1 };

FileCut ReadElfFile(const uint8_t *bytes, size_t size) {
    FileCut cut;
    if (size < 4 || memcmp(bytes, "\177ELF", 4) != 0) return Foreign();
    if (!Inside(ELF_IDENTIFICATION, 0, 0, EI_NIDENT, size, cut)) return cut;
    unsigned kind = bytes[EI_CLASS];
    if (kind < 1 || kind > 2 || bytes[EI_DATA] != ELFDATA2LSB) return Foreign();
    const ElfClass &c = ElfClasses[kind - 1];
    if (!Inside(ELF_HEADER, 0, 0, c.header, size, cut)) return cut;
    // The loader takes program headers of its own size only.
    if (Field(bytes, c.phentsize, 2) != c.entry) return Foreign();
    uint64_t table = Field(bytes, c.phoff, c.word);
    unsigned count = unsigned(Field(bytes, c.phnum, 2));
    if (!Inside(ELF_PROGRAM_HEADERS, 0, table, uint64_t(count) * c.entry, size, cut)) return cut;
    for (unsigned i = 0; i < count; i++) {
        size_t entry = size_t(table) + i * c.entry;
        if (Field(bytes, entry, 4) != PT_LOAD) continue;
        if (!Inside(ELF_SEGMENT, i + 1, Field(bytes, entry + c.offset, c.word),
                    Field(bytes, entry + c.filesz, c.word), size, cut))
            return cut;
    }
    return Whole();
}

FileCut ReadPeFile(const uint8_t *bytes, size_t size) {
    FileCut cut;
    if (size < 2 || memcmp(bytes, "MZ", 2) != 0) return Foreign();
    if (!Inside(PE_DOS_HEADER, 0, 0, sizeof(DosHeader), size, cut)) return cut;
    uint64_t pe = RecordAt<DosHeader>(bytes, 0).pe;
    if (pe + 4 <= size && memcmp(bytes + pe, "PE\0\0", 4) != 0) return Foreign();
    if (!Inside(PE_HEADER, 0, pe, sizeof(PeHeader), size, cut)) return cut;
    PeHeader h        = RecordAt<PeHeader>(bytes, pe);
    uint64_t optional = pe + sizeof h;
    if (!Inside(PE_OPTIONAL_HEADER, 0, optional, h.optionalSize, size, cut)) return cut;
    if (h.optionalSize < sizeof(OptionalHeader)) return Foreign();
    OptionalHeader o = RecordAt<OptionalHeader>(bytes, optional);
    if (o.magic != 0x10B && o.magic != 0x20B) return Foreign(); // PE32 or PE32+
    uint64_t table = optional + h.optionalSize;
    if (!Inside(PE_SECTION_TABLE, 0, table, uint64_t(h.sections) * sizeof(SectionHeader), size,
                cut))
        return cut;
    if (!Inside(PE_HEADERS, 0, 0, o.headers, size, cut)) return cut;
    for (unsigned i = 0; i < h.sections; i++) {
        SectionHeader s = RecordAt<SectionHeader>(bytes, table + i * sizeof s);
        if (s.rawSize && !Inside(PE_SECTION, i + 1, s.raw, s.rawSize, size, cut)) return cut;
    }
    return Whole();
}

// What each part is called, in FilePart's order from ELF_IDENTIFICATION;
// a numbered one is named with its number.
static const struct {
    const char *name, *verb;
} PartNames[] = {
    {"its ELF identification", "ends"},
    {"its ELF header", "ends"},
    {"its program headers", "end"},
    {"segment", "ends"},
    {"its DOS header", "ends"},
    {"its PE header", "ends"},
    {"its optional header", "ends"},
    {"its section table", "ends"},
    {"its headers", "end"},
    {"section", "ends"},
};

std::string DescribeCut(const FileCut &cut, size_t size) {
    const auto &p = PartNames[cut.part - ELF_IDENTIFICATION];
    std::string named =
        cut.number ? std::string(p.name) + " " + std::to_string(cut.number) : p.name;
    return named + " " + p.verb + (cut.beyond ? " past byte " : " at byte ") +
           std::to_string(cut.end) + " of a file of " + std::to_string(size) + " bytes";
}

// Each format's reader, in the order of ModuleFormat.
static FileCut (*const Readers[])(const uint8_t *, size_t) = {ReadElfFile, ReadPeFile};

bool ModuleFileWhole(const std::string &path, std::string &why) {
    std::vector<uint8_t> bytes;
    std::string unread;
    // Only a file is read to its end; a folder is the loader's to refuse.
    if (System->kind(path) != PATH_FILE || !ReadWholeFile(path, bytes, unread)) return true;
    FileCut cut = Readers[System->moduleFormat](bytes.data(), bytes.size());
    if (cut.part == FILE_WHOLE || cut.part == FILE_FOREIGN) return true;
    why = DescribeCut(cut, bytes.size());
    return false;
}
