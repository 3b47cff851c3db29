// A 5 by 8 bitmap font for the window's status line and help, drawn into
// a canvas: the characters those texts hold, each FONT_ADVANCE pixels
// across and FONT_LINE a line, before scaling.
#ifndef HOST_PICTURES_FONT_H
#define HOST_PICTURES_FONT_H

#include <stdint.h>
#include <string>

#include "draw.h"

enum { FONT_ADVANCE = 6, FONT_HEIGHT = 8, FONT_LINE = 10 };

// Draws text with its top left corner at x, y, each font pixel size by size
// canvas pixels, clipped to the canvas; colour is 0x00RRGGBB. A character
// that the font lacks draws as '?'. Returns the x after the text.
int DrawText(Canvas &canvas, int x, int y, int size, const std::string &text, uint32_t colour);

#endif
