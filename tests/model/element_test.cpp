// The element file: reading (counts, coordinates, hostile input), writing, and saving that
// never loses the previous content of the chosen file.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>

#include <dirent.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "element/element.h"

namespace {

// A stream holding text, positioned at its start.
std::FILE* streamOf(const std::string& text) {
    // The file behind std::tmpfile has no name to clean up and goes away when the caller closes
    // the stream.
    std::FILE* f = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), f);
    // C requires a repositioning call between writing and reading the same stream; without this
    // one a reader would also start at the end of the text.
    std::rewind(f);
    return f;
}

// Runs elmRead over text and returns its result. The element itself stays in the globals
// elmNumNodes and elmNodes, where the tests look for it afterwards.
int readText(const std::string& text) {
    std::FILE* f = streamOf(text);
    const int ok = elmRead(f);
    std::fclose(f);
    return ok;
}

// Loads the T3 (0,0) (1,0) (0,1) that every reader case starts from.
void loadPrior() {
    // The text is the count 3 and then its pairs, so elmNodes[1].x and elmNodes[2].y are both 1,
    // the values a refused read is checked against. A fatal assertion here leaves this function
    // alone: the failure is recorded, but the calling test goes on.
    ASSERT_EQ(readText("3 0 0 1 0 0 1"), 1);
}

// Returns as a string what elmWrite produces for the element now held in the globals.
std::string written() {
    std::FILE* f = std::tmpfile();
    elmWrite(f);
    // The stream began empty, so the position after writing is the length of the text. It has to
    // be taken before the rewind, which sets it back to 0.
    std::string text(static_cast<std::size_t>(std::ftell(f)), '\0');
    std::rewind(f);
    text.resize(std::fread(&text[0], 1, text.size(), f));
    std::fclose(f);
    return text;
}

// Gives the whole content of the file. A file that cannot be opened gives "", so a comparison with
// expected bytes fails instead of throwing.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::string& path, const std::string& text) {
    // The unnamed stream is destroyed, and so flushed and closed, at the end of this statement;
    // the bytes are in the file before the caller goes on. Earlier content is truncated.
    std::ofstream(path, std::ios::binary) << text;
}

// A fresh empty folder under the system's temporary folder, removed with its content.
struct Folder {
    std::string path;
    Folder() {
        path = (std::filesystem::temp_directory_path() / "elmtest.XXXXXX").string();
        // mkdtemp overwrites the six X's inside path itself, so path names the real folder from
        // here on. The failure is recorded with the non-fatal macro because the fatal ones return
        // from the function, which a constructor does not allow.
        if (!mkdtemp(&path[0])) ADD_FAILURE() << "cannot make " << path;
    }
    ~Folder() {
        // With an error code remove_all reports trouble through ec; an exception leaving a
        // destructor would end the whole test program.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// Counts the names in a folder, hidden ones included, so that a temporary file left by a save
// shows up as one entry too many. A folder that cannot be opened counts as 0.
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
    // Expected elmNumNodes after the read. In a failing row, 3 means that the count was refused
    // and the prior T3 is still there, and 0 that the count was accepted but the coordinates
    // failed, which loses the prior element too.
    int nodes;
    // Compared exactly, and just in the rows where ok is 1; failing rows fill them with 0.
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
        // Loaded again for each row, because the row before may have replaced or lost the element.
        loadPrior();
        EXPECT_EQ(readText(c.text), c.ok);
        EXPECT_EQ(elmNumNodes, c.nodes);
        if (c.ok) {
            // Exact equality is meant: the reader must give the same double as the literal in the
            // table. For 1e-999 that is 0.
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
    // Room for the 7 characters that %7s allows and the terminating null.
    char rest[8] = {};
    // %7s skips blanks first, so the check holds whether or not the reader consumed the blank
    // after the last number.
    EXPECT_EQ(std::fscanf(f, "%7s", rest), 1);
    EXPECT_STREQ(rest, "rest");
    std::fclose(f);
}

TEST(ElmRead, RandomBytesNeverLeaveAHalfElement) {
    // A fixed seed makes each run try the same texts, so a failing round can be repeated.
    std::mt19937 rng(12345);
    for (int round = 0; round < 2000; ++round) {
        // Lengths run from 0 to 199, so the empty file occurs among the texts.
        std::string text(rng() % 200, '\0');
        for (char& ch : text) ch = static_cast<char>(rng() % 256);
        if (round % 2) text = "8 " + text;  // reach the coordinate reader too
        const int ok = readText(text);
        // Most random texts may well be refused; the rule checked is that an accepted one leaves a
        // count with a known type and finite coordinates in all its nodes.
        if (ok) {
            EXPECT_NE(shpTypeOf(elmNumNodes), nullptr);
            for (int i = 0; i < elmNumNodes; ++i)
                EXPECT_TRUE(std::isfinite(elmNodes[i].x) && std::isfinite(elmNodes[i].y));
        }
    }
}

// Only regular files are opened for reading, and nothing waits: a pipe that nobody writes
// and a device give no stream at once.
TEST(ElmOpen, OnlyRegularFilesAndNeverWaits) {
    Folder folder;
    const std::string d = folder.path;
    writeFile(d + "/q4.dat", "4 0 0 1 0 1 1 0 1");
    // The target is relative and is resolved from the link's own folder, so it finds q4.dat
    // whatever the working folder of the test.
    ASSERT_EQ(symlink("q4.dat", (d + "/link.dat").c_str()), 0);
    ASSERT_EQ(mkfifo((d + "/pipe.dat").c_str(), 0644), 0);
    struct Case {
        std::string path;
        bool opens;
    };
    const Case cases[] = {
        {d + "/q4.dat", true},      {d + "/link.dat", true}, {d + "/pipe.dat", false},
        {"/dev/zero", false},        {d, false},              {d + "/none.dat", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A blocking open of the pipe would hang here, since no process has its other end open.
        std::FILE* f = elmOpenForReading(c.path);
        EXPECT_EQ(f != nullptr, c.opens);
        if (f != nullptr) {
            EXPECT_EQ(elmRead(f), 1);
            std::fclose(f);
        }
    }
}

TEST(ElmFamily, ByCount) {
    // Each pair is a node count and the family expected for it: 1 for the triangles, 0 for the
    // quadrilaterals and -1 when there is no element.
    const int kFamily[][2] = {{0, -1}, {3, 1}, {4, 0}, {6, 1}, {8, 0}, {9, 0}, {10, 1}};
    for (const auto& c : kFamily) {
        // Sets the count directly, without reading nodes; the line after the loop sets it back to
        // 0 so that no count without matching nodes remains for later tests.
        elmNumNodes = c[0];
        EXPECT_EQ(elmFamily(), c[1]) << c[0];
    }
    elmNumNodes = 0;
}

TEST(ElmWrite, SixSignificantDigitsRoundTrip) {
    // Each value exercises the rounding differently: 12345678.9 is written as 1.23457e+07 and
    // reads back as 12345700, so the round trip keeps the six written digits and not the original
    // number.
    ASSERT_EQ(readText("3 1.23456789 12345678.9 -0.000123456789 0.5 1e-7 2"), 1);
    const std::string text = written();
    EXPECT_EQ(text, "3\n1.23457 1.23457e+07\n-0.000123457 0.5\n1e-07 2\n");
    ASSERT_EQ(readText(text), 1);
    EXPECT_EQ(elmNodes[0].x, 1.23457);
    EXPECT_EQ(elmNodes[0].y, 12345700.0);
    EXPECT_EQ(elmNodes[1].x, -0.000123457);
}

// A decimal comma in the process's locale changes neither what a file means nor what is
// written.
TEST(ElmReadWrite, PointWhateverTheLocale) {
    // Copied into a string because a later setlocale call may overwrite the text it returned. A
    // null locale asks for the name and changes nothing.
    const std::string was = std::setlocale(LC_NUMERIC, nullptr);
    // On success this call has already switched the whole process to a decimal comma, which is why
    // the old name is restored at the end.
    if (std::setlocale(LC_NUMERIC, "pt_BR.UTF-8") == nullptr) {
        GTEST_SKIP() << "the locale pt_BR.UTF-8 is not installed";
    }
    // 0x1p-2 is hexadecimal for 1 x 2^-2 = 0.25. The "9,5" stands after the third pair, where the
    // reader has already stopped.
    EXPECT_EQ(readText("3 9.42 8.73 1e-7 -0.5 2.5E3 0x1p-2 9,5"), 1);
    EXPECT_EQ(elmNodes[0].x, 9.42);
    EXPECT_EQ(elmNodes[0].y, 8.73);
    EXPECT_EQ(elmNodes[2].y, 0.25);
    EXPECT_EQ(written(), "3\n9.42 8.73\n1e-07 -0.5\n2500 0.25\n");
    // The comma ends the number 0, and ",5" is no number: the element is lost.
    EXPECT_EQ(readText("3 0 0 1 0 0,5 1"), 0);
    EXPECT_EQ(elmNumNodes, 0);
    std::setlocale(LC_NUMERIC, was.c_str());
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
    // 0640 differs from what a new file gets under the common umask 022, 0644, so finding it after
    // the save shows that it was carried over.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_EQ(readText("4 0 0 2 0 2 1 0 1"), 1);

    EXPECT_EQ(elmSaveFile(path), kElmSaved);
    EXPECT_EQ(fileText(path), "4\n0 0\n2 0\n2 1\n0 1\n");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask drops the file type bits, which st_mode holds beside the permissions.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(entriesIn(dir), 1);  // no temporary file left behind
}

TEST(ElmSave, NewFileGetsUmaskPermissions) {
    Folder folder;
    const std::string dir = folder.path;
    const std::string path = dir + "/new.dat";
    // Fixes the mask so that the result does not depend on who runs the tests: 0666 without 022 is
    // 0644. The mask belongs to the whole process, so the old one is put back after the save.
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
    // A folder of that name is not opened for writing, as a plain open would not.
    const std::string sub = dir + "/sub";
    ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
    EXPECT_EQ(elmSaveFile(sub), kElmCannotOpen);

    // No temporary file can be made in a folder that does not exist.
    EXPECT_EQ(elmSaveFile(dir + "/none/x.dat"), kElmCannotOpen);
    EXPECT_EQ(entriesIn(dir), 2);  // keep.dat and sub only
    EXPECT_EQ(fileText(path), "old bytes\n");
}

// ---- What a save keeps of what the user owns ----------------------------------------------

// The user a save runs as: the unprivileged "nobody" when the tests run as root (root may
// write any file, so refusals can only be seen as another user), else the user running them.
struct User {
    uid_t uid;
    gid_t gid;
};

User saver() {
    if (geteuid() == 0) {
        // Without an account of that name the function falls through to the effective ids, which
        // are then root's, and saveAs makes the save without a child.
        if (const passwd* pw = getpwnam("nobody")) return {pw->pw_uid, pw->pw_gid};
    }
    return {geteuid(), getegid()};
}

// Gives a fixture file to the saving user (only root can).
void giveTo(const std::string& path, User u) {
    if (geteuid() == 0) {
        // lchown changes a link itself and not the file it leads to. When the tests do not run as
        // root nothing is needed, as the fixtures already belong to the user who made them.
        ASSERT_EQ(lchown(path.c_str(), u.uid, u.gid), 0) << path;
    }
}

// elmSaveFile as the saving user: in a child process that drops root's privileges, when the
// tests run as root.
int saveAs(User u, const std::string& path) {
    if (geteuid() != 0 || u.uid == 0) return elmSaveFile(path);
    // Empties the output buffers before the fork; otherwise the child would inherit a copy of
    // pending text that could be written twice.
    std::fflush(nullptr);
    // The child is needed because a process that has given up root through setuid cannot take it
    // back for the next case. It inherits a copy of the loaded element, so the caller must have
    // read one before this.
    const pid_t pid = fork();
    if (pid == 0) {
        // The order matters: changing the groups needs root, so setuid comes last. setgroups
        // replaces root's supplementary groups, which could otherwise still grant access to a
        // file.
        if (setgroups(1, &u.gid) != 0 || setgid(u.gid) != 0 || setuid(u.uid) != 0) _exit(100);
        // The result travels as the exit status, shifted by 10: a result of 0 leaves as 10 and the
        // parent turns it back into 0. A failed drop of privileges, 100, arrives as 90. _exit
        // keeps the child from running the test program's own exit handlers.
        _exit(elmSaveFile(path) + 10);
    }
    int status = 0;
    // 99 stands for a child that could not be waited for or was ended by a signal.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return 99;
    return WEXITSTATUS(status) - 10;
}

struct stat statOf(const std::string& path) {
    struct stat st {};
    // lstat looks at a link itself, which the S_ISLNK checks depend on. If it fails, the caller
    // gets a zeroed struct along with the recorded failure.
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st;
}

const char* const kOld = "old\n";
// What elmWrite gives for the Q4 that KeepsWhatTheUserOwns loads before each save; the two must
// change together.
const char* const kNew = "4\n0 0\n2 0\n2 1\n0 1\n";

// Who saves: the user of saver(), or root saving a file of that user's.
enum class By { User, Root };

// One case: set up prepares files in its own folder d, owned by the user u of saver(), and
// returns the path to save (or "" when this machine cannot make the fixture); check looks at
// what the save left.
struct SaveCase {
    const char* what;
    By by;
    bool needsRoot;   // the fixture gives files to other users
    // Runs in the test process, as root when the tests do, and not as the saving user; check does
    // the same.
    std::function<std::string(const std::string& d, User u)> setUp;
    int result;
    std::function<void(const std::string& d, User u)> check;
};

const SaveCase kSaves[] = {
    {"replaced beside, with its permissions, leaving no temporary file", By::User, false,
     [](const std::string& d, User u) {
         writeFile(d + "/a.dat", kOld);
         chmod((d + "/a.dat").c_str(), 0640);
         giveTo(d + "/a.dat", u);
         return d + "/a.dat";
     },
     kElmSaved,
     [](const std::string& d, User) {
         EXPECT_EQ(fileText(d + "/a.dat"), kNew);
         EXPECT_EQ(statOf(d + "/a.dat").st_mode & 07777, 0640u);
         EXPECT_EQ(entriesIn(d), 1);
     }},
    {"a read-only file is refused and untouched", By::User, false,
     [](const std::string& d, User u) {
         writeFile(d + "/ro.dat", kOld);
         // The folder stays writable, so replacing the file by a rename would be possible; the
         // refusal has to come from the permissions of the file itself.
         chmod((d + "/ro.dat").c_str(), 0444);
         giveTo(d + "/ro.dat", u);
         return d + "/ro.dat";
     },
     kElmCannotOpen,
     [](const std::string& d, User) {
         EXPECT_EQ(fileText(d + "/ro.dat"), kOld);
         EXPECT_EQ(entriesIn(d), 1);
     }},
    {"a relative link is written through and stays a link", By::User, false,
     [](const std::string& d, User u) {
         writeFile(d + "/real.dat", kOld);
         giveTo(d + "/real.dat", u);
         symlink("real.dat", (d + "/link.dat").c_str());
         return d + "/link.dat";
     },
     kElmSaved,
     [](const std::string& d, User) {
         EXPECT_TRUE(S_ISLNK(statOf(d + "/link.dat").st_mode));
         EXPECT_EQ(fileText(d + "/real.dat"), kNew);
     }},
    {"a chain of links into another folder, the last one absolute", By::User, false,
     [](const std::string& d, User u) {
         mkdir((d + "/sub").c_str(), 0755);
         giveTo(d + "/sub", u);
         writeFile(d + "/sub/real.dat", kOld);
         giveTo(d + "/sub/real.dat", u);
         // The chain is rel.dat to sub/abs.dat to sub/real.dat. The relative first step counts
         // from d, the folder of the link, and the save must leave both links in place.
         symlink((d + "/sub/real.dat").c_str(), (d + "/sub/abs.dat").c_str());
         symlink("sub/abs.dat", (d + "/rel.dat").c_str());
         return d + "/rel.dat";
     },
     kElmSaved,
     [](const std::string& d, User) {
         EXPECT_TRUE(S_ISLNK(statOf(d + "/rel.dat").st_mode));
         EXPECT_TRUE(S_ISLNK(statOf(d + "/sub/abs.dat").st_mode));
         EXPECT_EQ(fileText(d + "/sub/real.dat"), kNew);
         EXPECT_EQ(entriesIn(d + "/sub"), 2);
     }},
    {"a dangling link creates the file it points at", By::User, false,
     [](const std::string& d, User) {
         symlink("later.dat", (d + "/link.dat").c_str());
         return d + "/link.dat";
     },
     kElmSaved,
     [](const std::string& d, User) {
         EXPECT_TRUE(S_ISLNK(statOf(d + "/link.dat").st_mode));
         EXPECT_EQ(fileText(d + "/later.dat"), kNew);
     }},
    {"a name of 255 bytes, the longest there is", By::User, false,
     [](const std::string& d, User u) {
         // 251 letters and ".dat" make 255 bytes, so a temporary name formed by adding anything to
         // this one would be too long.
         const std::string p = d + "/" + std::string(251, 'n') + ".dat";
         writeFile(p, kOld);
         giveTo(p, u);
         return p;
     },
     kElmSaved,
     [](const std::string& d, User) {
         EXPECT_EQ(fileText(d + "/" + std::string(251, 'n') + ".dat"), kNew);
         EXPECT_EQ(entriesIn(d), 1);
     }},
    {"a writable file in a folder the user cannot write is written in place", By::User, false,
     [](const std::string& d, User u) {
         writeFile(d + "/in.dat", kOld);
         giveTo(d + "/in.dat", u);
         // Without write permission on the folder no entry can be created or renamed there, so the
         // new bytes can reach the file just by writing into it.
         chmod(d.c_str(), 0555);
         return d + "/in.dat";
     },
     kElmSaved,
     [](const std::string& d, User) {
         // Gives the write permission back, without which an ordinary user's Folder could not
         // remove the content at the end.
         chmod(d.c_str(), 0755);
         EXPECT_EQ(fileText(d + "/in.dat"), kNew);
         EXPECT_EQ(entriesIn(d), 1);
     }},
    {"no new file in a folder the user cannot write", By::User, false,
     [](const std::string& d, User) {
         chmod(d.c_str(), 0555);
         return d + "/new.dat";
     },
     kElmCannotOpen,
     [](const std::string& d, User) {
         chmod(d.c_str(), 0755);
         EXPECT_EQ(entriesIn(d), 0);
     }},
    {"hard links stay one file", By::User, false,
     [](const std::string& d, User u) {
         writeFile(d + "/one.dat", kOld);
         giveTo(d + "/one.dat", u);
         // Both names now share one inode. A rename over one.dat would give it a new inode and
         // leave the old bytes under two.dat.
         link((d + "/one.dat").c_str(), (d + "/two.dat").c_str());
         return d + "/one.dat";
     },
     kElmSaved,
     [](const std::string& d, User) {
         EXPECT_EQ(statOf(d + "/one.dat").st_ino, statOf(d + "/two.dat").st_ino);
         EXPECT_EQ(fileText(d + "/two.dat"), kNew);
     }},
    {"root saving another user's file keeps its owner, group and permissions", By::Root, true,
     [](const std::string& d, User u) {
         writeFile(d + "/theirs.dat", kOld);
         chmod((d + "/theirs.dat").c_str(), 0604);
         giveTo(d + "/theirs.dat", u);
         return d + "/theirs.dat";
     },
     kElmSaved,
     [](const std::string& d, User u) {
         const struct stat st = statOf(d + "/theirs.dat");
         EXPECT_EQ(st.st_uid, u.uid);
         EXPECT_EQ(st.st_gid, u.gid);
         EXPECT_EQ(st.st_mode & 07777, 0604u);
         EXPECT_EQ(fileText(d + "/theirs.dat"), kNew);
         EXPECT_EQ(entriesIn(d), 1);
     }},
    {"a group-writable file of root saved by the user keeps root as its owner", By::User, true,
     [](const std::string& d, User u) {
         writeFile(d + "/roots.dat", kOld);
         chmod((d + "/roots.dat").c_str(), 0664);
         // The user may write this file through its group alone. An unprivileged process cannot
         // give a file to root, so a replacement made by the user would change the owner.
         chown((d + "/roots.dat").c_str(), 0, u.gid);
         return d + "/roots.dat";
     },
     kElmSaved,
     [](const std::string& d, User) {
         EXPECT_EQ(statOf(d + "/roots.dat").st_uid, 0u);
         EXPECT_EQ(fileText(d + "/roots.dat"), kNew);
     }},
    {"a pipe that nobody reads is not waited for", By::User, false,
     [](const std::string& d, User u) {
         // A plain open for writing waits until some process opens the pipe for reading, which
         // would hang the test here.
         mkfifo((d + "/pipe").c_str(), 0666);
         giveTo(d + "/pipe", u);
         return d + "/pipe";
     },
     kElmCannotOpen,
     [](const std::string& d, User) { EXPECT_TRUE(S_ISFIFO(statOf(d + "/pipe").st_mode)); }},
    {"a device is written, never replaced", By::User, true,
     [](const std::string& d, User u) {
         // makedev(1, 3) is the null device on Linux. Creating it can be refused even to root, as
         // in a container; the empty path then makes the test skip the case.
         if (mknod((d + "/null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) return std::string();
         giveTo(d + "/null", u);
         return d + "/null";
     },
     kElmSaved,
     [](const std::string& d, User) { EXPECT_TRUE(S_ISCHR(statOf(d + "/null").st_mode)); }},
};

// The save as users meet it: when the tests run as root, the unprivileged user saves, since
// for root every permission check passes.
TEST(ElmSave, KeepsWhatTheUserOwns) {
    Folder folder;
    // mkdtemp creates the folder with 0700, through which the unprivileged user could not reach
    // the case folders inside it.
    ASSERT_EQ(chmod(folder.path.c_str(), 0755), 0);
    int number = 0;
    for (const SaveCase& c : kSaves) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && geteuid() != 0) {
            std::printf("  skipped, needs root: %s\n", c.what);
            continue;
        }
        const User owner = saver();
        // The fixtures belong to owner in either case; u differs from it when root is the one who
        // saves.
        const User u = c.by == By::Root ? User{0, 0} : owner;
        const std::string d = folder.path + "/" + std::to_string(++number);
        ASSERT_EQ(mkdir(d.c_str(), 0755), 0);
        // The saving user must own the case folder to be able to create a temporary file in it.
        giveTo(d, owner);
        const std::string path = c.setUp(d, owner);
        if (path.empty()) {
            std::printf("  skipped, cannot be set up here: %s\n", c.what);
            continue;
        }
        // Must come before saveAs, whose child saves its copy of this element.
        ASSERT_EQ(readText("4 0 0 2 0 2 1 0 1"), 1);
        EXPECT_EQ(saveAs(u, path), c.result);
        c.check(d, owner);
    }
}

TEST(ElmSave, LongPath) {
    Folder folder;
    std::string dir = folder.path;
    for (int i = 0; i < 4; ++i) {
        // Each level adds 101 bytes, 404 in all, and the file name and its slash another 155.
        // Every single name stays within 255 bytes, so it is the path as a whole that is long.
        dir += "/" + std::string(100, 'd');
        ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    }
    const std::string path = dir + "/" + std::string(150, 'f') + ".dat";
    // Guards the purpose of the test: the path must exceed the 255 bytes allowed for one name.
    ASSERT_GT(path.size(), 255u);
    ASSERT_EQ(readText("3 0 0 1 0 0 1"), 1);
    EXPECT_EQ(elmSaveFile(path), kElmSaved);
    EXPECT_EQ(fileText(path), "3\n0 0\n1 0\n0 1\n");
}

}  // namespace
