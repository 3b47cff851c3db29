# giflib for the cross build: Debian's own source package of the version
# that the native build links, which script/bootstrap fetches with apt and
# unpacks, Debian's patches applied, into build/giflib/source. Built here as
# a static library of the sources that Debian's libgif is made of (the
# SOURCES of the package's Makefile, quantize.c among them by Debian's
# patch), so that gauge-host.exe carries it and imports no DLL of it.
# Where the source is there: GIFLIB_VERSION, the package's version from its
# changelog, and the target GIF::GIF, as FindGIF gives it natively.
set(GIFLIB_SOURCE_DIR ${PROJECT_SOURCE_DIR}/build/giflib/source CACHE PATH
  "Debian's giflib source package, unpacked (script/bootstrap fetches it)")
set(GIFLIB_VERSION "")
if(NOT EXISTS ${GIFLIB_SOURCE_DIR}/gif_lib.h OR NOT EXISTS ${GIFLIB_SOURCE_DIR}/debian/changelog)
  return()
endif()
file(STRINGS ${GIFLIB_SOURCE_DIR}/debian/changelog first LIMIT_COUNT 1)
string(REGEX REPLACE "^[^ ]+ \\(([^)]+)\\).*" "\\1" GIFLIB_VERSION "${first}")

file(READ ${GIFLIB_SOURCE_DIR}/Makefile makefile)
string(REGEX MATCH "\nSOURCES *=([^\\\n]|\\\\\n)*" sources "${makefile}")
string(REGEX REPLACE "\nSOURCES *=|\\\\\n" " " sources "${sources}")
separate_arguments(sources UNIX_COMMAND "${sources}")
list(TRANSFORM sources PREPEND ${GIFLIB_SOURCE_DIR}/)
if(NOT sources)
  message(FATAL_ERROR "gauge-host: ${GIFLIB_SOURCE_DIR}/Makefile names no SOURCES of libgif")
endif()

add_library(giflib STATIC ${sources})
# As Debian builds it (-std=gnu99), without the project's warnings, which
# are for the project's own code.
set_target_properties(giflib PROPERTIES C_STANDARD 99 C_EXTENSIONS ON COMPILE_OPTIONS -w)
target_include_directories(giflib SYSTEM INTERFACE ${GIFLIB_SOURCE_DIR})
add_library(GIF::GIF ALIAS giflib)
