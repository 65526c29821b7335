// The game's background manager without a display: jobs registered as Allegro's drivers
// register them, run on their own threads, held back and stopped as the library asks.
#include "platform/background.h"
#include "platform/background_jobs.h"

#include <allegro.h>
#include <allegro/platform/aintunix.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <chrono>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

std::atomic<int> calls{0};
void countCall(int)
{
    ++calls;
}

// A sound driver's update writing a fragment into an output that takes no more (a pipe
// filled first, whose reader never reads), trying again when cut short as ALSA does.
int fullPipeWriteEnd = -1;
std::atomic<bool> writeReturned{false};
void writeIntoFullPipe(int)
{
    const char fragment[1024] = {};
    while (write(fullPipeWriteEnd, fragment, sizeof fragment) < 0 && errno == EINTR) {
    }
    writeReturned = true;
}

void fillPipe(int writeEnd)
{
    const int flags = fcntl(writeEnd, F_GETFL);
    fcntl(writeEnd, F_SETFL, flags | O_NONBLOCK);
    const char fragment[1024] = {};
    while (write(writeEnd, fragment, sizeof fragment) > 0) {
    }
    fcntl(writeEnd, F_SETFL, flags);
}

int callsDuring(milliseconds span)
{
    const int before = calls;
    std::this_thread::sleep_for(span);
    return calls - before;
}

class BackgroundTest : public testing::Test {
protected:
    void SetUp() override
    {
        installBackground();
        calls = 0;
    }
    void TearDown() override { setMixerInstalling(false); }
    bg_manager &manager = _bg_man_pthreads;
};

TEST_F(BackgroundTest, JobRunsOnItsBeatUntilUnregistered)
{
    ASSERT_EQ(manager.register_func(countCall), 0);
    // The library's beat for a job it knows nothing of: 10 ms.
    const int inHalfASecond = callsDuring(milliseconds(500));
    EXPECT_GE(inHalfASecond, 20);
    EXPECT_LE(inHalfASecond, 60);
    EXPECT_EQ(manager.unregister_func(countCall), 0);
    EXPECT_EQ(callsDuring(milliseconds(100)), 0);
    EXPECT_EQ(manager.unregister_func(countCall), -1);
}

TEST_F(BackgroundTest, HeldBackJobsMakeNoCallUntilLetGo)
{
    ASSERT_EQ(manager.register_func(countCall), 0);
    manager.disable_interrupts();
    EXPECT_NE(manager.interrupts_disabled(), 0);
    std::this_thread::sleep_for(milliseconds(30));  // a call already begun ends
    EXPECT_EQ(callsDuring(milliseconds(100)), 0);
    manager.enable_interrupts();
    EXPECT_EQ(manager.interrupts_disabled(), 0);
    EXPECT_GT(callsDuring(milliseconds(100)), 0);
    manager.unregister_func(countCall);
}

TEST_F(BackgroundTest, MixerWaitsForItsInstallToEnd)
{
    setMixerInstalling(true);
    ASSERT_EQ(manager.register_func(countCall), 0);
    EXPECT_EQ(callsDuring(milliseconds(100)), 0);
    setMixerInstalling(false);
    EXPECT_GT(callsDuring(milliseconds(100)), 0);
    manager.unregister_func(countCall);
}

TEST_F(BackgroundTest, MixerBlockedOnItsOutputStopsAtOnce)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    fillPipe(ends[1]);
    fullPipeWriteEnd = ends[1];
    writeReturned = false;
    setMixerInstalling(true);
    ASSERT_EQ(manager.register_func(writeIntoFullPipe), 0);
    setMixerInstalling(false);
    std::this_thread::sleep_for(milliseconds(200));
    ASSERT_FALSE(writeReturned) << "the pipe took every write: nothing blocked";

    const Clock::time_point start = Clock::now();
    EXPECT_EQ(manager.unregister_func(writeIntoFullPipe), 0);
    EXPECT_LT(Clock::now() - start, milliseconds(500));
    EXPECT_TRUE(writeReturned);
    close(ends[0]);
    close(ends[1]);
}

} // namespace
