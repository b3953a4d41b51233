// The safe writer under faults: every system call of a replacement made to fail in turn, the
// passing failures of the temporary file, and links that a plain open refuses. The old
// content must survive every failed write, and no temporary file may stay behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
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

// The faults of one case: each names a call, the errno it sets, which call of that kind fails
// (from 1), and whether every later one fails too. For positioned writes, partial > 0 makes
// each call before the failing one write only that many bytes, so that a later write fails.
enum class Call {
    Lstat, Readlink, Stat, Faccessat, Mkstemp, Mkdir, Open, Fcntl, Fstat, Fchown, Fchmod,
    Fallocate, Pread, Pwrite, Write, Ftruncate, Fsync, Close, Rename, Remove
};
struct Fault {
    Call call;
    int error;
    int nth = 1;
    bool lasting = false;
    int partial = 0;
};
std::vector<Fault> faults;
std::vector<int> seen;   // calls of each fault's kind so far
bool folderSynced;       // an fsync reached a folder

const SflCalls& sys() { return sflSystemCalls(); }

// Whether this call of kind c fails; sets errno when it does.
bool strikes(Call c) {
    for (std::size_t k = 0; k < faults.size(); ++k) {
        if (faults[k].call != c) continue;
        const int n = ++seen[k];
        if (n == faults[k].nth || (faults[k].lasting && n > faults[k].nth)) {
            errno = faults[k].error;
            return true;
        }
    }
    return false;
}
// How many bytes a positioned write may take now.
size_t allowed(size_t size) {
    for (std::size_t k = 0; k < faults.size(); ++k)
        if (faults[k].call == Call::Pwrite && faults[k].partial > 0 && seen[k] + 1 < faults[k].nth)
            return std::min(size, static_cast<size_t>(faults[k].partial));
    return size;
}

int fLstat(const char* p, struct stat* st) { return strikes(Call::Lstat) ? -1 : sys().lstat(p, st); }
ssize_t fReadlink(const char* p, char* b, size_t n) {
    return strikes(Call::Readlink) ? -1 : sys().readlink(p, b, n);
}
int fStat(const char* p, struct stat* st) { return strikes(Call::Stat) ? -1 : sys().stat(p, st); }
int fFaccessat(int d, const char* p, int m, int f) {
    return strikes(Call::Faccessat) ? -1 : sys().faccessat(d, p, m, f);
}
int fMkstemp(char* name) { return strikes(Call::Mkstemp) ? -1 : sys().mkstemp(name); }
int fMkdir(const char* p, mode_t m) { return strikes(Call::Mkdir) ? -1 : sys().mkdir(p, m); }
int fOpen(const char* p, int f, mode_t m) { return strikes(Call::Open) ? -1 : sys().open(p, f, m); }
int fFcntl(int fd, int c, int a) { return strikes(Call::Fcntl) ? -1 : sys().fcntl(fd, c, a); }
int fFstat(int fd, struct stat* st) { return strikes(Call::Fstat) ? -1 : sys().fstat(fd, st); }
int fFchown(int fd, uid_t u, gid_t g) { return strikes(Call::Fchown) ? -1 : sys().fchown(fd, u, g); }
int fFchmod(int fd, mode_t m) { return strikes(Call::Fchmod) ? -1 : sys().fchmod(fd, m); }
int fFallocate(int fd, off_t o, off_t n) {
    return strikes(Call::Fallocate) ? errno : sys().fallocate(fd, o, n);
}
ssize_t fPread(int fd, void* d, size_t n, off_t o) {
    return strikes(Call::Pread) ? -1 : sys().pread(fd, d, n, o);
}
ssize_t fPwrite(int fd, const void* d, size_t n, off_t o) {
    const size_t take = allowed(n);
    return strikes(Call::Pwrite) ? -1 : sys().pwrite(fd, d, take, o);
}
ssize_t fWrite(int fd, const void* d, size_t n) {
    return strikes(Call::Write) ? -1 : sys().write(fd, d, n);
}
int fFtruncate(int fd, off_t n) { return strikes(Call::Ftruncate) ? -1 : sys().ftruncate(fd, n); }
int fFsync(int fd) {
    struct stat st;
    const bool folder = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    if (strikes(Call::Fsync)) return -1;
    const int result = sys().fsync(fd);
    if (folder && result == 0) folderSynced = true;
    return result;
}
int fClose(int fd) {
    const int result = sys().close(fd);   // the descriptor goes whatever is said
    return strikes(Call::Close) ? -1 : result;
}
int fRename(const char* a, const char* b) { return strikes(Call::Rename) ? -1 : sys().rename(a, b); }
int fRemove(const char* p) { return strikes(Call::Remove) ? -1 : sys().remove(p); }

const SflCalls kFailing = {fLstat, fReadlink, fStat,      fFaccessat, fMkstemp, fMkdir,  fOpen,
                           fFcntl, fFstat,    fFchown,    fFchmod,    fFallocate, fPread, fPwrite,
                           fWrite, fFtruncate, fFsync,    fClose,     fRename,  fRemove};

// Makes the writer fail as the faults say from now on.
void inject(std::vector<Fault> f) {
    faults = std::move(f);
    seen.assign(faults.size(), 0);
    folderSynced = false;
    sflSetCalls(&kFailing);
}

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
        {"no free inode for the temporary file", {Call::Mkstemp, ENOSPC}},
        {"the quota is used up", {Call::Mkstemp, EDQUOT}},
        {"no descriptor left", {Call::Mkstemp, EMFILE}},
        {"an input/output error at the temporary file", {Call::Mkstemp, EIO}},
        {"the disk fills at the first write", {Call::Pwrite, ENOSPC}},
        {"the disk fills after part of the bytes", {Call::Pwrite, ENOSPC, 2, false, 100}},
        {"the sync fails", {Call::Fsync, EIO}},
        {"the close reports a lost write", {Call::Close, EIO}},
        {"the rename fails", {Call::Rename, EIO}},
        {"the file cannot be looked at", {Call::Stat, EIO}},
        {"the permission check fails", {Call::Faccessat, EACCES}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir + "/a.dat";
        writeText(path, kOld);
        inject({c.fault});
        const int result = sflWrite(path, kNew);
        sflSetCalls(nullptr);
        EXPECT_LT(result, 0);
        EXPECT_NE(result, kSflDamaged);
        EXPECT_NE(sflFailureText(), "");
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
    inject({{Call::Mkstemp, EACCES}});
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

namespace {

// Files in a folder, or 0 when it does not exist.
int entriesIfAny(const std::string& dir) {
    struct stat st;
    return stat(dir.c_str(), &st) == 0 ? entriesIn(dir) : 0;
}

// The in-place write of a file under faults, in dir: a.dat is written in place because it has
// a second name b.dat (link) or because no temporary file can be made beside it (seam).
// Whatever fails, the old content survives under every name, except where even putting it
// back fails: then the cache folder holds it.
void inPlaceTable(const std::string& dir, bool hardLink) {
    const Fault beside = {Call::Mkstemp, EACCES};   // as in a folder the user cannot write
    // A fault's mkstemp count starts after the refused temporary file beside the file.
    const int first = hardLink ? 1 : 2;
    struct Case {
        const char* what;
        std::vector<Fault> faults;
        int result;
        bool backup;   // the old content is in the cache folder afterwards
    };
    const Case cases[] = {
        {"the space cannot be reserved", {{Call::Fallocate, ENOSPC}}, kSflFailed, false},
        {"the disk fills at the first write", {{Call::Pwrite, ENOSPC}}, kSflFailed, false},
        {"the disk fills at a later write", {{Call::Pwrite, ENOSPC, 2, false, 100}}, kSflFailed,
         false},
        {"the new size cannot be set", {{Call::Ftruncate, EIO}}, kSflFailed, false},
        {"the sync fails", {{Call::Fsync, EIO}}, kSflFailed, false},
        // Where the file system cannot reserve, the old content goes to the cache folder
        // first (its write is the first positioned write) and is let go afterwards.
        {"no reservation, the first write fails",
         {{Call::Fallocate, EOPNOTSUPP}, {Call::Pwrite, ENOSPC, 2}}, kSflFailed, false},
        {"no reservation, a later write fails",
         {{Call::Fallocate, EOPNOTSUPP}, {Call::Pwrite, ENOSPC, 3, false, 100}}, kSflFailed,
         false},
        {"no reservation and no cache folder", {{Call::Fallocate, EOPNOTSUPP}, {Call::Mkdir, EACCES}},
         kSflFailed, false},
        {"no reservation and no copy in the cache folder",
         {{Call::Fallocate, EOPNOTSUPP}, {Call::Mkstemp, EMFILE, first}}, kSflFailed, false},
        {"no reservation, and the old content cannot be put back",
         {{Call::Fallocate, EOPNOTSUPP}, {Call::Pwrite, EIO, 2, true}}, kSflDamaged, true},
    };
    const Folder caches;   // a cache folder of each case's own, beside dir
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string a = dir + "/a.dat", b = dir + "/b.dat";
        const std::string cache = caches.path + "/" + std::to_string(round++);
        ASSERT_EQ(setenv("XDG_CACHE_HOME", cache.c_str(), 1), 0);
        writeText(a, kOld);
        if (hardLink) {
            ASSERT_EQ(link(a.c_str(), b.c_str()), 0);
        }
        std::vector<Fault> f = c.faults;
        if (!hardLink) f.push_back(beside);
        const int before = entriesIn(dir);
        inject(f);
        EXPECT_EQ(sflWrite(a, kNew), c.result);
        sflSetCalls(nullptr);
        EXPECT_NE(sflFailureText(), "");
        if (c.result == kSflFailed) {
            EXPECT_EQ(textOf(a), kOld);
            if (hardLink) {
                EXPECT_EQ(textOf(b), kOld);
            }
        }
        EXPECT_EQ(entriesIn(dir), before);   // no temporary file beside it
        EXPECT_EQ(entriesIfAny(cache + "/zemlo"), c.backup ? 1 : 0);
        if (c.backup) EXPECT_EQ(textOf(sflBackupPath()), kOld);
        else EXPECT_EQ(sflBackupPath(), "");
        std::remove(b.c_str());
    }
    // Without a fault the file is written in place, and keeps its other name.
    writeText(dir + "/a.dat", kOld);
    if (hardLink) {
        ASSERT_EQ(link((dir + "/a.dat").c_str(), (dir + "/b.dat").c_str()), 0);
    }
    inject(hardLink ? std::vector<Fault>{} : std::vector<Fault>{beside});
    EXPECT_EQ(sflWrite(dir + "/a.dat", kNew), kSflWritten);
    sflSetCalls(nullptr);
    EXPECT_EQ(textOf(dir + "/a.dat"), kNew);
    if (hardLink) {
        EXPECT_EQ(textOf(dir + "/b.dat"), kNew);
    }
    unsetenv("XDG_CACHE_HOME");
}

}  // namespace

TEST_F(SafeFile, InPlaceWritesNeverLoseTheOldContent) {
    {
        SCOPED_TRACE("a hard link");
        inPlaceTable(folder.path, true);
    }
    const Folder other;
    SCOPED_TRACE("a folder where no temporary file can be made");
    inPlaceTable(other.path, false);
}

// A real folder the user may not write: the file is written in place, and a full disk at the
// first write leaves its old content.
TEST_F(SafeFile, AFolderTheUserCannotWriteKeepsTheOldContent) {
    asUser(folder.path, [&] {
        const std::string path = folder.path + "/a.dat";
        writeText(path, kOld);
        ASSERT_EQ(mkdir((folder.path + "/cache").c_str(), 0700), 0);
        ASSERT_EQ(setenv("XDG_CACHE_HOME", (folder.path + "/cache").c_str(), 1), 0);
        ASSERT_EQ(chmod(folder.path.c_str(), 0555), 0);
        inject({{Call::Pwrite, ENOSPC}});
        EXPECT_EQ(sflWrite(path, kNew), kSflFailed);
        sflSetCalls(nullptr);
        EXPECT_EQ(textOf(path), kOld);
        EXPECT_EQ(sflFailureText(), "não há espaço no disco");
        EXPECT_EQ(sflWrite(path, kNew), kSflWritten);
        EXPECT_EQ(textOf(path), kNew);
        EXPECT_EQ(entriesIn(folder.path), 2);   // the file and the cache folder
        chmod(folder.path.c_str(), 0755);
        unsetenv("XDG_CACHE_HOME");
    });
}

// The rename is made durable by a sync of the folder, and a failed sync of the folder is
// reported, the new content in place.
TEST_F(SafeFile, TheFolderIsSyncedAfterTheRename) {
    const std::string path = folder.path + "/a.dat";
    writeText(path, kOld);
    inject({});
    EXPECT_EQ(sflWrite(path, kNew), kSflWritten);
    EXPECT_TRUE(folderSynced);
    writeText(path, kOld);
    inject({{Call::Fsync, EIO, 2}});   // the temporary file's sync, then the folder's
    EXPECT_EQ(sflWrite(path, kNew), kSflNotSynced);
    EXPECT_FALSE(folderSynced);
    sflSetCalls(nullptr);
    EXPECT_EQ(textOf(path), kNew);
    EXPECT_EQ(sflFailureText(), "a sincronização da pasta falhou: erro de entrada e saída");
    writeText(path, kOld);
    inject({{Call::Open, EMFILE}});   // the folder cannot even be opened
    EXPECT_EQ(sflWrite(path, kNew), kSflNotSynced);
}

// A file's stamp changes when another program writes it, even to the same size.
TEST_F(SafeFile, StampsTellAnotherWriter) {
    const std::string path = folder.path + "/a.dat";
    EXPECT_FALSE(sflStampOf(path).known);
    EXPECT_EQ(sflSameStamp(sflStampOf(path), SflStamp{}), 1);
    writeText(path, kOld);
    const SflStamp first = sflStampOf(path);
    EXPECT_TRUE(first.known);
    EXPECT_EQ(sflSameStamp(first, sflStampOf(path)), 1);
    struct timespec later[2] = {{0, UTIME_OMIT}, {first.mtimeSeconds + 1, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), later, 0), 0);
    EXPECT_EQ(sflSameStamp(first, sflStampOf(path)), 0);
    ASSERT_EQ(sflWrite(path, kOld), kSflWritten);   // a new inode
    EXPECT_EQ(sflSameStamp(first, sflStampOf(path)), 0);
}

// The same without the seam: the system's file size limit stops a write in place of a file
// with a second name part-way, and the old content is back under both names.
TEST_F(SafeFile, AWriteInPlaceStoppedPartWayPutsTheOldContentBack) {
    const std::string a = folder.path + "/a.dat", b = folder.path + "/b.dat";
    writeText(a, kOld);
    ASSERT_EQ(link(a.c_str(), b.c_str()), 0);
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    small.rlim_cur = 1000;   // kNew is larger
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int result = sflWrite(a, kNew);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(result, kSflFailed);
    EXPECT_EQ(sflFailureText(), "o arquivo ficaria grande demais");
    EXPECT_EQ(textOf(a), kOld);
    EXPECT_EQ(textOf(b), kOld);
    EXPECT_EQ(entriesIn(folder.path), 2);
}
