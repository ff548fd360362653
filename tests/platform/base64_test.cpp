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
    };
    for (const char* text : refused) EXPECT_FALSE(decodeBase64(text)) << text;
}

}  // namespace
}  // namespace pellora
