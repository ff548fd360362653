// SPDX-License-Identifier: MIT
// Runs the real pellora-convert binary in a shell, with its outputs caught in files.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/file_bytes.h"
#include "support/scratch_folder.h"

namespace pellora::testing {

inline std::string shellQuoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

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
