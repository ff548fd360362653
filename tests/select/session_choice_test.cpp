// SPDX-License-Identifier: MIT
#include "select/session_choice.h"

#include <gtest/gtest.h>

#include "support/json_fixtures.h"

#include <optional>

namespace pellora::select {
namespace {

json::Value named(json::Value name) { return json::makeObject({{"name", std::move(name)}, {"windows", "[]"}}); }

TEST(SessionChoice, RangesAreReadOrRefusedWithAReason) {
    struct Case {
        const char* text;
        std::optional<SessionRange> range;
    };
    const Case cases[] = {
        {"1", SessionRange{1, 1}},   {"3-7", SessionRange{3, 7}},  {"7-7", SessionRange{7, 7}},
        {"0", std::nullopt},         {"7-3", std::nullopt},        {"", std::nullopt},
        {"-3", std::nullopt},        {"3-", std::nullopt},         {"a", std::nullopt},
        {"3-7-9", std::nullopt},     {" 3", std::nullopt},         {"+3", std::nullopt},
        {"99999999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        const Result<SessionRange> read = parseSessionRange(c.text);
        ASSERT_EQ(read.ok(), c.range.has_value()) << c.text;
        if (read) {
            EXPECT_EQ(read.value().first, c.range->first) << c.text;
            EXPECT_EQ(read.value().last, c.range->last) << c.text;
        } else {
            EXPECT_NE(read.reason().find(c.text), std::string::npos) << read.reason();
        }
    }
}

TEST(SessionChoice, NamesMatchByUnicodeCaseFolding) {
    struct Case {
        const char* choice;
        json::Value name;
        bool kept;
    };
    const Case cases[] = {
        {"work", "My WORK tabs", true},
        {"straße", "STRASSE notes", true},       // full folding: ß is ss
        {"ΟΔΥΣΣΕΥΣ", "οδυσσευς", true},         // final sigma folds as sigma
        {"émile", "ÉMILE", true},
        {"café", "cafe", false},                 // no accent stripping
        {"", "anything", true},
        {"x", 5, false},                         // a name that is not text never matches
        {"x", nullptr, false},
    };
    for (const Case& c : cases) {
        SessionChoice choice;
        choice.addName(c.choice);
        EXPECT_EQ(choice.keeps(named(c.name), 1), c.kept) << c.choice;
    }
}

TEST(SessionChoice, AnyChoiceKeepsAndUnmatchedChoicesAreNamed) {
    SessionChoice choice;
    choice.addRange({2, 3}, "--session 2-3");
    choice.addRange({3, 4}, "--session 3-4");  // overlaps the first
    choice.addRange({9, 9}, "--session 9");
    choice.addName("holiday");
    choice.addName("nowhere");
    std::vector<std::size_t> kept;
    const char* names[] = {"Holiday 1", "b", "c", "d", "e"};
    for (std::size_t number = 1; number <= 5; ++number)
        if (choice.keeps(named(names[number - 1]), number)) kept.push_back(number);
    EXPECT_EQ(kept, (std::vector<std::size_t>{1, 2, 3, 4}));
    EXPECT_EQ(choice.unmatched(), (std::vector<std::string>{"--session 9", "--name \"nowhere\""}));

    SessionChoice none;
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(none.keeps(named("x"), 1));
    EXPECT_TRUE(none.unmatched().empty());
}

}  // namespace
}  // namespace pellora::select
