// SPDX-License-Identifier: MIT
#include "select/address_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pellora::select {
namespace {

// Addresses that differ only in a last byte, in length, in a byte that is 0, or that are empty
// are different addresses; inserting one again is refused whatever came in between.
TEST(AddressSet, KeepsEachAddressOnceAndComparesEveryByte) {
    const std::vector<std::string> distinct = {
        "",
        "https://a.example/",
        "https://a.example",
        "https://a.example/?",
        "https://a.example/x",
        "https://a.example/y",
        std::string("https://a.example/\0x", 20),
        std::string("https://a.example/\0y", 20),
        "HTTPS://A.EXAMPLE/",
        "https://b.example/" + std::string(5000, 'p'),
        "https://b.example/" + std::string(5000, 'p') + "q",
    };
    AddressSet set;
    for (const std::string& address : distinct) EXPECT_TRUE(set.insert(address)) << address.size();
    for (const std::string& address : distinct) EXPECT_FALSE(set.insert(std::string(address))) << address.size();
    EXPECT_EQ(set.size(), distinct.size());
}

// Enough addresses to grow the table many times over, and addresses larger than a whole
// storage block: none is lost or taken for another on the way.
TEST(AddressSet, GrowingLosesNothing) {
    AddressSet set;
    constexpr int kCount = 200000;
    for (int i = 0; i < kCount; ++i) ASSERT_TRUE(set.insert("https://example.org/" + std::to_string(i))) << i;
    const std::string huge(std::size_t{9} << 20, 'h');
    EXPECT_TRUE(set.insert(huge));
    EXPECT_TRUE(set.insert("after the huge one"));
    for (int i = 0; i < kCount; i += 7) ASSERT_FALSE(set.insert("https://example.org/" + std::to_string(i))) << i;
    EXPECT_FALSE(set.insert(huge));
    EXPECT_TRUE(set.insert("https://example.org/" + std::to_string(kCount)));
    EXPECT_EQ(set.size(), kCount + 3u);
}

// Inserting a batch gives what inserting its addresses one by one gives, repeats inside the
// batch included, while the table grows under it.
TEST(AddressSet, ABatchAnswersAsSingleInsertsDo) {
    AddressSet batched;
    AddressSet single;
    std::vector<std::string> texts;
    std::vector<std::uint8_t> isNew;
    for (int round = 0; round < 40; ++round) {
        texts.clear();
        for (int i = 0; i < 500; ++i) texts.push_back("https://example.net/" + std::to_string((round * 331 + i * 7) % 9000));
        texts.push_back(texts.front());
        const std::vector<std::string_view> views(texts.begin(), texts.end());
        batched.insert(views, isNew);
        ASSERT_EQ(isNew.size(), views.size());
        for (std::size_t i = 0; i < views.size(); ++i) ASSERT_EQ(isNew[i] != 0, single.insert(views[i])) << round << " " << i;
    }
    EXPECT_EQ(batched.size(), single.size());
    batched.insert({}, isNew);
    EXPECT_TRUE(isNew.empty());
}

}  // namespace
}  // namespace pellora::select
