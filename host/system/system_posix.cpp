#include "image_map.h"
#include "system.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <filesystem>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdio_ext.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static Module *OpenModule(const std::string &path, std::string &why) {
    // dlopen searches the library path for a name without a slash.
    std::string name = path.find('/') == std::string::npos ? "./" + path : path;
    void *handle     = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle) return static_cast<Module *>(handle);
    // The loader's text begins with the path, which the message names.
    why = dlerror();
    if (why.compare(0, name.size() + 2, name + ": ") == 0) why.erase(0, name.size() + 2);
    return nullptr;
}

static void *Symbol(Module *module, const char *name) {
    return dlsym(module, name);
}

static void CloseModule(Module *module) {
    dlclose(module);
}

static bool Bitmap(Module *, int, std::vector<uint8_t> &) {
    return false;
}

static std::string ExecutableFolder(void) {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    std::string exe(path, size_t(n));
    size_t slash = exe.rfind('/');
    return slash == std::string::npos ? "." : exe.substr(0, slash);
}

namespace fs = std::filesystem;

static PathKind Kind(const std::string &path) {
    std::error_code error;
    fs::file_status status = fs::status(path, error);
    if (fs::is_regular_file(status)) return PATH_FILE;
    if (fs::is_directory(status)) return PATH_FOLDER;
    return fs::exists(status) ? PATH_STREAM : PATH_NONE;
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

// Every signal that can be caught and whose default ends the process.
// Each removes the file made beside a path, while one exists, and then ends
// the process as it would have. The first hang-up, interrupt or request to
// end is only noted, without SA_RESTART, so that a read that waits for
// input returns: the run ends itself at its next frame or line, its output
// written; a second one ends it at once. A signal ignored (SIGPIPE, by
// Start, or any by the program that started this one), or that another
// handler takes already (the sanitizers'), is left as it is.
static const int Endings[] = {
    SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT, SIGBUS,
    SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGPIPE,   SIGALRM, SIGTERM,
    SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGSTKFLT, SIGPWR,  SIGSYS,
};
static sigset_t Caught;
static volatile sig_atomic_t Noted; // the first interruption's signal, or 0
static char Pending[PATH_MAX + 16];

static Interruption InterruptionOf(int signal) {
    switch (signal) {
    case SIGHUP:
        return HUNG_UP;
    case SIGINT:
        return INTERRUPTED;
    case SIGTERM:
        return TERMINATED;
    default:
        return NOT_INTERRUPTED;
    }
}

static void Ending(int signal) {
    if (InterruptionOf(signal) != NOT_INTERRUPTED && !Noted) {
        Noted = signal;
        return;
    }
    if (Pending[0]) unlink(Pending);
    ::signal(signal, SIG_DFL);
    raise(signal);
}

static void Catch(int signal) {
    struct sigaction before, ending = {};
    ending.sa_handler = Ending;
    if (sigaction(signal, nullptr, &before) != 0 || before.sa_handler != SIG_DFL) return;
    if (sigaction(signal, &ending, nullptr) == 0) sigaddset(&Caught, signal);
}

static void CatchEndings(void) {
    sigemptyset(&Caught);
    for (int signal : Endings)
        Catch(signal);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; signal++)
        Catch(signal);
}

static Interruption InterruptionAsked(void) {
    return InterruptionOf(Noted);
}

static void EndInterrupted(void (*)(Interruption)) {}

// The name that a signal removes, set and cleared with none arriving.
static void Hold(const char *name) {
    sigset_t before;
    sigprocmask(SIG_BLOCK, &Caught, &before);
    snprintf(Pending, sizeof Pending, "%s", name);
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

static void Release(void) {
    Hold("");
}

static FILE *CreateBeside(const std::string &path, std::string &name) {
    std::string target = Target(path);
    name               = target + ".XXXXXX";
    // No signal between the file's making and its hold.
    sigset_t before;
    sigprocmask(SIG_BLOCK, &Caught, &before);
    int fd = mkstemp(&name[0]);
    if (fd >= 0) Hold(name.c_str());
    sigprocmask(SIG_SETMASK, &before, nullptr);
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
    Release();
    errno = error;
    return nullptr;
}

static bool MoveOver(const std::string &name, const std::string &path) {
    bool moved = rename(name.c_str(), Target(path).c_str()) == 0;
    int error  = errno;
    if (moved) Release();
    errno = error;
    return moved;
}

static void Remove(const std::string &path) {
    ::remove(path.c_str());
    if (path == Pending) Release();
}

static FILE *Open(const std::string &path, const char *mode) {
    return fopen(path.c_str(), mode);
}

static bool Write(FILE *file, const void *bytes, size_t size) {
    return fwrite(bytes, 1, size, file) == size && fflush(file) == 0;
}

static bool Cut(FILE *file, uint64_t size) {
    __fpurge(file);
    return ftruncate(fileno(file), off_t(size)) == 0 && fseeko(file, off_t(size), SEEK_SET) == 0;
}

static bool InputIsTerminal(void) {
    return isatty(0);
}

static bool OutputIsTerminal(void) {
    return isatty(1);
}

// A closed one is held by a descriptor that takes nothing, so that writes
// to it fail as they should and no file opened later becomes it. A write
// past the file-size limit fails with EFBIG, as any failed write does,
// instead of ending the process; so does a write into a pipe whose reader
// has gone, with EPIPE.
static void Start(int &, char **&) {
    signal(SIGXFSZ, SIG_IGN);
    signal(SIGPIPE, SIG_IGN);
    CatchEndings();
    for (int fd = 0; fd <= 2; fd++)
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            int held = open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
            if (held >= 0 && held != fd) close(held);
        }
}

static bool GetEnvironment(const char *name, std::string &value) {
    const char *text = getenv(name);
    if (!text) return false;
    value = text;
    return true;
}

static void SetEnvironment(const char *name, const char *value) {
    setenv(name, value, 1);
}

static void RemoveEnvironment(const char *name) {
    unsetenv(name);
}

// A missing file by its folder's real path and its name: a link there
// that leads nowhere is replaced itself, and so is named itself.
static FileIdentity Identify(const std::string &path) {
    struct stat st;
    int found = path == "-" ? fstat(0, &st) : stat(path.c_str(), &st);
    if (found == 0)
        return S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)
                   ? FileIdentity{IDENTITY_FILE, uint64_t(st.st_dev), uint64_t(st.st_ino), ""}
                   : FileIdentity{};
    if (errno != ENOENT || path == "-") return {};
    size_t slash       = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash ? slash : 1);
    char *real         = realpath(folder.c_str(), nullptr);
    if (!real) return {};
    FileIdentity named = {IDENTITY_NAME, 0, 0, std::string(real) + "/" + path.substr(slash + 1)};
    free(real);
    return named;
}

const SystemOperations HostSystem = {
    .moduleFile        = "TALVERN_ADF_Tuner.so",
    .moduleFormat      = MODULE_ELF,
    .otherMagic        = "MZ",
    .otherHint         = "a Windows module: load it with the Windows build, "
                         "gauge-host.exe, under Wine",
    .bitmapsInModule   = false,
    .separators        = "/",
    .openModule        = OpenModule,
    .symbol            = Symbol,
    .mapModule         = ReadElfMap,
    .bitmap            = Bitmap,
    .closeModule       = CloseModule,
    .start             = Start,
    .interruption      = InterruptionAsked,
    .endInterrupted    = EndInterrupted,
    .executableFolder  = ExecutableFolder,
    .inputIsTerminal   = InputIsTerminal,
    .outputIsTerminal  = OutputIsTerminal,
    .open              = Open,
    .write             = Write,
    .cut               = Cut,
    .kind              = Kind,
    .identify          = Identify,
    .createBeside      = CreateBeside,
    .moveOver          = MoveOver,
    .remove            = Remove,
    .getEnvironment    = GetEnvironment,
    .setEnvironment    = SetEnvironment,
    .removeEnvironment = RemoveEnvironment,
};
