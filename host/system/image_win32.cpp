// The loaded image from its own headers, which the loader maps at the
// module's handle: the headers themselves, then each section with the
// protection its characteristics give it, all within SizeOfImage.
#include "image_map.h"

#include <algorithm>
#include <windows.h>

bool ReadPeMap(Module *module, std::vector<ImagePart> &parts, std::string &why) {
    uintptr_t base  = reinterpret_cast<uintptr_t>(module);
    const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    const auto *nt  = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE || nt->Signature != IMAGE_NT_SIGNATURE) {
        why = "no image headers at the module's handle";
        return false;
    }
    uintptr_t end = base + nt->OptionalHeader.SizeOfImage;
    parts.clear();
    parts.push_back(
        {base, std::min<uintptr_t>(end, base + nt->OptionalHeader.SizeOfHeaders), READABLE});
    const IMAGE_SECTION_HEADER *section = IMAGE_FIRST_SECTION(nt);
    for (unsigned i = 0; i < nt->FileHeader.NumberOfSections; i++, section++) {
        DWORD c    = section->Characteristics;
        DWORD size = section->Misc.VirtualSize ? section->Misc.VirtualSize : section->SizeOfRawData;
        uintptr_t begin = base + section->VirtualAddress;
        if (size == 0 || begin >= end) continue;
        unsigned access = (c & IMAGE_SCN_MEM_READ ? unsigned(READABLE) : 0) |
                          (c & IMAGE_SCN_MEM_WRITE ? unsigned(WRITABLE) : 0) |
                          (c & IMAGE_SCN_MEM_EXECUTE ? unsigned(EXECUTABLE) : 0);
        parts.push_back({begin, std::min<uintptr_t>(end, begin + size), access});
    }
    std::sort(parts.begin(), parts.end(),
              [](const ImagePart &a, const ImagePart &b) { return a.begin < b.begin; });
    return true;
}
