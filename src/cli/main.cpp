// SPDX-License-Identifier: MIT
// pellora-convert: the converter for scripts and batch work. The files are imported in
// order as one drop, with the app's import rules, and the export is written once.
#include <clocale>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>

#include "cli/export_destination.h"
#include "cli/huge_page_restart.h"
#include "cli/messages.h"
#include "cli/progress_line.h"
#include "cli/session_list.h"
#include "cli/standard_input.h"
#include "export/export_writer.h"
#include "formats/export_styles.h"
#include "formats/firefox/firefox_session_importer.h"
#include "formats/input_shapes.h"
#include "platform/posix_io.h"
#include "select/session_choice.h"
#include "select/session_filter.h"

namespace {

using namespace pellora;

enum class ExitCode : int {
    Success = 0,
    ImportFailed = 1,   // at least one file failed, or a choice matched no session
    Usage = 2,          // unknown option, no FILE, unknown style
    OutputFailed = 3,   // the export could not be written
};

// The one table from what went wrong to the exit status; every exit goes through it.
constexpr ExitCode exitCodeFor(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::NotFound:  // a file, or any session a choice names
        case ErrorKind::Unreadable:
        case ErrorKind::Refused: return ExitCode::ImportFailed;
        case ErrorKind::Usage: return ExitCode::Usage;
        case ErrorKind::OutputFailed: return ExitCode::OutputFailed;
    }
    return ExitCode::ImportFailed;
}

int exitCode(ErrorKind kind) { return static_cast<int>(exitCodeFor(kind)); }
int exitCode(const Status& status) { return status ? static_cast<int>(ExitCode::Success) : exitCode(status.kind()); }

struct Options {
    std::string style{exporting::exportStyleInfo(exporting::kDefaultExportStyle).name};
    std::string output;
    bool strict = false;
    bool list = false;
    bool dedupe = false;
    bool closed = false;
    bool quiet = false;
    std::vector<std::string> sessions;
    std::vector<std::string> names;
    std::vector<std::string> files;
    std::vector<std::string> from;                     // each --from, in order
    std::vector<const import::InputShape*> shapes;     // by file: the shape forced on it, or null
};

constexpr const char* kExamples =
    "Examples:\n"
    "  pellora-convert backup.txt > sessions.json\n"
    "  pellora-convert --style bookmarks Extension.plist -o sessions.html\n"
    "  pellora-convert --list backup.txt\n"
    "  pellora-convert --session 3-7 --name work backup.txt -o chosen.json\n"
    "  pellora-convert --dedupe --style links *.json -o links.txt\n"
    "  pellora-convert --from csv export.txt --from links urls.log -o sessions.json\n"
    "  unzip -p backups.zip backup.txt | pellora-convert --style markdown - > sessions.md";

// The styles' names and one line each, from the style table.
std::string stylesHelp() {
    std::string help = "Export styles:";
    for (const exporting::ExportStyleInfo& info : exporting::kExportStyles) {
        help.append("\n  ").append(info.name).append(std::string(11 - info.name.size(), ' ')).append(info.summary);
        if (info.style == exporting::kDefaultExportStyle) help += " (default)";
    }
    return help + "\n\n" + kExamples;
}

// The input shapes in the order content tells them (by their first bytes, then as text):
// their keys, the extensions each claims and how it is told, from the table.
std::string shapesHelp() {
    const auto extensionsOf = [](const import::InputShape& shape) {
        std::string extensions;
        for (std::string_view extension : shape.extensions) extensions.append(extensions.empty() ? "." : " .").append(extension);
        return extensions;
    };
    std::vector<const import::InputShape*> shapes;
    for (const bool fromBytes : {true, false})
        for (const import::InputShape& shape : import::kInputShapes)
            if (std::holds_alternative<import::ReadFromBytes>(shape.reading) == fromBytes) shapes.push_back(&shape);
    std::size_t keyWidth = 0, nameWidth = 0, extensionsWidth = 0;
    for (const import::InputShape* shape : shapes) {
        keyWidth = std::max(keyWidth, shape->key.size());
        nameWidth = std::max(nameWidth, shape->name.size());
        extensionsWidth = std::max(extensionsWidth, extensionsOf(*shape).size());
    }
    std::string help = "Input shapes (--from KEY forces one; else a FILE is the shape its extension decides, or the\n"
                       "first whose content fits, in this order, as standard input is):";
    for (const import::InputShape* shape : shapes) {
        const std::string extensions = extensionsOf(*shape);
        help.append("\n  ").append(shape->key).append(keyWidth + 2 - shape->key.size(), ' ');
        help.append(shape->name).append(nameWidth + 2 - shape->name.size(), ' ');
        help.append(extensions).append(extensionsWidth + 2 - extensions.size(), ' ').append(shape->recognisedBy);
    }
    return help;
}

std::vector<std::string> shapeKeys() {
    std::vector<std::string> keys;
    for (const import::InputShape& shape : import::kInputShapes) keys.emplace_back(shape.key);
    return keys;
}

std::vector<std::string> styleNames() {
    std::vector<std::string> names;
    for (const exporting::ExportStyleInfo& info : exporting::kExportStyles) names.emplace_back(info.name);
    return names;
}

void describe(CLI::App& app, Options& options) {
    app.footer(shapesHelp() + "\n\n" + stylesHelp());
    app.set_version_flag("--version", std::string("pellora-convert ") + PELLORA_VERSION);
    app.add_option("--style", options.style, "Export style (see below)")->check(CLI::IsMember(styleNames()));
    app.add_option("-o,--output", options.output, "Write the export (or the --list) here: a file atomically, a FIFO or device in place; - or absent: standard output");
    app.add_flag("--strict", options.strict, "Write nothing when any file fails to import");
    app.add_flag("--list", options.list, "List the sessions (number, file, name, windows, tabs) instead of exporting");
    app.add_option("--session", options.sessions, "Keep the session with this number from --list, or a range such as 3-7 (repeatable)")
        ->allow_extra_args(false)
        ->check([](const std::string& text) {
            const Result<select::SessionRange> range = select::parseSessionRange(text);
            return range ? std::string() : range.reason();
        });
    app.add_option("--name", options.names, "Keep the sessions whose name contains TEXT, ignoring case (repeatable)")
        ->allow_extra_args(false)
        ->type_name("TEXT");
    app.add_flag("--dedupe", options.dedupe, "Leave out tabs whose address came before in the export");
    app.add_flag("--closed", options.closed,
                 "Also read the closed windows, tabs and groups and the saved groups a Firefox session store keeps, as four more sessions per file");
    app.add_flag("-q,--quiet", options.quiet, "Show no progress on a terminal");
    app.add_option("-f,--from", options.from, "Read every FILE after it in the input shape of this key (see below), whatever its name and content")
        ->allow_extra_args(false)
        ->type_name("KEY")
        ->check(CLI::IsMember(shapeKeys()));
    app.add_option("FILE", options.files, "Files to import, in order, as one drop; - reads standard input")->required();
}

std::size_t terminalWidth() {
    struct winsize size {};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

unsigned long long fileSize(const std::string& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? static_cast<unsigned long long>(info.st_size) : 0;
}

std::size_t recordBytes(const json::Value& record) {
    const json::Value* windows = record.find("windows");
    return windows && windows->isString() ? windows->asString()->size() : 0;
}

// One import of the drop's files, in order. Standard input ("-") is read once.
class Drop {
public:
    Drop(const Options& options, import::SessionSink& sink, cli::ProgressLine& progress)
        : options_(options), sink_(sink), progress_(progress),
          readProgress_([&progress](std::size_t bytesRead) { progress.read(bytesRead); }) {
        // --closed is the Firefox reader's own option.
        if (options.closed) formatOptions_.set(import::kFirefoxFormat, import::kReadClosedOption, "on");
    }

    // The file being imported, as messages and --list name it.
    const std::string& currentFile() const { return current_; }

    // Imports every file; the first failure, if any.
    Status importAll() {
        Status all;
        for (std::size_t i = 0; i < options_.files.size(); ++i) {
            const std::string& file = options_.files[i];
            current_ = file == "-" ? "standard input" : file;
            const import::ImportResult result = importOne(file, options_.shapes[i]);
            const Status& imported = result.status;
            progress_.finishFile();
            reportLinksLeftOut(result.counts.linksLeftOut);
            if (imported) {
                anyImported_ = true;
                continue;
            }
            if (all) all = imported;
            progress_.clear();
            cli::report(current_, imported.reason());
        }
        return all;
    }

    bool anyImported() const { return anyImported_; }

private:
    // Links that no tab can hold (bookmarklets, browser queries) are told, not lost unseen.
    void reportLinksLeftOut(std::size_t n) const {
        if (n == 0) return;
        progress_.clear();
        cli::report(current_, "left out " + cli::withThousands(n) + (n == 1 ? " link" : " links") +
                                  " that no tab can open (javascript:, place:, empty or without a scheme)");
    }

    import::ImportResult importOne(const std::string& file, const import::InputShape* shape) {
        import::ImportRequest request{import::Naming::Named, &formatOptions_, &readProgress_, shape};
        if (file != "-") {
            progress_.startFile(fileSize(file));
            return import::importFile(file, sink_, request);
        }
        Result<cli::StandardInputFile> input = cli::StandardInputFile::read();
        if (!input) return {input.error(), {}};
        progress_.startFile(static_cast<unsigned long long>(input.value().size()));
        request.naming = import::Naming::Unnamed;
        return import::importFile(input.value().path(), sink_, request);
    }

    const Options& options_;
    import::SessionSink& sink_;
    cli::ProgressLine& progress_;
    import::ReadProgress::Receiver readProgress_;
    import::FormatOptions formatOptions_;
    std::string current_;
    bool anyImported_ = false;
};

// --help or --version, written as any output is: a full or closed standard output fails.
int printHelpOrVersion(const CLI::App& app, const CLI::Success& done) {
    std::ostringstream text;
    app.exit(done, text, text);
    if (const Status written = writeAll(STDOUT_FILENO, text.str(), ErrorKind::OutputFailed); !written) {
        cli::report("standard output", written.reason());
        return exitCode(written);
    }
    return exitCode(Status());
}

// Which shape each FILE is forced into: the --from before it on the command line, if any.
Status assignShapes(const CLI::App& app, Options& options) {
    const CLI::Option* from = app.get_option("--from");
    const CLI::Option* file = app.get_option("FILE");
    const import::InputShape* shape = nullptr;
    std::size_t froms = 0;
    bool applied = true;  // the last --from has a FILE after it
    for (const CLI::Option* option : app.parse_order()) {
        if (option == from) shape = import::shapeByKey(options.from[froms++], import::kInputShapes);
        if (option == file) options.shapes.push_back(shape);
        applied = option == file || (applied && option != from);
    }
    options.shapes.resize(options.files.size());
    if (applied) return {};
    return Error{"--from " + options.from.back() + " has no FILE after it (it applies to the files that follow it)",
                 ErrorKind::Usage};
}

// Reads the command line into `options`; gives the exit code when there is nothing more to
// do (--help, --version, or a usage error, already reported).
std::optional<int> readCommandLine(int argc, char** argv, Options& options) {
    CLI::App app{"Converts saved Pellora browsing sessions, in any of the input shapes below, into one export.",
                 "pellora-convert"};
    describe(app, options);
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return printHelpOrVersion(app, e);
    } catch (const CLI::ParseError& e) {
        // One line, named like every other message; CLI11's own would start with its text.
        cli::report(std::string(e.what()) + " (see pellora-convert --help)");
        return exitCode(ErrorKind::Usage);
    }
    // An unset variable in a script (-o "$OUT") must not send the export elsewhere unseen.
    if (app.count("--output") > 0 && options.output.empty()) {
        cli::report("--output: an empty PATH names no file (write - for standard output)");
        return exitCode(ErrorKind::Usage);
    }
    if (std::count(options.files.begin(), options.files.end(), "-") > 1) {
        cli::report("standard input (-) can be read only once in a drop");
        return exitCode(ErrorKind::Usage);
    }
    if (const Status assigned = assignShapes(app, options); !assigned) {
        cli::report(assigned.reason());
        return exitCode(assigned);
    }
    return std::nullopt;
}

select::SessionChoice sessionChoice(const Options& options) {
    select::SessionChoice choice;
    for (const std::string& text : options.sessions)
        choice.addRange(select::parseSessionRange(text).value(), "--session " + text);
    for (const std::string& text : options.names) choice.addName(text);
    return choice;
}

// Reports every choice that kept nothing; the last of them, if any.
Status reportUnmatched(const select::SessionFilter& filter) {
    Status chosen;
    for (const std::string& given : filter.unmatched()) {
        chosen = Error{given + " matches no session", ErrorKind::NotFound};
        cli::report(chosen.reason());
    }
    return chosen;
}

int printList(const cli::SessionList& list, const Status& imported) {
    const std::string text = ::isatty(STDOUT_FILENO) ? list.forTerminal(terminalWidth()) : list.tabSeparated();
    if (const Status written = writeAll(STDOUT_FILENO, text, ErrorKind::OutputFailed); !written) {
        cli::report("standard output", written.reason());
        return exitCode(written);
    }
    return exitCode(imported);
}

// A binary export would only garble a terminal; told before any input is read.
Status refuseBinaryOnTerminal(const Options& options, const cli::ExportDestination& destination,
                              exporting::ExportStyle style) {
    const exporting::ExportStyleInfo& info = exporting::exportStyleInfo(style);
    if (options.list || !info.binary || !destination.isStandardOutput() || !::isatty(STDOUT_FILENO)) return {};
    return Error{"the " + std::string(info.name) + " style is binary and standard output is a terminal: "
                 "name a file with -o, or redirect standard output",
                 ErrorKind::Usage};
}

int finishExport(exporting::ExportWriter& writer, cli::ExportDestination& destination, const Status& imported) {
    Status written = writer.finish();
    if (written) written = destination.commit();
    if (!written) {
        cli::report(destination.name(), written.reason());
        return exitCode(written);
    }
    return exitCode(imported);
}

// A list for another destination than standard output goes there as an export does.
int writeList(const cli::SessionList& list, cli::ExportDestination& destination, const Status& imported) {
    if (destination.isStandardOutput()) return printList(list, imported);
    Status written = destination.write(list.tabSeparated());
    if (written) written = destination.commit();
    if (!written) {
        cli::report(destination.name(), written.reason());
        return exitCode(written);
    }
    return exitCode(imported);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace pellora;

    Options options;
    if (const std::optional<int> done = readCommandLine(argc, argv, options)) return *done;
    cli::restartWithHugePageHeapForLargeInput(argv, options.files);
    std::setlocale(LC_CTYPE, "C.UTF-8");  // terminal column widths of names

    // Where the export cannot go is told before any input is read: an input may be large,
    // or a FIFO that nobody writes.
    cli::ExportDestination destination(options.output);
    if (const Status ready = destination.prepare(); !ready) {
        cli::report(ready.reason());
        return exitCode(ready);
    }

    const exporting::ExportStyle style = *exporting::exportStyleNamed(options.style);
    if (const Status shown = refuseBinaryOnTerminal(options, destination, style); !shown) {
        cli::report(shown.reason());
        return exitCode(shown);
    }

    select::SessionFilter filter(sessionChoice(options), options.dedupe);

    // The export is rendered as the records arrive and written out a piece at a time, so
    // that neither the records nor the export text are ever held whole.
    exporting::ExportWriter writer(exporting::styleWriter(style), [&destination](std::string_view piece) { return destination.write(piece); });
    cli::SessionList list;

    unsigned long long totalBytes = 0;
    for (const std::string& file : options.files) totalBytes += fileSize(file);
    cli::ProgressLine progress(!options.quiet && ::isatty(STDERR_FILENO), options.files.size(), totalBytes);

    std::optional<Drop> drop;
    // Every record goes on with its number in the drop, which --list shows, --session takes
    // and an unnamed session is called by ("Session N"), in the list and in every export.
    import::SessionSink sink([&](import::SessionRecord& record) {
        progress.delivered(recordBytes(record));
        if (options.list)
            list.add(sink.delivered(), drop->currentFile(), record);
        else
            writer.append(record, sink.delivered());
    });
    sink.setFilter(filter);

    drop.emplace(options, sink, progress);
    const Status imported = drop->importAll();
    progress.clear();
    if (!drop->anyImported() || (options.strict && !imported)) return exitCode(imported);

    if (const Status chosen = reportUnmatched(filter); !chosen) return exitCode(chosen);
    if (options.dedupe) {
        const std::size_t n = filter.duplicatesLeftOut();
        cli::report("left out " + cli::withThousands(n) + (n == 1 ? " duplicate tab" : " duplicate tabs"));
    }
    return options.list ? writeList(list, destination, imported) : finishExport(writer, destination, imported);
}
