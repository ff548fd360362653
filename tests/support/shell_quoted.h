// SPDX-License-Identifier: MIT
// A word for a POSIX shell command line that the tests build: any text, quoted whole; and
// what such a command prints on standard output.
#pragma once

#include <cstdio>
#include <string>

namespace pellora::testing {

inline std::string shellQuoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

inline std::string commandOutput(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return "no pipe";
    char buffer[256];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
    return out;
}

}  // namespace pellora::testing
