#include "layout.h"

#include "../tuner/host_calls.h"
#include "../tuner/tuner.h"
#include "bitmaps.h"

// FaceplatePicture, reached as the host reaches it: the first entry of the
// element list that GaugeHeader names.
static PanelElement *FirstElement(void) {
    return GaugeHeader.elements[0];
}

static uint32_t PANEL_API GaugeQuery(void) {
    PanelHost *host = Host();
    return host ? host->QueryElements(FirstElement()) : 0;
}

// The mouse areas are handed the second word of the picture that the host
// loaded for the faceplate; with no picture loaded there is none to hand.
static void *PictureAddress(void) {
    char *picture = static_cast<char *>(FaceplatePicture.picture);
    return picture ? picture + 4 : nullptr;
}

static void PANEL_API GaugeInstall(uint32_t value) {
    PanelHost *host = Host();
    if (!host) return;
    host->InstallElements(FirstElement(), value);
    host->RegisterVariable(&ActiveFrequency);
    host->RegisterVariable(&KnobState);
    host->RegisterVariable(&ActiveExtension);
    host->RegisterVariable(&ExtendedTuning);
    host->RegisterVariable(&DisplayGateA);
    host->RegisterVariable(&DisplayGateB);
    host->InstallMouseAreas(MouseAreaList, &GaugeHeader, PictureAddress());
    host->AttachMouseAreas(MouseAreaList, &GaugeHeader);
}

static void PANEL_API GaugeInitialize(void) {
    RestoreStandby();
    if (PanelHost *host = Host()) host->InitializeElements(FirstElement());
}

// Saves first, on every update; the readouts then see the gates fetched here
// at their next refresh.
static void PANEL_API GaugeUpdate(void) {
    SaveStandby();
    if (PanelHost *host = Host()) host->UpdateElements(FirstElement());
    FetchVariable(DisplayGateA);
    FetchVariable(DisplayGateB);
}

static void PANEL_API GaugeGenerate(uint32_t value) {
    if (PanelHost *host = Host()) host->GenerateElements(FirstElement(), value);
}

static void PANEL_API GaugeDraw(void) {
    if (PanelHost *host = Host()) host->DrawElements(FirstElement());
}

static void PANEL_API GaugeKill(void) {
    SaveStandby();
    PanelHost *host = Host();
    if (!host) return;
    host->DetachMouseAreas(MouseAreaList, &GaugeHeader);
    host->KillElements(FirstElement());
}

static void PANEL_API ModuleInit(void) {}
static void PANEL_API ModuleDeinit(void) {}

GaugeRecord GaugeHeader = {
    .version    = GAUGE_HEADER_VERSION,
    .name       = "TALVERN ADF Tuner",
    .elements   = GaugeElementList,
    .query      = GaugeQuery,
    .install    = GaugeInstall,
    .initialize = GaugeInitialize,
    .update     = GaugeUpdate,
    .generate   = GaugeGenerate,
    .draw       = GaugeDraw,
    .kill       = GaugeKill,
    .zero       = 0,
    .width      = FACEPLATE_WIDTH,
};

LinkageRecord Linkage = {
    .moduleId = LINKAGE_MODULE_ID,
    .init     = ModuleInit,
    .deinit   = ModuleDeinit,
    .gauges   = {&GaugeHeader, nullptr},
};

ImportRecord ImportTable = {
    .tableId = IMPORT_TABLE_ID,
    .host    = nullptr,
};
