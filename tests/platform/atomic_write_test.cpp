// SPDX-License-Identifier: MIT
#include "platform/atomic_write.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/atomic_write_detail.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"
#include "support/shell_quoted.h"

namespace pellora {
namespace {

namespace fs = std::filesystem;

// Every test runs twice: with the unnamed temporary file (O_TMPFILE) and with the named
// one that file systems without O_TMPFILE get.
enum class Temporary { Unnamed, Named };

// Whether `folder`'s file system makes unnamed files. The usual ones (ext4, tmpfs, xfs,
// btrfs) do, so the unnamed runs are skipped only on an unusual temporary folder.
bool makesUnnamedFiles(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDWR | O_TMPFILE | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

using pellora::testing::commandOutput;

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        found.insert(entry.path().filename().string());
    return found;
}

mode_t modeOf(const fs::path& file) {
    struct stat info {};
    ::stat(file.c_str(), &info);
    return info.st_mode & 07777;
}

// A name that an atomic write of `target` gives its temporary file: ".target.XXXXXX".
bool isTemporaryOf(const std::string& name, const std::string& target) {
    const std::string prefix = "." + target + ".";
    return name.size() == prefix.size() + 6 && name.starts_with(prefix);
}

// Runs `body` in a child process, as an ordinary user (nobody) without any privilege when
// `dropPrivileges` and the test runs as root; returns what the body returned, or a failure.
std::string runInChild(const std::function<std::string()>& body, bool dropPrivileges) {
    int result[2];
    if (::pipe(result) != 0) return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(result[0]);
        if (dropPrivileges && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(1);
        const std::string said = body();
        if (::write(result[1], said.data(), said.size()) != static_cast<ssize_t>(said.size())) ::_exit(1);
        ::_exit(0);
    }
    ::close(result[1]);
    std::string said;
    char buffer[256];
    for (ssize_t n; (n = ::read(result[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(n));
    ::close(result[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child failed";
    return said;
}

class AtomicWriteTest : public ::testing::TestWithParam<Temporary> {
protected:
    void SetUp() override {
        if (GetParam() == Temporary::Unnamed && !makesUnnamedFiles(folder_))
            GTEST_SKIP() << folder_ << " has no O_TMPFILE: only the named temporary files are tried";
        detail::useNamedTemporaryFilesForTesting(GetParam() == Temporary::Named);
    }
    void TearDown() override {
        detail::useNamedTemporaryFilesForTesting(false);
        detail::setBeforeRenameHookForTesting(nullptr);
    }

    bool named() const { return GetParam() == Temporary::Named; }

    std::set<std::string> names() const { return namesIn(folder_); }

    testing::ScratchFolder scratch_{"atomic-write"};
    const fs::path& folder_ = scratch_.path();
};

TEST_P(AtomicWriteTest, WritesNewFileAndReplacesOldOneKeepingItsMode) {
    const fs::path target = folder_ / "export.txt";
    const mode_t umask = ::umask(027);
    const Status first = writeFileAtomically(target, "first");
    ::umask(umask);
    ASSERT_TRUE(first.ok()) << first.reason();
    EXPECT_EQ(testing::readFileBytes(target), "first");
    EXPECT_EQ(modeOf(target), 0640u) << "0666 less the umask";

    ::chmod(target.c_str(), 0604);
    ASSERT_TRUE(writeFileAtomically(target, std::string("sec\0nd", 6)).ok());
    EXPECT_EQ(testing::readFileBytes(target), std::string("sec\0nd", 6));
    EXPECT_EQ(modeOf(target), 0604u) << "a replaced file keeps its mode";
    ASSERT_TRUE(writeFileAtomically(target, "").ok());
    EXPECT_EQ(fs::file_size(target), 0u);
    EXPECT_EQ(names(), std::set<std::string>{"export.txt"}) << "no temporary file is left behind";
}

TEST_P(AtomicWriteTest, FailsWithTheSystemsReasonAndLeavesNothingBehind) {
    std::ofstream(folder_ / "keep.txt") << "old";
    fs::create_directories(folder_ / "a-folder");
    struct Case {
        fs::path target;
        const char* reason;
    } cases[] = {
        {folder_ / "missing" / "export.txt", "No such file or directory"},
        {folder_ / "a-folder", "Is a directory"},
        {folder_ / "keep.txt" / "export.txt", "Not a directory"},
    };
    for (const Case& c : cases) {
        Status written = writeFileAtomically(c.target, "new");
        ASSERT_FALSE(written.ok()) << c.target;
        EXPECT_EQ(written.reason(), c.reason) << c.target;
    }
    EXPECT_EQ(testing::readFileBytes(folder_ / "keep.txt"), "old");
    EXPECT_EQ(names(), (std::set<std::string>{"a-folder", "keep.txt"}));
}

TEST_P(AtomicWriteTest, AFolderThatCannotBeWrittenGivesTheReasonAndKeepsTheOldFile) {
    std::ofstream(folder_ / "keep.txt") << "old";
    ::chmod(folder_.c_str(), 0555);
    const std::string said = runInChild([&] {
        std::string reasons;
        for (const char* name : {"keep.txt", "new.txt"}) {
            const Status written = writeFileAtomically(folder_ / name, "new");
            reasons += (written.ok() ? std::string("written") : written.reason()) + ";";
        }
        return reasons;
    }, true);
    ::chmod(folder_.c_str(), 0755);
    EXPECT_EQ(said, "Permission denied;Permission denied;");
    EXPECT_EQ(testing::readFileBytes(folder_ / "keep.txt"), "old");
    EXPECT_EQ(names(), std::set<std::string>{"keep.txt"});
}

TEST_P(AtomicWriteTest, CommitsInAnotherProcessWithoutPrivileges) {
    // An unnamed file is linked by its descriptor (AT_EMPTY_PATH) with CAP_DAC_READ_SEARCH
    // or, since Linux 6.10, by the process that opened it; a writer made by nobody and
    // committed in a child process has neither, so the file is named through /proc/self/fd.
    ::chmod(folder_.c_str(), 0777);
    const fs::path target = folder_ / "export.txt";
    const std::string said = runInChild([&] {
        Result<AtomicFileWriter> file = AtomicFileWriter::create(target);
        if (!file) return file.reason();
        if (Status written = file.value().write("made by nobody"); !written) return written.reason();
        return runInChild([&] {
            const Status committed = file.value().commit();
            return committed.ok() ? std::string("ok") : committed.reason();
        }, false);
    }, true);
    EXPECT_EQ(said, "ok");
    EXPECT_EQ(testing::readFileBytes(target), "made by nobody");
    EXPECT_EQ(names(), std::set<std::string>{"export.txt"});
}

TEST_P(AtomicWriteTest, PiecesAppearOnlyOnCommitAndAnAbandonedWriterLeavesNoTrace) {
    const fs::path target = folder_ / "export.txt";
    std::ofstream(target) << "old";
    ::chmod(target.c_str(), 0640);
    {
        Result<AtomicFileWriter> file = AtomicFileWriter::create(target);
        ASSERT_TRUE(file.ok());
        ASSERT_TRUE(file.value().write("new ").ok());
        ASSERT_TRUE(file.value().write("bytes").ok());
        EXPECT_EQ(testing::readFileBytes(target), "old");
        const std::set<std::string> whileWriting = names();
        if (named()) {
            ASSERT_EQ(whileWriting.size(), 2u) << "the temporary file sits beside the target";
            const std::string temporary = *whileWriting.begin();
            EXPECT_TRUE(isTemporaryOf(temporary, "export.txt")) << temporary;
            EXPECT_EQ(modeOf(folder_ / temporary), 0600u) << "for the owner alone until the commit";
        } else {
            EXPECT_EQ(whileWriting, std::set<std::string>{"export.txt"}) << "the temporary file has no name";
        }

        // Just before the rename, the temporary file has its hidden name and the final mode.
        static fs::path folder;
        static std::set<std::string> atRename;
        static mode_t modeAtRename;
        folder = folder_;
        atRename.clear();
        detail::setBeforeRenameHookForTesting([] {
            for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
                const std::string name = entry.path().filename().string();
                atRename.insert(name);
                if (name != "export.txt") modeAtRename = modeOf(entry.path());
            }
        });
        ASSERT_TRUE(file.value().commit().ok());
        detail::setBeforeRenameHookForTesting(nullptr);
        ASSERT_EQ(atRename.size(), 2u);
        EXPECT_TRUE(isTemporaryOf(*atRename.begin(), "export.txt")) << *atRename.begin();
        EXPECT_EQ(modeAtRename, 0640u);
        if (named()) {
            EXPECT_EQ(atRename, whileWriting) << "the name it was made under";
        }
        EXPECT_FALSE(file.value().write("more").ok()) << "a committed writer takes nothing more";
    }
    EXPECT_EQ(testing::readFileBytes(target), "new bytes");
    EXPECT_EQ(modeOf(target), 0640u);
    {
        Result<AtomicFileWriter> file = AtomicFileWriter::create(target);
        ASSERT_TRUE(file.ok());
        ASSERT_TRUE(file.value().write("half an export").ok());
        Result<AtomicFileWriter> second = AtomicFileWriter::create(folder_ / "other.txt");
        ASSERT_TRUE(second.ok());
        AtomicFileWriter moved(std::move(second).value());
        ASSERT_TRUE(moved.write("moved, then dropped").ok());
    }
    EXPECT_EQ(testing::readFileBytes(target), "new bytes");
    EXPECT_EQ(names(), std::set<std::string>{"export.txt"});
}

TEST_P(AtomicWriteTest, SignalsTheProgramIgnoresOrHandlesAreLeftToIt) {
    // Under nohup SIGHUP is ignored, and a program may handle SIGTERM itself: neither of
    // them may start ending the process or removing its files.
    const fs::path target = folder_ / "export.txt";
    const std::string said = runInChild([&] {
        static volatile sig_atomic_t handled = 0;
        ::signal(SIGHUP, SIG_IGN);
        ::signal(SIGTERM, [](int) { handled = 1; });
        std::string steps;
        for (const char* text : {"first", "second"}) {
            Result<AtomicFileWriter> file = AtomicFileWriter::create(target);
            if (!file || !file.value().write(text)) return std::string("not written");
            ::raise(SIGHUP);
            ::raise(SIGTERM);
            const Status committed = file.value().commit();
            steps += committed.ok() ? testing::readFileBytes(target) : committed.reason();
            steps += handled ? " handled;" : " not handled;";
        }
        return steps;
    }, false);
    EXPECT_EQ(said, "first handled;second handled;");
    EXPECT_EQ(names(), std::set<std::string>{"export.txt"});
}

TEST_P(AtomicWriteTest, WritesThroughSymbolicLinksAndSplitsHardLinks) {
    // Each case lays out `name` in a fresh folder; the write of "new" must land in `written`
    // and leave `name` a link when it was one, or fail with `reason`.
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> layOut;
        const char* written;  // the file that receives the bytes; null when the write fails
        const char* reason;
    } cases[] = {
        {"absolute link", [](const fs::path& d) {
             std::ofstream(d / "real.txt") << "old";
             fs::create_symlink(d / "real.txt", d / "name");
         }, "real.txt", nullptr},
        {"chain of relative links into a subfolder", [](const fs::path& d) {
             fs::create_directories(d / "sub");
             std::ofstream(d / "sub" / "real.txt") << "old";
             fs::create_symlink("real.txt", d / "sub" / "hop");
             fs::create_symlink("sub/hop", d / "name");
         }, "sub/real.txt", nullptr},
        {"dangling link: the file it names is made", [](const fs::path& d) {
             fs::create_symlink("made.txt", d / "name");
         }, "made.txt", nullptr},
        {"link into a missing folder", [](const fs::path& d) {
             fs::create_symlink("missing/made.txt", d / "name");
         }, nullptr, "No such file or directory"},
        {"loop of links", [](const fs::path& d) {
             fs::create_symlink("other", d / "name");
             fs::create_symlink("name", d / "other");
         }, nullptr, "Too many levels of symbolic links"},
        {"FIFO", [](const fs::path& d) { ::mkfifo((d / "name").c_str(), 0644); }, nullptr, "not a regular file"},
        {"hard-linked file: replaced, the other name keeps the old bytes", [](const fs::path& d) {
             std::ofstream(d / "name") << "old";
             fs::create_hard_link(d / "name", d / "other");
         }, "name", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path dir = folder_ / "case";
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.layOut(dir);
        const fs::file_status before = fs::symlink_status(dir / "name");
        const Status status = writeFileAtomically(dir / "name", "new");
        if (!c.written) {
            ASSERT_FALSE(status.ok());
            EXPECT_EQ(status.reason(), c.reason);
            EXPECT_EQ(fs::symlink_status(dir / "name").type(), before.type()) << "the target is left as it was";
            continue;
        }
        ASSERT_TRUE(status.ok()) << status.reason();
        EXPECT_EQ(testing::readFileBytes(dir / c.written), "new");
        EXPECT_EQ(fs::symlink_status(dir / "name").type(), before.type()) << "a link stays a link";
        EXPECT_EQ(fs::hard_link_count(dir / c.written), 1u);
        if (fs::exists(dir / "other") && !fs::is_symlink(dir / "other")) {
            EXPECT_EQ(testing::readFileBytes(dir / "other"), "old");
        }
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir))
            EXPECT_NE(entry.path().filename().string().front(), '.') << "left behind: " << entry.path();
    }
}

TEST_P(AtomicWriteTest, AReplacedFileKeepsItsOwnerAndGroupWhereTheProcessMaySetThem) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    const fs::path target = folder_ / "theirs.txt";
    std::ofstream(target) << "old";
    ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
    ::chmod(target.c_str(), 02750);
    ASSERT_TRUE(writeFileAtomically(target, "new").ok());
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
    EXPECT_EQ(info.st_mode & 07777, 02750u) << "set after the owner, which would clear the set-group-ID bit";

    // Another user's file in a folder the user may write: refused unless the user may write
    // the file itself, as a shell's ">" would; then, not allowed to give the file away, the
    // user keeps it as theirs.
    ::chmod(folder_.c_str(), 0777);
    ASSERT_EQ(::chown(target.c_str(), 0, 0), 0);
    const auto writtenByNobody = [&] {
        return runInChild([&] {
            const Status written = writeFileAtomically(target, "by nobody");
            return written.ok() ? std::string("ok") : written.reason();
        }, true);
    };
    EXPECT_EQ(writtenByNobody(), "Permission denied");
    EXPECT_EQ(testing::readFileBytes(target), "new");
    ::chmod(target.c_str(), 0646);
    EXPECT_EQ(writtenByNobody(), "ok");
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_mode & 07777, 0646u);
    EXPECT_EQ(testing::readFileBytes(target), "by nobody");
}

// A file the process may not write is refused before anything is made, and stays as it
// was; root may write any file, as with a shell's ">".
TEST_P(AtomicWriteTest, AFileThatMayNotBeWrittenIsRefused) {
    const fs::path target = folder_ / "read-only.txt";
    std::ofstream(target) << "old";
    ::chmod(target.c_str(), 0444);
    ::chmod(folder_.c_str(), 0777);
    const std::string said = runInChild([&] {
        if (::geteuid() == 0) return std::string("root");  // no user to run as
        Result<AtomicFileWriter> file = AtomicFileWriter::create(target);
        return file.ok() ? std::string("created") : file.reason();
    }, true);
    if (said != "root") {
        EXPECT_EQ(said, "Permission denied");
        EXPECT_EQ(testing::readFileBytes(target), "old");
        EXPECT_EQ(names(), std::set<std::string>{"read-only.txt"});
    }
    if (::geteuid() == 0) {
        ASSERT_TRUE(writeFileAtomically(target, "by root").ok());
        EXPECT_EQ(testing::readFileBytes(target), "by root");
        EXPECT_EQ(modeOf(target), 0444u);
    }
}

// Extended attributes and the POSIX ACL come over to the replaced file, as with
// cp --preserve=all: the owning group keeps its own access, not the ACL's mask.
TEST_P(AtomicWriteTest, AReplacedFileKeepsItsAclAndExtendedAttributes) {
    const fs::path target = folder_ / "shared.txt";
    std::ofstream(target) << "old";
    ::chmod(target.c_str(), 0640);
    const std::string file = testing::shellQuoted(target.string());
    const std::string set = "setfacl -m u:nobody:rw,g::r " + file + " && setfattr -n user.note -v kept " + file;
    if (std::system((set + " 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << folder_ << " takes no ACL or user attribute (setfacl, setfattr)";
    const auto show = [&] {
        return commandOutput("getfacl -c " + file + " && getfattr -d " + file);
    };
    const std::string before = show();
    ASSERT_NE(before.find("mask::rw-"), std::string::npos) << before;
    ASSERT_TRUE(writeFileAtomically(target, "new").ok());
    EXPECT_EQ(show(), before);
    EXPECT_EQ(modeOf(target), 0660u) << "the mask in the group bits";

    // A file without an ACL gets none from its folder's default ACL.
    ASSERT_EQ(std::system(("setfacl -b " + file + " && setfacl -d -m u:nobody:rwx " + testing::shellQuoted(folder_.string())).c_str()), 0);
    ::chmod(target.c_str(), 0640);
    ASSERT_TRUE(writeFileAtomically(target, "newer").ok());
    EXPECT_EQ(commandOutput("getfacl -c -s " + file), "");
    EXPECT_EQ(modeOf(target), 0640u);
}

// A child process that writes kPieces pieces of a large export through an AtomicFileWriter
// and commits. It stops at a gate before every piece, before the commit, in the commit just
// before the rename, and after the commit; the parent lets it through some gates and sends
// it a signal, either while it waits at the next gate or just after letting it through.
class KilledWriter {
public:
    static constexpr int kPieces = 32;
    static constexpr std::size_t kPieceSize = std::size_t{1} << 20;
    static constexpr int kBeforeCommit = kPieces, kBeforeRename = kPieces + 1, kCommitted = kPieces + 2;
    static constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};

    static std::string piece(int i) { return std::string(kPieceSize, static_cast<char>('a' + i % 26)); }

    struct Outcome {
        bool reachedGate = false;
        std::set<std::string> atGate;  // what the folder held while the child waited there
        int status = 0;                // from waitpid
    };

    // Starts the child writing `target`, signals it at `gate` and waits for its end.
    static Outcome signalAt(const fs::path& target, int gate, bool throughGate, int signal) {
        Outcome outcome;
        int reports[2], waits[2];
        if (::pipe(reports) != 0 || ::pipe(waits) != 0) return outcome;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(reports[0]);
            ::close(waits[1]);
            write(target, reports[1], waits[0]);
        }
        ::close(reports[1]);
        ::close(waits[0]);
        bool reached = pid > 0;
        for (int passed = 0; passed <= gate && reached; ++passed) {
            char report = 0;
            reached = ::read(reports[0], &report, 1) == 1;
            if (reached && passed < gate) reached = ::write(waits[1], "g", 1) == 1;
        }
        if (reached) {
            outcome.atGate = namesIn(target.parent_path());
            if (throughGate) reached = ::write(waits[1], "g", 1) == 1;
        }
        outcome.reachedGate = reached;
        if (pid > 0) ::kill(pid, signal);
        // A child that outlives the signal finds the pipes closed and exits.
        ::close(reports[0]);
        ::close(waits[1]);
        if (pid > 0) ::waitpid(pid, &outcome.status, 0);
        return outcome;
    }

private:
    [[noreturn]] static void write(const fs::path& target, int reports, int waits) {
        reports_ = reports;
        waits_ = waits;
        // Started in the background by a shell without job control, the test has SIGINT
        // ignored; the child starts as a converter run by a user does.
        for (const int signal : kSignals) {
            struct sigaction current {};
            ::sigaction(signal, nullptr, &current);
            if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN) ::signal(signal, SIG_DFL);
        }
        detail::setBeforeRenameHookForTesting(passGate);
        Result<AtomicFileWriter> file = AtomicFileWriter::create(target);
        if (!file) ::_exit(21);
        for (int i = 0; i < kPieces; ++i) {
            passGate();
            if (!file.value().write(piece(i))) ::_exit(22);
        }
        passGate();
        if (!file.value().commit()) ::_exit(23);
        passGate();
        ::_exit(24);  // never let through the last gate
    }

    // Says that the child has reached a gate, and waits there for the parent's go.
    static void passGate() {
        char go = 0;
        if (::write(reports_, "g", 1) != 1 || ::read(waits_, &go, 1) != 1) ::_exit(20);
    }

    static inline int reports_ = -1;
    static inline int waits_ = -1;
};

TEST_P(AtomicWriteTest, KilledWritesLeaveTheOldTargetOrTheWholeNewOneAndNothingElse) {
    using K = KilledWriter;
    std::string whole;
    for (int i = 0; i < K::kPieces; ++i) whole += K::piece(i);
    const std::string old = "the previous export\n";
    const fs::path target = folder_ / "export.txt";
    const mode_t umask = ::umask(0);
    ::umask(umask);

    enum class Expect { Old, New, Either };
    struct Point {
        int gate;
        bool throughGate;  // signalled just after being let through, while writing or committing
        Expect target;
    } points[] = {
        {0, false, Expect::Old},                   // made, nothing written
        {1, true, Expect::Old},                    // writing the second piece
        {K::kPieces / 2, false, Expect::Old},      // half written
        {K::kPieces / 2, true, Expect::Old},
        {K::kPieces - 1, true, Expect::Old},       // writing the last piece
        {K::kBeforeCommit, false, Expect::Old},    // all written
        {K::kBeforeCommit, true, Expect::Old},     // flushing, being named
        {K::kBeforeRename, false, Expect::Old},    // named beside the target
        {K::kBeforeRename, true, Expect::Either},  // being renamed
        {K::kCommitted, false, Expect::New},
    };

    int trial = 0;
    for (const bool hadTarget : {true, false}) {
        for (const Point& point : points) {
            // Each point is met by two of the signals, each signal by most points.
            const int signal = K::kSignals[static_cast<std::size_t>(trial++) % K::kSignals.size()];
            SCOPED_TRACE(::testing::Message() << "gate " << point.gate << (point.throughGate ? " passed" : "")
                                              << ", signal " << signal << (hadTarget ? "" : ", no old target"));
            fs::remove(target);
            if (hadTarget) {
                std::ofstream(target) << old;
                ::chmod(target.c_str(), 0640);
            }

            const K::Outcome outcome = K::signalAt(target, point.gate, point.throughGate, signal);
            ASSERT_TRUE(outcome.reachedGate) << "the child stopped early, status " << outcome.status;
            ASSERT_TRUE(WIFSIGNALED(outcome.status) && WTERMSIG(outcome.status) == signal)
                << "status " << outcome.status;
            // The temporary file was there to remove only when it is a named one, or once it
            // has been named for the rename.
            const bool temporaryNamed = named() ? point.gate <= K::kBeforeRename : point.gate == K::kBeforeRename;
            const bool targetThere = hadTarget || point.gate == K::kCommitted;
            EXPECT_EQ(outcome.atGate.size(), std::size_t{temporaryNamed} + std::size_t{targetThere});

            // Afterwards: the target alone, with its old bytes or the whole new export.
            const bool exists = fs::exists(target);
            const std::string now = exists ? testing::readFileBytes(target) : "";
            const bool oldKept = hadTarget ? now == old : !exists;
            const bool newWritten = exists && now == whole;
            if (point.target == Expect::Old) {
                EXPECT_TRUE(oldKept) << now.size() << " bytes";
            } else if (point.target == Expect::New) {
                EXPECT_TRUE(newWritten) << now.size() << " bytes";
            } else {
                EXPECT_TRUE(oldKept || newWritten) << now.size() << " bytes";
            }
            if (newWritten) {
                EXPECT_EQ(modeOf(target), hadTarget ? 0640u : 0666u & ~umask);
            }
            EXPECT_EQ(names(), exists ? std::set<std::string>{"export.txt"} : std::set<std::string>{})
                << "no temporary file is left behind";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(TemporaryFiles, AtomicWriteTest, ::testing::Values(Temporary::Unnamed, Temporary::Named),
                         [](const ::testing::TestParamInfo<Temporary>& info) {
                             return info.param == Temporary::Unnamed ? "Unnamed" : "Named";
                         });

}  // namespace
}  // namespace pellora
