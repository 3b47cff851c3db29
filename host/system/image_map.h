// Each system's reader of a loaded module's map, the entry mapModule of
// its table; a file apart, as the module's headers are its whole concern.
#ifndef HOST_SYSTEM_IMAGE_MAP_H
#define HOST_SYSTEM_IMAGE_MAP_H

#include "system.h"

// From the loader's own map of the object: its program headers.
bool ReadElfMap(Module *module, std::vector<ImagePart> &parts, std::string &why);
// From the image's headers, which the loader maps at the module's handle.
bool ReadPeMap(Module *module, std::vector<ImagePart> &parts, std::string &why);

#endif
