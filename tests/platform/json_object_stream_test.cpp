// SPDX-License-Identifier: MIT
#include "platform/json_object_stream.h"

#include <string>

#include <gtest/gtest.h>

#include "json_printing.h"
#include "platform/json_reader.h"

namespace pellora::json {
namespace {

std::string nested(std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// The stream is read against parse() of the same text: the same texts refused, the
// same member found, the same elements built.
void expectSameAsWholeParse(const std::string& text) {
    SCOPED_TRACE(text.size() > 200 ? text.substr(0, 200) + "..." : text);
    const Result<Value> whole = parse(text);
    Result<ObjectStream> stream = ObjectStream::open(TextBuffer(text));
    ASSERT_EQ(stream.ok(), whole.ok()) << (whole ? stream.reason() : whole.reason());
    if (!whole) return;

    const Object& expected = *whole.value().asObject();
    ObjectStream& read = stream.value();
    ASSERT_EQ(read.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(read.key(i), expected[i].key);
        EXPECT_EQ(read.find(expected[i].key), std::optional<std::size_t>(i));
        const bool arrayOfObjects = isArrayOfObjects(expected[i].value);
        ASSERT_EQ(read.objectCount(i).has_value(), arrayOfObjects) << i;
        if (arrayOfObjects) {
            const Array& elements = *expected[i].value.asArray();
            ASSERT_EQ(*read.objectCount(i), elements.size());
            for (std::size_t e = 0; e < elements.size(); ++e) {
                Result<Value> element = read.nextElement(i);
                ASSERT_TRUE(element.ok()) << element.reason();
                EXPECT_EQ(element.value(), elements[e]) << i << ", " << e;
            }
            EXPECT_FALSE(read.nextElement(i).ok());
        }
        Result<Value> value = read.value(i);
        ASSERT_TRUE(value.ok()) << value.reason();
        EXPECT_EQ(value.value(), expected[i].value) << i;
    }
    EXPECT_FALSE(read.find("no such member"));
}

TEST(JsonObjectStream, ReadsWhatParseReads) {
    const std::string bigNumber = "123456789012345678901234567890";
    const std::string texts[] = {
        "{}",
        R"({"sessions":[]})",
        R"({"version":3,"sessions":[{"name":"a","windows":[{"tabs":[{"url":"u\/v","title":"T\u00e9 \"q\""}]}]},{}]})",
        "\xEF\xBB\xBF \n{\"sessions\":[{\"a\":1}]}\n",
        // Of repeated members the last counts, whatever the earlier ones hold.
        R"({"sessions":3,"sessions":[{"b":2}]})",
        R"({"sessions":[{"b":2}],"sessions":{"x":[1]}})",
        R"({"sess\u0069ons":[{"c":3}],"other":[{"d":4}]})",
        R"({"sessions":[{"k":1,"k":[true],"k":"last"}]})",
        // White space around and between elements, and elements holding "," and "]".
        "{ \"sessions\" :\r\n[ \n\t{\"a\":\"],[\"} \n, {\"b\":[1,{}]}\t,{}\r\n ] , \"x\":[ ] }",
        // Not an array of objects.
        R"({"sessions":null})",
        R"({"sessions":[{"a":1},[2]]})",
        R"({"sessions":[{"a":1},"text"]})",
        R"({"session":[{"a":1}]})",
        // Numbers the parser's tree refuses, in an element and beside the member.
        R"({"sessions":[{"n":)" + bigNumber + R"(,"m":1e400,"z":1e-400}]})",
        R"({"n":-)" + bigNumber + R"(,"sessions":[{"a":[0.5,-0,1E2]}]})",
        // Nesting at and beyond the limit, in an element and beside the member.
        R"({"sessions":[{"deep":)" + nested(1021) + "}]}",
        R"({"sessions":[{"deep":)" + nested(1022) + "}]}",
        R"({"deep":)" + nested(1023) + R"(,"sessions":[]})",
        R"({"deep":)" + nested(1024) + R"(,"sessions":[]})",
        R"({"sessions":[)" + nested(1022) + "]}",
        R"({"sessions":[)" + nested(1023) + "]}",
        // Members of every kind.
        R"({"list":[1,"two",[3],{"four":4},null],"obj":{"k":[1]},"s":"x","t":true,"f":false,"n":null,"e":[]})",
        // Refused: anywhere in the text, before or after the member.
        R"({"sessions":[{"a":1}],"broken":[1,]})",
        R"({"broken":{"a" 1},"sessions":[{"a":1}]})",
        R"({"sessions":[{"a":1},{"b":[}]})",
        R"({"sessions":[{"a":1},{"b":"\x"}]})",
        R"({"sessions":[{"a":1},{"b":tru}]})",
        R"({"sessions":[{"a":01}]})",
        R"({"sessions":[{"a":1}]} trailing)",
        R"({"sessions":[{"a":1}]}})",
        R"({"sessions":[{"a":1}])",
        R"({"sessions":[{"a":1})",
        R"({"sessions" [{"a":1}]})",
        R"({"sessions":[{"a":1}],})",
        R"({"sessions":[{"a":1} {"b":2}]})",
        R"({"sessions":[{"a":1}],"x":nul})",
        R"({sessions:[]})",
        "{\"sessions\":[{\"a\":\"\xFF\"}]}",
        "{\"sessions\":[{\"a\":\"unterminated}]}",
        "{",
    };
    for (const std::string& text : texts) expectSameAsWholeParse(text);
}

TEST(JsonObjectStream, TakesEachMembersElementsInTurn) {
    Result<ObjectStream> stream = ObjectStream::open(
        TextBuffer(R"({"a":[{"n":1},{"n":2}],"b":[{"m":1}],"a":[{"n":3},{"n":4}],"c":{"x":[]}})"));
    ASSERT_TRUE(stream.ok()) << stream.reason();
    ObjectStream read = std::move(stream).value();
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(*read.nextElement(0).value().find("n"), Value(Number{"3"}));
    // Another member's elements in between leave the first member's place as it was.
    EXPECT_EQ(*read.nextElement(1).value().find("m"), Value(Number{"1"}));
    EXPECT_FALSE(read.nextElement(1).ok());
    EXPECT_EQ(*read.nextElement(0).value().find("n"), Value(Number{"4"}));
    EXPECT_FALSE(read.nextElement(0).ok());
    EXPECT_FALSE(read.nextElement(2).ok());
}

TEST(JsonObjectStream, StartsWithObjectLooksPastAMarkAndWhiteSpace) {
    EXPECT_TRUE(startsWithObject("{}"));
    EXPECT_TRUE(startsWithObject("\xEF\xBB\xBF\r\n\t {"));
    EXPECT_FALSE(startsWithObject("[{}]"));
    EXPECT_FALSE(startsWithObject(""));
    EXPECT_FALSE(startsWithObject("  x{"));
}

}  // namespace
}  // namespace pellora::json
