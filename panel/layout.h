// The gauge's description of itself to the host: its exported records, its
// element tree and its mouse areas, and the routines that belong to the
// layout alone.
#ifndef PANEL_LAYOUT_H
#define PANEL_LAYOUT_H

#include "../abi/elements.h"
#include "../abi/linkage.h"
#include "../abi/mouse_areas.h"

extern "C" {
PANEL_EXPORT extern LinkageRecord Linkage;
PANEL_EXPORT extern ImportRecord ImportTable;
}

enum { MOUSE_AREA_COUNT = 17 };

extern GaugeRecord GaugeHeader;
extern PanelElement *GaugeElementList[];
extern PanelElement FaceplatePicture;
extern PanelElement KnobPicture;
extern PanelElement ActiveReadoutText;
extern PanelElement StandbyReadoutText;
extern MouseArea MouseAreaList[MOUSE_AREA_COUNT];

double PANEL_API KnobPictureCallback(uint32_t);
uint32_t PANEL_API KnobClick(uint32_t, uint32_t);
uint32_t PANEL_API ActiveHundredsUp(uint32_t, uint32_t);
uint32_t PANEL_API ActiveTensUp(uint32_t, uint32_t);
uint32_t PANEL_API ActiveOnesUp(uint32_t, uint32_t);
uint32_t PANEL_API ActiveHundredsDown(uint32_t, uint32_t);
uint32_t PANEL_API ActiveTensDown(uint32_t, uint32_t);
uint32_t PANEL_API ActiveOnesDown(uint32_t, uint32_t);

#endif
