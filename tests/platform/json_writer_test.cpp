// SPDX-License-Identifier: MIT
#include "platform/json_writer.h"

#include <gtest/gtest.h>

#include "json_printing.h"
#include "support/json_fixtures.h"

#include "platform/json_reader.h"

namespace pellora::json {
namespace {

TEST(JsonWriter, CompactEscapesExactlyAsRequired) {
    struct Case {
        std::string text;
        const char* written;
    } cases[] = {
        {"plain", R"("plain")"},
        {"a\"b", R"("a\"b")"},
        {"a\\b", R"("a\\b")"},
        {"https://x.org/a", R"("https:\/\/x.org\/a")"},
        {"\n\r\t\b\f", R"("\n\r\t\b\f")"},
        {std::string("\x00\x1f\x7f", 3), "\"\\u0000\\u001f\x7f\""},
        {"caf\xC3\xA9 \xF0\x9F\x98\x80 \xE2\x80\xA8", "\"caf\xC3\xA9 \xF0\x9F\x98\x80 \xE2\x80\xA8\""},
        {"", R"("")"},
    };
    for (const Case& c : cases) EXPECT_EQ(writeCompact(Value(c.text)), c.written) << c.text;
}

TEST(JsonWriter, CompactKeepsMemberOrderAndHasNoWhiteSpace) {
    const Value value = makeObject({{"z", 1}, {"a", Array{true, nullptr, "x"}}, {"m", Object{}}});
    EXPECT_EQ(writeCompact(value), R"({"z":1,"a":[true,null,"x"],"m":{}})");
}

TEST(JsonWriter, PrettySortsKeysAtEveryLevel) {
    const Value value = Array{makeObject(
        {{"windows", Array{makeObject({{"uuid", "U"}, {"title", "1 tab"}, {"tabs", Array{}}})}},
         {"notes", ""},
         {"name", "a/b"}})};
    EXPECT_EQ(writePretty(value),
              "[\n"
              "  {\n"
              "    \"name\" : \"a\\/b\",\n"
              "    \"notes\" : \"\",\n"
              "    \"windows\" : [\n"
              "      {\n"
              "        \"tabs\" : [],\n"
              "        \"title\" : \"1 tab\",\n"
              "        \"uuid\" : \"U\"\n"
              "      }\n"
              "    ]\n"
              "  }\n"
              "]");
    EXPECT_EQ(writePretty(Value("a/b"), Slash::Plain), "\"a/b\"");
}

TEST(JsonWriter, SortsKeysByBytesSoNonAsciiComesLast) {
    const Value value = makeObject({{"\xC3\xA9", 1}, {"z", 2}, {"Z", 3}, {"", 4}});
    EXPECT_EQ(writePretty(value), "{\n  \"\" : 4,\n  \"Z\" : 3,\n  \"z\" : 2,\n  \"\xC3\xA9\" : 1\n}");
}

// The writer checks eight bytes at a time; every character that needs an escape must be
// found wherever it falls in a word, and the sizes computed ahead must be exact.
TEST(JsonWriter, EscapesAndSizesAreExactAtEveryPositionOfALongText) {
    const auto reference = [](std::string_view text, Slash slash) {
        std::string out = "\"";
        for (const char c : text) {
            switch (c) {
                case '"': out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                case '/': out += slash == Slash::Plain ? "/" : "\\/"; break;
                case '\n': out += "\\n"; break;
                case '\x01': out += "\\u0001"; break;
                case '\x1f': out += "\\u001f"; break;
                default: out.push_back(c);
            }
        }
        return out + "\"";
    };
    const std::string special[] = {"\"", "\\", "/", "\n", "\x01", "\x1f"};
    for (const std::string& c : special) {
        for (std::size_t at = 0; at < 20; ++at) {
            std::string text = "abcdefghijklmnopqrstu\xC3\xA9xyz";
            text.insert(at, c);
            for (const Slash slash : {Slash::Escaped, Slash::Plain}) {
                std::string written;
                appendQuoted(written, text, slash);
                EXPECT_EQ(written, reference(text, slash)) << "at " << at;
                EXPECT_EQ(quotedSize(text, slash), written.size()) << "at " << at;
            }
            const Value value = makeObject({{"k/" + c, Value(Array{Value(text), Value(true), Value(nullptr), Value(-12)})}});
            EXPECT_EQ(compactSize(value), writeCompact(value).size()) << "at " << at;
        }
    }
}

// Texts inside texts escape every few bytes; several escapes in one word, next to bytes
// with the high bit set, must each be counted once.
TEST(JsonWriter, SizesAreExactForTextsDenseWithEscapes) {
    const std::string texts[] = {
        R"("[{\"url\":\"https:\/\/a.b\/c\"}]")",
        "\"\\/\"\\/\"\\/\"\\/\"\\/",
        "\xFF\"\xA2\\\x80/\xDC\"\x7F\"\xC3\xA9//\"\"",
        "////////\"\"\"\"\"\"\"\"\\\\\\\\\\\\\\\\",
        "\"/\t\"\x01\\/\n\"\xFE\x1F//\r\"",
        // Each escaped byte followed by the byte one above it: "/.", "\"#", "\\]".
        "a/./.\"#\\]b/.\"#\\]/.c",
    };
    for (const std::string& text : texts) {
        for (const Slash slash : {Slash::Escaped, Slash::Plain}) {
            std::string written;
            appendQuoted(written, text, slash);
            EXPECT_EQ(quotedSize(text, slash), written.size()) << text;
        }
    }
}

// A long text written in pieces, cut anywhere, even inside a UTF-8 character, is the text
// written whole, without its quotes.
TEST(JsonWriter, EscapedPiecesMakeTheQuotedTextWithoutItsQuotes) {
    const std::string text = "a\"b\\c/d\ne\x01f\xC3\xA9g\xF0\x9F\x98\x80h\x1f/\"";
    for (const Slash slash : {Slash::Escaped, Slash::Plain}) {
        std::string quoted;
        appendQuoted(quoted, text, slash);
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            std::string pieces = "\"";
            appendEscaped(pieces, std::string_view(text).substr(0, cut), slash);
            appendEscaped(pieces, std::string_view(text).substr(cut), slash);
            EXPECT_EQ(pieces + "\"", quoted) << "cut at " << cut;
        }
    }
}

TEST(JsonWriter, WhatItWritesReadsBackToTheSameValue) {
    const char* documents[] = {
        R"([{"name":"x\"y\\z/","n":[1,-2.5,1e400,123456789012345678901234567890],"o":{"":null}}])",
        "{\"ctl\":\"\\u0000\\u001f\",\"u\":\"\xF0\x9F\x98\x80\"}",
    };
    for (const char* document : documents) {
        Result<Value> original = parse(document);
        ASSERT_TRUE(original.ok());
        Result<Value> compact = parse(writeCompact(original.value()));
        ASSERT_TRUE(compact.ok());
        EXPECT_EQ(compact.value(), original.value());
        Result<Value> pretty = parse(writePretty(original.value(), Slash::Plain));
        ASSERT_TRUE(pretty.ok());
        EXPECT_EQ(writePretty(pretty.value()), writePretty(original.value()));
    }
}

}  // namespace
}  // namespace pellora::json
