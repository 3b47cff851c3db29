// Looks at a panel that gauge-host drew from picture.gauge: the readouts
// " 281  " and " 200  " as red seven-segment digits on black boxes, the
// knob picture with its black surround showing the faceplate, and the
// faceplate everywhere else. SIZE is the scale, or wW for a panel drawn W
// pixels wide: there the readouts are drawn at that size, pixel exact,
// and the resampled pictures are compared by their average colours.
//
//   host_picture_check PNG SIZE KNOB RESOURCES
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

struct Image {
    int width = 0, height = 0;
    unsigned char *rgb = nullptr;

    const unsigned char *At(int x, int y) const {
        return rgb + (size_t(y) * size_t(width) + size_t(x)) * 3;
    }
};

static int failures = 0;

static void Check(bool ok, const char *what) {
    if (ok) return;
    printf("FAIL: %s\n", what);
    failures++;
}

static Image Load(const std::string &path) {
    Image image;
    int channels;
    image.rgb = stbi_load(path.c_str(), &image.width, &image.height, &channels, 3);
    if (!image.rgb) {
        printf("cannot read %s: %s\n", path.c_str(), stbi_failure_reason());
        exit(1);
    }
    return image;
}

static bool Same(const unsigned char *a, const unsigned char *b) {
    return memcmp(a, b, 3) == 0;
}
static bool IsRed(const unsigned char *p) {
    return p[0] == 255 && p[1] == 0 && p[2] == 0;
}
static bool IsBlack(const unsigned char *p) {
    return p[0] == 0 && p[1] == 0 && p[2] == 0;
}

static Image panel;
static int across, down; // the panel's drawn size: 340 by 71 at scale 1

// The drawn pixels whose centres lie in faceplate pixels from to to - 1.
static int First(int at, int drawn, int faceplate) {
    return (2 * at * drawn + faceplate - 1) / (2 * faceplate);
}
static int FirstX(int x) {
    return First(x, across, 340);
}
static int FirstY(int y) {
    return First(y, down, 71);
}

// The drawn pixel at the centre of faceplate pixel (x, y).
static const unsigned char *Drawn(int x, int y) {
    return panel.At((2 * x + 1) * across / 680, (2 * y + 1) * down / 142);
}

// Runs of red down one column of a readout box, at full resolution.
static int RedRuns(int x, int boxY, int boxHeight) {
    int runs   = 0;
    bool inRun = false;
    int px     = (2 * x + 1) * across / 680;
    for (int py = FirstY(boxY); py < FirstY(boxY + boxHeight); py++) {
        bool red = IsRed(panel.At(px, py));
        if (red && !inRun) runs++;
        inRun = red;
    }
    return runs;
}

// Every pixel of a readout box is its black background or its red text.
static bool OnlyRedOnBlack(int boxX, int boxY, int w, int h) {
    for (int py = FirstY(boxY); py < FirstY(boxY + h); py++)
        for (int px = FirstX(boxX); px < FirstX(boxX + w); px++) {
            const unsigned char *p = panel.At(px, py);
            if (!IsRed(p) && !IsBlack(p)) return false;
        }
    return true;
}

// sRGB to linear light, where resampling keeps averages.
static double Linear(unsigned char v) {
    double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : pow((c + 0.055) / 1.055, 2.4);
}

// The average light of each colour over faceplate pixels (x, y, w, h) as
// drawn and as the faceplate with the knob over it has them, no further
// apart than most (of 1).
static bool Near(int x, int y, int w, int h, const Image &faceplate, const Image &knob,
                 double most) {
    double drawn[3] = {}, own[3] = {};
    int count = 0;
    for (int dy = FirstY(y); dy < FirstY(y + h); dy++)
        for (int dx = FirstX(x); dx < FirstX(x + w); dx++, count++)
            for (int c = 0; c < 3; c++)
                drawn[c] += Linear(panel.At(dx, dy)[c]);
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++) {
            bool onKnob = i >= 244 && i < 244 + 24 && j >= 41 && j < 41 + 24 &&
                          !IsBlack(knob.At(i - 244, j - 41));
            const unsigned char *p = onKnob ? knob.At(i - 244, j - 41) : faceplate.At(i, j);
            for (int c = 0; c < 3; c++)
                own[c] += Linear(p[c]);
        }
    bool near = count > 0;
    for (int c = 0; c < 3; c++)
        near &= fabs(drawn[c] / count - own[c] / (w * h)) <= most;
    return near;
}

static int Finish(Image &faceplate, Image &knob) {
    stbi_image_free(panel.rgb);
    stbi_image_free(faceplate.rgb);
    stbi_image_free(knob.rgb);
    if (failures == 0) printf("picture as expected\n");
    return failures ? 1 : 0;
}

int main(int argc, char **argv) {
    if (argc != 5) {
        printf("usage: host_picture_check PNG SIZE KNOB RESOURCES\n");
        return 2;
    }
    panel                 = Load(argv[1]);
    bool resampled        = argv[2][0] == 'w';
    across                = resampled ? atoi(argv[2] + 1) : 340 * atoi(argv[2]);
    down                  = resampled ? (across * 71 * 2 + 340) / 680 : 71 * atoi(argv[2]);
    bool pulled           = atoi(argv[3]) == 1;
    std::string resources = argv[4];
    Image faceplate       = Load(resources + "/faceplate.bmp");
    Image knob            = Load(resources + (pulled ? "/knob_pulled.bmp" : "/knob_pushed.bmp"));

    Check(panel.width == across && panel.height == down,
          resampled ? "the panel is W wide, the height in proportion to 340 by 71"
                    : "the panel is 340 by 71, scaled");
    if (failures) return 1;

    // Each readout box is 84 by 33 at y 7, six characters of 14 pixels. A
    // column through a character's middle crosses the bars a, g and d that
    // the digit lights: '2' and '8' all three, '0' two, '1' and a blank none.
    // The right-hand column of a '1' crosses its two vertical bars.
    const int active = 42, standby = 155, top = 7, height = 33;
    Check(OnlyRedOnBlack(active, top, 84, height), "active box: red text on its black background");
    Check(OnlyRedOnBlack(standby, top, 84, height),
          "standby box: red text on its black background");
    Check(IsBlack(Drawn(active + 1, top + 1)), "active box background drawn over the window");
    struct {
        int box, cell, column, runs;
        const char *what;
    } columns[] = {
        {active, 0, 7, 0, "active blank, middle column"},
        {active, 1, 7, 3, "active '2', middle column: top, middle, bottom bars"},
        {active, 2, 7, 3, "active '8', middle column: top, middle, bottom bars"},
        {active, 3, 7, 0, "active '1', middle column"},
        {active, 3, 9, 2, "active '1', right column: both vertical bars"},
        {active, 4, 7, 0, "active blank at position 4"},
        {standby, 1, 7, 3, "standby '2', middle column"},
        {standby, 2, 7, 2, "standby '0', middle column: top and bottom bars"},
        {standby, 3, 7, 2, "standby '0' at position 3"},
    };
    for (const auto &c : columns)
        Check(RedRuns(c.box + 14 * c.cell + c.column, top, height) == c.runs, c.what);
    Check(IsRed(Drawn(active + 14 + 7, top + 7)), "a lit pixel in the top bar of the active '2'");
    if (resampled) {
        Check(Near(244, 41, 24, 24, faceplate, knob, 0.02),
              "the knob over the faceplate, resampled: its average light");
        Check(Near(0, 45, 240, 26, faceplate, knob, 0.02),
              "the faceplate below the window, resampled: its average light");
        return Finish(faceplate, knob);
    }

    // The knob square at (244, 41): its pure-black pixels show the faceplate.
    int seeThrough = 0, ownPixels = 0;
    bool knobOk = true;
    for (int y = 0; y < 24; y++)
        for (int x = 0; x < 24; x++) {
            const unsigned char *k = knob.At(x, y), *f = faceplate.At(244 + x, 41 + y);
            const unsigned char *d = Drawn(244 + x, 41 + y);
            if (IsBlack(k)) {
                knobOk &= Same(d, f);
                seeThrough += !IsBlack(f);
            } else {
                knobOk &= Same(d, k);
                ownPixels++;
            }
        }
    Check(knobOk,
          pulled ? "knob 8195 drawn, black see-through" : "knob 8192 drawn, black see-through");
    Check(seeThrough > 0, "some faceplate that is not black shows around the knob");
    Check(ownPixels > 0, "the knob picture has pixels of its own");
    Check(!IsBlack(Drawn(244, 41)), "the knob square's corner shows the faceplate, not black");

    // Elsewhere the faceplate itself.
    bool faceOk = true;
    for (int y = 45; y < 71; y++)
        for (int x = 0; x < 240; x++)
            faceOk &= Same(Drawn(x, y), faceplate.At(x, y));
    Check(faceOk, "the faceplate below the window");

    return Finish(faceplate, knob);
}
