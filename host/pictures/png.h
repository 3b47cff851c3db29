// Writes a canvas as a PNG file.
#ifndef HOST_PICTURES_PNG_H
#define HOST_PICTURES_PNG_H

#include <string>

#include "draw.h"

// False with the system's reason in why.
bool WritePng(const std::string &path, const Canvas &canvas, std::string &why);

#endif
