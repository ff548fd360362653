// SPDX-License-Identifier: MIT
#include "cli/progress_line.h"

#include <algorithm>

namespace pellora::cli {
namespace {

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
    draw(true);
}

void ProgressLine::delivered(std::size_t recordBytes) {
    estimate_ = std::min(estimate_ + recordBytes, current_ - current_ / 100);
    draw(false);
}

void ProgressLine::finishFile() {
    ++filesDone_;
    done_ += current_;
    current_ = estimate_ = 0;
    draw(true);
}

void ProgressLine::clear() {
    if (!drawn_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    drawn_ = false;
}

void ProgressLine::draw(bool now) {
    if (!shown_) return;
    const auto time = std::chrono::steady_clock::now();
    if (!now && time - lastDraw_ < std::chrono::milliseconds(100)) return;
    lastDraw_ = time;
    const unsigned long long read = std::min(done_ + estimate_, total_);
    std::fprintf(stderr, "\r\033[Kpellora-convert: %zu of %zu files, %s of %s (%llu%%)", filesDone_, files_,
                 megabytes(read).c_str(), megabytes(total_).c_str(), total_ ? read * 100 / total_ : 100);
    std::fflush(stderr);
    drawn_ = true;
}

}  // namespace pellora::cli
