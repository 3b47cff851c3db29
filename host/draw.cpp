/*
 * Draws a panel view into an RGBA canvas at a whole-number scale. RenderPanel sizes and blackens
 * the canvas, then paints the layers in list order, so a later layer covers an earlier one.
 * Pictures and readout boxes are filled as blocks of faceplate pixels; the characters of a readout
 * are built from bars, each a polygon in quarter pixels. Both ways end in Put, which clips to the
 * canvas, so the steps before it need no bounds checks of their own.
 */
#include "draw.h"

#include <algorithm>

// Geometry is kept in integers, in quarters of a faceplate pixel, and each
// canvas pixel is sampled at its centre: both builds draw the same pixels.
enum { Q = 4 };

// Wide integers because FillPolygon multiplies coordinates by each other and by its scale factor
// twice.
struct Point {
    int64_t x, y;
};

// Relies on rgba already holding width * height * 4 bytes, which RenderPanel sees to before any
// layer is drawn.
static void Put(Canvas &canvas, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height) return;
    uint8_t *p = &canvas.rgba[(size_t(y) * size_t(canvas.width) + size_t(x)) * 4];
    p[0]       = r;
    p[1]       = g;
    p[2]       = b;
    p[3]       = 255;
}

static void DrawPicture(Canvas &canvas, int scale, const PanelLayer &layer) {
    const Bitmap &bitmap = *layer.bitmap;
    for (int y = 0; y < bitmap.height; y++)
        for (int x = 0; x < bitmap.width; x++) {
            const uint8_t *c = &bitmap.rgb[(size_t(y) * size_t(bitmap.width) + size_t(x)) * 3];
            // Only exact black is skipped, leaving what earlier layers drew; a colour of 1, 0, 0
            // is still painted.
            if (layer.blackSeeThrough && c[0] == 0 && c[1] == 0 && c[2] == 0) continue;
            // One bitmap pixel becomes a block of scale by scale: at scale 2, column 3 of a layer
            // at x 10 fills canvas columns 26 and 27.
            for (int dy = 0; dy < scale; dy++)
                for (int dx = 0; dx < scale; dx++)
                    Put(canvas, (layer.x + x) * scale + dx, (layer.y + y) * scale + dy, c[0], c[1],
                        c[2]);
        }
}

// The colour holds red in its lowest byte, then green, then blue.
static void FillBox(Canvas &canvas, int scale, int x, int y, int w, int h, uint32_t colour) {
    for (int py = y * scale; py < (y + h) * scale; py++)
        for (int px = x * scale; px < (x + w) * scale; px++)
            Put(canvas, px, py, uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16));
}

// A convex polygon in quarter pixels, filled where it holds a pixel centre.
static void FillPolygon(Canvas &canvas, int scale, const Point *points, int n, uint32_t colour) {
    int64_t left = points[0].x, right = left, top = points[0].y, bottom = top;
    for (int i = 1; i < n; i++) {
        left   = std::min(left, points[i].x);
        right  = std::max(right, points[i].x);
        top    = std::min(top, points[i].y);
        bottom = std::max(bottom, points[i].y);
    }
    // A canvas pixel p has its centre at (2p + 1) / (2 scale) faceplate
    // pixels: compare everything scaled by 2 scale.
    int64_t k = 2 * scale;
    // The division drops fractions, so the bounding box is widened by a pixel on each side; the
    // edge test below decides what is really filled.
    for (int64_t py = top * scale / Q - 1; py <= bottom * scale / Q + 1; py++)
        for (int64_t px = left * scale / Q - 1; px <= right * scale / Q + 1; px++) {
            // At scale 1, pixel 3 gives 4 * 7 = 28, and a corner at 14 quarters (3.5 pixels) times
            // k = 2 is also 28: the pixel's centre.
            int64_t sx = Q * (2 * px + 1), sy = Q * (2 * py + 1);
            bool below = false, above = false;
            for (int i = 0; i < n; i++) {
                const Point &a = points[i], &b = points[(i + 1) % n];
                // Only the sign matters: it tells on which side of the edge from a to b the centre
                // lies.
                int64_t cross = (b.x - a.x) * k * (sy - a.y * k) - (b.y - a.y) * k * (sx - a.x * k);
                below |= cross < 0;
                above |= cross > 0;
            }
            // Signs that don't conflict mean inside, whichever way round the points run. A centre
            // exactly on an edge gives zero and is filled.
            if (!(below && above))
                Put(canvas, int(px), int(py), uint8_t(colour), uint8_t(colour >> 8),
                    uint8_t(colour >> 16));
        }
}

// Segments a to g: top, upper right, lower right, bottom, lower left, upper
// left, middle.
enum : unsigned {
    SEG_A = 1,
    SEG_B = 2,
    SEG_C = 4,
    SEG_D = 8,
    SEG_E = 16,
    SEG_F = 32,
    SEG_G = 64,
};

// Any character but a digit or a minus lights nothing, yet still takes up its cell.
static unsigned Segments(char c) {
    static const unsigned digits[10] = {
        SEG_A | SEG_B | SEG_C | SEG_D | SEG_E | SEG_F,         // 0
        SEG_B | SEG_C,                                         // 1
        SEG_A | SEG_B | SEG_D | SEG_E | SEG_G,                 // 2
        SEG_A | SEG_B | SEG_C | SEG_D | SEG_G,                 // 3
        SEG_B | SEG_C | SEG_F | SEG_G,                         // 4
        SEG_A | SEG_C | SEG_D | SEG_F | SEG_G,                 // 5
        SEG_A | SEG_C | SEG_D | SEG_E | SEG_F | SEG_G,         // 6
        SEG_A | SEG_B | SEG_C,                                 // 7
        SEG_A | SEG_B | SEG_C | SEG_D | SEG_E | SEG_F | SEG_G, // 8
        SEG_A | SEG_B | SEG_C | SEG_D | SEG_F | SEG_G,         // 9
    };
    if (c >= '0' && c <= '9') return digits[c - '0'];
    return c == '-' ? unsigned(SEG_G) : 0u;
}

// A digit is 9 by 20 pixels with bars 2 thick, bevelled at the ends and
// half a pixel apart.
enum {
    GLYPH_W = 9 * Q,
    GLYPH_H = 20 * Q,
    BAR     = 2 * Q,
    GAP     = Q / 2,
};

// Here x is the glyph's left side and y the bar's centre line.
static void HorizontalBar(Canvas &canvas, int scale, int64_t x, int64_t y, uint32_t colour) {
    int64_t x0 = x + GAP, x1 = x + GLYPH_W - GAP, h = BAR / 2;
    Point p[6] = {{x0, y}, {x0 + h, y - h}, {x1 - h, y - h},
                  {x1, y}, {x1 - h, y + h}, {x0 + h, y + h}};
    FillPolygon(canvas, scale, p, 6, colour);
}

static void VerticalBar(Canvas &canvas, int scale, int64_t x, int64_t y0, int64_t y1,
                        uint32_t colour) {
    y0 += GAP, y1 -= GAP;
    int64_t h  = BAR / 2;
    Point p[6] = {{x, y0}, {x + h, y0 + h}, {x + h, y1 - h},
                  {x, y1}, {x - h, y1 - h}, {x - h, y0 + h}};
    FillPolygon(canvas, scale, p, 6, colour);
}

static void DrawCharacter(Canvas &canvas, int scale, int64_t cellX, int64_t cellW, int64_t top,
                          char c, uint32_t colour) {
    // Rounded to a whole faceplate pixel, so a digit has the same shape in every cell: a cell of
    // 56 quarters gives (56 - 36) / 2 = 10, cut to 8.
    int64_t left = cellX + (cellW - GLYPH_W) / 2 / Q * Q;
    if (c == '.') {
        int64_t mid = cellX + cellW / 2, h = BAR / 2, bottom = top + GLYPH_H;
        Point p[4] = {
            {mid - h, bottom - BAR}, {mid + h, bottom - BAR}, {mid + h, bottom}, {mid - h, bottom}};
        FillPolygon(canvas, scale, p, 4, colour);
        return;
    }
    unsigned s  = Segments(c);
    int64_t mid = top + GLYPH_H / 2, bottom = top + GLYPH_H, h = BAR / 2;
    // The outer bars' centre lines sit half a thickness inside the glyph's box, which keeps the
    // digit within it. All bars share one colour, so their order is free.
    if (s & SEG_A) HorizontalBar(canvas, scale, left, top + h, colour);
    if (s & SEG_G) HorizontalBar(canvas, scale, left, mid, colour);
    if (s & SEG_D) HorizontalBar(canvas, scale, left, bottom - h, colour);
    if (s & SEG_F) VerticalBar(canvas, scale, left + h, top, mid, colour);
    if (s & SEG_E) VerticalBar(canvas, scale, left + h, mid, bottom, colour);
    if (s & SEG_B) VerticalBar(canvas, scale, left + GLYPH_W - h, top, mid, colour);
    if (s & SEG_C) VerticalBar(canvas, scale, left + GLYPH_W - h, mid, bottom, colour);
}

static void DrawReadout(Canvas &canvas, int scale, const PanelLayer &layer) {
    FillBox(canvas, scale, layer.x, layer.y, layer.width, layer.height, layer.backgroundColour);
    // The width comes from the cell count, not the text, so digits keep their spacing as the text
    // changes: 100 pixels in 7 cells gives 57 quarters, cut to 56. A count of zero is taken as
    // one.
    int64_t cellW = int64_t(layer.width) * Q / std::max(layer.cells, 1) / Q * Q;
    int64_t textW = cellW * int64_t(layer.text.size());
    // Text with more characters than cells starts left of the box and runs past its right side;
    // only the canvas clips it.
    int64_t x     = int64_t(layer.x) * Q + (int64_t(layer.width) * Q - textW) / 2 / Q * Q;
    int64_t top   = int64_t(layer.y) * Q + (int64_t(layer.height) * Q - GLYPH_H) / 2 / Q * Q;
    for (char c : layer.text) {
        DrawCharacter(canvas, scale, x, cellW, top, c, layer.textColour);
        x += cellW;
    }
}

void RenderPanel(const PanelView &view, int scale, Canvas &canvas) {
    canvas.width  = view.width * scale;
    canvas.height = view.height * scale;
    canvas.rgba.assign(size_t(canvas.width) * size_t(canvas.height) * 4, 0);
    for (size_t i = 3; i < canvas.rgba.size(); i += 4)
        canvas.rgba[i] = 255;
    for (const PanelLayer &layer : view.layers) {
        // DrawPicture dereferences the bitmap unchecked, so a picture layer without one must be
        // skipped here.
        if (layer.kind == PanelLayer::PICTURE && layer.bitmap) DrawPicture(canvas, scale, layer);
        if (layer.kind == PanelLayer::READOUT) DrawReadout(canvas, scale, layer);
    }
}
