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

std::string nameOf(const SessionRecord& record) { return *record.find("name")->asString(); }

struct NoTabs final : TabFilter {
    std::size_t keepTabs(std::span<const std::string_view> urls, std::vector<std::uint8_t>& kept) override {
        kept.assign(urls.size(), 0);
        return urls.size();
    }
};

// Writes down every question the sink asks. A native record is left out when it is the
// second; a built one as its plan says, which keeps any record not named "dropped" and
// filters the tabs of one named "filtered".
struct RecordingFilter final : RecordFilter {
    std::vector<std::string> asked;
    NoTabs tabs;

    BuildPlan planBuilt(std::string_view name, std::size_t number) override {
        asked.push_back("plan " + std::string(name) + " " + std::to_string(number));
        return BuildPlan{name != "dropped", name == "filtered" ? &tabs : nullptr};
    }
    bool keepNative(SessionRecord& record, std::size_t number) override {
        asked.push_back("native " + nameOf(record) + " " + std::to_string(number));
        if (number == 2) return false;
        record = named("kept " + std::to_string(number));
        return true;
    }
    bool keepBuilt(BuiltRecord& built) override {
        asked.push_back("built " + nameOf(built.record) + " " + std::to_string(built.tabsLeftOut));
        return built.plan.kept;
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

TEST(SessionSink, TheFilterDecidesNativeRecordsOnDeliveryAndBuiltOnesByTheirPlan) {
    std::vector<SessionRecord> collected;
    SessionSink sink(collected);
    const BuildPlan unfiltered = sink.planFor("a");  // no filter: kept, every tab written
    EXPECT_TRUE(unfiltered.kept);
    EXPECT_EQ(unfiltered.tabFilter, nullptr);

    RecordingFilter filter;
    sink.setFilter(filter);
    sink.addSessionRecord(named("one"));
    sink.addSessionRecord(named("two"));
    // A plan is asked with the number the record will have, and comes back with it.
    const BuildPlan filtered = sink.planFor("filtered");
    EXPECT_EQ(filtered.tabFilter, &filter.tabs);
    sink.addSessionRecord(BuiltRecord{named("filtered"), filtered, 2});
    sink.addSessionRecord(BuiltRecord{named("dropped"), sink.planFor("dropped"), 0});
    sink.addSessionRecord(named("five"));
    // Numbers count the records left out too, as --list and --session number them.
    EXPECT_EQ(filter.asked, (std::vector<std::string>{"native one 1", "native two 2", "plan filtered 3",
                                                      "built filtered 2", "plan dropped 4", "built dropped 0",
                                                      "native five 5"}));
    EXPECT_EQ(collected, (std::vector<SessionRecord>{named("kept 1"), named("filtered"), named("kept 5")}));
    EXPECT_EQ(sink.delivered(), 5u);
}

}  // namespace
}  // namespace pellora::import
