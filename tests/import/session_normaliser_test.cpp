// SPDX-License-Identifier: MIT
#include "import/session_normaliser.h"

#include <regex>
#include <set>

#include <gtest/gtest.h>

#include "import/import_test_support.h"
#include "json_printing.h"
#include "platform/json_reader.h"
#include "platform/json_writer.h"
#include "support/json_fixtures.h"

namespace pellora::import {
namespace {

using json::makeObject;
using json::Value;
using testing::Collector;
using testing::windowsOf;

Value parse(std::string_view text) {
    Result<Value> parsed = json::parse(text);
    EXPECT_TRUE(parsed) << text;
    return parsed ? parsed.value() : Value();
}

TEST(WindowTitle, CountsTabsWithTheSingularForOne) {
    const std::pair<std::size_t, const char*> cases[] = {
        {0, "0 tabs"}, {1, "1 tab"}, {2, "2 tabs"}, {11, "11 tabs"}, {100000, "100000 tabs"}};
    for (const auto& [count, label] : cases) EXPECT_EQ(windowTitle(count), label) << count;
}

TEST(MakeTabRecord, HoldsTitleAndUrlAndThreeFalseFlags) {
    EXPECT_EQ(makeTabRecord("Home", "https://a.org/x"),
              makeObject({{"title", "Home"}, {"url", "https://a.org/x"}, {"isPrivate", false},
                          {"isPinned", false}, {"isActive", false}}));
    EXPECT_EQ(makeTabRecord(nullptr, nullptr),
              makeObject({{"title", nullptr}, {"url", nullptr}, {"isPrivate", false},
                          {"isPinned", false}, {"isActive", false}}));
}

TEST(MakeWindowRecord, GivesEveryWindowAFreshUpperCaseVersion4Uuid) {
    const std::regex uuidForm("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const Value window = makeWindowRecord({});
        ASSERT_EQ(window.asObject()->size(), 3u);
        const std::string uuid = *window.find("uuid")->asString();
        EXPECT_TRUE(std::regex_match(uuid, uuidForm)) << uuid;
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 50u);
}

TEST(MakeWindowRecord, KeepsTheTabsInOrderAndLabelsThem) {
    const json::Array tabs = {makeTabRecord("", "b"), makeTabRecord("", "a")};
    const Value window = makeWindowRecord(tabs);
    EXPECT_EQ(*window.find("tabs"), Value(tabs));
    EXPECT_EQ(*window.find("title"), Value("2 tabs"));

    const Value empty = makeWindowRecord({});
    EXPECT_EQ(*empty.find("tabs"), Value(json::Array{}));
    EXPECT_EQ(*empty.find("title"), Value("0 tabs"));
}

// The windows of a URL-list text, read back.
Result<json::Array> windowsFromUrlLists(const Value& lists) {
    Result<std::string> text = windowsTextFromUrlLists(lists);
    if (!text) return text.error();
    return std::move(*parse(text.value()).asArray());
}

TEST(WindowsTextFromUrlLists, MakesOneWindowPerMemberInFileOrder) {
    const Value windowsValue =
        parse(R"({"z":["https://a.org/1","https://a.org/1",""],"a":[],"m":["x y "]})");
    Result<json::Array> windows = windowsFromUrlLists(windowsValue);
    ASSERT_TRUE(windows) << windows.reason();
    ASSERT_EQ(windows.value().size(), 3u);

    // Addresses are carried over exactly: duplicates, the empty text and spaces included.
    const json::Array& first = *windows.value()[0].find("tabs")->asArray();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0], makeTabRecord("", "https://a.org/1"));
    EXPECT_EQ(first[1], makeTabRecord("", "https://a.org/1"));
    EXPECT_EQ(first[2], makeTabRecord("", ""));
    EXPECT_EQ(*windows.value()[0].find("title"), Value("3 tabs"));

    EXPECT_EQ(*windows.value()[1].find("tabs"), Value(json::Array{}));
    EXPECT_EQ(*windows.value()[1].find("title"), Value("0 tabs"));
    EXPECT_EQ(*windows.value()[2].find("tabs"), Value(json::Array{makeTabRecord("", "x y ")}));
    EXPECT_EQ(*windows.value()[2].find("title"), Value("1 tab"));

    // Member names reach nothing.
    EXPECT_EQ(json::writeCompact(Value(windows.value())).find("\"z\""), std::string::npos);
}

TEST(WindowsTextFromUrlLists, IsWhatTheCompactWriterWritesForTheSameRecords) {
    const Value lists = parse(R"({"w":["https://a.org/p?q=1","a\"b\\c","\u0001\u00e9\ud83d\ude00",""],"v":[],"u":["x"]})");
    Result<std::string> text = windowsTextFromUrlLists(lists);
    ASSERT_TRUE(text) << text.reason();
    // The same windows built as values, with the UUIDs the text was given.
    json::Array windows = *parse(text.value()).asArray();
    ASSERT_EQ(windows.size(), 3u);
    json::Array built;
    for (std::size_t w = 0; w < windows.size(); ++w) {
        json::Array tabs;
        for (const Value& url : *lists.asObject()->at(w).value.asArray()) tabs.push_back(makeTabRecord("", url));
        built.push_back(makeWindowRecord(std::move(tabs)));
        *built.back().find("uuid") = *windows[w].find("uuid");
    }
    EXPECT_EQ(text.value(), json::writeCompactArray(built));
    EXPECT_EQ(windowsTextFromUrlLists(Value(json::Object{})).value(), "[]");
}

TEST(WindowsTextFromUrlLists, RefusesAnythingButAnObjectOfTextArrays) {
    const struct {
        const char* windows;
        const char* reason;
    } cases[] = {
        {R"(["https://a.org"])", "\"windows\" is not an object"},
        {R"({"w":"https://a.org"})", "window \"w\" is not a list"},
        {R"({"w":null})", "window \"w\" is not a list"},
        {R"({"w":{"0":"https://a.org"}})", "window \"w\" is not a list"},
        {R"({"ok":["a"],"w":["a",1]})", "address 2 of window \"w\" is not text"},
        {R"({"w":[null]})", "address 1 of window \"w\""},
        {R"({"w":[["a"]]})", "address 1 of window \"w\""},
        {R"({"w":[{"url":"a"}]})", "address 1 of window \"w\""},
    };
    for (const auto& c : cases) {
        Result<json::Array> windows = windowsFromUrlLists(parse(std::string("[") + c.windows + "]").asArray()->at(0));
        ASSERT_FALSE(windows) << c.windows;
        EXPECT_NE(windows.reason().find(c.reason), std::string::npos) << windows.reason();
    }
    EXPECT_FALSE(windowsFromUrlLists(Value("text")));
    EXPECT_FALSE(windowsFromUrlLists(Value(nullptr)));
}

TEST(MakeSessionRecord, WritesTheWindowsAsOneCompactLineWithEscapedSlashes) {
    const json::Array windows = {makeWindowRecord({makeTabRecord("a\"b\"\\", "https://a.org/p?q=1")})};
    const SessionRecord record = makeSessionRecord("Work/Home", windows);

    ASSERT_EQ(record.asObject()->size(), 3u);
    EXPECT_EQ(*record.find("name"), Value("Work/Home"));
    EXPECT_EQ(*record.find("notes"), Value(""));
    const std::string& text = *record.find("windows")->asString();
    EXPECT_TRUE(text.starts_with("[{") && text.ends_with("}]")) << text;
    // One line, no white space between tokens.
    EXPECT_EQ(text.find('\n'), std::string::npos) << text;
    EXPECT_EQ(text.find(": "), std::string::npos) << text;
    EXPECT_EQ(text.find(", "), std::string::npos) << text;
    EXPECT_NE(text.find(R"("https:\/\/a.org\/p?q=1")"), std::string::npos) << text;
    EXPECT_EQ(text.find("a.org/p"), std::string::npos) << text;
    // Read back, it is the same windows.
    EXPECT_EQ(windowsOf(record), windows);
}

TEST(MakeSessionRecord, NoWindowsIsTheEmptyArray) {
    EXPECT_EQ(*makeSessionRecord("", {}).find("windows"), Value("[]"));
}

TEST(QuotedForReason, KeepsReasonsOnOneLineAndShort) {
    EXPECT_EQ(quotedForReason("w1"), "\"w1\"");
    EXPECT_EQ(quotedForReason("a\nb\"c"), R"("a\nb\"c")");
    // Cut after 40 bytes, never inside a character: the 40th byte here is inside "é".
    const std::string longName = std::string(39, 'x') + "\xC3\xA9" + "tail";
    EXPECT_EQ(quotedForReason(longName), "\"" + std::string(39, 'x') + "...\"");
}

}  // namespace
}  // namespace pellora::import
