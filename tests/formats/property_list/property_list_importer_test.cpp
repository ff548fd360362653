// SPDX-License-Identifier: MIT
#include "formats/property_list/property_list_importer.h"

#include <gtest/gtest.h>

#include "formats/property_list/property_list_guard.h"
#include "import/import_test_support.h"
#include "import/session_normaliser.h"
#include "json_printing.h"
#include "support/json_fixtures.h"

namespace pellora::import {
namespace {

using json::Value;
using testing::addressesOf;
using testing::BinaryPlistBuilder;
using testing::Collector;
using testing::nameOf;
using testing::PlistFormat;
using testing::PlistNode;
using testing::plistBytes;
using testing::plistDict;
using testing::plistText;
using testing::ScratchFolder;
using testing::storedJson;
using testing::windowsOf;

using Addresses = std::vector<std::vector<std::string>>;

// ---- Stored JSON text ------------------------------------------------------------

TEST(UnwrapStoredJson, UndoesTheQuotingExactly) {
    const struct {
        std::string stored;
        std::string json;
    } cases[] = {
        {R"("{\"a\":1}")", R"({"a":1})"},
        // An escaped backslash before a quotation mark loses only the last backslash.
        {R"("{\"a\":\"x\\"y\"}")", R"({"a":"x\"y"})"},
        {R"(x\\"y)", R"(\")"},
        // Other backslashes stay.
        {R"("a\nb\\c")", R"(a\nb\\c)"},
        // Left to right, not overlapping: backslash, backslash, quote, quote.
        {"x\\\\\"\"y", "\\\"\""},
        // Characters, not bytes, at both ends.
        {"\xF0\x9F\x98\x80{}\xF0\x9F\x98\x80", "{}"},
        {"\xC3\xA9x\xE2\x82\xAC", "x"},
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x81", ""},
        // Fewer than two characters after unescaping give the empty text.
        {"", ""},
        {"\"", ""},
        {"\xF0\x9F\x98\x80", ""},
        {R"(\")", ""},
        {"ab", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(unwrapStoredJson(c.stored), c.json) << c.stored;
}

TEST(ReadStoredObject, GivesAnObjectOrAnEmptyOne) {
    EXPECT_EQ(readStoredObject(storedJson(R"({"a":[1,"x"]})")),
              json::makeObject({{"a", json::Array{Value(1), Value("x")}}}));
    for (const std::string& stored : {storedJson("[1]"), storedJson("not json"), storedJson("\"text\""),
                                     std::string("{\"a\":1}"), std::string("x"), std::string()})
        EXPECT_EQ(readStoredObject(stored), Value(json::Object{})) << stored;
}

// ---- Property-list fixtures ------------------------------------------------------

std::string key(std::string_view before = "", std::string_view after = "") {
    return std::string(before) + std::string(extensionBundleIdentifier()) + std::string(after);
}

// The root: the given members (in order) around the extension's entry.
PlistNode rootWith(std::vector<std::pair<std::string, PlistNode>> members) { return plistDict(std::move(members)); }

// An extension entry whose "sessionData" holds the given index, plus further members.
PlistNode entryWith(std::string_view index, std::vector<std::pair<std::string, PlistNode>> more = {}) {
    std::vector<std::pair<std::string, PlistNode>> members;
    members.emplace_back("settings", plistText(storedJson(R"({"theme":"dark"})")));
    members.emplace_back("sessionData", plistText(storedJson(index)));
    for (auto& member : more) members.push_back(std::move(member));
    return plistDict(std::move(members));
}

PlistNode simpleRoot(std::string_view index, std::vector<std::pair<std::string, PlistNode>> more = {}) {
    std::vector<std::pair<std::string, PlistNode>> members;
    members.emplace_back("NSWindow Frame Main", plistText("0 0 10 10"));
    members.emplace_back(key("", "-TEAM1234"), entryWith(index, std::move(more)));
    return rootWith(std::move(members));
}

class PropertyListTest : public ::testing::TestWithParam<PlistFormat> {
protected:
    std::filesystem::path write(const PlistNode& root) {
        return folder_.write("f" + std::to_string(++files_) + ".plist", plistBytes(root, GetParam()));
    }
    Status import(const PlistNode& root) { return importPropertyList(write(root), fresh().sink); }
    Collector& fresh() {
        collector_ = std::make_unique<Collector>();
        return *collector_;
    }
    const std::vector<SessionRecord>& sessions() const { return collector_->sessions(); }

    ScratchFolder folder_{"plist"};
    int files_ = 0;
    std::unique_ptr<Collector> collector_ = std::make_unique<Collector>();
};

INSTANTIATE_TEST_SUITE_P(Formats, PropertyListTest,
                         ::testing::Values(PlistFormat::Xml, PlistFormat::Binary),
                         [](const auto& info) { return testing::formatName(info.param); });

// ---- Finding the extension's entry -------------------------------------------------

TEST_P(PropertyListTest, FindsTheEntryUnderTheFirstKeyContainingTheIdentifier) {
    // The identifier in the middle of a longer key is found; later matching keys are never looked at.
    const PlistNode root = rootWith({
        {"Other", plistText("x")},
        {key("prefix.", "-TEAM1234"), entryWith(R"({"1":{"name":"first","windows":{}}})")},
        {key(), entryWith(R"({"1":{"name":"second","windows":{}}})")},
    });
    Result<ExtensionEntry> entry = readExtensionEntry(write(root));
    ASSERT_TRUE(entry) << entry.reason();
    EXPECT_EQ(entry.value().rootKey, key("prefix.", "-TEAM1234"));
    ASSERT_TRUE(import(root));
    ASSERT_EQ(sessions().size(), 1u);
    EXPECT_EQ(nameOf(sessions()[0]), "first");
}

TEST_P(PropertyListTest, TheFirstMatchingKeyDecidesEvenWhenItsEntryFails) {
    const PlistNode root = rootWith({
        {key("a."), plistDict({{"notSessionData", plistText("x")}})},
        {key("b."), entryWith(R"({"1":{"name":"later","windows":{}}})")},
    });
    const Status status = import(root);
    ASSERT_FALSE(status);
    EXPECT_NE(status.reason().find("has no \"sessionData\""), std::string::npos) << status.reason();
    EXPECT_TRUE(sessions().empty());
}

TEST_P(PropertyListTest, RefusesFilesWithoutAUsableEntry) {
    const struct {
        const char* label;
        PlistNode root;
        const char* reason;
    } cases[] = {
        {"root is an array", PlistNode(plist_new_array()), "root is not a dictionary"},
        {"root without keys", rootWith({}), "root dictionary is empty"},
        {"no key with the identifier", rootWith({{"com.other.extension", entryWith("{}")}}), "no root key"},
        {"identifier in other letter case",
         rootWith({{"COM.PELLORA.EXTENSION", entryWith("{}")}}), "no root key"},
        {"entry is text", rootWith({{key(), plistText(storedJson("{}"))}}), "is not a dictionary"},
        {"sessionData is not text",
         rootWith({{key(), plistDict({{"sessionData", PlistNode(plist_new_bool(1))}})}}),
         "\"sessionData\" is not text"},
        {"sessionData is not an object", simpleRoot("[{\"name\":\"a\",\"windows\":{}}]"),
         "holds no sessions"},
        {"sessionData is empty", rootWith({{key(), plistDict({{"sessionData", plistText("")}})}}),
         "holds no sessions"},
        {"sessionData of one character", rootWith({{key(), plistDict({{"sessionData", plistText("{")}})}}),
         "holds no sessions"},
    };
    for (const auto& c : cases) {
        const Status status = import(c.root);
        ASSERT_FALSE(status) << c.label;
        EXPECT_NE(status.reason().find(c.reason), std::string::npos) << c.label << ": " << status.reason();
        EXPECT_TRUE(sessions().empty()) << c.label;
    }
}

TEST(PropertyListImporter, RefusesWhatIsNoPropertyList) {
    ScratchFolder folder("plist-bad");
    const struct {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"json", R"({"com.pellora.extension":{"sessionData":"{}"}})"},
        {"empty", ""},
        {"xml cut short", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key>"},
        {"magic only", "bplist00"},
    };
    for (const auto& c : cases) {
        Collector collector;
        const Status status = importPropertyList(folder.write("bad.plist", c.bytes), collector.sink);
        EXPECT_FALSE(status) << c.label;
        EXPECT_FALSE(status.reason().empty()) << c.label;
    }
    Collector collector;
    const Status missing = importPropertyList(folder.path() / "missing.plist", collector.sink);
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.reason().find("cannot read"), std::string::npos) << missing.reason();
}

// ---- The combined layout -------------------------------------------------------------

TEST_P(PropertyListTest, CombinedLayoutBuildsARecordPerSession) {
    // Session "2" has an empty windows mapping; it is imported all the same.
    const PlistNode root = simpleRoot(
        R"({"1":{"name":"A","windows":{"w9":["https://a.org/1","https://b.org/?q=\"x\""]}},)"
        R"("2":{"name":"Empty","windows":{}},)"
        R"("3":{"name":"B","windows":{"w1":[],"w2":["https://c.org"]},"notes":"gone"}})",
        {{"session1", plistText(storedJson(R"({"windows":{"w":["https://split.org"]}})"))}});
    ASSERT_TRUE(import(root));
    ASSERT_EQ(sessions().size(), 3u);

    const SessionRecord& a = sessions()[0];
    ASSERT_EQ(a.asObject()->size(), 3u);
    EXPECT_EQ(nameOf(a), "A");
    EXPECT_EQ(*a.find("notes"), Value(""));
    const json::Array windows = windowsOf(a);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(*windows[0].find("title"), Value("2 tabs"));
    EXPECT_EQ(*windows[0].find("tabs"), Value(json::Array{makeTabRecord("", "https://a.org/1"),
                                                          makeTabRecord("", "https://b.org/?q=\"x\"")}));
    EXPECT_EQ(*sessions()[1].find("windows"), Value("[]"));
    EXPECT_EQ(nameOf(sessions()[2]), "B");
    EXPECT_EQ(addressesOf(sessions()[2]), (Addresses{{}, {"https://c.org"}}));
    EXPECT_EQ(*windowsOf(sessions()[2])[0].find("title"), Value("0 tabs"));
}

TEST_P(PropertyListTest, CombinedLayoutSkipsSessionsWithoutNameOrWindows) {
    ASSERT_TRUE(import(simpleRoot(R"({"1":{"name":"no windows"},"2":{"windows":{}},"3":{"name":"C","windows":{}}})")));
    ASSERT_EQ(sessions().size(), 1u);
    EXPECT_EQ(nameOf(sessions()[0]), "C");
}

TEST_P(PropertyListTest, CombinedLayoutStopsAtAValueOfTheWrongTypeWithoutTryingTheSplitLayout) {
    const struct {
        const char* label;
        const char* index;
        const char* reason;
    } cases[] = {
        {"windows is an array", R"({"1":{"name":"kept","windows":{}},"2":{"name":"b","windows":[["u"]]}})",
         "session \"2\": \"windows\" is not an object"},
        {"name is a number", R"({"1":{"name":"kept","windows":{}},"2":{"name":7,"windows":{}}})",
         "session \"2\": \"name\" is not text"},
        {"name is null", R"({"1":{"name":"kept","windows":{}},"2":{"name":null,"windows":{}}})",
         "\"name\" is not text"},
        {"session is not an object", R"({"1":{"name":"kept","windows":{}},"2":"b"})",
         "session \"2\" is not a JSON object"},
        {"address is not text", R"({"1":{"name":"kept","windows":{}},"2":{"name":"b","windows":{"w":[1]}}})",
         "address 1 of window \"w\""},
    };
    for (const auto& c : cases) {
        // "session2" would import in the split layout, if that were tried.
        const PlistNode root =
            simpleRoot(c.index, {{"session2", plistText(storedJson(R"({"windows":{"w":["https://split.org"]}})"))}});
        const Status status = import(root);
        ASSERT_FALSE(status) << c.label;
        EXPECT_NE(status.reason().find(c.reason), std::string::npos) << c.label << ": " << status.reason();
        ASSERT_EQ(sessions().size(), 1u) << c.label;
        EXPECT_EQ(nameOf(sessions()[0]), "kept");
    }
}

// ---- The split layout ----------------------------------------------------------------

TEST_P(PropertyListTest, SplitLayoutReadsEachSessionsOwnEntry) {
    // No session of the index has "windows": the combined layout finds nothing.
    const PlistNode splitRoot = simpleRoot(
        R"({"7":{"name":"A"},"8":{"name":"no entry"},"9":{"name":"no windows"},"10":{"name":"bad doc"},)"
        R"("11":{"name":"B"}})",
        {
            {"session7", plistText(storedJson(R"({"windows":{"w":["https://a.org/x"]}})"))},
            {"session9", plistText(storedJson(R"({"tabs":[]})"))},
            {"session10", plistText(storedJson("[1,2]"))},
            {"session11", plistText(storedJson(R"({"windows":{"a":[],"b":["https://b.org"]}})"))},
        });
    const Status status = import(splitRoot);
    ASSERT_TRUE(status) << status.reason();
    ASSERT_EQ(sessions().size(), 2u);
    EXPECT_EQ(nameOf(sessions()[0]), "A");
    EXPECT_EQ(addressesOf(sessions()[0]), (Addresses{{"https://a.org/x"}}));
    EXPECT_EQ(*windowsOf(sessions()[0])[0].find("title"), Value("1 tab"));
    EXPECT_EQ(*windowsOf(sessions()[0])[0].find("tabs"), Value(json::Array{makeTabRecord("", "https://a.org/x")}));
    EXPECT_EQ(nameOf(sessions()[1]), "B");
    EXPECT_EQ(addressesOf(sessions()[1]), (Addresses{{}, {"https://b.org"}}));
}

TEST_P(PropertyListTest, SplitLayoutRunsOnlyWhenTheCombinedLayoutFindsNothing) {
    // Session 1 is read in the combined layout; its split entry is never read.
    ASSERT_TRUE(import(simpleRoot(R"({"1":{"name":"A","windows":{"w":["https://combined.org"]}},"2":{"name":"B"}})",
                                  {{"session2", plistText(storedJson(R"({"windows":{"w":["https://split.org"]}})"))}})));
    ASSERT_EQ(sessions().size(), 1u);
    EXPECT_EQ(addressesOf(sessions()[0]), (Addresses{{"https://combined.org"}}));
}

TEST_P(PropertyListTest, SplitLayoutFailures) {
    const struct {
        const char* label;
        const char* index;
        std::vector<std::pair<std::string, std::string>> entries;  // stored JSON texts; "" = a number
        std::size_t kept;
        const char* reason;
    } cases[] = {
        {"nothing readable", R"({"1":{"name":"A"}})", {{"session1", R"({"tabs":[]})"}}, 0,
         "has both a \"name\" and \"windows\""},
        {"no session entry at all", R"({"1":{"name":"A"}})", {}, 0, "has both"},
        {"entry is not text", R"({"1":{"name":"kept"},"2":{"name":"B"}})",
         {{"session1", R"({"windows":{}})"}, {"session2", ""}}, 1, "\"session2\" is not text"},
        {"name is not text", R"({"1":{"name":"kept"},"2":{"name":false}})",
         {{"session1", R"({"windows":{}})"}, {"session2", R"({"windows":{}})"}}, 1, "\"name\" is not text"},
        {"windows is refused", R"({"1":{"name":"kept"},"2":{"name":"B"}})",
         {{"session1", R"({"windows":{}})"}, {"session2", R"({"windows":{"w":"https://a.org"}})"}}, 1,
         "window \"w\" is not a list"},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<std::string, PlistNode>> more;
        for (const auto& [name, stored] : c.entries)
            more.emplace_back(name, stored.empty() ? PlistNode(plist_new_uint(5)) : plistText(storedJson(stored)));
        const Status status = import(simpleRoot(c.index, std::move(more)));
        ASSERT_FALSE(status) << c.label;
        EXPECT_NE(status.reason().find(c.reason), std::string::npos) << c.label << ": " << status.reason();
        EXPECT_EQ(sessions().size(), c.kept) << c.label;
    }
}

// ---- Delivery ----------------------------------------------------------------------

TEST_P(PropertyListTest, NamesAndAddressesOutsideAsciiSurvive) {
    ASSERT_TRUE(import(simpleRoot(
        "{\"1\":{\"name\":\"Caf\xC3\xA9 \xF0\x9F\x98\x80\",\"windows\":{\"w\":[\"https://\xE6\x9D\xB1.jp/\"]}}}")));
    ASSERT_EQ(sessions().size(), 1u);
    EXPECT_EQ(nameOf(sessions()[0]), "Caf\xC3\xA9 \xF0\x9F\x98\x80");
    EXPECT_EQ(addressesOf(sessions()[0]), (Addresses{{"https://\xE6\x9D\xB1.jp/"}}));
}

// ---- Hostile files -------------------------------------------------------------------

// Reads bytes as a property list; the reason when refused.
TEST(PropertyListImporter, LongXmlTextsReadTheSameWhateverTheirEntities) {
    // Long texts are read by a faster route when their only markup is named entities;
    // every text must come out exactly as its XML says.
    const std::string filler(5000, 'x');
    const struct Case {
        const char* what;
        std::string xmlText;
        std::string expected;
    } cases[] = {
        {"named entities", "&quot;" + filler + " &amp; &lt;a&gt; &apos;&quot;", "\"" + filler + " & <a> '\""},
        {"a numeric reference", "&quot;" + filler + " &amp; &#x41;&#66;&quot;", "\"" + filler + " & AB\""},
        {"a short text", "&quot;a &amp; b&quot;", "\"a & b\""},
        {"text that reads as a CDATA end", "&quot;" + filler + "]]&gt;&amp;&quot;", "\"" + filler + "]]>&\""},
        {"a comment inside", "&quot;" + filler + "&amp;<!-- c -->&lt;&quot;", "\"" + filler + "&<\""},
        {"a CDATA section inside", "&quot;" + filler + "&amp;<![CDATA[&amp;]]>&quot;", "\"" + filler + "&&amp;\""},
    };
    for (const Case& c : cases) {
        const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                                "\t<key>" + key() + "</key>\n\t<dict>\n\t\t<key>sessionData</key>\n\t\t<string>" +
                                c.xmlText + "</string>\n\t</dict>\n</dict>\n</plist>\n";
        Result<ExtensionEntry> entry = readExtensionEntryFromBytes(xml);
        ASSERT_TRUE(entry.ok()) << c.what << ": " << entry.reason();
        const auto text = entry.value().sessionEntries.find("sessionData");
        ASSERT_NE(text, entry.value().sessionEntries.end()) << c.what;
        EXPECT_EQ(text->second, c.expected) << c.what;
    }
}

// What libplist alone reads as the entry's text `name`, or nothing when it reads no such text.
std::optional<std::string> libplistText(const std::string& xml, const std::string& name) {
    plist_t root = nullptr;
    plist_from_memory(xml.data(), static_cast<std::uint32_t>(xml.size()), &root);
    if (!root) return std::nullopt;
    std::optional<std::string> text;
    plist_t entry = plist_dict_get_item(root, key().c_str());
    plist_t node = entry ? plist_dict_get_item(entry, name.c_str()) : nullptr;
    std::uint64_t length = 0;
    if (const char* own = node ? plist_get_string_ptr(node, &length) : nullptr) text.emplace(own, length);
    plist_free(root);
    return text;
}

TEST(PropertyListImporter, LongXmlTextsReadAsLibplistReadsThem) {
    // Long texts are read in the file's own buffer; every text, long or short, anywhere in
    // the document, must come out as libplist reads it from the whole file.
    const std::string filler(5000, 'x');
    const struct Case {
        const char* what;
        std::string before;  // markup before the entry
        std::string session1, session2;
        std::string prolog = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    } cases[] = {
        {"plain texts", "", filler, "short"},
        {"white space and control characters kept", "", "\r\n\t lead " + filler + " trail \r", "\x01" + filler + "\x7f"},
        {"a text like a placeholder", "", "pellora-long-string-0", filler + "pellora-long-string-1"},
        {"a long string inside a comment", "<!-- <string>" + filler + "&amp;</string> -->", filler + "&lt;", "b"},
        {"a long string inside a CDATA text", "", "<![CDATA[<string>" + filler + "&amp;</string>]]>", filler},
        {"a long string inside a processing instruction", "<?pi <string>" + filler + "</string> ?>", filler, "c"},
        {"declared entities", "", filler + "&amp;", "d",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [ <!ENTITY e \"<string>" + filler + "</string>\"> ]>\n"},
        // Markup that libplist may end elsewhere than at its first ">".
        {"a quote left open in the doctype", "", "[" + filler, "]>", "<?xml version=\"1.0\"?>\n<!DOCTYPE p \"a>\n"},
        {"a processing instruction without its \"?>\"", "", filler, filler + "?>", "<?xml v>\n"},
        {"a quote left open in a tag", "<key a=\"b>k</key><string>" + filler + "</string>", filler, "\""},
    };
    for (const Case& c : cases) {
        const std::string xml = c.prolog + "<plist version=\"1.0\">\n<dict>\n" + c.before + "\t<key>" + key() +
                                "</key>\n\t<dict>\n\t\t<key>sessionData</key>\n\t\t<string>" + filler +
                                "</string>\n\t\t<key>session1</key>\n\t\t<string>" + c.session1 +
                                "</string>\n\t\t<key>session2</key>\n\t\t<string>" + c.session2 +
                                "</string>\n\t</dict>\n</dict>\n</plist>\n";
        Result<ExtensionEntry> entry = readExtensionEntryFromBytes(xml);
        const std::optional<std::string> expected1 = libplistText(xml, "session1");
        ASSERT_EQ(entry.ok(), expected1.has_value()) << c.what << ": " << (entry ? "" : entry.reason());
        if (!entry) continue;
        for (const std::string name : {"sessionData", "session1", "session2"}) {
            const auto read = entry.value().sessionEntries.find(name);
            ASSERT_NE(read, entry.value().sessionEntries.end()) << c.what << ", " << name;
            EXPECT_EQ(read->second, libplistText(xml, name)) << c.what << ", " << name;
        }
    }
    // Bytes that are not UTF-8 make the document no property list at all.
    const std::string notUtf8 = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict><key>" + key() +
                                "</key><dict><key>sessionData</key><string>\xFF\xFE" + filler +
                                "</string></dict></dict></plist>";
    const Result<ExtensionEntry> refused = readExtensionEntryFromBytes(notUtf8);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.reason(), "the property list is not valid UTF-8 text");
}

std::string refusal(std::string_view bytes) {
    Result<ExtensionEntry> entry = readExtensionEntryFromBytes(bytes);
    return entry ? std::string() : entry.reason();
}

TEST(PropertyListGuard, EveryTruncationOfABinaryFileFailsCleanly) {
    const std::string whole =
        plistBytes(simpleRoot(R"({"1":{"name":"A","windows":{"w":["https://a.org"]}}})"), PlistFormat::Binary);
    ASSERT_TRUE(readExtensionEntryFromBytes(whole));
    for (std::size_t size = 0; size < whole.size(); ++size)
        EXPECT_FALSE(refusal(whole.substr(0, size)).empty()) << size;
}

TEST(PropertyListGuard, RefusesCyclesBombsAndDeepNesting) {
    struct Case {
        const char* label;
        std::string bytes;
        const char* reason;
    };
    std::vector<Case> cases;
    {
        BinaryPlistBuilder b;  // an array that holds itself
        cases.push_back({"self cycle", b.build(b.array({0})), "contains itself"});
    }
    {
        BinaryPlistBuilder b;  // dict -> array -> dict
        const std::uint32_t k = b.text("k");
        const std::uint32_t dict = b.dict({{k, 2}});
        b.array({dict});
        cases.push_back({"two-step cycle", b.build(dict), "contains itself"});
    }
    {
        BinaryPlistBuilder b;  // 40 levels, each array holding the one below twice: 2^40 objects
        std::uint32_t level = b.text("x");
        for (int i = 0; i < 40; ++i) level = b.array({level, level});
        cases.push_back({"shared-reference bomb", b.build(level), "expands to more than"});
    }
    {
        BinaryPlistBuilder b;  // 100,000 nested arrays
        constexpr std::uint32_t kLevels = 100000;
        for (std::uint32_t i = 0; i + 1 < kLevels; ++i) b.array({i + 1});
        b.array({});
        cases.push_back({"deep binary", b.build(0), "nested deeper than"});
    }
    {
        BinaryPlistBuilder b;  // a reference to an object that does not exist
        cases.push_back({"dangling reference", b.build(b.array({5})), "does not exist"});
    }
    {
        std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
        for (int i = 0; i < 100000; ++i) xml += "<array>";
        cases.push_back({"deep xml", xml, "nested deeper than"});
    }
    for (const Case& c : cases) {
        const std::string reason = refusal(c.bytes);
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.label << ": " << reason;
    }
}

TEST(PropertyListGuard, CountsSharedReferencesAsTheTreeTheyBecome) {
    // Two objects in the file, four once read: an array holding one text three times.
    BinaryPlistBuilder b;
    const std::uint32_t text = b.text("abcdefgh");
    const std::string bytes = b.build(b.array({text, text, text}));

    EXPECT_TRUE(plist_guard::checkPropertyList(bytes, {.maxObjects = 4}));
    EXPECT_FALSE(plist_guard::checkPropertyList(bytes, {.maxObjects = 3}));
    EXPECT_TRUE(plist_guard::checkPropertyList(bytes, {.maxExpandedBytes = 24}));
    EXPECT_FALSE(plist_guard::checkPropertyList(bytes, {.maxExpandedBytes = 23}));
    EXPECT_TRUE(plist_guard::checkPropertyList(bytes, {.maxDepth = 1}));
    EXPECT_FALSE(plist_guard::checkPropertyList(bytes, {.maxDepth = 0}));
}

TEST(PropertyListGuard, LetsALargeHonestFileThroughWhateverItsTextEncoding) {
    // 100 M UTF-16 units: 200 MB in the file, counted as 300 MB of UTF-8, beyond the fixed
    // default limit but within what a file of that size can honestly hold.
    BinaryPlistBuilder b;
    const std::string bytes = b.build(b.utf16Text(u'\u00e9', 100'000'000));
    EXPECT_FALSE(plist_guard::checkPropertyList(bytes));
    EXPECT_TRUE(plist_guard::checkPropertyList(bytes, plist_guard::limitsForFileOf(bytes.size())));
}

TEST(PropertyListGuard, BoundsXmlNestingAndLeavesOrdinaryFilesAlone) {
    const auto nested = [](int levels) {
        std::string xml = "<?xml version=\"1.0\"?><!-- <array> --><plist version=\"1.0\">";
        for (int i = 0; i < levels; ++i) xml += "<array>";
        xml += "<string>a &lt;b&gt;</string><true/>";
        for (int i = 0; i < levels; ++i) xml += "</array>";
        return xml + "</plist>";
    };
    // plist + 10 arrays + string: 12 levels.
    EXPECT_TRUE(plist_guard::checkPropertyList(nested(10), {.maxDepth = 12}));
    EXPECT_FALSE(plist_guard::checkPropertyList(nested(10), {.maxDepth = 11}));
    EXPECT_TRUE(plist_guard::checkPropertyList(nested(300)));

    for (const PlistFormat format : {PlistFormat::Xml, PlistFormat::Binary}) {
        const std::string bytes =
            plistBytes(simpleRoot(R"({"1":{"name":"A","windows":{"w":["https://a.org"]}}})"), format);
        EXPECT_TRUE(plist_guard::checkPropertyList(bytes)) << testing::formatName(format);
    }
}

}  // namespace
}  // namespace pellora::import
