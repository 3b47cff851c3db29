/*
 * Writes a whole buffer to a file, or compares a file's opening bytes, and tells of trouble
 * through the return value.
 */
#include "files.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

static bool Refuse(std::string &why, int error) {
    // A step can fail without setting errno, so zero becomes EIO.
    why = strerror(error ? error : EIO);
    return false;
}

bool WriteWholeFile(const std::string &path, const void *bytes, size_t size, std::string &why) {
    errno      = 0;
    FILE *file = fopen(path.c_str(), "wb");
    if (!file) return Refuse(why, errno);
    // fflush brings out buffered write errors here, and errno is saved before fclose can change
    // it.
    bool written = fwrite(bytes, 1, size, file) == size && fflush(file) == 0;
    int error    = errno;
    // A full disk may show only when the file is closed.
    if (fclose(file) != 0 && written) written = false, error = errno;
    return written || Refuse(why, error);
}

bool FileBegins(const std::string &path, const char *magic, size_t size) {
    FILE *file = fopen(path.c_str(), "rb");
    if (!file) return false;
    char start[16] = {};
    size_t n       = fread(start, 1, size < sizeof start ? size : sizeof start, file);
    fclose(file);
    return n == size && memcmp(start, magic, size) == 0;
}
