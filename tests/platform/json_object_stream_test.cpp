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
    Result<ObjectStream> stream = ObjectStream::open(TextBuffer(text), "sessions");
    ASSERT_EQ(stream.ok(), whole.ok()) << (whole ? stream.reason() : whole.reason());
    if (!whole) return;

    const Value& expected = whole.value();
    EXPECT_EQ(stream.value().empty(), expected.asObject()->empty());
    const Value* member = expected.find("sessions");
    EXPECT_EQ(stream.value().hasMember(), member != nullptr);
    const std::optional<std::size_t> count = stream.value().objectCount();
    ASSERT_EQ(count.has_value(), member && isArrayOfObjects(*member));
    if (!count) return;
    ASSERT_EQ(*count, member->asArray()->size());
    for (std::size_t i = 0; i < *count; ++i) {
        Result<Value> element = stream.value().next();
        ASSERT_TRUE(element.ok()) << element.reason();
        EXPECT_EQ(element.value(), member->asArray()->at(i)) << i;
    }
    EXPECT_FALSE(stream.value().next().ok());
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
        R"({"sessions":[)" + nested(1023) + "]}",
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

TEST(JsonObjectStream, ElementsAreBuiltOneAtATime) {
    // The elements come from the text the stream keeps, so each is built only when asked.
    Result<ObjectStream> stream =
        ObjectStream::open(TextBuffer(R"({"sessions":[{"a":"first"},{"b":"second"}],"after":true})"), "sessions");
    ASSERT_TRUE(stream.ok()) << stream.reason();
    ASSERT_EQ(stream.value().objectCount(), std::optional<std::size_t>(2));
    ObjectStream moved = std::move(stream).value();
    EXPECT_EQ(*moved.next().value().find("a"), Value("first"));
    EXPECT_EQ(*moved.next().value().find("b"), Value("second"));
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
