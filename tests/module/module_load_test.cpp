// The built module itself, loaded and unloaded as the host does it: it is
// reached through its two exports alone, and this program links none of its
// code. A small host of its own drives each loaded copy: it hands out the
// readout buffers, keeps the mouse areas it was given, refreshes the
// elements at update and takes the set-frequency events into its variables.
#include <gtest/gtest.h>
#include <optional>
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>

#include "abi/elements.h"
#include "abi/events.h"
#include "abi/linkage.h"
#include "abi/mouse_areas.h"
#include "tuner/saved_standby.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <stdlib.h>
#endif

namespace {

#ifdef _WIN32
void *Open(const char *path) {
    return LoadLibraryA(path);
}
void *Find(void *module, const char *name) {
    return (void *)GetProcAddress(HMODULE(module), name);
}
void Close(void *module) {
    FreeLibrary(HMODULE(module));
}
std::string LoadError() {
    return "error " + std::to_string(GetLastError());
}

std::optional<std::string> SavedText() {
    char text[64];
    SetLastError(0);
    DWORD length = GetEnvironmentVariableA(STANDBY_VARIABLE, text, sizeof text);
    if (length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return std::string(text, length < sizeof text ? length : 0);
}
void UnsetSavedText() {
    SetEnvironmentVariableA(STANDBY_VARIABLE, nullptr);
}

bool WritableByte(const void *address) {
    MEMORY_BASIC_INFORMATION page;
    if (VirtualQuery(address, &page, sizeof page) != sizeof page) return false;
    const DWORD writable =
        PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    return page.State == MEM_COMMIT && (page.Protect & writable);
}
#else
void *Open(const char *path) {
    return dlopen(path, RTLD_NOW | RTLD_LOCAL);
}
void *Find(void *module, const char *name) {
    return dlsym(module, name);
}
void Close(void *module) {
    dlclose(module);
}
std::string LoadError() {
    return dlerror();
}

std::optional<std::string> SavedText() {
    const char *text = getenv(STANDBY_VARIABLE);
    if (!text) return std::nullopt;
    return text;
}
void UnsetSavedText() {
    unsetenv(STANDBY_VARIABLE);
}

// By the process's memory map: "start-end perms ..." a line.
bool WritableByte(const void *address) {
    uintptr_t at = uintptr_t(address);
    FILE *maps   = fopen("/proc/self/maps", "r");
    if (!maps) return false;
    bool writable = false;
    char line[512];
    while (fgets(line, sizeof line, maps)) {
        unsigned long start, end;
        char perms[5];
        if (sscanf(line, "%lx-%lx %4s", &start, &end, perms) == 3 && at >= start && at < end) {
            writable = perms[1] == 'w';
            break;
        }
    }
    fclose(maps);
    return writable;
}
#endif

bool Writable(const void *record, size_t size) {
    return WritableByte(record) && WritableByte(static_cast<const char *>(record) + size - 1);
}

// The host's side: its variables, and what the module has handed it.
struct {
    uint64_t bits[1024];
    char active[7], standby[7];
    uint32_t loadedPicture[2];
    MouseArea *areas;
} host;

PanelElement *Child(PanelElement *faceplate, int i) {
    return faceplate->children[i];
}

void PANEL_API InstallElements(PanelElement *faceplate, uint32_t) {
    faceplate->picture = host.loadedPicture;
    memset(host.active, ' ', 6);
    memset(host.standby, ' ', 6);
    host.active[6] = host.standby[6] = '\0';
    Child(faceplate, 1)->buffer      = host.active;
    Child(faceplate, 2)->buffer      = host.standby;
}
// A refresh in tree order, as the panel system makes it.
void PANEL_API UpdateElements(PanelElement *faceplate) {
    Child(faceplate, 0)->pictureCallback(0);
    Child(faceplate, 1)->textCallback(0.0);
    Child(faceplate, 2)->textCallback(0.0);
}
void PANEL_API Element(PanelElement *) {}
void PANEL_API ElementValue(PanelElement *, uint32_t) {}
uint32_t PANEL_API QueryElements(PanelElement *) {
    return 0;
}
void PANEL_API InstallMouseAreas(MouseArea *areas, GaugeRecord *, void *) {
    host.areas = areas;
}
void PANEL_API MouseAreas(MouseArea *, GaugeRecord *) {}
uint32_t PANEL_API SendEvent(uint32_t event, uint32_t parameter) {
    if (event == EVENT_SET_ACTIVE_FREQUENCY) host.bits[VAR_ACTIVE_FREQUENCY] = parameter;
    if (event == EVENT_SET_ACTIVE_EXTENSION) host.bits[VAR_ACTIVE_EXTENSION] = parameter;
    return 1;
}
uint32_t PANEL_API RegisterVariable(PanelVariable *) {
    return 1;
}
uint32_t PANEL_API FetchVariable(PanelVariable *variable) {
    memcpy(&variable->value, &host.bits[variable->id & 1023], sizeof(uint64_t));
    return 1;
}

PanelHost Table = {
    .QueryElements      = QueryElements,
    .InstallElements    = InstallElements,
    .InitializeElements = Element,
    .UpdateElements     = UpdateElements,
    .GenerateElements   = ElementValue,
    .DrawElements       = Element,
    .KillElements       = Element,
    .InstallMouseAreas  = InstallMouseAreas,
    .AttachMouseAreas   = MouseAreas,
    .DetachMouseAreas   = MouseAreas,
    .SendEvent          = SendEvent,
    .RegisterVariable   = RegisterVariable,
    .FetchVariable      = FetchVariable,
};

// One loaded copy of the module, with its host table written in.
struct Module {
    Module() {
        handle = Open(MODULE_PATH);
        if (!handle) {
            ADD_FAILURE() << MODULE_PATH << ": " << LoadError();
            return;
        }
        linkage = static_cast<LinkageRecord *>(Find(handle, "Linkage"));
        imports = static_cast<ImportRecord *>(Find(handle, "ImportTable"));
        if (!linkage || !imports) ADD_FAILURE() << MODULE_PATH << ": an export is missing";
    }
    ~Module() {
        if (handle) Close(handle);
    }
    bool Loaded() const { return linkage && imports; }
    GaugeRecord &Gauge() { return *linkage->gauges[0]; }
    PanelElement &FaceplatePicture() { return *Gauge().elements[0]; }

    // The host's part of start-up: its table, then install and initialize.
    void Start() {
        imports->host = &Table;
        Gauge().install(0);
        Gauge().initialize();
    }
    // Two updates: the readouts show what the first one's gate fetch let in.
    void Refresh() {
        Gauge().update();
        Gauge().update();
    }
    void Click(int x, int y, int times = 1) {
        for (MouseArea *area = host.areas; area->kind != AREA_END; area++) {
            if (area->kind == AREA_CLICK && x >= area->x && x < area->x + area->width &&
                y >= area->y && y < area->y + area->height) {
                while (times--)
                    area->routine(0, 0);
                return;
            }
        }
        ADD_FAILURE() << "no area at " << x << ", " << y;
    }

    void *handle           = nullptr;
    LinkageRecord *linkage = nullptr;
    ImportRecord *imports  = nullptr;
};

// As loaded: the host's fields empty, ImportTable waiting for its table.
void ExpectFresh(Module &m) {
    EXPECT_EQ(m.imports->tableId, 0x0Fu);
    EXPECT_EQ(m.imports->host, nullptr);
    EXPECT_EQ(m.FaceplatePicture().picture, nullptr);
    EXPECT_EQ(Child(&m.FaceplatePicture(), 1)->buffer, nullptr);
    EXPECT_EQ(Child(&m.FaceplatePicture(), 2)->buffer, nullptr);
}

const int HUNDREDS_UP[2] = {160, 20}, TENS_UP[2] = {185, 20}, ONES_UP[2] = {200, 20};
const int FRQ[2] = {130, 58};

} // namespace

TEST(ModuleLoad, StandbyDigitsSurviveUnloadingAndLoading) {
    UnsetSavedText();
    memset(&host, 0, sizeof host);
    host.bits[VAR_DISPLAY_GATE_A]   = ONE_BITS;
    host.bits[VAR_DISPLAY_GATE_B]   = ONE_BITS;
    host.bits[VAR_EXTENDED_TUNING]  = ONE_BITS; // Extended, so that all five digits count
    host.bits[VAR_ACTIVE_FREQUENCY] = 0x357;
    host.bits[VAR_ACTIVE_EXTENSION] = 0x009;
    {
        Module m;
        ASSERT_TRUE(m.Loaded());
        ExpectFresh(m);
        m.Start();
        m.Refresh();
        EXPECT_STREQ(host.standby, " 200.0");
        EXPECT_EQ(SavedText(), "02000");
        m.Click(HUNDREDS_UP[0], HUNDREDS_UP[1], 9); // 1100.0
        m.Click(TENS_UP[0], TENS_UP[1], 2);         // 1120.0
        m.Click(ONES_UP[0], ONES_UP[1], 13);        // 1121.3
        m.Refresh();
        EXPECT_STREQ(host.standby, "1121.3");
        EXPECT_STREQ(host.active, " 357.9");
        m.Gauge().kill();
        EXPECT_EQ(SavedText(), "11213");
    }
    {
        Module m;
        ASSERT_TRUE(m.Loaded());
        ExpectFresh(m);
        m.Start();
        m.Refresh();
        EXPECT_STREQ(host.standby, "1121.3");
        // The swap works on the new copy: the two frequencies change places.
        m.Click(FRQ[0], FRQ[1]);
        m.Refresh();
        EXPECT_STREQ(host.active, "1121.3");
        EXPECT_STREQ(host.standby, " 357.9");
        m.Gauge().kill();
    }
    {
        Module m;
        ASSERT_TRUE(m.Loaded());
        ExpectFresh(m);
        m.Start();
        m.Refresh();
        EXPECT_STREQ(host.standby, " 357.9");
        m.Gauge().kill();
    }
    EXPECT_EQ(SavedText(), "03579");
}

namespace {

// Every record that the host is handed, found as the host finds them: from
// Linkage, and the mouse areas from install. Lists count with their end.
struct Record {
    std::string name;
    const void *address;
    size_t size;
};

template <typename T> size_t ListSize(const T *list, bool (*isEnd)(const T &)) {
    size_t n = 1;
    while (!isEnd(list[n - 1]))
        n++;
    return n * sizeof(T);
}

void AddElement(std::vector<Record> &records, PanelElement *e, const std::string &name) {
    records.push_back({name, e, sizeof *e});
    if (e->failures)
        records.push_back({name + " failures", e->failures,
                           ListSize<FailureRecord>(e->failures, [](const FailureRecord &r) {
                               return r.failure == 0 && r.reaction == 0 && r.zero == 0;
                           })});
    if (e->text) {
        records.push_back({name + " text settings", e->text, sizeof *e->text});
        if (e->text->highlights)
            records.push_back(
                {name + " highlights", e->text->highlights,
                 ListSize<HighlightRecord>(e->text->highlights, [](const HighlightRecord &r) {
                     return r.selection == 0;
                 })});
    }
    if (!e->children) return;
    size_t n = 0;
    for (; e->children[n]; n++)
        AddElement(records, e->children[n], name + "." + std::to_string(n));
    records.push_back({name + " children", e->children, (n + 1) * sizeof *e->children});
}

std::vector<Record> HandedRecords(Module &m) {
    std::vector<Record> records = {
        {"Linkage", m.linkage, sizeof *m.linkage},
        {"ImportTable", m.imports, sizeof *m.imports},
        {"GaugeHeader", &m.Gauge(), sizeof m.Gauge()},
        {"element list", m.Gauge().elements, 2 * sizeof *m.Gauge().elements},
        {"mouse areas", host.areas,
         ListSize<MouseArea>(host.areas, [](const MouseArea &a) { return a.kind == AREA_END; })},
    };
    AddElement(records, &m.FaceplatePicture(), "element 0");
    return records;
}

} // namespace

// The host writes its own fields of them: none may sit in read-only pages.
TEST(ModuleLoad, EveryRecordHandedToTheHostIsWritable) {
    UnsetSavedText();
    memset(&host, 0, sizeof host);
    Module m;
    ASSERT_TRUE(m.Loaded());
    m.Start();
    std::vector<Record> records = HandedRecords(m);
    // Five records from Linkage and install, four elements and one child
    // list, each readout's failures and settings, the active highlights.
    EXPECT_EQ(records.size(), 5u + 4 + 1 + 2 * 2 + 1);
    for (const Record &r : records)
        EXPECT_TRUE(Writable(r.address, r.size))
            << r.name << " at " << r.address << " is read-only";
    m.Gauge().kill();
}

#ifdef _WIN32
// The host builds the gauge's pictures from the module's BITMAP resources:
// each is the committed bitmap file without its 14-byte file header.
TEST(ModuleLoad, BitmapResourcesAreTheCommittedBitmaps) {
    const struct {
        int id;
        const char *file;
    } bitmaps[] = {
        {4096, "faceplate.bmp"},
        {8192, "knob_pushed.bmp"},
        {8195, "knob_pulled.bmp"},
    };
    HMODULE module = LoadLibraryExA(MODULE_PATH, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr) << MODULE_PATH;
    for (const auto &b : bitmaps) {
        std::string path = std::string(RESOURCE_DIR) + "/" + b.file;
        FILE *f          = fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr) << path;
        std::string file;
        char chunk[4096];
        for (size_t n; (n = fread(chunk, 1, sizeof chunk, f)) > 0;)
            file.append(chunk, n);
        fclose(f);

        HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(b.id), MAKEINTRESOURCEA(2));
        ASSERT_NE(resource, nullptr) << "BITMAP " << b.id;
        const char *data = static_cast<const char *>(LockResource(LoadResource(module, resource)));
        std::string held(data, SizeofResource(module, resource));
        EXPECT_TRUE(held == file.substr(14)) << "BITMAP " << b.id << " is not " << path;
    }
    FreeLibrary(module);
}

// What Windows shows in the file's properties: the project's version, in
// numbers and in text, and the names.
TEST(ModuleLoad, VersionResourceNamesTheRelease) {
    DWORD size = GetFileVersionInfoSizeA(MODULE_PATH, nullptr);
    ASSERT_NE(size, 0u) << MODULE_PATH << " has no version resource";
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoA(MODULE_PATH, 0, size, info.data()));

    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length             = 0;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", (void **)&fixed, &length));
    const DWORD high = MAKELONG(MODULE_VERSION_MINOR, MODULE_VERSION_MAJOR);
    const DWORD low  = MAKELONG(0, MODULE_VERSION_PATCH);
    EXPECT_EQ(fixed->dwFileVersionMS, high);
    EXPECT_EQ(fixed->dwFileVersionLS, low);
    EXPECT_EQ(fixed->dwProductVersionMS, high);
    EXPECT_EQ(fixed->dwProductVersionLS, low);
    EXPECT_EQ(fixed->dwFileType, DWORD(VFT_DLL));
    EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u);

    const struct {
        const char *name, *value;
    } strings[] = {
        {"FileVersion", MODULE_VERSION},
        {"ProductVersion", MODULE_VERSION},
        {"ProductName", "TALVERN ADF Tuner"},
        {"FileDescription", "ADF frequency tuner gauge"},
        {"InternalName", "TALVERN_ADF_Tuner.gau"},
        {"OriginalFilename", "TALVERN_ADF_Tuner.gau"},
        {"CompanyName", "TALVERN"},
        {"LegalCopyright", "Copyright (C) 2026 TALVERN"},
    };
    for (const auto &s : strings) {
        std::string path = std::string("\\StringFileInfo\\040904B0\\") + s.name;
        char *value      = nullptr;
        ASSERT_TRUE(VerQueryValueA(info.data(), path.c_str(), (void **)&value, &length)) << path;
        EXPECT_STREQ(value, s.value) << path;
    }
}
#endif
