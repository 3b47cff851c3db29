// Clicks on the faceplate: the gauge's mouse areas by pixel. The script's
// click and the window's are these.
#ifndef HOST_MODULE_CLICKS_H
#define HOST_MODULE_CLICKS_H

#include <stdint.h>

// Calls the routine of the first clickable area that holds the faceplate
// pixel; says "click: no area at X Y" when none does.
void Click(int32_t x, int32_t y);
// The cursor value of the area that a click at the pixel would reach; false
// when none would.
bool CursorAt(int32_t x, int32_t y, int32_t &cursor);

#endif
