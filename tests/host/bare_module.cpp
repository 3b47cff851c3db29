// A shared library that is no gauge module: it exports no Linkage, or with
// WITH_LINKAGE a Linkage but no ImportTable. gauge-host must refuse it.
#include "abi/linkage.h"

extern "C" {
#if defined(WITH_LINKAGE)
PANEL_EXPORT LinkageRecord Linkage = {.moduleId = 0x13};
#else
PANEL_EXPORT int NotAGauge = 1;
#endif
}
