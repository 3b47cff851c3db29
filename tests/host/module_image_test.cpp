// The checks of a module's addresses at the edges of its parts: what lies
// exactly inside is taken, a byte further is not, and each flaw is named.
#include <gtest/gtest.h>
#include <string.h>

#include "host/module/image.h"

namespace {

// A made-up image: data [0, 64), code that cannot be read [64, 128), a gap,
// read-only data [144, 256), the last part.
alignas(64) uint8_t Bytes[256];

ModuleImage Image(void) {
    uintptr_t base = reinterpret_cast<uintptr_t>(Bytes);
    return {.parts = {{base, base + 64, READABLE | WRITABLE},
                      {base + 64, base + 128, EXECUTABLE},
                      {base + 144, base + 256, READABLE}}};
}

// "WHAT (0x...) " with every digit of the build's width, then the flaw.
std::string Named(const char *what, size_t offset, const char *flaw) {
    char address[24];
    snprintf(address, sizeof address, "0x%0*llX", int(2 * sizeof(void *)),
             (unsigned long long)(reinterpret_cast<uintptr_t>(Bytes) + offset));
    return std::string(what) + " (" + address + ") " + flaw;
}

TEST(ModuleImage, RecordsAtTheEdgesOfTheirParts) {
    const struct {
        size_t offset, size, alignment;
        unsigned access;
        const char *flaw; // null: taken
    } cases[] = {
        {0, 64, 8, READABLE | WRITABLE, nullptr},
        {48, 16, 8, READABLE, nullptr},
        {56, 16, 8, READABLE, "runs past the end of its part of the module"},
        {63, 1, 1, READABLE, nullptr},
        {4, 8, 8, READABLE, "is not aligned to 8 bytes"},
        {4, 4, 4, READABLE, nullptr},
        {64, 8, 8, READABLE, "lies in a part of the module that cannot be read"},
        {128, 8, 8, READABLE, "lies outside the module"},
        {143, 1, 1, READABLE, "lies outside the module"},
        {144, 8, 8, READABLE, nullptr},
        {144, 8, 8, READABLE | WRITABLE, "lies in a read-only part of the module"},
        {248, 8, 8, READABLE, nullptr},
        {248, 16, 8, READABLE, "runs past the end of the module"},
        {256, 1, 1, READABLE, "lies outside the module"},
    };
    ModuleImage image = Image();
    for (const auto &c : cases) {
        std::string problem;
        bool taken = CheckRecord(image, Bytes + c.offset, c.size, c.alignment, c.access, problem,
                                 "the record");
        EXPECT_EQ(taken, c.flaw == nullptr) << c.offset << " " << c.size;
        EXPECT_EQ(problem, c.flaw ? Named("the record", c.offset, c.flaw) : "");
    }
}

TEST(ModuleImage, RoutinesOnlyInCode) {
    const struct {
        size_t offset;
        const char *flaw;
    } cases[] = {
        {64, nullptr},
        {127, nullptr},
        {128, "lies outside the module"},
        {0, "lies outside the module's code"},
        {200, "lies outside the module's code"},
    };
    ModuleImage image = Image();
    for (const auto &c : cases) {
        std::string problem;
        bool taken = CheckRoutine(image, reinterpret_cast<uintptr_t>(Bytes + c.offset), problem,
                                  "%s word %d", "GaugeHeader", 9);
        EXPECT_EQ(taken, c.flaw == nullptr) << c.offset;
        EXPECT_EQ(problem, c.flaw ? Named("GaugeHeader word 9", c.offset, c.flaw) : "");
    }
}

// A list is taken when its end record is whole inside the part.
TEST(ModuleImage, MouseAreaListsEndInsideTheirPart) {
    const size_t room  = 112 / sizeof(MouseArea) * sizeof(MouseArea);
    const size_t first = 256 - room; // the records fill the last part's end
    const size_t count = room / sizeof(MouseArea);
    ModuleImage image  = Image();
    auto *areas        = reinterpret_cast<MouseArea *>(Bytes + first);
    // ended: the record, from 1, that ends the list; 0 for none.
    for (size_t ended = 0; ended <= count; ended++) {
        memset(Bytes + first, 0, room);
        for (size_t i = 0; i < count; i++)
            areas[i].kind = i + 1 == ended ? AREA_END : AREA_CLICK;
        size_t found = 0;
        std::string problem;
        bool taken = ReadMouseAreas(image, areas, found, problem);
        EXPECT_EQ(taken, ended > 0) << ended;
        if (taken) {
            EXPECT_EQ(found, ended);
        }
        EXPECT_EQ(problem,
                  ended ? "" : Named("MouseAreaList", first, "runs past the end of the module"));
    }
    // A click area's routine must lie in code; one outside it is named.
    areas[0].kind    = AREA_CLICK;
    areas[0].routine = reinterpret_cast<MouseRoutine>(Bytes + 16);
    areas[1].kind    = AREA_END;
    size_t found     = 0;
    std::string problem;
    EXPECT_FALSE(ReadMouseAreas(image, areas, found, problem));
    EXPECT_EQ(problem, Named("mouse area 1 word 9", 16, "lies outside the module's code"));
}

} // namespace
