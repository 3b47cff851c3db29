// The platform of the script target: the module is the one linked in, and
// a picture that a script asks for is drawn but neither encoded nor
// written.
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include "abi/linkage.h"
#include "host/pictures/png.h"
#include "host/system/system.h"

extern "C" {
extern LinkageRecord Linkage;
extern ImportRecord ImportTable;
}

const char *const ModuleFileName = "TALVERN_ADF_Tuner";
const OtherSystem OtherModules   = {.magic = "MZ", .hint = "a Windows module"};

// The program itself, whose image holds the module's records.
Module *OpenModule(const std::string &, std::string &) {
    return static_cast<Module *>(dlopen(nullptr, RTLD_NOW));
}

void *ModuleSymbol(Module *, const char *name) {
    if (!strcmp(name, "Linkage")) return &Linkage;
    if (!strcmp(name, "ImportTable")) return &ImportTable;
    return nullptr;
}

void CloseModule(Module *) {}

bool ModuleHasBitmaps(void) {
    return false;
}

bool ModuleBitmap(Module *, int, std::vector<uint8_t> &) {
    return false;
}

std::string ExecutableFolder(void) {
    return ".";
}

bool InputIsTerminal(void) {
    return false;
}

bool OutputIsTerminal(void) {
    return false;
}

void PrepareStreams(void) {}

bool GetEnvironment(const char *name, std::string &value) {
    const char *text = getenv(name);
    if (!text) return false;
    value = text;
    return true;
}

void SetEnvironment(const char *name, const char *value) {
    setenv(name, value, 1);
}

void RemoveEnvironment(const char *name) {
    unsetenv(name);
}

bool WritePng(const std::string &, const Canvas &, std::string &) {
    return true;
}

// No file is written: the script's pictures are drawn and dropped.
PathKind KindOfPath(const std::string &) {
    return PATH_NONE;
}

FILE *CreateBeside(const std::string &, std::string &) {
    errno = EACCES;
    return nullptr;
}

bool MoveOver(const std::string &, const std::string &, std::string &why) {
    why = strerror(EACCES);
    return false;
}

bool SameFile(const std::string &, const std::string &) {
    return false;
}
