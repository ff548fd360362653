// SPDX-License-Identifier: MIT
#include "select/duplicate_tabs.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "formats/sessions_document/sessions_document_importer.h"
#include "import/session_normaliser.h"
#include "platform/json_reader.h"
#include "platform/json_writer.h"
#include "record/record_windows.h"
#include "select/session_filter.h"
#include "support/json_fixtures.h"

namespace pellora::select {
namespace {

// Window records of the given addresses, titled "N tabs" by the normaliser.
json::Array windowRecords(const std::vector<std::vector<std::string>>& windows) {
    json::Array records;
    for (const auto& urls : windows) {
        json::Array tabs;
        for (const std::string& url : urls) tabs.push_back(import::makeTabRecord(json::Value("T"), json::Value(url)));
        records.push_back(import::makeWindowRecord(std::move(tabs)));
    }
    return records;
}

// A built record of such windows.
json::Value built(const std::string& name, const std::vector<std::vector<std::string>>& windows) {
    return import::makeSessionRecord(name, windowRecords(windows));
}

// The record's windows as address lists, and their titles.
std::vector<std::vector<std::string>> addresses(const json::Value& record) {
    std::vector<std::vector<std::string>> out;
    const std::optional<json::Value> windows = record::readWindows(record);
    for (const json::Value& window : record::windowList(windows)) {
        out.emplace_back();
        for (const json::Value& tab : record::tabList(window)) out.back().emplace_back(record::textMember(tab, "url"));
    }
    return out;
}

std::vector<std::string> titles(const json::Value& record) {
    std::vector<std::string> out;
    const std::optional<json::Value> windows = record::readWindows(record);
    for (const json::Value& window : record::windowList(windows)) out.emplace_back(record::textMember(window, "title"));
    return out;
}

// The three ways a built record loses its duplicates: trimmed once delivered whole, or left
// out as the importer writes it, by the session filter's plan, from URL lists or from
// window records.
enum class Way { TrimmedAfter, UrlListsFiltered, WindowRecordsFiltered };

// A drop of built records, each delivered in one way as soon as it is made.
class Drop {
public:
    explicit Drop(Way way) : way_(way), sink_(delivered_) { sink_.setFilter(filter_); }

    // The record of such windows as delivered; none when it was left out.
    std::optional<json::Value> deliver(const std::vector<std::vector<std::string>>& windows) {
        delivered_.clear();
        switch (way_) {
        case Way::TrimmedAfter: {
            json::Value record = built("S", windows);
            if (!trimmed_.leaveOutDuplicates(record, DuplicateTabs::Titles::Counted)) return std::nullopt;
            return record;
        }
        case Way::UrlListsFiltered:
            sink_.addSessionRecord(import::buildRecordFromUrlLists("S", urlLists(windows), sink_).value());
            break;
        case Way::WindowRecordsFiltered:
            EXPECT_TRUE(import::importSessionsDocument(sessionsDocument(windows), sink_).ok());
            break;
        }
        if (delivered_.empty()) return std::nullopt;
        return delivered_.front();
    }

    std::size_t leftOut() const {
        return way_ == Way::TrimmedAfter ? trimmed_.leftOut() : filter_.duplicatesLeftOut();
    }

private:
    static json::Value urlLists(const std::vector<std::vector<std::string>>& windows) {
        json::Object lists;
        for (std::size_t w = 0; w < windows.size(); ++w) {
            json::Array urls;
            for (const std::string& url : windows[w]) urls.push_back(json::Value(url));
            lists.push_back({"w" + std::to_string(w), json::Value(std::move(urls))});
        }
        return json::Value(std::move(lists));
    }

    // One session "S" of such windows, each tab titled "T".
    static std::string sessionsDocument(const std::vector<std::vector<std::string>>& windows) {
        json::Array windowValues;
        for (const auto& urls : windows) {
            json::Array tabs;
            for (const std::string& url : urls) tabs.push_back(json::makeObject({{"title", "T"}, {"url", url}}));
            windowValues.push_back(json::makeObject({{"tabs", json::Value(std::move(tabs))}}));
        }
        const json::Value session = json::makeObject({{"name", "S"}, {"windows", json::Value(std::move(windowValues))}});
        return json::writeCompact(json::makeObject({{"sessions", json::Value(json::Array{session})}}));
    }

    Way way_;
    DuplicateTabs trimmed_;
    SessionFilter filter_{SessionChoice(), true};
    std::vector<json::Value> delivered_;
    import::SessionSink sink_;
};

TEST(DuplicateTabs, LeavesOutAddressesSeenBeforeInThisOrEarlierSessions) {
    struct Step {
        std::vector<std::vector<std::string>> windows;
        bool kept;
        std::vector<std::vector<std::string>> left;
        std::vector<std::string> titles;
    };
    const std::vector<Step> steps = {
        // Within a window and across windows of one session.
        {{{"a", "b", "a"}, {"b", "c"}}, true, {{"a", "b"}, {"c"}}, {"2 tabs", "1 tab"}},
        // Across sessions; a window emptied goes, the session stays.
        {{{"a", "c"}, {"d", "A", "a "}}, true, {{"d", "A", "a "}}, {"3 tabs"}},
        // A session left without windows goes.
        {{{"a"}, {"b", "d"}}, false, {}, {}},
        // A window that had no tabs stays; a session that had no windows stays.
        {{{}, {"c"}}, true, {{}}, {"0 tabs"}},
        {{}, true, {}, {}},
        // Nothing seen before: the record is untouched.
        {{{"e"}}, true, {{"e"}}, {"1 tab"}},
    };
    for (const Way way : {Way::TrimmedAfter, Way::UrlListsFiltered, Way::WindowRecordsFiltered}) {
        SCOPED_TRACE(static_cast<int>(way));
        Drop drop(way);
        std::size_t expectedLeftOut = 0;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const std::optional<json::Value> record = drop.deliver(steps[i].windows);
            EXPECT_EQ(record.has_value(), steps[i].kept) << i;
            if (record && steps[i].kept) {
                EXPECT_EQ(addresses(*record), steps[i].left) << i;
                EXPECT_EQ(titles(*record), steps[i].titles) << i;
            }
            std::size_t before = 0, after = 0;
            for (const auto& w : steps[i].windows) before += w.size();
            for (const auto& w : steps[i].left) after += w.size();
            expectedLeftOut += before - after;
            EXPECT_EQ(drop.leftOut(), expectedLeftOut) << i;
        }
    }
}

TEST(DuplicateTabs, NativeRecordsKeepTheirTitlesAndTheirTextUnlessTrimmed) {
    const std::string windows =
        R"([{"title":"Mine","tabs":[{"url":"a"},{"url":"b"}]}, {"title":"Other","tabs":[{"url":"c"}],"extra":1}])";
    DuplicateTabs duplicates;
    json::Value first = json::makeObject({{"name", "N"}, {"windows", windows}, {"x", 1}});
    ASSERT_TRUE(duplicates.leaveOutDuplicates(first, DuplicateTabs::Titles::Own));
    EXPECT_EQ(*first.find("windows"), json::Value(windows)) << "not rebuilt when nothing was left out";

    json::Value second = json::makeObject({{"name", "N"}, {"windows", windows}, {"x", 1}});
    // Seen: a, b, c. Add a fresh tab to the first window so that it survives with one tab.
    const std::string withFresh =
        R"([{"title":"Mine","tabs":[{"url":"a"},{"url":"z","title":"keep me"},{"title":"no url"}]}])";
    *second.find("windows") = json::Value(withFresh);
    ASSERT_TRUE(duplicates.leaveOutDuplicates(second, DuplicateTabs::Titles::Own));
    EXPECT_EQ(*second.find("windows"),
              json::Value(R"([{"title":"Mine","tabs":[{"url":"z","title":"keep me"},{"title":"no url"}]}])"));
    EXPECT_EQ(*second.find("x"), json::Value(1));
    EXPECT_EQ(duplicates.leftOut(), 1u);
}

TEST(DuplicateTabs, RecordsWithoutAListOfWindowsPassUntouched) {
    DuplicateTabs duplicates;
    for (const json::Value& windows : {json::Value("not json"), json::Value("[1,2]"), json::Value(3), json::Value("[]")}) {
        json::Value record = json::makeObject({{"name", "N"}, {"windows", windows}});
        const json::Value before = record;
        EXPECT_TRUE(duplicates.leaveOutDuplicates(record, DuplicateTabs::Titles::Own));
        EXPECT_EQ(record, before);
    }
    EXPECT_EQ(duplicates.leftOut(), 0u);
}

TEST(DuplicateTabs, AddressesCompareExactlyAndLongOnesSurviveMoves) {
    // Addresses long enough to live outside the string's own storage, and short ones inside
    // it, mixed so that leaving a tab out moves the others.
    const std::string longA(100, 'a'), longB(100, 'b');
    DuplicateTabs duplicates;
    json::Value first = built("S", {{"x", longA, "x", "y", longB, longA, "y"}});
    ASSERT_TRUE(duplicates.leaveOutDuplicates(first, DuplicateTabs::Titles::Counted));
    EXPECT_EQ(addresses(first), (std::vector<std::vector<std::string>>{{"x", longA, "y", longB}}));
    json::Value second = built("S", {{longB + "c", "X", "x", longA}});
    ASSERT_TRUE(duplicates.leaveOutDuplicates(second, DuplicateTabs::Titles::Counted));
    EXPECT_EQ(addresses(second), (std::vector<std::vector<std::string>>{{longB + "c", "X"}}));
}

// The rule written plainly over fully read windows, to hold the outline's reading and writing to.
struct Reference {
    std::set<std::string> seen;
    // The kept addresses of each window, or nothing when the record is left out.
    std::optional<std::vector<std::vector<std::string>>> apply(const json::Value& record) {
        const std::optional<json::Value> windows = record::readWindows(record);
        std::vector<std::vector<std::string>> kept;
        std::set<std::string> own;
        bool anyLeftOut = false, windowEmptied = false;
        for (const json::Value& window : record::windowList(windows)) {
            std::vector<std::string> left;
            const auto tabs = record::tabList(window);
            for (const json::Value& tab : tabs) {
                const json::Value* url = tab.find("url");
                if (!url || !url->isString()) {
                    left.push_back("<no url>");
                    continue;
                }
                if (seen.count(*url->asString()) || !own.insert(*url->asString()).second) {
                    anyLeftOut = true;
                    continue;
                }
                left.push_back(*url->asString());
            }
            if (!tabs.empty() && left.empty()) windowEmptied = true;
            else kept.push_back(left);
        }
        seen.insert(own.begin(), own.end());
        if (anyLeftOut && kept.empty() && windowEmptied) return std::nullopt;
        return kept;
    }
};

std::vector<std::vector<std::string>> addressesOrMarks(const json::Value& record) {
    std::vector<std::vector<std::string>> out;
    const std::optional<json::Value> windows = record::readWindows(record);
    for (const json::Value& window : record::windowList(windows)) {
        out.emplace_back();
        for (const json::Value& tab : record::tabList(window)) {
            const json::Value* url = tab.find("url");
            out.back().push_back(url && url->isString() ? *url->asString() : "<no url>");
        }
    }
    return out;
}

TEST(DuplicateTabs, TheOutlineAgreesWithTheFullReadingOnOddWindowTexts) {
    // Repeated keys, tabs that are not all objects, numbers only the full reader takes,
    // escapes, a text that is no JSON, a url that is no text.
    const std::vector<std::string> texts = {
        R"([{"tabs":[{"url":"a"},{"url":"b"}]}])",
        R"([{"tabs":[{"url":"a","url":"c"}]}])",
        R"([{"tabs":[{"url":"d"}],"tabs":[{"url":"a"}]}])",
        R"([{"tabs":[{"url":"e"},1]},{"tabs":[{"url":"b"}]}])",
        R"([{"tabs":[{"url":"f","n":1e400}]},{"tabs":[{"url":"a"}]}])",
        R"([{"tabs":[{"url":"g","n":tru}]}])",
        R"([{"tabs":[{"url":"h\u002fx"},{"url":"h/x"},{"url":"h\/x"}]}])",
        R"([{"tabs":[{"url":7},{"url":null},{"url":"i"}]},{"tabs":[{"url":"i"}]}])",
        R"([1,{"tabs":[{"url":"a"}]}])",
        R"({"tabs":[]})",
        R"([{"tabs":{"url":"a"}},{"tabs":[{"url":"j"}]}])",
        R"([{"tabs":[{"url":"a"},{"url":"j"}]}])",
        R"([{"tabs":[{"url":"c"},{"url":"d"},{"url":"e"},{"url":"f"},{"url":"g"},{"url":"k"}]}])",
    };
    DuplicateTabs duplicates;
    Reference reference;
    for (const std::string& text : texts) {
        json::Value record = json::makeObject({{"name", "N"}, {"windows", text}});
        const auto expected = reference.apply(record);
        const bool kept = duplicates.leaveOutDuplicates(record, DuplicateTabs::Titles::Own);
        ASSERT_EQ(kept, expected.has_value()) << text;
        if (kept) {
            EXPECT_EQ(addressesOrMarks(record), *expected) << text;
        }
    }
}

}  // namespace
}  // namespace pellora::select
