// The calling convention of every routine that crosses the boundary between
// a gauge module and its host, both ways: the system's API convention on
// 32-bit Windows, the platform's own elsewhere. PANEL_WIN32 is 1 on that
// system alone, the simulator's, where the records' sizes are pinned.
#ifndef ABI_CALLING_CONVENTION_H
#define ABI_CALLING_CONVENTION_H

#if defined(_WIN32) && !defined(_WIN64)
#define PANEL_WIN32 1
#define PANEL_API __stdcall
#else
#define PANEL_WIN32 0
#define PANEL_API
#endif

#endif
