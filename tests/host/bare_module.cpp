// A shared library that is no gauge module: it exports no Linkage, or with
// WITH_LINKAGE a Linkage but no ImportTable. gauge-host must refuse it.
#include "panel/panel_host.h"

#if defined(_WIN32)
#define EXPORT __declspec(dllexport)
#else
#define EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
#if defined(WITH_LINKAGE)
EXPORT LinkageRecord Linkage = {.moduleId = 0x13};
#else
EXPORT int NotAGauge = 1;
#endif
}
