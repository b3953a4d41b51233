// The bytes of a mesh file as its readers take them: a window of a fixed size that moves
// through the file, so that reading needs no memory in proportion to the file, with the
// absolute offset of every byte. Text is taken a token or a line at a time, binary data a
// record at a time in the byte order the file declares. The first fault is kept with its
// offset; every later call then fails, so a reader may check once at the end of a step.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

class MeshInput {
public:
    // Opens path (a regular file only, without waiting: elmOpenForReading). Returns 0 with
    // the fault "não foi possível abrir o arquivo" when it cannot.
    int open(const std::string& path);
    // Reads from a copy of the bytes in memory instead (the fuzzers' way in).
    void openBytes(const char* data, std::size_t size);
    ~MeshInput();

    std::int64_t offset() const { return base_ + static_cast<std::int64_t>(pos_); }
    std::int64_t fileSize() const { return size_; }
    // Bytes left after the offset, as the file's size says.
    std::int64_t remaining() const { return size_ > offset() ? size_ - offset() : 0; }
    bool atEnd();

    // Text: the next token after blanks and line ends, up to the next blank (at most 255
    // bytes). Returns 0 at the end of the file or with a fault.
    int token(std::string_view* out);
    // The next token read as a finite number (a point as decimal mark) or a whole number
    // without making a copy: 1 with the value, 0 when the token is something else (nothing is
    // taken: token() then gives it), -1 at the end of the file or with a fault.
    int real(double* out);
    int integer(std::int64_t* out);
    // Where the last token began.
    std::int64_t tokenOffset() const { return tokenAt_; }
    // Passes blanks and line ends, so that offset() is where the next token begins.
    void skipBlanks();
    // The next line (without its line end) and its offset; 0 at the end of the file or for a
    // line longer than 64 KiB (a fault).
    int line(std::string_view* out, std::int64_t* at);
    // The line end that follows a number before binary data: an optional '\r', then '\n'.
    int lineEnd();

    // The bytes from the offset on, at least want of them unless the file ends first, into
    // *data and *len; advance moves past n of them.
    void peek(std::size_t want, const char** data, std::size_t* len) {
        *len = fill(want);
        *data = buf_.data() + pos_;
    }
    void advance(std::size_t n) { pos_ += n; }
    bool ended() const { return eof_; }

    // Binary: n bytes into dst, reversed in groups of width bytes when swap is set.
    int bytes(void* dst, std::size_t n, int width, bool swap);
    int skip(std::int64_t n);
    // Moves to just after the next line that is exactly text (a section's end), or fails.
    int skipPast(std::string_view text);

    // The fault: its offset, whether it lies in binary data, and its text. fail keeps the
    // first one only and returns 0.
    int fail(std::int64_t at, const std::string& text, bool binary = false);
    bool failed() const { return !fault_.empty(); }
    const std::string& fault() const { return fault_; }
    std::int64_t faultOffset() const { return faultAt_; }
    std::int64_t faultLine() const { return faultLine_; }
    bool faultBinary() const { return faultBinary_; }

private:
    // At least n bytes after pos_ in the window unless the file ends first; returns the count.
    std::size_t fill(std::size_t n) { return end_ - pos_ >= n ? end_ - pos_ : refill(n); }
    std::size_t refill(std::size_t n);
    std::int64_t linesUpTo(std::int64_t at);

    std::FILE* file_ = nullptr;
    std::vector<char> buf_;
    std::size_t pos_ = 0, end_ = 0;
    std::int64_t base_ = 0, size_ = 0;
    bool eof_ = false;
    std::int64_t tokenAt_ = 0;
    std::string fault_;
    std::int64_t faultAt_ = 0, faultLine_ = 0;
    bool faultBinary_ = false;
};

// The number in all of text, or 0 (text holds anything else, or the number does not fit).
int minInteger(std::string_view text, std::int64_t* out);
// The finite number (a point as decimal mark) in all of text, or 0.
int minReal(std::string_view text, double* out);

// "linha N: " or, for a fault in binary data, "byte N: ", then the fault: what a reader shows.
std::string minPlace(const MeshInput& in);
