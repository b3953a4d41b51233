// The safe writer under faults: every system call of a replacement made to fail in turn, the
// passing failures of the temporary file, and links that a plain open refuses. The old
// content must survive every failed write, and no temporary file may stay behind.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <dirent.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "element/safefile.h"

namespace {

struct Folder {
    std::string path;
    Folder() {
        char name[] = "/tmp/zemlo-safefile-XXXXXX";
        path = mkdtemp(name);
    }
    ~Folder() { std::system(("rm -rf '" + path + "'").c_str()); }
};

void writeText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

std::string textOf(const std::string& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

int entriesIn(const std::string& dir) {
    int count = 0;
    DIR* d = opendir(dir.c_str());
    while (dirent* e = readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") ++count;
    closedir(d);
    return count;
}

// The fault of one case: the call that fails, the errno it sets, and for writes how many
// bytes a first, partial write takes before the failure (0: the first write fails).
enum class Call { Mkstemp, Write, Fsync, Close, Rename };
struct Fault {
    Call call;
    int error;
    int partial;
};
Fault fault;
bool partialDone;

int failingMkstemp(char* name) {
    if (fault.call == Call::Mkstemp) {
        errno = fault.error;
        return -1;
    }
    return sflSystemCalls().mkstemp(name);
}
ssize_t failingWrite(int fd, const void* data, size_t size) {
    if (fault.call != Call::Write) return sflSystemCalls().write(fd, data, size);
    if (fault.partial > 0 && !partialDone) {
        partialDone = true;
        return sflSystemCalls().write(fd, data, static_cast<size_t>(fault.partial));
    }
    errno = fault.error;
    return -1;
}
int failingFsync(int fd) {
    if (fault.call != Call::Fsync) return sflSystemCalls().fsync(fd);
    errno = fault.error;
    return -1;
}
int failingClose(int fd) {
    const int result = sflSystemCalls().close(fd);   // the descriptor goes whatever is said
    if (fault.call != Call::Close) return result;
    errno = fault.error;
    return -1;
}
int failingRename(const char* from, const char* to) {
    if (fault.call != Call::Rename) return sflSystemCalls().rename(from, to);
    errno = fault.error;
    return -1;
}

const SflCalls kFailing = {failingMkstemp, sflSystemCalls().open, failingWrite,
                           failingFsync,   failingClose,          failingRename};

// Runs body as the unprivileged user "nobody" when the tests run as root (root passes every
// permission check, which users never do), in a child process that owns the folder; else as
// the user running the tests. Failures in the child are reported by its exit status.
void asUser(const std::string& folder, const std::function<void()>& body) {
    const passwd* pw = geteuid() == 0 ? getpwnam("nobody") : nullptr;
    if (pw == nullptr) {
        body();
        return;
    }
    ASSERT_EQ(chown(folder.c_str(), pw->pw_uid, pw->pw_gid), 0);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (setgroups(1, &pw->pw_gid) != 0 || setgid(pw->pw_gid) != 0 || setuid(pw->pw_uid) != 0)
            _exit(100);
        body();
        std::fflush(nullptr);
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged run failed (see above)";
}

class SafeFile : public ::testing::Test {
protected:
    void TearDown() override { sflSetCalls(nullptr); }
    Folder folder;
};

const char* const kOld = "old content\n";
const std::string kNew(5000, 'n');

// Each step of a replacement made to fail in turn in dir: the old content survives and no
// temporary file stays behind.
void faultTable(const std::string& dir) {
    struct Case {
        const char* what;
        Fault fault;
    };
    const Case cases[] = {
        {"no free inode for the temporary file", {Call::Mkstemp, ENOSPC, 0}},
        {"the quota is used up", {Call::Mkstemp, EDQUOT, 0}},
        {"no descriptor left", {Call::Mkstemp, EMFILE, 0}},
        {"an input/output error at the temporary file", {Call::Mkstemp, EIO, 0}},
        {"the disk fills at the first write", {Call::Write, ENOSPC, 0}},
        {"the disk fills after part of the bytes", {Call::Write, ENOSPC, 100}},
        {"the sync fails", {Call::Fsync, EIO, 0}},
        {"the close reports a lost write", {Call::Close, EIO, 0}},
        {"the rename fails", {Call::Rename, EIO, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir + "/a.dat";
        writeText(path, kOld);
        fault = c.fault;
        partialDone = false;
        sflSetCalls(&kFailing);
        EXPECT_EQ(sflWrite(path, kNew), kSflFailed);
        sflSetCalls(nullptr);
        EXPECT_EQ(textOf(path), kOld);
        EXPECT_EQ(entriesIn(dir), 1);   // no temporary file left
    }
    // Without a fault the same write replaces the file.
    EXPECT_EQ(sflWrite(dir + "/a.dat", kNew), kSflWritten);
    EXPECT_EQ(textOf(dir + "/a.dat"), kNew);
}

}  // namespace

TEST_F(SafeFile, EveryFailedStepKeepsTheOldFile) {
    asUser(folder.path, [&] { faultTable(folder.path); });
}

// A folder where no temporary file can ever be made (as a folder the user may not write) is
// the one case where the file is written in place.
TEST_F(SafeFile, LastingRefusalOfTheTemporaryFileWritesInPlace) {
    const std::string path = folder.path + "/a.dat";
    writeText(path, kOld);
    fault = {Call::Mkstemp, EACCES, 0};
    sflSetCalls(&kFailing);
    EXPECT_EQ(sflWrite(path, kNew), kSflWritten);
    sflSetCalls(nullptr);
    EXPECT_EQ(textOf(path), kNew);
}

// A loop of links and a chain longer than the system follows are refused as a plain open
// refuses them; every link stays a link. A chain the system does follow is written through.
TEST_F(SafeFile, LinkLoopsAndOverlongChainsAreRefused) {
    const std::string d = folder.path;
    ASSERT_EQ(symlink("b.dat", (d + "/a.dat").c_str()), 0);
    ASSERT_EQ(symlink("a.dat", (d + "/b.dat").c_str()), 0);
    EXPECT_EQ(sflWrite(d + "/a.dat", kNew), kSflCannotOpen);
    struct stat st;
    ASSERT_EQ(lstat((d + "/a.dat").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));

    struct Chain {
        int links;
        int result;
    };
    const Chain chains[] = {{40, kSflWritten}, {41, kSflCannotOpen}};
    for (const Chain& c : chains) {
        SCOPED_TRACE(c.links);
        const std::string sub = d + "/chain" + std::to_string(c.links);
        ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
        writeText(sub + "/end.dat", kOld);
        for (int i = 0; i < c.links; ++i) {
            const std::string to = i == 0 ? "end.dat" : "l" + std::to_string(i - 1);
            ASSERT_EQ(symlink(to.c_str(), (sub + "/l" + std::to_string(i)).c_str()), 0);
        }
        const std::string first = sub + "/l" + std::to_string(c.links - 1);
        // What a plain open says of the same chain.
        std::FILE* plain = std::fopen(first.c_str(), "r");
        EXPECT_EQ(plain != nullptr, c.result == kSflWritten);
        if (plain) std::fclose(plain);
        EXPECT_EQ(sflWrite(first, kNew), c.result);
        EXPECT_EQ(textOf(sub + "/end.dat"), c.result == kSflWritten ? kNew : kOld);
        ASSERT_EQ(lstat(first.c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        EXPECT_EQ(entriesIn(sub), c.links + 1);
    }
}
