// Writes a canvas as a PNG file.
#ifndef HOST_PNG_H
#define HOST_PNG_H

#include "draw.h"

bool WritePng(const char *path, const Canvas &canvas);

#endif
