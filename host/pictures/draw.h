// Drawing the panel into a pixel buffer: the pictures as the host loaded
// them and the readouts as seven-segment digits. Knows nothing of modules,
// so the PNG writer and a live window can share it.
#ifndef HOST_PICTURES_DRAW_H
#define HOST_PICTURES_DRAW_H

#include <stdint.h>
#include <string>
#include <vector>

#include "bitmap.h"
#include "gauge_bitmaps.h"

// One thing drawn over what lies below it.
struct PanelLayer {
    enum Kind { PICTURE, READOUT } kind = PICTURE;
    int x = 0, y = 0; // faceplate pixels

    const Bitmap *bitmap = nullptr; // PICTURE
    bool blackSeeThrough = false;   // its pure-black pixels show what lies below

    int width = 0, height = 0;     // READOUT: the text box
    uint32_t textColour       = 0; // 0x00RRGGBB, as every colour of gauge-host
    uint32_t backgroundColour = 0;
    int cells                 = 1; // character positions across the box
    std::string text;              // centred in the box

    bool operator==(const PanelLayer &) const = default;
};

// The panel at one moment, bottom layer first. Two equal views draw the
// same picture: the bitmaps they point at stay as they were read.
struct PanelView {
    int width = 0, height = 0;
    std::vector<PanelLayer> layers;
    uint64_t bitmapsRead = 0; // which reading of the bitmaps the layers point into

    bool operator==(const PanelView &) const = default;
};

// Four bytes a pixel, red, green, blue, alpha, top row first.
struct Canvas {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    int faceplateWidth = 0, faceplateHeight = 0; // the panel's size that it shows
};

// scale: each faceplate pixel becomes scale by scale pixels.
void RenderPanel(const PanelView &view, int scale, Canvas &canvas);
// The scales and the widths that a panel is drawn at: up to MOST_SCALE
// times its size, and from a tenth of the faceplate's width to MOST_SCALE
// times it; and no picture drawn of a faceplate that the module check lets
// through is more than MOST_PICTURE_SIDE pixels a side.
enum {
    MOST_SCALE        = 8,
    LEAST_WIDTH       = GaugeBitmaps[FACEPLATE].width / 10,
    MOST_WIDTH        = MOST_SCALE * GaugeBitmaps[FACEPLATE].width,
    MOST_PICTURE_SIDE = 8192,
};

// The height of a panel drawn width pixels across, in proportion.
int HeightAtWidth(int panelWidth, int panelHeight, int width);
// width pixels across, the height in proportion: the pictures resampled,
// the readouts drawn at that size.
void RenderPanelAtWidth(const PanelView &view, int width, Canvas &canvas);

#endif
