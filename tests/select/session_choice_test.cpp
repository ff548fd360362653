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

// A session without a usable name goes by the exports' heading for it, "Session N", with N
// its number in the drop; a usable name hides that heading.
TEST(SessionChoice, ASessionWithoutAUsableNameGoesByItsHeading) {
    struct Case {
        const char* choice;
        json::Value name;
        std::size_t number;
        bool kept;
    };
    const Case cases[] = {
        {"session 3", nullptr, 3, true},
        {"Session 3", 5, 3, true},             // a name that is not text
        {"SESSION 3", "", 3, true},
        {"Session 3", " \t\n", 3, true},       // white space only
        {"Session 3", "\xC2\xA0", 3, false},   // no-break space is something to show
        {"Session 3", nullptr, 4, false},
        {"Session 2", nullptr, 12, false},
        {"Session 1", nullptr, 12, true},      // "contains", as for any name
        {"Session 3", "Work", 3, false},
        {"Session 3", "Session 3 notes", 9, true},
    };
    for (const Case& c : cases) {
        SessionChoice choice;
        choice.addName(c.choice);
        EXPECT_EQ(choice.keeps(named(c.name), c.number), c.kept) << c.choice << " for session " << c.number;
        // A built record is decided by its name before it is built: the same rule.
        if (c.name.isString()) {
            SessionChoice built;
            built.addName(c.choice);
            EXPECT_EQ(built.keeps(std::string_view(*c.name.asString()), c.number), c.kept) << c.choice;
        }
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
