// Writing a whole file so that a failure never leaves it damaged where that can be avoided:
// the one writer of element files and exported pictures. The new content goes into a
// temporary file beside the old one, which takes what the user owns in it and replaces it by
// a rename; only where no such replacement can keep what the user owns is the file written
// in place, and then its space is reserved, or its old content kept aside, before the first
// byte changes.
#pragma once

#include <string>
#include <sys/stat.h>
#include <sys/types.h>

// Results of sflWrite.
constexpr int kSflWritten = 1;
constexpr int kSflCannotOpen = -1;   // the file may not be written, or cannot be opened at all
constexpr int kSflFailed = -2;       // a write step failed; the file keeps its old content
constexpr int kSflDamaged = -3;      // written in place, the write failed and the old content
                                     // could not be put back: it is in sflBackupPath()
constexpr int kSflNotSynced = -4;    // the new content replaced the file, but the folder could
                                     // not be synced: a crash now may bring the old file back

// Writes bytes as the whole content of path. Symbolic links at the end of path are followed
// and the file they lead to is written; the links stay. A loop of links, or a chain longer
// than the system allows, is refused (kSflCannotOpen) as a plain open would refuse it.
// - An existing file that the user may not write is refused (kSflCannotOpen), untouched; so
//   is a folder.
// - Normally the bytes go into a temporary file ".zemlo-XXXXXX" beside the file, which takes
//   the old file's permissions, owner and group (a new file's permissions when there is
//   none), is synced to the disk and then renamed over it, and the folder is synced: a
//   failure at any step before the rename (kSflFailed) leaves the old content whole and no
//   temporary file; a failed sync of the folder after it is kSflNotSynced.
// - When the temporary file cannot be made for a passing reason (a full disk or quota, no
//   free descriptor, an input/output error), the save fails (kSflFailed) and the file is
//   left as it was.
// - Where a replacement cannot keep what the user owns, the file is written in place: when no
//   temporary file can ever be made beside it (a folder the user cannot write, a path too
//   long), when its owner or group cannot be given to a new file (a file of another user),
//   when it has other names (hard links), or when it is no regular file (a device). A regular
//   file then first gets the space of the new content reserved (fallocate), so that a full
//   disk fails (kSflFailed) before a byte changes; where the file system cannot reserve, its
//   old content is first copied to a file of the user's cache folder ($XDG_CACHE_HOME or
//   ~/.cache, then "zemlo"), and a save that cannot make that copy fails, unchanged. A write
//   that fails after that puts the old content back (kSflFailed, the file unchanged under
//   every name); only when even that fails is the result kSflDamaged, the old content kept
//   in the cache folder's copy. A pipe that nobody reads is refused (kSflCannotOpen) rather
//   than waited for.
int sflWrite(const std::string& path, const std::string& bytes);

// Why the last sflWrite did not end with kSflWritten, in Portuguese words for a message
// ("não há espaço no disco", "erro de entrada e saída"); "" after a success.
std::string sflFailureText();
// What the last sflWrite that failed left, in Portuguese words for a message, starting in
// lower case without a final stop: "o arquivo continua como estava" (kSflFailed), "nada foi
// gravado" (kSflCannotOpen), where the old content went (kSflDamaged), or that the new
// content is in place but not yet safe from a crash (kSflNotSynced); "" after a success.
std::string sflAfterText();
// A message box's text for the last sflWrite that did not write: "\n <failed>: <why>.\n <what
// it left>. \n" (failed: "Não foi possível salvar o arquivo", say), or for kSflNotSynced
// "\n <done>, mas <why>.\n <what it left>. \n"; "" after a success.
std::string sflMessage(const std::string& failed, const std::string& done);
// After kSflDamaged, the file holding the old content; "" otherwise.
std::string sflBackupPath();

// What identifies a file's content on the disk as a save or a load left it: its device and
// inode, size and modification time. Another program that wrote the file changed at least
// one of them.
struct SflStamp {
    bool known = false;   // false: there was no such file, or it could not be read
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long mtimeSeconds = 0;
    long mtimeNanoseconds = 0;
};
// The stamp of the file path leads to (symbolic links followed); not known when there is none.
SflStamp sflStampOf(const std::string& path);
// 1 when both are known and equal, or both unknown; else 0.
int sflSameStamp(const SflStamp& a, const SflStamp& b);

// The system calls the writer makes, every one of them, so that tests can make any of them
// fail. Each behaves as the system call of its name; fallocate as posix_fallocate does (it
// returns the error number rather than setting errno) but keeps the file's size; mkdir makes
// the cache folder.
struct SflCalls {
    int (*lstat)(const char* path, struct stat* st);
    ssize_t (*readlink)(const char* path, char* buffer, size_t size);
    int (*stat)(const char* path, struct stat* st);
    int (*faccessat)(int dirfd, const char* path, int mode, int flags);
    int (*mkstemp)(char* name);
    int (*mkdir)(const char* path, mode_t mode);
    int (*open)(const char* path, int flags, mode_t mode);
    int (*fcntl)(int fd, int command, int argument);
    int (*fstat)(int fd, struct stat* st);
    int (*fchown)(int fd, uid_t owner, gid_t group);
    int (*fchmod)(int fd, mode_t mode);
    int (*fallocate)(int fd, off_t offset, off_t length);
    ssize_t (*pread)(int fd, void* data, size_t size, off_t offset);
    ssize_t (*pwrite)(int fd, const void* data, size_t size, off_t offset);
    ssize_t (*write)(int fd, const void* data, size_t size);   // a device
    int (*ftruncate)(int fd, off_t length);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
    int (*remove)(const char* path);
};

// Makes the writer use these calls from now on; null goes back to the system's own.
void sflSetCalls(const SflCalls* calls);
// The system's own calls, for a test that replaces only some of them.
const SflCalls& sflSystemCalls();
