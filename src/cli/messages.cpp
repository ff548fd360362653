// SPDX-License-Identifier: MIT
#include "cli/messages.h"

#include <cstdio>
#include <string>

#include "cli/terminal_text.h"

namespace pellora::cli {

void report(std::string_view message) {
    // One write, so that the line is not interleaved with another process's on a shared stderr.
    const std::string line = "pellora-convert: " + withoutControls(message) + '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void report(std::string_view subject, std::string_view reason) {
    std::string message(subject);
    report(message.append(": ").append(reason));
}

}  // namespace pellora::cli
