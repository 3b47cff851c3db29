// The loaded image from its own headers, which the loader maps at the
// module's handle: read no further than the pages there that can be read.
#include "image_map.h"

#include <windows.h>

enum : DWORD {
    PAGE_READABLE = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                    PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY
};

bool ReadPeMap(Module *module, std::vector<ImagePart> &parts, std::string &why) {
    const auto *base = reinterpret_cast<const uint8_t *>(module);
    MEMORY_BASIC_INFORMATION m;
    size_t length = 0;
    if (VirtualQuery(base, &m, sizeof m) == sizeof m && m.State == MEM_COMMIT &&
        (m.Protect & PAGE_READABLE) && !(m.Protect & PAGE_GUARD))
        length = m.RegionSize - size_t(base - static_cast<const uint8_t *>(m.BaseAddress));
    return ReadPeHeaders(base, length, parts, why);
}
