// SPDX-License-Identifier: MIT
// The converter's messages on standard error: each one line, "pellora-convert: " first. A
// message can quote a file name or a session's text, so its control characters are shown as
// spaces (terminal_text.h) wherever standard error goes: a log read later on a terminal is
// as exposed as the terminal itself.
#pragma once

#include <string_view>

namespace pellora::cli {

// Writes "pellora-convert: MESSAGE\n".
void report(std::string_view message);
// Writes "pellora-convert: SUBJECT: REASON\n" (a file and what went wrong with it).
void report(std::string_view subject, std::string_view reason);

}  // namespace pellora::cli
