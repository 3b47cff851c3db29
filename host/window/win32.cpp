// The live window's layer for the Windows API alone (user32 and gdi32):
// the Windows build's. The picture that the core hands over is kept as a
// device-independent bitmap, painted whenever Windows asks for it, so an
// uncovered window needs nothing of the core.
#include <windows.h>
#include <windowsx.h>

#include <string>
#include <vector>

#include "core.h"
#include "host/io/messages.h"

static const char ClassName[] = "gauge-host panel";
static const DWORD Style      = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

static struct {
    HWND handle;
    HCURSOR cursors[POINTERS];
    Pointer pointer;
    const WindowEvents *events; // the core's, told what the window sees
    BITMAPINFO format;          // of the picture: 32 bits a pixel, top row first
    std::vector<uint8_t> bgra;  // the picture, in the byte order that GDI takes
} Window;

static void Paint(HDC dc) {
    if (Window.bgra.empty()) return;
    const BITMAPINFOHEADER &h = Window.format.bmiHeader;
    SetDIBitsToDevice(dc, 0, 0, DWORD(h.biWidth), DWORD(-h.biHeight), 0, 0, 0, UINT(-h.biHeight),
                      Window.bgra.data(), &Window.format, DIB_RGB_COLORS);
}

static void Key(WPARAM key, LPARAM flags) {
    if (flags & (1 << 30)) return; // held down: a repeat
    if (key >= 'A' && key <= 'Z') Window.events->key(int(key - 'A' + 'a'));
    if (key == VK_ESCAPE) Window.events->key(KEY_ESCAPE);
    if (key == VK_F1) Window.events->key(KEY_F1);
}

static LRESULT CALLBACK Receive(HWND window, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        Paint(dc);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_KEYDOWN:
        Key(w, l);
        return 0;
    case WM_LBUTTONDOWN:
        Window.events->click(GET_X_LPARAM(l), GET_Y_LPARAM(l));
        return 0;
    case WM_MOUSEMOVE:
        Window.events->mouse(GET_X_LPARAM(l), GET_Y_LPARAM(l));
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(l) != HTCLIENT) break;
        SetCursor(Window.cursors[Window.pointer]);
        return TRUE;
    case WM_CLOSE: // the core ends the session, and the program the window
        Window.events->closed();
        return 0;
    case WM_DESTROY: // by another hand than Close's
        if (Window.handle)
            Fail(EXIT_WINDOW_LOST, "--window: the window was destroyed by another program");
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, w, l);
}

// A 32 by 32 cursor, the arrow in its top left corner. Windows masks: AND
// keeps the screen where set, XOR then sets white.
static HCURSOR ArrowCursor(const ArrowPicture &a) {
    uint8_t keep[128], white[128];
    memset(keep, 0xFF, sizeof keep);
    memset(white, 0, sizeof white);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 2; x++) {
            uint8_t mask = a.mask[y * 2 + x], dark = a.dark[y * 2 + x];
            keep[y * 4 + x]  = uint8_t(~mask);
            white[y * 4 + x] = uint8_t(mask & ~dark);
        }
    return CreateCursor(GetModuleHandleA(nullptr), a.hotX, a.hotY, 32, 32, keep, white);
}

// The window is made here, hidden, so that a system that can show none
// refuses before the script runs: under Wine with no X display, creating a
// window is what fails.
static const char *Missing(void) {
    static std::string missing;
    WNDCLASSA c     = {};
    c.lpfnWndProc   = Receive;
    c.hInstance     = GetModuleHandleA(nullptr);
    c.lpszClassName = ClassName;
    c.hIcon         = LoadIconA(nullptr, IDI_APPLICATION);
    // Where Windows makes the window wider than the picture (a narrow
    // panel under a title bar), the status line's colour.
    c.hbrBackground = CreateSolidBrush(
        RGB(WINDOW_BACKGROUND >> 16, (WINDOW_BACKGROUND >> 8) & 0xFF, WINDOW_BACKGROUND & 0xFF));
    if (RegisterClassA(&c))
        Window.handle =
            CreateWindowExA(0, ClassName, "gauge-host", Style, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, c.hInstance, nullptr);
    if (!Window.handle)
        missing = "no display to show a window on (the system refuses to create one: error " +
                  std::to_string(GetLastError()) + ")";
    return missing.empty() ? nullptr : missing.c_str();
}

// The work area (the desktop less the task bar) less the window's frame.
static void Usable(int &width, int &height) {
    RECT work, frame = {0, 0, 0, 0};
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0))
        work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    AdjustWindowRectEx(&frame, Style, FALSE, 0);
    width  = int((work.right - work.left) - (frame.right - frame.left));
    height = int((work.bottom - work.top) - (frame.bottom - frame.top));
}

// Placed where Windows would place it, moved only as far as it takes to
// lie wholly in the work area.
static void Open(const WindowOpening &window) {
    Window.events = window.events;
    RECT outer    = {0, 0, window.width, window.height}, work, now;
    AdjustWindowRectEx(&outer, Style, FALSE, 0);
    int across = int(outer.right - outer.left), down = int(outer.bottom - outer.top);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    GetWindowRect(Window.handle, &now);
    int x = int(now.left), y = int(now.top);
    if (x + across > work.right) x = int(work.right) - across;
    if (y + down > work.bottom) y = int(work.bottom) - down;
    if (x < work.left) x = int(work.left);
    if (y < work.top) y = int(work.top);
    Window.cursors[POINTER_ARROW] = LoadCursorA(nullptr, IDC_ARROW);
    Window.cursors[POINTER_UP]    = ArrowCursor(window.up);
    Window.cursors[POINTER_DOWN]  = ArrowCursor(window.down);
    Window.cursors[POINTER_HAND]  = LoadCursorA(nullptr, IDC_HAND);
    for (HCURSOR &cursor : Window.cursors)
        if (!cursor) cursor = Window.cursors[POINTER_ARROW];
    Window.pointer = POINTER_ARROW;
    SetWindowTextA(Window.handle, window.title);
    SetWindowPos(Window.handle, nullptr, x, y, across, down, SWP_NOZORDER);
    ShowWindow(Window.handle, SW_SHOWNORMAL);
    SetForegroundWindow(Window.handle);
}

static void Retitle(const char *title) {
    SetWindowTextA(Window.handle, title);
}

static void Show(const Canvas &picture) {
    BITMAPINFOHEADER &h = Window.format.bmiHeader;
    h.biSize            = sizeof h;
    h.biWidth           = picture.width;
    h.biHeight          = -picture.height;
    h.biPlanes          = 1;
    h.biBitCount        = 32;
    h.biCompression     = BI_RGB;
    Window.bgra.resize(picture.rgba.size());
    for (size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
        Window.bgra[i]     = picture.rgba[i + 2];
        Window.bgra[i + 1] = picture.rgba[i + 1];
        Window.bgra[i + 2] = picture.rgba[i];
        Window.bgra[i + 3] = 0;
    }
    HDC dc = GetDC(Window.handle);
    if (dc) {
        Paint(dc);
        ReleaseDC(Window.handle, dc);
    }
}

// Set now when the mouse is over the window, and whenever Windows asks.
static void Point(Pointer pointer) {
    Window.pointer = pointer;
    POINT at;
    if (GetCursorPos(&at) && WindowFromPoint(at) == Window.handle)
        SetCursor(Window.cursors[pointer]);
}

static bool Mouse(int &x, int &y) {
    POINT at;
    RECT inside;
    if (!GetCursorPos(&at) || WindowFromPoint(at) != Window.handle) return false;
    ScreenToClient(Window.handle, &at);
    GetClientRect(Window.handle, &inside);
    if (!PtInRect(&inside, at)) return false;
    x = int(at.x), y = int(at.y);
    return true;
}

static uint64_t Now(void) {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return uint64_t(now.QuadPart);
}

static uint64_t TicksPerSecond(void) {
    LARGE_INTEGER hz;
    QueryPerformanceFrequency(&hz);
    return uint64_t(hz.QuadPart);
}

// Sleeps until a message comes or the milliseconds pass; then handles
// every message there is.
static void Wait(uint32_t milliseconds) {
    MSG message;
    if (!PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE))
        MsgWaitForMultipleObjectsEx(0, nullptr, DWORD(milliseconds), QS_ALLINPUT,
                                    MWMO_INPUTAVAILABLE);
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

static void Close(void) {
    HWND handle   = Window.handle;
    Window.handle = nullptr;
    DestroyWindow(handle);
}

const WindowOperations WindowSystem = {
    .missing        = Missing,
    .usable         = Usable,
    .open           = Open,
    .retitle        = Retitle,
    .show           = Show,
    .point          = Point,
    .mouse          = Mouse,
    .now            = Now,
    .ticksPerSecond = TicksPerSecond,
    .wait           = Wait,
    .close          = Close,
};
