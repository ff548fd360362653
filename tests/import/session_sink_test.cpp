// SPDX-License-Identifier: MIT
#include "import/session_sink.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "json_printing.h"
#include "support/json_fixtures.h"

namespace pellora::import {
namespace {

SessionRecord named(std::string name) { return json::makeObject({{"name", std::move(name)}, {"windows", "[]"}}); }

struct NoTabs final : TabFilter {
    void keepTabs(std::span<const std::string_view> urls, std::vector<std::uint8_t>& kept) override {
        kept.assign(urls.size(), 0);
    }
};

TEST(SessionSink, DeliversEveryRecordAsItIsInTheOrderGiven) {
    std::vector<SessionRecord> collected;
    SessionSink sink(collected);
    for (const char* name : {"a", "b", "c"}) sink.addSessionRecord(named(name));
    EXPECT_EQ(collected, (std::vector<SessionRecord>{named("a"), named("b"), named("c")}));
    EXPECT_EQ(sink.delivered(), 3u);

    // A delivery may take the record away: the sink keeps nothing of it.
    std::vector<std::string> taken;
    SessionSink taking([&](SessionRecord& record) {
        taken.push_back(*record.find("name")->asString());
        record = SessionRecord();
    });
    taking.addSessionRecord(named("x"));
    taking.addSessionRecord(named("y"));
    EXPECT_EQ(taken, (std::vector<std::string>{"x", "y"}));
}

TEST(SessionSink, TheFilterSeesEveryRecordWithItsNumberAndMayChangeOrLeaveItOut) {
    std::vector<SessionRecord> collected;
    SessionSink sink(collected);
    std::vector<std::pair<std::size_t, RecordOrigin>> seen;
    sink.setFilter([&](SessionRecord& record, std::size_t number, RecordOrigin origin) {
        seen.emplace_back(number, origin);
        if (number == 2) return false;
        record = named("kept " + std::to_string(number));
        return true;
    });
    sink.addSessionRecord(named("a"), RecordOrigin::Native);
    sink.addSessionRecord(named("b"));
    sink.addSessionRecord(BuiltRecord{named("c"), RecordOrigin::BuiltFiltered});
    // Numbers count the records left out too, as --list and --session number them.
    EXPECT_EQ(seen, (std::vector<std::pair<std::size_t, RecordOrigin>>{
                        {1, RecordOrigin::Native}, {2, RecordOrigin::Built}, {3, RecordOrigin::BuiltFiltered}}));
    EXPECT_EQ(collected, (std::vector<SessionRecord>{named("kept 1"), named("kept 3")}));
    EXPECT_EQ(sink.delivered(), 3u);
}

TEST(SessionSink, TheBuildFilterIsAskedWithTheNameAndTheNumberTheRecordWillHave) {
    std::vector<SessionRecord> collected;
    SessionSink sink(collected);
    EXPECT_EQ(sink.tabFilterFor("a"), nullptr);  // no build filter: every tab is written

    NoTabs filter;
    std::vector<std::pair<std::string, std::size_t>> asked;
    sink.setBuildFilter([&](std::string_view name, std::size_t number) -> TabFilter* {
        asked.emplace_back(std::string(name), number);
        return number == 2 ? &filter : nullptr;
    });
    EXPECT_EQ(sink.tabFilterFor("first"), nullptr);
    sink.addSessionRecord(named("first"));
    TabFilter* second = sink.tabFilterFor("second");
    EXPECT_EQ(second, &filter);
    sink.addSessionRecord(BuiltRecord::builtThrough(second, named("second")));
    EXPECT_EQ(asked, (std::vector<std::pair<std::string, std::size_t>>{{"first", 1}, {"second", 2}}));
    EXPECT_EQ(collected.size(), 2u);
}

}  // namespace
}  // namespace pellora::import
