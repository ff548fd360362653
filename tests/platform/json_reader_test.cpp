// SPDX-License-Identifier: MIT
#include "platform/json_reader.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "json_printing.h"

#include "platform/json_writer.h"

namespace pellora::json {
namespace {

// Checks parse() and parseDocument() by what they accept, what they build and the reason they give
// on refusal. Accepted texts are written back compactly or searched by key; refused ones are
// compared by their reason. Many cases come twice, once with ordinary numbers and once with a
// number too large for 64 bits or a double, because such numbers take a separate path that must
// give the same results.
struct RoundTripCase {
    const char* input;
    const char* compact;  // what the compact writer gives back
};

class JsonReaderRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(JsonReaderRoundTrip, ReadsAndWritesBack) {
    Result<Value> parsed = parse(GetParam().input);
    ASSERT_TRUE(parsed.ok()) << parsed.reason();
    // Comparing written text, not values, also fixes the order of keys and the spelling of
    // numbers.
    EXPECT_EQ(writeCompact(parsed.value()), GetParam().compact);
}

// A repeated key keeps its first place but takes its last value: a, b, a gives {"a":3,"b":2}.
// Whole numbers lose a zero's sign, so -0 becomes 0, while -0.0 keeps it. An exponent may still
// yield a whole number: 100000000000e-10 is 10 to the 11th times 10 to the minus 10, written as
// 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonReaderRoundTrip,
    ::testing::Values(
        RoundTripCase{"[]", "[]"},
        RoundTripCase{"{}", "{}"},
        RoundTripCase{" \n\t[ 1 , 2 ]\r\n ", "[1,2]"},
        RoundTripCase{"\xEF\xBB\xBF[true,false,null]", "[true,false,null]"},
        RoundTripCase{R"({"b":1,"a":2})", R"({"b":1,"a":2})"},            // file order kept
        RoundTripCase{R"({"a":1,"b":2,"a":3})", R"({"a":3,"b":2})"},      // last duplicate wins
        RoundTripCase{"[-0,0.5,-1.25e-7,18446744073709551615,-9223372036854775808]",
                      "[0,0.5,-1.25e-07,18446744073709551615,-9223372036854775808]"},
        // Beyond 64 bits or the double range: the number's own text. Below the double
        // range: the signed zero a double makes of it.
        RoundTripCase{"[123456789012345678901234567890,1e400,-1E-400]",
                      "[123456789012345678901234567890,1e400,-0.0]"},
        RoundTripCase{"[1e-400,-2.5e-713,0.0,-0.0,0e5,1E3,0.50]", "[0.0,-0.0,0.0,-0.0,0.0,1000,0.5]"},
        // The same numbers read the same whichever way the document is parsed.
        RoundTripCase{R"([{"a":1e400,"a":null},1e-400,-2.5e-713,0.0,-0.0,0e5,1E3,0.50,100000000000e-10])",
                      R"([{"a":null},0.0,-0.0,0.0,-0.0,0.0,1000,0.5,10])"},
        RoundTripCase{R"(["a\/b","\u00e9\ud83d\ude00","tab\there","\u0001"])",
                      "[\"a\\/b\",\"\xC3\xA9\xF0\x9F\x98\x80\",\"tab\\there\",\"\\u0001\"]"},
        RoundTripCase{"{\"caf\xC3\xA9\":\"\xE6\x9D\xB1\xE4\xBA\xAC\"}",
                      "{\"caf\xC3\xA9\":\"\xE6\x9D\xB1\xE4\xBA\xAC\"}"}));

// The text has 101 members, k0 to k99 and then k7 again. The repeat must replace the value at
// index 7 without adding a member or moving the key to the end.
TEST(JsonReader, DuplicateKeysInLargeObjectsKeepTheLastValue) {
    std::string text = "{";
    for (int i = 0; i < 100; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    text += "\"k7\":\"last\"}";
    Result<Value> parsed = parse(text);
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed.value().asObject()->size(), 100u);
    EXPECT_EQ(*parsed.value().find("k7"), Value("last"));
    EXPECT_EQ(parsed.value().asObject()->at(7).key, "k7");
}

// A lone string, number or null is valid JSON, yet refused here because the top level must be an
// array or object. Some cases put an oversized number before the fault, so that keeping its text
// does not hide the error after it.
TEST(JsonReader, RefusesWhatIsNotAJsonArrayOrObject) {
    const char* refused[] = {
        "",
        "   ",
        "\"just text\"",
        "42",
        "null",
        "[1,2",
        "[1,]",
        "{\"a\":1,}",
        "[01]",
        "[1.]",
        "[-]",
        "[tru]",
        "{\"a\" 1}",
        "[1] [2]",
        "[\"\\x\"]",
        "[\"unterminated]",
        "[\"\xC3\x28\"]",          // invalid UTF-8 in a string
        "[\"\xED\xA0\x80\"]",      // UTF-8 encoded surrogate
        "[12345678901234567890123x]",
        "[123456789012345678901234567890,]",
        "[1e400] x",
        "\xEF\xBB\xBF",
    };
    for (const char* text : refused) {
        Result<Value> parsed = parse(text);
        EXPECT_FALSE(parsed.ok()) << "accepted: " << text;
        if (!parsed.ok()) {
            EXPECT_FALSE(parsed.reason().empty());
        }
    }
}

// A refusal reads as one reason a user can follow, whichever part of the reader finds it.
TEST(JsonReader, RefusalsSayWhatIsWrongInPlainWords) {
    // In the unclosed case the missing quote makes }] part of the text, so the quote is blamed and
    // not the brackets. The control character case holds a real tab byte; a tab written as
    // backslash and t is accepted.
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {R"([{"name": "a",}])", "not valid JSON: a comma, colon, bracket or brace is missing or out of place"},
        {R"({"a" 1})", "not valid JSON: a comma, colon, bracket or brace is missing or out of place"},
        {R"([{"name": "abc}])", "not valid JSON: a quoted text is never closed"},
        {R"([tru])", "not valid JSON: a word other than true, false or null"},
        {"[\"a\tb\"]", "not valid JSON: a quoted text holds a line break or another control character"},
        {"", "not JSON: the text is empty"},
    };
    for (const auto& c : cases) {
        const Result<Value> parsed = parse(c.text);
        ASSERT_FALSE(parsed.ok()) << c.text;
        EXPECT_EQ(parsed.reason(), c.reason) << c.text;
        EXPECT_EQ(parsed.reason().find('('), std::string::npos) << parsed.reason();
    }
}

// Too much depth has to come back as a refusal and not exhaust the stack: 1000 levels pass, 1025
// and 100000 do not.
TEST(JsonReader, DeepNestingFailsCleanly) {
    for (std::size_t depth : {1000u, 1025u, 100000u}) {
        const std::string text = std::string(depth, '[') + std::string(depth, ']');
        Result<Value> parsed = parse(text);
        EXPECT_EQ(parsed.ok(), depth <= 1024) << depth;
    }
    // The same past the slow path that keeps numbers' text.
    const std::string deepBig = std::string(100000, '[') + "1e400" + std::string(100000, ']');
    EXPECT_FALSE(parse(deepBig).ok());
}

TEST(JsonReader, ParsesInPlaceWhenThePaddingIsThere) {
    std::string storage = R"({"name":"A"})";
    const std::size_t size = storage.size();
    // The padding goes in before data() is taken, since append() may move the storage. The view
    // keeps the earlier size of 12, so the zeros lie behind the JSON and are not read as part of
    // it.
    storage.append(kReadPadding, '\0');
    Result<Value> parsed = parse(std::string_view(storage.data(), size), /*padded=*/true);
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(*parsed.value().find("name"), Value("A"));
}

TEST(JsonReader, ParsesAFilesTextItOwnsOnEveryPath) {
    const char* documents[] = {
        "\xEF\xBB\xBF[{\"name\":\"caf\xC3\xA9\",\"n\":[1,0.5]}]",
        "[{\"big\":123456789012345678901234567890,\"x\":1e400}]",  // the path that keeps number texts
        "[1,",
    };
    // The third document is cut short, so the two overloads are also compared on the reason they
    // give.
    for (const char* document : documents) {
        Result<Value> fromView = parse(document);
        Result<Value> fromBuffer = parse(TextBuffer(document));
        ASSERT_EQ(fromBuffer.ok(), fromView.ok()) << document;
        if (fromView.ok()) {
            EXPECT_EQ(fromBuffer.value(), fromView.value());
        } else {
            EXPECT_EQ(fromBuffer.reason(), fromView.reason());
        }
    }
}

// The calling thread's parser serves one document after another.
TEST(JsonReader, OneReaderServesManyDocuments) {
    // The order matters: a refusal and then a number kept as text come before the last parse,
    // which must show no trace of either.
    EXPECT_TRUE(parse("[1]").ok());
    EXPECT_FALSE(parse("[1").ok());
    EXPECT_TRUE(parse("[123456789012345678901234567890]").ok());
    Result<Value> last = parse(R"({"x":[{}]})");
    ASSERT_TRUE(last.ok());
    EXPECT_TRUE(isArrayOfObjects(*last.value().find("x")));
}

// A Document gives the members parse() gives: on the parser's path and on the path that
// keeps number texts alike.
TEST(JsonDocument, GivesTheSameValuesAsAWholeParse) {
    // The leading comma lets this follow an existing member; substr(1) drops it where the member
    // stands alone.
    const std::string slowPath = R"(,"big":123456789012345678901234567890)";
    for (const std::string& extra : {std::string(), slowPath}) {
        // Without the extra member the last two documents are [] and {}, so empty() is tested for
        // both answers.
        const std::string documents[] = {
            "\xEF\xBB\xBF[{\"a\":1,\"a\":\"last\"" + extra + "},{\"b\":[true,null]}]",
            R"({"list":[1],"list":[{"x":1},{"y":"z"}],"text":"t","text":"T\u00e9","n":0.5)" + extra + "}",
            R"({"list":{},"text":[])" + extra + "}",
            "[" + std::string(extra.empty() ? "" : "{" + extra.substr(1) + "}") + "]",
            "{" + (extra.empty() ? std::string() : extra.substr(1)) + "}",
        };
        for (const std::string& text : documents) {
            SCOPED_TRACE(text);
            Result<Value> whole = parse(text);
            Result<Document> document = parseDocument(TextBuffer(text));
            ASSERT_TRUE(whole.ok() && document.ok());
            const Value& expected = whole.value();
            EXPECT_EQ(document.value().isArray(), expected.isArray());
            EXPECT_EQ(document.value().empty(), expected.isArray() ? expected.asArray()->empty()
                                                                   : expected.asObject()->empty());
            // Members are looked up by key, which only an object has.
            if (expected.isArray()) continue;
            // "text" is a string in one object and an array in another, and "missing" is in none,
            // so memberText() must return nothing both for an absent member and for one of another
            // type.
            for (const char* key : {"list", "text", "missing"}) {
                const Value* member = expected.find(key);
                EXPECT_EQ(document.value().hasMember(key), member != nullptr) << key;
                const std::optional<std::string_view> text = document.value().memberText(key);
                ASSERT_EQ(text.has_value(), member && member->isString()) << key;
                if (text) {
                    EXPECT_EQ(*text, *member->asString());
                }
            }
        }
    }
    // Broken syntax, empty text, a lone number and invalid UTF-8 must each be refused with the
    // same words as parse().
    for (const char* bad : {"[1,", "", "1", "[\"\xFF\"]"}) {
        Result<Document> document = parseDocument(TextBuffer(bad));
        ASSERT_FALSE(document.ok()) << bad;
        EXPECT_EQ(document.reason(), parse(bad).reason()) << bad;
    }
}

}  // namespace
}  // namespace pellora::json
