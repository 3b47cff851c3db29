// The files that gauge-host writes, each written whole and checked, and a
// look at the first bytes of one.
#ifndef HOST_FILES_H
#define HOST_FILES_H

#include <stddef.h>
#include <string>

// False with the system's reason in why when any step fails: opening,
// writing or closing the file.
bool WriteWholeFile(const std::string &path, const void *bytes, size_t size, std::string &why);

// True when the file can be read and begins with the size bytes of magic.
bool FileBegins(const std::string &path, const char *magic, size_t size);

#endif
