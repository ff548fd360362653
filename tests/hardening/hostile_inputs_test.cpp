// SPDX-License-Identifier: MIT
// Hostile files, each imported in a child process under a watchdog: whatever the bytes,
// the import fails with a reason or imports, without crashing, hanging, or using memory
// out of proportion to the file.
#include <gtest/gtest.h>

#include <cstring>

#include "formats/property_list/property_list_importer.h"
#include "hardening_support.h"
#include "support/mozlz4_file.h"
#include "support/property_list_builder.h"
#include "support/session_fixtures.h"
#include "support/stored_json.h"

namespace pellora::hardening {
namespace {

std::string repeat(std::string_view piece, std::size_t count) {
    std::string out;
    out.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i) out += piece;
    return out;
}

namespace plist = testing::plist;
using testing::dataUrlBackup;
using testing::storedJson;

std::string xmlPropertyList(std::string_view rootMembers, std::string_view doctype = "") {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + std::string(doctype) +
           "<plist version=\"1.0\">\n<dict>\n" + std::string(rootMembers) + "</dict>\n</plist>\n";
}

std::string xmlExtensionEntry(std::string_view sessionDataXml) {
    return "<key>" + testing::extensionEntryKey() + "</key>\n<dict><key>sessionData</key>" +
           std::string(sessionDataXml) + "</dict>\n";
}

// The outcome of importing one file in a child: "imported N", "refused: ...",
// "unreadable: ..." or "not found: ...", or a problem that makes the child fail.
ChildRun importInChild(const fs::path& path, exporting::ExportStyle style = exporting::ExportStyle::Pellora, unsigned watchdog = 120) {
    return runInChild(
        [&](std::string& message) {
            const Imported imported = importOne(path, style);
            if (std::string problem = cleanOutcomeProblem(imported); !problem.empty()) {
                message = problem;
                return 1;
            }
            if (imported.result) {
                message = "imported " + std::to_string(imported.records);
                return 0;
            }
            switch (imported.result.kind()) {
                case ErrorKind::Refused: message = "refused: "; break;
                case ErrorKind::Unreadable: message = "unreadable: "; break;
                case ErrorKind::NotFound: message = "not found: "; break;
                case ErrorKind::OutputFailed:
                case ErrorKind::Usage: message = "an import failed as an output or usage error: "; return 1;
            }
            message += imported.result.reason();
            return 0;
        },
        watchdog);
}

// Runs and checks that the child ended cleanly; gives its report.
std::string expectClean(const fs::path& path, exporting::ExportStyle style = exporting::ExportStyle::Pellora) {
    const ChildRun run = importInChild(path, style);
    EXPECT_TRUE(run.exited) << path.filename() << " ended by signal " << run.status
                            << (run.status == SIGALRM ? " (the watchdog: it hung)" : "");
    EXPECT_EQ(run.status, 0) << path.filename() << ": " << run.message;
    return run.message;
}

struct HostileCase {
    const char* name;       // the file name: its extension routes it
    std::string bytes;
    const char* expected;   // the report begins with this
};

void expectEach(const ScratchFolder& folder, const std::vector<HostileCase>& cases, exporting::ExportStyle style = exporting::ExportStyle::Pellora) {
    for (const HostileCase& c : cases) {
        const std::string report = expectClean(folder.write(c.name, c.bytes), style);
        EXPECT_TRUE(report.starts_with(c.expected)) << c.name << ": " << report;
    }
}

constexpr std::size_t kDeep = 100'000;

TEST(HostileInputs, NestingOneHundredThousandDeepFailsCleanlyInEveryLayer) {
    const ScratchFolder folder;
    const std::string arrays = repeat("[", kDeep) + repeat("]", kDeep);
    const std::string objects = repeat("{\"a\":", kDeep) + "1" + repeat("}", kDeep);
    const std::string escapedArrays = repeat("[", kDeep) + repeat("]", kDeep);  // no quotes to escape
    std::vector<plist::Object> binaryChain;
    for (std::size_t i = 0; i < kDeep; ++i) binaryChain.push_back(plist::array({i + 1}));
    binaryChain.push_back(plist::ascii("leaf"));
    expectEach(folder, {
        {"arrays.json", arrays, "refused: "},
        {"objects.json", objects, "refused: "},
        {"document.json", "{\"sessions\":[{\"windows\":" + arrays + "}]}", "refused: "},
        // A native record is delivered as it is; the readable export keeps the text.
        {"native.json", "[{\"name\":\"deep\",\"windows\":\"" + escapedArrays + "\"}]", "imported 1"},
        {"backup-document.txt", dataUrlBackup(arrays), "refused: "},
        // "data" that is no JSON array of objects holds no sessions: imported, nothing added.
        {"backup-data.txt", dataUrlBackup("{\"Pelloraname\":1,\"data\":\"" + arrays + "\"}"), "imported 0"},
        {"xml.plist", xmlPropertyList("<key>k</key>" + repeat("<array>", kDeep) + repeat("</array>", kDeep)),
         "refused: "},
        {"binary.plist", plist::binary(binaryChain), "refused: "},
        {"stored.plist", xmlPropertyList(xmlExtensionEntry("<string>" + storedJson(arrays) + "</string>")),
         "refused: "},
        // Markdown nests without limit: block quotes, lists, emphasis and brackets, each
        // around one link in a list item.
        {"quotes.md", repeat(">", kDeep) + " - [a](about:u)\n", "imported 1"},
        {"lists.md", repeat("- ", kDeep) + "[a](about:u)\n", "imported 1"},
        {"emphasis.md", "- " + repeat("*_", kDeep) + "[a](about:u)" + repeat("_*", kDeep) + "\n", "imported 1"},
        {"brackets.md", "- " + repeat("[", kDeep) + "[a](about:u)" + repeat("]", kDeep) + "\n", "imported 1"},
        // Firefox's session store: deep where a window stands, and deep in what is not read.
        {"deep-window.jsonlz4", testing::mozLz4File("{\"windows\":[" + arrays + "]}"), "refused: "},
        {"deep-form.jsonlz4",
         testing::mozLz4File(R"({"windows":[{"tabs":[{"entries":[{"url":"about:u"}],"formdata":)" + objects + "}]}]}"),
         "imported 1"},
        // Tab Session Manager's export: deep where a window stands, and deep in a tab's members.
        {"deep-window-tsm.json", R"([{"windows":{"1":)" + arrays + R"(},"tabsNumber":1}])", "refused: "},
        {"deep-tab-tsm.json", R"([{"windows":{"1":{"1":{"url":"about:u","mutedInfo":)" + objects + R"(}}},"tabsNumber":1}])",
         "imported 1"},
        // Chromium's bookmarks: folders in folders, and deep in a link's members.
        {"Bookmarks", R"({"roots":{"bookmark_bar":)" + repeat(R"({"type":"folder","name":"f","children":[)", kDeep) +
                          repeat("]}", kDeep) + R"(,"other":{"type":"folder","children":[]}},"version":1})",
         "refused: "},
        {"deep-meta-Bookmarks",
         R"({"roots":{"bookmark_bar":{"type":"folder","children":[{"type":"folder","name":"F","children":[)"
         R"({"type":"url","url":"https://a/","meta_info":)" + objects + R"(}]}]},"other":{"type":"folder","children":[]}},"version":1})",
         "imported 1"},
    });
    for (exporting::ExportStyle style : {exporting::ExportStyle::ReadableJson, exporting::ExportStyle::Text})
        expectEach(folder, {{"native.json", "[{\"name\":\"deep\",\"windows\":\"" + escapedArrays + "\"}]",
                             "imported "}}, style);
}

// A file of `size` bytes that is all one JSON string but for its frame.
struct HugeString {
    const char* name;
    const char* before;
    const char* after;
};

TEST(HostileInputs, AStringOfTwoHundredMegabytesImportsWithMemoryLinearInItsSize) {
    const ScratchFolder folder;
    constexpr std::uint64_t kSize = 200 * kMiB;
    const HugeString cases[] = {
        {"native.json", "[{\"name\":\"", "\"}]"},
        {"document.json", "{\"sessions\":[{\"name\":\"huge\",\"windows\":[{\"tabs\":[{\"url\":\"", "\"}]}]}]}"},
        {"table.csv", "url,title\r\nhttps://a.org/,\"", "\"\r\n"},
        {"tsm.json", R"([{"windows":{"1":{"1":{"url":"https://a.org/","title":")", R"("}}},"tabsNumber":1}])"},
        {"Bookmarks",
         R"({"roots":{"bookmark_bar":{"type":"folder","children":[{"type":"folder","name":"F","children":[)"
         R"({"type":"url","url":"https://a.org/","name":")",
         R"("}]}]},"other":{"type":"folder","children":[]}},"version":1})"},
    };
    for (const HugeString& c : cases) {
        const fs::path path = folder / c.name;
        FileBuilder(path).add(c.before).add(std::string(kMiB, 'a'), kSize / kMiB).add(c.after);
        const std::uint64_t before = residentBytes();
        const ChildRun run = importInChild(path, exporting::ExportStyle::Pellora, 600);
        EXPECT_TRUE(run.exited && run.status == 0) << c.name << ": " << run.status << " " << run.message;
        EXPECT_EQ(run.message, "imported 1") << c.name;
        // The file, the parser's copy, the value, the record and the export each hold it
        // once; a generous bound for the sanitizers' overhead on top.
        EXPECT_LT(run.peakBytes, before + 12 * kSize) << c.name << ": peak " << run.peakBytes / kMiB << " MiB";
        fs::remove(path);
    }
}

// Firefox's session store: a title of 200 MB compresses to under a megabyte; the file is
// made and its bytes let go before the child measures.
TEST(HostileInputs, AFirefoxTitleOfTwoHundredMegabytesImportsWithMemoryLinearInItsSize) {
    const ScratchFolder folder;
    constexpr std::uint64_t kSize = 200 * kMiB;
    const fs::path path = folder / "recovery.jsonlz4";
    {
        const std::string json = R"({"windows":[{"tabs":[{"entries":[{"url":"https://a.org/","title":")" +
                                 std::string(kSize, 'a') + R"("}]}]}]})";
        FileBuilder(path).add(testing::mozLz4File(json));
    }
    const std::uint64_t before = residentBytes();
    const ChildRun run = importInChild(path, exporting::ExportStyle::Pellora, 600);
    EXPECT_TRUE(run.exited && run.status == 0) << run.status << " " << run.message;
    EXPECT_EQ(run.message, "imported 1");
    // The decoded text, the parser's copy of the title, the record and the export each hold
    // it once; a generous bound for the sanitizers' overhead on top.
    EXPECT_LT(run.peakBytes, before + 12 * kSize) << "peak " << run.peakBytes / kMiB << " MiB";
}

TEST(HostileInputs, InvalidUtf8NeverReachesTheExport) {
    const ScratchFolder folder;
    const std::string key = testing::extensionEntryKey();
    const std::string goodIndex = storedJson(R"({"1":{"name":"A","windows":{"w":["https://a.org"]}}})");
    // UTF-16 "A", then a lone high surrogate, as a binary property list string.
    const std::string loneSurrogate = std::string("\x00" "A" "\xD8\x00", 4);
    expectEach(folder, {
        {"latin1.json", "[{\"name\":\"caf\xE9\"}]", "unreadable: "},
        {"overlong.json", "[{\"name\":\"\xC0\xAF\"}]", "unreadable: "},
        {"surrogate-bytes.txt", "{\"sessions\":[{\"name\":\"\xED\xA0\x80\",\"windows\":[]}]}", "unreadable: "},
        {"latin1-links.txt", "https://a.org/ | caf\xE9\n", "unreadable: "},
        {"latin1.html", "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p><DT><A HREF=\"https://a.org/\">caf\xE9</A></DL>",
         "unreadable: "},
        {"latin1.md", "# caf\xE9\n\n- [a](https://a.org/)\n", "unreadable: "},
        {"latin1.csv", "url,title\r\nhttps://a.org/,caf\xE9\r\n", "unreadable: "},
        // Escapes that name half a surrogate pair.
        {"escaped-native.json", R"([{"name":"\ud800"}])", ""},
        {"escaped-document.json", R"({"sessions":[{"name":"\udc00x","windows":[]}]})", ""},
        {"backup-bytes.txt", dataUrlBackup("{\"Pelloraname\":1,\"data\":\"\xFF\"}"), "refused: "},
        {"backup-escape.txt", dataUrlBackup(R"({"Pelloraname":1,"data":"[{\"name\":\"\\ud800\",\"windows\":{}}]"})"), ""},
        {"xml-key.plist", xmlPropertyList("<key>\xFF" + key + "</key><dict><key>sessionData</key><string>" +
                                          goodIndex + "</string></dict>"), "refused: "},
        {"xml-string.plist", xmlPropertyList(xmlExtensionEntry("<string>\"{\\\"1\\\":{\\\"name\\\":\\\"\xFE\\\","
                                                               "\\\"windows\\\":{}}}\"</string>")), "refused: "},
        {"xml-reference.plist", xmlPropertyList(xmlExtensionEntry("<string>&#xD800;" + goodIndex + "</string>")), ""},
        {"binary-ascii.plist", plist::binary({plist::dict({{1, 2}}), plist::ascii(key),
                                              plist::dict({{3, 4}}), plist::ascii("sessionData"),
                                              plist::ascii("\"{\\\"1\\\":{\\\"name\\\":\\\"\xFF\\\",\\\"windows\\\":{}}}\"")}),
         "refused: "},
        {"binary-ascii-key.plist", plist::binary({plist::dict({{1, 2}}), plist::ascii("\x80" + key),
                                                  plist::dict({{3, 4}}), plist::ascii("sessionData"),
                                                  plist::ascii(goodIndex)}), "refused: "},
        {"binary-utf16-key.plist", plist::binary({plist::dict({{1, 2}}), plist::utf16(loneSurrogate),
                                                  plist::dict({{3, 4}}), plist::ascii("sessionData"),
                                                  plist::ascii(goodIndex)}), ""},
        {"binary-utf16-value.plist", plist::binary({plist::dict({{1, 2}}), plist::ascii(key),
                                                    plist::dict({{3, 4}}), plist::ascii("sessionData"),
                                                    plist::utf16(loneSurrogate)}), "refused: "},
    });
}

TEST(HostileInputs, BinaryPropertyListsWithBrokenStructureAreRefused) {
    const ScratchFolder folder;
    const std::string key = testing::extensionEntryKey();
    std::vector<plist::Object> shared;  // each array holds the next one twice: 2^40 leaves
    for (std::size_t i = 0; i < 40; ++i) shared.push_back(plist::array({i + 1, i + 1}));
    shared.push_back(plist::ascii("x"));
    const std::vector<plist::Object> valid = {plist::dict({{1, 2}}), plist::ascii(key), plist::dict({{3, 4}}),
                                            plist::ascii("sessionData"), plist::ascii("\"{}\"")};
    plist::Trailer farTable;
    farTable.tableOffset = 1u << 30;
    plist::Trailer manyObjects;
    manyObjects.objectCount = ~0ull >> 1;
    plist::Trailer badRoot;
    badRoot.root = 99;
    plist::Trailer noRefSize;
    noRefSize.refSize = 0;
    std::vector<HostileCase> cases = {
        {"self-dict.plist", plist::binary({plist::dict({{1, 0}}), plist::ascii(key)}), "refused: "},
        {"self-array.plist", plist::binary({plist::dict({{1, 2}}), plist::ascii(key), plist::array({2})}), "refused: "},
        {"entry-cycle.plist", plist::binary({plist::dict({{1, 2}}), plist::ascii(key), plist::dict({{3, 0}}),
                                             plist::ascii("sessionData")}), "refused: "},
        {"two-cycle.plist", plist::binary({plist::dict({{1, 2}}), plist::ascii("k"), plist::array({3}),
                                           plist::array({2})}), "refused: "},
        {"shared.plist", plist::binary(shared), "refused: "},
        {"far-table.plist", plist::binary(valid, farTable), "refused: "},
        {"many-objects.plist", plist::binary(valid, manyObjects), "refused: "},
        {"bad-root.plist", plist::binary(valid, badRoot), "refused: "},
        {"no-ref-size.plist", plist::binary(valid, noRefSize), "refused: "},
        {"ref-out-of-range.plist", plist::binary({plist::dict({{1, 200}}), plist::ascii(key)}), "refused: "},
        // A dictionary that claims 2^31 members in a tiny file.
        {"huge-count.plist", plist::binary({std::string("\xDF\x13\x00\x00\x00\x00\x80\x00\x00\x00", 10)}),
         "refused: "},
        // A string that claims more bytes than the file holds.
        {"long-string.plist", plist::binary({plist::dict({{1, 2}}), plist::ascii(key),
                                             std::string("\x5F\x13\x00\x00\x00\x00\x7F\xFF\xFF\xFF", 10)}),
         "refused: "},
    };
    std::string farOffset = plist::binary(valid);
    farOffset[farOffset.size() - 32 - valid.size()] = '\xFF';  // the first object's offset
    cases.push_back({"far-offset.plist", farOffset, "refused: "});
    for (const HostileCase& c : cases) {
        const std::uint64_t before = residentBytes();
        const ChildRun run = importInChild(folder.write(c.name, c.bytes), exporting::ExportStyle::Pellora, 60);
        EXPECT_TRUE(run.exited && run.status == 0) << c.name << ": " << run.status << " " << run.message;
        EXPECT_TRUE(run.message.starts_with(c.expected)) << c.name << ": " << run.message;
        EXPECT_LT(run.peakBytes, before + 256 * kMiB) << c.name;
    }
}

TEST(HostileInputs, TruncatedBinaryPropertyListsAreRefusedAtEveryLength) {
    const ScratchFolder folder;
    const std::string key = testing::extensionEntryKey();
    const std::string whole = plist::binary(
        {plist::dict({{1, 2}}), plist::ascii(key), plist::dict({{3, 4}}), plist::ascii("sessionData"),
         plist::ascii(storedJson(R"({"1":{"name":"A","windows":{"w":["https://a.org/1","https://a.org/2"]}}})"))});
    ASSERT_EQ(expectClean(folder.write("whole.plist", whole)), "imported 1");
    // Each length in its own child would take long; one child walks them all.
    const fs::path path = folder / "cut.plist";
    const ChildRun run = runInChild(
        [&](std::string& message) {
            for (std::size_t length = 0; length < whole.size(); ++length) {
                folder.write("cut.plist", std::string_view(whole).substr(0, length));
                const Imported imported = importOne(path);
                if (imported.result || imported.result.reason().empty()) {
                    message = "cut at " + std::to_string(length) + ": " +
                              (imported.result ? "imported" : "no reason");
                    return 1;
                }
            }
            return 0;
        },
        120);
    EXPECT_TRUE(run.exited) << "signal " << run.status;
    EXPECT_EQ(run.status, 0) << run.message;
}

TEST(HostileInputs, XmlEntityDeclarationsNeitherExpandNorReadOtherFiles) {
    const ScratchFolder folder;
    const fs::path secret = folder.write("secret.txt", "TOP-SECRET-CONTENT");
    std::string laughs = "<!DOCTYPE plist [\n<!ENTITY l0 \"lol\">\n";
    for (int i = 1; i <= 12; ++i) {
        laughs += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k) laughs += "&l" + std::to_string(i - 1) + ";";
        laughs += "\">\n";
    }
    laughs += "]>\n";
    const std::string external = "<!DOCTYPE plist [\n<!ENTITY secret SYSTEM \"file://" + secret.string() +
                                 "\">\n<!ENTITY % remote SYSTEM \"file://" + secret.string() + "\">\n%remote;\n]>\n";
    const std::string index = storedJson(R"({"1":{"name":"&secret;","windows":{"w":["&secret;"]}}})");
    const HostileCase cases[] = {
        {"laughs.plist", xmlPropertyList(xmlExtensionEntry("<string>&l12;</string>"), laughs), ""},
        {"laughs-key.plist", xmlPropertyList("<key>&l12;</key><string>x</string>", laughs), ""},
        {"external.plist", xmlPropertyList(xmlExtensionEntry("<string>" + index + "</string>"), external), ""},
    };
    for (const HostileCase& c : cases) {
        const fs::path path = folder.write(c.name, c.bytes);
        const std::uint64_t before = residentBytes();
        const ChildRun run = runInChild(
            [&](std::string& message) {
                const Imported imported = importOne(path);
                message = cleanOutcomeProblem(imported);
                if (imported.exported.find("TOP-SECRET") != std::string::npos) message += "the secret was read";
                return message.empty() ? 0 : 1;
            },
            60);
        EXPECT_TRUE(run.exited && run.status == 0) << c.name << ": " << run.status << " " << run.message;
        EXPECT_LT(run.peakBytes, before + 256 * kMiB) << c.name;
    }
}

TEST(HostileInputs, FiftyMegabytesOfBase64DecodeWithMemoryLinearInTheirSize) {
    const ScratchFolder folder;
    constexpr std::size_t kBase64Size = 50 * kMiB;
    // One session whose windows hold long addresses, in a document of 3/4 of the size.
    std::string data = "[{\"name\":\"big\",\"windows\":{";
    const std::string address = "\"https://example.org/" + std::string(4000, 'p') + "\"";
    for (std::size_t w = 0; data.size() < kBase64Size / 4 * 3 - 8192; ++w) {
        if (w > 0) data += ',';
        data += "\"w" + std::to_string(w) + "\":[" + address + "," + address + "]";
    }
    data += "}}]";
    std::string escaped;
    for (char c : data) escaped += c == '"' ? std::string("\\\"") : std::string(1, c);
    const std::string backup = dataUrlBackup("{\"Pelloraname\":\"P\",\"data\":\"" + escaped + "\"}");
    ASSERT_GT(backup.size(), kBase64Size);
    const fs::path good = folder.write("backup.txt", backup);
    std::string broken = backup;
    broken[broken.size() / 2] = '!';
    const fs::path bad = folder.write("broken.txt", broken);
    data.clear(), escaped.clear(), broken.clear();

    const std::uint64_t before = residentBytes();
    const ChildRun run = importInChild(good, exporting::ExportStyle::Pellora, 600);
    EXPECT_TRUE(run.exited && run.status == 0) << run.status << " " << run.message;
    EXPECT_EQ(run.message, "imported 1");
    EXPECT_LT(run.peakBytes, before + 16 * backup.size()) << "peak " << run.peakBytes / kMiB << " MiB";
    EXPECT_TRUE(expectClean(bad).starts_with("refused: "));
}

// Other tab tools' files: nesting where a list stands and in what is not read, members of
// every wrong kind, and a million links.
TEST(HostileInputs, OtherToolsFilesNestedDeepFailCleanlyOrSkipWhatIsNotRead) {
    const ScratchFolder folder;
    const std::string arrays = repeat("[", kDeep) + repeat("]", kDeep);
    const std::string objects = repeat("{\"a\":", kDeep) + "1" + repeat("}", kDeep);
    expectEach(folder, {
        {"buddy-collections.json", "{\"collections\":" + arrays + "}", "refused: "},
        {"buddy-links.json", "{\"collections\":[{\"folders\":[{\"links\":" + arrays + "}]}]}", "refused: "},
        {"buddy-skipped.json", "{\"collections\":[{\"folders\":[{\"links\":[{\"url\":\"about:u\",\"x\":" + objects + "}]}]}]}",
         "imported 1"},
        {"buddy-older.json",
         "{\"sessions\":[{\"type\":\"saved\",\"generated\":1,\"windows\":[{\"tabs\":[{\"id\":" + arrays + ",\"url\":\"about:u\"}]}]}]}",
         "imported 1"},
        {"toby-lists.json", "{\"version\":3,\"lists\":" + arrays + "}", "refused: "},
        {"toby-version.json", "{\"lists\":[],\"version\":" + objects + "}", "refused: "},
        {"toby-skipped.json", "{\"version\":4,\"groups\":[{\"lists\":[{\"cards\":[{\"url\":\"about:u\"}]}]}],\"labels\":" + arrays + "}",
         "imported 1"},
        // Told by its first 64 KiB: an indent within them is read, one beyond is no such text.
        {"buddy-indented.txt", "Folder\n" + std::string(60'000, ' ') + "https://a.org/\n", "imported 1"},
        {"buddy-indented-past.txt", "Folder\n" + std::string(kDeep, ' ') + "https://a.org/\n", "refused: "},
        {"buddy-misindented.txt", "C\n  F\n    https://a.org/\n" + std::string(kDeep, '\t') + "x\n", "refused: "},
    });
}

TEST(HostileInputs, OtherToolsMembersOfEveryWrongKindAreRefusedOrTakenAsAbsent) {
    const ScratchFolder folder;
    const std::string kinds[] = {"1", "-0.5e999", "true", "null", "\"t\"", "[]", "{}", "[{}]", "[1]"};
    // Each member read, with the value in its place written as "@".
    const std::string templates[] = {
        R"({"collections":@})",
        R"({"collections":[{"title":@,"created":@,"folders":[{"links":[{"url":"u"}]}]}]})",
        R"({"collections":[{"folders":@}]})",
        R"({"collections":[{"folders":[{"title":@,"incognito":@,"links":@}]}]})",
        R"({"collections":[{"folders":[{"links":[{"url":@,"title":@,"pinned":@,"active":@}]}]}]})",
        R"({"collections":[],"history":[{"id":@,"windows":[{"tabs":[{"url":"u"}]}]}]})",
        R"({"version":@,"lists":[{"cards":[{"url":"u"}]}]})",
        R"({"version":3,"lists":[{"title":@,"cards":@}]})",
        R"({"version":3,"lists":[{"cards":[{"url":@,"title":@,"customTitle":@}]}]})",
        R"({"version":4,"groups":[{"name":@,"lists":@}]})",
    };
    for (const std::string& shape : templates) {
        for (const std::string& kind : kinds) {
            std::string json = shape;
            for (std::size_t at; (at = json.find('@')) != std::string::npos;) json.replace(at, 1, kind);
            const std::string report = expectClean(folder.write("kinds.json", json));
            EXPECT_TRUE(report.starts_with("refused: ") || report == "imported 1") << json << ": " << report;
        }
    }
}

// A million links in one window: two walks over one index of the text, the links' texts read
// where they stand. The file, the parser's index and the record's windows text each hold the
// links once; a generous bound for the sanitizers' overhead on top.
TEST(HostileInputs, AMillionLinksOfOtherToolsImportWithMemoryLinearInTheirSize) {
    const ScratchFolder folder;
    constexpr std::size_t kLinks = 1'000'000;
    const struct {
        const char* name;
        const char* before;
        const char* link;
        const char* after;
    } cases[] = {
        {"buddy.json", R"({"collections":[{"title":"big","folders":[{"links":[)", R"({"url":"https://example.org/a","title":"t","pinned":false},)",
         R"({"url":"u"}]}]}]})"},
        {"toby.json", R"({"version":3,"lists":[{"title":"big","cards":[)", R"({"url":"https://example.org/a","title":"t","customTitle":""},)",
         R"({"url":"u"}]}]})"},
        {"buddy.txt", "Big\n\n", "t\nhttps://example.org/a\n\n", "u\nhttps://example.org/b\n"},
    };
    for (const auto& c : cases) {
        const fs::path path = folder / c.name;
        FileBuilder(path).add(c.before).add(c.link, kLinks).add(c.after);
        const std::uint64_t size = fs::file_size(path);
        const std::uint64_t before = residentBytes();
        const ChildRun run = importInChild(path, exporting::ExportStyle::Pellora, 600);
        EXPECT_TRUE(run.exited && run.status == 0) << c.name << ": " << run.status << " " << run.message;
        EXPECT_EQ(run.message, "imported 1") << c.name;
        EXPECT_LT(run.peakBytes, before + 16 * size) << c.name << ": peak " << run.peakBytes / kMiB << " MiB";
        fs::remove(path);
    }
}

TEST(HostileInputs, PathsThatAreNoRegularFileAreRefusedWithoutWaiting) {
    const ScratchFolder folder;
    fs::create_directory(folder / "folder.json");
    fs::create_directory(folder / "folder.plist");
    ASSERT_EQ(::mkfifo((folder / "fifo.json").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((folder / "fifo.plist").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", folder / "zero.plist");
    fs::create_symlink("loop.json", folder / "loop.json");
    const fs::path plainFile = folder.write("file.txt", "[]");
    // As root (which CI is) a file cannot be made unreadable with chmod; these cannot be
    // read whoever runs them: /proc/self/mem opens but fails to read (nothing is mapped
    // at its offset 0), a path through a regular file and a symlink loop fail to open.
    const fs::path cases[] = {
        folder / "folder.json", folder / "folder.plist", folder / "fifo.json", folder / "fifo.plist",
        "/dev/zero",            folder / "zero.plist",   folder / "loop.json", plainFile / "inside.json",
        "/proc/self/mem",       folder / "missing.plist",
    };
    for (const fs::path& path : cases) {
        const std::string report = expectClean(path);
        EXPECT_FALSE(report.starts_with("imported")) << path << ": " << report;
    }
    if (::geteuid() != 0) {
        const fs::path locked = folder.write("locked.json", "[{\"name\":\"A\"}]");
        fs::permissions(locked, fs::perms::none);
        EXPECT_TRUE(expectClean(locked).starts_with("unreadable: "));
    }
}

TEST(HostileInputs, EmptyFilesAreRefusedWithAReason) {
    const ScratchFolder folder;
    expectEach(folder, {
        {"empty.json", "", "refused: "},
        {"empty.txt", "", "refused: "},
        {"empty", "", "refused: "},
        {"empty.plist", "", "refused: "},
        {"bom-only.json", "\xEF\xBB\xBF", "refused: "},
        {"empty.csv", "", "refused: "},
        {"bom-only.csv", "\xEF\xBB\xBF", "refused: "},
        {"empty.html", "", "refused: "},
        {"empty.md", "", "refused: "},
        // Outlines without a single link: no links found, rather than an empty export.
        {"no-links.html", "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p><DT><H3>F</H3><DL><p></DL></DL>", "refused: "},
        {"no-links.md", "# Session\n\n## Window\n\nWords [in](prose).\n", "refused: "},
        {"no-links.csv", "url,title\r\n,a\r\n", "refused: "},
    });
}

}  // namespace
}  // namespace pellora::hardening
