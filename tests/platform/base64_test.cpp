// SPDX-License-Identifier: MIT
#include "platform/base64.h"

#include <gtest/gtest.h>

namespace pellora {
namespace {

TEST(Base64, DecodesPaddedText) {
    struct Case {
        const char* text;
        std::string bytes;
    } cases[] = {
        {"", ""},
        {"YQ==", "a"},
        {"YWI=", "ab"},
        {"YWJj", "abc"},
        {"eyJhIjoxfQ==", R"({"a":1})"},
        {"+/8A", std::string("\xFB\xFF\x00", 3)},
    };
    for (const Case& c : cases) {
        std::optional<std::string> decoded = decodeBase64(c.text);
        ASSERT_TRUE(decoded) << c.text;
        EXPECT_EQ(*decoded, c.bytes) << c.text;
    }
}

TEST(Base64, RefusesAnythingOutsideTheStrictForm) {
    const char* refused[] = {
        "YQ",          // unpadded final group
        "YWI",         // unpadded final group
        "YWJj\n",      // line break
        "YW Jj",       // space
        "YWJj=",       // stray padding
        "Y===",        // too much padding
        "YQ==YWJj",    // padding before the end
        "YW=j",        // padding inside a group
        "YWJ-",        // URL-safe alphabet
        "YWJ\xC3\xA9",
        "YR==",        // unused bits set: "a" is "YQ=="
        "YWK=",        // unused bits set: "ab" is "YWI="
        "YWJjZB==",    // after a whole group
    };
    for (const char* text : refused) EXPECT_FALSE(decodeBase64(text)) << text;
}

TEST(Base64, DecodesInPlaceAfterAPrefix) {
    // Small buffers come from the heap, large ones are mapped and give their tail back.
    const std::string large = "YWJj" + std::string(3'000'000, 'A');
    for (const std::string& text : {std::string("eyJhIjoxfQ=="), std::string("+/8A"), std::string(), large}) {
        const std::optional<std::string> expected = decodeBase64(text);
        ASSERT_TRUE(expected);
        TextBuffer buffer("data:," + text);
        ASSERT_TRUE(decodeBase64InPlace(buffer, 6));
        EXPECT_EQ(buffer.text(), *expected);
        EXPECT_EQ(buffer.text().data()[buffer.text().size()], '\0');  // the padding stays zeroed
    }
    TextBuffer refused("data:,YQ");
    EXPECT_FALSE(decodeBase64InPlace(refused, 6));
}

}  // namespace
}  // namespace pellora
