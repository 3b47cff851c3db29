// What differs between the native and the Windows build of gauge-host:
// loading a module, its map and its bitmaps, the process's start, where
// gauge-host lies, the files it opens, makes and replaces, the terminal and
// the process environment. Each system's file fills one table of these
// operations; gauge-host calls the system only through System, which a
// test stand-in may point at a table of its own.
//
// Text is UTF-8 on both systems: every path here, the arguments and what
// is written to a console.
#ifndef HOST_SYSTEM_SYSTEM_H
#define HOST_SYSTEM_SYSTEM_H

#include <stdint.h>
#include <stdio.h>
#include <string>
#include <vector>

struct Module;

enum : unsigned { READABLE = 1, WRITABLE = 2, EXECUTABLE = 4 };

// A range of a loaded module that the system mapped with one protection.
struct ImagePart {
    uintptr_t begin, end;
    unsigned access;
};

// What a path names now; a link counts as what it leads to.
enum PathKind { PATH_NONE, PATH_FILE, PATH_FOLDER, PATH_STREAM /* a device or pipe */ };

// What asked the run from outside to end: the terminal or console closed
// (SIGHUP), an interrupt (Ctrl-C, and Ctrl-Break on Windows) or a request
// to end (SIGTERM).
enum Interruption { NOT_INTERRUPTED, HUNG_UP, INTERRUPTED, TERMINATED };

// What a path names, so that two paths of one file are told from two
// files: a file or folder that exists by its volume and its index there,
// after links; a name where nothing exists yet by its folder, resolved, and
// its own name (compared as the system compares names); a device or pipe,
// which no write replaces, by nothing.
enum IdentityKind { IDENTITY_NONE, IDENTITY_FILE, IDENTITY_NAME };
struct FileIdentity {
    IdentityKind kind;
    uint64_t volume, index;
    std::string name;
};

// The format of a system's module files, which gauge-host reads to see that
// a file is whole before the loader maps it.
enum ModuleFormat { MODULE_ELF, MODULE_PE };

struct SystemOperations {
    // The module file that the build places beside gauge-host.
    const char *moduleFile;
    ModuleFormat moduleFormat;
    // How a module of the other system begins, and what to do with one.
    const char *otherMagic;
    const char *otherHint;
    // True when the system keeps bitmaps inside the module; the native
    // build has none and reads files instead.
    bool bitmapsInModule;
    // The characters that end a folder's name in a path, the first the
    // system's own.
    const char *separators;

    // Null on failure, with the system's reason in why.
    Module *(*openModule)(const std::string &path, std::string &why);
    void *(*symbol)(Module *module, const char *name);
    // The system's own map of the loaded module: in address order, none
    // overlapping; what lies between parts is no part of the module. False
    // with the reason in why.
    bool (*mapModule)(Module *module, std::vector<ImagePart> &parts, std::string &why);
    // A BITMAP resource as the resource compiler stores it: the DIB without
    // its file header. False when the module has no such resource.
    bool (*bitmap)(Module *module, int number, std::vector<uint8_t> &dib);
    void (*closeModule)(Module *module);

    // Once, first thing in main: the arguments become UTF-8; the standard
    // streams carry exactly their bytes (no "\r" added to what is written,
    // none taken from a script that is read), and one that is closed stays
    // closed, so that no file the host opens takes its place; and no signal
    // ends a write: one past the file-size limit fails as any other. From
    // here on an interruption is noted, not obeyed at once: the run asks
    // for it between frames and lines and ends through its own exit. Any
    // other signal that would end the process removes the file made beside
    // a path first, as a second interruption does.
    void (*start)(int &argc, char **&argv);
    // The first interruption since start, or NOT_INTERRUPTED.
    Interruption (*interruption)(void);
    // What ends the run when an interruption finds it waiting in a call
    // that the system does not cut short (on Windows a read of a pipe):
    // end must write what the run holds and exit. Natively a signal cuts
    // every wait short, and the run ends itself.
    void (*endInterrupted)(void (*end)(Interruption asked));
    // The folder that holds the running executable, without a trailing
    // separator, in the system's own separators.
    std::string (*executableFolder)(void);
    bool (*inputIsTerminal)(void);
    bool (*outputIsTerminal)(void);

    // fopen's, for a path in UTF-8, in binary: "rb", "wb" or "ab". Null
    // with errno set.
    FILE *(*open)(const std::string &path, const char *mode);
    // The bytes into file and on to the system, after what the C library
    // holds for it; false with errno set.
    bool (*write)(FILE *file, const void *bytes, size_t size);
    // Cuts an open file back to its first size bytes: what a write that
    // failed part way put in, and what the C library still holds for it,
    // are gone. False with errno set.
    bool (*cut)(FILE *file, uint64_t size);
    PathKind (*kind)(const std::string &path);
    // What path names now ("-": what standard input reads).
    FileIdentity (*identify)(const std::string &path);
    // A new, empty file of a name of its own in the folder of path (or of
    // the file a link there leads to, which it is to replace), open for
    // writing, its name in name; a file that takes path's place gets its
    // permissions. Null with errno set.
    FILE *(*createBeside)(const std::string &path, std::string &name);
    // Puts the file name in path's place, replacing the file there at once
    // (where path is a link to a file, that file). False with errno set.
    bool (*moveOver)(const std::string &name, const std::string &path);
    void (*remove)(const std::string &path);

    // The environment as the module's own calls see it.
    bool (*getEnvironment)(const char *name, std::string &value); // false when unset
    void (*setEnvironment)(const char *name, const char *value);
    void (*removeEnvironment)(const char *name);
};

// This system's table, and the one that gauge-host calls: HostSystem's
// unless a stand-in has replaced it.
extern const SystemOperations HostSystem;
extern const SystemOperations *System;

// The file name in folder, joined with the separator that folder uses
// (its last), or "/", which both systems take, where it has none.
std::string InFolder(const std::string &folder, const std::string &name);

// The words for an errno value, the same in both builds for the same
// cause; a system's own error codes reach it as errno values.
const char *Reason(int error);

#endif
