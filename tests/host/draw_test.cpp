// The panel as gauge-host draws it, at every scale and at widths narrower
// and wider than the faceplate, against the hashes of pictures that were
// looked at once and kept: a change of any pixel shows. The state shows
// every digit and the decimal point in both readouts, and the knob pulled
// out with the faceplate through its black surround.
#include <algorithm>
#include <gtest/gtest.h>
#include <stdlib.h>

#include "host/pictures/bitmap.h"
#include "host/pictures/draw.h"

namespace {

struct Pictures {
    Bitmap faceplate, pushed, pulled;
};

Bitmap Read(const char *name) {
    Bitmap bitmap;
    std::string why;
    EXPECT_TRUE(ReadBmpFile(std::string(TEST_RESOURCES "/") + name, bitmap, why)) << why;
    return bitmap;
}

const Pictures &Loaded(void) {
    static const Pictures pictures = {Read("faceplate.bmp"), Read("knob_pushed.bmp"),
                                      Read("knob_pulled.bmp")};
    return pictures;
}

PanelLayer Readout(int x, const char *text) {
    PanelLayer layer;
    layer.kind             = PanelLayer::READOUT;
    layer.x                = x;
    layer.y                = 7;
    layer.width            = 84;
    layer.height           = 33;
    layer.textColour       = 0xFF0000; // red
    layer.backgroundColour = 0x00000000;
    layer.cells            = 6;
    layer.text             = text;
    return layer;
}

// The gauge's layout: the faceplate, the knob, the active and the standby
// readout.
PanelView View(bool pulled) {
    const Pictures &p = Loaded();
    PanelView view;
    view.width  = p.faceplate.width;
    view.height = p.faceplate.height;
    PanelLayer faceplate, knob;
    faceplate.bitmap     = &p.faceplate;
    knob.x               = 244;
    knob.y               = 41;
    knob.bitmap          = pulled ? &p.pulled : &p.pushed;
    knob.blackSeeThrough = true;
    view.layers          = {faceplate, knob, Readout(42, "1234.5"), Readout(155, "6789.0")};
    return view;
}

// 64-bit FNV-1a over the red, green and blue bytes, row by row.
uint64_t Hash(const Canvas &canvas) {
    uint64_t hash = 0xCBF29CE484222325u;
    for (size_t i = 0; i < canvas.rgba.size(); i++) {
        if (i % 4 == 3) continue;
        hash = (hash ^ canvas.rgba[i]) * 0x100000001B3u;
    }
    return hash;
}

TEST(Drawing, AtEachScaleAndWidth) {
    ASSERT_EQ(Loaded().faceplate.width, 340);
    const struct {
        int scale, width; // one of them
        bool pulled;
        int drawnWidth, drawnHeight;
        uint64_t hash;
    } cases[] = {
        {1, 0, true, 340, 71, 0xA2842F99BB1BA7BA},
        {2, 0, true, 680, 142, 0x8243153C760136EB},
        {3, 0, true, 1020, 213, 0xE80E5B7BBF904E47},
        {4, 0, true, 1360, 284, 0x8351BF6CB46C97E0},
        {5, 0, true, 1700, 355, 0x6CF1B12145B9083F},
        {6, 0, true, 2040, 426, 0x8B0D0F7EF9BEF78C},
        {7, 0, true, 2380, 497, 0x2CF73BC0D968DA64},
        {8, 0, true, 2720, 568, 0x3F79C5E62EF7DC0D},
        {0, 34, true, 34, 7, 0x164FE1E7E10483A4},
        {0, 341, true, 341, 71, 0x188830EE903A1291},
        {0, 555, true, 555, 116, 0xF57B43A6D928B13C},
        {0, 2720, true, 2720, 568, 0x2EB3AFA9904548D0},
        // The same width again with the other knob: nothing stale is kept.
        {0, 555, false, 555, 116, 0x37A339A39053154F},
        {0, 555, true, 555, 116, 0xF57B43A6D928B13C},
    };
    for (const auto &c : cases) {
        Canvas canvas;
        if (c.scale)
            RenderPanel(View(c.pulled), c.scale, canvas);
        else
            RenderPanelAtWidth(View(c.pulled), c.width, canvas);
        std::string size =
            c.scale ? "scale " + std::to_string(c.scale) : "width " + std::to_string(c.width);
        EXPECT_EQ(canvas.width, c.drawnWidth) << size;
        EXPECT_EQ(canvas.height, c.drawnHeight) << size;
        EXPECT_EQ(canvas.faceplateWidth, 340) << size;
        EXPECT_EQ(canvas.faceplateHeight, 71) << size;
        EXPECT_EQ(Hash(canvas), c.hash) << size << (c.pulled ? "" : ", knob pushed") << std::hex
                                        << ": drawn 0x" << Hash(canvas);
        // The hash leaves alpha out: a PNG holds it, and shows every pixel.
        size_t seeThrough = 0;
        for (size_t i = 3; i < canvas.rgba.size(); i += 4)
            seeThrough += canvas.rgba[i] != 255;
        EXPECT_EQ(seeThrough, 0u) << size << ": pixels not opaque";
    }
}

} // namespace

// A picture whose black shows what lies below: pure black only, not a
// black that is one step off in any colour.
TEST(Drawing, OnlyPureBlackIsSeeThrough) {
    Bitmap below, over;
    below.width = over.width = 5;
    below.height = over.height = 1;
    below.rgb.assign(15, 0x80);
    over.rgb = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 255, 255, 255};
    const struct {
        bool seeThrough;
        uint8_t drawn[15];
    } cases[] = {
        {true, {0x80, 0x80, 0x80, 1, 0, 0, 0, 1, 0, 0, 0, 1, 255, 255, 255}},
        {false, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 255, 255, 255}},
    };
    for (const auto &c : cases) {
        PanelView view;
        view.width = 5, view.height = 1;
        view.layers.resize(2);
        view.layers[0].bitmap          = &below;
        view.layers[1].bitmap          = &over;
        view.layers[1].blackSeeThrough = c.seeThrough;
        Canvas canvas;
        RenderPanel(view, 1, canvas);
        for (int i = 0; i < 15; i++)
            EXPECT_EQ(canvas.rgba[size_t(i / 3 * 4 + i % 3)], c.drawn[i])
                << "pixel " << i / 3 << (c.seeThrough ? ", see-through" : "");
    }
}

// A readout alone on a canvas of its size, lit red on black.
namespace {

struct Lit {
    int left, right; // the first lit column and the first unlit after the last
};

Lit LitColumns(int cells, const char *text, int scale) {
    PanelView view;
    view.width = 60, view.height = 30;
    PanelLayer readout;
    readout.kind       = PanelLayer::READOUT;
    readout.width      = 60;
    readout.height     = 30;
    readout.textColour = 0xFF0000;
    readout.cells      = cells;
    readout.text       = text;
    view.layers        = {readout};
    Canvas canvas;
    RenderPanel(view, scale, canvas);
    Lit lit = {canvas.width, 0};
    for (int y = 0; y < canvas.height; y++)
        for (int x = 0; x < canvas.width; x++)
            if (canvas.rgba[(size_t(y) * size_t(canvas.width) + size_t(x)) * 4] != 0)
                lit.left = std::min(lit.left, x), lit.right = std::max(lit.right, x + 1);
    return lit;
}

} // namespace

// A text takes its own cells' width and is centred in the box, however few
// its characters; a readout of no cells draws as one of a single cell
// (the host gives it an empty text: its box alone).
TEST(Drawing, ReadoutTextCentredInItsBox) {
    const struct {
        int cells;
        const char *text;
        int scale;
        Lit lit; // {60, 0} at scale 1: nothing lit
    } cases[] = {
        {6, "8", 1, {25, 34}}, {6, "88", 1, {20, 39}}, {6, "888888", 1, {0, 59}},
        {3, "8", 1, {25, 34}}, {6, "8", 3, {75, 102}}, {1, "8", 1, {25, 34}},
        {0, "8", 1, {25, 34}}, {0, "", 1, {60, 0}},    {6, "", 1, {60, 0}},
        {6, "-", 1, {26, 33}}, // the middle bar alone
    };
    for (const auto &c : cases) {
        Lit lit          = LitColumns(c.cells, c.text, c.scale);
        std::string what = std::to_string(c.cells) + " cells, \"" + c.text + "\", scale " +
                           std::to_string(c.scale);
        EXPECT_EQ(lit.left, c.lit.left) << what;
        EXPECT_EQ(lit.right, c.lit.right) << what;
        // As much room on either side, to the faceplate pixel.
        if (lit.right > lit.left) {
            EXPECT_LE(abs(lit.left - (60 * c.scale - lit.right)), c.scale) << what;
        }
    }
}

// A readout box over a background of its own, its text in black.
static PanelLayer Box(int32_t x, int32_t y, int32_t width, int32_t height, int32_t cells,
                      const char *text) {
    PanelLayer layer;
    layer.kind = PanelLayer::READOUT;
    layer.x = x, layer.y = y, layer.width = width, layer.height = height;
    layer.backgroundColour = 0x123456;
    layer.cells            = cells;
    layer.text             = text;
    return layer;
}

static PanelLayer Picture(int32_t x, int32_t y, const Bitmap &bitmap) {
    PanelLayer layer;
    layer.x = x, layer.y = y, layer.bitmap = &bitmap;
    return layer;
}

// Layers anywhere and of any size draw only what falls on the canvas, at
// once, at the least and the greatest scale and width.
TEST(Drawing, CutToTheCanvas) {
    Bitmap plate;
    plate.width = 40, plate.height = 2;
    plate.rgb.resize(40 * 2 * 3);
    for (size_t i = 0; i < plate.rgb.size(); i++)
        plate.rgb[i] = uint8_t(i / 3 % 40 + 1); // grey by column, from 1
    const int32_t MOST = INT32_MAX, LEAST = INT32_MIN;
    const struct {
        PanelLayer layer;
        int x, y;      // a faceplate pixel
        int64_t drawn; // its colour there, a grey level for a picture; -1 untouched
    } cases[] = {
        {Picture(0x7FFFFF00, 0, plate), 0, 0, -1},
        {Picture(0x10000000, 0x10000000, plate), 339, 70, -1},
        {Picture(LEAST, LEAST, plate), 0, 0, -1},
        {Picture(-20, 0, plate), 0, 0, 21},
        {Picture(330, 70, plate), 339, 70, 10},
        {Box(42, 7, MOST, MOST, 6, "123.4"), 339, 70, 0x123456},
        {Box(42, 7, MOST, MOST, 6, "123.4"), 41, 7, -1},
        {Box(LEAST, LEAST, MOST, MOST, 6, "8888"), 0, 0, -1},
        {Box(MOST, MOST, MOST, MOST, LEAST, "8888"), 339, 70, -1},
        {Box(-100, -100, 200, 200, 0, "8.8.8.8.8.8."), 99, 70, 0x123456},
    };
    for (const auto &c : cases) {
        PanelView view;
        view.width = 340, view.height = 71;
        view.layers = {c.layer};
        for (int size : {-1, -8, 34, 2720}) { // a scale, or a width
            Canvas canvas;
            if (size < 0)
                RenderPanel(view, -size, canvas);
            else
                RenderPanelAtWidth(view, size, canvas);
            bool picture = c.layer.kind == PanelLayer::PICTURE;
            if (picture && c.drawn > 0 && size > 0) continue; // resampled, so blurred
            // The canvas pixel whose centre lies in the faceplate pixel.
            int px           = int((2 * int64_t(c.x) + 1) * canvas.width / (2 * 340));
            int py           = int((2 * int64_t(c.y) + 1) * canvas.height / (2 * 71));
            const uint8_t *p = &canvas.rgba[(size_t(py) * size_t(canvas.width) + size_t(px)) * 4];
            int64_t seen     = int64_t(p[0]) << 16 | p[1] << 8 | p[2];
            int64_t want     = c.drawn < 0 ? 0 : picture ? c.drawn * 0x010101 : c.drawn;
            EXPECT_EQ(seen, want) << "layer at " << c.layer.x << "," << c.layer.y << " size "
                                  << size << std::hex << ": 0x" << seen;
        }
    }
}
