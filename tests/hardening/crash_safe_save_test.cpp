// SPDX-License-Identifier: MIT
// Saving with pellora-convert --output: killed at any moment, the target holds its old
// bytes or the whole new export; a target that cannot be written is left as it was; and
// no input makes the program write anything but the file named.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <set>
#include <thread>

#include "hardening_support.h"

namespace pellora::hardening {
namespace {

using Clock = std::chrono::steady_clock;

// Starts pellora-convert with `args` in `folder` (no shell), output to /dev/null.
pid_t startConvert(const std::vector<std::string>& args, const fs::path& folder) {
    std::vector<std::string> all = {PELLORA_CONVERT};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0), ::dup2(null, 1), ::dup2(null, 2);
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

// The exit status, or -1 for a signal.
int waitFor(pid_t pid) {
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

int runConvert(const std::vector<std::string>& args, const fs::path& folder) {
    return waitFor(startConvert(args, folder));
}

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The temporaries that an atomic write of `target` may leave when killed: ".target.XXXXXX".
bool isTemporaryOf(const std::string& name, const std::string& target) {
    const std::string prefix = "." + target + ".";
    return name.size() == prefix.size() + 6 && name.starts_with(prefix);
}

// The text styles write the export a piece at a time; a sealed one (firefox) compresses
// the whole text and writes it at the end.
class CrashSafeSavingByStyle : public ::testing::TestWithParam<const char*> {};

TEST_P(CrashSafeSavingByStyle, AKilledSaveLeavesTheOldBytesOrTheWholeExport) {
    const std::string style = GetParam();
    const ScratchFolder folder;
    // Some 40 MB of records, a tab each, so that the export takes a while.
    const fs::path input = folder / "sessions.json";
    {
        FileBuilder file(input);
        const std::string title(4000, 'n');
        file.add("[");
        for (int i = 0; i < 10'000; ++i)
            file.add(std::string(i ? "," : "") + "{\"name\":\"session " + std::to_string(i) +
                     "\",\"notes\":\"\",\"windows\":\"[{\\\"tabs\\\":[{\\\"url\\\":\\\"https://a.org/" + std::to_string(i) +
                     "\\\",\\\"title\\\":\\\"" + title + "\\\"}]}]\"}");
        file.add("]");
    }
    const Clock::time_point started = Clock::now();
    ASSERT_EQ(runConvert({"--style", style, "--output", "reference.txt", input.string()}, folder.path()), 0);
    const auto fullRun = Clock::now() - started;
    const std::string whole = readFileBytes(folder / "reference.txt");
    ASSERT_GT(whole.size(), style == "firefox" ? kMiB / 8 : 30 * kMiB);
    const std::string old = "the previous export\n";

    std::random_device device;
    const unsigned seed = device();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<long long> moment(
        0, std::chrono::duration_cast<std::chrono::microseconds>(fullRun).count() * 6 / 5);

    int keptOld = 0, wroteNew = 0;
    std::set<std::string> temporaries;
    constexpr int kKills = 40;
    for (int k = 0; k < kKills; ++k) {
        folder.write("out.txt", old);
        const pid_t pid = startConvert({"--style", style, "--output", "out.txt", input.string()}, folder.path());
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        ::kill(pid, SIGKILL);
        waitFor(pid);

        const std::string now = readFileBytes(folder / "out.txt");
        if (now == old) ++keptOld;
        else if (now == whole) ++wroteNew;
        else ADD_FAILURE() << "kill " << k << ": the target holds " << now.size() << " bytes of neither";

        for (const std::string& name : namesIn(folder.path())) {
            if (name == "sessions.json" || name == "reference.txt" || name == "out.txt") continue;
            EXPECT_TRUE(isTemporaryOf(name, "out.txt")) << "an unexpected file: " << name;
            // Created for the owner alone (mkostemp), or given the target's mode just
            // before the rename; a name never comes twice.
            const fs::perms mode = fs::status(folder / name).permissions() & fs::perms::all;
            EXPECT_TRUE(mode == (fs::perms::owner_read | fs::perms::owner_write) ||
                        mode == (fs::status(folder / "out.txt").permissions() & fs::perms::all))
                << name;
            EXPECT_TRUE(temporaries.insert(name).second) << "a temporary name came again: " << name;
            fs::remove(folder / name);
        }
    }
    EXPECT_EQ(keptOld + wroteNew, kKills);
    ::testing::Test::RecordProperty("kept_old", keptOld);
    ::testing::Test::RecordProperty("wrote_new", wroteNew);
}

INSTANTIATE_TEST_SUITE_P(Styles, CrashSafeSavingByStyle, ::testing::Values("pellora", "firefox"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST(CrashSafeSaving, TargetsThatCannotBeWrittenExitThreeAndKeepTheOldFile) {
    const ScratchFolder folder;
    const fs::path input = folder.write("in.json", R"([{"name":"A"}])");
    const std::string old = "old bytes";
    folder.write("old.txt", old);
    fs::create_directory(folder / "sub");
    fs::create_directory_symlink("sub", folder / "link-to-sub");
    // Beyond the missing folder and the folder as target: a path through a regular file,
    // an existing file named as a folder, a folder named through "." or a symlink.
    const char* targets[] = {"old.txt/out.txt", "old.txt/", "sub/.", "link-to-sub"};
    const std::set<std::string> before = namesIn(folder.path());
    for (const char* target : targets) {
        EXPECT_EQ(runConvert({"--output", target, input.string()}, folder.path()), 3) << target;
        EXPECT_EQ(readFileBytes(folder / "old.txt"), old) << target;
        EXPECT_EQ(namesIn(folder.path()), before) << target;
        EXPECT_TRUE(fs::is_empty(folder / "sub")) << target;
    }
}

TEST(NoSideEffects, NothingButTheNamedOutputIsWrittenWhateverTheInput) {
    const ScratchFolder folder;
    // Names and contents that a careless program would hand to a shell or open.
    const std::vector<std::pair<std::string, std::string>> inputs = {
        {"$(touch pwned-name).json", R"j([{"name":"$(touch pwned-content)","windows":"`touch pwned-tick`"}])j"},
        {"; touch pwned-semicolon ;.json", R"j({"sessions":[{"name":"../../pwned-path","windows":[]}]})j"},
        {"|touch pwned-pipe.txt", R"j([{"name":"/tmp/pwned-absolute","notes":"file:///etc/passwd"}])j"},
        {"-o pwned-option.json", R"j([{"name":"--output=pwned-flag"}])j"},
        {"entity.plist", "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY e SYSTEM \"pwned-entity\">]>"
                         "<plist><dict><key>&e;</key><string>&e;</string></dict></plist>"},
    };
    std::vector<std::string> args = {"--output", "out.txt", "--"};
    for (const auto& [name, bytes] : inputs) args.push_back(folder.write(name, bytes).filename().string());
    std::set<std::string> expected = namesIn(folder.path());
    expected.insert("out.txt");

    for (const char* style : {"pellora", "json", "text", "firefox"}) {
        std::vector<std::string> styled = {"--style", style};
        styled.insert(styled.end(), args.begin(), args.end());
        EXPECT_EQ(runConvert(styled, folder.path()), 1) << style;  // the property list fails
        EXPECT_EQ(namesIn(folder.path()), expected) << style;
        EXPECT_FALSE(fs::exists("/tmp/pwned-absolute"));
        if (std::string_view(style) == "pellora") {
            EXPECT_NE(readFileBytes(folder / "out.txt").find("$(touch pwned-content)"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace pellora::hardening
