#include "draw.h"

#include <algorithm>

#include "resample.h"

// Geometry is kept in integers, in quarters of a faceplate pixel, and each
// canvas pixel is sampled at its centre: both builds draw the same pixels.
// It is reckoned in 64 bits and cut to the canvas before any pixel is
// visited, so that a layer anywhere, of any size, draws only what falls on
// the canvas.
enum { Q = 4 };

struct Point {
    int64_t x, y;
};

// Canvas pixels per faceplate pixel, nx / dx across and ny / dy down.
struct Ratio {
    int64_t nx, dx, ny, dy;
};

static void Put(Canvas &canvas, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height) return;
    uint8_t *p = &canvas.rgba[(size_t(y) * size_t(canvas.width) + size_t(x)) * 4];
    p[0]       = r;
    p[1]       = g;
    p[2]       = b;
    p[3]       = 255;
}

static void PutColour(Canvas &canvas, int x, int y, uint32_t colour) {
    Put(canvas, x, y, uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour));
}

// The pixels from first to last (not included) of a row of count that
// fall on a canvas side of size, when pixel p lands at (at + p) * scale.
static void OnCanvas(int64_t at, int64_t count, int64_t scale, int64_t size, int64_t &first,
                     int64_t &last) {
    first = std::max<int64_t>(0, -at);
    last  = std::min<int64_t>(count, (size + scale - 1) / scale - at);
}

static void DrawPicture(Canvas &canvas, int scale, const PanelLayer &layer) {
    const Bitmap &bitmap = *layer.bitmap;
    int64_t left, right, top, bottom;
    OnCanvas(layer.x, bitmap.width, scale, canvas.width, left, right);
    OnCanvas(layer.y, bitmap.height, scale, canvas.height, top, bottom);
    for (int64_t y = top; y < bottom; y++)
        for (int64_t x = left; x < right; x++) {
            const uint8_t *c = &bitmap.rgb[(size_t(y) * size_t(bitmap.width) + size_t(x)) * 3];
            if (layer.blackSeeThrough && c[0] == 0 && c[1] == 0 && c[2] == 0) continue;
            int64_t px = (layer.x + x) * scale, py = (layer.y + y) * scale;
            for (int dy = 0; dy < scale; dy++)
                for (int dx = 0; dx < scale; dx++)
                    Put(canvas, int(px + dx), int(py + dy), c[0], c[1], c[2]);
        }
}

// The canvas pixels from the first whose centre is at or right of the
// faceplate's x to the last whose centre is left of x + w: a centre lies at
// (2p + 1) d / 2n faceplate pixels.
static int64_t FirstPixel(int64_t x, int64_t n, int64_t d) {
    return (2 * n * x + d - 1) / (2 * d);
}

// [first, last) cut to [0, size).
static void Clip(int64_t &first, int64_t &last, int64_t size) {
    first = std::max<int64_t>(first, 0);
    last  = std::min<int64_t>(last, size);
}

static void FillBox(Canvas &canvas, const Ratio &r, int x, int y, int w, int h, uint32_t colour) {
    int64_t left = FirstPixel(x, r.nx, r.dx), right = FirstPixel(int64_t(x) + w, r.nx, r.dx);
    int64_t top = FirstPixel(y, r.ny, r.dy), bottom = FirstPixel(int64_t(y) + h, r.ny, r.dy);
    Clip(left, right, canvas.width);
    Clip(top, bottom, canvas.height);
    for (int64_t py = top; py < bottom; py++)
        for (int64_t px = left; px < right; px++)
            PutColour(canvas, int(px), int(py), colour);
}

// A convex polygon in quarter pixels, filled where it holds a pixel centre.
static void FillPolygon(Canvas &canvas, const Ratio &r, const Point *points, int n,
                        uint32_t colour) {
    int64_t left = points[0].x, right = left, top = points[0].y, bottom = top;
    for (int i = 1; i < n; i++) {
        left   = std::min(left, points[i].x);
        right  = std::max(right, points[i].x);
        top    = std::min(top, points[i].y);
        bottom = std::max(bottom, points[i].y);
    }
    // A canvas pixel p has its centre at (2p + 1) dx / (2 nx) faceplate
    // pixels across, and the same with ny and dy down: compare everything
    // scaled by 2 nx and 2 ny.
    int64_t kx = 2 * r.nx, ky = 2 * r.ny;
    int64_t firstY = top * r.ny / (Q * r.dy) - 1, lastY = bottom * r.ny / (Q * r.dy) + 2;
    int64_t firstX = left * r.nx / (Q * r.dx) - 1, lastX = right * r.nx / (Q * r.dx) + 2;
    Clip(firstY, lastY, canvas.height);
    Clip(firstX, lastX, canvas.width);
    for (int64_t py = firstY; py < lastY; py++)
        for (int64_t px = firstX; px < lastX; px++) {
            int64_t sx = Q * (2 * px + 1) * r.dx, sy = Q * (2 * py + 1) * r.dy;
            bool below = false, above = false;
            for (int i = 0; i < n; i++) {
                const Point &a = points[i], &b = points[(i + 1) % n];
                int64_t cross =
                    (b.x - a.x) * kx * (sy - a.y * ky) - (b.y - a.y) * ky * (sx - a.x * kx);
                below |= cross < 0;
                above |= cross > 0;
            }
            if (!(below && above)) PutColour(canvas, int(px), int(py), colour);
        }
}

// The readouts' digits are drawn here from their segments, not by a font
// library in the face that the module names: that face need not be on the
// machine, and a library's glyphs and smoothing differ from one system and
// version to the next, where these give the same pixels on both builds.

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

static void HorizontalBar(Canvas &canvas, const Ratio &r, int64_t x, int64_t y, uint32_t colour) {
    int64_t x0 = x + GAP, x1 = x + GLYPH_W - GAP, h = BAR / 2;
    Point p[6] = {{x0, y}, {x0 + h, y - h}, {x1 - h, y - h},
                  {x1, y}, {x1 - h, y + h}, {x0 + h, y + h}};
    FillPolygon(canvas, r, p, 6, colour);
}

static void VerticalBar(Canvas &canvas, const Ratio &r, int64_t x, int64_t y0, int64_t y1,
                        uint32_t colour) {
    y0 += GAP, y1 -= GAP;
    int64_t h  = BAR / 2;
    Point p[6] = {{x, y0}, {x + h, y0 + h}, {x + h, y1 - h},
                  {x, y1}, {x - h, y1 - h}, {x - h, y0 + h}};
    FillPolygon(canvas, r, p, 6, colour);
}

static void DrawCharacter(Canvas &canvas, const Ratio &r, int64_t cellX, int64_t cellW, int64_t top,
                          char c, uint32_t colour) {
    int64_t left = cellX + (cellW - GLYPH_W) / 2 / Q * Q;
    if (c == '.') {
        int64_t mid = cellX + cellW / 2, h = BAR / 2, bottom = top + GLYPH_H;
        Point p[4] = {
            {mid - h, bottom - BAR}, {mid + h, bottom - BAR}, {mid + h, bottom}, {mid - h, bottom}};
        FillPolygon(canvas, r, p, 4, colour);
        return;
    }
    unsigned s  = Segments(c);
    int64_t mid = top + GLYPH_H / 2, bottom = top + GLYPH_H, h = BAR / 2;
    if (s & SEG_A) HorizontalBar(canvas, r, left, top + h, colour);
    if (s & SEG_G) HorizontalBar(canvas, r, left, mid, colour);
    if (s & SEG_D) HorizontalBar(canvas, r, left, bottom - h, colour);
    if (s & SEG_F) VerticalBar(canvas, r, left + h, top, mid, colour);
    if (s & SEG_E) VerticalBar(canvas, r, left + h, mid, bottom, colour);
    if (s & SEG_B) VerticalBar(canvas, r, left + GLYPH_W - h, top, mid, colour);
    if (s & SEG_C) VerticalBar(canvas, r, left + GLYPH_W - h, mid, bottom, colour);
}

static void DrawReadout(Canvas &canvas, const Ratio &r, const PanelLayer &layer) {
    FillBox(canvas, r, layer.x, layer.y, layer.width, layer.height, layer.backgroundColour);
    int64_t cellW = int64_t(layer.width) * Q / std::max(layer.cells, 1) / Q * Q;
    int64_t textW = cellW * int64_t(layer.text.size());
    int64_t x     = int64_t(layer.x) * Q + (int64_t(layer.width) * Q - textW) / 2 / Q * Q;
    int64_t top   = int64_t(layer.y) * Q + (int64_t(layer.height) * Q - GLYPH_H) / 2 / Q * Q;
    for (char c : layer.text) {
        DrawCharacter(canvas, r, x, cellW, top, c, layer.textColour);
        x += cellW;
    }
}

static void Clear(Canvas &canvas, int width, int height) {
    canvas.width  = width;
    canvas.height = height;
    canvas.rgba.assign(size_t(width) * size_t(height) * 4, 0);
    for (size_t i = 3; i < canvas.rgba.size(); i += 4)
        canvas.rgba[i] = 255;
}

// The view's size is the checked faceplate's, drawn up to MOST_SCALE times:
// at most MOST_PICTURE_SIDE pixels a side.
void RenderPanel(const PanelView &view, int scale, Canvas &canvas) {
    Clear(canvas, int(int64_t(view.width) * scale), int(int64_t(view.height) * scale));
    canvas.faceplateWidth  = view.width;
    canvas.faceplateHeight = view.height;
    Ratio r                = {scale, 1, scale, 1};
    for (const PanelLayer &layer : view.layers) {
        if (layer.kind == PanelLayer::PICTURE && layer.bitmap) DrawPicture(canvas, scale, layer);
        if (layer.kind == PanelLayer::READOUT) DrawReadout(canvas, r, layer);
    }
}

int HeightAtWidth(int panelWidth, int panelHeight, int width) {
    int64_t w = std::max(panelWidth, 1);
    return int(std::max<int64_t>((int64_t(width) * panelHeight * 2 + w) / (2 * w), 1));
}

// The cache of the last resampling: the pictures as they were laid over
// each other, and what they gave at the width. Resampling is most of what
// a frame at a width costs, and from frame to frame the pictures seldom
// change (the knob alone does, and only when it is pulled or pushed).
static struct {
    Canvas pictures;
    Canvas resampled;
} ResampleCache;

// The pictures are laid over each other at their own size and the whole
// resampled once; the readouts are drawn at the new size over that.
void RenderPanelAtWidth(const PanelView &view, int width, Canvas &canvas) {
    Canvas plain;
    Clear(plain, view.width, view.height);
    for (const PanelLayer &layer : view.layers)
        if (layer.kind == PanelLayer::PICTURE && layer.bitmap) DrawPicture(plain, 1, layer);
    int height       = HeightAtWidth(view.width, view.height, width);
    Canvas &pictures = ResampleCache.pictures, &resampled = ResampleCache.resampled;
    if (resampled.width != width || plain.width != pictures.width ||
        plain.height != pictures.height || plain.rgba != pictures.rgba) {
        pictures = plain;
        Clear(resampled, width, height);
        Resample(pictures.rgba.data(), pictures.width, pictures.height, resampled.rgba.data(),
                 width, height);
    }
    canvas                 = resampled;
    canvas.faceplateWidth  = view.width;
    canvas.faceplateHeight = view.height;
    Ratio r                = {width, std::max(view.width, 1), height, std::max(view.height, 1)};
    for (const PanelLayer &layer : view.layers)
        if (layer.kind == PanelLayer::READOUT) DrawReadout(canvas, r, layer);
}
