#include "platform.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files.h"
#include "messages.h"

const char *const ModuleFileName = "TALVERN_ADF_Tuner.so";

Module *OpenModule(const std::string &path, std::string &why) {
    // dlopen searches the library path for a name without a slash.
    std::string name = path.find('/') == std::string::npos ? "./" + path : path;
    void *handle     = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle) return static_cast<Module *>(handle);
    // The loader's text repeats the path as it was given.
    why = Escaped(dlerror());
    if (FileBegins(path, "MZ", 2))
        why += " (a Windows module: load it with the Windows build, gauge-host.exe, under Wine)";
    return nullptr;
}

void *ModuleSymbol(Module *module, const char *name) {
    return dlsym(module, name);
}

void CloseModule(Module *module) {
    dlclose(module);
}

bool ModuleHasBitmaps(void) {
    return false;
}

bool ModuleBitmap(Module *, int, std::vector<uint8_t> &) {
    return false;
}

std::string ExecutableFolder(void) {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    std::string exe(path, size_t(n));
    size_t slash = exe.rfind('/');
    return slash == std::string::npos ? "." : exe.substr(0, slash);
}

bool InputIsTerminal(void) {
    return isatty(0);
}

bool OutputIsTerminal(void) {
    return isatty(1);
}

// A closed one is held by a descriptor that takes nothing, so that writes
// to it fail as they should and no file opened later becomes it.
void PrepareStreams(void) {
    for (int fd = 0; fd <= 2; fd++)
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            int held = open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
            if (held >= 0 && held != fd) close(held);
        }
}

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

bool SameFile(const std::string &path, const std::string &script) {
    struct stat a, b;
    bool input = script == "-";
    return stat(path.c_str(), &a) == 0 &&
           (input ? fstat(STDIN_FILENO, &b) : stat(script.c_str(), &b)) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
