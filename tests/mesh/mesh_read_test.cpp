// The mesh readers on small files written here: one mesh in every format and byte order reads
// alike, node and element numbers are the file's own, what is skipped is counted, an element
// out of the plane is set aside; and a table of bad files, each with its message, that leaves
// the mesh given untouched. Moved nodes written back change only their own coordinates.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "mesh/gmsh.h"
#include "mesh/mesh.h"
#include "mesh/meshwrite.h"

namespace {

// Two Q4 sharing a side, a line and a point; node 13's z puts element 8 out of the plane in
// the variant that asks for it. Node numbers are sparse and out of order on purpose.
const char* const kMsh41 =
    "$MeshFormat\n4.1 0 8\n$EndMeshFormat\n"
    "$PhysicalNames\n1\n2 1 \"placa $EndNodes\"\n$EndPhysicalNames\n"
    "$Entities\n1 0 1 0\n1 0 0 0 0\n1 0 0 0 2 1 0 0\n$EndEntities\n"
    "$Nodes\n2 6 11 60\n"
    "0 1 0 1\n60\n0 0 0\n"
    "2 1 1 5\n11\n12\n13\n14\n15\n1 0 0 0.5 0\n2 0 0 0.5 0.5\n2 1 Z 0.5 0.5\n1 1 0 0.5 0.5\n0 1 0 0.5 0.5\n"
    "$EndNodes\n"
    "$Elements\n3 4 1 8\n"
    "0 1 15 1\n1 60\n"
    "1 1 1 1\n2 60 11\n"
    "2 1 3 2\n7 60 11 14 15\n8 11 12 13 14\n"
    "$EndElements\n";

// Puts z in place of the first capital Z of the text, so one template yields a flat mesh ("0") or
// a bent one ("0.001"). A text with no Z makes replace throw std::out_of_range, so a change to the
// template must keep the Z ahead of any other.
std::string variant(const char* text, const char* z) {
    std::string s(text);
    s.replace(s.find('Z'), 1, z);
    return s;
}

// Reads bytes that are expected to be good. A failed read is reported with the reader's message
// but does not stop the test, so the mesh comes back either way, and callers assert its sizes
// before they index into it.
Mesh read(const std::string& name, const std::string& bytes, std::string* error = nullptr) {
    Mesh m;
    std::string e;
    EXPECT_TRUE(mshReadBytes(name, bytes.data(), bytes.size(), &m, &e)) << name << ": " << e;
    if (error) *error = e;
    return m;
}

// The same mesh in binary MSH 4.1 and 2.2, in either byte order.
struct Binary {
    // True writes numbers in the reverse of the host's byte order, which on a little-endian
    // machine gives a big-endian file.
    bool swap;
    std::string s;
    // The field's width in the file is the size of T. Callers therefore spell the type out where a
    // plain literal would give another width: put(1) would write an int where the format may want
    // 8 bytes.
    template <class T>
    void put(T v) {
        char b[sizeof v];
        std::memcpy(b, &v, sizeof v);
        // Reverses the bytes in place from both ends inward. A one-byte value would leave the loop
        // at once.
        if (swap)
            for (std::size_t a = 0, z = sizeof v - 1; a < z; ++a, --z) std::swap(b[a], b[z]);
        // The length is passed because numbers are full of zero bytes, at which a C string append
        // would stop.
        s.append(b, sizeof v);
    }
    // Section markers are ASCII and stay as they are in either byte order.
    void text(const char* t) { s += t; }
};

// One row per node: number, x, y, z, in the order the files list them. The order matters, since
// tests address nodes by index: index 0 is node 60 and index 4 is node 14. The numbers are kept as
// doubles for a single table and cast back when written.
const double kNodes[6][4] = {{60, 0, 0, 0}, {11, 1, 0, 0}, {12, 2, 0, 0},
                             {13, 2, 1, 0}, {14, 1, 1, 0}, {15, 0, 1, 0}};

// Unlike the text form, which spreads the nodes over two blocks, this puts all six in one. Counts
// and tags take 8 bytes, the entity and type fields 4. Positions matter to the bad-file table,
// which quotes byte offsets in this output, so a change in layout here changes the messages
// expected there.
std::string binary41(bool swap) {
    Binary b{swap, ""};
    b.text("$MeshFormat\n4.1 1 8\n");
    // The marker by which the reader tells the byte order: it starts at byte 20, after the 12
    // bytes of the section name and the 8 of the version line. Read in the wrong order it is
    // 16777216, not 1.
    b.put<std::int32_t>(1);
    b.text("\n$EndMeshFormat\n$Nodes\n");
    // The loop variable's type, not the int literals, makes each of these 8 bytes wide: blocks,
    // nodes, smallest and largest number.
    for (std::uint64_t v : {1, 6, 11, 60}) b.put(v);
    b.put<std::int32_t>(2), b.put<std::int32_t>(1), b.put<std::int32_t>(0), b.put<std::uint64_t>(6);
    // All the numbers come first and the coordinates after them, so a node's number and its x lie
    // far apart. The recorded offset has to be that of the x.
    for (const auto& n : kNodes) b.put(static_cast<std::uint64_t>(n[0]));
    for (const auto& n : kNodes) b.put(n[1]), b.put(n[2]), b.put(n[3]);
    b.text("\n$EndNodes\n$Elements\n");
    for (std::uint64_t v : {3, 4, 1, 8}) b.put(v);
    b.put<std::int32_t>(0), b.put<std::int32_t>(1), b.put<std::int32_t>(15), b.put<std::uint64_t>(1);
    b.put<std::uint64_t>(1), b.put<std::uint64_t>(60);
    b.put<std::int32_t>(1), b.put<std::int32_t>(1), b.put<std::int32_t>(1), b.put<std::uint64_t>(1);
    b.put<std::uint64_t>(2), b.put<std::uint64_t>(60), b.put<std::uint64_t>(11);
    b.put<std::int32_t>(2), b.put<std::int32_t>(1), b.put<std::int32_t>(3), b.put<std::uint64_t>(2);
    // Two records of five 8-byte values, 80 bytes in all: the element's number, then its four
    // nodes.
    for (std::uint64_t v : {7, 60, 11, 14, 15, 8, 11, 12, 13, 14}) b.put(v);
    b.text("\n$EndElements\n");
    return b.s;
}

// The 2.2 layout differs in more than the version: counts are ASCII lines, numbers take 4 bytes,
// and each node's number stands right before its coordinates in a 28-byte record.
std::string binary22(bool swap) {
    Binary b{swap, ""};
    b.text("$MeshFormat\n2.2 1 8\n");
    b.put<std::int32_t>(1);
    b.text("\n$EndMeshFormat\n$Nodes\n6\n");
    for (const auto& n : kNodes) b.put(static_cast<std::int32_t>(n[0])), b.put(n[1]), b.put(n[2]), b.put(n[3]);
    b.text("\n$EndNodes\n$Elements\n4\n");
    // A group's header gives the type, how many elements follow and how many tags each carries.
    // With two tags, the point element is four integers: 1, tags 0 and 1, node 60.
    b.put<std::int32_t>(15), b.put<std::int32_t>(1), b.put<std::int32_t>(2);
    for (std::int32_t v : {1, 0, 1, 60}) b.put(v);
    b.put<std::int32_t>(1), b.put<std::int32_t>(1), b.put<std::int32_t>(2);
    for (std::int32_t v : {2, 0, 1, 60, 11}) b.put(v);
    b.put<std::int32_t>(3), b.put<std::int32_t>(2), b.put<std::int32_t>(2);
    // Two quadrangles of seven integers each; the second starts at the 8.
    for (std::int32_t v : {7, 0, 1, 60, 11, 14, 15, 8, 0, 1, 11, 12, 13, 14}) b.put(v);
    b.text("\n$EndElements\n");
    return b.s;
}

// The same nodes in the same order as kNodes, so indices into the mesh agree with the other
// formats. It has no Z to fill in, so it is used without variant().
const char* const kMsh22 =
    "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n"
    "$Nodes\n6\n60 0 0 0\n11 1 0 0\n12 2 0 0\n13 2 1 0\n14 1 1 0\n15 0 1 0\n$EndNodes\n"
    "$Elements\n4\n1 15 2 0 1 60\n2 1 2 0 1 60 11\n7 3 2 0 1 60 11 14 15\n8 3 2 0 1 11 12 13 14\n$EndElements\n";

// Packs in the variations the reader must take: keywords in either case, a comment line, node 11
// without a z, "1." as a number, element 7 continued on a second line after a trailing comma, and
// data lines under keywords that are of no use to a mesh. The T3D2 is the line element; there is
// no point element.
const char* const kInp =
    "*HEADING\nplaca\n** a comment\n*NODE, NSET=ALL\n60, 0, 0, 0\n11, 1., 0\n12, 2, 0, 0\n"
    "13, 2, 1, 0\n14, 1, 1, 0\n15, 0, 1, 0\n*element, type=T3D2, elset=L\n1, 60, 11\n"
    "*ELEMENT, TYPE=CPS4R, ELSET=S\n7, 60, 11,\n 14, 15\n8, 11, 12, 13, 14\n*MATERIAL, NAME=A\n"
    "*ELASTIC\n210e9, 0.3\n";

TEST(MeshRead, EveryFormatAndByteOrderReadsTheSameMesh) {
    struct Case {
        const char* name;
        std::string bytes;
        MeshFormat format;
        bool binary;
    };
    // The upper-case extension in one row checks that the format is recognised whatever the case
    // of the name.
    const Case cases[] = {
        {"a.msh", variant(kMsh41, "0"), kMshGmsh4, false},
        {"a.msh", binary41(false), kMshGmsh4, true},
        {"a.msh", binary41(true), kMshGmsh4, true},   // big-endian, as the file's 1 says
        {"a.MSH", kMsh22, kMshGmsh2, false},
        {"a.msh", binary22(false), kMshGmsh2, true},
        {"a.msh", binary22(true), kMshGmsh2, true},
        {"a.inp", kInp, kMshInp, false},
    };
    for (const Case& c : cases) {
        const Mesh m = read(c.name, c.bytes);
        SCOPED_TRACE(std::string(c.name) + (c.binary ? " binary" : " text"));
        EXPECT_EQ(m.format, c.format);
        EXPECT_EQ(m.binary, c.binary);
        // The line and the point are not elements of the mesh, so of the four in the Gmsh files
        // two remain. It is an assertion because the next lines index them.
        ASSERT_EQ(m.elements.size(), 2u);
        EXPECT_EQ(m.elements[0].number, 7);
        EXPECT_EQ(m.elements[1].number, 8);
        EXPECT_STREQ(mshType(m, 1).name, "Q4");
        Node nodes[kShpMaxNodes];
        mshElementNodes(m, 1, nodes);   // nodes 11, 12, 13, 14
        EXPECT_EQ(nodes[0].x, 1);
        EXPECT_EQ(nodes[2].x, 2);
        EXPECT_EQ(nodes[2].y, 1);
        // refs holds indices into nodes, not the file's numbers: the first reference of element 7
        // leads to the node numbered 60.
        EXPECT_EQ(m.nodes[static_cast<std::size_t>(m.refs[0])].number, 60);
        EXPECT_EQ(m.lines, 1);
        // The .inp text has no counterpart of the Gmsh point element.
        EXPECT_EQ(m.points, c.format == kMshInp ? 0 : 1);
        EXPECT_TRUE(m.offPlane.empty());
    }
}

TEST(MeshRead, NodeOffsetsPointAtTheirCoordinates) {
    const std::string text = variant(kMsh41, "0");
    const Mesh m = read("a.msh", text);
    // In text the offset is that of the x itself. Eight characters are enough for these short
    // numbers, and stod stops at the blank after the first one.
    for (const MeshNode& n : m.nodes)
        EXPECT_EQ(std::stod(text.substr(static_cast<std::size_t>(n.offset), 8)), n.x) << n.number;
    // Host byte order, so that the eight bytes can be copied straight into a double below.
    const std::string bin = binary41(false);
    const Mesh b = read("a.msh", bin);
    for (const MeshNode& n : b.nodes) {
        double x;
        std::memcpy(&x, bin.data() + n.offset, 8);
        EXPECT_EQ(x, n.x) << n.number;
    }
    const Mesh i = read("a.inp", kInp);
    // In an .inp file the offset is that of the node's line, number included, not of its x. rfind
    // with position 0 tests for a prefix.
    for (const MeshNode& n : i.nodes)
        EXPECT_EQ(std::string(kInp + n.offset).rfind(std::to_string(n.number) + ",", 0), 0u);
}

TEST(MeshWrite, MovedNodesChangeOnlyTheirCoordinates) {
    // Node 14 (index 4) to a number longer than the old one, node 60 (index 0) to a shorter
    // one: every format, both byte orders.
    const std::vector<MeshMove> moves = {{4, 1.0 / 3.0, -2.5e-7, 1, 1}, {0, 0.25, 0.0, 0, 0}};
    // Each move names a node by index and gives the new x and y; its last two values equal the
    // coordinates the node has in these files, (1, 1) for node 14 and (0, 0) for node 60.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"a.msh", variant(kMsh41, "0")}, {"a.msh", binary41(false)}, {"a.msh", binary41(true)},
        {"a.msh", kMsh22},               {"a.msh", binary22(false)}, {"a.msh", binary22(true)},
        {"a.inp", kInp},
    };
    for (const auto& c : cases) {
        const Mesh m = read(c.name, c.bytes);
        SCOPED_TRACE(std::string(c.name) + (m.binary ? (m.swapped ? " big-endian" : " binary") : " text"));
        std::string out, error;
        ASSERT_EQ(mwrPatch(m, c.bytes, moves, &out, &error), 1) << error;
        const Mesh w = read(c.name, out);
        ASSERT_EQ(w.nodes.size(), m.nodes.size());
        // The patched bytes are read again and compared exactly, not within a tolerance. The
        // writer must thus give 1/3 enough digits in text to come back as the same double.
        for (std::size_t n = 0; n < m.nodes.size(); ++n) {
            double x = m.nodes[n].x, y = m.nodes[n].y;
            for (const MeshMove& mv : moves)
                if (static_cast<std::size_t>(mv.node) == n) x = mv.x, y = mv.y;
            EXPECT_EQ(w.nodes[n].x, x) << n;
            EXPECT_EQ(w.nodes[n].y, y) << n;
            EXPECT_EQ(w.nodes[n].z, m.nodes[n].z) << n;
        }
        // The bytes that differ: in binary exactly the two nodes' 16 bytes of x and y; in text
        // only the nodes' lines.
        if (m.binary) {
            // Doubles are overwritten in place, so the length cannot change and the bytes can be
            // compared position by position.
            ASSERT_EQ(out.size(), c.bytes.size());
            for (std::size_t i = 0; i < out.size(); ++i) {
                bool coordinate = false;
                for (const MeshMove& mv : moves) {
                    const std::size_t at = static_cast<std::size_t>(m.nodes[static_cast<std::size_t>(mv.node)].offset);
                    // x and y are the 16 bytes from the offset on. The z in the following 8 is
                    // outside the range and so must be unchanged.
                    coordinate = coordinate || (i >= at && i < at + 16);
                }
                if (!coordinate) {
                    EXPECT_EQ(out[i], c.bytes[i]) << "byte " << i;
                }
            }
        } else {
            // Splits at newlines, dropping them. For a last line without one, e is npos and substr
            // cuts the huge length to what is left.
            const auto lines = [](const std::string& t) {
                std::vector<std::string> v;
                std::size_t p = 0;
                while (p < t.size()) {
                    const std::size_t e = t.find('\n', p);
                    v.push_back(t.substr(p, e - p));
                    p = e == std::string::npos ? t.size() : e + 1;
                }
                return v;
            };
            const std::vector<std::string> a = lines(c.bytes), b = lines(out);
            // Equal counts are needed before the lines can be compared in pairs; they also show
            // that no line was added or lost.
            ASSERT_EQ(a.size(), b.size());
            int changed = 0;
            for (std::size_t i = 0; i < a.size(); ++i) changed += a[i] != b[i];
            // One line for each moved node. In MSH 4.1 text this is the coordinate line, since the
            // number stands on a line of its own.
            EXPECT_EQ(changed, 2);
        }
    }
    // The line of the inp file keeps its comma after a shorter number; a move back restores
    // the file exactly where the numbers were written shortest already.
    const Mesh i = read("a.inp", kInp);
    std::string out, error;
    // Node 14 is moved to where it already is, so its line must come out byte for byte as it was.
    ASSERT_EQ(mwrPatch(i, kInp, {{4, 1.0, 1.0, 1, 1}}, &out, &error), 1);
    EXPECT_EQ(out, kInp);
    ASSERT_EQ(mwrPatch(i, kInp, {{4, 0.5, 10.0, 1, 1}}, &out, &error), 1);
    EXPECT_NE(out.find("\n14, 0.5, 10, 0\n"), std::string::npos) << out;
    // A file changed since it was read is refused, the output untouched.
    std::string other = kInp;
    // The replacement has the same length, so the offsets recorded in i still point at the right
    // line; the refusal has to come from the coordinate that no longer agrees, 7 where 1 was read.
    other.replace(other.find("14, 1, 1"), 8, "14, 7, 1");
    // A value the writer would not produce, to show that a refusal leaves the output alone.
    out = "x";
    EXPECT_EQ(mwrPatch(i, other, {{4, 0.5, 10.0, 1, 1}}, &out, &error), 0);
    EXPECT_EQ(out, "x");
    EXPECT_NE(error.find("nó 14"), std::string::npos) << error;
    // The mesh has six nodes, so index 99 names none and the patch is refused.
    EXPECT_EQ(mwrPatch(i, kInp, {{99, 0.5, 10.0, 1, 1}}, &out, &error), 0);
}

TEST(MeshRead, AnElementOutOfThePlaneIsSetAside) {
    // Node 13 is a corner of element 8 alone, so raising it bends that element and leaves element
    // 7 flat.
    const Mesh m = read("a.msh", variant(kMsh41, "0.001"));
    ASSERT_EQ(m.elements.size(), 1u);
    EXPECT_EQ(m.elements[0].number, 7);
    ASSERT_EQ(m.offPlane.size(), 1u);
    // The entry is the file's element number, not an index: element 8 has no place in elements.
    EXPECT_EQ(m.offPlane[0], 8);
    // Rounding far below the element's size is no step out of the plane.
    EXPECT_EQ(read("a.msh", variant(kMsh41, "1e-17")).elements.size(), 2u);
}

TEST(MeshRead, OtherPlaneTypesAreCountedByName) {
    std::string s = variant(kMsh41, "0");
    // Type 2 in place of 3 makes the block one of triangles. The type belongs to the whole block,
    // so both elements have to lose a node; the next line shortens the other.
    s.replace(s.find("2 1 3 2\n7 60 11 14 15\n"), 22, "2 1 2 2\n7 60 11 14\n");
    s.replace(s.find("8 11 12 13 14"), 13, "8 11 12 13");
    const Mesh m = read("a.msh", s);
    EXPECT_STREQ(mshType(m, 0).name, "T3");
    std::string inp = kInp;
    // S4R also has four nodes, so the data lines stay well formed and only the type's name keeps
    // the elements out.
    inp.replace(inp.find("CPS4R"), 5, "S4R");
    const Mesh i = read("a.inp", inp);
    EXPECT_EQ(i.elements.size(), 0u);
    EXPECT_EQ(i.otherPlane, 2);
    // Two elements of the same type give the name once, while the count is of elements.
    EXPECT_EQ(i.otherPlaneTypes, "S4R");
}

TEST(MeshRead, BadFilesNameTheLineOrByteAndLeaveTheMeshAlone) {
    const std::string good = variant(kMsh41, "0");
    // Changes the first occurrence only. A pattern that is no longer found is reported here, which
    // tells a stale case apart from a reader that accepts a bad file.
    auto edit = [](std::string s, const std::string& from, const std::string& to) {
        const std::size_t k = s.find(from);
        EXPECT_NE(k, std::string::npos) << from;
        return k == std::string::npos ? s : s.replace(k, from.size(), to);
    };
    const std::string bin = binary41(false);
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    // Messages are matched as parts of the error, so some rows give only the telling piece. Byte
    // figures follow from the layout: cutting 40 bytes takes the 14 of the end marker and 26 of
    // the 80 bytes of the quadrangles, which leaves 54 from byte 444. Patterns with zero bytes are
    // built with an explicit length, and are written in little-endian order.
    const Case cases[] = {
        {"a.msh", good.substr(0, good.find("\n$EndNodes") + 1), "linha 29: o arquivo termina onde se esperava $EndNodes"},
        // Cut inside a block: what is left cannot hold the block's elements.
        {"a.msh", good.substr(0, good.find("8 11 12")), "linha 36: contagem absurda: 2 elementos não cabem nos 15 bytes restantes do arquivo (arquivo cortado ou contagem errada)"},
        {"a.msh", good.substr(0, good.find("14\n$EndElements") + 3), "linha 39: o arquivo termina onde se esperava $EndElements"},
        {"a.msh", "", "linha 1: o arquivo termina onde se esperava $MeshFormat"},
        {"a.msh", edit(good, "4.1 0 8", "3.0 0 8"), "linha 2: versão 3.0 do formato não é lida"},
        {"a.msh", edit(good, "4.1 0 8", "4.1 0 4"), "tamanho dos dados 4 não é lido"},
        {"a.msh", edit(good, "$Nodes\n2 6", "$Nodes\n2 7"), "os blocos têm 6 nós, o total declarado é 7"},
        {"a.msh", edit(good, "$Elements\n3 4", "$Elements\n3 3"), "os blocos têm mais elementos que o total declarado (3)"},
        {"a.msh", edit(good, "2 1 3 2", "2 1 999 2"), "linha 36: tipo de elemento 999 desconhecido"},
        {"a.msh", edit(good, "2 1 3 2", "2 1 34 2"), "tipo de elemento 34 desconhecido"},   // a polygon
        {"a.msh", edit(good, "8 11 12 13 14", "8 11 12 77 14"), "linha 38: o elemento 8 usa o nó 77, que não está no arquivo"},
        {"a.msh", edit(good, "\n12\n", "\n11\n"), "o número de nó 11 aparece duas vezes"},
        {"a.msh", edit(good, "8 11 12", "7 11 12"), "o número de elemento 7 aparece duas vezes"},
        {"a.msh", edit(good, "1 0 0 0.5 0", "1 0 0 0.5 nan"), "linha 24: esperado uma coordenada, lido \"nan\""},
        {"a.msh", edit(good, "$Nodes\n2 6 11 60", "$Nodes\n2 600000000000 11 60"), "contagem absurda: 600000000000 nós"},
        {"a.msh", edit(good, "$Elements\n3 4 1 8\n", "$Elements\n3 4000000000 1 8\n"), "linha 31: contagem absurda: 4000000000 elementos"},
        {"a.msh", edit(good, "$EndEntities", "$EndEntity"), "a seção $Entities não termina"},
        {"a.msh", edit(good, "$Nodes", "Nodes"), "esperado o início de uma seção ($Nome), lido \"Nodes\""},
        {"a.msh", edit(kMsh22, "$Nodes\n6\n60 0 0 0\n11 1 0 0\n12 2 0 0\n13 2 1 0\n14 1 1 0\n15 0 1 0\n$EndNodes\n", ""), "linha 4: seção $Elements antes da seção $Nodes"},
        {"a.msh", bin.substr(0, bin.size() - 40), "byte 444: contagem absurda: 2 elementos não cabem nos 54 bytes"},
        {"a.msh", bin.substr(0, 120), "byte 79: contagem absurda: 6 nós não cabem nos 41 bytes"},
        {"a.msh", edit(bin, std::string("\x01\0\0\0", 4), std::string("\x02\0\0\0", 4)), "byte 20: o inteiro 1 que marca a ordem dos bytes não está lá"},
        {"a.msh", edit(binary22(false), std::string("\x03\0\0\0\x02\0\0\0", 8), std::string("\x03\0\0\0\x09\0\0\0", 8)), "byte 304: grupo de 9 elementos além do total declarado (4)"},
        {"a.inp", edit(kInp, "*MATERIAL", "*INCLUDE, INPUT=mat.inp\n*MATERIAL"), "linha 17: *INCLUDE não é lido"},
        {"a.inp", edit(kInp, "8, 11, 12, 13, 14", "8, 11, 12, 13"), "linha 16: o elemento 8 (CPS4R) tem 3 nós, o tipo tem 4"},
        {"a.inp", edit(kInp, "13, 2, 1, 0", "13, 2, x, 0"), "linha 8: coordenada \"x\" não é um número"},
        {"a.inp", edit(kInp, "8, 11, 12, 13, 14", "8, 11, 12, 13, 99"), "linha 16: o elemento 8 usa o nó 99"},
        {"a.inp", edit(kInp, "TYPE=CPS4R, ", ""), "*ELEMENT sem TYPE="},
        {"a.inp", edit(kInp, "*NODE, NSET=ALL", "*NODE, SYSTEM=C"), "*NODE com SYSTEM=C não é lido"},
        {"a.inp", edit(kInp, "8, 11, 12, 13, 14\n", "8, 11, 12,\n"), "a linha termina em vírgula, mas a seguinte é uma palavra-chave"},
    };
    // A fresh mesh for each case, so nothing left by one can hide a fault in the next.
    for (const Case& c : cases) {
        Mesh m;
        m.points = 12345;   // what a failed read must leave as it was
        std::string error;
        EXPECT_FALSE(mshReadBytes(c.name, c.bytes.data(), c.bytes.size(), &m, &error)) << c.message;
        EXPECT_NE(error.find(c.message), std::string::npos) << "want: " << c.message << "\ngot:  " << error;
        EXPECT_EQ(m.points, 12345);
        // Faults such as an unknown node in the last element turn up after the nodes have been
        // read, so this fails if the reader fills the caller's mesh as it goes.
        EXPECT_TRUE(m.elements.empty() && m.nodes.empty());
    }
}

// A grid of side x side Q4 in text MSH 4.1 (nodes read many lines at a time) and the same in
// binary: the same nodes, the same offsets' contents, the same elements.
TEST(MeshRead, ManyTextNodesReadAsTheirBinaryTwin) {
    // 121 x 121 = 14641 nodes and 14400 elements, many more lines than the small texts have.
    const int side = 120, count = (side + 1) * (side + 1);
    std::string text = "$MeshFormat\n4.1 0 8\n$EndMeshFormat\n$Nodes\n1 " + std::to_string(count) +
                       " 1 " + std::to_string(count) + "\n2 1 0 " + std::to_string(count) + "\n";
    Binary bin{false, ""};
    bin.text("$MeshFormat\n4.1 1 8\n");
    bin.put<std::int32_t>(1);
    bin.text("\n$EndMeshFormat\n$Nodes\n");
    // The elements of a braced list must share one type, hence the explicit conversions.
    for (std::uint64_t v : {std::uint64_t{1}, std::uint64_t(count), std::uint64_t{1}, std::uint64_t(count)}) bin.put(v);
    bin.put<std::int32_t>(2), bin.put<std::int32_t>(1), bin.put<std::int32_t>(0), bin.put<std::uint64_t>(count);
    // Text and binary are built in the same loops, so the two cannot drift apart in order or
    // content.
    for (int k = 1; k <= count; ++k) text += std::to_string(k) + "\n", bin.put<std::uint64_t>(k);
    for (int k = 0; k < count; ++k) {
        // Multiples of 0.1 and 0.37 are mostly not exact in binary, so they have long decimal
        // forms that test the text conversion.
        const double x = (k % (side + 1)) * 0.1, y = (k / (side + 1)) * 0.37;
        char line[64];
        // 17 significant digits bring a double back exactly, which the equality checks below need.
        // The tab and the CRLF ending try separators that the small files lack.
        std::snprintf(line, sizeof line, "%.17g\t%.17g 0\r\n", x, y);
        text += line;
        bin.put(x), bin.put(y), bin.put(0.0);
    }
    text += "$EndNodes\n$Elements\n1 " + std::to_string(side * side) + " 1 " + std::to_string(side * side) +
            "\n2 1 3 " + std::to_string(side * side) + "\n";
    bin.text("\n$EndNodes\n$Elements\n");
    for (std::uint64_t v : {std::uint64_t{1}, std::uint64_t(side * side), std::uint64_t{1}, std::uint64_t(side * side)}) bin.put(v);
    bin.put<std::int32_t>(2), bin.put<std::int32_t>(1), bin.put<std::int32_t>(3), bin.put<std::uint64_t>(side * side);
    for (int j = 0, e = 1; j < side; ++j)
        for (int i = 0; i < side; ++i, ++e) {
            // The number of the cell's first corner; a row holds side + 1 nodes and numbering
            // starts at 1. The element number e runs on from row to row.
            const int a = j * (side + 1) + i + 1;
            // The corners go round the cell. The first element is 1 with nodes 1, 2, 123, 122; the
            // first of the second row is 121 with nodes 122, 123, 244, 243.
            const std::int64_t v[5] = {e, a, a + 1, a + side + 2, a + side + 1};
            for (std::int64_t x : v) text += std::to_string(x) + " ", bin.put<std::uint64_t>(static_cast<std::uint64_t>(x));
            text += "\n";
        }
    text += "$EndElements\n";
    bin.text("\n$EndElements\n");
    const Mesh t = read("a.msh", text), b = read("a.msh", bin.s);
    ASSERT_EQ(t.nodes.size(), static_cast<std::size_t>(count));
    ASSERT_EQ(b.nodes.size(), t.nodes.size());
    // Assertions stop at the first difference, where expectations could report thousands.
    for (std::size_t k = 0; k < t.nodes.size(); ++k) {
        ASSERT_EQ(t.nodes[k].number, b.nodes[k].number);
        ASSERT_EQ(t.nodes[k].x, b.nodes[k].x) << k;
        ASSERT_EQ(t.nodes[k].y, b.nodes[k].y) << k;
        // 24 characters hold the longest x written here, and stod stops at the tab after it.
        ASSERT_EQ(std::stod(text.substr(static_cast<std::size_t>(t.nodes[k].offset), 24)), t.nodes[k].x) << k;
    }
    // Both files list the nodes in the same order, so equal indices mean equal connectivity.
    EXPECT_EQ(t.refs, b.refs);
    EXPECT_EQ(t.elements.size(), static_cast<std::size_t>(side * side));
    // A fault deep in the lines read together is named at its own line.
    std::string bad = text;
    // 12 * 0.1 prints as 1.2000000000000002, so the first match is the 13th coordinate line, in
    // the first row of nodes. The leading newline and the tab make sure that it is a whole x.
    const std::size_t at = bad.find("\n1.2000000000000002\t");
    ASSERT_NE(at, std::string::npos);
    bad.replace(at + 1, 18, "1.2.0");
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(bad.begin(), bad.begin() + static_cast<long>(at) + 1, '\n'));
    Mesh m;
    std::string error;
    EXPECT_FALSE(mshReadBytes("a.msh", bad.data(), bad.size(), &m, &error));
    // Compared whole, unlike the table of bad files, so the quoted word must end at the tab.
    EXPECT_EQ(error, "linha " + std::to_string(line) + ": esperado uma coordenada, lido \"1.2.0\"");
}

TEST(MeshRead, GmshTypesTheProgramHas) {
    // Only gmsh's 3-, 6- and 10-node triangles and 4-, 8- and 9-node quadrangles are taken;
    // the 9-node triangle has the Q9's count but is another element.
    struct Case { int type; const char* name; };
    for (const Case& c : {Case{2, "T3"}, {3, "Q4"}, {9, "T6"}, {16, "Q8"}, {10, "Q9"}, {21, "T10"}}) {
        const int row = gmsProgramType(c.type);
        // The row is an index into shpTypes and is -1 for a type the program lacks, so it has to
        // be checked before it is used.
        ASSERT_GE(row, 0);
        EXPECT_STREQ(shpTypes[row].name, c.name);
        int dim = 0, nodes = 0;
        // The dimension and node count come from a separate lookup, which must agree with the
        // program's own table; otherwise a reader would take the wrong number of nodes per
        // element.
        EXPECT_TRUE(gmsTypeInfo(c.type, &dim, &nodes));
        EXPECT_EQ(dim, 2);
        EXPECT_EQ(nodes, shpTypes[row].count);
    }
    // Type 20 is that 9-node triangle: choosing a row by node count alone would make it a Q9.
    EXPECT_EQ(gmsProgramType(20), -1);
}

}  // namespace
