// What a load's event pass lets through: nothing of the program, until the load has ended.

#include "base/EventHold.h"

#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace zephorn {
namespace {

using namespace std::chrono_literals;
using testing::WaitUntil;

// Event passes for a while, as a long load makes them while its progress window repaints.
void LoadFor(std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) {
        EventHold::ProcessWindowEvents();
        std::this_thread::sleep_for(5ms);
    }
}

class Pipe {
public:
    Pipe() {
        if (::pipe(fds_) != 0) {
            throw std::runtime_error("no pipe");
        }
    }
    ~Pipe() {
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    int ReadEnd() const { return fds_[0]; }
    void Send() const { ASSERT_EQ(::write(fds_[1], "x", 1), 1); }

private:
    int fds_[2] = {-1, -1};
};

// Every source of events the program has or will have: posted work (the player's events, also
// from another thread), timers (the playback tick, the queue refresh, the search, the titles, the
// status message) and sockets (a network server).
TEST(EventHoldTest, NothingOfTheProgramRunsUntilTheHoldEnds) {
    int calls = 0;
    int threadCalls = 0;
    int ticks = 0;
    int singleShots = 0;
    int reads = 0;
    PostedCall call([&] { ++calls; });
    PostedCall fromThread([&] { ++threadCalls; });
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    QTimer message;
    message.setSingleShot(true);
    message.setInterval(20);
    QObject::connect(&message, &QTimer::timeout, [&] { ++singleShots; });
    Pipe pipe;
    QSocketNotifier readable(pipe.ReadEnd(), QSocketNotifier::Read);
    QObject::connect(&readable, &QSocketNotifier::activated, [&] { ++reads; });

    {
        EventHold hold;
        EXPECT_TRUE(EventHold::Active());
        call.Post();
        call.Post(); // one run for both
        std::thread([&] { fromThread.Post(); }).join();
        tick.start();
        message.start();
        pipe.Send();
        LoadFor(200ms);
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(threadCalls, 0);
        EXPECT_EQ(ticks, 0);
        EXPECT_EQ(singleShots, 0);
        EXPECT_EQ(reads, 0);
        // An event pass made without the exclusions (a dialog's) lets none through either.
        QCoreApplication::processEvents();
        EXPECT_EQ(calls + threadCalls + ticks + singleShots + reads, 0);
    }
    EXPECT_FALSE(EventHold::Active());
    EXPECT_TRUE(WaitUntil([&] {
        return calls == 1 && threadCalls == 1 && ticks > 0 && singleShots == 1 && reads > 0;
    }));
    tick.stop();
    char byte = 0;
    ASSERT_EQ(::read(pipe.ReadEnd(), &byte, 1), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(singleShots, 1);
}

TEST(EventHoldTest, HoldsNestAndTheOutermostReleases) {
    int calls = 0;
    PostedCall call([&] { ++calls; });
    {
        EventHold outer;
        {
            EventHold inner;
            call.Post();
            LoadFor(20ms);
        }
        EXPECT_TRUE(EventHold::Active());
        LoadFor(20ms);
        EXPECT_EQ(calls, 0);
    }
    EXPECT_TRUE(WaitUntil([&] { return calls == 1; }));
}

TEST(EventHoldTest, AHeldCallWhoseObjectIsGoneIsDropped) {
    int calls = 0;
    {
        EventHold hold;
        auto call = std::make_unique<PostedCall>([&] { ++calls; });
        call->Post();
        LoadFor(20ms);
        call.reset();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace zephorn
