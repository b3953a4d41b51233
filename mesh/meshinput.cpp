#include "mesh/meshinput.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <sys/stat.h>

#include "element/element.h"

namespace {

constexpr std::size_t kWindow = 1 << 20;
constexpr std::size_t kMaxToken = 255;
constexpr std::size_t kMaxLine = 64 * 1024;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

int MeshInput::open(const std::string& path) {
    file_ = elmOpenForReading(path);
    if (file_ == nullptr) return fail(0, "não foi possível abrir o arquivo");
    struct stat st;
    size_ = fstat(fileno(file_), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : 0;
    buf_.resize(kWindow + kMaxLine + 16);
    return 1;
}

void MeshInput::openBytes(const char* data, std::size_t size) {
    buf_.assign(data, data + size);
    buf_.resize(size + kMaxLine + 16);
    end_ = size;
    size_ = static_cast<std::int64_t>(size);
    eof_ = true;
}

MeshInput::~MeshInput() {
    if (file_ != nullptr) std::fclose(file_);
}

std::size_t MeshInput::refill(std::size_t n) {
    if (eof_ || file_ == nullptr) return end_ - pos_;
    if (pos_ > 0) {
        std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
        base_ += static_cast<std::int64_t>(pos_);
        end_ -= pos_;
        pos_ = 0;
    }
    if (buf_.size() < n) buf_.resize(n);
    while (end_ < n && !eof_) {
        const std::size_t want = buf_.size() - end_;
        const std::size_t got = std::fread(buf_.data() + end_, 1, want, file_);
        end_ += got;
        if (got == 0) eof_ = true;
    }
    return end_ - pos_;
}

bool MeshInput::atEnd() { return fill(1) == 0; }

void MeshInput::skipBlanks() {
    for (;;) {
        if (pos_ == end_ && fill(1) == 0) return;
        if (!isBlank(buf_[pos_])) return;
        ++pos_;
    }
}

int MeshInput::token(std::string_view* out) {
    if (failed()) return 0;
    skipBlanks();
    if (pos_ == end_) return 0;
    fill(kMaxToken + 1);
    std::size_t k = pos_;
    while (k < end_ && k - pos_ <= kMaxToken && !isBlank(buf_[k])) ++k;
    if (k - pos_ > kMaxToken) return fail(offset(), "texto longo demais onde se esperava um número ou uma palavra");
    *out = std::string_view(buf_.data() + pos_, k - pos_);
    tokenAt_ = offset();
    pos_ = k;
    return 1;
}

int MeshInput::real(double* out) {
    if (failed()) return -1;
    skipBlanks();
    if (fill(kMaxToken + 1) == 0) return -1;
    const char* first = buf_.data() + pos_;
    const char* last = buf_.data() + end_;
    double v = 0.0;
    const auto r = std::from_chars(first, last, v, std::chars_format::general);
    if (r.ec != std::errc() || (r.ptr == last ? !eof_ : !isBlank(*r.ptr)) || !std::isfinite(v)) return 0;
    tokenAt_ = offset();
    pos_ += static_cast<std::size_t>(r.ptr - first);
    *out = v;
    return 1;
}

int MeshInput::integer(std::int64_t* out) {
    if (failed()) return -1;
    skipBlanks();
    if (fill(kMaxToken + 1) == 0) return -1;
    const char* first = buf_.data() + pos_;
    const char* last = buf_.data() + end_;
    std::int64_t v = 0;
    const auto r = std::from_chars(first, last, v);
    if (r.ec != std::errc() || (r.ptr == last ? !eof_ : !isBlank(*r.ptr))) return 0;
    tokenAt_ = offset();
    pos_ += static_cast<std::size_t>(r.ptr - first);
    *out = v;
    return 1;
}

int MeshInput::line(std::string_view* out, std::int64_t* at) {
    if (failed() || fill(1) == 0) return 0;
    fill(kMaxLine + 2);
    const char* start = buf_.data() + pos_;
    const void* nl = std::memchr(start, '\n', end_ - pos_);
    std::size_t len = nl ? static_cast<const char*>(nl) - start : end_ - pos_;
    if (len > kMaxLine) return fail(offset(), "linha longa demais");
    *at = offset();
    pos_ += nl ? len + 1 : len;
    if (len > 0 && start[len - 1] == '\r') --len;
    *out = std::string_view(start, len);
    return 1;
}

int MeshInput::lineEnd() {
    if (failed()) return 0;
    if (fill(2) >= 1 && buf_[pos_] == '\r') ++pos_;
    if (fill(1) >= 1 && buf_[pos_] == '\n') {
        ++pos_;
        return 1;
    }
    return fail(offset(), "esperado o fim da linha antes dos dados binários");
}

int MeshInput::bytes(void* dst, std::size_t n, int width, bool swap) {
    if (failed()) return 0;
    char* d = static_cast<char*>(dst);
    while (n > 0) {
        const std::size_t chunk = n < kWindow ? n : kWindow;
        if (fill(chunk) < chunk) return fail(offset(), "o arquivo termina no meio de um bloco binário", true);
        std::memcpy(d, buf_.data() + pos_, chunk);
        if (swap && width > 1)
            for (std::size_t k = 0; k + width <= chunk; k += width)
                for (int a = 0, b = width - 1; a < b; ++a, --b) std::swap(d[k + a], d[k + b]);
        pos_ += chunk;
        d += chunk;
        n -= chunk;
    }
    return 1;
}

int MeshInput::skip(std::int64_t n) {
    while (n > 0 && !failed()) {
        const std::size_t chunk = n < static_cast<std::int64_t>(kWindow) ? static_cast<std::size_t>(n) : kWindow;
        if (fill(chunk) < chunk) return fail(offset(), "o arquivo termina no meio de um bloco binário", true);
        pos_ += chunk;
        n -= static_cast<std::int64_t>(chunk);
    }
    return !failed();
}

int MeshInput::skipPast(std::string_view text) {
    std::string_view l;
    std::int64_t at = 0;
    // Binary data may hold line ends anywhere; the section's end is a whole line of its own.
    while (!failed()) {
        if (fill(1) == 0) return 0;
        const std::size_t avail = fill(kMaxLine + 2);
        const char* start = buf_.data() + pos_;
        const void* nl = std::memchr(start, '\n', avail);
        const std::size_t len = nl ? static_cast<const char*>(nl) - start : avail;
        if (len > kMaxLine) {
            pos_ += len;   // a long run of binary data without a line end
            continue;
        }
        if (!line(&l, &at)) return 0;
        if (l == text) return 1;
    }
    return 0;
}

int MeshInput::fail(std::int64_t at, const std::string& text, bool binary) {
    if (fault_.empty()) {
        fault_ = text;
        faultAt_ = at;
        faultBinary_ = binary;
        faultLine_ = 1 + linesUpTo(at);
    }
    return 0;
}

// The line ends before an offset: in the window where it lies there, else read again from the
// file's start (only a fault asks, so reading stays free of counting).
std::int64_t MeshInput::linesUpTo(std::int64_t at) {
    std::int64_t lines = 0;
    if (file_ == nullptr || base_ == 0) {
        const std::int64_t upto = std::min<std::int64_t>(at - base_, static_cast<std::int64_t>(end_));
        return upto > 0 ? std::count(buf_.data(), buf_.data() + upto, '\n') : 0;
    }
    if (std::fseek(file_, 0, SEEK_SET) != 0) return 0;
    std::vector<char> chunk(1 << 16);
    std::int64_t left = at;
    while (left > 0) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(left, static_cast<std::int64_t>(chunk.size())));
        const std::size_t got = std::fread(chunk.data(), 1, want, file_);
        if (got == 0) break;
        lines += std::count(chunk.data(), chunk.data() + got, '\n');
        left -= static_cast<std::int64_t>(got);
    }
    eof_ = true;   // nothing is read after a fault
    return lines;
}

int minInteger(std::string_view text, std::int64_t* out) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') ++first;
    std::int64_t v = 0;
    const auto r = std::from_chars(first, last, v);
    if (r.ec != std::errc() || r.ptr != last || first == last) return 0;
    *out = v;
    return 1;
}

int minReal(std::string_view text, double* out) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') ++first;
    double v = 0.0;
    const auto r = std::from_chars(first, last, v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != last || first == last || !std::isfinite(v)) return 0;
    *out = v;
    return 1;
}

std::string minPlace(const MeshInput& in) {
    return (in.faultBinary() ? "byte " + std::to_string(in.faultOffset())
                             : "linha " + std::to_string(in.faultLine())) + ": " + in.fault();
}
