// The loaded element and its data file: reading and writing.
#include "element/element.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include "element/certify/bounds.h"
#include "element/numtext.h"
#include "element/safefile.h"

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

}  // namespace

int elmReadNodes(std::FILE* in, int* count, Node* nodes) {
    const CNumbers numbers;
    *count = 0;
    long long n = 0;
    int fits = 0;
    if (!readCount(in, &n, &fits)) return 0;
    if (!fits || shpTypeOf(static_cast<int>(n)) == nullptr) return 0;
    *count = static_cast<int>(n);
    for (int i = 0; i < n; ++i) {
        if (!readCoordinate(in, &nodes[i].x)) return 0;
        if (!readCoordinate(in, &nodes[i].y)) return 0;
    }
    // Coordinates so large that det J or the map overflows cannot be shown or judged.
    return bdsFiniteElement(shpTypeOf(*count), nodes);
}

int elmRead(std::FILE* in) {
    Node nodes[kShpMaxNodes];
    int count = 0;
    const int ok = elmReadNodes(in, &count, nodes);
    if (count == 0) return 0;   // no element type named: the loaded element stays
    elmNumNodes = 0;
    if (!ok) return 0;
    std::copy(nodes, nodes + count, elmNodes);
    elmNumNodes = count;
    return 1;
}

std::FILE* elmOpenForReading(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return nullptr;
    struct stat st;
    std::FILE* f = nullptr;
    // Back to blocking reads once the file is known to be a regular one, which never waits.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && fcntl(fd, F_SETFL, 0) == 0)
        f = fdopen(fd, "r");
    if (f == nullptr) close(fd);
    return f;
}

std::string elmText() {
    if (elmNumNodes == 0) return std::string();
    std::string text = std::to_string(elmNumNodes) + "\n";
    for (int i = 0; i < elmNumNodes; ++i)
        text += elmCoordinateText(elmNodes[i].x) + " " + elmCoordinateText(elmNodes[i].y) + "\n";
    return text;
}

std::string elmCoordinateText(double v) { return numFormat(v, 6); }

int elmWrite(std::FILE* out) {
    if (elmNumNodes == 0) return 0;
    std::fputs(elmText().c_str(), out);
    return 1;
}

int elmFiniteWith(int index, double x, double y) {
    if (elmNumNodes == 0 || index < 0 || index >= elmNumNodes) return 0;
    Node nodes[kShpMaxNodes];
    for (int i = 0; i < elmNumNodes; ++i) nodes[i] = elmNodes[i];
    nodes[index] = {x, y};
    return bdsFiniteElement(shpTypeOf(elmNumNodes), nodes);
}

int elmFamily() {
    const ElementType* type = shpTypeOf(elmNumNodes);
    return type != nullptr ? type->family : -1;
}

int elmSaveFile(const std::string& path) {
    if (elmNumNodes == 0) return kElmNothingToSave;
    switch (sflWrite(path, elmText())) {
        case kSflWritten: return kElmSaved;
        case kSflCannotOpen: return kElmCannotOpen;
        case kSflNotSynced: return kElmNotSynced;
        default: return kElmSaveFailed;
    }
}
