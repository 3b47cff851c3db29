// The panel as it stands: the gauge's bitmaps, what its readouts and its
// knob show now, and the view of them that draw.h renders.
#ifndef HOST_PICTURES_VIEW_H
#define HOST_PICTURES_VIEW_H

#include <string>
#include <vector>

#include "draw.h"

// Where the bitmaps come from: a folder of .bmp files, or, when empty, the
// module's own resources.
void UseBitmapFolder(const std::string &folder);
// The files that LoadBitmaps reads: none where the module holds them.
std::vector<std::string> BitmapFiles(void);
// Reads the gauge's bitmaps and checks each for the size its picture
// needs; fails with 1, naming the file or resource and the reason.
void LoadBitmaps(void);

// Once the bitmaps are read: the faceplate that the gauge's first element
// makes, against which its elements and mouse areas are checked from now
// on; fails with 1, naming the record, the field and the value.
void MeasureFaceplate(void);

// The text now in the host's buffer of the index-th text element, and the
// picture that the last picture callback chose.
std::string ReadoutText(int index);
int KnobPicture(void);

// The panel as it now stands: what DrawPanel draws. Into view, the room of
// its layers kept, for a look at every frame.
PanelView CurrentView(void);
void CurrentView(PanelView &view);
// The panel as it now stands, drawn at scale, or, once a width is set, at
// that width; or a view taken before, drawn the same way.
void DrawPanel(int scale, Canvas &canvas);
void DrawPanel(const PanelView &view, int scale, Canvas &canvas);
void DrawAtWidth(int width);

#endif
