// SPDX-License-Identifier: MIT
// Runs the real pellora-convert binary in a shell, with its outputs caught in files, or on
// a pseudo-terminal.
#pragma once

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/file_bytes.h"
#include "support/scratch_folder.h"
#include "support/shell_quoted.h"

namespace pellora::testing {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

struct TerminalOutcome {
    int status;
    std::string screen;  // all that the program wrote on the terminal
};

// pellora-convert started with a pseudo-terminal `columns` wide as its standard input, output
// and error: its process and the terminal's master side (pid -1 when it could not start).
struct OnTerminal {
    pid_t pid;
    int master;
};
inline OnTerminal startOnTerminal(const std::vector<std::string>& args, unsigned short columns = 80) {
    std::vector<char*> argv{const_cast<char*>(PELLORA_CONVERT)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int master = -1;
    struct winsize size {};
    size.ws_col = columns;
    size.ws_row = 24;
    const pid_t child = ::forkpty(&master, nullptr, nullptr, &size);
    if (child == 0) {
        ::execv(PELLORA_CONVERT, argv.data());
        ::_exit(127);
    }
    return {child, master};
}

// Runs pellora-convert on a pseudo-terminal until it ends.
inline TerminalOutcome runOnTerminal(const std::vector<std::string>& args, unsigned short columns = 80) {
    const OnTerminal started = startOnTerminal(args, columns);
    if (started.pid < 0) return {-1, "forkpty failed"};
    std::string screen;
    char buffer[4096];
    for (ssize_t n; (n = ::read(started.master, buffer, sizeof buffer)) > 0;)
        screen.append(buffer, static_cast<std::size_t>(n));
    int status = 0;
    ::waitpid(started.pid, &status, 0);
    ::close(started.master);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, screen};
}

class ConvertRunner : public ::testing::Test {
protected:
    std::filesystem::path write(const std::string& name, const std::string& bytes) { return scratch_.write(name, bytes); }

    // `environment`: assignments put before the command; `toStandardOutput`: how standard
    // output is redirected (">" + a file, ">>" + a file, ">/dev/full"); `standardInput`: the
    // file read as standard input (none: /dev/null).
    Outcome run(const std::vector<std::string>& args, const std::string& environment = "",
                std::string toStandardOutput = "", const std::string& standardInput = "/dev/null") {
        const std::filesystem::path out = folder_ / "stdout", err = folder_ / "stderr";
        if (toStandardOutput.empty()) toStandardOutput = ">" + shellQuoted(out);
        std::string command = environment + " " + shellQuoted(PELLORA_CONVERT);
        for (const std::string& a : args) command += " " + shellQuoted(a);
        command += " " + toStandardOutput + " 2>" + shellQuoted(err) + " <" + shellQuoted(standardInput);
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFileBytes(out), readFileBytes(err)};
    }

    ScratchFolder scratch_{"cli"};
    const std::filesystem::path& folder_ = scratch_.path();
};

}  // namespace pellora::testing
