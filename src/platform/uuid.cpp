// SPDX-License-Identifier: MIT
#include "platform/uuid.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>

#include <pthread.h>
#include <sys/random.h>
#include <uuid/uuid.h>

namespace pellora {
namespace {

// libuuid's generator asks the kernel for 16 bytes and for the process's ids on every
// call: six system calls, about 9 us on these machines, a tenth of a sessions document's
// conversion with a window every few kilobytes. The random bytes come from the same
// kernel source here, but a few kilobytes at a time; libuuid still writes the text.
struct RandomPool {
    static constexpr std::size_t kIds = 256;
    std::array<unsigned char, 16 * kIds> bytes{};
    std::size_t used = bytes.size();

    bool refill() {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::getrandom(bytes.data() + done, bytes.size() - done, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        used = 0;
        return true;
    }
};

thread_local RandomPool pool;

// A child of fork() must not hand out its parent's next ids: it starts on fresh bytes.
void discardPoolInChild() { pool.used = pool.bytes.size(); }

}  // namespace

std::string makeRandomUuid() {
    static std::once_flag forkHandler;
    std::call_once(forkHandler, [] { ::pthread_atfork(nullptr, nullptr, discardPoolInChild); });

    uuid_t id;
    if (pool.used < pool.bytes.size() || pool.refill()) {
        std::memcpy(id, pool.bytes.data() + pool.used, sizeof id);
        pool.used += sizeof id;
        id[6] = static_cast<unsigned char>((id[6] & 0x0F) | 0x40);  // version 4: random
        id[8] = static_cast<unsigned char>((id[8] & 0x3F) | 0x80);  // the RFC 4122 variant
    } else {
        uuid_generate_random(id);  // no getrandom(): libuuid finds its own source
    }
    char text[37];
    uuid_unparse_upper(id, text);
    return std::string(text, 36);
}

}  // namespace pellora
