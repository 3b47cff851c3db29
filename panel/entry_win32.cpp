#include <windows.h>

// The library entry: the runtime starts before it and nothing of the
// gauge's work happens at load or unload. The module keeps no per-thread
// state, so the threads of the host's process need not call in here.
extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(module);
    return TRUE;
}
