#include "platform/net/AnswerReader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {
// Delivers until nothing waits, for at most a few seconds of wall-clock time.
bool DeliverAll(AnswerReader& reader) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (reader.Deliver() > 0) {
    if (std::chrono::steady_clock::now() > until) return false;
    reader.Wait(10);
  }
  return true;
}

TEST(AnswerReaderTest, ReadsAwayFromTheCallerAndDeliversOnItInTheOrderHandedIn) {
  AnswerReader reader;
  const std::thread::id caller = std::this_thread::get_id();
  std::promise<void> gate;
  std::shared_future<void> open = gate.get_future().share();
  std::vector<std::string> seen;  // touched by the caller only
  std::vector<std::thread::id> readers(2);
  // The first read is held until the later pieces are in: neither may be delivered ahead of it,
  // not even the one with nothing to read.
  reader.Add([&readers, open] { open.wait(), readers[0] = std::this_thread::get_id(); },
             [&seen, caller] { seen.push_back(std::this_thread::get_id() == caller ? "first" : "first elsewhere"); });
  reader.Add({}, [&seen] { seen.push_back("nothing to read"); });
  reader.Add([&readers] { readers[1] = std::this_thread::get_id(); }, [&seen] { seen.push_back("third"); });
  EXPECT_EQ(reader.Deliver(), 3u);
  EXPECT_TRUE(seen.empty());
  gate.set_value();
  ASSERT_TRUE(DeliverAll(reader));
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "nothing to read", "third"}));
  for (const std::thread::id& id : readers) EXPECT_NE(id, caller);
  EXPECT_EQ(reader.Waiting(), 0u);
}

TEST(AnswerReaderTest, ADeliveryFollowsItsReadAndSeesWhatItLeft) {
  AnswerReader reader;
  // Many small pieces: each delivery must find its own read's result, written on the other thread.
  constexpr int Pieces = 200;
  std::vector<int> results(Pieces, -1), delivered;
  for (int i = 0; i < Pieces; ++i)
    reader.Add([&results, i] { results[static_cast<size_t>(i)] = i * i; },
               [&results, &delivered, i] { delivered.push_back(results[static_cast<size_t>(i)]); });
  ASSERT_TRUE(DeliverAll(reader));
  ASSERT_EQ(delivered.size(), static_cast<size_t>(Pieces));
  for (int i = 0; i < Pieces; ++i) EXPECT_EQ(delivered[static_cast<size_t>(i)], i * i);
}

TEST(AnswerReaderTest, GoingAwayEndsTheReadUnderWayAndDeliversNothing) {
  std::atomic<int> reads{0}, deliveries{0};
  std::promise<void> started;
  {
    AnswerReader reader;
    reader.Add(
        [&reads, &started] {
          started.set_value();
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
          ++reads;
        },
        [&deliveries] { ++deliveries; });
    reader.Add([&reads] { ++reads; }, [&deliveries] { ++deliveries; });
    started.get_future().wait();
  }
  EXPECT_EQ(reads.load(), 1) << "the read under way ends, the one not begun is dropped";
  EXPECT_EQ(deliveries.load(), 0);
}
}  // namespace
