// SPDX-License-Identifier: MIT
// Every shape imports, exports in the Pellora style, and that export imports again as
// native records giving the same records back. pellora-convert converts every sample
// to every style.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "export/export_renderer.h"
#include "import/import_dispatcher.h"
#include "import/property_list_importer.h"
#include "import_test_support.h"
#include "json_fixtures.h"
#include "json_printing.h"
#include "platform/json_reader.h"

namespace pellora::import {
namespace {

namespace fs = std::filesystem;
using testing::addressesOf;
using testing::Collector;
using testing::encodeBase64;
using testing::nameOf;
using testing::PlistFormat;
using testing::plistBytes;
using testing::plistDict;
using testing::plistText;
using testing::ScratchFolder;
using testing::storedJson;

using Addresses = std::vector<std::vector<std::string>>;

// Two sessions with awkward texts: quotes, backslashes, slashes, non-ASCII.
constexpr const char* kUrlListSessions =
    R"([{"name":"Work \"A\" \\ 1/2","windows":{"w1":["https://a.org/x?q=\"1\"","https://b.org/caf\u00e9"],"w2":[]}},)"
    R"({"name":"Empty","windows":{}}])";
const Addresses kWork = {{"https://a.org/x?q=\"1\"", "https://b.org/caf\xC3\xA9"}, {}};

struct Shape {
    const char* label;
    std::string fileName;
    std::string bytes;
};

std::vector<Shape> shapes() {
    std::vector<Shape> out;
    out.push_back({"Native", "native.json",
                   R"([{"name":"Work \"A\" \\ 1/2","notes":"kept","windows":"[{\"title\":\"2 tabs\",\"uuid\":\"U\",)"
                   R"(\"tabs\":[{\"title\":\"\",\"url\":\"https:\/\/a.org\/x?q=\\\"1\\\"\"},)"
                   R"({\"title\":null,\"url\":\"https:\/\/b.org\/caf\u00e9\"}]},{\"title\":\"0 tabs\",\"uuid\":\"V\",\"tabs\":[]}]",)"
                   R"("extra":[1e400,{"z":null}]},{"name":"Empty","windows":"[]"}])"});
    out.push_back({"SessionsDocument", "document.json",
                   R"({"sessions":[{"name":"Work \"A\" \\ 1/2","windows":[{"tabs":[{"url":"https://a.org/x?q=\"1\""},)"
                   R"({"title":"t","url":"https://b.org/caf\u00e9"}]},{"tabs":[]}]},{"name":"Empty","windows":[]}]})"});
    out.push_back({"DataUrlBackup", "backup.txt",
                   "data:image/png;base64," +
                       encodeBase64(json::writeCompact(json::makeObject({{"Pelloraname", "x"}, {"data", kUrlListSessions}})))});
    // The index as the extension keeps it: sessions keyed by id.
    const std::string index = R"({"1":)" + std::string(json::writeCompact(json::parse(kUrlListSessions).value().asArray()->at(0))) +
                              R"(,"2":{"name":"Empty","windows":{}}})";
    for (const PlistFormat format : {PlistFormat::Xml, PlistFormat::Binary}) {
        const auto root = plistDict({{std::string(extensionBundleIdentifier()) + "-TEAM",
                                      plistDict({{"sessionData", plistText(storedJson(index))}})}});
        out.push_back({format == PlistFormat::Xml ? "XmlPropertyList" : "BinaryPropertyList", "data.plist",
                       plistBytes(root, format)});
    }
    return out;
}

TEST(RoundTrip, EveryShapeComesBackFromItsPelloraExport) {
    for (const Shape& shape : shapes()) {
        SCOPED_TRACE(shape.label);
        ScratchFolder folder("round-trip");
        Collector first;
        const ImportResult imported = importFile(folder.write(shape.fileName, shape.bytes), first.sink);
        ASSERT_TRUE(imported.imported()) << imported.reason;
        ASSERT_EQ(first.sessions().size(), 2u);
        EXPECT_EQ(nameOf(first.sessions()[0]), "Work \"A\" \\ 1/2");
        EXPECT_EQ(addressesOf(first.sessions()[0]), kWork);
        EXPECT_EQ(nameOf(first.sessions()[1]), "Empty");
        EXPECT_TRUE(addressesOf(first.sessions()[1]).empty());

        const std::string exported = exporting::renderPelloraStyle(first.sessions());
        Collector second;
        const ImportResult again = importFile(folder.write("export.txt", exported), second.sink);
        ASSERT_TRUE(again.imported()) << again.reason;
        EXPECT_EQ(second.sessions(), first.sessions());
        // And the export of the re-import is the same text.
        EXPECT_EQ(exporting::renderPelloraStyle(second.sessions()), exported);
    }
}

// ---- pellora-convert over the samples ------------------------------------------------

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
    run.output = testing::readWhole(output);
    if (run.status != 0) ADD_FAILURE() << command << ": " << messages;
    return run;
}

TEST(PelloraConvert, ConvertsEverySampleToEveryStyle) {
    const fs::path samples = PELLORA_SAMPLES_DIR;
    if (!fs::is_directory(samples)) GTEST_SKIP() << "no samples at " << samples;
    ScratchFolder folder("convert");
    int converted = 0;
    for (const fs::directory_entry& sample : fs::directory_iterator(samples)) {
        const std::string name = sample.path().filename().string();
        if (name == "README.md" || !sample.is_regular_file()) continue;
        SCOPED_TRACE(name);
        ++converted;

        const Conversion pellora = convert("pellora", sample.path(), folder.path() / "out-pellora.txt");
        ASSERT_EQ(pellora.status, 0);
        Result<json::Value> records = json::parse(pellora.output);
        ASSERT_TRUE(records) << records.reason();
        ASSERT_TRUE(json::isArrayOfObjects(records.value()));
        ASSERT_FALSE(records.value().asArray()->empty());
        for (const json::Value& record : *records.value().asArray()) {
            EXPECT_TRUE(record.find("name"));
            EXPECT_FALSE(addressesOf(record).empty());
        }

        const Conversion readable = convert("json", sample.path(), folder.path() / "out-json.txt");
        ASSERT_EQ(readable.status, 0);
        Result<json::Value> pretty = json::parse(readable.output);
        ASSERT_TRUE(pretty) << pretty.reason();
        ASSERT_TRUE(pretty.value().isArray());
        EXPECT_EQ(pretty.value().asArray()->size(), records.value().asArray()->size());
        EXPECT_EQ(readable.output.find("\\/"), std::string::npos);

        const Conversion text = convert("text", sample.path(), folder.path() / "out-text.txt");
        ASSERT_EQ(text.status, 0);
        EXPECT_TRUE(text.output.starts_with("+++++++ Session +++++++\n"));
        EXPECT_NE(text.output.find("===== Window =====\n"), std::string::npos);
        EXPECT_NE(text.output.find("https://"), std::string::npos);
    }
    EXPECT_GT(converted, 0);
}

TEST(PelloraConvert, TheSamplesMakeOneDrop) {
    const fs::path samples = PELLORA_SAMPLES_DIR;
    if (!fs::is_directory(samples)) GTEST_SKIP() << "no samples at " << samples;
    Collector drop;
    std::size_t files = 0;
    for (const fs::directory_entry& sample : fs::directory_iterator(samples)) {
        if (sample.path().filename() == "README.md") continue;
        ++files;
        const ImportResult result = importFile(sample.path(), drop.sink);
        EXPECT_TRUE(result.imported()) << sample.path() << ": " << result.reason;
    }
    EXPECT_GE(drop.sessions().size(), files);
    Collector again;
    ScratchFolder folder("drop");
    ASSERT_TRUE(importFile(folder.write("all.json", exporting::renderPelloraStyle(drop.sessions())), again.sink)
                    .imported());
    EXPECT_EQ(again.sessions(), drop.sessions());
}

}  // namespace
}  // namespace pellora::import
