// The readers of a module's headers over crafted bytes: the look at a
// module file before the loader maps it (ELF32, ELF64, PE32, PE32+), the
// walk over a loaded PE image's headers, and natively the walk over the
// loader's program headers. Each row is a header changed from a sound
// one, with the map or the cut that a user is told of, or its refusal.
#include <gtest/gtest.h>
#include <string.h>

#include "host/module/module_file.h"
#include "host/system/image_map.h"
#include "host/system/pe_headers.h"

namespace {

// "begin-end access" for each part, hex offsets from base, access as
// R, W and X or "-" for none.
std::string Listed(const std::vector<ImagePart> &parts, uintptr_t base) {
    // A part's end is exclusive, so headers of 0x400 bytes show as "0-400 R". Offsets from base
    // keep the text the same wherever the bytes happen to lie, which lets the rows below hold it
    // as a plain string. The parts come out in the order given, so a comparison also checks the
    // reader's ordering.
    std::string out;
    for (const ImagePart &p : parts) {
        // The longest entry needs 40 bytes: a separator of two, two numbers of up to 16 hex
        // digits, a dash, a blank, three access letters and the terminator.
        char line[64];
        std::string access = std::string(p.access & READABLE ? "R" : "") +
                             (p.access & WRITABLE ? "W" : "") + (p.access & EXECUTABLE ? "X" : "");
        // An empty out marks the first part, which takes no separator. The casts give %llx the
        // width it expects whether an address has 32 or 64 bits.
        snprintf(line, sizeof line, "%s%llx-%llx %s", out.empty() ? "" : ", ",
                 (unsigned long long)(p.begin - base), (unsigned long long)(p.end - base),
                 access.empty() ? "-" : access.c_str());
        out += line;
    }
    return out;
}

// Views the bytes at an offset as a header, without a copy, so a write through the pointer changes
// the file or image itself. Neither the offset nor the size of T is checked against the vector,
// and the pointer holds only until the vector reallocates; the helpers below therefore ask for a
// new one at each use.
template <typename T> T *At(std::vector<uint8_t> &bytes, size_t offset) {
    return reinterpret_cast<T *>(bytes.data() + offset);
}

// Writes the n lowest bytes of value, least significant first, whatever the byte order of the
// machine running the test. Higher bytes are dropped: 0x201 in two bytes becomes 01 02, and 2^56
// in four bytes becomes 0, which is why some rows for ELF64 sizes leave an ELF32 file whole. n may
// be at most 8.
void Put(std::vector<uint8_t> &bytes, size_t offset, uint64_t value, size_t n) {
    for (size_t i = 0; i < n; i++)
        bytes[offset + i] = uint8_t(value >> 8 * i);
}

// ---- a PE image's headers, as the loader maps them

// 1024 bytes of headers: the PE header at 0x80, a PE32 optional header,
// three sections (code, data, and read-only data sized by its raw data
// alone) and, past the table, a fourth record that the count leaves out.
// SizeOfImage 0x5000.
struct PeImage {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(0x400);
    // The rows shorten this number and not the vector, so the bytes past the limit still hold
    // sound headers. A reader that overstepped the limit would find what it wants there and give a
    // map where a refusal is expected.
    size_t length              = 0x400; // what the reader may read

    DosHeader *Dos(void) { return At<DosHeader>(bytes, 0); }
    // The place is fixed at 0x80 and does not follow the DOS header's pe field. A row can send
    // that field far away and this still reaches the header as it was built.
    PeHeader *Pe(void) { return At<PeHeader>(bytes, 0x80); }
    // 0x98 is 0x80 plus the PE header's 24 bytes, which is the byte 152 that the refusals name.
    OptionalHeader *Optional(void) { return At<OptionalHeader>(bytes, 0x98); }
    SectionHeader *Section(unsigned number) { // from 1
        // The table begins where the optional header ends, so its place moves with optionalSize:
        // with 224, record 1 is at 376, record 2 at 416, and three records end at 496. A change to
        // optionalSize leaves the records already written where they were.
        return At<SectionHeader>(bytes, 0x98 + Pe()->optionalSize + (number - 1) * 40);
    }
    PeImage(void) {
        memcpy(Dos()->magic, "MZ", 2);
        bytes[2]  = 0x90; // e_cblp, as a linker writes it
        Dos()->pe = 0x80;
        memcpy(Pe()->signature, "PE\0\0", 4);
        Pe()->machine       = 0x14C;
        Pe()->sections      = 3;
        // This must be set before the first call of Section(), which takes the table's place from
        // it.
        Pe()->optionalSize  = 224;
        Optional()->magic   = 0x10B;
        Optional()->image   = 0x5000;
        // In the records below, the first number is the size in memory, the second the address,
        // the third the raw size. Section 2 has 0x1200 in memory against 0x400 raw, so its
        // expected end at 0x3200 shows that the size in memory counts; section 3 has 0 in memory,
        // so its raw 0x200 counts and it ends at 0x4200.
        Optional()->headers = 0x400;
        *Section(1)         = {".text", 0x800, 0x1000, 0x800, 0x400, {}, 0x60000020};
        *Section(2)         = {".data", 0x1200, 0x2000, 0x400, 0xC00, {}, 0xC0000040};
        *Section(3)         = {".rdata", 0, 0x4000, 0x200, 0x1000, {}, 0x40000040};
        *Section(4)         = {".extra", 0x100, 0x4800, 0x200, 0x1200, {}, 0xE0000020};
    }
};

// Each row makes one change to a sound image and expects either the whole map or the exact
// refusal. Many rows come in pairs around a limit: a table that ends at byte 496 is read with 496
// bytes and refused with 495, and section 1 may begin at 0x400, where the headers end, but not at
// 0x3FF.
TEST(ModuleHeaders, PeImageMap) {
    // The map of the unchanged image, with the gaps between sections left out. Rows whose change
    // must have no effect on the map expect this same string.
    const char *sound = "0-400 R, 1000-1800 RX, 2000-3200 RW, 4000-4200 R";
    // Two rows rest on arithmetic. A PE header at 0xFFFFFFF0 ends at 4294967304, a sum that needs
    // more than 32 bits and would wrap to 8. An optional header of 64 bytes puts the table at byte
    // 216, right after the headers' size field, where the image holds zeros: three sections of no
    // size, so only the headers are mapped.
    const struct {
        const char *change;
        // A plain function pointer, so the rows' lambdas can capture nothing and work only on the
        // image they are handed.
        void (*apply)(PeImage &);
        const char *map; // or the refusal
    } cases[] = {
        {"sound", [](PeImage &) {}, sound},
        {"no sections", [](PeImage &i) { i.Pe()->sections = 0; }, "0-400 R"},
        {"one section", [](PeImage &i) { i.Pe()->sections = 1; }, "0-400 R, 1000-1800 RX"},
        {"four sections", [](PeImage &i) { i.Pe()->sections = 4; },
         "0-400 R, 1000-1800 RX, 2000-3200 RW, 4000-4200 R, 4800-4900 RWX"},
        {"magic MX", [](PeImage &i) { i.bytes[1] = 'X'; },
         "no image headers at the module's handle"},
        {"magic ZZ", [](PeImage &i) { i.bytes[0] = 'Z'; },
         "no image headers at the module's handle"},
        {"signature PE\\0X", [](PeImage &i) { i.Pe()->signature[3] = 'X'; },
         "no image headers at the module's handle"},
        {"signature PX", [](PeImage &i) { i.Pe()->signature[1] = 'X'; },
         "no image headers at the module's handle"},
        {"63 bytes", [](PeImage &i) { i.length = 63; },
         "its DOS header ends at byte 64 of the 63 bytes of headers that can be read"},
        {"64 bytes", [](PeImage &i) { i.length = 64; },
         "its PE header ends at byte 152 of the 64 bytes of headers that can be read"},
        {"PE header one short", [](PeImage &i) { i.length = 151; },
         "its PE header ends at byte 152 of the 151 bytes of headers that can be read"},
        {"PE header far", [](PeImage &i) { i.Dos()->pe = 0xFFFFFFF0; },
         "its PE header ends at byte 4294967304 of the 1024 bytes of headers that can be read"},
        {"PE header whole", [](PeImage &i) { i.length = 152; },
         "its optional header ends at byte 376 of the 152 bytes of headers that can be read"},
        {"optional header one short", [](PeImage &i) { i.length = 375; },
         "its optional header ends at byte 376 of the 375 bytes of headers that can be read"},
        {"optional header of 63", [](PeImage &i) { i.Pe()->optionalSize = 63; },
         "its optional header of 63 bytes is too short to hold its sizes"},
        {"optional header of 64, its table blank", [](PeImage &i) { i.Pe()->optionalSize = 64; },
         "0-400 R"},
        {"table just read", [](PeImage &i) { i.length = 496; }, sound},
        {"table one short", [](PeImage &i) { i.length = 495; },
         "its section table ends at byte 496 of the 495 bytes of headers that can be read"},
        {"table at the headers' end", [](PeImage &i) { i.Optional()->headers = 496; },
         "0-1f0 R, 1000-1800 RX, 2000-3200 RW, 4000-4200 R"},
        {"table past the headers", [](PeImage &i) { i.Optional()->headers = 495; },
         "its section table ends at byte 496, past its headers' 495 bytes"},
        {"headers the whole image", [](PeImage &i) { i.Optional()->image = 0x400; }, "0-400 R"},
        {"headers past the image", [](PeImage &i) { i.Optional()->image = 0x3FF; },
         "its headers' 1024 bytes exceed its image's 1023"},
        {"image ends inside section 3", [](PeImage &i) { i.Optional()->image = 0x4100; },
         "0-400 R, 1000-1800 RX, 2000-3200 RW, 4000-4100 R"},
        {"image ends a byte into section 3", [](PeImage &i) { i.Optional()->image = 0x4001; },
         "0-400 R, 1000-1800 RX, 2000-3200 RW, 4000-4001 R"},
        {"image ends where section 3 begins", [](PeImage &i) { i.Optional()->image = 0x4000; },
         "0-400 R, 1000-1800 RX, 2000-3200 RW"},
        {"section 2 of no size",
         [](PeImage &i) { i.Section(2)->virtualSize = i.Section(2)->rawSize = 0; },
         "0-400 R, 1000-1800 RX, 4000-4200 R"},
        {"section 2 sized by its raw data", [](PeImage &i) { i.Section(2)->virtualSize = 0; },
         "0-400 R, 1000-1800 RX, 2000-2400 RW, 4000-4200 R"},
        {"section 1 write only", [](PeImage &i) { i.Section(1)->characteristics = SCN_WRITE; },
         "0-400 R, 1000-1800 W, 2000-3200 RW, 4000-4200 R"},
        {"section 1 execute only", [](PeImage &i) { i.Section(1)->characteristics = SCN_EXECUTE; },
         "0-400 R, 1000-1800 X, 2000-3200 RW, 4000-4200 R"},
        {"section 1 of no access", [](PeImage &i) { i.Section(1)->characteristics = 0x20; },
         "0-400 R, 1000-1800 -, 2000-3200 RW, 4000-4200 R"},
        {"section 1 all access",
         [](PeImage &i) { i.Section(1)->characteristics = SCN_READ | SCN_WRITE | SCN_EXECUTE; },
         "0-400 R, 1000-1800 RWX, 2000-3200 RW, 4000-4200 R"},
        {"section 2 against section 1", [](PeImage &i) { i.Section(2)->virtualAddress = 0x1800; },
         "0-400 R, 1000-1800 RX, 1800-2a00 RW, 4000-4200 R"},
        {"section 2 a byte into section 1",
         [](PeImage &i) { i.Section(2)->virtualAddress = 0x17FF; }, "sections 1 and 2 overlap"},
        {"section 3 below section 2, overlapping it",
         [](PeImage &i) {
             // 0x1900 + 0x701 is 0x2001, one byte into section 2 at 0x2000, while section 1
             // already ended at 0x1800. The refusal names the sections by rising number although
             // section 3 has the lower address.
             i.Section(3)->virtualAddress = 0x1900;
             i.Section(3)->virtualSize    = 0x701;
         },
         "sections 2 and 3 overlap"},
        {"section 3 first in address order",
         [](PeImage &i) { i.Section(3)->virtualAddress = 0x800; },
         "0-400 R, 800-a00 R, 1000-1800 RX, 2000-3200 RW"},
        {"section 1 against the headers", [](PeImage &i) { i.Section(1)->virtualAddress = 0x400; },
         "0-400 R, 400-c00 RX, 2000-3200 RW, 4000-4200 R"},
        {"section 1 in the headers", [](PeImage &i) { i.Section(1)->virtualAddress = 0x3FF; },
         "section 1 overlaps its headers"},
        {"section 3 in the headers", [](PeImage &i) { i.Section(3)->virtualAddress = 0x300; },
         "section 3 overlaps its headers"},
    };
    // One vector for every row, as a caller may read one map after another.
    std::vector<ImagePart> parts;
    // The image is built anew for each row, so no change carries over to the next. The vector of
    // parts does carry over, and the reader must replace what an earlier row left in it: parts
    // merely appended would show up in the next map.
    for (const auto &c : cases) {
        PeImage image;
        c.apply(image);
        std::string why;
        bool read      = ReadPeHeaders(image.bytes.data(), image.length, parts, why);
        // The reader gives addresses in memory, and the image's base is wherever this vector's
        // storage happens to be.
        uintptr_t base = reinterpret_cast<uintptr_t>(image.bytes.data());
        EXPECT_EQ(read ? Listed(parts, base) : why, c.map) << c.change;
        // The reason must be given exactly when the reader refuses: a success that left text in
        // it, or a refusal without any, fails here even if the map itself is right.
        EXPECT_EQ(read, why.empty()) << c.change;
    }
}

// PE32+ keeps the sizes where PE32 has them, its table after 240 bytes.
TEST(ModuleHeaders, Pe32PlusImageMap) {
    // Turns the PE32 image into a PE32+ one by moving its table 16 bytes up, from 0x178 to 0x188.
    // All four records move, 160 bytes, so the one beyond the count still follows the table. They
    // pass through a copy because the two ranges overlap: copying forward in place would overwrite
    // records before they were read.
    PeImage image;
    std::vector<uint8_t> sections(image.bytes.begin() + 0x178, image.bytes.begin() + 0x218);
    image.Pe()->optionalSize = 240;
    image.Optional()->magic  = 0x20B;
    std::copy(sections.begin(), sections.end(), image.bytes.begin() + 0x188);
    std::vector<ImagePart> parts;
    std::string why;
    uintptr_t base = reinterpret_cast<uintptr_t>(image.bytes.data());
    // 0x188 and three records of 40 bytes give 0x200, so this length just covers the table and the
    // one tried next is a byte short of it.
    EXPECT_TRUE(ReadPeHeaders(image.bytes.data(), 0x200, parts, why)) << why;
    EXPECT_EQ(Listed(parts, base), "0-400 R, 1000-1800 RX, 2000-3200 RW, 4000-4200 R");
    // The same image and the same vector again, which still holds the parts of the call before.
    EXPECT_FALSE(ReadPeHeaders(image.bytes.data(), 0x1FF, parts, why));
    EXPECT_EQ(why,
              "its section table ends at byte 512 of the 511 bytes of headers that can be read");
}

// ---- a module file, looked at whole

// A module file of 768 bytes of either class: its program headers at 0x40,
// three of them: a loaded segment from the start, one of another type that
// names bytes past the file, and a loaded one that ends at the file's end.
// The fields around those read are not 0, so that a field read a byte off
// reads another value.
struct ElfFile {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(0x300, 0xEE);
    bool wide; // ELFCLASS64
    // Where Header() writes, kept by Table(). A row may overwrite the field in the file
    // afterwards, and the two then differ on purpose.
    size_t phoff = 0x40;

    // The size of one program header. The two classes differ in this, in the width of offsets and
    // sizes and in the place of the fields, so with these helpers one row can make the same change
    // to both.
    size_t Entry(void) const { return wide ? 56 : 32; }
    size_t Word(void) const { return wide ? 8 : 4; }
    // Field offsets of the ELF header and of a program header.
    size_t Phoff(void) const { return wide ? 32 : 28; }
    size_t Phentsize(void) const { return wide ? 54 : 42; }
    size_t Phnum(void) const { return wide ? 56 : 44; }
    size_t Offset(void) const { return wide ? 8 : 4; }
    size_t Filesz(void) const { return wide ? 32 : 16; }

    // Writes one program header, numbered from 1 as in the messages, at the place that phoff
    // gives. The fill of 0x77 leaves the fields not set here, such as the flags, at a value that
    // is neither 0 nor a sound size.
    void Header(unsigned number, uint32_t type, uint64_t offset, uint64_t filesz) {
        size_t at = phoff + (number - 1) * Entry();
        memset(&bytes[at], 0x77, Entry());
        Put(bytes, at, type, 4);
        Put(bytes, at + Offset(), offset, Word());
        // The address and the size in memory are put right beside the offset and the size in the
        // file, and differ from them in the top byte of 32 bits. A reader that took the wrong one
        // of a pair would compute an end far beyond the file: for segment 3, 0x5B0000FF in place
        // of 0xFF.
        Put(bytes, at + Filesz(), filesz, Word());
        // p_vaddr, then p_paddr and p_memsz (p_flags first in ELF64)
        Put(bytes, at + Offset() + Word(), 0x9A000000 | offset, Word());
        Put(bytes, at + Filesz() + Word(), 0x5B000000 | filesz, Word());
    }
    void Table(size_t at) {
        // Comes first because Header() places its records from it. The file's own field is set to
        // the same value on the next line, so that reader and fixture agree until a row changes
        // one of them.
        phoff = at;
        Put(bytes, Phoff(), at, Word());
        Header(1, 1, 0, 0x201);
        // This segment would end at 0x10010, far past the file, so the sound file is whole only
        // because its type is not that of a loaded segment. The type differs from 1 in its highest
        // byte alone, so the whole field has to be compared.
        Header(2, 0x60000001, 0x10000, 0x10);
        // 0x201 + 0xFF is 0x300, the size of the file: the last byte belongs to this segment, and
        // a file one byte shorter is cut.
        Header(3, 1, 0x201, 0xFF);
    }
    explicit ElfFile(bool w) : wide(w) {
        // Only the ELF header is cleared, 64 or 52 bytes; the rest keeps its fill of 0xEE. This
        // comes before the fields are written, since it would wipe them.
        memset(bytes.data(), 0, wide ? 64 : 52);
        memcpy(bytes.data(), "\177ELF", 4);
        // The class, the byte order and the version. The reader must go by the class byte to
        // choose its offsets, and the rows that put 0 or 3 there, or another byte order, expect
        // the file to be foreign.
        bytes[4] = wide ? 2 : 1, bytes[5] = 1, bytes[6] = 1;
        Put(bytes, 16, 0x03, 2);                                        // e_type
        Put(bytes, 18, 0x3E, 2);                                        // e_machine
        Put(bytes, 20, 1, 4);                                           // e_version
        Put(bytes, 24, wide ? 0xAB00000000001234 : 0xAB001234, Word()); // e_entry
        // This field lies right after the table's offset. The header size and the table fields
        // written below likewise lie right beside the program headers' size and count, so a field
        // taken from next door gives a wrong number and not a harmless 0.
        Put(bytes, Phoff() + Word(), 0x777, Word());                    // e_shoff
        Put(bytes, Phentsize() - 2, wide ? 64 : 52, 2);                 // e_ehsize
        Put(bytes, Phentsize(), Entry(), 2);
        Put(bytes, Phnum(), 3, 2);
        Put(bytes, Phnum() + 2, wide ? 64 : 40, 2); // e_shentsize
        Put(bytes, Phnum() + 4, 5, 2);              // e_shnum
        Table(0x40);
    }
};

// What the file's reader answers, as a user would read it.
std::string Answer(FileCut (*reader)(const uint8_t *, size_t), const std::vector<uint8_t> &bytes) {
    FileCut cut = reader(bytes.data(), bytes.size());
    if (cut.part == FILE_WHOLE) return "whole";
    if (cut.part == FILE_FOREIGN) return "foreign";
    return DescribeCut(cut, bytes.size());
}

// Every row is run on both classes. The answers part where the layouts do: 65535 headers from byte
// 64 end at 64 + 65535 * 32 = 2097184 in ELF32 and at 64 + 65535 * 56 = 3670024 in ELF64. Near the
// top of 64 bits, an end that can still be counted is named, and one that cannot is reported as
// past the largest number; a sum that wrapped would look like a small, whole segment.
TEST(ModuleHeaders, ElfFiles) {
    const struct {
        const char *change;
        void (*apply)(ElfFile &);
        const char *answer32, *answer64;
    } cases[] = {
        {"sound", [](ElfFile &) {}, "whole", "whole"},
        {"one byte short", [](ElfFile &f) { f.bytes.pop_back(); },
         "segment 3 ends at byte 768 of a file of 767 bytes",
         "segment 3 ends at byte 768 of a file of 767 bytes"},
        {"segment 1 a byte longer", [](ElfFile &f) { f.Header(1, 1, 0, 0x301); },
         "segment 1 ends at byte 769 of a file of 768 bytes",
         "segment 1 ends at byte 769 of a file of 768 bytes"},
        {"segment 1 at the file's end", [](ElfFile &f) { f.Header(1, 1, 0x2FF, 1); }, "whole",
         "whole"},
        {"segment 1 a byte past it", [](ElfFile &f) { f.Header(1, 1, 0x300, 1); },
         "segment 1 ends at byte 769 of a file of 768 bytes",
         "segment 1 ends at byte 769 of a file of 768 bytes"},
        {"segment 1 of 2^24 bytes", [](ElfFile &f) { f.Header(1, 1, 0, 0x1000000); },
         "segment 1 ends at byte 16777216 of a file of 768 bytes",
         "segment 1 ends at byte 16777216 of a file of 768 bytes"},
        {"segment 1 at 2^24", [](ElfFile &f) { f.Header(1, 1, 0x1000000, 1); },
         "segment 1 ends at byte 16777217 of a file of 768 bytes",
         "segment 1 ends at byte 16777217 of a file of 768 bytes"},
        {"segment 1 of all the bytes there are",
         [](ElfFile &f) { f.Header(1, 1, 0x10, f.wide ? UINT64_MAX : UINT32_MAX); },
         "segment 1 ends at byte 4294967311 of a file of 768 bytes",
         "segment 1 ends past byte 18446744073709551615 of a file of 768 bytes"},
        {"segment 1 to the last byte that 64 bits count",
         [](ElfFile &f) { f.Header(1, 1, 0x10, f.wide ? UINT64_MAX - 0x10 : 0); }, "whole",
         "segment 1 ends at byte 18446744073709551615 of a file of 768 bytes"},
        {"segment 1 of 2^56 bytes", [](ElfFile &f) { f.Header(1, 1, 0, uint64_t(1) << 56); },
         "whole", "segment 1 ends at byte 72057594037927936 of a file of 768 bytes"},
        {"segment 2 loaded", [](ElfFile &f) { f.Header(2, 1, 0x10000, 0x10); },
         "segment 2 ends at byte 65552 of a file of 768 bytes",
         "segment 2 ends at byte 65552 of a file of 768 bytes"},
        {"segment 2 of type 0x01000001", [](ElfFile &f) { f.Header(2, 0x01000001, 0x10000, 1); },
         "whole", "whole"},
        {"no program headers", [](ElfFile &f) { Put(f.bytes, f.Phnum(), 0, 2); }, "whole", "whole"},
        {"segment 3 cut away, its header too",
         [](ElfFile &f) {
             // With the count at 2, the file may end at 0x201, where segment 1 does. The next row
             // cuts the file at the same byte but leaves the count at 3, so there the cut is
             // reported.
             Put(f.bytes, f.Phnum(), 2, 2);
             f.bytes.resize(0x201);
         },
         "whole", "whole"},
        {"segment 3 cut away, not its header", [](ElfFile &f) { f.bytes.resize(0x201); },
         "segment 3 ends at byte 768 of a file of 513 bytes",
         "segment 3 ends at byte 768 of a file of 513 bytes"},
        {"65535 program headers", [](ElfFile &f) { Put(f.bytes, f.Phnum(), 0xFFFF, 2); },
         "its program headers end at byte 2097184 of a file of 768 bytes",
         "its program headers end at byte 3670024 of a file of 768 bytes"},
        {"program headers at the file's end",
         [](ElfFile &f) { f.Table(f.bytes.size() - 3 * f.Entry()); }, "whole", "whole"},
        {"program headers a byte past it",
         [](ElfFile &f) {
             // The table is first laid so that it ends exactly at byte 768, from 672 in ELF32 and
             // from 600 in ELF64.
             f.Table(f.bytes.size() - 3 * f.Entry());
             // Only the field in the file moves on by one; the records stay. The table now ends at
             // byte 769, and the reader must say so before it reads any record from the shifted
             // place.
             Put(f.bytes, f.Phoff(), f.phoff + 1, f.Word());
         },
         "its program headers end at byte 769 of a file of 768 bytes",
         "its program headers end at byte 769 of a file of 768 bytes"},
        {"program headers at 2^24",
         [](ElfFile &f) { Put(f.bytes, f.Phoff(), 0x1000000, f.Word()); },
         "its program headers end at byte 16777312 of a file of 768 bytes",
         "its program headers end at byte 16777384 of a file of 768 bytes"},
        {"program headers a byte too small",
         [](ElfFile &f) { Put(f.bytes, f.Phentsize(), f.Entry() - 1, 2); }, "foreign", "foreign"},
        {"program headers a byte too large",
         [](ElfFile &f) { Put(f.bytes, f.Phentsize(), f.Entry() + 1, 2); }, "foreign", "foreign"},
        {"program headers 256 bytes too large",
         [](ElfFile &f) { Put(f.bytes, f.Phentsize(), f.Entry() + 256, 2); }, "foreign", "foreign"},
        {"class 0", [](ElfFile &f) { f.bytes[4] = 0; }, "foreign", "foreign"},
        {"class 3", [](ElfFile &f) { f.bytes[4] = 3; }, "foreign", "foreign"},
        {"big-endian", [](ElfFile &f) { f.bytes[5] = 2; }, "foreign", "foreign"},
        {"no byte order", [](ElfFile &f) { f.bytes[5] = 0; }, "foreign", "foreign"},
        {"magic ELG", [](ElfFile &f) { f.bytes[3] = 'G'; }, "foreign", "foreign"},
        {"3 bytes", [](ElfFile &f) { f.bytes.resize(3); }, "foreign", "foreign"},
        {"the magic alone", [](ElfFile &f) { f.bytes.resize(4); },
         "its ELF identification ends at byte 16 of a file of 4 bytes",
         "its ELF identification ends at byte 16 of a file of 4 bytes"},
        {"identification one short", [](ElfFile &f) { f.bytes.resize(15); },
         "its ELF identification ends at byte 16 of a file of 15 bytes",
         "its ELF identification ends at byte 16 of a file of 15 bytes"},
        {"identification alone", [](ElfFile &f) { f.bytes.resize(16); },
         "its ELF header ends at byte 52 of a file of 16 bytes",
         "its ELF header ends at byte 64 of a file of 16 bytes"},
        {"ELF header one short", [](ElfFile &f) { f.bytes.resize(f.wide ? 63 : 51); },
         "its ELF header ends at byte 52 of a file of 51 bytes",
         "its ELF header ends at byte 64 of a file of 63 bytes"},
        {"ELF header alone", [](ElfFile &f) { f.bytes.resize(f.wide ? 64 : 52); },
         "its program headers end at byte 160 of a file of 52 bytes",
         "its program headers end at byte 232 of a file of 64 bytes"},
    };
    for (const auto &c : cases)
        for (bool wide : {false, true}) {
            // A new file for each class and row, as the changes also cut the vector itself.
            ElfFile file(wide);
            c.apply(file);
            EXPECT_EQ(Answer(ReadElfFile, file.bytes), wide ? c.answer64 : c.answer32)
                << c.change << (wide ? " (ELF64)" : " (ELF32)");
        }
}

// A module file of 2048 bytes: the PE header at 0x80, the optional header
// of either form, 1024 bytes of headers, and three sections: two with raw
// data, the second ending at the file's end, and one with none that points
// past it.
struct PeFile {
    // Unlike the image above, this is shortened by cutting the vector, as a file on disk would be.
    // What lies past the headers keeps the fill of 0xEE.
    std::vector<uint8_t> bytes = std::vector<uint8_t>(0x800, 0xEE);
    bool plus;

    PeHeader *Pe(void) { return At<PeHeader>(bytes, 0x80); }
    OptionalHeader *Optional(void) { return At<OptionalHeader>(bytes, 0x98); }
    SectionHeader *Section(unsigned number) {
        // The same reckoning as for the image: the table follows the optional header, at byte 376
        // for PE32 and 392 for PE32+.
        return At<SectionHeader>(bytes, 0x98 + Pe()->optionalSize + (number - 1) * 40);
    }
    explicit PeFile(bool p) : plus(p) {
        // The zeros matter beyond tidiness: with an optional header of 64 bytes the table is read
        // from byte 216, and the blank records found there have no raw data, so the file counts as
        // whole.
        memset(bytes.data(), 0, 0x400);
        memcpy(bytes.data(), "MZ\x90", 3);
        At<DosHeader>(bytes, 0)->pe = 0x80;
        memcpy(Pe()->signature, "PE\0\0", 4);
        Pe()->machine       = plus ? 0x8664 : 0x14C;
        Pe()->sections      = 3;
        // Set before the records are written, because Section() finds them through it.
        Pe()->optionalSize  = plus ? 240 : 224;
        Optional()->magic   = plus ? 0x20B : 0x10B;
        Optional()->image   = 0x4000;
        // The parts of the file meet without gaps: headers to 0x400, section 1 to 0x600, section 2
        // to 0x800, the file's end. Section 3 points to 0x9000 but has no raw bytes, so its offset
        // must not count; given one byte, it ends at 36865. The sizes in memory differ from the
        // raw sizes, and only the raw ones matter for a file.
        Optional()->headers = 0x400;
        *Section(1)         = {".text", 0x180, 0x1000, 0x200, 0x400, {}, 0x60000020};
        *Section(2)         = {".data", 0x100, 0x2000, 0x200, 0x600, {}, 0xC0000040};
        *Section(3)         = {".bss", 0x800, 0x3000, 0, 0x9000, {}, 0xC0000080};
        // Past the table, a record that the count leaves out.
        *Section(4) = {".extra", 0x100, 0x4000, 0x200, 0x9000, {}, 0x40000040};
    }
    // The end of three records whatever the count field says: byte 496 for PE32, 512 for PE32+.
    size_t TableEnd(void) { return 0x98 + Pe()->optionalSize + 3 * 40; }
};

// The rows also fix which cut is named when several apply. A file that ends with its table is told
// that its headers end at byte 1024, but one byte less and the table is named instead. Only a part
// that is whole can be trusted to say where the next one lies.
TEST(ModuleHeaders, PeFiles) {
    const struct {
        const char *change;
        void (*apply)(PeFile &);
        const char *answer32, *answer64; // PE32, PE32+
    } cases[] = {
        {"sound", [](PeFile &) {}, "whole", "whole"},
        {"one byte short", [](PeFile &f) { f.bytes.pop_back(); },
         "section 2 ends at byte 2048 of a file of 2047 bytes",
         "section 2 ends at byte 2048 of a file of 2047 bytes"},
        {"section 1 a byte past the end", [](PeFile &f) { f.Section(1)->raw = 0x601; },
         "section 1 ends at byte 2049 of a file of 2048 bytes",
         "section 1 ends at byte 2049 of a file of 2048 bytes"},
        {"section 3 with raw data", [](PeFile &f) { f.Section(3)->rawSize = 1; },
         "section 3 ends at byte 36865 of a file of 2048 bytes",
         "section 3 ends at byte 36865 of a file of 2048 bytes"},
        {"no sections", [](PeFile &f) { f.Pe()->sections = 0; }, "whole", "whole"},
        {"headers at the file's end", [](PeFile &f) { f.Optional()->headers = 0x800; }, "whole",
         "whole"},
        {"headers a byte past it", [](PeFile &f) { f.Optional()->headers = 0x801; },
         "its headers end at byte 2049 of a file of 2048 bytes",
         "its headers end at byte 2049 of a file of 2048 bytes"},
        {"section table at the file's end", [](PeFile &f) { f.bytes.resize(f.TableEnd()); },
         "its headers end at byte 1024 of a file of 496 bytes",
         "its headers end at byte 1024 of a file of 512 bytes"},
        {"section table one short", [](PeFile &f) { f.bytes.resize(f.TableEnd() - 1); },
         "its section table ends at byte 496 of a file of 495 bytes",
         "its section table ends at byte 512 of a file of 511 bytes"},
        {"65535 sections", [](PeFile &f) { f.Pe()->sections = 0xFFFF; },
         "its section table ends at byte 2621776 of a file of 2048 bytes",
         "its section table ends at byte 2621792 of a file of 2048 bytes"},
        {"optional header alone", [](PeFile &f) { f.bytes.resize(0x98 + f.Pe()->optionalSize); },
         "its section table ends at byte 496 of a file of 376 bytes",
         "its section table ends at byte 512 of a file of 392 bytes"},
        {"optional header one short",
         [](PeFile &f) { f.bytes.resize(0x97 + f.Pe()->optionalSize); },
         "its optional header ends at byte 376 of a file of 375 bytes",
         "its optional header ends at byte 392 of a file of 391 bytes"},
        {"optional header of 63", [](PeFile &f) { f.Pe()->optionalSize = 63; }, "foreign",
         "foreign"},
        {"optional header of 64, its table blank", [](PeFile &f) { f.Pe()->optionalSize = 64; },
         "whole", "whole"},
        {"magic 0x10A", [](PeFile &f) { f.Optional()->magic = 0x10A; }, "foreign", "foreign"},
        {"magic 0x10C", [](PeFile &f) { f.Optional()->magic = 0x10C; }, "foreign", "foreign"},
        {"magic 0x20A", [](PeFile &f) { f.Optional()->magic = 0x20A; }, "foreign", "foreign"},
        {"magic 0x20C", [](PeFile &f) { f.Optional()->magic = 0x20C; }, "foreign", "foreign"},
        {"ROM magic", [](PeFile &f) { f.Optional()->magic = 0x107; }, "foreign", "foreign"},
        {"PE header alone", [](PeFile &f) { f.bytes.resize(0x98); },
         "its optional header ends at byte 376 of a file of 152 bytes",
         "its optional header ends at byte 392 of a file of 152 bytes"},
        {"PE header one short", [](PeFile &f) { f.bytes.resize(0x97); },
         "its PE header ends at byte 152 of a file of 151 bytes",
         "its PE header ends at byte 152 of a file of 151 bytes"},
        {"the signature alone", [](PeFile &f) { f.bytes.resize(0x84); },
         "its PE header ends at byte 152 of a file of 132 bytes",
         "its PE header ends at byte 152 of a file of 132 bytes"},
        {"signature PX alone",
         [](PeFile &f) {
             // The second letter is already wrong in the four bytes that remain, so the file is
             // foreign and not a PE file cut short. With the right signature and the same length,
             // the row before expects the cut.
             f.bytes[0x81] = 'X';
             f.bytes.resize(0x84);
         },
         "foreign", "foreign"},
        {"signature cut short",
         [](PeFile &f) {
             // Three bytes of the signature remain and they match, so the file counts as cut. The
             // X has to be written before the resize, while the index is still within the vector;
             // a reader that compared all four bytes would meet it and answer foreign.
             f.bytes[0x83] = 'X'; // past the end, never read
             f.bytes.resize(0x83);
         },
         "its PE header ends at byte 152 of a file of 131 bytes",
         "its PE header ends at byte 152 of a file of 131 bytes"},
        {"signature PE\\0X", [](PeFile &f) { f.bytes[0x83] = 'X'; }, "foreign", "foreign"},
        {"PE header far", [](PeFile &f) { At<DosHeader>(f.bytes, 0)->pe = 0xFFFFFFF0; },
         "its PE header ends at byte 4294967304 of a file of 2048 bytes",
         "its PE header ends at byte 4294967304 of a file of 2048 bytes"},
        {"DOS header one short", [](PeFile &f) { f.bytes.resize(63); },
         "its DOS header ends at byte 64 of a file of 63 bytes",
         "its DOS header ends at byte 64 of a file of 63 bytes"},
        {"the magic alone", [](PeFile &f) { f.bytes.resize(2); },
         "its DOS header ends at byte 64 of a file of 2 bytes",
         "its DOS header ends at byte 64 of a file of 2 bytes"},
        {"1 byte", [](PeFile &f) { f.bytes.resize(1); }, "foreign", "foreign"},
        {"magic MX", [](PeFile &f) { f.bytes[1] = 'X'; }, "foreign", "foreign"},
        {"magic ZZ", [](PeFile &f) { f.bytes[0] = 'Z'; }, "foreign", "foreign"},
    };
    for (const auto &c : cases)
        for (bool plus : {false, true}) {
            // Built anew for each form and row, since a row may both change fields and cut the
            // bytes.
            PeFile file(plus);
            c.apply(file);
            EXPECT_EQ(Answer(ReadPeFile, file.bytes), plus ? c.answer64 : c.answer32)
                << c.change << (plus ? " (PE32+)" : " (PE32)");
        }
}

#ifndef _WIN32
// ---- the loader's program headers of a loaded object

struct Segment {
    // The fields a row sets, in one order for both ELF classes. The native header orders them
    // differently in 32 and 64 bits, so the rows cannot be written as native headers directly.
    uint32_t type, flags;
    uint64_t vaddr, memsz;
};

TEST(ModuleHeaders, ElfSegments) {
    // TOP + 0xFFFF is the last address there is. A segment at 0x1000 of 0xEFFF bytes ends right
    // there and is accepted; with 0xF000 bytes its end would wrap to 0, and the header is refused
    // by its number.
    const uintptr_t BASE = 0x10000000, TOP = UINTPTR_MAX - 0xFFFF;
    // A linker's usual layout: headers and read-only data, code, then data
    // of which the start is made read-only after relocation.
    const std::vector<Segment> usual = {{PT_LOAD, PF_R, 0, 0x1000},
                                        {PT_LOAD, PF_R | PF_X, 0x1000, 0x2000},
                                        {PT_LOAD, PF_R | PF_W, 0x3000, 0x2000},
                                        {PT_DYNAMIC, PF_R | PF_W, 0x3800, 0x200},
                                        {PT_GNU_RELRO, PF_R, 0x3000, 0x800},
                                        {PT_NOTE, PF_R, 0x200, 0x40}};
    // A read-only range takes away write access alone and splits the segments it touches. Laid
    // from 0x1800 to 0x2800 over an RWX and an RW segment, it leaves 1800-2000 RX and 2000-2800 R,
    // with the outer pieces unchanged. Its header may come before the segment's. Segments of no
    // size are passed over, even where their address lies past the end of the address space.
    const struct {
        const char *change;
        uintptr_t base;
        std::vector<Segment> segments;
        const char *map; // or the refusal
    } cases[] = {
        {"usual", BASE, usual, "0-1000 R, 1000-3000 RX, 3000-3800 R, 3800-5000 RW"},
        {"no read-only range",
         BASE,
         {usual.begin(), usual.begin() + 4},
         "0-1000 R, 1000-3000 RX, 3000-5000 RW"},
        {"read-only range inside data",
         BASE,
         {{PT_LOAD, PF_R | PF_W, 0x3000, 0x2000}, {PT_GNU_RELRO, PF_R, 0x3400, 0x400}},
         "3000-3400 RW, 3400-3800 R, 3800-5000 RW"},
        {"read-only range at the last segment's end",
         BASE,
         {{PT_LOAD, PF_R, 0, 0x1000},
          {PT_LOAD, PF_R | PF_W, 0x3000, 0x2000},
          {PT_GNU_RELRO, PF_R, 0x4000, 0x1000}},
         "0-1000 R, 3000-4000 RW, 4000-5000 R"},
        {"read-only range over two segments",
         BASE,
         {{PT_LOAD, PF_R | PF_W | PF_X, 0x1000, 0x1000},
          {PT_LOAD, PF_R | PF_W, 0x2000, 0x1000},
          {PT_GNU_RELRO, PF_R, 0x1800, 0x1000}},
         "1000-1800 RWX, 1800-2000 RX, 2000-2800 R, 2800-3000 RW"},
        {"read-only range first",
         BASE,
         {{PT_GNU_RELRO, PF_R, 0x3000, 0x400}, {PT_LOAD, PF_R | PF_W, 0x3000, 0x2000}},
         "3000-3400 R, 3400-5000 RW"},
        {"read-only range of no size",
         BASE,
         {{PT_LOAD, PF_R | PF_W, 0x3000, 0x2000}, {PT_GNU_RELRO, PF_R, 0x3400, 0}},
         "3000-5000 RW"},
        {"write only, execute only, neither",
         BASE,
         {{PT_LOAD, PF_W, 0, 0x1000}, {PT_LOAD, PF_X, 0x1000, 0x1000}, {PT_LOAD, 0, 0x2000, 0x10}},
         "0-1000 W, 1000-2000 X, 2000-2010 -"},
        {"every access", BASE, {{PT_LOAD, PF_R | PF_W | PF_X, 0x400, 0x10}}, "400-410 RWX"},
        {"a loaded segment of no size inside another",
         BASE,
         {{PT_LOAD, PF_R, 0, 0x1000}, {PT_LOAD, PF_R | PF_W, 0x800, 0}},
         "0-1000 R"},
        {"segments out of address order",
         BASE,
         {{PT_LOAD, PF_R | PF_W, 0x3000, 0x1000}, {PT_LOAD, PF_R, 0, 0x3000}},
         "0-3000 R, 3000-4000 RW"},
        {"segments a byte apart",
         BASE,
         {{PT_LOAD, PF_R, 0, 0x1000}, {PT_LOAD, PF_R | PF_X, 0x1001, 0x10}},
         "0-1000 R, 1001-1011 RX"},
        {"segments overlapping by a byte",
         BASE,
         {{PT_LOAD, PF_R, 0, 0x1000}, {PT_DYNAMIC, PF_R, 0, 0x10}, {PT_LOAD, PF_R, 0xFFF, 0x10}},
         "the segments of program headers 1 and 3 overlap"},
        {"overlapping, the later header first",
         BASE,
         {{PT_NOTE, PF_R, 0, 0x10}, {PT_LOAD, PF_R, 0x2000, 0x1000}, {PT_LOAD, PF_R, 0, 0x2001}},
         "the segments of program headers 2 and 3 overlap"},
        {"no headers", BASE, {}, "the loader lists no segments of it"},
        {"none loaded",
         BASE,
         {{PT_DYNAMIC, PF_R, 0, 0x100}, {PT_GNU_RELRO, PF_R, 0, 0x100}, {PT_LOAD, PF_R, 0, 0}},
         "the loader lists no segments of it"},
        {"ending at the last address", TOP, {{PT_LOAD, PF_R, 0x1000, 0xEFFF}}, "1000-ffff R"},
        {"a byte past it",
         TOP,
         {{PT_NOTE, PF_R, 0, 0x10}, {PT_LOAD, PF_R, 0, 0x1000}, {PT_LOAD, PF_R, 0x1000, 0xF000}},
         "program header 3 runs past the end of the address space"},
        {"beginning past it",
         TOP,
         {{PT_LOAD, PF_R, 0x10000, 1}},
         "program header 1 runs past the end of the address space"},
        {"far past it",
         TOP,
         {{PT_LOAD, PF_R, 0x1000, UINTPTR_MAX}},
         "program header 1 runs past the end of the address space"},
        {"a read-only range past it",
         TOP,
         {{PT_LOAD, PF_R | PF_W, 0, 0x1000}, {PT_GNU_RELRO, PF_R, 0x800, 0xF800}},
         "program header 2 runs past the end of the address space"},
        {"past it, but of no size",
         TOP,
         {{PT_LOAD, PF_R, 0, 0x10}, {PT_LOAD, PF_R, 0x20000, 0}},
         "0-10 R"},
    };
    // Shared by all the rows, so here too the reader must drop the parts of the call before,
    // including those left ahead of a refusal.
    std::vector<ImagePart> parts;
    for (const auto &c : cases)
        for (uint32_t type : {PT_LOAD, PT_GNU_RELRO}) {
            std::vector<ElfW(Phdr)> headers;
            for (const Segment &s : c.segments) {
                ElfW(Phdr) h = {};
                // Set by name because the order of the fields depends on the class. The 64-bit
                // values narrow to the native width, which the rows allow for by taking their
                // largest size from UINTPTR_MAX.
                h.p_type = s.type, h.p_flags = s.flags, h.p_vaddr = s.vaddr, h.p_memsz = s.memsz;
                headers.push_back(h);
            }
            // One header more beyond the count, over every other: a segment,
            // or a range made read-only.
            ElfW(Phdr) beyond = {};
            // From offset 0 over 0x100000 bytes it covers the other segments near BASE and runs
            // past the address space from TOP. Read as a segment it would overlap or be refused;
            // read as a read-only range it would take the write access from the data.
            beyond.p_type = type, beyond.p_flags = PF_R, beyond.p_memsz = 0x100000;
            headers.push_back(beyond);
            std::string why;
            // The count is that of the row's segments, one less than the vector holds. For the row
            // without headers it is 0, while the pointer still leads to the extra one.
            bool read = ReadElfSegments(c.base, headers.data(), c.segments.size(), parts, why);
            EXPECT_EQ(read ? Listed(parts, c.base) : why, c.map) << c.change;
            EXPECT_EQ(read, why.empty()) << c.change;
        }
}
#endif

} // namespace
