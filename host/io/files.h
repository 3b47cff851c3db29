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
// "OPTION: cannot write PATH: why".
void CheckOutput(const char *option, const std::string &path);

// Writes the bytes into a new file beside path and puts it in path's place
// once all of them are in, so that a failed write leaves path as it was
// and nothing beside it. False with the system's reason in why.
bool WriteWholeFile(const std::string &path, const void *bytes, size_t size, std::string &why);

// The bytes into an open file, which is then closed (a full disk may show
// only when it is); false with the system's reason in why.
bool WriteAndClose(FILE *file, const void *bytes, size_t size, std::string &why);

// True when the file can be read and begins with the size bytes of magic.
bool FileBegins(const std::string &path, const char *magic, size_t size);

// All the bytes of a file; false with the step that failed and the system's
// reason in why ("cannot open: ...", "cannot read: ...").
bool ReadWholeFile(const std::string &path, std::vector<uint8_t> &bytes, std::string &why);

#endif
