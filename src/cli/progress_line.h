// SPDX-License-Identifier: MIT
// A one-line progress display on standard error for large drops: files done, bytes read, a
// percentage; redrawn at most ten times a second and cleared at the end. Bytes within the
// file being imported are those its importer told it has read, or, for an importer that
// tells nothing, estimated from the records it delivered so far. While the line
// shows, SIGINT and SIGTERM clear it before they end the process. The line holds only counts
// and sizes, never a name, so nothing in it comes from the files.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>

namespace pellora::cli {

class ProgressLine {
public:
    // Off unless `enabled`; then shown only when the drop is large.
    ProgressLine(bool enabled, std::size_t files, unsigned long long totalBytes);
    ~ProgressLine();

    void startFile(unsigned long long bytes);
    void delivered(std::size_t recordBytes);
    // The importer has read `bytes` of the file (SessionSink::Progress).
    void read(unsigned long long bytes);
    void finishFile();
    void clear();

    // Drops from this size on show progress.
    static constexpr unsigned long long kShownFrom = 32ull << 20;

private:
    void draw(bool now);

    bool shown_;
    std::size_t files_;
    std::size_t filesDone_ = 0;
    unsigned long long total_;
    unsigned long long done_ = 0;      // bytes of the files done
    unsigned long long current_ = 0;   // size of the file being imported
    unsigned long long estimate_ = 0;  // bytes of it read so far, as told or estimated
    bool told_ = false;                // the importer tells how far it has read
    std::chrono::steady_clock::time_point lastDraw_{};
    bool drawn_ = false;
};

}  // namespace pellora::cli
