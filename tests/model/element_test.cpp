// The element file: reading (counts, coordinates, hostile input), writing, and saving that
// never loses the previous content of the chosen file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "element/element.h"

namespace {

// A stream holding text, positioned at its start.
std::FILE* streamOf(const std::string& text) {
    std::FILE* f = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), f);
    std::rewind(f);
    return f;
}

int readText(const std::string& text) {
    std::FILE* f = streamOf(text);
    const int ok = elmRead(f);
    std::fclose(f);
    return ok;
}

// Loads the T3 (0,0) (1,0) (0,1) that every reader case starts from.
void loadPrior() {
    ASSERT_EQ(readText("3 0 0 1 0 0 1"), 1);
}

std::string written() {
    std::FILE* f = std::tmpfile();
    elmWrite(f);
    std::string text(static_cast<std::size_t>(std::ftell(f)), '\0');
    std::rewind(f);
    text.resize(std::fread(&text[0], 1, text.size(), f));
    std::fclose(f);
    return text;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A fresh empty folder under the system's temporary folder, removed with its content.
struct Folder {
    std::string path;
    Folder() {
        path = (std::filesystem::temp_directory_path() / "elmtest.XXXXXX").string();
        if (!mkdtemp(&path[0])) ADD_FAILURE() << "cannot make " << path;
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

int entriesIn(const std::string& folder) {
    int count = 0;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") ++count;
        closedir(d);
    }
    return count;
}

// The reader over a prior T3: ok, the count afterwards, and node 1 when the read succeeded.
struct ReadCase {
    const char* what;
    std::string text;
    int ok;
    int nodes;
    double x1, y1;
};

const ReadCase kReads[] = {
    {"four pairs then text never read", "4 0 0 1 0 1 1 0 1 junk 1 2 #", 1, 4, 0, 0},
    {"pairs split over lines", "6\n2 3\n4 5 6 7\n8 9 10 11 12 13\n", 1, 6, 2, 3},
    {"explicit plus sign on the count", "+3 5 6 1 0 0 1", 1, 3, 5, 6},
    {"exponents", "3 1e3 -2.5E-1 0 0 1 1", 1, 3, 1000, -0.25},
    {"4.5 is a count of 4 and x1 = .5", "4.5 0 1 0 1 1 0 1", 1, 4, 0.5, 0},
    {"count 5 refused", "5 0 0 1 0 1 1 0 1 2 2", 0, 3, 0, 0},
    {"count 7 refused", "7 0 0 1 0 1 1 0 1 2 2 3 3 4 4", 0, 3, 0, 0},
    {"count 2 refused", "2 0 0 1 0", 0, 3, 0, 0},
    {"nine pairs: a Q9", "9 7 8 1 0 1 1 0 1 2 2 3 3 4 4 5 5 6 6", 1, 9, 7, 8},
    {"ten pairs: a T10", "10 -1 2 1 0 1 1 0 1 2 2 3 3 4 4 5 5 6 6 7 7", 1, 10, -1, 2},
    {"ten with nine pairs: element lost", "10 0 0 1 0 1 1 0 1 2 2 3 3 4 4 5 5 6 6", 0, 0, 0,
     0},
    {"count 11 refused", "11 0 0 1 0 1 1 0 1 2 2 3 3 4 4 5 5 6 6 7 7 8 8", 0, 3, 0, 0},
    {"count 0 refused", "0", 0, 3, 0, 0},
    {"negative count refused", "-4 0 0 1 0 1 1 0 1", 0, 3, 0, 0},
    {"empty file", "", 0, 3, 0, 0},
    {"only blanks", " \n\t\n", 0, 3, 0, 0},
    {"count not a number", "four 0 0 1 0 1 1 0 1", 0, 3, 0, 0},
    {"count that wraps to 4 in 32 bits", "4294967300 0 0 1 0 1 1 0 1", 0, 3, 0, 0},
    {"count of many digits", "3" + std::string(5000, '0') + " 0 0 1 0 0 1", 0, 3, 0, 0},
    {"eight with seven pairs: element lost", "8 0 0 2 0 2 2 0 2 1 0 2 1 1 2", 0, 0, 0, 0},
    {"count alone: element lost", "3", 0, 0, 0, 0},
    {"y missing at the end: element lost", "3 0 0 1 0 0", 0, 0, 0, 0},
    {"word among coordinates: element lost", "3 0 0 one 0 0 1", 0, 0, 0, 0},
    {"nan: element lost", "3 0 0 nan 0 0 1", 0, 0, 0, 0},
    {"inf: element lost", "3 0 0 1 inf 0 1", 0, 0, 0, 0},
    {"-infinity: element lost", "3 0 0 1 0 -infinity 1", 0, 0, 0, 0},
    {"overflow 1e999: element lost", "3 0 0 1 0 0 1e999", 0, 0, 0, 0},
    {"very long number overflows: element lost", "3 0 0 1 " + std::string(100000, '9') + " 0 1",
     0, 0, 0, 0},
    {"tiny number underflows to a finite value", "3 1e-999 0 1 0 0 1", 1, 3, 0, 0},
};

TEST(ElmRead, TableOfFiles) {
    for (const ReadCase& c : kReads) {
        SCOPED_TRACE(c.what);
        loadPrior();
        EXPECT_EQ(readText(c.text), c.ok);
        EXPECT_EQ(elmNumNodes, c.nodes);
        if (c.ok) {
            EXPECT_EQ(elmNodes[0].x, c.x1);
            EXPECT_EQ(elmNodes[0].y, c.y1);
        } else if (c.nodes == 3) {
            // a refused count leaves the prior element's nodes alone
            EXPECT_EQ(elmNodes[1].x, 1.0);
            EXPECT_EQ(elmNodes[2].y, 1.0);
        }
    }
}

TEST(ElmRead, StopsAfterTheLastPair) {
    std::FILE* f = streamOf("3 0 0 1 0 0 1 rest");
    ASSERT_EQ(elmRead(f), 1);
    char rest[8] = {};
    EXPECT_EQ(std::fscanf(f, "%7s", rest), 1);
    EXPECT_STREQ(rest, "rest");
    std::fclose(f);
}

TEST(ElmRead, RandomBytesNeverLeaveAHalfElement) {
    std::mt19937 rng(12345);
    for (int round = 0; round < 2000; ++round) {
        std::string text(rng() % 200, '\0');
        for (char& ch : text) ch = static_cast<char>(rng() % 256);
        if (round % 2) text = "8 " + text;  // reach the coordinate reader too
        const int ok = readText(text);
        if (ok) {
            EXPECT_NE(shpTypeOf(elmNumNodes), nullptr);
            for (int i = 0; i < elmNumNodes; ++i)
                EXPECT_TRUE(std::isfinite(elmNodes[i].x) && std::isfinite(elmNodes[i].y));
        }
    }
}

TEST(ElmFamily, ByCount) {
    const int kFamily[][2] = {{0, -1}, {3, 1}, {4, 0}, {6, 1}, {8, 0}, {9, 0}, {10, 1}};
    for (const auto& c : kFamily) {
        elmNumNodes = c[0];
        EXPECT_EQ(elmFamily(), c[1]) << c[0];
    }
    elmNumNodes = 0;
}

TEST(ElmWrite, SixSignificantDigitsRoundTrip) {
    ASSERT_EQ(readText("3 1.23456789 12345678.9 -0.000123456789 0.5 1e-7 2"), 1);
    const std::string text = written();
    EXPECT_EQ(text, "3\n1.23457 1.23457e+07\n-0.000123457 0.5\n1e-07 2\n");
    ASSERT_EQ(readText(text), 1);
    EXPECT_EQ(elmNodes[0].x, 1.23457);
    EXPECT_EQ(elmNodes[0].y, 12345700.0);
    EXPECT_EQ(elmNodes[1].x, -0.000123457);
}

TEST(ElmWrite, NothingWithoutElement) {
    elmNumNodes = 0;
    std::FILE* f = std::tmpfile();
    EXPECT_EQ(elmWrite(f), 0);
    EXPECT_EQ(std::ftell(f), 0);
    std::fclose(f);
}

TEST(ElmSave, ReplacesFileKeepingItsPermissions) {
    Folder folder;
    const std::string dir = folder.path;
    const std::string path = dir + "/q4.dat";
    writeFile(path, "old");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_EQ(readText("4 0 0 2 0 2 1 0 1"), 1);

    EXPECT_EQ(elmSaveFile(path), kElmSaved);
    EXPECT_EQ(fileText(path), "4\n0 0\n2 0\n2 1\n0 1\n");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(entriesIn(dir), 1);  // no temporary file left behind
}

TEST(ElmSave, NewFileGetsUmaskPermissions) {
    Folder folder;
    const std::string dir = folder.path;
    const std::string path = dir + "/new.dat";
    const mode_t mask = umask(022);
    ASSERT_EQ(readText("3 0 0 1 0 0 1"), 1);
    EXPECT_EQ(elmSaveFile(path), kElmSaved);
    umask(mask);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(fileText(path), "3\n0 0\n1 0\n0 1\n");
}

// Each failure keeps the old bytes of the target and leaves no temporary file.
TEST(ElmSave, FailuresKeepTheOldFile) {
    Folder folder;
    const std::string dir = folder.path;
    const std::string path = dir + "/keep.dat";
    writeFile(path, "old bytes\n");

    elmNumNodes = 0;
    EXPECT_EQ(elmSaveFile(path), kElmNothingToSave);
    EXPECT_EQ(fileText(path), "old bytes\n");

    ASSERT_EQ(readText("3 0 0 1 0 0 1"), 1);
    // A full disk: the writes into the temporary stream fail at the flush.
    const std::string tmpPath = dir + "/keep.dat.tmp";
    writeFile(tmpPath, "");
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(elmSaveStream(full, tmpPath, path), kElmSaveFailed);
    EXPECT_EQ(fileText(path), "old bytes\n");
    EXPECT_EQ(access(tmpPath.c_str(), F_OK), -1);

    // A folder of that name cannot be replaced by a file.
    const std::string sub = dir + "/sub";
    ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
    EXPECT_EQ(elmSaveFile(sub), kElmSaveFailed);

    // No temporary file can be made in a folder that does not exist.
    EXPECT_EQ(elmSaveFile(dir + "/none/x.dat"), kElmCannotOpen);
    EXPECT_EQ(entriesIn(dir), 2);  // keep.dat and sub only
    EXPECT_EQ(fileText(path), "old bytes\n");
}

TEST(ElmSave, LongPath) {
    Folder folder;
    std::string dir = folder.path;
    for (int i = 0; i < 4; ++i) {
        dir += "/" + std::string(100, 'd');
        ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    }
    const std::string path = dir + "/" + std::string(150, 'f') + ".dat";
    ASSERT_GT(path.size(), 255u);
    ASSERT_EQ(readText("3 0 0 1 0 0 1"), 1);
    EXPECT_EQ(elmSaveFile(path), kElmSaved);
    EXPECT_EQ(fileText(path), "3\n0 0\n1 0\n0 1\n");
}

}  // namespace
