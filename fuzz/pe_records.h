// The records of a PE module's headers, laid out for the fuzz targets over
// gauge-host's readers of them: written apart from gauge-host's own
// (host/system/pe_headers.h), so that a field that one of those puts in the
// wrong place shows. PE32's optional header, whose sizes PE32+ keeps at the
// same offsets.
#ifndef FUZZ_PE_RECORDS_H
#define FUZZ_PE_RECORDS_H

#include <stdint.h>

#pragma pack(push, 1)
struct DosHeader {
    char magic[2];
    uint8_t unused[58];
    uint32_t pe; // e_lfanew
};
struct PeHeader {
    char signature[4];
    uint16_t machine, sections;
    uint32_t time, symbols, symbolCount;
    uint16_t optionalSize, characteristics;
};
struct OptionalHeader {
    uint16_t magic;
    uint8_t linker[2];
    uint32_t code, data, bss, entry, codeBase, dataBase, imageBase, sectionAlign, fileAlign;
    uint16_t versions[6];
    uint32_t win32Version, image, headers; // SizeOfImage, SizeOfHeaders
};
struct SectionHeader {
    char name[8];
    uint32_t virtualSize, virtualAddress, rawSize, raw, relocations, lines;
    uint16_t relocationCount, lineCount;
    uint32_t characteristics;
};
#pragma pack(pop)
static_assert(sizeof(DosHeader) == 64 && sizeof(PeHeader) == 24 && sizeof(OptionalHeader) == 64 &&
              sizeof(SectionHeader) == 40);

#endif
