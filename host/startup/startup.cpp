/*
 * Runs the steps that bring a panel up, in their fixed order.
 */
#include "startup.h"

#include "host/module/gauge.h"
#include "host/pictures/view.h"
#include "host/simulator/simulator.h"

static void LoadPanel(const std::string &module) {
    LoadGauge(module);
    LoadBitmaps();
    MeasureFaceplate();
}

void StartPanel(const std::string &module) {
    LoadPanel(module);
    ResetVariables();
    StartGauge();
}

void ReloadPanel(void) {
    // Taken before the unload, since LoadPanel needs the path afterwards.
    std::string module = ModulePath();
    UnloadGauge();
    LoadPanel(module);
    StartGauge();
}
