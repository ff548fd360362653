// SPDX-License-Identifier: MIT
// Replays every input that once broke an entry point (tests/hardening/crashes/), each in a
// child process so that a crash is reported rather than ending the run. A file's name
// says which entry point it broke:
//   dispatch-*  imported as a dropped file, under its own name (the extension routes it)
//   json-*      the JSON layer: compact output reads back to the same value, pretty parses
//   readable-*  the objects of a JSON array, exported as readable JSON, parse again
//   unwrap-*    unwrapStoredJson
#include <gtest/gtest.h>

#include <algorithm>

#include "formats/property_list/property_list_importer.h"
#include "hardening_support.h"
#include "platform/json_reader.h"
#include "platform/json_writer.h"

namespace pellora::hardening {
namespace {

std::string checkJson(const std::string& text) {
    Result<json::Value> parsed = json::parse(text);
    if (!parsed) return parsed.reason().empty() ? "a parse error without a reason" : "";
    Result<json::Value> again = json::parse(json::writeCompact(parsed.value()));
    if (!again) return "compact output does not parse: " + again.reason();
    if (!(again.value() == parsed.value())) return "compact output reads back to another value";
    for (json::Slash slash : {json::Slash::Escaped, json::Slash::Plain})
        if (Result<json::Value> pretty = json::parse(json::writePretty(parsed.value(), slash)); !pretty)
            return "pretty output does not parse: " + pretty.reason();
    return {};
}

std::string checkReadable(const std::string& text) {
    Result<json::Value> parsed = json::parse(text);
    if (!parsed || !parsed.value().isArray()) return {};
    std::vector<json::Value> records;
    for (const json::Value& item : *parsed.value().asArray())
        if (item.isObject()) records.push_back(item);
    Result<json::Value> read = json::parse(exporting::renderExportText(exporting::ExportStyle::ReadableJson, records));
    if (!read) return "the readable JSON export does not parse: " + read.reason();
    return {};
}

std::string checkUnwrap(const std::string& text) {
    const std::string unwrapped = import::unwrapStoredJson(text);
    if (unwrapped.size() > text.size()) return "unwrapping made the text longer";
    if (isValidUtf8(text) && !isValidUtf8(unwrapped)) return "unwrapping valid UTF-8 gave invalid UTF-8";
    return {};
}

std::string replay(const fs::path& path) {
    const std::string name = path.filename().string();
    if (name.starts_with("dispatch-")) return cleanOutcomeProblem(importOne(path));
    const std::string bytes = readFileBytes(path);
    if (name.starts_with("json-")) return checkJson(bytes);
    if (name.starts_with("readable-")) return checkReadable(bytes);
    if (name.starts_with("unwrap-")) return checkUnwrap(bytes);
    return "no entry point is named by " + name;
}

TEST(CrashReplay, EveryInputThatOnceBrokeAnEntryPointNowPasses) {
    std::vector<fs::path> inputs;
    for (const fs::directory_entry& entry : fs::directory_iterator(PELLORA_CRASHES_DIR))
        if (entry.is_regular_file() && !entry.path().filename().string().starts_with("README"))
            inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    if (inputs.empty()) GTEST_SKIP() << "no crash inputs recorded";
    for (const fs::path& input : inputs) {
        const ChildRun run = runInChild(
            [&](std::string& message) {
                message = replay(input);
                return message.empty() ? 0 : 1;
            },
            120);
        EXPECT_TRUE(run.exited) << input.filename() << " ended by signal " << run.status;
        EXPECT_EQ(run.status, 0) << input.filename() << ": " << run.message;
    }
}

}  // namespace
}  // namespace pellora::hardening
