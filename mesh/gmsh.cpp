/*
 * Turns a gmsh mesh file into the nodes and elements of a Mesh. gmsRead builds a Reader, whose
 * run() reads the header first, because the version, binary flag and byte swap found there steer
 * the later reads, and then walks the sections. Nodes must come before elements: the node section
 * ends by building the index that is handed over with each element added. Long runs of text node
 * lines go through readLines on several threads, and a token-at-a-time loop takes over where a
 * line is irregular. A method that meets a fault reports it to the MeshInput and returns 0, which
 * its callers pass up.
 */
#include "mesh/gmsh.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>
#include <string>
#include <string_view>

#include "mesh/mesh.h"
#include "mesh/meshinput.h"

namespace {

// gmsh's element types: number, dimension, node count.
struct GmshType {
    int type, dim, nodes;
};
// Searched by the first number, so gaps in the numbering do no harm. The node count decides how
// many values are consumed for an element, even one that is then skipped, so a wrong count would
// put the reader out of step with the file. The largest count, 1000 for type 98, must not exceed
// kMaxTypeNodes.
constexpr GmshType kTypes[] = {
    {1, 1, 2},    {2, 2, 3},    {3, 2, 4},    {4, 3, 4},    {5, 3, 8},    {6, 3, 6},
    {7, 3, 5},    {8, 1, 3},    {9, 2, 6},    {10, 2, 9},   {11, 3, 10},  {12, 3, 27},
    {13, 3, 18},  {14, 3, 14},  {15, 0, 1},   {16, 2, 8},   {17, 3, 20},  {18, 3, 15},
    {19, 3, 13},  {20, 2, 9},   {21, 2, 10},  {22, 2, 12},  {23, 2, 15},  {24, 2, 15},
    {25, 2, 21},  {26, 1, 4},   {27, 1, 5},   {28, 1, 6},   {29, 3, 20},  {30, 3, 35},
    {31, 3, 56},  {32, 3, 22},  {33, 3, 28},  {36, 2, 16},  {37, 2, 25},  {38, 2, 36},
    {39, 2, 12},  {40, 2, 16},  {41, 2, 20},  {42, 2, 28},  {43, 2, 36},  {44, 2, 45},
    {45, 2, 55},  {46, 2, 66},  {47, 2, 49},  {48, 2, 64},  {49, 2, 81},  {50, 2, 100},
    {51, 2, 121}, {52, 2, 18},  {53, 2, 21},  {54, 2, 24},  {55, 2, 27},  {56, 2, 30},
    {57, 2, 24},  {58, 2, 28},  {59, 2, 32},  {60, 2, 36},  {61, 2, 40},  {62, 1, 7},
    {63, 1, 8},   {64, 1, 9},   {65, 1, 10},  {66, 1, 11},  {71, 3, 84},  {72, 3, 120},
    {73, 3, 165}, {74, 3, 220}, {75, 3, 286}, {79, 3, 34},  {80, 3, 40},  {81, 3, 46},
    {82, 3, 52},  {83, 3, 58},  {84, 1, 1},   {85, 2, 1},   {86, 2, 1},   {87, 3, 1},
    {88, 3, 1},   {89, 3, 1},   {92, 3, 64},  {93, 3, 125}, {94, 3, 216}, {95, 3, 343},
    {96, 3, 512}, {97, 3, 729}, {98, 3, 1000}, {99, 3, 32}, {100, 3, 44}, {101, 3, 56},
    {102, 3, 68}, {103, 3, 80}, {104, 3, 92}, {105, 3, 104}, {118, 3, 30}, {119, 3, 55},
    {120, 3, 91}, {121, 3, 140}, {122, 3, 204}, {123, 3, 285}, {124, 3, 385}, {125, 3, 21},
    {126, 3, 29}, {127, 3, 37}, {128, 3, 45}, {129, 3, 53}, {130, 3, 61}, {131, 3, 69},
    {132, 3, 1},  {137, 3, 16},
};

// Items of text one per line, read in parallel a window at a time: parse(begin, end, index,
// offset) reads the line from begin to end (its line end included) as the index-th item and
// returns false when the line is not exactly one item. At the first such line reading stops
// there, so that the reader of one token at a time takes it and names any fault. Returns the
// number of items read.
template <class Parse>
std::int64_t readLines(MeshInput& in, std::int64_t n, const Parse& parse) {
    // Bounds the text looked at in one round. A line that does not end inside the window waits for
    // the next round; if not even one line ends in it, reading stops and the caller's token loop
    // carries on.
    constexpr std::size_t kWindow = 8u << 20;
    constexpr std::size_t kSmall = 4096;   // fewer lines than this are read on this thread
    // hardware_concurrency may return 0 when the number is not known; the outer max turns that
    // into one thread.
    const unsigned threads = std::max(1u, std::min(16u, std::thread::hardware_concurrency()));
    std::int64_t done = 0;
    std::vector<std::size_t> starts;
    while (done < n && !in.failed()) {
        in.skipBlanks();
        const char* data = nullptr;
        std::size_t len = 0;
        in.peek(kWindow, &data, &len);
        if (len == 0) break;
        // Taken after the blanks are skipped, so it is the file offset of data[0], and base +
        // starts[i] is that of line i.
        const std::int64_t base = in.offset();
        starts.clear();
        std::size_t pos = 0;
        // Collects no more lines than there are items still wanted, so text after the last item
        // stays unread. When the loop ends, pos is one past the last collected line.
        while (static_cast<std::int64_t>(starts.size()) < n - done && pos < len) {
            const void* nl = std::memchr(data + pos, '\n', len - pos);
            if (nl == nullptr) {
                // Text without a line end is a whole line only if the input ends there; otherwise
                // its rest may lie beyond the window.
                if (in.ended()) {
                    starts.push_back(pos);
                    pos = len;
                }
                break;
            }
            starts.push_back(pos);
            pos = static_cast<std::size_t>(static_cast<const char*>(nl) - data) + 1;
        }
        const std::size_t lines = starts.size();
        if (lines == 0) break;
        // The smallest index of a refused line, or lines while none is refused. Threads stop on
        // reaching it. Items after it that another thread has already stored do no harm, since
        // both callers read again from the first refused item on.
        std::atomic<std::size_t> firstBad{lines};
        auto work = [&](std::size_t from, std::size_t to) {
            for (std::size_t i = from; i < to && i < firstBad.load(std::memory_order_relaxed); ++i) {
                const char* s = data + starts[i];
                // A line ends where the next one starts, and the last collected one ends at pos.
                const char* e = data + (i + 1 < lines ? starts[i + 1] : pos);
                if (!parse(s, e, static_cast<std::size_t>(done) + i, base + static_cast<std::int64_t>(starts[i]))) {
                    std::size_t cur = firstBad.load();
                    // Lowers firstBad to i unless it is already lower. A failed exchange reloads
                    // cur, so the comparison is made with the newest value: with 70 stored and i =
                    // 40 it becomes 40, with 30 stored it stays 30.
                    while (i < cur && !firstBad.compare_exchange_weak(cur, i)) {
                    }
                    return;
                }
            }
        };
        // A short run of lines is not worth the cost of starting threads.
        if (lines < kSmall || threads == 1) {
            work(0, lines);
        } else {
            std::vector<std::thread> pool;
            // Rounded up so that the shares cover all lines: 5000 lines on 16 threads give 313
            // each, and the last thread takes 4695 to 5000. Shares that would begin past the end
            // get no thread, and this thread works on the first share itself.
            const std::size_t per = (lines + threads - 1) / threads;
            for (unsigned t = 1; t < threads; ++t)
                if (t * per < lines) pool.emplace_back(work, t * per, std::min(lines, (t + 1) * per));
            work(0, std::min(lines, per));
            // The workers read through data and write into the caller's items, so they must have
            // finished before firstBad is taken as final and the input moves on.
            for (std::thread& t : pool) t.join();
        }
        const std::size_t good = firstBad.load();
        // Stops at the start of the first refused line, so that the caller meets that item whole.
        in.advance(good < lines ? starts[good] : pos);
        done += static_cast<std::int64_t>(good);
        if (good < lines) break;
    }
    return done;
}

bool lineBlank(char ch) { return ch == ' ' || ch == '\t' || ch == '\r'; }

// count numbers of one line of text into v (reals, or whole numbers when whole), with the
// offset of the first; false unless the line holds exactly them.
bool lineNumbers(const char* s, const char* e, int count, double* v, std::int64_t* whole,
                 std::int64_t* firstAt, std::int64_t at) {
    const char* p = s;
    while (p < e && lineBlank(*p)) ++p;
    *firstAt = at + (p - s);
    for (int j = 0; j < count; ++j) {
        // Reached when the text ends without a line end before count numbers were found;
        // from_chars would otherwise have nothing to read.
        if (p >= e) return false;
        std::from_chars_result r;
        if (whole != nullptr) {
            r = std::from_chars(p, e, whole[j]);
        } else {
            r = std::from_chars(p, e, v[j], std::chars_format::general);
            // from_chars also accepts "inf" and "nan", which are no use as coordinates.
            if (r.ec == std::errc() && !std::isfinite(v[j])) return false;
        }
        // from_chars takes no leading plus sign and reports a value out of range as an error. Such
        // a line is refused here and left to the token reader to accept or reject.
        if (r.ec != std::errc() || r.ptr == p) return false;
        p = r.ptr;
        // A number must be followed by a blank, the line end or the end of the text, so "12abc" is
        // refused and not read as 12, nor "1.5D+03" as 1.5.
        if (p < e && !lineBlank(*p) && *p != '\n') return false;
        while (p < e && lineBlank(*p)) ++p;
    }
    // A further number on the line leaves p before the line end and gives false; a last line
    // without a line end is accepted.
    return p == e || (*p == '\n' && p + 1 == e);
}

// gmsh type -> row of shpTypes (T3, Q4, T6, Q8, Q9, T10).
constexpr int kProgramTypes[][2] = {{2, 0}, {3, 1}, {9, 2}, {16, 3}, {10, 4}, {21, 5}};

// The largest node count of any type read: the scratch of one element.
constexpr int kMaxTypeNodes = 1000;

// The state of one reading. header() sets version, binary and swap, on which the value readers
// below depend; the node section builds index at its end. scratch is reused from element to
// element, so its contents must be consumed before the next one is read.
struct Reader {
    Reader(MeshInput& input, Mesh* out) : in(input), mesh(out) {}
    MeshInput& in;
    Mesh* mesh;
    bool binary = false;
    bool swap = false;
    int version = 0;        // 2 or 4
    bool haveNodes = false, haveElements = false;
    MeshNodeIndex index;
    std::int64_t scratch[kMaxTypeNodes + 1];   // an element's number and nodes

    // Reports at the current offset, which lies after the values already read. Where the message
    // should point at the start of an item, callers save start() beforehand and call in.fail with
    // it.
    int fail(const std::string& text) { return in.fail(in.offset(), text, binary); }
    // Where the next item begins: in text, after the blanks before it.
    std::int64_t start() {
        if (!binary) in.skipBlanks();
        return in.offset();
    }
    int failText(std::int64_t at, const std::string& text) { return in.fail(at, text); }

    // A whole number of text; name says what it is for the message.
    int integer(const char* name, std::int64_t* v) {
        // Tries the direct read first; if that does not give a number, the token is taken whole,
        // so that minInteger can still accept it or the message can quote it. With no token left,
        // a failure already recorded is kept and not replaced by one about the end of the file.
        if (in.integer(v) == 1) return 1;
        std::string_view t;
        if (!in.token(&t)) return in.failed() ? 0 : failText(in.offset(), std::string("o arquivo termina onde se esperava ") + name);
        const std::int64_t at = in.tokenOffset();
        if (!minInteger(t, v)) return failText(at, std::string("esperado ") + name + ", lido \"" + std::string(t) + "\"");
        return 1;
    }
    int real(const char* name, double* v) {
        // Works as integer() does, with minReal as the second try.
        if (in.real(v) == 1) return 1;
        std::string_view t;
        if (!in.token(&t)) return in.failed() ? 0 : failText(in.offset(), std::string("o arquivo termina onde se esperava ") + name);
        const std::int64_t at = in.tokenOffset();
        if (!minReal(t, v)) return failText(at, std::string("esperado ") + name + ", lido \"" + std::string(t) + "\"");
        return 1;
    }
    int word(std::string_view expected) {
        std::string_view t;
        if (!in.token(&t)) return in.failed() ? 0 : failText(in.offset(), "o arquivo termina onde se esperava " + std::string(expected));
        const std::int64_t at = in.tokenOffset();
        if (t != expected) return failText(at, "esperado " + std::string(expected) + ", lido \"" + std::string(t) + "\"");
        return 1;
    }

    // Binary values in the file's byte order.
    int int32(std::int64_t* v) {
        // Read as signed 32 bits and widened, so a negative value keeps its sign and the callers'
        // range checks see it.
        std::int32_t x;
        if (!in.bytes(&x, 4, 4, swap)) return 0;
        *v = x;
        return 1;
    }
    int size64(std::int64_t* v) {
        // Read unsigned, because the file's type is; a value above INT64_MAX would turn negative
        // in *v. The offset has already moved past the value, hence the 8 taken off for the
        // message.
        std::uint64_t x;
        if (!in.bytes(&x, 8, 8, swap)) return 0;
        if (x > static_cast<std::uint64_t>(INT64_MAX)) return in.fail(in.offset() - 8, "número fora do alcance", true);
        *v = static_cast<std::int64_t>(x);
        return 1;
    }
    // n binary size_t values at once.
    int sizes(std::int64_t* v, int n) {
        // The bytes go straight into signed integers, so an unsigned value too large for them
        // shows up as negative in the check below.
        if (!in.bytes(v, 8 * static_cast<std::size_t>(n), 8, swap)) return 0;
        // The offset is now after the last value, so value k began 8 * (n - k) bytes earlier: with
        // n = 3 and k = 1, 16 bytes back.
        for (int k = 0; k < n; ++k)
            if (v[k] < 0) return in.fail(in.offset() - 8 * (n - k), "número fora do alcance", true);
        return 1;
    }
    int reals(double* v, int n) {
        if (!in.bytes(v, 8 * static_cast<std::size_t>(n), 8, swap)) return 0;
        // For an infinity or a NaN, v - v is NaN, which does not equal 0, so both are refused
        // here.
        for (int k = 0; k < n; ++k)
            if (!(v[k] - v[k] == 0.0)) return in.fail(in.offset() - 8 * (n - k), "coordenada que não é um número finito", true);
        return 1;
    }
    // Any count in the file's integers: binary size_t for 4.1, int for 2.2, or text.
    int count(const char* name, std::int64_t* v) {
        // The width depends on version as well as binary, so header() must have run. A wrong width
        // would shift the reading of everything after it.
        if (!binary) return integer(name, v);
        return version == 4 ? size64(v) : int32(v);
    }
    int tag(const char* name, std::int64_t* v) {
        if (!binary) return integer(name, v);
        return version == 4 ? size64(v) : int32(v);
    }
    int smallInt(const char* name, std::int64_t* v) {
        // For fields that are 4-byte integers in binary files of both versions, such as entity
        // dimensions and element types.
        return binary ? int32(v) : integer(name, v);
    }

    // A count of items of at least minBytes each must fit in what is left of the file, before
    // anything is allocated for them.
    int fits(std::int64_t n, std::int64_t minBytes, const char* what) {
        // Dividing what remains, instead of multiplying n, keeps a huge count from overflowing:
        // with 100 bytes left and 28 per item, 3 items pass and 4 do not. A count of zero passes
        // even at the end of the file.
        if (n < 0 || (n > 0 && n > in.remaining() / minBytes))
            return fail("contagem absurda: " + std::to_string(n) + " " + what + " não cabem nos " +
                        std::to_string(in.remaining()) +
                        " bytes restantes do arquivo (arquivo cortado ou contagem errada)");
        return 1;
    }

    int header();
    int nodes4();
    int elements4();
    int nodes2();
    int elements2();
    // One element whose nodes' numbers are scratch[1...].
    int element(std::int64_t number, int type, std::int64_t at);
    int binaryNodes4(std::int64_t n, int perNode);
    int run();
};

int Reader::header() {
    if (!word("$MeshFormat")) return 0;
    std::string_view t;
    if (!in.token(&t)) return failText(in.offset(), "o arquivo termina onde se esperava a versão do formato");
    const std::int64_t at = in.tokenOffset();
    if (t == "4.1") version = 4;
    else if (t == "2.2") version = 2;
    else return failText(at, "versão " + std::string(t) + " do formato não é lida (são lidas 2.2 e 4.1)");
    std::int64_t fileType = 0, dataSize = 0;
    if (!integer("o tipo de arquivo (0 texto, 1 binário)", &fileType) ||
        !integer("o tamanho dos dados", &dataSize))
        return 0;
    if (fileType != 0 && fileType != 1) return fail("tipo de arquivo " + std::to_string(fileType) + " não é 0 nem 1");
    // The binary readers of sizes and reals take 8 bytes per value, so no other size can be read.
    if (dataSize != 8) return fail("tamanho dos dados " + std::to_string(dataSize) + " não é lido (só 8)");
    binary = fileType == 1;
    mesh->binary = binary;
    mesh->format = version == 4 ? kMshGmsh4 : kMshGmsh2;
    if (binary) {
        // The header line is text even in a binary file; its line end must be consumed so that the
        // next byte is the first of the marker integer.
        if (!in.lineEnd()) return 0;
        const std::int64_t one = in.offset();
        std::uint32_t x = 0;
        // Read without swapping, since the byte order is what is being found out: a file in this
        // machine's order gives 1, one in the opposite order gives 0x01000000.
        if (!in.bytes(&x, 4, 4, false)) return 0;
        if (x == 1) swap = false;
        else if (x == 0x01000000u) swap = true;
        else return in.fail(one, "o inteiro 1 que marca a ordem dos bytes não está lá", true);
        mesh->swapped = swap;
    }
    return word("$EndMeshFormat");
}

int Reader::nodes4() {
    std::int64_t blocks, total, minTag, maxTag;
    if (!count("o número de blocos de nós", &blocks) || !count("o número de nós", &total) ||
        !count("o menor número de nó", &minTag) || !count("o maior número de nó", &maxTag))
        return 0;
    // The smallest size of a node: in binary an 8-byte number and three 8-byte reals, 8 + 24 = 32;
    // in text "1" and "0 0 0" with their line ends, 2 + 6 = 8. A block header takes at least 3 * 4
    // + 8 = 20 bytes in binary, or 8 characters in text.
    const std::int64_t minBytes = binary ? 32 : 8;
    if (!fits(total, minBytes, "nós") || !fits(blocks, binary ? 20 : 8, "blocos")) return 0;
    if (total > INT32_MAX) return fail("nós demais");
    mesh->nodes.reserve(static_cast<std::size_t>(total));
    std::int64_t seen = 0;
    for (std::int64_t b = 0; b < blocks; ++b) {
        std::int64_t dim, entity, parametric, n;
        if (!smallInt("a dimensão da entidade", &dim) || !smallInt("o número da entidade", &entity) ||
            !smallInt("0 ou 1 (coordenadas paramétricas)", &parametric) ||
            !count("o número de nós do bloco", &n))
            return 0;
        if (dim < 0 || dim > 3) return fail("dimensão de entidade " + std::to_string(dim) + " não é 0 a 3");
        if (parametric != 0 && parametric != 1) return fail("marca paramétrica " + std::to_string(parametric) + " não é 0 nem 1");
        // seen never exceeds total, so the subtraction cannot go negative, and the nodes stored
        // stay within the number checked against the file size.
        if (n < 0 || n > total - seen) return fail("os blocos têm mais nós que o total declarado (" + std::to_string(total) + ")");
        const std::size_t first = mesh->nodes.size();
        // Parametric nodes carry dim further values after x, y and z, which must be read but are
        // then dropped. On a surface that makes 3 + 1 * 2 = 5 per node; the most is 6, the size of
        // the buffers below.
        const int perNode = 3 + static_cast<int>(parametric * dim);
        if (binary) {
            if (!binaryNodes4(n, perNode)) return 0;
            seen += n;
            continue;
        }
        // Text: the node numbers one per line, then the coordinates one node per line, read
        // in parallel while the lines are so; what is left, one token at a time.
        mesh->nodes.resize(first + static_cast<std::size_t>(n), MeshNode{0, 0, 0, 0, 0});
        // Taken after the resize, which may move the storage. Nothing resizes it again while the
        // readers below write through this pointer.
        MeshNode* nodes = mesh->nodes.data() + first;
        std::int64_t k = readLines(in, n, [nodes](const char* s, const char* e, std::size_t i, std::int64_t at) {
            std::int64_t number = 0, where = 0;
            // A number below 1 is refused here only to stop the fast reading; the loop below reads
            // it again and reports it.
            if (!lineNumbers(s, e, 1, nullptr, &number, &where, at) || number < 1) return false;
            nodes[i].number = number;
            return true;
        });
        // Starts at the first item readLines did not take, and does nothing if it took all n.
        for (; k < n; ++k) {
            std::int64_t number;
            const std::int64_t at = start();
            if (!tag("um número de nó", &number)) return 0;
            if (number < 1) return in.fail(at, "número de nó " + std::to_string(number) + " não é positivo", binary);
            nodes[k].number = number;
        }
        // Coordinates are matched to the numbers read before by position alone: line i belongs to
        // nodes[i].
        k = readLines(in, n, [nodes, perNode](const char* s, const char* e, std::size_t i, std::int64_t at) {
            double v[6];
            std::int64_t where = 0;
            if (!lineNumbers(s, e, perNode, v, nullptr, &where, at)) return false;
            nodes[i].x = v[0];
            nodes[i].y = v[1];
            nodes[i].z = v[2];
            nodes[i].offset = where;
            return true;
        });
        // Accepts a node's coordinates spread over several lines, which readLines refuses.
        for (; k < n; ++k) {
            MeshNode& node = nodes[k];
            double c[6];
            node.offset = start();
            for (int i = 0; i < perNode; ++i)
                if (!real("uma coordenada", &c[i])) return 0;
            node.x = c[0];
            node.y = c[1];
            node.z = c[2];
        }
        seen += n;
    }
    // More nodes than declared were refused block by block, so a difference here means that there
    // are fewer.
    if (seen != total) return fail("os blocos têm " + std::to_string(seen) + " nós, o total declarado é " + std::to_string(total));
    if (!word("$EndNodes")) return 0;
    std::int64_t repeated = 0;
    // Built once the numbers of all blocks are known, since a number may be repeated in different
    // blocks.
    if (!index.build(mesh->nodes, &repeated)) return fail("o número de nó " + std::to_string(repeated) + " aparece duas vezes");
    return 1;
}

// A block of binary nodes, many at a time: their numbers, then their coordinates.
int Reader::binaryNodes4(std::int64_t n, int perNode) {
    // Limits the temporary storage whatever the size of the block: 10000 nodes are read as 4096,
    // 4096 and 1808.
    constexpr std::int64_t kBatch = 4096;
    std::vector<std::int64_t> tags(static_cast<std::size_t>(std::min(n, kBatch)));
    // The block's first node. The second pass goes back to it, because the file gives all numbers
    // of the block before any coordinate.
    const std::size_t first = mesh->nodes.size();
    for (std::int64_t k = 0; k < n; k += kBatch) {
        const int m = static_cast<int>(std::min(kBatch, n - k));
        const std::int64_t at = in.offset();
        if (!sizes(tags.data(), m)) return 0;
        for (int i = 0; i < m; ++i) {
            if (tags[static_cast<std::size_t>(i)] < 1)
                return in.fail(at + 8 * i, "número de nó " + std::to_string(tags[static_cast<std::size_t>(i)]) + " não é positivo", true);
            mesh->nodes.push_back(MeshNode{tags[static_cast<std::size_t>(i)], 0, 0, 0, 0});
        }
    }
    std::vector<double> c(static_cast<std::size_t>(std::min(n, kBatch) * perNode));
    for (std::int64_t k = 0; k < n; k += kBatch) {
        const int m = static_cast<int>(std::min(kBatch, n - k));
        const std::int64_t at = in.offset();
        if (!reals(c.data(), m * perNode)) return 0;
        for (int i = 0; i < m; ++i) {
            // k + i counts from the start of the block, across batches, and so matches the order
            // in which the numbers were pushed.
            MeshNode& node = mesh->nodes[first + static_cast<std::size_t>(k + i)];
            const double* v = &c[static_cast<std::size_t>(i * perNode)];
            node.x = v[0];
            node.y = v[1];
            node.z = v[2];
            // Each node takes 8 * perNode bytes, so with three reals node 2 of a batch begins 48
            // bytes after the batch.
            node.offset = at + 8 * perNode * i;
        }
    }
    return 1;
}

// Expects the caller to have filled scratch and checked the type with gmsTypeInfo. A type with no
// row in shpTypes is counted under its dimension and its nodes are not looked up; the others go to
// mshAddElement with the index built from the nodes.
int Reader::element(std::int64_t number, int type, std::int64_t at) {
    const int row = gmsProgramType(type);
    if (row < 0) {
        int dim = 0, nodes = 0;
        gmsTypeInfo(type, &dim, &nodes);
        mshCountSkipped(mesh, dim, 1, "gmsh " + std::to_string(type));
        return 1;
    }
    return mshAddElement(mesh, index, number, row, scratch + 1, in, at, binary);
}

int Reader::elements4() {
    std::int64_t blocks, total, minTag, maxTag;
    if (!count("o número de blocos de elementos", &blocks) || !count("o número de elementos", &total) ||
        !count("o menor número de elemento", &minTag) || !count("o maior número de elemento", &maxTag))
        return 0;
    // The least an element can take is its number and one node: 8 + 8 bytes in binary, or "1 1"
    // and a line end in text.
    if (!fits(total, binary ? 16 : 4, "elementos") || !fits(blocks, binary ? 20 : 8, "blocos")) return 0;
    std::int64_t seen = 0;
    for (std::int64_t b = 0; b < blocks; ++b) {
        std::int64_t dim, entity, type, n;
        if (!smallInt("a dimensão da entidade", &dim) || !smallInt("o número da entidade", &entity))
            return 0;
        // Kept so that an unknown type is reported where it stands and not after it.
        const std::int64_t typeAt = start();
        if (!smallInt("o tipo de elemento", &type) || !count("o número de elementos do bloco", &n)) return 0;
        int tdim = 0, nodes = 0;
        // The range is checked before the cast to int, which could otherwise turn a large number
        // into a known type. An unknown type is a fault and not a skip, because without its node
        // count the next element cannot be found.
        if (type < 0 || type > 1000 || !gmsTypeInfo(static_cast<int>(type), &tdim, &nodes))
            return in.fail(typeAt, "tipo de elemento " + std::to_string(type) + " desconhecido", binary);
        if (n < 0 || n > total - seen) return fail("os blocos têm mais elementos que o total declarado (" + std::to_string(total) + ")");
        // Checks again now that the node count is known, before the reserves below. In binary a
        // block of 4-node elements needs 8 * (1 + 4) = 40 bytes for each; in text a value takes at
        // least a digit and a separator.
        if (!fits(n, (binary ? 8 : 2) * (1 + nodes), "elementos")) return 0;
        const int row = gmsProgramType(static_cast<int>(type));
        if (row >= 0) {
            mesh->elements.reserve(mesh->elements.size() + static_cast<std::size_t>(n));
            mesh->refs.reserve(mesh->refs.size() + static_cast<std::size_t>(n * nodes));
        }
        for (std::int64_t k = 0; k < n; ++k) {
            const std::int64_t at = start();
            // The element's number, then its nodes.
            if (binary) {
                // At most 1 + 1000 values, which is just what scratch holds.
                if (!sizes(scratch, 1 + nodes)) return 0;
            } else {
                if (!tag("um número de elemento", &scratch[0])) return 0;
                for (int i = 1; i <= nodes; ++i)
                    if (!tag("um número de nó", &scratch[i])) return 0;
            }
            if (!element(scratch[0], static_cast<int>(type), at)) return 0;
        }
        seen += n;
    }
    if (seen != total) return fail("os blocos têm " + std::to_string(seen) + " elementos, o total declarado é " + std::to_string(total));
    return word("$EndElements");
}

int Reader::nodes2() {
    std::int64_t total;
    if (!integer("o número de nós", &total)) return 0;
    // A node is a 4-byte number and three 8-byte reals in binary, 28 bytes; the shortest in text
    // is "1 0 0 0" with its line end, 8.
    if (!fits(total, binary ? 28 : 8, "nós")) return 0;
    if (total > INT32_MAX) return fail("nós demais");
    // The count is text even in a binary file, and the binary data start right after its line end.
    if (binary && !in.lineEnd()) return 0;
    mesh->nodes.reserve(static_cast<std::size_t>(total));
    for (std::int64_t k = 0; k < total; ++k) {
        std::int64_t number;
        const std::int64_t at = start();
        if (!tag("um número de nó", &number)) return 0;
        if (number < 1) return in.fail(at, "número de nó " + std::to_string(number) + " não é positivo", binary);
        // The offset is taken after the number, so it points at the coordinates, or in text at the
        // blank before them.
        MeshNode node{number, 0, 0, 0, in.offset()};
        double c[3];
        if (binary) {
            if (!reals(c, 3)) return 0;
        } else {
            for (double& v : c)
                if (!real("uma coordenada", &v)) return 0;
        }
        node.x = c[0];
        node.y = c[1];
        node.z = c[2];
        mesh->nodes.push_back(node);
    }
    if (!word("$EndNodes")) return 0;
    std::int64_t repeated = 0;
    if (!index.build(mesh->nodes, &repeated)) return fail("o número de nó " + std::to_string(repeated) + " aparece duas vezes");
    return 1;
}

int Reader::elements2() {
    std::int64_t total;
    if (!integer("o número de elementos", &total)) return 0;
    if (!fits(total, binary ? 12 : 8, "elementos")) return 0;
    if (binary && !in.lineEnd()) return 0;
    std::int64_t seen = 0;
    while (seen < total) {
        // In text each element has its own type and tag count, so a group is a single element and
        // follow stays 1. In binary one header of three integers serves follow elements.
        std::int64_t type, follow = 1, tags, number;
        const std::int64_t at = start();
        if (binary) {
            if (!int32(&type) || !int32(&follow) || !int32(&tags)) return 0;
            // A group of zero would leave seen unchanged, and one beyond the total would read past
            // the declared elements. follow is the second integer of the header, hence at + 4.
            if (follow < 1 || follow > total - seen)
                return in.fail(at + 4, "grupo de " + std::to_string(follow) + " elementos além do total declarado (" + std::to_string(total) + ")", true);
        } else {
            if (!integer("um número de elemento", &number) || !integer("o tipo de elemento", &type) ||
                !integer("o número de etiquetas", &tags))
                return 0;
        }
        int tdim = 0, nodes = 0;
        if (type < 0 || type > 1000 || !gmsTypeInfo(static_cast<int>(type), &tdim, &nodes))
            return in.fail(binary ? at : at, "tipo de elemento " + std::to_string(type) + " desconhecido", binary);
        if (tags < 0 || tags > 1000) return fail("número de etiquetas " + std::to_string(tags) + " fora do alcance");
        // Each element of the group holds its number, its tags and its nodes, 4 bytes apiece: a
        // triangle with 2 tags takes 4 * (1 + 2 + 3) = 24.
        if (binary && !fits(follow, 4 * (1 + tags + nodes), "elementos")) return 0;
        for (std::int64_t k = 0; k < follow; ++k) {
            // In text the number was read with the type above, so the element began at at; in
            // binary it begins here, after the group header or the element before.
            const std::int64_t elementAt = binary ? in.offset() : at;
            if (binary && !int32(&number)) return 0;
            // The tags are read to reach the nodes and are not stored.
            std::int64_t ignored;
            for (std::int64_t t = 0; t < tags; ++t)
                if (!smallInt("uma etiqueta", &ignored)) return 0;
            for (int i = 1; i <= nodes; ++i)
                if (!smallInt("um número de nó", &scratch[i])) return 0;
            if (!element(number, static_cast<int>(type), elementAt)) return 0;
        }
        seen += follow;
    }
    return word("$EndElements");
}

int Reader::run() {
    if (!header()) return 0;
    std::string_view t;
    for (;;) {
        if (!in.token(&t)) break;
        const std::int64_t at = in.tokenOffset();
        // A copy, because t is only a view and name is still needed after further reads.
        const std::string name(t);
        if (name.size() < 2 || name[0] != '$') return failText(at, "esperado o início de uma seção ($Nome), lido \"" + name + "\"");
        if (name == "$Nodes" || name == "$Elements") {
            // In version 4 the binary data follow the section name's line end directly. In version
            // 2 a text count comes first, and nodes2 and elements2 consume the line end after
            // that.
            if (binary && version == 4 && !in.lineEnd()) return 0;
            if (name == "$Nodes") {
                if (haveNodes) return failText(at, "segunda seção $Nodes");
                haveNodes = true;
                if (!(version == 4 ? nodes4() : nodes2())) return 0;
            } else {
                // Elements are resolved through the node index, which does not exist until the
                // node section has been read.
                if (!haveNodes) return failText(at, "seção $Elements antes da seção $Nodes");
                if (haveElements) return failText(at, "segunda seção $Elements");
                haveElements = true;
                if (!(version == 4 ? elements4() : elements2())) return 0;
            }
        } else if (!in.skipPast("$End" + name.substr(1))) {
            // The end line is formed from the section's own name: $PhysicalNames is passed over up
            // to $EndPhysicalNames. A section that is never closed is reported at its start.
            return in.failed() ? 0 : failText(at, "a seção " + name + " não termina ($End" + name.substr(1) + ")");
        }
    }
    // token() returning false may mean the end of the file or a failed read, so the failure is
    // tested before any section is called absent.
    if (in.failed()) return 0;
    if (!haveNodes) return fail("o arquivo não tem seção $Nodes");
    if (!haveElements) return fail("o arquivo não tem seção $Elements");
    return mshFinish(mesh, in);
}

}  // namespace

// Leaves *dim and *nodes untouched when the type is not found, so callers must test the result or
// set them first.
int gmsTypeInfo(int type, int* dim, int* nodes) {
    for (const GmshType& t : kTypes)
        if (t.type == type) {
            *dim = t.dim;
            *nodes = t.nodes;
            return 1;
        }
    return 0;
}

// For example 16, the 8-node quadrangle, gives row 3, while 8, a 3-node line, gives -1 and is
// skipped.
int gmsProgramType(int type) {
    for (const auto& p : kProgramTypes)
        if (p[0] == type) return p[1];
    return -1;
}

// The Reader holds in by reference and mesh by pointer, and lives only for this call.
int gmsRead(MeshInput& in, Mesh* mesh) {
    Reader reader(in, mesh);
    return reader.run();
}
