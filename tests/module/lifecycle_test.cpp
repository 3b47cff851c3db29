// The gauge's lifecycle as the host sees it: every routine reached through
// the exported Linkage record only, against a recording host.
#include <gtest/gtest.h>

#include "support/test_host.h"

namespace {

typedef std::vector<std::string> Calls;

GaugeRecord &Gauge() {
    return *Linkage.gauges[0];
}

// Appends the saved text that the host could see at each of its calls.
void WatchSavedText(TestHost &host) {
    host.onCall = [](std::string &call) {
        call += " [saved " + SavedText().value_or("none") + "]";
    };
}

} // namespace

TEST(Linkage, RecordsAsTheHostFindsThem) {
    EXPECT_EQ(Linkage.moduleId, 0x13u);
    EXPECT_NE(Linkage.init, nullptr);
    EXPECT_NE(Linkage.deinit, nullptr);
    for (uintptr_t word : Linkage.zero)
        EXPECT_EQ(word, 0u);
    EXPECT_EQ(Linkage.gauges[0], &GaugeHeader);
    EXPECT_EQ(Linkage.gauges[1], nullptr);

    EXPECT_EQ(ImportTable.tableId, 0x0Fu);
    EXPECT_EQ(ImportTable.end[0], 0u);
    EXPECT_EQ(ImportTable.end[1], 0u);

    const GaugeRecord &g = Gauge();
    EXPECT_EQ(g.version, 610u);
    EXPECT_STREQ(g.name, "TALVERN ADF Tuner");
    EXPECT_EQ(g.elements[0], &FaceplatePicture);
    for (auto routine : {(void *)g.query, (void *)g.install, (void *)g.initialize, (void *)g.update,
                         (void *)g.generate, (void *)g.draw, (void *)g.kill})
        EXPECT_NE(routine, nullptr);
    EXPECT_EQ(g.zero, 0u);
    EXPECT_EQ(g.width, 340u);
    for (uintptr_t word : g.hostWords)
        EXPECT_EQ(word, 0u);
}

TEST(Lifecycle, InstallMakesNineCallsInOrder) {
    uint32_t picture[4] = {};
    TestHost host;
    host.loadedPicture = picture;
    Gauge().install(0);
    EXPECT_EQ(host.Take(),
              (Calls{
                  "InstallElements FaceplatePicture 0x0",
                  "RegisterVariable 16",
                  "RegisterVariable 21",
                  "RegisterVariable 18",
                  "RegisterVariable 17",
                  "RegisterVariable 740",
                  "RegisterVariable 364",
                  "InstallMouseAreas MouseAreaList GaugeHeader " + Hex(uintptr_t(picture) + 4),
                  "AttachMouseAreas MouseAreaList GaugeHeader",
              }));
}

// A host that loaded no picture gets no picture address, not 4.
TEST(Lifecycle, InstallWithoutALoadedPicturePassesNull) {
    TestHost host;
    Gauge().install(0);
    Calls calls = host.Take();
    ASSERT_EQ(calls.size(), 9u);
    EXPECT_EQ(calls[7], "InstallMouseAreas MouseAreaList GaugeHeader 0x0");
}

TEST(Lifecycle, HostValuesPassUnchanged) {
    TestHost host;
    for (uint32_t value : {0u, 1u, 0x80000000u, 0xFFFFFFFFu}) {
        Gauge().install(value);
        EXPECT_EQ(host.Take().front(), "InstallElements FaceplatePicture " + Hex(value));
        Gauge().generate(value);
        EXPECT_EQ(host.Take(), Calls{"GenerateElements FaceplatePicture " + Hex(value)});
    }
}

TEST(Lifecycle, QueryHandsBackTheHostResult) {
    TestHost host;
    for (uint32_t result : {0u, 1u, 0x12345678u, 0xFFFFFFFFu}) {
        host.queryResult = result;
        EXPECT_EQ(Gauge().query(), result);
        EXPECT_EQ(host.Take(), Calls{"QueryElements FaceplatePicture"});
    }
}

TEST(Lifecycle, DrawForwardsOnly) {
    TestHost host;
    Gauge().draw();
    EXPECT_EQ(host.Take(), Calls{"DrawElements FaceplatePicture"});
}

// Update saves first, then updates the elements, then fetches the gates.
TEST(Lifecycle, UpdateSavesThenUpdatesThenFetchesTheGates) {
    TestHost host;
    SetRegister({1, 2, 3, 4, 5});
    host.SetNumber(VAR_DISPLAY_GATE_A, 1.0);
    host.SetNumber(VAR_DISPLAY_GATE_B, 1.0);
    WatchSavedText(host);
    Gauge().update();
    EXPECT_EQ(host.Take(), (Calls{
                               "UpdateElements FaceplatePicture [saved 12345]",
                               "FetchVariable 740 [saved 12345]",
                               "FetchVariable 364 [saved 12345]",
                           }));
    EXPECT_TRUE(IsExactlyOne(DisplayGateA));
    EXPECT_TRUE(IsExactlyOne(DisplayGateB));
}

// Before any initialize, the update saves the load-time digits.
TEST(Lifecycle, UpdateBeforeInitializeSavesTheLoadTimeDigits) {
    TestHost host;
    SetSavedText("13579");
    Gauge().update();
    EXPECT_EQ(SavedText(), "02000");
}

TEST(Lifecycle, InitializeRestoresBeforeInitializingTheElements) {
    TestHost host;
    SetSavedText("13579");
    host.onCall = [](std::string &call) {
        std::ostringstream digits;
        digits << Register();
        call += " [register " + digits.str() + "]";
    };
    Gauge().initialize();
    EXPECT_EQ(host.Take(), Calls{"InitializeElements FaceplatePicture [register (1, 3, 5, 7, 9)]"});
}

TEST(Lifecycle, KillSavesThenDetachesThenKills) {
    TestHost host;
    SetRegister({1, 2, 3, 4, 5});
    WatchSavedText(host);
    Gauge().kill();
    EXPECT_EQ(host.Take(), (Calls{
                               "DetachMouseAreas MouseAreaList GaugeHeader [saved 12345]",
                               "KillElements FaceplatePicture [saved 12345]",
                           }));
}

// Killed and installed again within one load, the gauge keeps its register
// in memory; the next initialize takes what is saved by then.
TEST(Lifecycle, KillThenInstallAgainKeepsTheRegister) {
    TestHost host;
    GaugeRecord &g = Gauge();
    g.install(0);
    g.initialize();
    SetRegister({1, 2, 3, 4, 5});
    g.update();
    g.kill();
    EXPECT_EQ(SavedText(), "12345");
    SetSavedText("13579"); // other code of the process
    g.install(0);
    EXPECT_EQ(Register(), (RegisterDigits{1, 2, 3, 4, 5}));
    g.initialize();
    EXPECT_EQ(Register(), (RegisterDigits{1, 3, 5, 7, 9}));
}

TEST(Lifecycle, ModuleInitAndDeinitDoNothing) {
    TestHost host;
    SetRegister({1, 2, 3, 4, 5});
    SetSavedText("13579");
    for (int i = 0; i < 3; i++) {
        Linkage.init();
        Linkage.deinit();
        Linkage.deinit();
        Linkage.init();
    }
    EXPECT_EQ(host.Take(), Calls{});
    EXPECT_EQ(Register(), (RegisterDigits{1, 2, 3, 4, 5}));
    EXPECT_EQ(SavedText(), "13579");
}

// Before the host has written its table, nothing calls through it: every
// routine and callback runs, query gives 0, and the gauge's own work (the
// save, the restore, the tuning) goes on.
TEST(Lifecycle, RoutinesBeforeTheHostTableCallNothing) {
    TestHost host;
    ImportTable.host = nullptr;
    char active[7] = "xxxxxx", standby[7] = "xxxxxx";
    ActiveReadoutText.buffer    = active;
    StandbyReadoutText.buffer   = standby;
    DisplayGateA.value.number   = 1.0;
    DisplayGateB.value.number   = 1.0;
    ActiveFrequency.value.word  = 0x246;
    ExtendedTuning.value.number = 0.0;
    SetSavedText("13579");

    GaugeRecord &g = Gauge();
    EXPECT_EQ(g.query(), 0u);
    g.install(0);
    g.initialize();
    EXPECT_EQ(Register(), (RegisterDigits{1, 3, 5, 7, 9}));
    g.update();
    g.generate(0);
    g.draw();
    for (const MouseArea &area : MouseAreaList) {
        if (area.routine) {
            EXPECT_EQ(area.routine(0, 0), 0u);
        }
    }
    EXPECT_EQ(KnobPictureCallback(0), 0.0);
    EXPECT_EQ(ActiveReadoutCallback(1.5), 1.5);
    EXPECT_EQ(StandbyReadoutCallback(2.5), 2.5);
    g.kill();

    EXPECT_EQ(host.Take(), Calls{});
    // The swap took the active value last stored, 246; the standby rows'
    // up and down clicks undid each other.
    EXPECT_EQ(Register(), (RegisterDigits{1, 2, 4, 6, 9}));
    EXPECT_STREQ(active, " 246  ");
    EXPECT_STREQ(standby, " 246  ");
    EXPECT_EQ(SavedText(), "12469");
}
