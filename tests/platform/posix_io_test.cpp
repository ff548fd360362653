// SPDX-License-Identifier: MIT
#include "platform/posix_io.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace pellora {
namespace {

std::atomic<int> interruptions{0};
extern "C" void countInterruption(int) { interruptions.fetch_add(1, std::memory_order_relaxed); }

// Sends SIGUSR1 to the thread that made it, over and over until destroyed. The handler is
// installed without SA_RESTART, so that a blocked read or write returns early: with a
// short count when it had moved some bytes, with EINTR when it had moved none.
class Interruptions {
public:
    Interruptions() : target_(::pthread_self()) {
        struct sigaction handler {};
        handler.sa_handler = countInterruption;
        sigemptyset(&handler.sa_mask);
        ::sigaction(SIGUSR1, &handler, &previous_);
        interruptions.store(0);
        sender_ = std::thread([this] {
            while (!stop_.load()) {
                ::pthread_kill(target_, SIGUSR1);
                ::usleep(20);
            }
        });
    }
    ~Interruptions() {
        stop_.store(true);
        sender_.join();
        ::signal(SIGUSR1, SIG_IGN);  // drops one still pending, which would end the process
        ::sigaction(SIGUSR1, &previous_, nullptr);
    }
    Interruptions(const Interruptions&) = delete;
    Interruptions& operator=(const Interruptions&) = delete;

private:
    pthread_t target_;
    struct sigaction previous_ {};
    std::atomic<bool> stop_{false};
    std::thread sender_;
};

struct Pipe {
    int read = -1;
    int write = -1;
    Pipe() {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) return;
        read = ends[0];
        write = ends[1];
        ::fcntl(write, F_SETPIPE_SZ, 4096);  // the smallest: a large write takes many turns
    }
    ~Pipe() { closeWrite(), closeRead(); }
    void closeWrite() { ::close(std::exchange(write, -1)); }
    void closeRead() { ::close(std::exchange(read, -1)); }
};

std::string pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
    return bytes;
}

TEST(PosixIo, WriteAllDeliversEveryByteThroughShortWritesAndInterruptions) {
    Pipe pipe;
    ASSERT_GE(pipe.read, 0);
    const std::string bytes = pattern(std::size_t{1} << 20);
    std::string received;
    std::thread reader([&] {
        char chunk[1000];
        for (;;) {
            const ssize_t n = ::read(pipe.read, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            received.append(chunk, static_cast<std::size_t>(n));
            ::usleep(5);  // slower than the writer: the pipe fills and the writer waits
        }
    });
    Status written;
    int interrupted = 0;
    {
        const Interruptions signals;
        written = writeAll(pipe.write, bytes, ErrorKind::OutputFailed);
        interrupted = interruptions.load();
    }
    pipe.closeWrite();
    reader.join();
    ASSERT_TRUE(written) << written.reason();
    EXPECT_GT(interrupted, 0) << "no signal came during the write: the test tests nothing";
    EXPECT_EQ(received.size(), bytes.size());
    EXPECT_TRUE(received == bytes) << "the bytes arrived out of order or twice";
}

TEST(PosixIo, ReadUpToFillsTheBufferAcrossShortReadsAndStopsAtTheEnd) {
    Pipe pipe;
    ASSERT_GE(pipe.read, 0);
    const std::string bytes = pattern(300000);
    std::thread writer([&] {
        // Small pieces, so that a read finds a few bytes at a time.
        for (std::size_t at = 0; at < bytes.size(); at += 3000) {
            EXPECT_TRUE(writeAll(pipe.write, std::string_view(bytes).substr(at, 3000), ErrorKind::OutputFailed));
            ::usleep(5);
        }
        pipe.closeWrite();
    });
    std::string first(100000, '\0');
    std::string rest(bytes.size(), '\0');
    Result<std::size_t> full = 0;
    Result<std::size_t> ended = 0;
    int interrupted = 0;
    {
        const Interruptions signals;
        full = readUpTo(pipe.read, first.data(), first.size(), ErrorKind::Unreadable);
        ended = readUpTo(pipe.read, rest.data(), rest.size(), ErrorKind::Unreadable);
        interrupted = interruptions.load();
    }
    writer.join();
    ASSERT_TRUE(full) << full.reason();
    ASSERT_TRUE(ended) << ended.reason();
    EXPECT_GT(interrupted, 0) << "no signal came during the reads: the test tests nothing";
    EXPECT_EQ(full.value(), first.size());
    EXPECT_EQ(ended.value(), bytes.size() - first.size());
    EXPECT_TRUE(first + rest.substr(0, ended.value()) == bytes);
    EXPECT_EQ(readUpTo(pipe.read, rest.data(), rest.size(), ErrorKind::Unreadable).value(), 0u);
}

// A failure is the system's description, of the kind the caller gives.
TEST(PosixIo, FailuresCarryTheSystemsReasonAndTheCallersKind) {
    ::signal(SIGPIPE, SIG_IGN);
    Pipe closed;
    closed.closeRead();
    const Status broken = writeAll(closed.write, "bytes", ErrorKind::OutputFailed);
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.reason(), std::strerror(EPIPE));
    EXPECT_EQ(broken.kind(), ErrorKind::OutputFailed);

    Pipe readOnly;
    const Status wrongEnd = writeAll(readOnly.read, "bytes", ErrorKind::Unreadable);
    ASSERT_FALSE(wrongEnd);
    EXPECT_EQ(wrongEnd.reason(), std::strerror(EBADF));
    EXPECT_EQ(wrongEnd.kind(), ErrorKind::Unreadable);

    const int folder = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    char byte = 0;
    const Result<std::size_t> read = readUpTo(folder, &byte, 1, ErrorKind::Unreadable);
    ::close(folder);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.reason(), std::strerror(EISDIR));
    EXPECT_EQ(read.kind(), ErrorKind::Unreadable);
    EXPECT_TRUE(writeAll(closed.write, "", ErrorKind::OutputFailed)) << "nothing to write is no failure";
}

}  // namespace
}  // namespace pellora
