// SPDX-License-Identifier: MIT
// pellora-convert: the converter for scripts and batch work. The files are imported in
// order as one drop, with the app's import rules, and the export is written once.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>

#include "cli/export_destination.h"
#include "export/export_renderer.h"
#include "export/export_style.h"
#include "import/import_dispatcher.h"

namespace {

enum class ExitCode : int {
    Success = 0,
    ImportFailed = 1,   // at least one file failed
    Usage = 2,          // unknown option, no FILE, unknown style
    OutputFailed = 3,   // the export could not be written
};

int code(ExitCode c) { return static_cast<int>(c); }

// The styles' names and one line each, from the style table.
std::string stylesHelp() {
    std::string help = "Export styles:";
    for (const pellora::exporting::ExportStyleInfo& info : pellora::exporting::kExportStyles) {
        help.append("\n  ").append(info.name).append(std::string(11 - info.name.size(), ' ')).append(info.summary);
        if (info.style == pellora::exporting::kDefaultExportStyle) help += " (default)";
    }
    return help;
}

std::vector<std::string> styleNames() {
    std::vector<std::string> names;
    for (const pellora::exporting::ExportStyleInfo& info : pellora::exporting::kExportStyles)
        names.emplace_back(info.name);
    return names;
}

// Large inputs are converted with the heap on transparent huge pages: on these virtual
// machines the first touch of every fresh 4 KiB page costs 10-20 us, more than the work
// done on it. glibc reads its tunables only at start, so the converter starts itself once
// more with glibc.malloc.hugetlb=1 when the named files add up to a large input and the
// setting is not there yet. Inputs under 32 MiB start once: their few large buffers get
// huge pages of their own, and for them a heap on huge pages is no faster but holds more
// (it grows in 2 MiB steps, a fifth of a 10 MB input). The mmap threshold is fixed at
// glibc's own starting value: left to grow, it moves the parsers' buffers of a few hundred
// kilobytes, which come and go with every record, onto the heap, whose huge pages they
// fragment (up to 1.3 times the input at 10 MB, for nothing gained in time).
constexpr const char* kHugePagesTunable = "glibc.malloc.hugetlb=1:glibc.malloc.mmap_threshold=131072";
constexpr off_t kHugePagesFrom = off_t{32} << 20;

void restartWithHugePageHeap(int argc, char** argv) {
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    if (tunables && std::strstr(tunables, "glibc.malloc.hugetlb")) return;
    off_t total = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-o" || arg == "--output" || arg == "--style") {
            ++i;  // an option's value, not a file to read
            continue;
        }
        struct stat info {};
        if (!arg.starts_with('-') && ::stat(argv[i], &info) == 0 && S_ISREG(info.st_mode)) total += info.st_size;
    }
    if (total < kHugePagesFrom) return;
    std::string setting = tunables && *tunables ? std::string(tunables) + ":" + kHugePagesTunable : kHugePagesTunable;
    if (::setenv("GLIBC_TUNABLES", setting.c_str(), 1) != 0) return;
    ::execv("/proc/self/exe", argv);
    // Not restarted (no /proc, say): convert with the default heap, and leave no trace.
    if (tunables) ::setenv("GLIBC_TUNABLES", tunables, 1);
    else ::unsetenv("GLIBC_TUNABLES");
}

}  // namespace

int main(int argc, char** argv) {
    using namespace pellora;
    restartWithHugePageHeap(argc, argv);

    CLI::App app{"Converts saved Pellora browsing sessions (JSON arrays of session records, "
                 "sessions documents, data-URL backups, property lists) into one export.",
                 "pellora-convert"};
    app.footer(stylesHelp());
    app.set_version_flag("--version", std::string("pellora-convert ") + PELLORA_VERSION);

    std::string styleName(exporting::exportStyleInfo(exporting::kDefaultExportStyle).name);
    std::string output;
    bool strict = false;
    std::vector<std::string> files;
    app.add_option("--style", styleName, "Export style (see below)")->check(CLI::IsMember(styleNames()));
    app.add_option("-o,--output", output, "Write the export here (atomically); - or absent: standard output");
    app.add_flag("--strict", strict, "Write nothing when any file fails to import");
    app.add_option("FILE", files, "Files to import, in order, as one drop")->required();

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return code(ExitCode::Usage);
    }

    const exporting::ExportStyle style = *exporting::exportStyleNamed(styleName);
    // The export is rendered as the records arrive and written out a piece at a time, so
    // that neither the records nor the export text are ever held whole.
    cli::ExportDestination destination(output);
    exporting::ExportWriter writer(style, [&destination](std::string_view piece) { return destination.write(piece); });
    import::DropCollections collections;
    import::FixedExportStyle preference(exporting::storedValue(style));
    import::SessionSink sink(collections, preference, [&writer](import::DropCollections& collected) {
        writer.append(collected.sessions, collected.sessionsURLS);
        collected.clear();
    });

    bool anyImported = false;
    bool anyFailed = false;
    for (const std::string& file : files) {
        const import::ImportResult result = import::importFile(file, sink);
        if (result.imported()) {
            anyImported = true;
            continue;
        }
        anyFailed = true;
        std::cerr << "pellora-convert: " << file << ": " << result.reason << '\n';
    }
    const ExitCode importCode = anyFailed ? ExitCode::ImportFailed : ExitCode::Success;
    if (!anyImported || (strict && anyFailed)) return code(importCode);

    Status written = writer.finish();
    if (written) written = destination.commit();
    if (!written) {
        std::cerr << "pellora-convert: " << destination.name() << ": " << written.reason() << '\n';
        return code(ExitCode::OutputFailed);
    }
    return code(importCode);
}
