// SPDX-License-Identifier: MIT
// Helpers for the hostile-input and crash-safety tests.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "export/export_writer.h"
#include "formats/export_styles.h"
#include "formats/input_shapes.h"
#include "import/import_dispatcher.h"
#include "platform/text_file.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"

namespace pellora::hardening {

namespace fs = std::filesystem;

using testing::FileBuilder;
using testing::readFileBytes;
using testing::ScratchFolder;

// What one import of one file came to, and the Pellora-style export of its records.
struct Imported {
    Status result;
    std::size_t records = 0;
    std::string exported;
};

inline Imported importOne(const fs::path& path, exporting::ExportStyle style = exporting::ExportStyle::Pellora) {
    std::vector<import::SessionRecord> records;
    import::SessionSink sink(records);
    Imported out;
    out.result = import::importFile(path, sink).status;
    out.records = records.size();
    out.exported = exporting::renderExportText(style, records);
    return out;
}

// "Fails cleanly with a reason or imports": a refusal carries a one-line reason, and
// whatever was delivered exports as valid UTF-8.
inline std::string cleanOutcomeProblem(const Imported& imported) {
    if (!imported.result) {
        if (imported.result.reason().empty()) return "refused without a reason";
        if (imported.result.reason().find_first_of("\n\r") != std::string::npos) return "a reason over several lines";
    }
    if (!isValidUtf8(imported.exported)) return "the export is not valid UTF-8";
    return {};
}

// The body runs in a child process, under a watchdog: a hang ends as SIGALRM and a crash
// as its signal, and the child's peak memory is measured alone.
struct ChildRun {
    bool exited = false;   // ended by _exit rather than a signal
    int status = -1;       // exit status, or the signal
    std::uint64_t peakBytes = 0;
    std::string message;   // what the body reported
};

inline ChildRun runInChild(const std::function<int(std::string& message)>& body, unsigned watchdogSeconds) {
    int pipeEnds[2];
    ChildRun run;
    if (::pipe(pipeEnds) != 0) return run;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeEnds[0]);
        ::alarm(watchdogSeconds);
        std::string message;
        const int code = body(message);
        if (!message.empty()) {
            const ssize_t ignored = ::write(pipeEnds[1], message.data(), message.size());
            (void)ignored;
        }
        ::_exit(code);
    }
    ::close(pipeEnds[1]);
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        run.message.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeEnds[0]);
    int raw = 0;
    struct rusage usage {};
    if (::wait4(pid, &raw, 0, &usage) != pid) return run;
    run.exited = WIFEXITED(raw);
    run.status = run.exited ? WEXITSTATUS(raw) : WTERMSIG(raw);
    run.peakBytes = static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
    return run;
}

// The resident size of this process now (the child starts with it).
inline std::uint64_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t total = 0, resident = 0;
    statm >> total >> resident;
    return resident * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

inline constexpr std::uint64_t kMiB = 1024 * 1024;

}  // namespace pellora::hardening
