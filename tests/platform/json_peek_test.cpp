// SPDX-License-Identifier: MIT
// The look at a JSON text's start: what it sees within its bound, and where it stops.
#include "platform/json_peek.h"

#include <string>

#include <gtest/gtest.h>

namespace pellora::json {
namespace {

std::string keysOf(const JsonPeek& peek, const Peeked& object) {
    std::string keys;
    for (const PeekedMember& member : peek.members(object)) keys += std::string(member.key) + ";";
    return keys;
}

TEST(JsonPeek, SeesTheMembersThatStartWithinItsBound) {
    const std::string text = "\xEF\xBB\xBF { \"a\" : 1, \"b\\\"c\":\"x]}\\\"\" ,\"d\":[[{\"e\":\"}\"}]],\"f\":{\"g\":null},\"h\":true}";
    const JsonPeek whole(text, text.size());
    const Peeked root = whole.root();
    ASSERT_EQ(root.kind, PeekKind::Object);
    EXPECT_EQ(keysOf(whole, root), "a;b\\\"c;d;f;h;");
    const std::vector<PeekedMember> members = whole.members(root);
    EXPECT_EQ(members[0].value.kind, PeekKind::Number);
    EXPECT_EQ(members[1].value.kind, PeekKind::Text);
    EXPECT_EQ(members[1].value.text, "x]}\\\"");
    EXPECT_EQ(members[2].value.kind, PeekKind::Array);
    EXPECT_EQ(members[4].value.kind, PeekKind::Boolean);
    EXPECT_EQ(whole.elements(members[2].value).size(), 1u);
    EXPECT_EQ(whole.member(members[3].value, "g")->kind, PeekKind::Null);
    // A key with an escape might spell any key: a member looked for beside it is not known.
    EXPECT_EQ(whole.member(root, "a"), std::nullopt);

    // A value that runs past the bound is still seen; nothing after it is.
    const std::size_t inD = text.find("\"e\"");
    const JsonPeek cut(text, inD);
    EXPECT_EQ(keysOf(cut, cut.root()), "a;b\\\"c;d;");
    EXPECT_EQ(cut.member(cut.root(), "f"), std::nullopt);
}

TEST(JsonPeek, AMemberIsTheLastOfItsKeyAsAReaderKeepsIt) {
    const JsonPeek peek(R"({"a":1,"b":[],"a":"two"})", 100);
    const std::optional<Peeked> a = peek.member(peek.root(), "a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->kind, PeekKind::Text);
    EXPECT_EQ(a->text, "two");
    EXPECT_EQ(peek.member(peek.root(), "c"), std::nullopt);
}

TEST(JsonPeek, StopsAtWhatIsNotWrittenAsJsonAndNeverRecurses) {
    EXPECT_EQ(JsonPeek("", 10).root().kind, PeekKind::Other);
    EXPECT_EQ(JsonPeek("hello", 10).root().kind, PeekKind::Other);
    const JsonPeek broken("{\"a\":1 \"b\":2}", 100);
    EXPECT_EQ(keysOf(broken, broken.root()), "a;");
    const JsonPeek noColon("{\"a\" 1}", 100);
    EXPECT_EQ(keysOf(noColon, noColon.root()), "");
    const std::string deep = "{\"x\":" + std::string(1'000'000, '[') + std::string(1'000'000, ']') + ",\"y\":1}";
    const JsonPeek deepPeek(deep, deep.size());
    EXPECT_EQ(keysOf(deepPeek, deepPeek.root()), "x;y;");
    const JsonPeek array("[1, \"two\", {}, [] ]", 100);
    EXPECT_EQ(array.elements(array.root()).size(), 4u);
}

}  // namespace
}  // namespace pellora::json
