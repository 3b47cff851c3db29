// The cursor over the window: the one that the gauge's mouse area under it
// asks for, as the click there would reach it.
#include "abi/mouse_areas.h"
#include "core.h"
#include "host/module/clicks.h"
#include "parts.h"

static Pointer ShownPointer;

// 'X' black, '.' white, blank see-through; the hot spot is the tip.
static const char *const UpArrow[16] = {
    "       X        ", "      X.X       ", "     X...X      ", "    X.....X     ",
    "   X.......X    ", "  X.........X   ", " XXXXX...XXXXX  ", "     X...X      ",
    "     X...X      ", "     X...X      ", "     X...X      ", "     X...X      ",
    "     X...X      ", "     XXXXX      ", "                ", "                ",
};
enum { ARROW_TIP_X = 7, ARROW_LENGTH = 14 };

ArrowPicture Arrow(bool down) {
    ArrowPicture a = {};
    for (int y = 0; y < 16; y++) {
        const char *row = UpArrow[down ? (ARROW_LENGTH - 1 - y + 16) % 16 : y];
        for (int x = 0; x < 16; x++) {
            uint8_t bit = uint8_t(0x80 >> (x % 8));
            if (row[x] != ' ') a.mask[y * 2 + x / 8] |= bit;
            if (row[x] == 'X') a.dark[y * 2 + x / 8] |= bit;
        }
    }
    a.hotX = ARROW_TIP_X;
    a.hotY = down ? ARROW_LENGTH - 1 : 0;
    return a;
}

static Pointer PointerFor(int32_t cursor) {
    switch (cursor) {
    case CURSOR_UP:
        return POINTER_UP;
    case CURSOR_DOWN:
        return POINTER_DOWN;
    case CURSOR_HAND:
        return POINTER_HAND;
    default:
        return POINTER_ARROW;
    }
}

// A window opens with the system's arrow.
void StartCursor(void) {
    ShownPointer = POINTER_ARROW;
}

void WindowMouse(int x, int y) {
    Pointer pointer = POINTER_ARROW;
    int32_t cursor;
    if (!HelpShown() && OnPanel(x, y) && CursorAt(FaceplateX(x), FaceplateY(y), cursor))
        pointer = PointerFor(cursor);
    if (pointer == ShownPointer) return;
    WindowSystem.point(pointer);
    ShownPointer = pointer;
}
