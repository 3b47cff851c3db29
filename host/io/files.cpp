#include "files.h"

#include <errno.h>
#include <new>
#include <stdio.h>
#include <string.h>

#include "host/system/system.h"
#include "messages.h"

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
    if (!file) return FailWith(why, errno);
    fclose(file);
    System->remove(name);
    return true;
}

std::string CannotWrite(const char *option, const std::string &path, const std::string &why) {
    return std::string(option) + ": cannot write " + Escaped(path) + ": " + why;
}

void CheckOutput(const char *option, const std::string &path) {
    std::string why;
    if (!CanWrite(path, why)) Fail(EXIT_BAD_USE, "%s", CannotWrite(option, path, why).c_str());
}

bool WriteAndClose(FILE *file, const void *bytes, size_t size, std::string &why) {
    errno        = 0;
    bool written = System->write(file, bytes, size);
    int error    = errno;
    if (fclose(file) != 0 && written) written = false, error = errno;
    return written || FailWith(why, error);
}

bool WriteWholeFile(const std::string &path, const void *bytes, size_t size, std::string &why) {
    PathKind kind = System->kind(path);
    errno         = 0;
    if (kind == PATH_STREAM) {
        FILE *file = System->open(path, "wb");
        return file ? WriteAndClose(file, bytes, size, why) : FailWith(why, errno);
    }
    if (!MayReplace(path, kind, why)) return false;
    std::string name;
    FILE *file = System->createBeside(path, name);
    if (!file) return FailWith(why, errno);
    if (WriteAndClose(file, bytes, size, why)) {
        errno = 0;
        if (System->moveOver(name, path)) return true;
        FailWith(why, errno);
    }
    System->remove(name);
    return false;
}

bool FileBegins(const std::string &path, const char *magic, size_t size) {
    FILE *file = System->open(path, "rb");
    if (!file) return false;
    char start[16] = {};
    size_t n       = fread(start, 1, size < sizeof start ? size : sizeof start, file);
    fclose(file);
    return n == size && memcmp(start, magic, size) == 0;
}

bool ReadWholeFile(const std::string &path, std::vector<uint8_t> &bytes, std::string &why) {
    errno      = 0;
    FILE *file = System->open(path, "rb");
    if (!file) return FailedTo("cannot open", why, errno);
    bytes.clear();
    uint8_t chunk[4096];
    size_t n;
    int error = 0;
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
