// SPDX-License-Identifier: MIT
#include "formats/text/text_style.h"

#include <gtest/gtest.h>

#include "export/export_test_support.h"
#include "json_printing.h"
#include "support/json_fixtures.h"

#include "export/export_writer.h"
#include "formats/export_styles.h"
#include "platform/json_value.h"

namespace pellora::exporting {
namespace {

using json::Value;

Value record(std::string windowsText) {
    return json::makeObject({{"name", "S"}, {"notes", ""}, {"windows", std::move(windowsText)}});
}

std::string textOf(const std::vector<Value>& records) { return renderExportText(ExportStyle::Text, records); }

TEST(TextLines, TwoWindowsOfTwoTabsMakeEightyBytesWithThirteenLineFeeds) {
    const std::string text = textOf({record(
        R"([{"tabs":[{"url":"a1"},{"url":"a2"}]},{"tabs":[{"url":"a3"},{"url":"a4"}]}])")});
    EXPECT_EQ(text,
              "+++++++ Session +++++++\n===== Window =====\na1\na2\n\n\n"
              "===== Window =====\na3\na4\n\n\n\n\n");
    EXPECT_EQ(text.size(), 80u);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 13);
}

TEST(TextLines, SixLineFeedsStandBetweenTwoSessions) {
    const Value one = record(R"([{"tabs":[{"url":"a1"}]}])");
    const Value two = record(R"([{"tabs":[{"url":"b1"}]}])");
    EXPECT_EQ(textOf({one, two}),
              "+++++++ Session +++++++\n===== Window =====\na1\n\n\n\n\n\n"
              "+++++++ Session +++++++\n===== Window =====\nb1\n\n\n\n\n");
}

TEST(TextLines, SessionsWithoutUsableWindowsKeepTheirHeader) {
    const Value noWindows = json::makeObject({{"name", "S"}});
    const Value windowsNotText = json::makeObject({{"name", "S"}, {"windows", json::Array{}}});
    for (const Value& r : {record("[]"), record("not json"), record(R"({"tabs":[]})"), record("[1]"),
                           noWindows, windowsNotText}) {
        EXPECT_EQ(textOf({r}), "+++++++ Session +++++++\n\n\n") << json::writeCompact(r);
    }
}

TEST(TextLines, OffendingWindowsAndTabsAreSkippedAndTheRestListed) {
    const std::string text = textOf({record(
        R"([{"tabs":[]},)"
        R"({"title":"no tabs"},)"
        R"({"tabs":"nope"},)"
        R"({"tabs":[{"url":"x"},3]},)"
        R"({"tabs":[{"url":null},{"title":"no url"},{"url":7},{"url":"https:\/\/ok.org\/"}]}])")});
    EXPECT_EQ(text,
              "+++++++ Session +++++++\n===== Window =====\n\n\n"
              "===== Window =====\nhttps://ok.org/\n\n\n\n\n");
}

TEST(TextLines, AnExportWithoutSessionsIsTheEmptyText) { EXPECT_EQ(textOf({}), ""); }

}  // namespace
}  // namespace pellora::exporting
