// Writing a whole file so that a failure never leaves it damaged where that can be avoided:
// the one writer of element files and exported pictures. The new content goes into a
// temporary file beside the old one, which takes what the user owns in it and replaces it by
// a rename; only where no such replacement can keep what the user owns is the file written
// in place, as a plain open for writing would.
#pragma once

#include <string>
#include <sys/types.h>

// Results of sflWrite.
constexpr int kSflWritten = 1;
constexpr int kSflCannotOpen = -1;   // the file may not be written, or cannot be opened at all
constexpr int kSflFailed = -2;       // a write step failed; the file keeps its old content
                                     // (unless it had to be written in place, see below)

// Writes bytes as the whole content of path. Symbolic links at the end of path are followed
// and the file they lead to is written; the links stay. A loop of links, or a chain longer
// than the system allows, is refused (kSflCannotOpen) as a plain open would refuse it.
// - An existing file that the user may not write is refused (kSflCannotOpen), untouched; so
//   is a folder.
// - Normally the bytes go into a temporary file ".zemlo-XXXXXX" beside the file, which takes
//   the old file's permissions, owner and group (a new file's permissions when there is
//   none), is synced to the disk and then renamed over it, and the folder is synced: a
//   failure at any step (kSflFailed) leaves the old content whole and no temporary file.
// - When the temporary file cannot be made for a passing reason (a full disk or quota, no
//   free descriptor, an input/output error), the save fails (kSflFailed) and the file is
//   left as it was.
// - Where a replacement cannot keep what the user owns, the file is written in place, and a
//   failed write may leave it damaged: when no temporary file can ever be made beside it (a
//   folder the user cannot write, a path too long), when its owner or group cannot be given
//   to a new file (a file of another user), when it has other names (hard links), or when it
//   is no regular file (a device). A pipe that nobody reads is refused (kSflCannotOpen)
//   rather than waited for.
int sflWrite(const std::string& path, const std::string& bytes);

// The system calls the writer makes, so that tests can make any of them fail. Each behaves as
// the system call of its name.
struct SflCalls {
    int (*mkstemp)(char* name);
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*write)(int fd, const void* data, size_t size);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
};

// Makes the writer use these calls from now on; null goes back to the system's own.
void sflSetCalls(const SflCalls* calls);
// The system's own calls, for a test that replaces only some of them.
const SflCalls& sflSystemCalls();
