// The loaded element and its data file: reading, writing and the safe replacement of a file.
#include "element/element.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Reads one coordinate as " %lg" does into *place. A value that is not finite counts as not
// read and leaves *place as it was.
int readCoordinate(std::FILE* in, double* place) {
    double v = 0.0;
    if (std::fscanf(in, "%lg", &v) != 1 || !std::isfinite(v)) return 0;
    *place = v;
    return 1;
}

// Permissions for a new file when the target does not exist yet: 0666 less the umask.
mode_t newFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

int elmRead(std::FILE* in) {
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
    std::fprintf(out, "%d\n", elmNumNodes);
    for (int i = 0; i < elmNumNodes; ++i) std::fprintf(out, "%g %g\n", elmNodes[i].x, elmNodes[i].y);
    return 1;
}

int elmFamily() {
    const ElementType* type = shpTypeOf(elmNumNodes);
    return type != nullptr ? type->family : -1;
}

int elmSaveStream(std::FILE* tmp, const std::string& tmpPath, const std::string& path) {
    elmWrite(tmp);
    bool ok = std::ferror(tmp) == 0;
    ok = std::fflush(tmp) == 0 && ok;
    ok = ok && fsync(fileno(tmp)) == 0;
    ok = std::fclose(tmp) == 0 && ok;
    if (ok && std::rename(tmpPath.c_str(), path.c_str()) == 0) return kElmSaved;
    std::remove(tmpPath.c_str());
    return kElmSaveFailed;
}

int elmSaveFile(const std::string& path) {
    if (elmNumNodes == 0) return kElmNothingToSave;

    std::string tmpPath = path + ".XXXXXX";
    int fd = mkstemp(&tmpPath[0]);
    if (fd < 0) return kElmCannotOpen;

    // The new file takes the place of the old one, so it gets the old one's permissions.
    struct stat old;
    mode_t mode = stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : newFileMode();
    std::FILE* tmp = fchmod(fd, mode) == 0 ? fdopen(fd, "w") : nullptr;
    if (!tmp) {
        close(fd);
        std::remove(tmpPath.c_str());
        return kElmSaveFailed;
    }
    return elmSaveStream(tmp, tmpPath, path);
}
