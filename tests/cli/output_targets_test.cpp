// SPDX-License-Identifier: MIT
// pellora-convert -o pointed at every kind of target: what stands there afterwards, when the
// run ends normally, fails, or is killed while it reads its input.
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <grp.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/file_bytes.h"
#include "support/scratch_folder.h"
#include "support/shell_quoted.h"

namespace {

namespace fs = std::filesystem;
using pellora::testing::readFileBytes;

// Two sessions of native records; the text style makes the export differ from the input.
constexpr const char* kInput =
    R"([{"name":"A","notes":"","windows":"[{\"uuid\":\"U\",\"title\":\"w\",\"tabs\":[{\"title\":\"t\",\"url\":\"https:\\\/\\\/a.org\\\/x\"}]}]"},)"
    R"({"name":"B","notes":"","windows":"[]"}])";

std::string readAll(int fd) {
    std::string bytes;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(n));
    return bytes;
}

// A run of pellora-convert in the folder `cwd` whose standard input is a pipe that the test
// feeds; its standard output goes to `standardOutput` (opened for appending), its error to a
// file, and a pipe's write end, when given, is its descriptor 3.
class Converter {
public:
    Converter(std::vector<std::string> args, const fs::path& cwd, const fs::path& standardOutput,
              const fs::path& err, int fd3, bool asNobody) {
        int input[2];
        if (::pipe2(input, O_CLOEXEC) != 0) return;
        std::vector<char*> argv{const_cast<char*>(PELLORA_CONVERT)};
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            const int out = ::open(standardOutput.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            const int error = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out < 0 || error < 0 || ::dup2(input[0], 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(error, 2) < 0) ::_exit(126);
            if (fd3 >= 0 && ::dup2(fd3, 3) < 0) ::_exit(126);
            if (::chdir(cwd.c_str()) != 0) ::_exit(126);
            if (asNobody && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(126);
            ::execv(PELLORA_CONVERT, argv.data());
            ::_exit(127);
        }
        ::close(input[0]);
        input_ = input[1];
    }
    ~Converter() {
        if (input_ >= 0) ::close(input_);
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    // Writes `bytes` to its standard input and waits until it has read them.
    bool feed(std::string_view bytes) {
        if (::write(input_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return false;
        for (int waited = 0; waited < 2000; ++waited) {
            int unread = 0;
            if (::ioctl(input_, FIONREAD, &unread) == 0 && unread == 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    void endInput() { ::close(std::exchange(input_, -1)); }
    void kill(int signal) { ::kill(pid_, signal); }

    // Its exit status, or 128 + the signal that ended it; -1 when it is still running after
    // 20 s (it is then killed), as when it waits for input it should not need.
    int wait() {
        int status = 0;
        for (int waited = 0; waited < 2000; ++waited) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                ended_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    bool ended_ = false;
};

enum class Reader { None, Fifo, Descriptor3 };

struct Target {
    const char* what;
    std::string output;                          // -o; relative to the scratch folder unless absolute
    std::function<bool(const fs::path&)> layOut;  // false: the row cannot be run here
    Reader reader;
    const char* written;  // where the export lands (relative), when in a file
    int status;
    std::string err;
    bool asNobody;        // run as an ordinary user (when the test runs as root)
    bool killable;        // fed through standard input, so it can be killed while reading
    const char* input = nullptr;  // standard input, when not kInput: a conversion that fails on it
};

bool writeOld(const fs::path& file, mode_t mode) {
    std::ofstream(file) << "old";
    if (::geteuid() == 0 && ::chown(file.c_str(), 65534, 65534) != 0) return false;
    return ::chmod(file.c_str(), mode) == 0;
}

using pellora::testing::commandOutput;

// The file's POSIX ACL and user attributes, as Debian's acl and attr packages show them.
std::string attributesOf(const fs::path& file) {
    const std::string quoted = pellora::testing::shellQuoted(file.string());
    return commandOutput("getfacl -c " + quoted + " 2>&1; getfattr -d " + quoted + " 2>/dev/null");
}

// A file with an ACL that gives nobody write access (the mode's group bits become the ACL's
// mask, rw-, while the owning group may only read) and a user attribute; false where the
// file system takes neither (or the tools are missing).
bool writeWithAcl(const fs::path& file) {
    if (!writeOld(file, 0640)) return false;
    const std::string quoted = pellora::testing::shellQuoted(file.string());
    return std::system(("setfacl -m u:nobody:rw,g::r " + quoted + " 2>/dev/null && setfattr -n user.note -v kept " +
                        quoted + " 2>/dev/null").c_str()) == 0;
}

// A file that only root may write, in a folder that everyone may write; only root can make
// another user's file.
bool writeRootsFile(const fs::path& dir, const char* name) {
    std::ofstream(dir / name) << "old";
    return ::geteuid() == 0 && ::chmod((dir / name).c_str(), 0644) == 0 && ::chmod(dir.c_str(), 0777) == 0;
}

std::vector<Target> targets() {
    return {
        {"plain file", "out.txt", [](const fs::path& d) { return writeOld(d / "out.txt", 0640); }, Reader::None,
         "out.txt", 0, "", false, true},
        {"symbolic link to a file", "link.txt", [](const fs::path& d) {
             fs::create_directories(d / "sub");
             fs::create_symlink("sub/real.txt", d / "link.txt");
             return writeOld(d / "sub" / "real.txt", 0604);
         }, Reader::None, "sub/real.txt", 0, "", false, true},
        {"dangling symbolic link", "link.txt", [](const fs::path& d) {
             fs::create_symlink("made.txt", d / "link.txt");
             return true;
         }, Reader::None, "made.txt", 0, "", false, true},
        {"hard-linked file", "out.txt", [](const fs::path& d) {
             fs::create_hard_link(d / "out.txt", d / "other.txt");
             return true;
         }, Reader::None, "out.txt", 0, "", false, true},
        {"FIFO with a reader", "fifo", [](const fs::path& d) { return ::mkfifo((d / "fifo").c_str(), 0620) == 0; },
         Reader::Fifo, nullptr, 0, "", false, true},
        {"character device node", "null", [](const fs::path& d) {
             if (::mknod((d / "null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0) return false;
             const int fd = ::open((d / "null").c_str(), O_WRONLY);  // a folder mounted nodev refuses it
             if (fd < 0) return false;
             ::close(fd);
             return true;
         }, Reader::None, nullptr, 0, "", false, true},
        {"open descriptor", "/dev/fd/3", [](const fs::path&) { return true; }, Reader::Descriptor3, nullptr, 0, "",
         false, true},
        {"standard output by name", "/dev/stdout", [](const fs::path&) { return true; }, Reader::None, "stdout", 0,
         "", false, true},
        {"read-only folder", "ro/out.txt", [](const fs::path& d) {
             fs::create_directories(d / "ro");
             return ::chmod((d / "ro").c_str(), 0555) == 0 && ::chmod(d.c_str(), 0755) == 0;
         }, Reader::None, nullptr, 3, "pellora-convert: ro: Permission denied\n", true, false},
        {"missing folder", "missing/out.txt", [](const fs::path&) { return true; }, Reader::None, nullptr, 3,
         "pellora-convert: missing: No such file or directory\n", false, false},
        {"a folder", "sub", [](const fs::path& d) { return fs::create_directories(d / "sub"); }, Reader::None,
         nullptr, 3, "pellora-convert: sub: Is a directory\n", false, false},
        {"the input itself", "in.json", [](const fs::path& d) {
             std::ofstream(d / "in.json") << kInput;
             return ::chmod((d / "in.json").c_str(), 0640) == 0;
         }, Reader::None, "in.json", 0, "", false, false},
        // The ACL and the attribute stay (Snapshot::attributes), and the group keeps r--.
        {"file with an ACL and a user attribute", "acl.txt", [](const fs::path& d) { return writeWithAcl(d / "acl.txt"); },
         Reader::None, "acl.txt", 0, "", false, true},
        // Refused as a shell's ">" refuses it, though the folder would let the file be replaced.
        {"read-only file", "ro.txt", [](const fs::path& d) {
             return writeOld(d / "ro.txt", 0444) && ::chmod(d.c_str(), 0777) == 0;
         }, Reader::None, "ro.txt", 3, "pellora-convert: ro.txt: Permission denied\n", true, false},
        {"another user's file", "theirs.txt", [](const fs::path& d) { return writeRootsFile(d, "theirs.txt"); },
         Reader::None, "theirs.txt", 3, "pellora-convert: theirs.txt: Permission denied\n", true, false},
        // Root may write any file, and replaces a read-only one as ">" would write it.
        {"read-only file, as root", "ro.txt", [](const fs::path& d) {
             return ::geteuid() == 0 && writeOld(d / "ro.txt", 0444);
         }, Reader::None, "ro.txt", 0, "", false, true},
        // Nothing to write: a reader waiting on the FIFO gets end of file, not a wait for ever.
        {"FIFO with a reader, nothing imported", "fifo", [](const fs::path& d) {
             return ::mkfifo((d / "fifo").c_str(), 0620) == 0;
         }, Reader::Fifo, nullptr, 1,
         "pellora-convert: standard input: the file is not JSON: the brackets and braces do not pair up\n", false,
         false, "{"},
        // An unset variable in a script: -o "$OUT".
        {"an empty -o", "", [](const fs::path&) { return true; }, Reader::None, nullptr, 2,
         "pellora-convert: --output: an empty PATH names no file (write - for standard output)\n", false, false},
    };
}

struct Snapshot {
    fs::file_type type = fs::file_type::none;  // of the -o path itself, links not followed
    fs::path link;                             // where it leads, when a link
    dev_t device = 0;
    std::string bytes;                         // of the file the export lands in
    mode_t mode = 0;
    uid_t owner = 0;
    std::string attributes;                    // its ACL and user attributes
    std::set<std::string> names;               // everything in the folder, recursively
};

Snapshot snapshot(const fs::path& dir, const fs::path& output, const char* written) {
    Snapshot s;
    s.type = fs::symlink_status(output).type();
    if (s.type == fs::file_type::symlink) s.link = fs::read_symlink(output);
    struct stat info {};
    if (::lstat(output.c_str(), &info) == 0) s.device = info.st_rdev;
    if (written && ::stat((dir / written).c_str(), &info) == 0) {
        s.bytes = readFileBytes(dir / written);
        s.mode = info.st_mode & 07777;
        s.owner = info.st_uid;
        s.attributes = attributesOf(dir / written);
    }
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir))
        s.names.insert(entry.path().lexically_relative(dir).string());
    return s;
}

// What reads the target while the converter runs, as `cat fifo &` started before it: the
// FIFO's reader, or the read end of the pipe that is the converter's descriptor 3.
class TargetReader {
public:
    TargetReader(Reader kind, const fs::path& fifo) : kind_(kind), fifo_(fifo) {
        if (kind == Reader::Descriptor3 && ::pipe(pipe_) == 0)
            thread_ = std::thread([this] { finished(readAll(pipe_[0])); });
        if (kind == Reader::Fifo)
            thread_ = std::thread([this] {
                const int fd = ::open(fifo_.c_str(), O_RDONLY | O_CLOEXEC);
                finished(readAll(fd));
                ::close(fd);
            });
    }
    ~TargetReader() { finish(); }

    // The pipe's write end, for the converter's descriptor 3; -1 for none.
    int writeEnd() const { return pipe_[1]; }
    // Once the converter has it: the reader then sees end of file when it ends.
    void closeWriteEnd() {
        if (pipe_[1] >= 0) ::close(std::exchange(pipe_[1], -1));
    }
    // Waits up to `bound` for the reader to see end of file; false when it still waited, and
    // was then let go by a writer of the test's own.
    bool finish(std::chrono::milliseconds bound = std::chrono::milliseconds(0)) {
        if (!thread_.joinable()) return true;
        for (auto waited = std::chrono::milliseconds(0); !done_ && waited < bound; waited += std::chrono::milliseconds(10))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const bool letGo = done_;
        if (!letGo && kind_ == Reader::Fifo) {
            // It waits in its open: a writer that opens and closes lets it go.
            int writer = -1;
            for (int tries = 0; writer < 0 && tries < 2000; ++tries) {
                writer = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (writer < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            ::close(writer);
        }
        thread_.join();
        closeWriteEnd();
        if (pipe_[0] >= 0) ::close(std::exchange(pipe_[0], -1));
        return letGo;
    }
    const std::string& readBack() const { return readBack_; }

private:
    void finished(std::string bytes) {
        readBack_ = std::move(bytes);
        done_ = true;
    }

    Reader kind_;
    fs::path fifo_;
    int pipe_[2] = {-1, -1};
    std::string readBack_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// Killed or not, and the style: a text style hands its export on in pieces, the firefox
// style seals the whole of it and hands it on at the end.
class OutputTargetsTest : public ::testing::TestWithParam<std::tuple<bool, const char*>> {
protected:
    bool killed() const { return std::get<0>(GetParam()); }
    std::string style() const { return std::get<1>(GetParam()); }

    // The export of kInput in the style, written to a plain new file.
    std::string referenceExport() const {
        pellora::testing::ScratchFolder folder{"targets-expected"};
        const fs::path input = folder.write("in.json", kInput), file = folder / "expected.txt";
        Converter reference({"--style", style(), "-o", file.string(), input.string()}, folder.path(), folder / "so",
                            folder / "se", -1, false);
        return reference.wait() == 0 ? readFileBytes(file) : "";
    }

    // Runs the converter for the target in `dir`, whole or killed while it reads; its status.
    int runFor(const Target& t, const fs::path& dir, const fs::path& standardOutput, const fs::path& err,
               TargetReader& reader) const {
        const std::string input = t.output == "in.json" ? "in.json" : "-";
        Converter run({"--style", style(), "-o", t.output, input}, dir, standardOutput, err, reader.writeEnd(),
                      t.asNobody && ::geteuid() == 0);
        reader.closeWriteEnd();
        if (killed()) {
            if (!run.feed(std::string_view(kInput).substr(0, 40))) return -2;
            run.kill(SIGTERM);
            return run.wait();
        }
        // A run that fails must fail before it reads any input (the pipe is fed only after),
        // unless it fails on its input.
        int status = -1;
        if ((t.status != 0 && !t.input) || input != "-") status = run.wait();
        if (status == -1) {
            run.feed(t.input ? t.input : kInput);
            run.endInput();
            status = run.wait();
        }
        return status;
    }
};

// Each target once with a whole run and once killed while the input is still being read.
TEST_P(OutputTargetsTest, EveryTargetGetsTheExportInPlaceOrAtomically) {
    ::signal(SIGPIPE, SIG_IGN);  // a converter that ends early closes the pipe it reads
    const std::string exported = referenceExport();
    ASSERT_NE(exported, "");

    for (const Target& t : targets()) {
        if (killed() && !t.killable) continue;
        SCOPED_TRACE(t.what);
        pellora::testing::ScratchFolder scratch{"targets"};
        const fs::path& dir = scratch.path();
        const fs::path stdoutFile = dir / "stdout";
        std::ofstream(stdoutFile) << "kept:";
        std::ofstream(dir / "out.txt") << "old";
        if (!t.layOut(dir)) {
            std::cout << "[  SKIPPED ] " << t.what << ": cannot be laid out here, by this user on this file system\n";
            continue;
        }
        const fs::path output = t.output.starts_with("/") ? fs::path(t.output) : dir / t.output;
        const fs::path errFile = scratch.path().parent_path() / (dir.filename().string() + ".err");
        const Snapshot before = snapshot(dir, output, t.written);

        TargetReader reader(t.reader, output);
        const int status = runFor(t, dir, stdoutFile, errFile, reader);
        // Killed, the converter never opened the FIFO: its reader still waits, as it should.
        const bool readerLetGo = reader.finish(std::chrono::seconds(killed() ? 0 : 10));
        if (t.reader == Reader::Fifo && !killed()) {
            EXPECT_TRUE(readerLetGo) << "the FIFO's reader still waits 10 s after the converter ended";
        }
        const std::string& readBack = reader.readBack();

        const Snapshot after = snapshot(dir, output, t.written);
        EXPECT_EQ(status, killed() ? 128 + SIGTERM : t.status);
        EXPECT_EQ(readFileBytes(errFile), killed() ? "" : t.err) << "run in the scratch folder, so named relative to it";
        fs::remove(errFile);
        EXPECT_EQ(after.type, before.type) << "what stands at the target stays what it was";
        EXPECT_EQ(after.link, before.link);
        EXPECT_EQ(after.device, before.device);
        const bool exports = !killed() && t.status == 0;
        if (t.reader != Reader::None) {
            EXPECT_EQ(readBack, exports ? exported : "");
        }
        if (t.written != nullptr) {
            const bool isStandardOutput = std::string_view(t.written) == "stdout";
            const std::string expected = isStandardOutput ? "kept:" + exported : exported;
            EXPECT_EQ(after.bytes, exports ? expected : before.bytes);
            if (before.mode != 0) {
                EXPECT_EQ(after.mode, before.mode) << "a replaced file keeps its mode";
                EXPECT_EQ(after.owner, before.owner) << "and its owner";
                EXPECT_EQ(after.attributes, before.attributes) << "and its ACL and attributes";
            }
        }
        std::set<std::string> names = before.names;
        if (exports && t.written) names.insert(t.written);
        EXPECT_EQ(after.names, names) << "nothing else is made or left behind";
        if (fs::exists(dir / "other.txt")) {
            EXPECT_EQ(readFileBytes(dir / "other.txt"), "old") << "the other hard link";
        }
    }
}

// --list -o FILE writes the list there, as an export, in its tab-separated form.
TEST(OutputTargets, AListGoesToTheFileItIsPointedAt) {
    ::signal(SIGPIPE, SIG_IGN);
    pellora::testing::ScratchFolder scratch{"targets-list"};
    const fs::path input = scratch.write("in.json", kInput);
    const fs::path list = scratch.write("list.tsv", "old");
    Converter run({"--list", "-o", list.string(), input.string()}, scratch.path(), scratch / "stdout",
                  scratch / "stderr", -1, false);
    EXPECT_EQ(run.wait(), 0);
    EXPECT_EQ(readFileBytes(scratch / "stdout"), "");
    const std::string written = readFileBytes(list);
    const std::string file = input.string();
    EXPECT_EQ(written, "number\tfile\tname\twindows\ttabs\n1\t" + file + "\tA\t1\t1\n2\t" + file +
                           "\tB\t0\t0\ntotal\t\t2 sessions\t1\t1\n");

    Converter missing({"--list", "-o", (scratch / "no" / "list.tsv").string(), input.string()}, scratch.path(),
                      scratch / "stdout", scratch / "stderr", -1, false);
    EXPECT_EQ(missing.wait(), 3);
    EXPECT_EQ(readFileBytes(scratch / "stderr"),
              "pellora-convert: " + (scratch / "no").string() + ": No such file or directory\n");
}

// A large input that is also the output: replaced only once it has been read whole.
TEST(OutputTargets, AHundredMegabyteInputIsReplacedByItsExport) {
    ::signal(SIGPIPE, SIG_IGN);
    pellora::testing::ScratchFolder scratch{"targets-same"};
    std::string records = "[";
    const std::string pad(900, 'x');
    for (int i = 0; records.size() < (std::size_t{100} << 20); ++i)
        records += (i ? "," : "") + std::string(R"({"name":"S)") + std::to_string(i) +
                   R"(","notes":")" + pad + R"(","windows":"[{\"tabs\":[{\"url\":\"https:\/\/a.org\/)" +
                   std::to_string(i) + R"(\"}]}]"})";
    records += "]";
    const fs::path same = scratch.write("same.json", records);
    const fs::path copy = scratch.write("copy.json", records);
    records = std::string();
    Converter reference({"--style", "links", "-o", "expected.txt", copy.string()}, scratch.path(),
                        scratch / "stdout", scratch / "stderr", -1, false);
    ASSERT_EQ(reference.wait(), 0) << readFileBytes(scratch / "stderr");
    Converter run({"--style", "links", "-o", same.string(), same.string()}, scratch.path(), scratch / "stdout",
                  scratch / "stderr", -1, false);
    ASSERT_EQ(run.wait(), 0) << readFileBytes(scratch / "stderr");
    const std::string expected = readFileBytes(scratch / "expected.txt");
    EXPECT_GT(expected.size(), std::size_t{1} << 20);
    EXPECT_TRUE(readFileBytes(same) == expected) << "the export of the whole input";
}

INSTANTIATE_TEST_SUITE_P(Runs, OutputTargetsTest, ::testing::Combine(::testing::Bool(), ::testing::Values("text", "firefox")),
                         [](const ::testing::TestParamInfo<OutputTargetsTest::ParamType>& info) {
                             return std::string(std::get<0>(info.param) ? "Killed" : "Whole") + "_" + std::get<1>(info.param);
                         });

}  // namespace
