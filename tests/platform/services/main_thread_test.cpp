// Work posted from other threads runs on the main thread, in order, only when it drains.
#include "platform/services/ads.h"
#include "platform/services/main_thread_queue.h"

#include "services_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace pg {
namespace {

// Work is posted to a queue from other threads and runs on whichever thread calls drain, here the
// test's own. The first two tests cover the queue alone, with its order and the limits of a single
// drain, and the last follows the same path through an ad mediator, whose listener runs on the
// notifying thread and posts the real work. Plain integers and vectors suffice for what drained
// work touches, while values written by the listener on the other thread are atomic.
TEST(MainThreadQueue, PostsFromManyThreadsRunOnTheMainThreadInOrder) {
    constexpr int kThreads = 4;
    constexpr int kPosts = 2000;
    MainThreadQueue queue;
    const auto mainId = std::this_thread::get_id();
    std::vector<std::vector<int>> seen(kThreads);  // touched by drained operations only
    int offMain = 0;

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPosts; ++i) {
                // The numbers t and i are captured by value, because the loop has moved on by the
                // time the operation runs.
                queue.post([&, t, i] {
                    if (std::this_thread::get_id() != mainId) ++offMain;
                    seen[t].push_back(i);
                });
            }
        });
    }
    // Drain while the threads are still posting, as the frame loop would.
    std::size_t ran = 0;
    while (ran < static_cast<std::size_t>(kThreads * kPosts)) ran += queue.drain();
    for (auto& th : threads) th.join();

    // The loop above ends once 4 × 2000 = 8000 operations have run, which is everything that was
    // posted, so nothing may be left over.
    EXPECT_EQ(queue.drain(), 0u);
    EXPECT_EQ(offMain, 0);
    // Order is checked within each posting thread only, as posts from different threads may
    // interleave in any way.
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kPosts));
        EXPECT_TRUE(std::is_sorted(seen[t].begin(), seen[t].end())) << "thread " << t;
    }
}

TEST(MainThreadQueue, WorkPostedWhileDrainingWaitsForTheNextDrain) {
    MainThreadQueue queue;
    int runs = 0;
    // Each run posts itself again. A drain that went on until the queue was empty would never
    // return, so it must stop at the work that was waiting when it began.
    std::function<void()> again = [&] {
        ++runs;
        queue.post(again);
    };
    queue.post(again);
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(queue.pending(), 1u);
    queue.drain();
    EXPECT_EQ(runs, 2);
}

// The game's start-up listens for the app coming back and asks for an app-open ad from the main
// thread, however the notice arrives.
TEST(AdMediator, AppStateNoticeFromAnotherThreadIsHandledOnTheMain) {
    test::JournalMark mark;
    RecordingAds ads;
    const auto mainId = std::this_thread::get_id();
    std::atomic<int> listenerCalls{0};
    std::atomic<bool> listenerOnMain{false};
    int handledOffMain = 0;
    ads.addAppStateListener([&](AppState state) {
        ++listenerCalls;
        if (std::this_thread::get_id() == mainId) listenerOnMain = true;
        // The state is copied into the posted work, since the listener's parameter is gone when
        // the main thread drains.
        ads.postFromAnyThread([&, state] {
            if (std::this_thread::get_id() != mainId) ++handledOffMain;
            if (state == AppState::Foreground) ads.showAppOpenAd();
        });
    });

    std::thread platform([&] {
        ads.notifyAppState(AppState::Background);
        ads.notifyAppState(AppState::Foreground);
        ads.notifyAppState(AppState::Background);
        ads.notifyAppState(AppState::Foreground);
    });
    // Joining first means that all four notices have been handed over before anything is checked,
    // so the zero count below is no accident of timing.
    platform.join();
    EXPECT_EQ(listenerCalls.load(), 4);
    EXPECT_FALSE(listenerOnMain.load());
    EXPECT_EQ(ads.count("show app-open"), 0u) << "nothing happens before the main thread drains";

    ads.drainMainThread();
    EXPECT_EQ(handledOffMain, 0);
    // Four notices give two ads, because only the foreground ones ask for one.
    EXPECT_EQ(ads.count("show app-open"), 2u);
    // The first show entry stands before the second background notice, although all four notices
    // were sent before the drain. The notices must therefore be journalled as the queue drains and
    // not when they are sent.
    EXPECT_EQ(mark.texts(JournalKind::Ad),
              (std::vector<std::string>{"app background", "app foreground", "show app-open",
                                        "app background", "app foreground", "show app-open"}));
}

}  // namespace
}  // namespace pg
