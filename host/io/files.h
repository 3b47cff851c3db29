// The files that gauge-host writes, each written whole and checked, and a
// look at the first bytes of one or all of them.
#ifndef HOST_IO_FILES_H
#define HOST_IO_FILES_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string>
#include <vector>

// What a message says of a file that an option or a command could not
// write: "OPTION: cannot write PATH: WHY", the path shown whole.
std::string CannotWrite(const char *option, const std::string &path, const std::string &why);

// False with the system's reason in why when a file cannot be made beside
// path to take its place, or path is a folder or a file that may not be
// written. A device or pipe passes: it is written straight.
bool CanWrite(const std::string &path, std::string &why);
// The same for an option's path, before the run: fails with 2 and
// "OPTION: cannot write PATH: why", or with what ReplacesKept says; the
// path is then kept as the file of that option.
void CheckOutput(const char *option, const std::string &path);

// The files of the run that no output may replace: those it reads and those
// its other outputs write, each with what it is ("the script").
void KeepFile(const std::string &path, const std::string &what);
// Empty, or "PATH is WHAT; write into another file" where path names a kept
// file: the same file after links, or the same name where none exists yet.
std::string ReplacesKept(const std::string &path);

// Writes the bytes into a new file beside path and puts it in path's place
// once all of them are in, so that a failed write leaves path as it was
// and nothing beside it. False with the system's reason in why.
bool WriteWholeFile(const std::string &path, const void *bytes, size_t size, std::string &why);

// The bytes into an open file, which is then closed (a full disk may show
// only when it is); false with the system's reason in why.
bool WriteAndClose(FILE *file, const void *bytes, size_t size, std::string &why);

// True when the file can be read and begins with the size bytes of magic.
bool FileBegins(const std::string &path, const char *magic, size_t size);

// The path opened for reading; null with errno set, the same in both
// builds for the same cause where the systems' own errors are not: EISDIR
// for a folder, which natively opens to read nothing and on Windows does
// not open at all, and ENOTDIR for a way through a file, which Windows
// calls missing.
FILE *OpenToRead(const std::string &path);
// Why OpenToRead failed, after the step: "cannot open: ...", or "cannot
// read: Is a directory" for a folder, as natively.
std::string NotOpened(int error);

// All the bytes of a file; false with the step that failed and the system's
// reason in why ("cannot open: ...", "cannot read: ...").
bool ReadWholeFile(const std::string &path, std::vector<uint8_t> &bytes, std::string &why);

#endif
