// What the parts of the window's core give one another, each part a file,
// lowest first: a part uses only those above it here, and run.cpp, the
// session, uses them all.
#ifndef HOST_WINDOW_PARTS_H
#define HOST_WINDOW_PARTS_H

#include <stdint.h>
#include <string>

#include "core.h"
#include "host/pictures/draw.h"
#include "host/pictures/font.h"
#include "host/pictures/view.h"
#include "window.h"

// ---- fit.cpp: the panel fitted into the window

// Around the text, in font pixels; and the rows under the panel: where
// fewer than STATUS_COLUMNS characters fit across it, they go into the
// title instead.
enum {
    MARGIN         = 4,
    STATUS_TOP     = 3,
    STATUS_ROWS    = 3,
    STATUS_COLUMNS = 40,
    STATUS_HEIGHT  = STATUS_TOP + STATUS_ROWS * FONT_LINE,
};

struct WindowLayout {
    WindowSettings settings;
    int scale, drawWidth; // what the panel is drawn at: drawWidth 0 at scale
    int width, height;    // the window's, in its pixels
    int panelHeight;
    int textSize; // window pixels across a font pixel
    bool statusInTitle;
};
const WindowLayout &Layout(void);

// The largest size up to the one asked for that the display shows whole.
void FitWindow(const WindowSettings &settings);
// The panel at the window's size, which may be smaller than the one the
// pictures of the run are drawn at.
void DrawWindowPanel(const PanelView &view, Canvas &canvas);
// The same, kept: what a window pixel maps back by.
const Canvas &DrawKeptPanel(const PanelView &view);
bool OnPanel(int x, int y);
// The faceplate pixel under a window pixel.
int32_t FaceplateX(int x);
int32_t FaceplateY(int y);

// ---- input.cpp: the keys and the clicks, each recorded as it is done

// The window's keys, each with its help line: the help is drawn from here,
// so a key is one row and one routine. The last row's names are null.
struct Key {
    int keys[2];       // the second 0 when one key does it
    const char *names; // as the help shows them
    const char *does;
    void (*run)(void);
};
extern const Key Keys[];

void StartInput(void);
// What the layer tells: a key, a left click at a window pixel, the close.
void WindowKey(int key);
void WindowClick(int x, int y);
void WindowClosed(void);
bool HelpShown(void);
bool QuitAsked(void);
// The exit status that what was done leaves: 2 after a save that failed.
ExitStatus InputStatus(void);

// ---- cursor.cpp: the cursor that the area under it asks for

void StartCursor(void);
// The up arrow, or the same turned upside down.
ArrowPicture Arrow(bool down);
// The mouse moved to a window pixel.
void WindowMouse(int x, int y);

// ---- status.cpp: the status rows, under the panel or in the title

typedef std::string StatusRows[STATUS_ROWS];
void MakeStatusRows(StatusRows &rows);
std::string WindowTitle(const StatusRows &rows);
void DrawStatus(Canvas &screen, const StatusRows &rows);

// ---- help.cpp: the help, over everything

void DrawHelp(Canvas &screen);

// ---- screen.cpp: the window's picture

// The window opened with title: the next ShowScreen shows it in full.
void StartScreen(const std::string &title);
// Draws and shows the window when what it shows has changed.
void ShowScreen(void);
// The next ShowScreen shows the window in full.
void WindowExposed(void);

#endif
