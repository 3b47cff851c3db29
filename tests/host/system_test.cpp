// What gauge-host says, and how it ends, where the system fails it at a
// step that no file on a test machine can be made to fail at: a module
// whose loaded image the system cannot map, bitmap resources that are
// missing or unreadable, a rename that fails once the file is written. A
// stand-in table of the system's operations, the real one but for the step
// that fails, takes the place of the build's own. And natively, the signals
// that end the process while a file is being made beside its path.
#include <gtest/gtest.h>

#include <errno.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <stdio.h>
#include <string.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "host/io/files.h"
#include "host/io/output.h"
#include "host/io/stand_in_process.h"
#include "host/pictures/view.h"
#include "host/startup/startup.h"
#include "host/system/system.h"
#include "tuner/saved_standby.h"

namespace {

std::string Read(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const std::string Err = "system_test.err";

// The system's table with the steps a test replaces.
SystemOperations Standing;

void Stand(void) {
    Standing = HostSystem;
    System   = &Standing;
}

// Starts the panel from the real module with the stand-in table, in a
// process of its own that ends as gauge-host does; what it said on
// standard error is left in Err.
void StartStanding(const char *bitmapFolder) {
    FILE *err = fopen(Err.c_str(), "wb");
    RedirectOutput(stdout, err);
    System = &Standing;
    System->removeEnvironment(STANDBY_VARIABLE);
    UseBitmapFolder(bitmapFolder);
    StartPanel(MODULE_PATH);
    ExitHost(EXIT_DONE);
}

bool NoMap(Module *, std::vector<ImagePart> &, std::string &why) {
    why = "the loader keeps no map";
    return false;
}

// The gauge's own bitmaps as resources hold them, their files less the
// file header; knob_pulled's as the test asks.
std::vector<uint8_t> Resource(const char *file) {
    std::string bytes = Read(std::string(TEST_RESOURCES) + "/" + file);
    return std::vector<uint8_t>(bytes.begin() + (bytes.size() < 14 ? 0 : 14), bytes.end());
}
enum Pulled { PULLED_WHOLE, PULLED_MISSING, PULLED_CUT, PULLED_SMALL, PULLED_SHORT } PulledIs;
bool Bitmaps(Module *, int number, std::vector<uint8_t> &dib) {
    if (number == 4096) dib = Resource("faceplate.bmp");
    if (number == 8192) dib = Resource("knob_pushed.bmp");
    if (number != 8195) return number == 4096 || number == 8192;
    dib = Resource("knob_pulled.bmp");
    switch (PulledIs) {
    case PULLED_WHOLE:
        return true;
    case PULLED_MISSING:
        return false;
    case PULLED_CUT:
        dib.resize(30);
        return true;
    case PULLED_SMALL: // 2 by 1, two colours
        dib = {40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
               0,  0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 0, 4, 5, 6, 0, 0, 1, 0, 0};
        return true;
    case PULLED_SHORT: // its last row cut off, and the header says so
        dib[8] = 23;
        dib.resize(dib.size() - 24);
        return true;
    }
    return false;
}

} // namespace

// Each fails with 1 at start-up, before anything runs, and says which
// module and why; the bitmaps that a module holds are named by number.
TEST(SystemFailures, StartUpRefused) {
    const std::string module = MODULE_PATH;
    const struct {
        const char *what;
        bool noMap;
        Pulled pulled;
        int status;
        std::string said;
    } cases[] = {
        {"the module's image", true, PULLED_WHOLE, 1,
         module + ": cannot read the module's image: the loader keeps no map"},
        {"every resource read", false, PULLED_WHOLE, 0, ""},
        {"a missing resource", false, PULLED_MISSING, 1, module + ": no bitmap resource 8195"},
        {"a resource cut short", false, PULLED_CUT, 1,
         module + ": bitmap resource 8195: no bitmap header"},
        {"a resource of another size", false, PULLED_SMALL, 1,
         module + ": bitmap resource 8195 is 2 by 1 pixels, not 24 by 24"},
        {"a resource a row short", false, PULLED_SHORT, 1,
         module + ": bitmap resource 8195 is 24 by 23 pixels, not 24 by 24"},
    };
    for (const auto &c : cases) {
        Stand();
        if (c.noMap) Standing.mapModule = NoMap;
        if (!c.noMap) Standing.bitmap = Bitmaps;
        PulledIs = c.pulled;
        System   = &HostSystem;
        EXPECT_EXIT(StartStanding(c.noMap ? TEST_RESOURCES : ""), testing::ExitedWithCode(c.status),
                    "")
            << c.what;
        EXPECT_EQ(Read(Err), c.said.empty() ? "" : "gauge-host: " + c.said + "\n") << c.what;
    }
}

namespace {

bool NoRename(const std::string &, const std::string &) {
    errno = EACCES;
    return false;
}

// The files in the test's folder whose names begin with name: the file
// itself, and any made beside it and left.
std::vector<std::filesystem::path> Named(const std::string &name) {
    std::vector<std::filesystem::path> named;
    for (const auto &entry : std::filesystem::directory_iterator("."))
        if (entry.path().filename().string().compare(0, name.size(), name) == 0)
            named.push_back(entry.path());
    return named;
}
int Beside(const std::string &name) {
    return int(Named(name).size());
}
// None of them, whatever a run before left.
void Clear(const std::string &name) {
    for (const auto &path : Named(name))
        std::filesystem::remove(path);
}

} // namespace

// A rename that fails leaves the file that was there as it was and nothing
// beside it, and says why.
TEST(SystemFailures, RenameFails) {
    const std::string path = "system_test_rename.out";
    Clear(path);
    { std::ofstream(path, std::ios::binary) << "before"; }
    Stand();
    Standing.moveOver = NoRename;
    std::string why;
    EXPECT_FALSE(WriteWholeFile(path, "after", 5, why));
    System = &HostSystem;
    EXPECT_EQ(why, "Permission denied");
    EXPECT_EQ(Read(path), "before");
    EXPECT_EQ(Beside(path), 1);
    EXPECT_TRUE(WriteWholeFile(path, "after", 5, why)) << why;
    EXPECT_EQ(Read(path), "after");
    EXPECT_EQ(Beside(path), 1);
    remove(path.c_str());
}

// The words for a failure, the same in both builds: one that the system
// gave no reason for is an input/output error.
TEST(SystemFailures, Reasons) {
    const struct {
        int error;
        const char *words;
    } cases[] = {
        {0, "Input/output error"},
        {EIO, "Input/output error"},
        {ENOSPC, "No space left on device"},
        {EACCES, "Permission denied"},
        {ENOENT, "No such file or directory"},
        {EPIPE, "Broken pipe"},
        {EFBIG, "File too large"},
        {EBADF, "Bad file descriptor"},
    };
    for (const auto &c : cases)
        EXPECT_STREQ(Reason(c.error), c.words) << c.error;
}

#if !defined(_WIN32)

namespace {

// In a process of its own: a standard stream closed before the start,
// then a file made. Exits 0 when the file did not take the stream's place
// and using the stream still fails.
void ClosedStaysClosed(int stream) {
    close(stream);
    int argc    = 1;
    char name[] = "gauge-host", *args[] = {name, nullptr};
    char **argv = args;
    System->start(argc, argv);
    FILE *file = System->open("system_test_closed.out", "wb");
    if (!file || fileno(file) == stream) _exit(10);
    char byte = 'x';
    errno     = 0;
    if ((stream == 0 ? read(0, &byte, 1) : write(stream, &byte, 1)) != -1 || errno != EBADF)
        _exit(11);
    fclose(file);
    remove("system_test_closed.out");
    _exit(0);
}

} // namespace

// A standard stream closed when gauge-host starts stays closed: no file
// that it opens later takes its place and gets what is written there.
TEST(SystemFailures, AClosedStreamStaysClosed) {
    for (int stream : {0, 1, 2})
        EXPECT_EXIT(ClosedStaysClosed(stream), testing::ExitedWithCode(0), "") << stream;
}

namespace {

// gauge-host's start, in a process of its own.
void Started(void) {
    int argc    = 1;
    char name[] = "gauge-host", *args[] = {name, nullptr};
    char **argv = args;
    System->start(argc, argv);
}

// After the start, a file made beside path, then the signal; an
// interruption, which is first only noted for the run to end itself, a
// second time.
void MadeThenSignalled(const std::string &path, int signal) {
    Started();
    std::string name;
    FILE *file = System->createBeside(path, name);
    if (!file) exit(99);
    fputs("partial", file);
    fflush(file);
    raise(signal);
    raise(signal);
    exit(98);
}

void Taken(int) {
    _exit(42);
}

} // namespace

// A signal that the process already takes (as the window takes SIGINT and
// SIGTERM) is left to its own handler, which finds the file still there.
TEST(SystemFailures, ATakenSignalLeftToItsHandler) {
    const std::string path = "system_test_taken.png";
    for (int signal : {SIGINT, SIGTERM}) {
        Clear(path);
        EXPECT_EXIT(
            {
                ::signal(signal, Taken); // before the start
                MadeThenSignalled(path, signal);
            },
            testing::ExitedWithCode(42), "")
            << strsignal(signal);
        EXPECT_EQ(Beside(path), 1) << strsignal(signal);
    }
    Clear(path);
}

// Each signal whose default ends the process ends it as it would have,
// once the file made beside the path is gone: the ending signals' table,
// and the real-time signals. SIGPIPE is ignored (a closed pipe is a write
// that fails), and under the address sanitizer the signals that it takes
// are left to it.
TEST(SystemFailures, EndingSignalsRemoveTheFileBeside) {
    const std::string path   = "system_test_signal.png";
    std::vector<int> endings = {SIGHUP,    SIGINT,  SIGQUIT, SIGILL,   SIGTRAP,   SIGABRT, SIGUSR1,
                                SIGUSR2,   SIGALRM, SIGTERM, SIGXCPU,  SIGVTALRM, SIGPROF, SIGIO,
                                SIGSTKFLT, SIGPWR,  SIGSYS,  SIGRTMIN, SIGRTMAX};
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ADDRESS_SANITIZER
#endif
#endif
#if !defined(__SANITIZE_ADDRESS__) && !defined(ADDRESS_SANITIZER)
    endings.insert(endings.end(), {SIGBUS, SIGFPE, SIGSEGV});
#endif
    for (int signal : endings) {
        Clear(path);
        EXPECT_EXIT(MadeThenSignalled(path, signal), testing::KilledBySignal(signal), "")
            << strsignal(signal);
        EXPECT_EQ(Beside(path), 0) << strsignal(signal);
    }
}

#endif
