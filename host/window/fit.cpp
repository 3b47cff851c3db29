// The panel fitted into the window: the window's size for the display, the
// panel drawn at it, and a window pixel mapped back to the faceplate.
#include <algorithm>

#include "core.h"
#include "host/io/messages.h"
#include "parts.h"

static struct {
    WindowLayout layout;
    Canvas panel; // as last drawn into the window
} Fitted;

const WindowLayout &Layout(void) {
    return Fitted.layout;
}

// The window's size for the panel at a size: a width, where one was asked
// for, else a scale. The status rows go to the title where they do not fit
// across.
static void Lay(const WindowSettings &settings, int size, int across, int down) {
    WindowLayout &L = Fitted.layout;
    L.settings      = settings;
    L.scale         = settings.width ? 1 : size;
    L.drawWidth     = settings.width ? size : 0;
    L.width         = settings.width ? size : across * size;
    L.panelHeight   = settings.width ? HeightAtWidth(across, down, size) : down * size;
    L.textSize      = std::max(1, L.width / across);
    L.statusInTitle = (L.width / L.textSize - 2 * MARGIN) / FONT_ADVANCE < STATUS_COLUMNS;
    L.height        = L.panelHeight + (L.statusInTitle ? 0 : STATUS_HEIGHT * L.textSize);
}

// A smaller size than the one asked for is said on standard error.
void FitWindow(const WindowSettings &settings) {
    int most = 0, tallest = 0;
    WindowSystem.usable(most, tallest);
    PanelView view = CurrentView();
    int across = std::max(view.width, 1), down = std::max(view.height, 1);
    int asked = settings.width ? settings.width : settings.scale;
    int least = settings.width ? LEAST_WIDTH : 1, size = asked;
    const WindowLayout &L = Fitted.layout;
    Lay(settings, size, across, down);
    while (size > least && (L.width > most || L.height > tallest))
        Lay(settings, --size, across, down);
    if (size == asked) return;
    const char *option = settings.width ? "--width" : "--scale";
    PrintError("--window: %s %d does not fit the display's %d by %d pixels: the window is at %s "
               "%d",
               option, asked, most, tallest, option, size);
}

void DrawWindowPanel(const PanelView &view, Canvas &canvas) {
    if (Fitted.layout.drawWidth)
        RenderPanelAtWidth(view, Fitted.layout.drawWidth, canvas);
    else
        RenderPanel(view, Fitted.layout.scale, canvas);
}

const Canvas &DrawKeptPanel(const PanelView &view) {
    DrawWindowPanel(view, Fitted.panel);
    return Fitted.panel;
}

bool OnPanel(int x, int y) {
    return x >= 0 && y >= 0 && x < Fitted.layout.width && y < Fitted.layout.panelHeight;
}

// By the ratio the panel is drawn at: the pixel that the drawing sampled
// under the window pixel's centre.
static int32_t Faceplate(int at, int drawn, int faceplate) {
    return int32_t((2 * int64_t(at) + 1) * faceplate / (2 * int64_t(drawn)));
}
int32_t FaceplateX(int x) {
    return Faceplate(x, Fitted.panel.width, Fitted.panel.faceplateWidth);
}
int32_t FaceplateY(int y) {
    return Faceplate(y, Fitted.panel.height, Fitted.panel.faceplateHeight);
}
