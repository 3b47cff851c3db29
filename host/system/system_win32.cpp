#include "system.h"

#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <sys/stat.h>
#include <windows.h>

const char *const ModuleFileName = "TALVERN_ADF_Tuner.gau";
const OtherSystem OtherModules   = {
      .magic = "\x7F"
                 "ELF",
      .hint  = "a Linux module: load it with the native build, gauge-host",
};

// ": " and the system's text for the error, or nothing where it has none.
static std::string SystemMessage(DWORD error) {
    char text[512];
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             error, 0, text, sizeof text, nullptr);
    std::string message(text, n < sizeof text ? n : 0);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    // The texts are written for a caller that puts the file's name in.
    size_t insert = message.find("%1");
    if (insert != std::string::npos) message.replace(insert, 2, "the file");
    return message.empty() ? "" : ": " + message;
}

Module *OpenModule(const std::string &path, std::string &why) {
    // The file named, as the native build loads it: a relative path is not
    // looked for beside gauge-host or in the system's folders, and a name
    // without an extension gets no ".dll" (a trailing point says so).
    char full[MAX_PATH];
    DWORD n          = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    std::string name = n > 0 && n < sizeof full ? std::string(full, n) : path;
    if (name.find('.', name.find_last_of("/\\") + 1) == std::string::npos) name += '.';
    HMODULE handle = LoadLibraryA(name.c_str());
    if (handle) return reinterpret_cast<Module *>(handle);
    DWORD error = GetLastError();
    why         = "error " + std::to_string(error) + SystemMessage(error);
    return nullptr;
}

void *ModuleSymbol(Module *module, const char *name) {
    return reinterpret_cast<void *>(GetProcAddress(reinterpret_cast<HMODULE>(module), name));
}

void CloseModule(Module *module) {
    FreeLibrary(reinterpret_cast<HMODULE>(module));
}

bool ModuleHasBitmaps(void) {
    return true;
}

bool ModuleBitmap(Module *module, int number, std::vector<uint8_t> &dib) {
    HMODULE handle = reinterpret_cast<HMODULE>(module);
    HRSRC found    = FindResourceA(handle, MAKEINTRESOURCEA(number), MAKEINTRESOURCEA(2));
    if (!found) return false;
    HGLOBAL loaded   = LoadResource(handle, found);
    const void *data = loaded ? LockResource(loaded) : nullptr;
    if (!data) return false;
    const uint8_t *bytes = static_cast<const uint8_t *>(data);
    dib.assign(bytes, bytes + SizeofResource(handle, found));
    return true;
}

std::string ExecutableFolder(void) {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    if (n == 0 || n >= sizeof path) return ".";
    std::string exe(path, n);
    size_t slash = exe.find_last_of("\\/");
    return slash == std::string::npos ? "." : exe.substr(0, slash);
}

// Opened for nothing but a look at what it is; a folder opens only with
// backup semantics.
static HANDLE OpenToLook(const std::string &path) {
    return CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

PathKind KindOfPath(const std::string &path) {
    HANDLE handle = OpenToLook(path);
    if (handle == INVALID_HANDLE_VALUE) return PATH_NONE;
    BY_HANDLE_FILE_INFORMATION info;
    PathKind kind = PATH_STREAM;
    if (GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info))
        kind = info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? PATH_FOLDER : PATH_FILE;
    CloseHandle(handle);
    return kind;
}

// PATH.XXXXXX as mkstemp makes it, six hex digits drawn until a name is free.
FILE *CreateBeside(const std::string &path, std::string &name) {
    static uint32_t draw = GetCurrentProcessId() * 2654435761u ^ GetTickCount();
    for (int tries = 0; tries < 100; tries++) {
        draw = draw * 1664525u + 1013904223u;
        char suffix[16];
        snprintf(suffix, sizeof suffix, ".%06X", unsigned(draw >> 8));
        name = path + suffix;
        int fd =
            _open(name.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return nullptr;
        FILE *file = _fdopen(fd, "wb");
        if (!file) {
            int error = errno;
            _close(fd);
            remove(name.c_str());
            errno = error;
        }
        return file;
    }
    return nullptr;
}

bool MoveOver(const std::string &name, const std::string &path, std::string &why) {
    if (MoveFileExA(name.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    DWORD error = GetLastError();
    why         = "error " + std::to_string(error) + SystemMessage(error);
    return false;
}

// A console, and not any character device: _isatty takes NUL and, under
// Wine, /dev/full for terminals too.
static bool IsConsole(DWORD which) {
    DWORD mode;
    return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

bool InputIsTerminal(void) {
    return IsConsole(STD_INPUT_HANDLE);
}

bool OutputIsTerminal(void) {
    return IsConsole(STD_OUTPUT_HANDLE);
}

// A console keeps its line editing; a file or pipe is read as it stands.
void PrepareStreams(void) {
    if (!InputIsTerminal()) _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

// The module reads the variable with GetEnvironmentVariableA, which the C
// runtime's copy of the environment would not reach: use the same calls.
bool GetEnvironment(const char *name, std::string &value) {
    char small[256];
    SetLastError(0);
    DWORD n = GetEnvironmentVariableA(name, small, sizeof small);
    if (n == 0) {
        value.clear();
        return GetLastError() != ERROR_ENVVAR_NOT_FOUND; // 0 also for an empty value
    }
    if (n < sizeof small) {
        value.assign(small, n);
        return true;
    }
    std::vector<char> big(n);
    n = GetEnvironmentVariableA(name, big.data(), DWORD(big.size()));
    value.assign(big.data(), n < big.size() ? n : 0);
    return true;
}

void SetEnvironment(const char *name, const char *value) {
    SetEnvironmentVariableA(name, value);
}

void RemoveEnvironment(const char *name) {
    SetEnvironmentVariableA(name, nullptr);
}

// A file is its volume and its index there; the C library's stat has no
// such number on Windows. "-" is standard input.
static bool FileIdentity(const std::string &name, BY_HANDLE_FILE_INFORMATION &id) {
    if (name == "-") return GetFileInformationByHandle(GetStdHandle(STD_INPUT_HANDLE), &id);
    HANDLE file = OpenToLook(name);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool known = GetFileInformationByHandle(file, &id);
    CloseHandle(file);
    return known;
}

bool SameFile(const std::string &path, const std::string &script) {
    BY_HANDLE_FILE_INFORMATION a, b;
    return path != "-" && FileIdentity(path, a) && FileIdentity(script, b) &&
           a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}
