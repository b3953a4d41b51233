// The safe replacement of a file: a temporary file beside it, renamed over it when every byte
// is on the disk; in place only where a replacement cannot keep what the user owns.
#include "element/safefile.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int systemOpen(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

const SflCalls kSystemCalls = {::mkstemp, systemOpen, ::write, ::fsync, ::close, ::rename};

// The calls in use: the system's, or a test's.
const SflCalls* sflCalls = &kSystemCalls;

// The temporary file, made beside the file it replaces: short, so that it fits beside a
// name of the longest length the system allows, and recognisably the program's.
const char* const kTempName = ".zemlo-XXXXXX";
constexpr int kMaxLinks = 40;   // as the system's own limit on a chain of symbolic links

// Permissions for a new file when the target does not exist yet: 0666 less the umask.
mode_t newFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The folder part of a path with its final slash; empty for a bare name.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// What a symbolic link points at, or "" when path is no link.
std::string linkTarget(const std::string& path) {
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t n = readlink(path.c_str(), &buffer[0], buffer.size());
        if (n < 0) return std::string();
        if (static_cast<std::size_t>(n) < buffer.size()) return buffer.substr(0, n);
        buffer.resize(buffer.size() * 2);
    }
}

// The file a path finally names into *target: symbolic links at its end are followed (a
// relative one from the folder that holds the link), so that the file the link points at is
// written and the link stays a link. A dangling link gives the path it points at. Returns
// false for a loop or a chain longer than the system allows, which a plain open refuses too.
bool followLinks(std::string path, std::string* target) {
    for (int i = 0; i <= kMaxLinks; ++i) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            *target = path;
            return true;
        }
        const std::string next = linkTarget(path);
        if (next.empty()) return false;
        path = next[0] == '/' ? next : folderOf(path) + next;
    }
    return false;
}

// Writes every byte into fd, as many write calls as it takes.
bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = sflCalls->write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes, syncs (when sync is set) and closes fd. Returns whether every step succeeded; fd is
// closed in any case.
bool writeAndClose(int fd, const std::string& bytes, bool sync) {
    bool ok = writeAll(fd, bytes);
    ok = ok && (!sync || sflCalls->fsync(fd) == 0);
    ok = sflCalls->close(fd) == 0 && ok;
    return ok;
}

// Writes over the file itself, as a plain open for writing does: the file keeps its owner,
// permissions and links, but a failed write leaves it damaged. A pipe that nobody reads
// cannot be opened, rather than make the program wait.
int writeInPlace(const std::string& path, const std::string& bytes) {
    const int fd = sflCalls->open(path.c_str(),
                                  O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return kSflCannotOpen;
    struct stat st;
    if (fcntl(fd, F_SETFL, 0) != 0 || fstat(fd, &st) != 0) {
        sflCalls->close(fd);
        return kSflCannotOpen;
    }
    return writeAndClose(fd, bytes, S_ISREG(st.st_mode)) ? kSflWritten : kSflFailed;
}

// Gives the temporary file what the user owns in the file it replaces: its owner and group
// and its permissions, or the permissions of a new file when there is none (old is null).
// Returns false when the owner or group cannot be given (a file of another user).
bool takeOver(int fd, const struct stat* old) {
    if (old != nullptr) {
        struct stat now;
        if (fstat(fd, &now) != 0) return false;
        // Before fchmod: a change of owner clears the set-user-ID and set-group-ID bits.
        if ((now.st_uid != old->st_uid || now.st_gid != old->st_gid) &&
            fchown(fd, old->st_uid, old->st_gid) != 0)
            return false;
    }
    return fchmod(fd, old != nullptr ? (old->st_mode & 07777) : newFileMode()) == 0;
}

// Makes a rename in the folder of path durable. Best effort: the new content is in place
// whatever this gives.
void syncFolderOf(const std::string& path) {
    const std::string folder = folderOf(path);
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// Whether a temporary file could never be made beside the target, whatever the user frees:
// the folder's permissions or file system forbid it, or the path is too long. Other failures
// (a full disk, no descriptor left) pass, and must not lead to a write in place that they
// would leave half done.
bool lastingRefusal(int error) {
    return error == EACCES || error == EPERM || error == EROFS || error == ENAMETOOLONG;
}

}  // namespace

int sflWrite(const std::string& path, const std::string& bytes) {
    std::string target;
    if (!followLinks(path, &target)) return kSflCannotOpen;
    struct stat old;
    const bool exists = stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) return kSflCannotOpen;   // a loop, a file as a folder, ...
    if (exists) {
        if (S_ISDIR(old.st_mode)) return kSflCannotOpen;
        // Devices, pipes and files with other names elsewhere are written where they are.
        if (!S_ISREG(old.st_mode) || old.st_nlink > 1) return writeInPlace(target, bytes);
        // The replacement would go through the folder's permissions; the file's own decide.
        if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return kSflCannotOpen;
    }

    std::string tmpPath = folderOf(target) + kTempName;
    const int fd = sflCalls->mkstemp(&tmpPath[0]);
    if (fd < 0) {
        if (errno == ENOENT) return kSflCannotOpen;   // the folder does not exist
        return lastingRefusal(errno) ? writeInPlace(target, bytes) : kSflFailed;
    }
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    if (!takeOver(fd, exists ? &old : nullptr)) {
        sflCalls->close(fd);
        std::remove(tmpPath.c_str());
        return writeInPlace(target, bytes);
    }
    if (writeAndClose(fd, bytes, true) &&
        sflCalls->rename(tmpPath.c_str(), target.c_str()) == 0) {
        syncFolderOf(target);
        return kSflWritten;
    }
    std::remove(tmpPath.c_str());
    return kSflFailed;
}

void sflSetCalls(const SflCalls* calls) { sflCalls = calls != nullptr ? calls : &kSystemCalls; }

const SflCalls& sflSystemCalls() { return kSystemCalls; }
