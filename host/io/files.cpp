/*
 * Tests whether an output path can be written, writes it by way of a new file beside it, and reads
 * files for the rest of the host. CheckOutput tries a path, refuses one that names a kept file,
 * then keeps it, so a later option naming the same file is refused too. That check reserves
 * nothing, which is why WriteWholeFile looks at the path again. Failures travel as errno values
 * and become text in why only at the end.
 */
#include "files.h"

#include <errno.h>
#include <new>
#include <stdio.h>
#include <string.h>

#include "host/system/system.h"
#include "messages.h"

// The system's reason for a path, where the way to it runs through a file
// that Windows calls a missing folder: ENOTDIR, as natively.
static int Cause(const std::string &path, int error) {
    if (error != ENOENT) return error;
    // Each folder on the way, from the first; a separator first names none.
    for (size_t end = 0;
         (end = path.find_first_of(System->separators, end + 1)) != std::string::npos;) {
        // For "a/b/c" this looks at "a", then "a/b", not the whole path. If "a/b" is a file the
        // answer is ENOTDIR; if "a" is missing, nothing below it can exist and ENOENT stands.
        PathKind kind = System->kind(path.substr(0, end));
        if (kind == PATH_NONE) break;
        if (kind != PATH_FOLDER) return ENOTDIR;
    }
    return error;
}

// The system's words for error in why; false, for the caller to return.
static bool FailWith(std::string &why, int error) {
    why = Reason(error);
    return false;
}

// The same, after the step that failed.
static bool FailedTo(const char *step, std::string &why, int error) {
    why = std::string(step) + ": " + Reason(error);
    return false;
}

// A file taken in place of path must be one that could be written there.
static bool MayReplace(const std::string &path, PathKind kind, std::string &why) {
    if (kind == PATH_FOLDER) return FailWith(why, EISDIR);
    // Only an existing file is opened below, since append mode would create a missing one; it
    // tests the right to write without cutting the contents.
    if (kind != PATH_FILE) return true;
    errno      = 0;
    FILE *file = System->open(path, "ab"); // writes nothing
    if (!file) return FailWith(why, errno);
    fclose(file);
    return true;
}

bool CanWrite(const std::string &path, std::string &why) {
    PathKind kind = System->kind(path);
    if (kind == PATH_STREAM) return true;
    if (!MayReplace(path, kind, why)) return false;
    std::string name;
    errno      = 0;
    FILE *file = System->createBeside(path, name);
    if (!file) return FailWith(why, Cause(path, errno));
    fclose(file);
    System->remove(name);
    return true;
}

std::string CannotWrite(const char *option, const std::string &path, const std::string &why) {
    return std::string(option) + ": cannot write " + Escaped(path) + ": " + why;
}

static std::vector<std::pair<std::string, std::string>> Kept; // path, what it is

void KeepFile(const std::string &path, const std::string &what) {
    for (const auto &kept : Kept)
        if (kept.first == path && kept.second == what) return;
    Kept.push_back({path, what});
}

static bool Same(const FileIdentity &a, const FileIdentity &b) {
    // An unknown identity matches nothing, not even another unknown one.
    if (a.kind == IDENTITY_NONE || a.kind != b.kind) return false;
    return a.kind == IDENTITY_FILE ? a.volume == b.volume && a.index == b.index : a.name == b.name;
}

// Each looked at now: a file that the run makes meanwhile is found too.
std::string ReplacesKept(const std::string &path) {
    FileIdentity output = System->identify(path);
    for (const auto &kept : Kept)
        if (Same(output, System->identify(kept.first)))
            return Escaped(path) + " is " + kept.second + "; write into another file";
    return "";
}

void CheckOutput(const char *option, const std::string &path) {
    std::string why;
    if (!CanWrite(path, why)) Fail(EXIT_BAD_USE, "%s", CannotWrite(option, path, why).c_str());
    why = ReplacesKept(path);
    if (!why.empty()) Fail(EXIT_BAD_USE, "%s: %s", option, why.c_str());
    // Kept last: any earlier and the path would be found to replace itself.
    KeepFile(path, std::string("the file of ") + option);
}

bool WriteAndClose(FILE *file, const void *bytes, size_t size, std::string &why) {
    errno        = 0;
    bool written = System->write(file, bytes, size);
    // Saved before fclose, which may change errno. A failed close counts only after a good write,
    // so the first error is the one told.
    int error    = errno;
    if (fclose(file) != 0 && written) written = false, error = errno;
    return written || FailWith(why, error);
}

bool WriteWholeFile(const std::string &path, const void *bytes, size_t size, std::string &why) {
    PathKind kind = System->kind(path);
    errno         = 0;
    if (kind == PATH_STREAM) {
        FILE *file = System->open(path, "wb");
        return file ? WriteAndClose(file, bytes, size, why) : FailWith(why, Cause(path, errno));
    }
    // Moving a file over another can succeed even where that other may not be written, so the
    // right to write it is tested first.
    if (!MayReplace(path, kind, why)) return false;
    std::string name;
    FILE *file = System->createBeside(path, name);
    if (!file) return FailWith(why, Cause(path, errno));
    if (WriteAndClose(file, bytes, size, why)) {
        errno = 0;
        if (System->moveOver(name, path)) return true;
        FailWith(why, errno);
    }
    // Reached when the write or the move failed; why is already set, so the removal cannot disturb
    // the reason.
    System->remove(name);
    return false;
}

bool FileBegins(const std::string &path, const char *magic, size_t size) {
    FILE *file = System->open(path, "rb");
    if (!file) return false;
    char start[16] = {};
    // At most 16 bytes are read, so a longer magic gives false: n cannot equal size, and memcmp
    // does not run past start.
    size_t n       = fread(start, 1, size < sizeof start ? size : sizeof start, file);
    fclose(file);
    return n == size && memcmp(start, magic, size) == 0;
}

FILE *OpenToRead(const std::string &path) {
    if (System->kind(path) == PATH_FOLDER) {
        errno = EISDIR;
        return nullptr;
    }
    errno      = 0;
    FILE *file = System->open(path, "rb");
    // Cause gets errno by value and its result is stored last, so its own look at the folders
    // cannot alter what the caller reads.
    if (!file) errno = Cause(path, errno);
    return file;
}

std::string NotOpened(int error) {
    return std::string(error == EISDIR ? "cannot read" : "cannot open") + ": " + Reason(error);
}

bool ReadWholeFile(const std::string &path, std::vector<uint8_t> &bytes, std::string &why) {
    FILE *file = OpenToRead(path);
    if (!file) {
        why = NotOpened(errno);
        return false;
    }
    bytes.clear();
    uint8_t chunk[4096];
    size_t n;
    int error = 0;
    // Running out of memory while the bytes grow is caught, so that the file is still closed and
    // the failure told as ENOMEM. After a failure bytes keeps what was read so far.
    try {
        while ((n = fread(chunk, 1, sizeof chunk, file)) > 0)
            bytes.insert(bytes.end(), chunk, chunk + n);
        if (ferror(file)) error = errno ? errno : EIO;
    } catch (const std::bad_alloc &) {
        error = ENOMEM;
    }
    fclose(file);
    return error == 0 || FailedTo("cannot read", why, error);
}
