// gauge-host's look at an ELF module file before the loader maps it, on a
// file that is the input. Its answer is worked out again here from the
// system's own <elf.h> records, with sums that cannot wrap: a file taken as
// whole has every loaded segment inside it, and a file refused has the part
// named really run past its end, every part before it inside.
#include <elf.h>
#include <string.h>
#include <string>

#include "file_cut.h"

typedef unsigned __int128 Wide;

static struct {
    const uint8_t *bytes;
    size_t size;
} File;

// The verdict the reader must give once [offset, offset + length) is the
// next part read: none while it lies inside.
static bool RunsPast(FilePart part, unsigned number, Wide offset, Wide length, FileCut &want) {
    Wide end = offset + length;
    if (end <= File.size) return false;
    bool beyond = end > UINT64_MAX;
    want        = {part, number, beyond ? UINT64_MAX : uint64_t(end), beyond};
    return true;
}

template <typename Header, typename Program> static FileCut Expected(void) {
    FileCut want;
    Header h;
    if (RunsPast(ELF_HEADER, 0, 0, sizeof h, want)) return want;
    memcpy(&h, File.bytes, sizeof h);
    if (h.e_phentsize != sizeof(Program)) return {FILE_FOREIGN, 0, 0, false};
    if (RunsPast(ELF_PROGRAM_HEADERS, 0, h.e_phoff, Wide(h.e_phnum) * sizeof(Program), want))
        return want;
    for (unsigned i = 0; i < h.e_phnum; i++) {
        Program p;
        memcpy(&p, File.bytes + h.e_phoff + i * sizeof p, sizeof p);
        if (p.p_type == PT_LOAD && RunsPast(ELF_SEGMENT, i + 1, p.p_offset, p.p_filesz, want))
            return want;
    }
    return {FILE_WHOLE, 0, 0, false};
}

static FileCut Expected(void) {
    FileCut want;
    if (File.size < SELFMAG || memcmp(File.bytes, ELFMAG, SELFMAG) != 0)
        return {FILE_FOREIGN, 0, 0, false};
    if (RunsPast(ELF_IDENTIFICATION, 0, 0, EI_NIDENT, want)) return want;
    if (File.bytes[EI_DATA] != ELFDATA2LSB) return {FILE_FOREIGN, 0, 0, false};
    if (File.bytes[EI_CLASS] == ELFCLASS32) return Expected<Elf32_Ehdr, Elf32_Phdr>();
    if (File.bytes[EI_CLASS] == ELFCLASS64) return Expected<Elf64_Ehdr, Elf64_Phdr>();
    return {FILE_FOREIGN, 0, 0, false};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    File.bytes = data;
    File.size  = size;
    CheckCut(ReadElfFile(data, size), Expected(), size);
    return 0;
}
