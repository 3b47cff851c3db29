// The records of a Windows module's headers as the format lays them out,
// with the fields gauge-host reads: for the loaded image's map and for the
// look at a module file before the loader maps it. Little-endian, as both
// builds run.
#ifndef HOST_SYSTEM_PE_HEADERS_H
#define HOST_SYSTEM_PE_HEADERS_H

#include <stdint.h>
#include <string.h>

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
struct OptionalHeader { // what the 32- and 64-bit forms share
    uint16_t magic;
    uint8_t unused[54];
    uint32_t image, headers; // SizeOfImage, SizeOfHeaders
};
struct SectionHeader {
    char name[8];
    uint32_t virtualSize, virtualAddress, rawSize, raw;
    uint8_t unused[12];
    uint32_t characteristics;
};
#pragma pack(pop)
static_assert(sizeof(DosHeader) == 64 && sizeof(PeHeader) == 24 && sizeof(OptionalHeader) == 64 &&
              sizeof(SectionHeader) == 40);

enum : uint32_t { SCN_EXECUTE = 0x20000000, SCN_READ = 0x40000000, SCN_WRITE = 0x80000000 };

// The record at offset of bytes, which the caller has seen lie inside them.
template <typename T> T RecordAt(const uint8_t *bytes, uint64_t offset) {
    T record;
    memcpy(&record, bytes + offset, sizeof record);
    return record;
}

#endif
