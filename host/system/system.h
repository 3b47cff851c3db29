// What differs between the native and the Windows build of gauge-host:
// loading a module and its bitmaps, where gauge-host lies, making and
// replacing the files it writes, the terminal, the byte stream of standard
// output and the process environment. One file per system implements it;
// everything else is the same source.
#ifndef HOST_SYSTEM_SYSTEM_H
#define HOST_SYSTEM_SYSTEM_H

#include <stdint.h>
#include <stdio.h>
#include <string>
#include <vector>

struct Module;

// The module file that the build places beside gauge-host.
extern const char *const ModuleFileName;

// How a module of the other system begins, and what to do with one.
struct OtherSystem {
    const char *magic;
    const char *hint;
};
extern const OtherSystem OtherModules;

// Null on failure, with the system's reason in why.
Module *OpenModule(const std::string &path, std::string &why);
void *ModuleSymbol(Module *module, const char *name);
void CloseModule(Module *module);

// True when the system keeps bitmaps inside the module; the native build
// has none and reads files instead.
bool ModuleHasBitmaps(void);
// A BITMAP resource as the resource compiler stores it: the DIB without its
// file header. False when the module has no such resource.
bool ModuleBitmap(Module *module, int number, std::vector<uint8_t> &dib);

// The folder that holds the running executable, without a trailing slash.
// Paths are joined with "/", which both systems take.
std::string ExecutableFolder(void);

// What a path names now; a link counts as what it leads to.
enum PathKind { PATH_NONE, PATH_FILE, PATH_FOLDER, PATH_STREAM /* a device or pipe */ };
PathKind KindOfPath(const std::string &path);
// A new, empty file of a name of its own in the folder of path (or of the
// file a link there leads to), open for writing, its name in name; a file
// that takes path's place gets its permissions. Null with errno set.
FILE *CreateBeside(const std::string &path, std::string &name);
// Puts the file name in path's place, replacing the file there at once.
// False with the system's reason in why.
bool MoveOver(const std::string &name, const std::string &path, std::string &why);

bool InputIsTerminal(void);
bool OutputIsTerminal(void);
// The standard streams carry exactly their bytes: no "\r" added to what is
// written, none taken from a script that is read. A standard stream that is
// closed stays closed: no file that the host opens takes its place.
void PrepareStreams(void);

// True when path names the file that script does ("-": what standard input
// reads): opening the one for writing would empty the other.
bool SameFile(const std::string &path, const std::string &script);

// The environment as the module's own calls see it.
bool GetEnvironment(const char *name, std::string &value); // false when unset
void SetEnvironment(const char *name, const char *value);
void RemoveEnvironment(const char *name);

#endif
