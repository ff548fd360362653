// SPDX-License-Identifier: MIT
#include "platform/atomic_write.h"

#include <cerrno>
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
#include "scratch_folder.h"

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
    EXPECT_EQ(testing::readWhole(target), "first");
    EXPECT_EQ(modeOf(target), 0640u) << "0666 less the umask";

    ::chmod(target.c_str(), 0604);
    ASSERT_TRUE(writeFileAtomically(target, std::string("sec\0nd", 6)).ok());
    EXPECT_EQ(testing::readWhole(target), std::string("sec\0nd", 6));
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
    EXPECT_EQ(testing::readWhole(folder_ / "keep.txt"), "old");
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
    EXPECT_EQ(testing::readWhole(folder_ / "keep.txt"), "old");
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
    EXPECT_EQ(testing::readWhole(target), "made by nobody");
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
        EXPECT_EQ(testing::readWhole(target), "old");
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
    EXPECT_EQ(testing::readWhole(target), "new bytes");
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
    EXPECT_EQ(testing::readWhole(target), "new bytes");
    EXPECT_EQ(names(), std::set<std::string>{"export.txt"});
}

INSTANTIATE_TEST_SUITE_P(TemporaryFiles, AtomicWriteTest, ::testing::Values(Temporary::Unnamed, Temporary::Named),
                         [](const ::testing::TestParamInfo<Temporary>& info) {
                             return info.param == Temporary::Unnamed ? "Unnamed" : "Named";
                         });

}  // namespace
}  // namespace pellora
