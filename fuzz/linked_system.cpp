// A copy of the native table in which the module entries give the module
// linked in, whose records lie in the program's own image, and the entries
// that write give a file that takes everything and keeps nothing: a script
// from the input must never write a file, whatever path it names.
#include "linked_system.h"

#include <dlfcn.h>
#include <string.h>

#include "abi/linkage.h"
#include "host/system/system.h"

extern "C" {
extern LinkageRecord Linkage;
extern ImportRecord ImportTable;
}

// The program itself, which the native map reader reads as a module.
static Module *OpenLinked(const std::string &, std::string &) {
    return static_cast<Module *>(dlopen(nullptr, RTLD_NOW));
}

static void *LinkedSymbol(Module *, const char *name) {
    if (!strcmp(name, "Linkage")) return &Linkage;
    if (!strcmp(name, "ImportTable")) return &ImportTable;
    return nullptr;
}

static void CloseLinked(Module *module) {
    dlclose(module);
}

static FILE *Nowhere(void) {
    return fopen("/dev/null", "wb");
}

// Read as the system reads; anything else goes nowhere.
static FILE *OpenToRead(const std::string &path, const char *mode) {
    return strchr(mode, 'r') && !strchr(mode, '+') ? HostSystem.open(path, mode) : Nowhere();
}

static FILE *CreateNowhere(const std::string &path, std::string &name) {
    name = path;
    return Nowhere();
}

static bool MoveNothing(const std::string &, const std::string &) {
    return true;
}

static void RemoveNothing(const std::string &) {}

void UseLinkedSystem(void) {
    static SystemOperations linked = HostSystem;
    linked.openModule              = OpenLinked;
    linked.symbol                  = LinkedSymbol;
    linked.closeModule             = CloseLinked;
    linked.open                    = OpenToRead;
    linked.createBeside            = CreateNowhere;
    linked.moveOver                = MoveNothing;
    linked.remove                  = RemoveNothing;
    System                         = &linked;
}
