#include "gif.h"

#include <algorithm>
#include <errno.h>
#include <gif_lib.h>
#include <stdio.h>
#include <string.h>
#include <unordered_map>
#include <vector>

#include "host/io/files.h"
#include "host/io/messages.h"
#include "host/module/gauge.h"
#include "host/simulator/simulator.h"
#include "view.h"

// One picture of the file: the first whole, each later one the part of it
// that changed, drawn over the one before.
struct Picture {
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<uint32_t> pixels; // 0xRRGGBB, rows packed
    uint64_t frames = 0;          // how many it stays for
};

static struct {
    int scale;
    PanelView drawn; // what the last picture was drawn from
    PanelView view;  // this frame's, taken into the room of the last: the two trade places
    Canvas last;     // the last picture kept
    Canvas next;     // where the next is drawn: the two trade places
    std::vector<Picture> pictures;
} Gif;

const char *GifMissing(void) {
    return nullptr;
}

static uint32_t Colour(const uint8_t *p) {
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

// Pixel (x, y) and the rest of its row, or null where the canvas holds no
// such pixel: one outside it reads as black.
static const uint8_t *At(const Canvas &canvas, int x, int y) {
    if (x >= canvas.width || y >= canvas.height) return nullptr;
    return &canvas.rgba[(size_t(y) * size_t(canvas.width) + size_t(x)) * 4];
}

static uint32_t Pixel(const Canvas &canvas, int x, int y) {
    const uint8_t *p = At(canvas, x, y);
    return p ? Colour(p) : 0;
}

static Picture Cut(const Canvas &canvas, int left, int top, int right, int bottom) {
    Picture p;
    p.x = left, p.y = top, p.width = right - left, p.height = bottom - top;
    p.pixels.resize(size_t(p.width) * size_t(p.height));
    uint32_t *to = p.pixels.data();
    for (int y = top; y < bottom; y++) { // what the canvas holds, then black
        int x = left, inside = std::min(right, y < canvas.height ? canvas.width : 0);
        for (const uint8_t *c = At(canvas, x, y); x < inside; x++, c += 4)
            *to++ = Colour(c);
        for (; x < right; x++)
            *to++ = 0;
    }
    return p;
}

// Row y of two canvases of the same width holds the same bytes.
static bool SameRow(const Canvas &a, const Canvas &b, int y) {
    if (a.width != b.width || y >= a.height || y >= b.height) return false;
    size_t row = size_t(a.width) * 4, at = size_t(y) * row;
    return memcmp(&a.rgba[at], &b.rgba[at], row) == 0;
}

// The bounds of what differs from the picture before, within the first
// picture's size; false when nothing does. Rows of the same bytes are passed
// whole; in the others the first and the last pixel that differ are sought.
static bool Changed(const Canvas &now, int &left, int &top, int &right, int &bottom) {
    const Picture &first = Gif.pictures.front();
    left = first.width, top = first.height, right = 0, bottom = 0;
    for (int y = 0; y < first.height; y++) {
        if (SameRow(now, Gif.last, y)) continue;
        int from = 0, to = first.width;
        while (from < to && Pixel(now, from, y) == Pixel(Gif.last, from, y))
            from++;
        while (to > from && Pixel(now, to - 1, y) == Pixel(Gif.last, to - 1, y))
            to--;
        if (from == to) continue;
        left = std::min(left, from), right = std::max(right, to);
        top = std::min(top, y), bottom = std::max(bottom, y + 1);
    }
    return right > 0;
}

// A view equal to the one drawn last draws the same picture: the frame only
// adds its time. A new view is drawn and still compared, as two views can
// draw one picture.
static void TakePicture(void) {
    CurrentView(Gif.view);
    if (!Gif.pictures.empty() && Gif.view == Gif.drawn) {
        Gif.pictures.back().frames++;
        return;
    }
    Canvas &now = Gif.next;
    DrawPanel(Gif.view, Gif.scale, now);
    std::swap(Gif.drawn, Gif.view);
    int left = 0, top = 0, right = now.width, bottom = now.height;
    if (!Gif.pictures.empty() && !Changed(now, left, top, right, bottom)) {
        Gif.pictures.back().frames++;
        return;
    }
    Gif.pictures.push_back(Cut(now, left, top, right, bottom));
    Gif.pictures.back().frames = 1;
    std::swap(Gif.last, now);
}

void StartGif(int scale) {
    Gif.scale = scale;
    WatchFrames(TakePicture);
}

// ---- colours

// The colours used most keep their exact values: a panel drawn at a whole
// scale has few enough for all of them. Where resampling has made more
// than a GIF holds, the rarer ones take the nearest kept. Made here, not
// with giflib's GifQuantizeBuffer, which keeps 5 bits of each channel and
// so changes colours even where all of them fit.
struct Palette {
    std::vector<uint32_t> colours;
    std::unordered_map<uint32_t, uint8_t> index;
};

static int Distance(uint32_t a, uint32_t b) {
    int d = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        int c = int(a >> shift & 0xFF) - int(b >> shift & 0xFF);
        d += c * c;
    }
    return d;
}

static Palette MakePalette(void) {
    // Counted a run of one colour at a time: most of a row is one.
    std::unordered_map<uint32_t, uint64_t> counts;
    for (const Picture &p : Gif.pictures)
        for (size_t i = 0, run; i < p.pixels.size(); i += run) {
            for (run = 1; i + run < p.pixels.size() && p.pixels[i + run] == p.pixels[i]; run++) {
            }
            counts[p.pixels[i]] += run;
        }
    std::vector<std::pair<uint32_t, uint64_t>> byUse(counts.begin(), counts.end());
    std::sort(byUse.begin(), byUse.end(), [](const auto &a, const auto &b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    Palette palette;
    for (size_t i = 0; i < byUse.size() && i < 256; i++) {
        palette.index[byUse[i].first] = uint8_t(i);
        palette.colours.push_back(byUse[i].first);
    }
    for (size_t i = 256; i < byUse.size(); i++) {
        size_t best = 0;
        for (size_t k = 1; k < palette.colours.size(); k++)
            if (Distance(byUse[i].first, palette.colours[k]) <
                Distance(byUse[i].first, palette.colours[best]))
                best = k;
        palette.index[byUse[i].first] = uint8_t(best);
    }
    return palette;
}

// ---- the file

// Hundredths of a second from the start to the end of frame n, rounded:
// the pictures' times add up to the run's time.
static uint64_t Hundredths(uint64_t frames) {
    return (frames * 100 + FRAMES_A_SECOND / 2) / FRAMES_A_SECOND;
}

static int Collect(GifFileType *gif, const GifByteType *bytes, int length) {
    auto *out = static_cast<std::vector<uint8_t> *>(gif->UserData);
    out->insert(out->end(), bytes, bytes + length);
    return length;
}

static bool PutLoop(GifFileType *gif) {
    static const GifByteType name[] = "NETSCAPE2.0", forever[] = {1, 0, 0};
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, 11, name) == GIF_OK &&
           EGifPutExtensionBlock(gif, 3, forever) == GIF_OK &&
           EGifPutExtensionTrailer(gif) == GIF_OK;
}

static bool PutDelay(GifFileType *gif, int delay) {
    GraphicsControlBlock control = {};
    control.DisposalMode         = DISPOSE_DO_NOT;
    control.DelayTime            = delay;
    control.TransparentColor     = NO_TRANSPARENT_COLOR;
    GifByteType block[4];
    size_t length = EGifGCBToExtension(&control, block);
    return EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), block) == GIF_OK;
}

static bool PutImage(GifFileType *gif, const Picture &p, const Palette &palette) {
    if (EGifPutImageDesc(gif, p.x, p.y, p.width, p.height, false, nullptr) != GIF_OK) return false;
    std::vector<GifPixelType> row(size_t(p.width));
    const uint32_t *pixel = p.pixels.data();
    uint32_t colour       = 0;
    GifPixelType index    = 0;
    for (int y = 0; y < p.height; y++) {
        for (int x = 0; x < p.width; x++, pixel++) {
            if (pixel == p.pixels.data() || *pixel != colour)
                colour = *pixel, index = palette.index.at(colour);
            row[size_t(x)] = index;
        }
        if (EGifPutLine(gif, row.data(), p.width) != GIF_OK) return false;
    }
    return true;
}

// The longest time one picture can hold; a longer one is shown again.
enum { MOST_HUNDREDTHS = 65535 };

static bool Encode(const Palette &palette, std::vector<uint8_t> &bytes) {
    int error;
    GifFileType *gif = EGifOpen(&bytes, Collect, &error);
    if (!gif) return false;
    const Picture &first = Gif.pictures.front();
    ColorMapObject *map  = GifMakeMapObject(1 << GifBitSize(int(palette.colours.size())), nullptr);
    bool ok              = map != nullptr;
    for (size_t i = 0; ok && i < palette.colours.size(); i++) {
        map->Colors[i].Red   = GifByteType(palette.colours[i] >> 16);
        map->Colors[i].Green = GifByteType(palette.colours[i] >> 8);
        map->Colors[i].Blue  = GifByteType(palette.colours[i]);
    }
    EGifSetGifVersion(gif, true);
    ok = ok && EGifPutScreenDesc(gif, first.width, first.height, 8, 0, map) == GIF_OK &&
         PutLoop(gif);
    uint64_t frames = 0;
    // A picture shown again is the same bytes after its new time: the
    // encoder has passed them all on once its last row is in.
    std::vector<uint8_t> image;
    for (const Picture &p : Gif.pictures) {
        uint64_t begin = Hundredths(frames), end = Hundredths(frames + p.frames);
        frames += p.frames;
        for (uint64_t shown = begin; ok && shown < end; shown += MOST_HUNDREDTHS) {
            ok = PutDelay(gif, int(std::min<uint64_t>(end - shown, MOST_HUNDREDTHS)));
            if (ok && shown == begin) {
                size_t at = bytes.size();
                ok        = PutImage(gif, p, palette);
                if (end - begin > MOST_HUNDREDTHS)
                    image.assign(bytes.begin() + long(at), bytes.end());
            } else if (ok) {
                bytes.insert(bytes.end(), image.begin(), image.end());
            }
        }
    }
    GifFreeMapObject(map);
    return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

void WriteGif(const std::string &path) {
    if (Gif.pictures.empty()) TakePicture();
    std::vector<uint8_t> bytes;
    std::string why;
    if (!Encode(MakePalette(), bytes))
        Fail(EXIT_BAD_USE, "--gif: cannot encode the pictures for %s", Escaped(path).c_str());
    if (!WriteWholeFile(path, bytes.data(), bytes.size(), why))
        Fail(EXIT_BAD_USE, "%s", CannotWrite("--gif", path, why).c_str());
}
