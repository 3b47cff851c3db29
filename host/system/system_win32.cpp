#include "image_map.h"
#include "system.h"

#include <windows.h>
#include <winternl.h>

#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

// The errno value of a system error code, whose words system.cpp keeps for
// both builds: the causes that a write meets; for any other, otherwise (the
// C runtime's own reading).
static int ErrorNumber(DWORD error, int otherwise) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
        return EEXIST;
    case ERROR_NO_UNICODE_TRANSLATION:
        return EILSEQ;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED:
        return EPIPE;
    case ERROR_INVALID_HANDLE:
        return EBADF;
    default:
        return otherwise;
    }
}

enum { LONGEST_NAME = 255 }; // of a file or folder, in UTF-16 units

// UTF-8 as the wide-character calls take it; false with errno EILSEQ for
// bytes that are not UTF-8, which no wide text holds.
static bool WideText(const std::string &text, std::wstring &wide) {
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

// The same for a path; also ENAMETOOLONG for a name longer than a folder
// holds, which the system (and Wine) would call a missing file.
static bool Wide(const std::string &path, std::wstring &wide) {
    if (!WideText(path, wide)) return false;
    size_t name = 0;
    for (wchar_t c : wide) {
        name = c == L'/' || c == L'\\' ? 0 : name + 1;
        if (name > LONGEST_NAME) {
            errno = ENAMETOOLONG;
            return false;
        }
    }
    return true;
}

// The system's wide characters as UTF-8.
static std::string Narrow(const wchar_t *wide, size_t size) {
    if (size == 0) return "";
    int n = WideCharToMultiByte(CP_UTF8, 0, wide, int(size), nullptr, 0, nullptr, nullptr);
    std::string text(size_t(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, wide, int(size), &text[0], n, nullptr, nullptr);
    return text;
}

// ": " and the system's text for the error, or nothing where it has none.
static std::string SystemMessage(DWORD error) {
    wchar_t text[512];
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             error, 0, text, sizeof text / sizeof *text, nullptr);
    std::string message = Narrow(text, n < sizeof text / sizeof *text ? n : 0);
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
    std::wstring wide;
    if (!Wide(path, wide)) {
        why = Reason(errno);
        return nullptr;
    }
    wchar_t full[MAX_PATH];
    DWORD n           = GetFullPathNameW(wide.c_str(), MAX_PATH, full, nullptr);
    std::wstring name = n > 0 && n < MAX_PATH ? std::wstring(full, n) : wide;
    if (name.find(L'.', name.find_last_of(L"/\\") + 1) == std::wstring::npos) name += L'.';
    HMODULE handle = LoadLibraryW(name.c_str());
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
    static wchar_t path[32768]; // the longest path the system takes
    DWORD n = GetModuleFileNameW(nullptr, path, sizeof path / sizeof *path);
    if (n == 0 || n >= sizeof path / sizeof *path) return ".";
    std::string exe = Narrow(path, n);
    size_t slash    = exe.find_last_of("\\/");
    return slash == std::string::npos ? "." : exe.substr(0, slash);
}

// Opened for nothing but a look at what it is; a folder opens only with
// backup semantics.
static HANDLE OpenToLook(const std::string &path) {
    std::wstring wide;
    if (!Wide(path, wide)) return INVALID_HANDLE_VALUE;
    return CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The path of what path names, after every link, without a trailing
// separator; an empty path is the current folder. False where it names
// nothing.
static bool FinalPath(const std::string &path, std::wstring &final) {
    HANDLE handle = OpenToLook(path.empty() ? "." : path);
    if (handle == INVALID_HANDLE_VALUE) return false;
    static wchar_t text[32768]; // the longest path the system takes
    DWORD n = GetFinalPathNameByHandleW(handle, text, sizeof text / sizeof *text, 0);
    CloseHandle(handle);
    if (n == 0 || n >= sizeof text / sizeof *text) return false;
    final.assign(text, n);
    while (!final.empty() && (final.back() == L'\\' || final.back() == L'/'))
        final.pop_back();
    return true;
}

// As natively: a link to a file is kept, and the file it leads to
// replaced.
static std::string Target(const std::string &path) {
    std::wstring wide, final;
    if (!Wide(path, wide)) return path;
    DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || attributes & FILE_ATTRIBUTE_DIRECTORY ||
        !FinalPath(path, final))
        return path;
    return Narrow(final.data(), final.size());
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

// A device or pipe opened for writing alone, by ntdll's own call, found
// while running (no import, as gauge-host imports only what every Windows
// has in its system folder). CreateFileW asks for the right to read the
// attributes too, and Wine then opens a pipe for reading as well: its
// reader's going is never seen, and a write into a full pipe waits for
// ever. INVALID_HANDLE_VALUE with the last error set on failure.
static HANDLE OpenStream(const std::wstring &path) {
    typedef LONG(WINAPI * CreateCall)(HANDLE *, ACCESS_MASK, OBJECT_ATTRIBUTES *, IO_STATUS_BLOCK *,
                                      LARGE_INTEGER *, ULONG, ULONG, ULONG, ULONG, void *, ULONG);
    typedef BOOLEAN(WINAPI * NameCall)(const wchar_t *, UNICODE_STRING *, wchar_t **, void *);
    typedef void(WINAPI * FreeCall)(UNICODE_STRING *);
    typedef ULONG(WINAPI * ErrorCall)(LONG);
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    auto call     = [ntdll](const char *name) {
        return reinterpret_cast<void *>(GetProcAddress(ntdll, name));
    };
    auto create       = reinterpret_cast<CreateCall>(call("NtCreateFile"));
    auto name         = reinterpret_cast<NameCall>(call("RtlDosPathNameToNtPathName_U"));
    auto release      = reinterpret_cast<FreeCall>(call("RtlFreeUnicodeString"));
    auto errorOf      = reinterpret_cast<ErrorCall>(call("RtlNtStatusToDosError"));
    UNICODE_STRING nt = {};
    if (!create || !name || !release || !errorOf || !name(path.c_str(), &nt, nullptr, nullptr)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &nt, OBJ_CASE_INSENSITIVE, nullptr, nullptr);
    IO_STATUS_BLOCK done;
    HANDLE handle = INVALID_HANDLE_VALUE;
    LONG status   = create(&handle, FILE_WRITE_DATA | SYNCHRONIZE, &attributes, &done, nullptr,
                           FILE_ATTRIBUTE_NORMAL, FILE_SHARE_READ | FILE_SHARE_WRITE, FILE_OPEN,
                           FILE_SYNCHRONOUS_IO_NONALERT | FILE_NON_DIRECTORY_FILE, nullptr, 0);
    release(&nt);
    if (status >= 0) return handle;
    SetLastError(errorOf(status));
    return INVALID_HANDLE_VALUE;
}

// A file opened as fopen's mode would open it, but by the system's own
// call: the C runtime reads a few of its codes as others (a name too long
// as a missing file) and leaves the code it read behind. Binary, and shared
// as a file is on Linux: another run may replace or remove it while it is
// open here, as runs that write the same picture at once do.
static FILE *OpenAs(const std::string &path, const char *mode, DWORD creation) {
    DWORD access = 0;
    int flags    = _O_BINARY;
    if (mode[0] == 'r') access = GENERIC_READ, flags |= _O_RDONLY;
    if (mode[0] == 'w') access = GENERIC_WRITE, flags |= _O_WRONLY;
    if (mode[0] == 'a') access = FILE_APPEND_DATA, flags |= _O_WRONLY | _O_APPEND;
    std::wstring wide;
    if (!access || strchr(mode, '+')) {
        errno = EINVAL;
        return nullptr;
    }
    if (!Wide(path, wide)) return nullptr;
    HANDLE handle = mode[0] == 'w' && creation == CREATE_ALWAYS && Kind(path) == PATH_STREAM
                        ? OpenStream(wide)
                        : CreateFileW(wide.c_str(), access,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = ErrorNumber(GetLastError(), EIO);
        return nullptr;
    }
    int fd = _open_osfhandle(intptr_t(handle), flags);
    if (fd < 0) {
        CloseHandle(handle);
        return nullptr;
    }
    FILE *file = _fdopen(fd, mode);
    if (!file) {
        int error = errno;
        _close(fd);
        errno = error;
    }
    return file;
}

static FILE *Open(const std::string &path, const char *mode) {
    DWORD creation = mode[0] == 'r' ? OPEN_EXISTING : mode[0] == 'w' ? CREATE_ALWAYS : OPEN_ALWAYS;
    return OpenAs(path, mode, creation);
}

// PATH.XXXXXX as mkstemp makes it, six hex digits drawn until a name is free.
static FILE *CreateBeside(const std::string &path, std::string &name) {
    std::string target   = Target(path);
    static uint32_t draw = GetCurrentProcessId() * 2654435761u ^ GetTickCount();
    for (int tries = 0; tries < 100; tries++) {
        draw = draw * 1664525u + 1013904223u;
        char suffix[16];
        snprintf(suffix, sizeof suffix, ".%06X", unsigned(draw >> 8));
        name       = target + suffix;
        FILE *file = OpenAs(name, "wb", CREATE_NEW);
        if (file || errno != EEXIST) return file;
    }
    return nullptr;
}

// A file that another run has open, or is putting in path's place itself,
// refuses the replace for that moment: tried again for a while, so that
// runs writing the same path at once each succeed and the last one's file
// stays, as a rename does on Linux.
enum { MOVE_TRIES = 200, MOVE_PAUSE = 10 }; // milliseconds apart

static bool MoveOver(const std::string &name, const std::string &path) {
    std::wstring from, to;
    if (!Wide(name, from) || !Wide(Target(path), to)) return false;
    for (int tries = 1;; tries++) {
        if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
        DWORD error = GetLastError();
        bool busy   = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
        if (!busy || tries == MOVE_TRIES) {
            errno = ErrorNumber(error, EINVAL);
            return false;
        }
        Sleep(MOVE_PAUSE);
    }
}

static void Remove(const std::string &path) {
    std::wstring wide;
    if (Wide(path, wide)) _wremove(wide.c_str());
}

// All of them, in as many writes as the system takes: the C runtime gives
// up on a short write without a reason (as Wine makes on a full disk).
static bool Write(FILE *file, const void *bytes, size_t size) {
    if (fflush(file) != 0) return false;
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    if (handle == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return false;
    }
    const char *at = static_cast<const char *>(bytes);
    while (size > 0) {
        DWORD part = size < 0x40000000 ? DWORD(size) : 0x40000000, written = 0;
        BOOL done = WriteFile(handle, at, part, &written, nullptr);
        if (!done || written == 0) { // none at all, and no reason: stop all the same
            errno = done ? EIO : ErrorNumber(GetLastError(), EIO);
            return false;
        }
        at += written;
        size -= written;
    }
    return true;
}

// Write takes the bytes past the C library's buffer, which holds none.
static bool Cut(FILE *file, uint64_t size) {
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    LARGE_INTEGER at;
    at.QuadPart = LONGLONG(size);
    if (handle != INVALID_HANDLE_VALUE && SetFilePointerEx(handle, at, nullptr, FILE_BEGIN) &&
        SetEndOfFile(handle))
        return true;
    errno = handle == INVALID_HANDLE_VALUE ? EBADF : ErrorNumber(GetLastError(), EIO);
    return false;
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

static UINT ConsoleInput, ConsoleOutput; // the console's code pages before

static void RestoreConsole(void) {
    SetConsoleCP(ConsoleInput);
    SetConsoleOutputCP(ConsoleOutput);
}

// The C runtime's split of the command line into wide characters (as in
// wmain), from msvcrt.dll itself: its argv has the arguments in the ANSI
// code page, where a letter outside it is lost.
struct StartupInfo {
    int newMode;
};
extern "C" int __wgetmainargs(int *argc, wchar_t ***argv, wchar_t ***environment, int expand,
                              StartupInfo *info);

static void Arguments(int &argc, char **&argv) {
    int count;
    wchar_t **wide, **environment;
    StartupInfo info = {0};
    if (__wgetmainargs(&count, &wide, &environment, 0, &info) != 0 || !wide) return;
    static std::vector<std::string> texts;
    static std::vector<char *> pointers;
    for (int i = 0; i < count; i++)
        texts.push_back(Narrow(wide[i], wcslen(wide[i])));
    for (std::string &text : texts)
        pointers.push_back(&text[0]);
    pointers.push_back(nullptr);
    argc = count;
    argv = pointers.data();
}

// Ctrl-C and Ctrl-Break, and the console closed, or the session logged off
// or shut down, come on a thread of their own: the first is noted for the
// run, which ends itself at its next frame or line, its output written;
// a second Ctrl-C or Ctrl-Break ends the process at once, as by default.
// The run's thread is woken from a wait for the window's messages; one
// that waits for input that does not come (a pipe, which Wine does not cut
// short) is ended from here after a moment. The
// system ends the process once the handler returns from a close: it waits
// for the run's end in any case.
static volatile LONG Noted = NOT_INTERRUPTED;
static void (*EndRun)(Interruption asked);
static DWORD RunThread;

enum { ANSWER_TIME = 500 }; // milliseconds for the run to end itself

static BOOL WINAPI ConsoleEvent(DWORD event) {
    bool interrupt = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
    LONG asked     = interrupt ? INTERRUPTED : HUNG_UP;
    if (InterlockedCompareExchange(&Noted, asked, NOT_INTERRUPTED) != NOT_INTERRUPTED)
        return interrupt ? FALSE : TRUE;
    PostThreadMessageW(RunThread, WM_NULL, 0, 0);
    Sleep(ANSWER_TIME);
    if (EndRun) EndRun(Interruption(asked));
    return TRUE;
}

static void EndInterrupted(void (*end)(Interruption)) {
    EndRun = end;
}

static Interruption InterruptionAsked(void) {
    return Interruption(Noted);
}

// A console keeps its line editing and takes and shows UTF-8 until the
// run ends; a file or pipe is read as it stands.
static void Start(int &argc, char **&argv) {
    Arguments(argc, argv);
    if (IsConsole(STD_INPUT_HANDLE) || IsConsole(STD_OUTPUT_HANDLE)) {
        ConsoleInput  = GetConsoleCP();
        ConsoleOutput = GetConsoleOutputCP();
        SetConsoleCP(CP_UTF8);
        SetConsoleOutputCP(CP_UTF8);
        atexit(RestoreConsole);
    }
    RunThread = GetCurrentThreadId();
    SetConsoleCtrlHandler(ConsoleEvent, TRUE);
    if (!InputIsTerminal()) _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

// The environment is wide characters, as every path; the module's own
// calls (GetEnvironmentVariableA) see its UTF-8 too, as the program's
// manifest makes UTF-8 its ANSI code page. The C runtime's copy of the
// environment would not reach them: the system's calls, here as there.
static bool GetEnvironment(const char *name, std::string &value) {
    std::wstring wide;
    value.clear();
    if (!WideText(name, wide)) return false;
    SetLastError(0);
    DWORD n = GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
    if (n == 0) return GetLastError() != ERROR_ENVVAR_NOT_FOUND; // 0 also for an empty value
    std::vector<wchar_t> text(n);
    n = GetEnvironmentVariableW(wide.c_str(), text.data(), DWORD(text.size()));
    if (n < text.size()) value = Narrow(text.data(), n);
    return true;
}

static void SetEnvironment(const char *name, const char *value) {
    std::wstring wideName, wideValue;
    if (WideText(name, wideName) && WideText(value, wideValue))
        SetEnvironmentVariableW(wideName.c_str(), wideValue.c_str());
}

static void RemoveEnvironment(const char *name) {
    std::wstring wide;
    if (WideText(name, wide)) SetEnvironmentVariableW(wide.c_str(), nullptr);
}

// A missing file by the final path of its folder and its name, in upper
// case: the system finds a name in any case.
static FileIdentity Identify(const std::string &path) {
    std::wstring wide;
    if (path != "-" && !Wide(path, wide)) return {};
    HANDLE handle = path == "-" ? GetStdHandle(STD_INPUT_HANDLE) : OpenToLook(path);
    if (handle != INVALID_HANDLE_VALUE && handle != nullptr) {
        BY_HANDLE_FILE_INFORMATION info;
        FileIdentity found = {};
        if (GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info))
            found = {IDENTITY_FILE, info.dwVolumeSerialNumber,
                     uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow, ""};
        if (path != "-") CloseHandle(handle);
        return found;
    }
    if (path == "-" || GetLastError() != ERROR_FILE_NOT_FOUND) return {};
    size_t slash = wide.find_last_of(L"/\\");
    std::wstring folder, name;
    if (!FinalPath(Narrow(wide.data(), slash == std::wstring::npos ? 0 : slash + 1), folder))
        return {};
    name = folder + L"\\" + wide.substr(slash == std::wstring::npos ? 0 : slash + 1);
    CharUpperBuffW(&name[0], DWORD(name.size()));
    return {IDENTITY_NAME, 0, 0, Narrow(name.data(), name.size())};
}

const SystemOperations HostSystem = {
    .moduleFile        = "TALVERN_ADF_Tuner.gau",
    .moduleFormat      = MODULE_PE,
    .otherMagic        = "\x7F"
                         "ELF",
    .otherHint         = "a Linux module: load it with the native build, gauge-host",
    .bitmapsInModule   = true,
    .separators        = "\\/",
    .openModule        = OpenModule,
    .symbol            = Symbol,
    .mapModule         = ReadPeMap,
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
