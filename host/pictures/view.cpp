#include "view.h"

#include <inttypes.h>
#include <map>
#include <string.h>
#include <vector>

#include "host/io/messages.h"
#include "host/module/addresses.h"
#include "host/module/gauge.h"
#include "host/module/operations.h"
#include "host/system/system.h"

#include "gauge_bitmaps.h"

// A faceplate that the module check lets through, at most three times as
// tall as wide, is at the greatest scale or width no more than the
// greatest picture a side.
static_assert(int(MOST_FACEPLATE_SIDE) * int(MOST_SCALE) <= MOST_PICTURE_SIDE &&
              3 * MOST_WIDTH <= MOST_PICTURE_SIDE);

// The module's colours are 0x00BBGGRR.
static uint32_t FromModule(uint32_t colour) {
    // Swaps the outer two bytes and leaves green in place: 0x00112233 becomes 0x00332211.
    return (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
}

static struct {
    std::string folder;
    // A map keeps its entries where they are as others are added, so a layer's pointer survives a
    // later LoadBitmap.
    std::map<int32_t, Bitmap> bitmaps;
    uint64_t bitmapsRead; // counts the readings: a view names the one it points into
    int width;            // 0: drawn at a scale
} Pictures;

void UseBitmapFolder(const std::string &folder) {
    Pictures.folder = folder;
}

// A readout that is not installed reads as the gauge's readouts read before
// their first callback: six blanks.
enum { UNINSTALLED_READOUT = 6 };

std::string ReadoutText(int index) {
    const Installed &installed = InstalledRecords();
    if (index < 0 || size_t(index) >= installed.texts.size())
        return std::string(UNINSTALLED_READOUT, ' ');
    const TextBuffer &t = installed.texts[size_t(index)];
    return std::string(t.bytes.data(), strnlen(t.bytes.data(), size_t(t.length)));
}

int KnobPicture(void) {
    const Installed &installed = InstalledRecords();
    // The first icon in the tree counts as the knob; pictures is indexed in step with tree.
    // Without an icon the answer is 0.
    for (size_t i = 0; i < installed.tree.size(); i++)
        if (installed.tree[i]->kind == ELEMENT_ICON) return installed.pictures[i].choice;
    return 0;
}

// ---- bitmaps

// In the folder: the gauge's own by their names, any other by its number.
static std::string BitmapPath(int32_t number, const char *file) {
    return InFolder(Pictures.folder, file ? file : std::to_string(number) + ".bmp");
}

std::vector<std::string> BitmapFiles(void) {
    std::vector<std::string> files;
    if (!Pictures.folder.empty())
        for (const GaugeBitmap &p : GaugeBitmaps)
            files.push_back(BitmapPath(p.number, p.file));
    return files;
}

// Fails with 1, naming where the bitmap was to come from.
static Bitmap ReadBitmap(int32_t number, const char *file) {
    Bitmap bitmap;
    std::string why;
    if (!Pictures.folder.empty()) {
        std::string path = BitmapPath(number, file);
        if (!ReadBmpFile(path, bitmap, why))
            Fail(EXIT_UNUSABLE, "%s: bitmap %" PRId32 ": %s", Escaped(path).c_str(), number,
                 why.c_str());
        return bitmap;
    }
    std::vector<uint8_t> dib;
    if (!System->bitmap(LoadedModule(), number, dib))
        Fail(EXIT_UNUSABLE, "%s: no bitmap resource %" PRId32, Escaped(ModulePath()).c_str(),
             number);
    if (!ReadDib(dib, bitmap, why))
        Fail(EXIT_UNUSABLE, "%s: bitmap resource %" PRId32 ": %s", Escaped(ModulePath()).c_str(),
             number, why.c_str());
    return bitmap;
}

void LoadBitmaps(void) {
    Pictures.bitmaps.clear();
    Pictures.bitmapsRead++;
    for (const GaugeBitmap &p : GaugeBitmaps) {
        Bitmap bitmap = ReadBitmap(p.number, p.file);
        if (bitmap.width != p.width || bitmap.height != p.height) {
            bool inModule     = Pictures.folder.empty();
            std::string where = inModule ? ModulePath() : BitmapPath(p.number, p.file);
            Fail(EXIT_UNUSABLE, "%s: bitmap %s%" PRId32 " is %d by %d pixels, not %d by %d",
                 Escaped(where).c_str(), inModule ? "resource " : "", p.number, bitmap.width,
                 bitmap.height, p.width, p.height);
        }
        Pictures.bitmaps[p.number] = std::move(bitmap);
    }
}

// Any other picture that a module names is read when it is first drawn.
static const Bitmap &LoadBitmap(int32_t number) {
    auto found = Pictures.bitmaps.find(number);
    if (found != Pictures.bitmaps.end()) return found->second;
    Bitmap bitmap                   = ReadBitmap(number, nullptr); // nothing kept of one that fails
    return Pictures.bitmaps[number] = std::move(bitmap);
}

// The bitmap that a picture element shows, after the picture that its
// last callback chose. Not generic on purpose: an icon's record names only
// its first bitmap, so its second is this gauge's other knob bitmap.
static const Bitmap &ShownBitmap(const PanelElement *e, int choice) {
    // An icon with a nonzero choice shows the pulled knob, whatever bitmap its record names;
    // everything else shows the record's own.
    return LoadBitmap(e->kind == ELEMENT_ICON && choice ? GaugeBitmaps[KNOB_PULLED].number
                                                        : e->bitmap);
}

// What the faceplate was last measured from, all that FaceplateOf reads
// (the first element's kind and bitmap, the picture chosen for it, the
// bitmaps as read, the gauge's width), and what it measured: measured again
// only when one of them has changed.
static struct {
    bool held;
    const PanelElement *first;
    int32_t kind, bitmap;
    int choice;
    uint64_t bitmapsRead;
    uint32_t gaugeWidth;
    Faceplate faceplate;
} LastMeasured;

static Faceplate MeasuredFaceplate(const PanelElement *first, int choice) {
    const GaugeRecord *gauge = LoadedGauge();
    bool picture             = first && IsPicture(first);
    uint32_t gaugeWidth      = picture ? 0 : gauge->width; // read only for no picture
    auto &m                  = LastMeasured;
    if (m.held && m.first == first &&
        (!first || (m.kind == first->kind && m.bitmap == first->bitmap)) && m.choice == choice &&
        m.bitmapsRead == Pictures.bitmapsRead && m.gaugeWidth == gaugeWidth)
        return m.faceplate;
    m.held               = false;
    const Bitmap *bitmap = picture ? &ShownBitmap(first, choice) : nullptr;
    Faceplate faceplate;
    std::string problem;
    if (!FaceplateOf(gauge, first, bitmap ? bitmap->width : 0, bitmap ? bitmap->height : 0,
                     faceplate, problem))
        RefuseModule(problem);
    m = {.held        = true,
         .first       = first,
         .kind        = first ? first->kind : 0,
         .bitmap      = first ? first->bitmap : 0,
         .choice      = choice,
         .bitmapsRead = Pictures.bitmapsRead,
         .gaugeWidth  = gaugeWidth,
         .faceplate   = faceplate};
    return faceplate;
}

// The faceplate that the first element of tree makes, then every element
// checked against it.
static Faceplate Measured(const std::vector<PanelElement *> &tree, int choice) {
    Faceplate faceplate = MeasuredFaceplate(tree.empty() ? nullptr : tree[0], choice);
    UseFaceplate(faceplate);
    CheckValues(tree, MAX_ELEMENTS);
    return faceplate;
}

void MeasureFaceplate(void) {
    // Choice 0 measures the first element by the bitmap its own record names.
    Measured(GaugeTree(), 0);
}

PanelView CurrentView(void) {
    PanelView view;
    CurrentView(view);
    return view;
}

void CurrentView(PanelView &view) {
    const Installed &installed = InstalledRecords();
    view.layers.clear();
    Faceplate faceplate =
        Measured(installed.tree, installed.tree.empty() ? 0 : installed.pictures[0].choice);
    view.width       = faceplate.width;
    view.height      = faceplate.height;
    view.bitmapsRead = Pictures.bitmapsRead;
    view.layers.reserve(installed.tree.size());
    for (size_t i = 0; i < installed.tree.size(); i++) {
        const PanelElement *e = installed.tree[i];
        PanelLayer layer;
        layer.x = e->x;
        layer.y = e->y;
        if (IsPicture(e)) {
            layer.kind            = PanelLayer::PICTURE;
            layer.bitmap          = &ShownBitmap(e, installed.pictures[i].choice);
            layer.blackSeeThrough = e->kind == ELEMENT_ICON;
        } else if (e->kind == ELEMENT_TEXT) {
            layer.kind             = PanelLayer::READOUT;
            layer.width            = e->text->width;
            layer.height           = e->text->height;
            layer.textColour       = FromModule(e->text->textColour);
            layer.backgroundColour = FromModule(e->text->backgroundColour);
            layer.cells            = e->text->length;
            for (size_t t = 0; t < installed.texts.size(); t++)
                if (installed.texts[t].element == e) layer.text = ReadoutText(int(t));
        } else {
            continue;
        }
        view.layers.push_back(std::move(layer));
    }
}

void DrawAtWidth(int width) {
    Pictures.width = width;
}

void DrawPanel(const PanelView &view, int scale, Canvas &canvas) {
    if (Pictures.width)
        RenderPanelAtWidth(view, Pictures.width, canvas);
    else
        RenderPanel(view, scale, canvas);
}

void DrawPanel(int scale, Canvas &canvas) {
    DrawPanel(CurrentView(), scale, canvas);
}
