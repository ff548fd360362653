// SPDX-License-Identifier: MIT
#include "platform/uuid.h"

#include <set>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace pellora {
namespace {

bool isUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// Enough ids to run through the pool of random bytes several times.
TEST(RandomUuid, IsAVersion4UuidInUpperCaseAndNeverRepeats) {
    std::set<std::string> seen;
    for (int i = 0; i < 2000; ++i) {
        const std::string id = makeRandomUuid();
        ASSERT_EQ(id.size(), 36u) << id;
        for (std::size_t at = 0; at < id.size(); ++at) {
            if (at == 8 || at == 13 || at == 18 || at == 23)
                ASSERT_EQ(id[at], '-') << id;
            else
                ASSERT_TRUE(isUpperHex(id[at])) << id;
        }
        EXPECT_EQ(id[14], '4') << id;
        EXPECT_NE(std::string("89AB").find(id[19]), std::string::npos) << id;
        EXPECT_TRUE(seen.insert(id).second) << "repeated: " << id;
    }
}

TEST(RandomUuid, AForkedChildDoesNotRepeatItsParentsNextId) {
    makeRandomUuid();  // the pool holds bytes for the next ids
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::string id = makeRandomUuid();
        const bool written = ::write(pipeEnds[1], id.data(), id.size()) == static_cast<ssize_t>(id.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    std::string childId(36, '\0');
    const ssize_t got = ::read(pipeEnds[0], childId.data(), childId.size());
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_EQ(got, 36);
    EXPECT_NE(makeRandomUuid(), childId);
}

}  // namespace
}  // namespace pellora
