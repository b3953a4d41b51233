// The safe replacement of a file: a temporary file beside it, renamed over it when every byte
// is on the disk; in place only where a replacement cannot keep what the user owns, and then
// with its space reserved, or its old content kept aside, before the first byte changes.
#include "element/safefile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int systemOpen(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int systemFcntl(int fd, int command, int argument) { return ::fcntl(fd, command, argument); }
int systemMkdir(const char* path, mode_t mode) { return ::mkdir(path, mode); }
// Reserves the blocks of the range without changing the file's size; the error number, or 0.
int systemFallocate(int fd, off_t offset, off_t length) {
    return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, offset, length) == 0 ? 0 : errno;
}
int systemRemove(const char* path) { return std::remove(path); }

const SflCalls kSystemCalls = {::lstat,    ::readlink,   ::stat,     ::faccessat, ::mkstemp,
                               systemMkdir, systemOpen,  systemFcntl, ::fstat,    ::fchown,
                               ::fchmod,   systemFallocate, ::pread, ::pwrite,    ::write,    ::ftruncate,
                               ::fsync,    ::close,      ::rename,   systemRemove};

// The calls in use: the system's, or a test's.
const SflCalls* sflCalls = &kSystemCalls;

// Why the last write failed: the system's error number of the failing step, and what was
// being done when it is not the write itself.
int lastError = 0;
int lastResult = kSflWritten;
std::string lastStep;
std::string backupPath;

// Notes the failure of a step (errno unless given) and returns result.
int failed(int result, const char* step = "", int error = errno) {
    lastError = error != 0 ? error : EIO;
    lastStep = step;
    return result;
}

// The temporary file, made beside the file it replaces: short, so that it fits beside a
// name of the longest length the system allows, and recognisably the program's.
const char* const kTempName = ".zemlo-XXXXXX";
constexpr int kMaxLinks = 40;   // as the system's own limit on a chain of symbolic links

// Closes a descriptor when it goes, unless it was closed on purpose first.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) sflCalls->close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now; returns whether the close succeeded.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return sflCalls->close(fd) == 0;
    }

private:
    int fd_;
};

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
        const ssize_t n = sflCalls->readlink(path.c_str(), &buffer[0], buffer.size());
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
        if (sflCalls->lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            *target = path;
            return true;
        }
        const std::string next = linkTarget(path);
        if (next.empty()) return false;
        path = next[0] == '/' ? next : folderOf(path) + next;
    }
    errno = ELOOP;
    return false;
}

// Writes every byte into fd from offset at, as many calls as it takes.
bool writeAll(int fd, const std::string& bytes, off_t at = 0) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = sflCalls->pwrite(fd, bytes.data() + done, bytes.size() - done,
                                           at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = ENOSPC;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes every byte into a device, which has no offsets.
bool writeStream(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = sflCalls->write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = ENOSPC;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads the first size bytes of fd into *bytes (an empty file reads as nothing).
bool readAll(int fd, off_t size, std::string* bytes) {
    bytes->assign(static_cast<std::size_t>(size), '\0');
    std::size_t done = 0;
    while (done < bytes->size()) {
        const ssize_t n = sflCalls->pread(fd, &(*bytes)[done], bytes->size() - done,
                                          static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = EIO;   // the file shrank under us
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Makes the folder unless it exists.
bool makeFolder(const std::string& path) {
    return sflCalls->mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

// The user's cache folder of the program, made when missing; "" when there is none.
std::string cacheFolder() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    std::string base;
    if (xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] != '/') return std::string();
        base = std::string(home) + "/.cache";
    }
    if (!makeFolder(base) || !makeFolder(base + "/zemlo")) return std::string();
    return base + "/zemlo";
}

// Copies the old content of target into a new file of the cache folder, synced to the disk;
// its path in backupPath. Returns false, leaving no such file, when it cannot be made.
bool keepAside(const std::string& target, const std::string& old) {
    const std::string folder = cacheFolder();
    if (folder.empty()) return false;
    std::string name = target.substr(target.rfind('/') + 1);
    if (name.size() > 200) name.resize(200);
    std::string path = folder + "/" + name + ".XXXXXX";
    const int fd = sflCalls->mkstemp(&path[0]);
    if (fd < 0) return false;
    Descriptor copy(fd);
    if (!writeAll(fd, old) || sflCalls->fsync(fd) != 0 || !copy.close()) {
        const int error = errno;
        sflCalls->remove(path.c_str());
        errno = error;
        return false;
    }
    backupPath = path;
    return true;
}

// Puts the old content back into fd after a failed write in place: every byte, the old
// size, synced.
bool putBack(int fd, const std::string& old) {
    return writeAll(fd, old) && sflCalls->ftruncate(fd, static_cast<off_t>(old.size())) == 0 &&
           sflCalls->fsync(fd) == 0;
}

// The old content of the regular file st that fd is open on, read through a descriptor of
// its own (the writing one may not read). Returns false when it cannot be read.
bool readOldContent(const std::string& path, const struct stat& st, std::string* old) {
    const int fd = sflCalls->open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0);
    if (fd < 0) return false;
    Descriptor reader(fd);
    struct stat now;
    return sflCalls->fstat(fd, &now) == 0 && now.st_dev == st.st_dev &&
           now.st_ino == st.st_ino && readAll(fd, st.st_size, old);
}

// Writes over a regular file itself, which keeps its owner, permissions and links. The new
// content's space is reserved first, or, where the file system cannot reserve, the old
// content (old, null when it could not be read) is copied to the cache folder; then the new
// bytes, the new size, the sync. A failure after the first byte changed puts the old content
// back.
int rewriteRegular(const std::string& target, int fd, const std::string* old,
                   const std::string& bytes) {
    const off_t newSize = static_cast<off_t>(bytes.size());
    const int reserve = newSize > 0 ? sflCalls->fallocate(fd, 0, newSize) : 0;
    if (reserve == ENOSPC || reserve == EDQUOT || reserve == EFBIG || reserve == EIO)
        return failed(kSflFailed, "", reserve);
    const bool kept = reserve != 0;
    if (kept && old == nullptr)
        return failed(kSflFailed, "a leitura do conteúdo antigo", EACCES);
    if (kept && !keepAside(target, *old))
        return failed(kSflFailed, "a cópia do conteúdo antigo na pasta de cache");
    if (writeAll(fd, bytes) && sflCalls->ftruncate(fd, newSize) == 0 &&
        sflCalls->fsync(fd) == 0) {
        if (kept) sflCalls->remove(backupPath.c_str());
        backupPath.clear();
        return kSflWritten;
    }
    const int error = errno;
    if (old != nullptr && putBack(fd, *old)) {
        if (kept) sflCalls->remove(backupPath.c_str());
        backupPath.clear();
        return failed(kSflFailed, "", error);
    }
    if (!kept && (old == nullptr || !keepAside(target, *old))) backupPath.clear();
    return failed(kSflDamaged, "", error);
}

// Writes over the file itself, as a plain open for writing does, but see rewriteRegular for
// a regular file. A pipe that nobody reads cannot be opened, rather than make the program
// wait; a device is written as it is.
int writeInPlace(const std::string& path, const std::string& bytes) {
    const int fd = sflCalls->open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return failed(kSflCannotOpen);
    Descriptor file(fd);
    struct stat st;
    if (sflCalls->fcntl(fd, F_SETFL, 0) != 0 || sflCalls->fstat(fd, &st) != 0)
        return failed(kSflCannotOpen);
    if (S_ISREG(st.st_mode)) {
        std::string old;
        const bool readable = readOldContent(path, st, &old);
        return rewriteRegular(path, fd, readable ? &old : nullptr, bytes);
    }
    if (!writeStream(fd, bytes)) return failed(kSflFailed);
    return file.close() ? kSflWritten : failed(kSflFailed);
}

// Gives the temporary file what the user owns in the file it replaces: its owner and group
// and its permissions, or the permissions of a new file when there is none (old is null).
// Returns false when the owner or group cannot be given (a file of another user).
bool takeOver(int fd, const struct stat* old) {
    if (old != nullptr) {
        struct stat now;
        if (sflCalls->fstat(fd, &now) != 0) return false;
        // Before fchmod: a change of owner clears the set-user-ID and set-group-ID bits.
        if ((now.st_uid != old->st_uid || now.st_gid != old->st_gid) &&
            sflCalls->fchown(fd, old->st_uid, old->st_gid) != 0)
            return false;
    }
    return sflCalls->fchmod(fd, old != nullptr ? (old->st_mode & 07777) : newFileMode()) == 0;
}

// Makes a rename in the folder of path durable. Returns whether the folder was synced.
bool syncFolderOf(const std::string& path) {
    const std::string folder = folderOf(path);
    const int fd = sflCalls->open(folder.empty() ? "." : folder.c_str(),
                                  O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return false;
    Descriptor dir(fd);
    return sflCalls->fsync(fd) == 0;
}

// Whether a temporary file could never be made beside the target, whatever the user frees:
// the folder's permissions or file system forbid it, or the path is too long. Other failures
// (a full disk, no descriptor left) pass, and must not lead to a write in place.
bool lastingRefusal(int error) {
    return error == EACCES || error == EPERM || error == EROFS || error == ENAMETOOLONG;
}

// The replacement of target by a temporary file beside it, or the write in place where that
// is the one way.
int replace(const std::string& target, const std::string& bytes) {
    struct stat old;
    const bool exists = sflCalls->stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) return failed(kSflCannotOpen);   // a loop, a file as a folder
    if (exists) {
        if (S_ISDIR(old.st_mode)) return failed(kSflCannotOpen, "", EISDIR);
        // Devices, pipes and files with other names elsewhere are written where they are.
        if (!S_ISREG(old.st_mode) || old.st_nlink > 1) return writeInPlace(target, bytes);
        // The replacement would go through the folder's permissions; the file's own decide.
        if (sflCalls->faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
            return failed(kSflCannotOpen);
    }

    std::string tmpPath = folderOf(target) + kTempName;
    const int fd = sflCalls->mkstemp(&tmpPath[0]);
    if (fd < 0) {
        if (errno == ENOENT) return failed(kSflCannotOpen);   // the folder does not exist
        return lastingRefusal(errno) ? writeInPlace(target, bytes) : failed(kSflFailed);
    }
    Descriptor tmp(fd);
    sflCalls->fcntl(fd, F_SETFD, FD_CLOEXEC);
    if (!takeOver(fd, exists ? &old : nullptr)) {
        tmp.close();
        sflCalls->remove(tmpPath.c_str());
        return writeInPlace(target, bytes);
    }
    bool ok = writeAll(fd, bytes) && sflCalls->fsync(fd) == 0;
    int error = errno;
    if (!tmp.close() && ok) {
        ok = false;
        error = errno;
    }
    if (ok && sflCalls->rename(tmpPath.c_str(), target.c_str()) == 0)
        return syncFolderOf(target) ? kSflWritten
                                    : failed(kSflNotSynced, "a sincronização da pasta");
    if (ok) error = errno;
    sflCalls->remove(tmpPath.c_str());
    return failed(kSflFailed, "", error);
}

// The words of a system error, for a message.
std::string errorWords(int error) {
    switch (error) {
        case ENOSPC: return "não há espaço no disco";
        case EDQUOT: return "a cota de disco acabou";
        case EFBIG: return "o arquivo ficaria grande demais";
        case EIO: return "erro de entrada e saída";
        case EACCES:
        case EPERM: return "sem permissão";
        case EROFS: return "o sistema de arquivos só pode ser lido";
        case ENOENT: return "a pasta não existe";
        case ENOTDIR: return "uma parte do caminho não é uma pasta";
        case EISDIR: return "é uma pasta";
        case ELOOP: return "há um laço de links simbólicos";
        case ENAMETOOLONG: return "o nome é longo demais";
        case EMFILE:
        case ENFILE: return "há arquivos abertos demais";
        case ENXIO: return "ninguém lê o canal";
        case ENOMEM: return "não há memória suficiente";
        default: return "erro " + std::to_string(error) + " do sistema";
    }
}

}  // namespace

int sflWrite(const std::string& path, const std::string& bytes) {
    lastError = 0;
    lastStep.clear();
    backupPath.clear();
    std::string target;
    lastResult = followLinks(path, &target) ? replace(target, bytes) : failed(kSflCannotOpen);
    return lastResult;
}

std::string sflFailureText() {
    if (lastError == 0) return std::string();
    const std::string words = errorWords(lastError);
    return lastStep.empty() ? words : lastStep + " falhou: " + words;
}

std::string sflAfterText() {
    switch (lastResult) {
        case kSflWritten: return std::string();
        case kSflDamaged:
            return backupPath.empty()
                       ? "o arquivo pode ter ficado danificado"
                       : "o conteúdo antigo não pôde ser reposto: uma cópia dele está em " +
                             backupPath;
        case kSflNotSynced:
            return "o novo conteúdo já está no arquivo, mas uma queda do sistema agora ainda "
                   "pode trazer de volta o antigo";
        case kSflCannotOpen: return "nada foi gravado";
        default: return "o arquivo continua como estava";
    }
}

std::string sflMessage(const std::string& failed, const std::string& done) {
    if (lastResult == kSflWritten) return std::string();
    std::string after = sflAfterText();
    after[0] = static_cast<char>(after[0] - 'a' + 'A');   // every such text starts in ASCII
    const std::string first = lastResult == kSflNotSynced ? done + ", mas " : failed + ": ";
    return "\n " + first + sflFailureText() + ".\n " + after + ". \n";
}

std::string sflBackupPath() { return backupPath; }

SflStamp sflStampOf(const std::string& path) {
    SflStamp s;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return s;
    s.known = true;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = st.st_size;
    s.mtimeSeconds = static_cast<long long>(st.st_mtim.tv_sec);
    s.mtimeNanoseconds = st.st_mtim.tv_nsec;
    return s;
}

int sflSameStamp(const SflStamp& a, const SflStamp& b) {
    if (!a.known || !b.known) return a.known == b.known ? 1 : 0;
    return a.device == b.device && a.inode == b.inode && a.size == b.size &&
                   a.mtimeSeconds == b.mtimeSeconds && a.mtimeNanoseconds == b.mtimeNanoseconds
               ? 1
               : 0;
}

void sflSetCalls(const SflCalls* calls) { sflCalls = calls != nullptr ? calls : &kSystemCalls; }

const SflCalls& sflSystemCalls() { return kSystemCalls; }
