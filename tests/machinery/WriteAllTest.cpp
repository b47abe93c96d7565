#include "WriteAll.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>
#include <pthread.h>
#include <string>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

namespace {

void Nichts(int) {}

// A pipe takes at most what fits into it per call once a signal arrives,
// and a signal before the first byte fails the call with EINTR: a timer
// signal every millisecond, without SA_RESTART, while a reader drains the
// pipe in small bites, gives a writer both many times over.
TEST(WriteAll, DeliversEveryByteThroughInterruptedPartialWrites)
{
    int rohr[2];
    ASSERT_EQ(pipe(rohr), 0);
    std::string text(4 << 20, '\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>(i * 131 % 251);

    // Only the writer takes the signal: the reader starts with it blocked.
    sigset_t alarm;
    sigemptyset(&alarm);
    sigaddset(&alarm, SIGALRM);
    sigset_t vorher;
    pthread_sigmask(SIG_BLOCK, &alarm, &vorher);
    std::string gelesen;
    std::thread leser([&] {
        char bissen[512];
        for (ssize_t n; (n = read(rohr[0], bissen, sizeof bissen)) > 0;)
            gelesen.append(bissen, static_cast<std::size_t>(n));
    });
    struct sigaction aktion {};
    aktion.sa_handler = Nichts;
    struct sigaction alte_aktion {};
    sigaction(SIGALRM, &aktion, &alte_aktion);
    const itimerval jede_millisekunde{{0, 1000}, {0, 1000}};
    setitimer(ITIMER_REAL, &jede_millisekunde, nullptr);
    pthread_sigmask(SIG_UNBLOCK, &alarm, nullptr);

    const bool ganz = WriteAll(rohr[1], text);

    const itimerval aus{};
    setitimer(ITIMER_REAL, &aus, nullptr);
    pthread_sigmask(SIG_SETMASK, &vorher, nullptr);
    sigaction(SIGALRM, &alte_aktion, nullptr);
    close(rohr[1]);
    leser.join();
    close(rohr[0]);
    EXPECT_TRUE(ganz);
    EXPECT_EQ(gelesen.size(), text.size());
    EXPECT_TRUE(gelesen == text) << "the bytes arrived changed or out of order";
}

// A reader that went away takes nothing more: false, not a loop.
TEST(WriteAll, FailsWhenNobodyReads)
{
    int rohr[2];
    ASSERT_EQ(pipe(rohr), 0);
    close(rohr[0]);
    const auto alt = std::signal(SIGPIPE, SIG_IGN);
    EXPECT_FALSE(WriteAll(rohr[1], "Bild 1"));
    std::signal(SIGPIPE, alt);
    close(rohr[1]);
}

} // namespace
