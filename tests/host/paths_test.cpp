// The causes that gauge-host finds on a path where the systems' own errors
// differ, over a stand-in system that meets a path as Windows does: a way
// through a file is a missing file to it, and a folder does not open. The
// native system says ENOTDIR itself, so only a stand-in shows the rule
// natively; and a path joined with the separator its folder uses.
#include <errno.h>
#include <gtest/gtest.h>
#include <string.h>
#include <string>

#include "host/io/files.h"
#include "host/system/system.h"

namespace {

// "afile" and "dir/afile" are files, "dir" a folder; nothing else is there.
PathKind Kind(const std::string &path) {
    if (path == "dir") return PATH_FOLDER;
    return path == "afile" || path == "dir/afile" || path == "dir\\afile" ? PATH_FILE : PATH_NONE;
}

FILE *OpenNothing(const std::string &, const char *) {
    errno = ENOENT;
    return nullptr;
}

FILE *CreateNothing(const std::string &, std::string &) {
    errno = ENOENT;
    return nullptr;
}

struct StandIn {
    SystemOperations system = HostSystem;
    explicit StandIn(const char *separators) {
        system.separators   = separators;
        system.kind         = Kind;
        system.open         = OpenNothing;
        system.createBeside = CreateNothing;
        System              = &system;
    }
    ~StandIn() { System = &HostSystem; }
};

TEST(PathCauses, AWayThroughAFileIsNoFolderToReadOrWriteIn) {
    const struct {
        const char *path, *separators;
        int cause;
    } cases[] = {
        {"afile/x.png", "/", ENOTDIR},
        {"dir/afile/x.png", "/", ENOTDIR},
        {"afile/x/y.png", "/", ENOTDIR},
        {"dir\\afile\\x.png", "\\/", ENOTDIR},
        {"dir/afile\\x.png", "\\/", ENOTDIR},
        {"dir\\afile\\x.png", "/", ENOENT}, // a backslash is a letter of a name there
        {"/afile/x.png", "/", ENOENT},      // the folder at the root, which is not there
        {"missing/afile/x.png", "/", ENOENT},
        {"dir/x.png", "/", ENOENT},
        {"x.png", "/", ENOENT},
    };
    for (const auto &c : cases) {
        StandIn standIn(c.separators);
        errno = 0;
        EXPECT_EQ(OpenToRead(c.path), nullptr) << c.path;
        EXPECT_EQ(errno, c.cause) << c.path;
        std::string why;
        EXPECT_FALSE(CanWrite(c.path, why)) << c.path;
        EXPECT_EQ(why, Reason(c.cause)) << c.path;
    }
}

TEST(PathCauses, AFolderIsNoFileToRead) {
    StandIn standIn("/");
    errno = 0;
    EXPECT_EQ(OpenToRead("dir"), nullptr);
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(NotOpened(EISDIR), "cannot read: Is a directory");
    EXPECT_EQ(NotOpened(ENOTDIR), "cannot open: Not a directory");
    std::string why;
    EXPECT_FALSE(CanWrite("dir", why));
    EXPECT_EQ(why, "Is a directory");
}

TEST(PathJoined, WithTheSeparatorItsFolderUses) {
    const struct {
        const char *folder, *separators, *joined;
    } cases[] = {
        {"res", "/", "res/f.bmp"},          {"res/", "/", "res/f.bmp"},
        {"a/res", "/", "a/res/f.bmp"},      {"a\\res", "/", "a\\res/f.bmp"},
        {"a\\res", "\\/", "a\\res\\f.bmp"}, {"a\\res\\", "\\/", "a\\res\\f.bmp"},
        {"a\\res/", "\\/", "a\\res/f.bmp"}, {"a/b\\res", "\\/", "a/b\\res\\f.bmp"},
        {"res", "\\/", "res/f.bmp"},        {"/", "/", "/f.bmp"},
    };
    for (const auto &c : cases) {
        StandIn standIn(c.separators);
        EXPECT_EQ(InFolder(c.folder, "f.bmp"), c.joined) << c.folder;
    }
}

} // namespace
