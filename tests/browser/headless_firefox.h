// SPDX-License-Identifier: MIT
// Debian's Firefox ESR started headless on a throw-away profile, cut off from the network,
// and killed with every process it started when the test is done with it.
//
// Cut off twice over: where the test may make a network namespace (`unshare -n`, as root
// or with user namespaces), Firefox runs in one that has no network at all; where it may
// not (a container without the privilege), the preferences alone keep it in:
// tests/support/firefox-offline-prefs.js points every proxy at a closed loopback port and
// turns off updates, telemetry, remote settings, safe browsing, studies, push, the
// captive-portal and connectivity probes, DNS over HTTPS and prefetching. HOME and the XDG
// folders are private folders beside the profile, so nothing of the user's is read or written.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/file_bytes.h"

namespace pellora::testing {

class HeadlessFirefox {
public:
    // Makes `root`/profile with a user.js of the offline preferences and then `prefs`
    // (user_pref lines), and `root`/home for HOME and the XDG folders.
    HeadlessFirefox(std::filesystem::path program, const std::filesystem::path& root, const std::string& prefs)
        : program_(std::move(program)), profile_(root / "profile"), home_(root / "home"), log_(root / "firefox.log") {
        std::filesystem::create_directories(profile_);
        for (const char* sub : {"config", "cache", "data", "runtime"}) std::filesystem::create_directories(home_ / sub);
        std::filesystem::permissions(home_ / "runtime", std::filesystem::perms::owner_all);
        std::ofstream userJs(profile_ / "user.js", std::ios::binary | std::ios::trunc);
        userJs << readFileBytes(PELLORA_FIREFOX_OFFLINE_PREFS) << prefs;
    }
    ~HeadlessFirefox() { stop(); }
    HeadlessFirefox(const HeadlessFirefox&) = delete;
    HeadlessFirefox& operator=(const HeadlessFirefox&) = delete;

    const std::filesystem::path& profile() const { return profile_; }
    std::filesystem::path recoveryFile() const { return profile_ / "sessionstore-backups" / "recovery.jsonlz4"; }
    // What Firefox wrote on its standard output and error, for a failure's message.
    std::string log() const { return readFileBytes(log_); }
    bool isolatedByNamespace() const { return isolated_; }

    // Starts Firefox in a process group of its own; false when it could not be started.
    bool start() {
        isolated_ = networkNamespaceAllowed();
        std::vector<std::string> args;
        if (isolated_) args = {kUnshare, "-n"};
        args.insert(args.end(), {program_.string(), "--headless", "--no-remote", "--profile", profile_.string()});
        const std::vector<std::string> env{"HOME=" + home_.string(),
                                           "XDG_CONFIG_HOME=" + (home_ / "config").string(),
                                           "XDG_CACHE_HOME=" + (home_ / "cache").string(),
                                           "XDG_DATA_HOME=" + (home_ / "data").string(),
                                           "XDG_RUNTIME_DIR=" + (home_ / "runtime").string(),
                                           "PATH=/usr/bin:/bin",
                                           "LANG=C.UTF-8",
                                           "MOZ_HEADLESS=1",
                                           "MOZ_CRASHREPORTER_DISABLE=1",
                                           "MOZ_DISABLE_AUTO_SAFE_MODE=1"};
        pid_ = spawn(args, env, log_);
        exited_ = false;
        return pid_ > 0;
    }

    // Kills the whole process group (content processes, the fork server and the rest) and
    // waits for Firefox itself. Safe to call again.
    void stop() {
        if (pid_ <= 0) return;
        ::kill(-pid_, SIGKILL);
        if (!exited_) ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    // Whether Firefox itself is still running (its other processes may outlive it until stop()).
    bool running() {
        if (pid_ > 0 && !exited_ && ::waitpid(pid_, nullptr, WNOHANG) == pid_) exited_ = true;
        return pid_ > 0 && !exited_;
    }

    // Whether `unshare -n` may make a network namespace here.
    static bool networkNamespaceAllowed() {
        static const bool allowed = [] {
            if (::access(kUnshare, X_OK) != 0) return false;
            const pid_t pid = spawn({kUnshare, "-n", "/bin/true"}, {"PATH=/usr/bin:/bin"}, "/dev/null");
            int status = 0;
            return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }();
        return allowed;
    }

private:
    static constexpr const char* kUnshare = "/usr/bin/unshare";

    // Everything the child needs is built before fork: after it, only async-signal-safe calls.
    static pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
                       const std::filesystem::path& output) {
        std::vector<char*> argv, envp;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        const std::string outputPath = output.string();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setpgid(0, 0);
            // Should the test itself be killed, Firefox goes with it (its other processes
            // end when it does).
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            const int in = ::open("/dev/null", O_RDONLY);
            const int out = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (in < 0 || out < 0) ::_exit(126);
            ::dup2(in, 0);
            ::dup2(out, 1);
            ::dup2(out, 2);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        if (pid > 0) ::setpgid(pid, pid);  // either side may run first: both set the group
        return pid;
    }

    std::filesystem::path program_, profile_, home_, log_;
    pid_t pid_ = -1;
    bool exited_ = false;
    bool isolated_ = false;
};

// Calls `attempt` every 100 ms until it returns true or `timeout` has passed; whether it did.
template <class Attempt>
bool pollUntil(std::chrono::milliseconds timeout, Attempt attempt) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (attempt()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

}  // namespace pellora::testing
