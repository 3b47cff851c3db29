// What both systems share: the table that gauge-host calls, a path joined,
// and the words for a failure.
#include "system.h"

#include <errno.h>
#include <string.h>

const SystemOperations *System = &HostSystem;

std::string InFolder(const std::string &folder, const std::string &name) {
    size_t last = folder.find_last_of(System->separators);
    if (last != std::string::npos && last + 1 == folder.size()) return folder + name;
    return folder + (last == std::string::npos ? '/' : folder[last]) + name;
}

// The C libraries word some of these differently, and the Windows build's
// codes arrive translated: the words are written here, once, for both.
static const struct {
    int error;
    const char *words;
} Reasons[] = {
    {ENOSPC, "No space left on device"},
    {EROFS, "Read-only file system"},
    {EACCES, "Permission denied"},
    {EPERM, "Operation not permitted"},
    {ENOENT, "No such file or directory"},
    {ENOTDIR, "Not a directory"},
    {ENAMETOOLONG, "File name too long"},
    {EISDIR, "Is a directory"},
    {EEXIST, "File exists"},
    {EFBIG, "File too large"},
    {EIO, "Input/output error"},
    {EBADF, "Bad file descriptor"},
    {EINVAL, "Invalid argument"},
    {EILSEQ, "Invalid or incomplete multibyte or wide character"},
    {EMFILE, "Too many open files"},
    {EPIPE, "Broken pipe"},
};

// 0, a failure that the system gave no reason for, counts as EIO.
const char *Reason(int error) {
    if (error == 0) error = EIO;
    for (const auto &r : Reasons)
        if (r.error == error) return r.words;
    return strerror(error);
}
