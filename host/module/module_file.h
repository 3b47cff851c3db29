// A module file looked at before the system's loader maps it: every part
// that the loader maps from the file must lie inside it, so that a file cut
// short is refused with a message, not a signal inside the loader. Only
// wholeness is judged here: a file that is no module of the format at all
// is left to the loader, whose reason says what it is. The readers are pure
// functions over the file's bytes, both formats in every build; the build's
// system takes its own.
#ifndef HOST_MODULE_MODULE_FILE_H
#define HOST_MODULE_MODULE_FILE_H

#include <stddef.h>
#include <stdint.h>
#include <string>

// What a reader found, the parts in the order they are read. Segments are
// numbered as the program header that names them, sections as their entry
// in the section table, each from 1.
enum FilePart {
    FILE_WHOLE,   // every part inside the file
    FILE_FOREIGN, // not a module of the format: the loader says why
    ELF_IDENTIFICATION,
    ELF_HEADER,
    ELF_PROGRAM_HEADERS,
    ELF_SEGMENT, // a loaded one: p_offset + p_filesz
    PE_DOS_HEADER,
    PE_HEADER, // the signature and the file header
    PE_OPTIONAL_HEADER,
    PE_SECTION_TABLE,
    PE_HEADERS, // SizeOfHeaders, which the loader maps from the start
    PE_SECTION, // its raw data: PointerToRawData + SizeOfRawData
};

// The first part that runs past the file's end: its number (0 for a
// header) and the byte it ends at, counted from 1, so that a part ending
// at the file's last byte ends at byte size.
struct FileCut {
    FilePart part;
    unsigned number;
    uint64_t end;
    bool beyond; // the end lies past what 64 bits count; end is UINT64_MAX
};

FileCut ReadElfFile(const uint8_t *bytes, size_t size);
FileCut ReadPeFile(const uint8_t *bytes, size_t size);

// "segment 2 ends at byte 8445 of a file of 5000 bytes"
std::string DescribeCut(const FileCut &cut, size_t size);

// This system's reader over the file at path: false with the cut described
// in why. A path that is no file which can be read is left to the loader,
// and passes.
bool ModuleFileWhole(const std::string &path, std::string &why);

#endif
