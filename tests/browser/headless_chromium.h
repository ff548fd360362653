// SPDX-License-Identifier: MIT
// Debian's Chromium started headless on a throw-away profile, in a mount and network
// namespace of its own (no network at all: the test is skipped where no such namespace can
// be made), with its DevTools protocol on two pipes (--remote-debugging-pipe: fd 3 takes
// commands, fd 4 gives replies, each message JSON ended by a NUL). /etc/chromium, where
// Debian's build reads its first-run preferences, is a folder the test gives, bound over the
// real one inside the namespace alone. HOME and TMPDIR are folders beside the profile.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/json_reader.h"
#include "platform/json_writer.h"
#include "support/json_fixtures.h"

namespace pellora::testing {

class HeadlessChromium {
public:
    static constexpr const char* kProgram = "/usr/lib/chromium/chromium";

    // `root`/profile is the user data folder, `root`/etc stands for /etc/chromium.
    explicit HeadlessChromium(const std::filesystem::path& root)
        : profile_(root / "profile"), etc_(root / "etc"), home_(root / "home"), log_(root / "chromium.log") {
        for (const auto& folder : {profile_ / "Default", etc_, home_ / "tmp"}) std::filesystem::create_directories(folder);
    }
    ~HeadlessChromium() { stop(); }
    HeadlessChromium(const HeadlessChromium&) = delete;
    HeadlessChromium& operator=(const HeadlessChromium&) = delete;

    const std::filesystem::path& profile() const { return profile_; }
    const std::filesystem::path& etc() const { return etc_; }
    std::filesystem::path log() const { return log_; }

    // Whether Chromium is installed and a mount and network namespace can be made here.
    static bool available() {
        if (::access(kProgram, X_OK) != 0 || ::access(kUnshare, X_OK) != 0) return false;
        const pid_t pid = spawn({kUnshare, "--mount", "--net", "/bin/true"}, {"PATH=/usr/bin:/bin"}, "/dev/null", -1, -1);
        int status = 0;
        return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // Starts Chromium with `flags` besides the offline ones; false when it could not be started.
    bool start(const std::vector<std::string>& flags) {
        int commands[2], replies[2];
        if (::pipe2(commands, O_CLOEXEC) != 0 || ::pipe2(replies, O_CLOEXEC) != 0) return false;
        std::vector<std::string> args{kUnshare, "--mount", "--net", "--propagation", "private", "/bin/bash", "-c",
                                      R"(mount --bind "$1" /etc/chromium && shift && exec "$@")", "bash", etc_.string(),
                                      kProgram, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                                      "--disable-background-networking", "--disable-component-update", "--disable-sync",
                                      "--proxy-server=127.0.0.1:9", "--proxy-bypass-list=<-loopback>",
                                      "--password-store=basic", "--use-mock-keychain", "--disable-dev-shm-usage",
                                      "--no-default-browser-check", "--user-data-dir=" + profile_.string(),
                                      "--remote-debugging-pipe"};
        args.insert(args.end(), flags.begin(), flags.end());
        args.push_back("about:blank");
        const std::vector<std::string> env{"HOME=" + home_.string(), "TMPDIR=" + (home_ / "tmp").string(),
                                           "PATH=/usr/bin:/bin", "LANG=C.UTF-8"};
        pid_ = spawn(args, env, log_, commands[0], replies[1]);
        ::close(commands[0]);
        ::close(replies[1]);
        commands_ = commands[1];
        replies_ = replies[0];
        return pid_ > 0;
    }

    // Sends a command and waits for its reply's "result" (none on an error or a timeout).
    std::optional<json::Value> call(const std::string& method, const json::Value& params = json::makeObject({}),
                                    const std::string& session = "") {
        const int id = ++lastId_;
        json::Value command = json::makeObject({{"id", json::Value(id)},
                                                {"method", json::Value(method)},
                                                {"params", params}});
        if (!session.empty()) command.asObject()->push_back({"sessionId", json::Value(session)});
        const std::string text = json::writeCompact(command) + '\0';
        if (::write(commands_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return std::nullopt;
        for (;;) {
            std::optional<std::string> message = nextMessage();
            if (!message) return std::nullopt;
            Result<json::Value> reply = json::parse(*message);
            if (!reply || !reply.value().find("id") || json::writeCompact(*reply.value().find("id")) != std::to_string(id))
                continue;
            const json::Value* result = reply.value().find("result");
            if (!result) return std::nullopt;
            return *result;
        }
    }

    // Closes the browser as a user would, which writes what it holds (Browser.close), and
    // waits for it; then kills whatever of its process group is left.
    void close() {
        if (pid_ <= 0) return;
        call("Browser.close");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (::waitpid(pid_, nullptr, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline)
            ::usleep(50000);
        stop();
    }

    void stop() {
        if (pid_ <= 0) return;
        ::kill(-pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        ::close(commands_);
        ::close(replies_);
    }

private:
    static constexpr const char* kUnshare = "/usr/bin/unshare";

    // The next NUL-ended message, within 30 seconds.
    std::optional<std::string> nextMessage() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            if (const std::size_t end = pending_.find('\0'); end != std::string::npos) {
                std::string message = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                return message;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd wanted{replies_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&wanted, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
            char buffer[65536];
            const ssize_t got = ::read(replies_, buffer, sizeof buffer);
            if (got <= 0) return std::nullopt;
            pending_.append(buffer, static_cast<std::size_t>(got));
        }
    }

    // Everything the child needs is built before fork: after it, only async-signal-safe calls.
    static pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
                       const std::filesystem::path& output, int commands, int replies) {
        std::vector<char*> argv, envp;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        const std::string outputPath = output.string();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setpgid(0, 0);
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            const int in = ::open("/dev/null", O_RDONLY);
            const int out = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (in < 0 || out < 0) ::_exit(126);
            ::dup2(in, 0);
            ::dup2(out, 1);
            ::dup2(out, 2);
            // The DevTools pipe, moved clear of 3 and 4 first (a pipe may stand there); dup2
            // clears close-on-exec on the copies.
            if (commands >= 0) {
                const int from = ::fcntl(commands, F_DUPFD_CLOEXEC, 10), to = ::fcntl(replies, F_DUPFD_CLOEXEC, 10);
                if (from < 0 || to < 0 || ::dup2(from, 3) < 0 || ::dup2(to, 4) < 0) ::_exit(126);
            }
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        if (pid > 0) ::setpgid(pid, pid);
        return pid;
    }

    std::filesystem::path profile_, etc_, home_, log_;
    pid_t pid_ = -1;
    int commands_ = -1, replies_ = -1;
    int lastId_ = 0;
    std::string pending_;
};

}  // namespace pellora::testing
