// The loaded element and its data file: reading, writing and the safe replacement of a file.
#include "element/element.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include "element/numtext.h"

int elmNumNodes = 0;
Node elmNodes[kShpMaxNodes];

namespace {

// Reads an integer the way "%d" does (white space, optional sign, digits), but without
// undefined behaviour on a count too large for an int. Returns 1 and the value when digits
// were read; *fits is 0 when the value does not fit an int. Returns 0 when no digit came.
int readCount(std::FILE* in, long long* value, int* fits) {
    int c = std::fgetc(in);
    while (c != EOF && std::isspace(c)) c = std::fgetc(in);
    int negative = 0;
    if (c == '+' || c == '-') {
        negative = c == '-';
        c = std::fgetc(in);
    }
    if (c == EOF || !std::isdigit(c)) return 0;
    long long v = 0;
    *fits = 1;
    for (; c != EOF && std::isdigit(c); c = std::fgetc(in)) {
        if (!*fits) continue;  // swallow the remaining digits of an oversized count
        v = v * 10 + (c - '0');
        if (v > static_cast<long long>(INT_MAX) + 1) *fits = 0;
    }
    if (c != EOF) std::ungetc(c, in);
    if (negative) v = -v;
    if (v > INT_MAX || v < INT_MIN) *fits = 0;
    *value = v;
    return 1;
}

// Makes this thread read numbers and classify characters as the C locale does while it lives:
// the window system sets the process's locale from the user's environment, and a decimal
// comma there must not change what an element file means.
class CNumbers {
public:
    CNumbers() {
        const locale_t c = numCLocale();
        previous_ = c != static_cast<locale_t>(nullptr) ? uselocale(c) : nullptr;
    }
    ~CNumbers() {
        if (previous_ != nullptr) uselocale(previous_);
    }
    CNumbers(const CNumbers&) = delete;
    CNumbers& operator=(const CNumbers&) = delete;

private:
    locale_t previous_;
};

// Reads one coordinate as " %lg" does into *place. A value that is not finite counts as not
// read and leaves *place as it was.
int readCoordinate(std::FILE* in, double* place) {
    double v = 0.0;
    if (std::fscanf(in, "%lg", &v) != 1 || !std::isfinite(v)) return 0;
    *place = v;
    return 1;
}

// The temporary file of a save, made beside the file it replaces: short, so that it fits
// beside a name of the longest length the system allows, and recognisably the program's.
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

// The file a path finally names: symbolic links at its end are followed (a relative one from
// the folder that holds the link), so that a save writes the file the link points at and the
// link stays a link. A dangling link gives the path it points at; a chain longer than the
// system allows is left where it stopped, and opening it fails later.
std::string followLinks(std::string path) {
    for (int i = 0; i < kMaxLinks; ++i) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        const std::string target = linkTarget(path);
        if (target.empty()) return path;
        path = target[0] == '/' ? target : folderOf(path) + target;
    }
    return path;
}

// Writes the element into an open stream, flushes it (and syncs it to the disk when sync is
// set) and closes it. Returns whether every step succeeded.
bool writeAndClose(std::FILE* f, bool sync) {
    elmWrite(f);
    bool ok = std::ferror(f) == 0;
    ok = std::fflush(f) == 0 && ok;
    ok = ok && (!sync || fsync(fileno(f)) == 0);
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

// Writes the element over the file itself, as a plain open for writing does: the file keeps
// its owner, permissions and links, but a failed write leaves it damaged. A pipe that nobody
// reads cannot be opened, rather than make the program wait.
int writeInPlace(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return kElmCannotOpen;
    std::FILE* f = fcntl(fd, F_SETFL, 0) == 0 ? fdopen(fd, "w") : nullptr;
    if (!f) {
        close(fd);
        return kElmCannotOpen;
    }
    struct stat st;
    const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    return writeAndClose(f, regular) ? kElmSaved : kElmSaveFailed;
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
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

int elmRead(std::FILE* in) {
    const CNumbers numbers;
    long long count = 0;
    int fits = 0;
    if (!readCount(in, &count, &fits)) return 0;
    if (!fits || shpTypeOf(static_cast<int>(count)) == nullptr) return 0;

    elmNumNodes = 0;
    for (int i = 0; i < count; ++i) {
        if (!readCoordinate(in, &elmNodes[i].x)) return 0;
        if (!readCoordinate(in, &elmNodes[i].y)) return 0;
    }
    elmNumNodes = static_cast<int>(count);
    return 1;
}

int elmWrite(std::FILE* out) {
    if (elmNumNodes == 0) return 0;
    std::string text = std::to_string(elmNumNodes) + "\n";
    for (int i = 0; i < elmNumNodes; ++i)
        text += numFormat(elmNodes[i].x, 6) + " " + numFormat(elmNodes[i].y, 6) + "\n";
    std::fputs(text.c_str(), out);
    return 1;
}

int elmFamily() {
    const ElementType* type = shpTypeOf(elmNumNodes);
    return type != nullptr ? type->family : -1;
}

int elmSaveStream(std::FILE* tmp, const std::string& tmpPath, const std::string& path) {
    if (writeAndClose(tmp, true) && std::rename(tmpPath.c_str(), path.c_str()) == 0) {
        syncFolderOf(path);
        return kElmSaved;
    }
    std::remove(tmpPath.c_str());
    return kElmSaveFailed;
}

int elmSaveFile(const std::string& path) {
    if (elmNumNodes == 0) return kElmNothingToSave;

    const std::string target = followLinks(path);
    struct stat old;
    const bool exists = stat(target.c_str(), &old) == 0;
    if (exists) {
        // Devices, pipes and files with other names elsewhere are written where they are.
        if (!S_ISREG(old.st_mode) || old.st_nlink > 1) return writeInPlace(target);
        // The replacement would go through the folder's permissions; the file's own decide.
        if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return kElmCannotOpen;
    }

    std::string tmpPath = folderOf(target) + kTempName;
    const int fd = mkstemp(&tmpPath[0]);
    if (fd < 0) return writeInPlace(target);
    if (!takeOver(fd, exists ? &old : nullptr)) {
        close(fd);
        std::remove(tmpPath.c_str());
        return writeInPlace(target);
    }
    std::FILE* tmp = fdopen(fd, "w");
    if (!tmp) {
        close(fd);
        std::remove(tmpPath.c_str());
        return kElmSaveFailed;
    }
    return elmSaveStream(tmp, tmpPath, target);
}
