#include "image_map.h"
#include "system.h"

#include <errno.h>
#include <fcntl.h>
#include <filesystem>
#include <io.h>
#include <stdio.h>
#include <sys/stat.h>
#include <windows.h>

// The errno value of a system error code, for the words of the failures
// that a write can meet; any other counts as EINVAL, as in the C runtime.
static int ErrorNumber(DWORD error) {
    static const struct {
        DWORD error;
        int number;
    } Numbers[] = {
        {ERROR_FILE_NOT_FOUND, ENOENT},    {ERROR_PATH_NOT_FOUND, ENOENT},
        {ERROR_INVALID_NAME, ENOENT},      {ERROR_INVALID_DRIVE, ENOENT},
        {ERROR_BAD_NETPATH, ENOENT},       {ERROR_ACCESS_DENIED, EACCES},
        {ERROR_SHARING_VIOLATION, EACCES}, {ERROR_LOCK_VIOLATION, EACCES},
        {ERROR_WRITE_PROTECT, EROFS},      {ERROR_DISK_FULL, ENOSPC},
        {ERROR_HANDLE_DISK_FULL, ENOSPC},  {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
        {ERROR_ALREADY_EXISTS, EEXIST},    {ERROR_FILE_EXISTS, EEXIST},
        {ERROR_NOT_SAME_DEVICE, EXDEV},    {ERROR_NO_UNICODE_TRANSLATION, EILSEQ},
    };
    for (const auto &n : Numbers)
        if (n.error == error) return n.number;
    return EINVAL;
}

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

static Module *OpenModule(const std::string &path, std::string &why) {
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

static void *Symbol(Module *module, const char *name) {
    return reinterpret_cast<void *>(GetProcAddress(reinterpret_cast<HMODULE>(module), name));
}

static void CloseModule(Module *module) {
    FreeLibrary(reinterpret_cast<HMODULE>(module));
}

static bool Bitmap(Module *module, int number, std::vector<uint8_t> &dib) {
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

static std::string ExecutableFolder(void) {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    if (n == 0 || n >= sizeof path) return ".";
    std::string exe(path, n);
    size_t slash = exe.find_last_of("\\/");
    return slash == std::string::npos ? "." : exe.substr(0, slash);
}

// A UTF-8 path as the wide-character calls take it; false, with errno
// EILSEQ, for bytes that are not UTF-8, which name no file here.
static bool Wide(const std::string &text, std::wstring &wide) {
    wide.clear();
    if (text.empty()) return true;
    int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), int(text.size()),
                                nullptr, 0);
    if (n == 0) {
        errno = EILSEQ;
        return false;
    }
    wide.resize(size_t(n));
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), int(text.size()), &wide[0], n);
    return true;
}

// Opened for nothing but a look at what it is; a folder opens only with
// backup semantics.
static HANDLE OpenToLook(const std::string &path) {
    std::wstring wide;
    if (!Wide(path, wide)) return INVALID_HANDLE_VALUE;
    return CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// By hand, not by std::filesystem: that asks the C runtime's stat, which
// here finds no device or pipe at all (under Wine, /dev/full and NUL are
// "not found"), where the handle's own type tells them apart.
static PathKind Kind(const std::string &path) {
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
static FILE *CreateBeside(const std::string &path, std::string &name) {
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

static bool MoveOver(const std::string &name, const std::string &path) {
    if (MoveFileExA(name.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    errno = ErrorNumber(GetLastError());
    return false;
}

static void Remove(const std::string &path) {
    ::remove(path.c_str());
}

static FILE *Open(const std::string &path, const char *mode) {
    return fopen(path.c_str(), mode);
}

// A console, and not any character device: _isatty takes NUL and, under
// Wine, /dev/full for terminals too.
static bool IsConsole(DWORD which) {
    DWORD mode;
    return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

static bool InputIsTerminal(void) {
    return IsConsole(STD_INPUT_HANDLE);
}

static bool OutputIsTerminal(void) {
    return IsConsole(STD_OUTPUT_HANDLE);
}

// A console keeps its line editing; a file or pipe is read as it stands.
static void Start(int &, char **&) {
    if (!InputIsTerminal()) _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

// The module reads the variable with GetEnvironmentVariableA, which the C
// runtime's copy of the environment would not reach: use the same calls.
static bool GetEnvironment(const char *name, std::string &value) {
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

static void SetEnvironment(const char *name, const char *value) {
    SetEnvironmentVariableA(name, value);
}

static void RemoveEnvironment(const char *name) {
    SetEnvironmentVariableA(name, nullptr);
}

namespace fs = std::filesystem;

// Two named files as std::filesystem compares them: their volume and index.
// Standard input ("-") has no name to give it, so its handle is asked the
// same by hand.
static bool SameFile(const std::string &path, const std::string &script) {
    std::wstring a, b;
    if (path == "-" || !Wide(path, a)) return false;
    std::error_code error;
    if (script != "-") return Wide(script, b) && fs::equivalent(a, b, error);
    BY_HANDLE_FILE_INFORMATION file, input;
    HANDLE handle = OpenToLook(path);
    if (handle == INVALID_HANDLE_VALUE) return false;
    bool known = GetFileInformationByHandle(handle, &file) &&
                 GetFileInformationByHandle(GetStdHandle(STD_INPUT_HANDLE), &input);
    CloseHandle(handle);
    return known && file.dwVolumeSerialNumber == input.dwVolumeSerialNumber &&
           file.nFileIndexHigh == input.nFileIndexHigh && file.nFileIndexLow == input.nFileIndexLow;
}

const SystemOperations HostSystem = {
    .moduleFile        = "TALVERN_ADF_Tuner.gau",
    .otherMagic        = "\x7F"
                         "ELF",
    .otherHint         = "a Linux module: load it with the native build, gauge-host",
    .bitmapsInModule   = true,
    .openModule        = OpenModule,
    .symbol            = Symbol,
    .mapModule         = ReadPeMap,
    .bitmap            = Bitmap,
    .closeModule       = CloseModule,
    .start             = Start,
    .executableFolder  = ExecutableFolder,
    .inputIsTerminal   = InputIsTerminal,
    .outputIsTerminal  = OutputIsTerminal,
    .open              = Open,
    .kind              = Kind,
    .sameFile          = SameFile,
    .createBeside      = CreateBeside,
    .moveOver          = MoveOver,
    .remove            = Remove,
    .getEnvironment    = GetEnvironment,
    .setEnvironment    = SetEnvironment,
    .removeEnvironment = RemoveEnvironment,
};
