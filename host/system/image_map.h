// Each system's reader of a loaded module's map, the entry mapModule of
// its table; a file apart, as the module's headers are its whole concern.
// Each reader asks the system where the headers lie, then walks them apart
// from the system, so that the walk runs over any bytes as well.
#ifndef HOST_SYSTEM_IMAGE_MAP_H
#define HOST_SYSTEM_IMAGE_MAP_H

#include "system.h"

// From the loader's own map of the object: its program headers.
bool ReadElfMap(Module *module, std::vector<ImagePart> &parts, std::string &why);
// From the image's headers, which the loader maps at the module's handle.
bool ReadPeMap(Module *module, std::vector<ImagePart> &parts, std::string &why);

#ifndef _WIN32
#include <link.h>
// An object's map from its count program headers, as the loader keeps
// them for it, loaded at base.
bool ReadElfSegments(uintptr_t base, const ElfW(Phdr) * headers, size_t count,
                     std::vector<ImagePart> &parts, std::string &why);
#endif
// An image's map from its headers at base, of which only the first length
// bytes are read.
bool ReadPeHeaders(const uint8_t *base, size_t length, std::vector<ImagePart> &parts,
                   std::string &why);

// A part with the number of the header that gives it, which names it in a
// reason.
struct NumberedPart {
    ImagePart part;
    unsigned number;
};
// Sorts parts into address order and keeps them; false, with the numbers
// of two that overlap, when they do.
bool OrderParts(std::vector<NumberedPart> &numbered, std::vector<ImagePart> &parts, unsigned &first,
                unsigned &second);

#endif
