#include "system.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

const char *const ModuleFileName = "TALVERN_ADF_Tuner.so";
const OtherSystem OtherModules   = {
      .magic = "MZ",
      .hint  = "a Windows module: load it with the Windows build, gauge-host.exe, under Wine",
};

Module *OpenModule(const std::string &path, std::string &why) {
    // dlopen searches the library path for a name without a slash.
    std::string name = path.find('/') == std::string::npos ? "./" + path : path;
    void *handle     = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle) return static_cast<Module *>(handle);
    // The loader's text repeats the path as it was given.
    why = dlerror();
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

PathKind KindOfPath(const std::string &path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return PATH_NONE;
    if (S_ISREG(st.st_mode)) return PATH_FILE;
    return S_ISDIR(st.st_mode) ? PATH_FOLDER : PATH_STREAM;
}

// A link to a file is kept, and the file it leads to replaced.
static std::string Target(const std::string &path) {
    struct stat st;
    char *real         = lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)
                             ? realpath(path.c_str(), nullptr)
                             : nullptr;
    std::string target = real ? real : path;
    free(real);
    return target;
}

FILE *CreateBeside(const std::string &path, std::string &name) {
    std::string target = Target(path);
    name               = target + ".XXXXXX";
    int fd             = mkstemp(&name[0]);
    if (fd < 0) return nullptr;
    // mkstemp makes it for its owner alone; a new file gets what fopen gives.
    struct stat st;
    mode_t mode;
    if (stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    FILE *file = fchmod(fd, mode) == 0 ? fdopen(fd, "wb") : nullptr;
    if (file) return file;
    int error = errno;
    close(fd);
    remove(name.c_str());
    errno = error;
    return nullptr;
}

bool MoveOver(const std::string &name, const std::string &path, std::string &why) {
    if (rename(name.c_str(), Target(path).c_str()) == 0) return true;
    why = strerror(errno);
    return false;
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
