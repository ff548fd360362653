// SPDX-License-Identifier: MIT
// Every shape imports, exports in the Pellora style, and that export imports again as
// native records giving the same records back. pellora-convert converts every sample
// to every style.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "export/export_writer.h"
#include "formats/export_styles.h"
#include "formats/input_shapes.h"
#include "formats/property_list/property_list_importer.h"
#include "import/import_dispatcher.h"
#include "import/import_test_support.h"
#include "json_printing.h"
#include "platform/json_reader.h"
#include "support/json_fixtures.h"
#include "support/session_fixtures.h"

namespace pellora::import {
namespace {

namespace fs = std::filesystem;
using testing::addressesOf;
using testing::Collector;
using testing::nameOf;
using testing::ScratchFolder;

using Addresses = std::vector<std::vector<std::string>>;

// Two sessions with awkward texts: quotes, backslashes, slashes, non-ASCII.
constexpr const char* kUrlListSessions =
    R"([{"name":"Work \"A\" \\ 1/2","windows":{"w1":["https://a.org/x?q=\"1\"","https://b.org/caf\u00e9"],"w2":[]}},)"
    R"({"name":"Empty","windows":{}}])";
const Addresses kWork = {{"https://a.org/x?q=\"1\"", "https://b.org/caf\xC3\xA9"}, {}};

using Shape = pellora::testing::SessionFile;

// Hand-written native records and sessions document with what the fixtures do not make
// (a kept "notes", an unknown member, null and given titles), then every fixture shape.
std::vector<Shape> shapes() {
    std::vector<Shape> out;
    out.push_back({"HandWrittenNative", "native.json",
                   R"([{"name":"Work \"A\" \\ 1/2","notes":"kept","windows":"[{\"title\":\"2 tabs\",\"uuid\":\"U\",)"
                   R"(\"tabs\":[{\"title\":\"\",\"url\":\"https:\/\/a.org\/x?q=\\\"1\\\"\"},)"
                   R"({\"title\":null,\"url\":\"https:\/\/b.org\/caf\u00e9\"}]},{\"title\":\"0 tabs\",\"uuid\":\"V\",\"tabs\":[]}]",)"
                   R"("extra":[1e400,{"z":null}]},{"name":"Empty","windows":"[]"}])"});
    out.push_back({"HandWrittenSessionsDocument", "document.json",
                   R"({"sessions":[{"name":"Work \"A\" \\ 1/2","windows":[{"tabs":[{"url":"https://a.org/x?q=\"1\""},)"
                   R"({"title":"t","url":"https://b.org/caf\u00e9"}]},{"tabs":[]}]},{"name":"Empty","windows":[]}]})"});
    for (Shape& shape : pellora::testing::sessionFilesOf(kUrlListSessions)) out.push_back(std::move(shape));
    return out;
}

TEST(RoundTrip, EveryShapeComesBackFromItsPelloraExport) {
    for (const Shape& shape : shapes()) {
        SCOPED_TRACE(shape.label);
        ScratchFolder folder("round-trip");
        Collector first;
        const Status imported = importFile(folder.write(shape.fileName, shape.bytes), first.sink).status;
        ASSERT_TRUE(imported) << imported.reason();
        ASSERT_EQ(first.sessions().size(), 2u);
        EXPECT_EQ(nameOf(first.sessions()[0]), "Work \"A\" \\ 1/2");
        EXPECT_EQ(addressesOf(first.sessions()[0]), kWork);
        EXPECT_EQ(nameOf(first.sessions()[1]), "Empty");
        EXPECT_TRUE(addressesOf(first.sessions()[1]).empty());

        const std::string exported = exporting::renderExportText(exporting::ExportStyle::Pellora, first.sessions());
        Collector second;
        const Status again = importFile(folder.write("export.txt", exported), second.sink).status;
        ASSERT_TRUE(again) << again.reason();
        EXPECT_EQ(second.sessions(), first.sessions());
        // And the export of the re-import is the same text.
        EXPECT_EQ(exporting::renderExportText(exporting::ExportStyle::Pellora, second.sessions()), exported);
    }
}

// ---- pellora-convert over sample files of every shape ---------------------------------

// Saved sessions as they usually are: every session has windows, every window addresses.
constexpr const char* kSampleSessions =
    R"([{"name":"Reading","windows":{"w1":["https://a.org/1","https://b.org/caf\u00e9?x=1&y=2"],)"
    R"("w2":["https://c.org/"]}},{"name":"Errands \"today\"","windows":{"w":["https://d.org/list"]}}])";

// One sample file of each shape, written to `folder`.
std::vector<fs::path> writeSamples(const ScratchFolder& folder) {
    std::vector<fs::path> samples;
    for (const pellora::testing::SessionFile& file : pellora::testing::sessionFilesOf(kSampleSessions))
        samples.push_back(folder.write(file.fileName, file.bytes));
    for (const pellora::testing::SessionFile& file : pellora::testing::outlineFilesOf(kSampleSessions))
        samples.push_back(folder.write(file.fileName, file.bytes));
    return samples;
}

struct Conversion {
    int status = -1;
    std::string output;
};

Conversion convert(const std::string& style, const fs::path& input, const fs::path& output) {
    const std::string command = std::string("'") + PELLORA_CONVERT + "' --style " + style + " --output '" +
                                output.string() + "' '" + input.string() + "' 2>&1";
    Conversion run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[512];
    std::string messages;
    while (std::fgets(buffer, sizeof buffer, pipe)) messages += buffer;
    const int raw = ::pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.output = testing::readFileBytes(output);
    if (run.status != 0) ADD_FAILURE() << command << ": " << messages;
    return run;
}

TEST(PelloraConvert, ConvertsEverySampleToEveryStyle) {
    ScratchFolder samples("samples");
    ScratchFolder folder("convert");
    int converted = 0;
    for (const fs::path& sample : writeSamples(samples)) {
        SCOPED_TRACE(sample.filename().string());
        ++converted;

        const Conversion pellora = convert("pellora", sample, folder.path() / "out-pellora.txt");
        ASSERT_EQ(pellora.status, 0);
        Result<json::Value> records = json::parse(pellora.output);
        ASSERT_TRUE(records) << records.reason();
        ASSERT_TRUE(json::isArrayOfObjects(records.value()));
        ASSERT_FALSE(records.value().asArray()->empty());
        for (const json::Value& record : *records.value().asArray()) {
            EXPECT_TRUE(record.find("name"));
            EXPECT_FALSE(addressesOf(record).empty());
        }

        const Conversion readable = convert("json", sample, folder.path() / "out-json.txt");
        ASSERT_EQ(readable.status, 0);
        Result<json::Value> pretty = json::parse(readable.output);
        ASSERT_TRUE(pretty) << pretty.reason();
        ASSERT_TRUE(pretty.value().isArray());
        EXPECT_EQ(pretty.value().asArray()->size(), records.value().asArray()->size());
        EXPECT_EQ(readable.output.find("\\/"), std::string::npos);

        const Conversion text = convert("text", sample, folder.path() / "out-text.txt");
        ASSERT_EQ(text.status, 0);
        EXPECT_TRUE(text.output.starts_with("+++++++ Session +++++++\n"));
        EXPECT_NE(text.output.find("===== Window =====\n"), std::string::npos);
        EXPECT_NE(text.output.find("https://"), std::string::npos);
    }
    EXPECT_GT(converted, 0);
}

TEST(PelloraConvert, TheSamplesMakeOneDrop) {
    ScratchFolder folder("drop");
    Collector drop;
    std::size_t files = 0;
    for (const fs::path& sample : writeSamples(folder)) {
        ++files;
        const Status result = importFile(sample, drop.sink).status;
        EXPECT_TRUE(result) << sample << ": " << result.reason();
    }
    EXPECT_GE(drop.sessions().size(), files);
    Collector again;
    ASSERT_TRUE(importFile(folder.write("all.json", exporting::renderExportText(exporting::ExportStyle::Pellora, drop.sessions())), again.sink));
    EXPECT_EQ(again.sessions(), drop.sessions());
}

}  // namespace
}  // namespace pellora::import
