// The gauge's bitmaps: the numbers of their resources, the files of
// resources/ that the resource script takes them from, and their sizes.
// Plain #defines, for the resource script includes this file too.
#ifndef PANEL_BITMAPS_H
#define PANEL_BITMAPS_H

#define FACEPLATE_BITMAP 4096
#define FACEPLATE_FILE "faceplate.bmp"
#define FACEPLATE_WIDTH 340
#define FACEPLATE_HEIGHT 71

// The knob's icon: pushed in, then pulled out.
#define KNOB_PUSHED_BITMAP 8192
#define KNOB_PUSHED_FILE "knob_pushed.bmp"
#define KNOB_PULLED_BITMAP 8195
#define KNOB_PULLED_FILE "knob_pulled.bmp"
#define KNOB_SIDE 24

#endif
