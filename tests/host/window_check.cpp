// What the window test asks of the X display: a region of it against a
// PNG, the pointer's cursor image, and a window manager's close request.
//
//   window_check match X Y WANT.png SECONDS [GOT.png]
//       polls the display until the region at X, Y of WANT's size shows
//       exactly WANT's pixels; when SECONDS pass first, says how it differs,
//       saves the region as GOT.png and exits 1
//   window_check cursor
//       the pointer's cursor: "WxH HOTX,HOTY" then one row a line, '#' dark,
//       'o' light, ' ' see-through
//   window_check close WINDOW
//       asks the window to close, as a window manager's close button does
//   window_check cover X Y W H
//       puts a window of its own, filled black, over the region for a
//       moment, then takes it away, so that what lay under it must be shown
//       anew
//   window_check workarea [W H]
//       says, as a window manager does for its panels and docks, that the
//       windows' room is W by H from the top left corner; with none, takes
//       it back
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <time.h>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>

// Rows run from the top with no padding, three bytes a pixel, so pixel (x, y) starts at (y * width
// + x) * 3.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

// Opened by main before a command runs and closed after it, so the commands return their status
// instead of exiting.
static Display *display;

// The number of zero bits below the mask's lowest set bit: 0xFF0000 gives 16. The test for a zero
// mask keeps the loop from running forever.
static int Shift(unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1))
        mask >>= 1, shift++;
    return shift;
}

// The display's pixels in the rectangle, as the X server holds them; false
// when the rectangle is not all on the screen.
static bool Grab(int x, int y, int width, int height, Picture &picture) {
    // Reading the root window makes x and y screen coordinates and takes in the windows shown on
    // it.
    Window root = DefaultRootWindow(display);
    XWindowAttributes a;
    XGetWindowAttributes(display, root, &a);
    // Checked first because XGetImage raises an X error for a rectangle that leaves the screen,
    // and Xlib's default handler ends the program. A false return leaves the picture as it was.
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > a.width || y + height > a.height)
        return false;
    XImage *image =
        XGetImage(display, root, x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image) return false;
    int rs = Shift(image->red_mask), gs = Shift(image->green_mask), bs = Shift(image->blue_mask);
    picture.width  = width;
    picture.height = height;
    picture.rgb.resize(size_t(width) * size_t(height) * 3);
    for (int py = 0; py < height; py++)
        for (int px = 0; px < width; px++) {
            // Each mask picks out one colour and its shift brings it down to the low byte: with a
            // red mask of 0xFF0000, pixel 0x336699 gives red 0x33.
            unsigned long pixel = XGetPixel(image, px, py);
            uint8_t *p          = &picture.rgb[(size_t(py) * size_t(width) + size_t(px)) * 3];
            p[0]                = uint8_t((pixel & image->red_mask) >> rs);
            p[1]                = uint8_t((pixel & image->green_mask) >> gs);
            p[2]                = uint8_t((pixel & image->blue_mask) >> bs);
        }
    XDestroyImage(image);
    return true;
}

static bool Save(const char *path, const Picture &picture) {
    return stbi_write_png(path, picture.width, picture.height, 3, picture.rgb.data(),
                          picture.width * 3) != 0;
}

static double Now(void) {
    // The monotonic clock doesn't jump when the system time is set, so a deadline built on it
    // holds.
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Differing pixels, and the first of them.
static long Differences(const Picture &want, const Picture &got, int &firstX, int &firstY) {
    // Walks want's size, so got has to be at least as large and of the same width. The first
    // position is written only when something differs.
    long count = 0;
    for (int y = 0; y < want.height; y++)
        for (int x = 0; x < want.width; x++) {
            size_t i = (size_t(y) * size_t(want.width) + size_t(x)) * 3;
            if (memcmp(&want.rgb[i], &got.rgb[i], 3) == 0) continue;
            if (count++ == 0) firstX = x, firstY = y;
        }
    return count;
}

// Returns 0 on a match, 1 when the time runs out and 2 when the wanted picture can't be read, so a
// caller can tell a wrong display from a wrong call.
static int Match(int x, int y, const char *wantPath, double seconds, const char *gotPath) {
    Picture want;
    int channels;
    uint8_t *pixels = stbi_load(wantPath, &want.width, &want.height, &channels, 3);
    if (!pixels) {
        fprintf(stderr, "window_check: cannot read %s: %s\n", wantPath, stbi_failure_reason());
        return 2;
    }
    want.rgb.assign(pixels, pixels + size_t(want.width) * size_t(want.height) * 3);
    stbi_image_free(pixels);

    double deadline = Now() + seconds;
    Picture got;
    for (;;) {
        bool grabbed = Grab(x, y, want.width, want.height, got);
        int fx = 0, fy = 0;
        // The -1 keeps a failed grab from counting as a match. Polling goes on, as the region may
        // still come to fit the screen.
        long count = grabbed ? Differences(want, got, fx, fy) : -1;
        if (count == 0) return 0;
        // Tested after the comparison, so even SECONDS of 0 gets one look at the display.
        if (Now() > deadline) {
            if (!grabbed) {
                fprintf(stderr, "window_check: %dx%d at %d,%d is not on the screen\n", want.width,
                        want.height, x, y);
                return 1;
            }
            // The grab succeeded and count is above 0 here, so fx and fy name a real pixel.
            size_t i = (size_t(fy) * size_t(want.width) + size_t(fx)) * 3;
            fprintf(stderr,
                    "window_check: the display at %d,%d differs from %s in %ld of %d pixels; "
                    "first at %d,%d: %02X%02X%02X for %02X%02X%02X\n",
                    x, y, wantPath, count, want.width * want.height, fx, fy, got.rgb[i],
                    got.rgb[i + 1], got.rgb[i + 2], want.rgb[i], want.rgb[i + 1], want.rgb[i + 2]);
            if (gotPath && Save(gotPath, got))
                fprintf(stderr, "window_check: what it shows: %s\n", gotPath);
            return 1;
        }
        // Waits 50 milliseconds, about twenty looks a second, rather than keeping the X server
        // busy without a break.
        struct timespec pause = {0, 50 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
}

static int ShowCursor(void) {
    int event, error;
    if (!XFixesQueryExtension(display, &event, &error)) {
        fprintf(stderr, "window_check: the display has no XFIXES\n");
        return 2;
    }
    XFixesCursorImage *c = XFixesGetCursorImage(display);
    if (!c) {
        fprintf(stderr, "window_check: no cursor image\n");
        return 2;
    }
    printf("%dx%d %d,%d\n", c->width, c->height, c->xhot, c->yhot);
    for (int y = 0; y < c->height; y++) {
        std::string row;
        for (int x = 0; x < c->width; x++) {
            // Xfixes hands out each pixel in an unsigned long, with alpha, red, green and blue in
            // its low 32 bits, even where a long has 64.
            unsigned long argb = c->pixels[y * c->width + x];
            unsigned level     = ((argb >> 16 & 0xFF) + (argb >> 8 & 0xFF) + (argb & 0xFF)) / 3;
            // Alpha decides first, so a pixel less than half opaque is blank whatever its colour.
            // 0xFF202020 is opaque with a mean of 0x20 and prints '#'.
            row += (argb >> 24) < 0x80 ? ' ' : level < 0x80 ? '#' : 'o';
        }
        printf("%s\n", row.c_str());
    }
    // The pixels lie in the same block as the image, so this one call frees both.
    XFree(c);
    return 0;
}

static int CloseWindow(const char *id) {
    // Base 0 takes the window's number in decimal or, with 0x in front, in hex.
    Window window          = Window(strtoul(id, nullptr, 0));
    XEvent e               = {};
    e.xclient.type         = ClientMessage;
    e.xclient.window       = window;
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    // Format 32 makes the data an array of longs, which is why the fields below are set through
    // data.l.
    e.xclient.format       = 32;
    e.xclient.data.l[0]    = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1]    = CurrentTime;
    // With an empty event mask the event goes to the client that created the window.
    XSendEvent(display, window, False, NoEventMask, &e);
    // Sends what Xlib has buffered and waits until the server has handled it, before main closes
    // the display. The 0 below means that the request went out, not that the window has closed.
    XSync(display, False);
    return 0;
}

static int Cover(int x, int y, int width, int height) {
    Window root = DefaultRootWindow(display);
    XSetWindowAttributes a;
    a.override_redirect = True;
    a.background_pixel  = BlackPixel(display, DefaultScreen(display));
    a.backing_store     = NotUseful;
    Window cover        = XCreateWindow(display, root, x, y, unsigned(width), unsigned(height), 0,
                                        CopyFromParent, InputOutput, CopyFromParent,
                                        CWOverrideRedirect | CWBackPixel | CWBackingStore, &a);
    XMapRaised(display, cover);
    XSync(display, False);
    struct timespec moment = {0, 300 * 1000 * 1000};
    nanosleep(&moment, nullptr);
    XDestroyWindow(display, cover);
    XSync(display, False);
    return 0;
}

static int WorkArea(int argc, char **argv) {
    Window root = DefaultRootWindow(display);
    Atom area   = XInternAtom(display, "_NET_WORKAREA", False);
    if (argc == 2) {
        XDeleteProperty(display, root, area);
    } else {
        long room[4] = {0, 0, atol(argv[2]), atol(argv[3])};
        XChangeProperty(display, root, area, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char *>(room), 4);
    }
    XSync(display, False);
    return 0;
}

static int Run(int argc, char **argv) {
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "match" && (argc == 6 || argc == 7))
        return Match(atoi(argv[2]), atoi(argv[3]), argv[4], atof(argv[5]),
                     argc == 7 ? argv[6] : nullptr);
    if (command == "cursor" && argc == 2) return ShowCursor();
    if (command == "close" && argc == 3) return CloseWindow(argv[2]);
    if (command == "cover" && argc == 6)
        return Cover(atoi(argv[2]), atoi(argv[3]), atoi(argv[4]), atoi(argv[5]));
    if (command == "workarea" && (argc == 2 || argc == 4)) return WorkArea(argc, argv);
    fprintf(stderr, "usage: window_check match X Y WANT.png SECONDS [GOT.png] | "
                    "cursor | close WINDOW | cover X Y W H | workarea [W H]\n");
    return 2;
}

int main(int argc, char **argv) {
    display = XOpenDisplay(nullptr);
    if (!display) {
        fprintf(stderr, "window_check: cannot open the display %s\n", getenv("DISPLAY"));
        return 2;
    }
    int status = Run(argc, argv);
    XCloseDisplay(display);
    return status;
}
