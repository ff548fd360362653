// SPDX-License-Identifier: MIT
#include "select/session_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "formats/data_url_backup/data_url_backup_importer.h"
#include "import/session_normaliser.h"
#include "record/window_outline.h"
#include "support/json_fixtures.h"
#include "support/session_fixtures.h"

namespace pellora::select {
namespace {

SessionChoice choiceOf(const std::vector<std::string>& sessions, const std::vector<std::string>& names) {
    SessionChoice choice;
    for (const std::string& text : sessions) choice.addRange(parseSessionRange(text).value(), "--session " + text);
    for (const std::string& text : names) choice.addName(text);
    return choice;
}

// A session's name and the addresses of all its tabs, in order.
using Delivered = std::pair<std::string, std::vector<std::string>>;

Delivered describe(const json::Value& record) {
    record::WindowOutlineReader reader;
    Delivered out{*record.find("name")->asString(), {}};
    for (const record::OutlineWindow& window : reader.read(*record.find("windows")->asString()))
        for (const record::OutlineTab& tab : window.tabs) out.second.emplace_back(*tab.url);
    return out;
}

// One drop through the filter: "Alpha" native, "Beta" built from URL lists, "Gamma" native.
std::vector<Delivered> deliverDrop(SessionFilter& filter) {
    std::vector<json::Value> collected;
    import::SessionSink sink(collected);
    sink.setFilter(filter);
    sink.addSessionRecord(json::makeObject({{"name", "Alpha"}, {"windows", R"([{"tabs":[{"url":"x"},{"url":"y"}]}])"}}));
    const json::Value lists = json::makeObject({{"w", json::Value(json::Array{json::Value("x"), json::Value("z")})}});
    sink.addSessionRecord(import::buildRecordFromUrlLists("Beta", lists, sink).value());
    sink.addSessionRecord(json::makeObject({{"name", "Gamma"}, {"windows", R"([{"tabs":[{"url":"z"},{"url":"w"}]}])"}}));
    std::vector<Delivered> out;
    for (const json::Value& record : collected) out.push_back(describe(record));
    return out;
}

// Native and built records are chosen alike, and only the chosen ones' tabs count as seen.
TEST(SessionFilter, ChoosesNativeAndBuiltRecordsAndLeavesOutDuplicatesOfChosenOnesOnly) {
    const struct {
        std::vector<std::string> sessions, names;
        bool dedupe;
        std::vector<Delivered> delivered;
        std::size_t leftOut;
        std::vector<std::string> unmatched;
    } cases[] = {
        {{}, {}, false, {{"Alpha", {"x", "y"}}, {"Beta", {"x", "z"}}, {"Gamma", {"z", "w"}}}, 0, {}},
        {{}, {}, true, {{"Alpha", {"x", "y"}}, {"Beta", {"z"}}, {"Gamma", {"w"}}}, 2, {}},
        {{"2-3"}, {}, true, {{"Beta", {"x", "z"}}, {"Gamma", {"w"}}}, 1, {}},
        {{"1"}, {"beta"}, true, {{"Alpha", {"x", "y"}}, {"Beta", {"z"}}}, 1, {}},
        {{"1", "3"}, {}, true, {{"Alpha", {"x", "y"}}, {"Gamma", {"z", "w"}}}, 0, {}},
        {{"2", "7"}, {"delta"}, false, {{"Beta", {"x", "z"}}}, 0, {"--session 7", "--name \"delta\""}},
        {{}, {"BETA", "a"}, true, {{"Alpha", {"x", "y"}}, {"Beta", {"z"}}, {"Gamma", {"w"}}}, 2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.sessions) + ::testing::PrintToString(c.names) + (c.dedupe ? " dedupe" : ""));
        SessionFilter filter(choiceOf(c.sessions, c.names), c.dedupe);
        EXPECT_EQ(deliverDrop(filter), c.delivered);
        EXPECT_EQ(filter.duplicatesLeftOut(), c.leftOut);
        EXPECT_EQ(filter.unmatched(), c.unmatched);
    }
}

// The choice is made when the importer gives the name, and the record follows it: a built
// record is not asked about again, and one left out offers no tab.
TEST(SessionFilter, ABuiltRecordFollowsThePlanMadeFromItsName) {
    SessionFilter filter(choiceOf({}, {"keep"}), true);
    const import::BuildPlan kept = filter.planBuilt("keep me", 1);
    EXPECT_TRUE(kept.kept);
    EXPECT_NE(kept.tabFilter, nullptr);
    const import::BuildPlan left = filter.planBuilt("other", 2);
    EXPECT_FALSE(left.kept);
    EXPECT_EQ(left.tabFilter, nullptr);

    const json::Value renamed = json::makeObject({{"name", "renamed"}, {"notes", ""}, {"windows", "[]"}});
    import::BuiltRecord first{renamed, kept, 0};
    EXPECT_TRUE(filter.keepBuilt(first));
    import::BuiltRecord second{json::makeObject({{"name", "keep"}, {"notes", ""}, {"windows", "[]"}}), left, 0};
    EXPECT_FALSE(filter.keepBuilt(second));
    // A session emptied by the tab filter goes; one that had no windows stays.
    import::BuiltRecord emptied{renamed, kept, 3};
    EXPECT_FALSE(filter.keepBuilt(emptied));
    EXPECT_TRUE(filter.unmatched().empty());
}

// A session whose record fails to build is never delivered, so it matches no choice, with
// duplicates left out or not.
TEST(SessionFilter, ASessionThatFailsToBuildMatchesNoChoice) {
    const std::string backup =
        testing::dataUrlBackupOf(R"([{"name":"Work","windows":{"w":["a"]}},{"name":"Work too","windows":{"w":[1]}}])");
    for (const bool dedupe : {false, true}) {
        SessionFilter filter(choiceOf({"2"}, {"too"}), dedupe);
        std::vector<json::Value> collected;
        import::SessionSink sink(collected);
        sink.setFilter(filter);
        EXPECT_FALSE(import::importDataUrlBackup(backup, sink).ok());
        EXPECT_EQ(sink.delivered(), 1u);
        EXPECT_TRUE(collected.empty());
        EXPECT_EQ(filter.unmatched(), (std::vector<std::string>{"--session 2", "--name \"too\""})) << dedupe;
    }
}

}  // namespace
}  // namespace pellora::select
