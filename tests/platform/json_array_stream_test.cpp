// SPDX-License-Identifier: MIT
#include "platform/json_array_stream.h"

#include <string>

#include <gtest/gtest.h>

#include "json_printing.h"
#include "platform/json_reader.h"

namespace pellora::json {
namespace {

// Holds ArrayStream to the answers of parse(): both read the same text and must agree on whether
// it is accepted, on its size and on each element. One helper makes that comparison for short
// texts and for one of about 40 MB. A stream only moves forward through next(), so a second pass
// opens a new one.
std::string nested(std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// The stream is read against parse() of the same text: the same texts refused, the same
// elements built.
void expectSameAsWholeParse(const std::string& text) {
    SCOPED_TRACE(text.size() > 200 ? text.substr(0, 200) + "..." : text);
    const Result<Value> whole = parse(text);
    Result<ArrayStream> stream = ArrayStream::open(TextBuffer(text));
    // If the two disagree, the side that refused supplies the message: when parse() accepted, the
    // reason can only be the stream's.
    ASSERT_EQ(stream.ok(), whole.ok()) << (whole ? stream.reason() : whole.reason());
    if (!whole) return;
    const Array& expected = *whole.value().asArray();
    ASSERT_EQ(stream.value().size(), expected.size());
    EXPECT_EQ(stream.value().allObjects(), isArrayOfObjects(whole.value()));
    // A mixed array such as [1,"two"] still opens and has a size, but its first next() must fail,
    // so the loop below is skipped.
    if (!stream.value().allObjects()) {
        EXPECT_FALSE(stream.value().next().ok()) << "elements are taken from arrays of objects only";
        return;
    }
    for (std::size_t i = 0; i < expected.size(); ++i) {
        Result<Value> element = stream.value().next();
        ASSERT_TRUE(element.ok()) << element.reason();
        EXPECT_EQ(element.value(), expected[i]) << i;
    }
    EXPECT_FALSE(stream.value().next().ok());
}

// The nesting cases stand on both sides of 1024 levels: the outer array plus nested(1023) makes
// 1024 and is read, nested(1024) makes 1025 and is refused. An object in between uses up one level
// more.
TEST(JsonArrayStream, ReadsWhatParseReads) {
    const std::string bigNumber = "123456789012345678901234567890";
    const std::string texts[] = {
        "[]",
        " \n[ ]\n",
        "\xEF\xBB\xBF[{\"name\":\"a\",\"windows\":\"[]\"},{\"name\":\"b\\u00e9\",\"k\":1,\"k\":[true]}]",
        R"([1,"two",null,true,false,[3],{"four":4},-0.5e3])",
        R"([{"n":)" + bigNumber + R"(},)" + bigNumber + R"(,{"m":1e400,"z":-1e-400}])",
        "[" + nested(1023) + "]",
        "[" + nested(1024) + "]",
        "[{\"deep\":" + nested(1022) + "}]",
        "[{\"deep\":" + nested(1023) + "}]",
        // Refused, wherever the fault stands.
        R"([{"a":1},{"b":2},)",
        R"([{"a":1},{"b":[}])",
        R"([{"a":1} {"b":2}])",
        R"([{"a":"\x"}])",
        R"([{"a":1},tru])",
        R"([01])",
        R"([{"a":1}] trailing)",
        R"([{"a":1}]])",
        R"([{"a" 1}])",
        "[\"\xFF\"]",
        "[",
    };
    for (const std::string& text : texts) expectSameAsWholeParse(text);
}

// A large text is given back to the system as its elements are taken: the elements still
// to come are read whole all the same, and consumed() tells where the next one starts.
TEST(JsonArrayStream, ALargeTextIsGivenBackAsItIsRead) {
    std::string text = "[";
    // The "windows" text of element i is 100,000 + i bytes long, so its length alone tells which
    // element was read.
    for (int i = 0; i < 400; ++i)
        text += std::string(i ? ",\n " : "") + R"({"name":"s)" + std::to_string(i) + R"(","windows":")" + std::string(100'000 + i, 'w') + "\"}";
    text += "\n]";
    expectSameAsWholeParse(text);

    Result<ArrayStream> stream = ArrayStream::open(TextBuffer(text));
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream.value().consumed(), 1u);
    std::size_t before = 0;
    for (int i = 0; i < 400; ++i) {
        SCOPED_TRACE(i);
        const std::size_t at = stream.value().consumed();
        EXPECT_GT(at, before);
        // These ten characters start at the opening brace, so consumed() must already be past the
        // separator's comma, line break and space.
        EXPECT_EQ(text.compare(at, 10, "{\"name\":\"s"), 0);
        before = at;
        Result<Value> element = stream.value().next();
        ASSERT_TRUE(element);
        EXPECT_EQ(element.value().find("windows")->asString()->size(), 100'000u + i);
    }
    // Taking the last element also moves past the closing line break and bracket.
    EXPECT_EQ(stream.value().consumed(), text.size());
}

TEST(JsonArrayStream, StartsWithArrayLooksPastAMarkAndWhiteSpace) {
    EXPECT_TRUE(startsWithArray("[]"));
    EXPECT_TRUE(startsWithArray("\xEF\xBB\xBF\r\n\t ["));
    EXPECT_FALSE(startsWithArray("{\"a\":[]}"));
    EXPECT_FALSE(startsWithArray(""));
}

}  // namespace
}  // namespace pellora::json
