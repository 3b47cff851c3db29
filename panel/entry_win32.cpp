#include <windows.h>

// The library entry: the runtime starts before it, and nothing of the
// gauge's work happens at load or unload, for any reason.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) {
    return TRUE;
}
