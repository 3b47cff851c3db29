// The window's picture: the panel, the status rows under it and the help
// over them, drawn into a canvas here and handed to the system's layer as
// it is, so the window shows the PNG's pixels. It is drawn again only when
// what it shows has changed or the window was uncovered.
#include <algorithm>
#include <string.h>

#include "core.h"
#include "parts.h"

static struct {
    Canvas picture;
    bool exposed;      // the window must be shown anew, whatever it shows
    PanelView view;    // what its panel was drawn from
    std::string shown; // what it shows besides: the help, the status rows
    std::string title;
} Screen;

void StartScreen(const std::string &title) {
    Screen.title   = title;
    Screen.exposed = true;
}

void WindowExposed(void) {
    Screen.exposed = true;
}

static void Compose(const PanelView &view, const StatusRows &rows) {
    const WindowLayout &L       = Layout();
    const Canvas &panel         = DrawKeptPanel(view);
    Canvas &screen              = Screen.picture;
    screen.width                = L.width;
    screen.height               = L.height;
    const uint8_t background[4] = {uint8_t(WINDOW_BACKGROUND >> 16),
                                   uint8_t(WINDOW_BACKGROUND >> 8), uint8_t(WINDOW_BACKGROUND),
                                   255};
    screen.rgba.resize(size_t(L.width) * size_t(L.height) * 4);
    for (size_t i = 0; i < screen.rgba.size(); i += 4)
        memcpy(&screen.rgba[i], background, 4);
    // The panel over it, row by row, as far as the window holds it.
    size_t row = size_t(std::min(panel.width, L.width)) * 4;
    for (int y = 0; y < std::min(panel.height, L.panelHeight); y++)
        memcpy(&screen.rgba[size_t(y) * size_t(L.width) * 4],
               &panel.rgba[size_t(y) * size_t(panel.width) * 4], row);
    if (!L.statusInTitle) DrawStatus(screen, rows);
    if (HelpShown()) DrawHelp(screen);
}

// What it shows: the panel's view, as the GIF's pictures follow it, the
// help and the status.
void ShowScreen(void) {
    StatusRows rows;
    MakeStatusRows(rows);
    std::string title = WindowTitle(rows);
    if (title != Screen.title) WindowSystem.retitle(title.c_str());
    Screen.title      = title;
    PanelView view    = CurrentView();
    std::string shown = HelpShown() ? "help" : "";
    if (!Layout().statusInTitle)
        for (const std::string &row : rows)
            shown += '\n' + row;
    if (view == Screen.view && shown == Screen.shown && !Screen.exposed) return;
    Screen.view    = std::move(view);
    Screen.shown   = shown;
    Screen.exposed = false;
    Compose(Screen.view, rows);
    WindowSystem.show(Screen.picture);
}
