// SPDX-License-Identifier: MIT
#include "import/outline_builder.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "import/import_test_support.h"
#include "select/session_filter.h"

namespace pellora::import {
namespace {

using testing::Collector;
using testing::nameOf;
using testing::windowsOf;

// A record in one line: `name{title[url 'title' flags, ...] ...}`, flags as "pPa" when set.
std::string outlineOf(const SessionRecord& record) {
    std::string out = nameOf(record) + "{";
    for (const json::Value& window : windowsOf(record)) {
        out += *window.find("title")->asString() + "[";
        bool first = true;
        for (const json::Value& tab : *window.find("tabs")->asArray()) {
            if (!first) out += ", ";
            first = false;
            out += *tab.find("url")->asString() + " '" + *tab.find("title")->asString() + "'";
            if (*tab.find("isPrivate")->asBool()) out += " p";
            if (*tab.find("isPinned")->asBool()) out += " P";
            if (*tab.find("isActive")->asBool()) out += " a";
        }
        out += "]";
        EXPECT_EQ(window.find("uuid")->asString()->size(), 36u);
    }
    return out + "}";
}

std::vector<std::string> outlinesOf(const std::vector<SessionRecord>& records) {
    std::vector<std::string> out;
    for (const SessionRecord& record : records) out.push_back(outlineOf(record));
    return out;
}

using Steps = std::function<void(OutlineBuilder&)>;

struct Built {
    Status status;
    std::vector<std::string> outlines;
};

Built build(const Steps& steps, RecordFilter* filter = nullptr) {
    Collector collector;
    if (filter) collector.sink.setFilter(*filter);
    OutlineBuilder builder(collector.sink, "notes");
    steps(builder);
    Built built{builder.finish(), {}};
    built.outlines = outlinesOf(collector.records);
    return built;
}

TEST(OutlineBuilder, WritesSessionsWindowsAndTabsInTheirOrder) {
    struct Case {
        const char* what;
        Steps steps;
        std::vector<std::string> outlines;
    };
    const Case cases[] = {
        {"tabs before any session go to the default one, in an untitled window",
         [](OutlineBuilder& b) {
             b.addTab({"https://a/", "A"});
             b.addTab({"https://b/", ""});
         },
         {"notes{2 tabs[https://a/ 'A', https://b/ '']}"}},
        {"titled windows keep their titles; a window without tabs and a session without windows stay",
         [](OutlineBuilder& b) {
             b.startSession("Work");
             b.startWindow("Research");
             b.addTab({.url = "https://a/", .title = "A", .pinned = false, .isPrivate = true, .active = true});
             b.startWindow("Empty");
             b.startSession("Nothing");
             b.startSession("Home");
             b.startUntitledWindow();
             b.addTab({.url = "https://c/", .title = "C", .pinned = true, .isPrivate = false, .active = false});
         },
         {"Work{Research[https://a/ 'A' p a]Empty[]}", "Nothing{}", "Home{1 tab[https://c/ 'C' P]}"}},
        {"a window before any session opens the default one",
         [](OutlineBuilder& b) {
             b.startWindow("W");
             b.addTab({"x:1", "\"quoted\"\n"});
         },
         {"notes{W[x:1 '\"quoted\"\n']}"}},
        {"sessions before the first tab are held back and delivered in order",
         [](OutlineBuilder& b) {
             b.startSession("one");
             b.startWindow("w");
             b.startSession("two");
             b.addTab({"https://a/", ""});
         },
         {"one{w[]}", "two{1 tab[https://a/ '']}"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Built built = build(c.steps);
        EXPECT_TRUE(built.status) << built.status.reason();
        EXPECT_EQ(built.outlines, c.outlines);
    }
}

TEST(OutlineBuilder, AnInputWithoutATabDeliversNothing) {
    const Built built = build([](OutlineBuilder& b) {
        b.startSession("one");
        b.startWindow("w");
        b.startSession("two");
    });
    EXPECT_FALSE(built.status);
    EXPECT_EQ(built.status.reason(), "no links found");
    EXPECT_EQ(built.status.kind(), ErrorKind::Refused);
    EXPECT_TRUE(built.outlines.empty());
}

TEST(OutlineBuilder, DuplicateTabsAreLeftOutAsTheyAreWritten) {
    select::SessionFilter filter({}, true);
    const Built built = build(
        [](OutlineBuilder& b) {
            b.startSession("s");
            b.startUntitledWindow();
            b.addTab({"https://a/", "A"});
            b.addTab({"https://b/", "B"});
            b.startWindow("Kept title");
            b.addTab({"https://a/", "again"});
            b.addTab({"https://c/", "C"});
            b.startWindow("Emptied");
            b.addTab({"https://b/", "again"});
            b.startUntitledWindow();
            b.addTab({"https://c/", "again"});
            b.addTab({"https://d/", "D"});
            b.addTab({"https://d/", "again"});
        },
        &filter);
    ASSERT_TRUE(built.status);
    // A window the filter empties goes; an untitled one is titled by the tabs it kept.
    EXPECT_EQ(built.outlines, std::vector<std::string>{"s{2 tabs[https://a/ 'A', https://b/ 'B']Kept "
                                                       "title[https://c/ 'C']1 tab[https://d/ 'D']}"});
    EXPECT_EQ(filter.duplicatesLeftOut(), 4u);
}

TEST(OutlineBuilder, AWindowLargerThanABatchIsFilteredWhole) {
    select::SessionFilter filter({}, true);
    constexpr int kTabs = 3000;
    const Built built = build(
        [](OutlineBuilder& b) {
            for (int i = 0; i < kTabs; ++i) b.addTab({"https://" + std::to_string(i % 2000) + "/", ""});
        },
        &filter);
    ASSERT_TRUE(built.status);
    ASSERT_EQ(built.outlines.size(), 1u);
    EXPECT_TRUE(built.outlines[0].starts_with("notes{2000 tabs[https://0/ '', https://1/ ''"));
    EXPECT_EQ(filter.duplicatesLeftOut(), 1000u);
}

TEST(OutlineBuilder, SessionsAreChosenByTheirNumberCountingThoseHeldBack) {
    select::SessionChoice choice;
    choice.addRange(select::parseSessionRange("2-3").value(), "2-3");
    select::SessionFilter filter(std::move(choice), false);
    const Built built = build(
        [](OutlineBuilder& b) {
            b.startSession("first, empty");
            b.startSession("second, empty");
            b.startSession("third");
            b.addTab({"https://a/", ""});
            b.startSession("fourth");
            b.addTab({"https://b/", ""});
        },
        &filter);
    ASSERT_TRUE(built.status);
    EXPECT_EQ(built.outlines, (std::vector<std::string>{"second, empty{}", "third{1 tab[https://a/ '']}"}));
}

}  // namespace
}  // namespace pellora::import
