// SPDX-License-Identifier: MIT
#include "cli/progress_line.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>

#include <unistd.h>

namespace pellora::cli {
namespace {

constexpr char kClearLine[] = "\r\033[K";

// Ctrl+C or kill while the line shows would leave it standing under the shell's prompt. While
// it shows, these signals clear it first and then get the disposition they had before: the
// default (the process ends by the signal) or a handler installed earlier, such as the one
// that removes an atomic write's temporary file. A signal that was ignored stays ignored.
constexpr std::array<int, 2> kEndingSignals = {SIGINT, SIGTERM};
std::array<struct sigaction, kEndingSignals.size()> previousActions{};
std::array<bool, kEndingSignals.size()> replaced{};

extern "C" {
static void clearLineAndPassOn(int signal) {
    const int savedErrno = errno;
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, kClearLine, sizeof kClearLine - 1);
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
        if (kEndingSignals[i] == signal) ::sigaction(signal, &previousActions[i], nullptr);
    // Held while this handler runs, the signal reaches the restored disposition on return.
    ::raise(signal);
    errno = savedErrno;
}
}  // extern "C"

void clearOnEndingSignals() {
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
        struct sigaction current {};
        if (::sigaction(kEndingSignals[i], nullptr, &current) != 0) continue;
        if ((current.sa_flags & SA_SIGINFO) || current.sa_handler == SIG_IGN) continue;
        struct sigaction handler {};
        handler.sa_handler = clearLineAndPassOn;
        sigemptyset(&handler.sa_mask);
        for (const int other : kEndingSignals) sigaddset(&handler.sa_mask, other);
        handler.sa_flags = SA_RESTART;
        previousActions[i] = current;
        replaced[i] = ::sigaction(kEndingSignals[i], &handler, nullptr) == 0;
    }
}

// Hands the signals back once the line is gone, so that a handler installed later (a writer's,
// at commit) finds the disposition it expects.
void restoreEndingSignals() {
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
        if (replaced[i]) ::sigaction(kEndingSignals[i], &previousActions[i], nullptr);
        replaced[i] = false;
    }
}

std::string megabytes(unsigned long long bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    return text;
}

}  // namespace

ProgressLine::ProgressLine(bool enabled, std::size_t files, unsigned long long totalBytes)
    : shown_(enabled && totalBytes >= kShownFrom), files_(files), total_(totalBytes) {}

ProgressLine::~ProgressLine() { clear(); }

void ProgressLine::startFile(unsigned long long bytes) {
    current_ = bytes;
    estimate_ = 0;
    told_ = false;
    draw(true);
}

void ProgressLine::delivered(std::size_t recordBytes) {
    if (told_) return;
    estimate_ = std::min(estimate_ + recordBytes, current_ - current_ / 100);
    draw(false);
}

void ProgressLine::read(unsigned long long bytes) {
    told_ = true;
    estimate_ = std::min(bytes, current_ - current_ / 100);
    draw(false);
}

void ProgressLine::finishFile() {
    ++filesDone_;
    done_ += current_;
    current_ = estimate_ = 0;
    told_ = false;
    draw(true);
}

void ProgressLine::clear() {
    if (!drawn_) return;
    std::fputs(kClearLine, stderr);
    std::fflush(stderr);
    drawn_ = false;
    restoreEndingSignals();
}

void ProgressLine::draw(bool now) {
    if (!shown_) return;
    const auto time = std::chrono::steady_clock::now();
    if (!now && time - lastDraw_ < std::chrono::milliseconds(100)) return;
    lastDraw_ = time;
    if (!drawn_) clearOnEndingSignals();
    drawn_ = true;
    const unsigned long long read = std::min(done_ + estimate_, total_);
    std::fprintf(stderr, "\r\033[Kpellora-convert: %zu of %zu files, %s of %s (%llu%%)", filesDone_, files_,
                 megabytes(read).c_str(), megabytes(total_).c_str(), total_ ? read * 100 / total_ : 100);
    std::fflush(stderr);
}

}  // namespace pellora::cli
