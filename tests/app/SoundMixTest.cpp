// What level 25's first collapse sounds like, through the real program: the run's mixdown
// (mixed as the window's sound device mixes it) has no clipped sample, though the collapse
// starts one hit sound many more times at once than the mix lets be heard.
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/ProgramTest.h"

namespace {
const std::string GameScene = std::string(SLINGSHOT_SOURCE_DIR) + "/content/scenes/game.json";
constexpr int VoicesPerClip = 3;  // MixBus::VoicesPerClip

std::vector<int16_t> WavSamples(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> b((std::istreambuf_iterator<char>(in)), {});
  std::vector<int16_t> out;
  if (b.size() < 44) return out;
  for (size_t at = 44; at + 1 < b.size(); at += 2)
    out.push_back(static_cast<int16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8)));
  return out;
}

class SoundMixTest : public ProgramTest {};

TEST_F(SoundMixTest, TheBossFortresssFirstCollapseIsMixedWithoutClippingAndAFewCopiesOfAHit) {
  // The bomb comes up, and a near full flat pull throws it into the fortress (one whose collapse
  // piles up a hit sound: which one does is chaotic, down to the rounding of the pull through
  // the view).
  const std::string script = dir.Write("collapse.jsonl",
                                       "{\"frame\":30,\"tap\":true}\n{\"frame\":170,\"pull\":[-4.1,-0.5]}\n"
                                       "{\"frame\":174,\"release\":true}\n");
  const std::string wav = In("mix.wav"), trace = In("trace.jsonl");
  ASSERT_EQ(Run({"--headless", "--scene", GameScene, "--level", "25", "--seed", "1", "--frames", "900", "--input",
                 script, "--data-dir", In("data"), "--trace", trace, "--mixdown", wav},
                "run"),
            0)
      << Log("run");
  const std::vector<int16_t> samples = WavSamples(wav);
  ASSERT_GE(samples.size(), 48000u * 14) << "15 s at 48 kHz";
  int clipped = 0;
  for (int16_t s : samples) clipped += s >= 32767 || s <= -32767;
  EXPECT_EQ(clipped, 0);

  // The collapse: some hit clip started more often within its own length than the mix hears.
  std::map<std::string, std::vector<double>> starts;
  std::ifstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    const auto j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_discarded() && j.value("type", "") == "sound") starts[j.value("clip", "")].push_back(j.value("t", 0.0));
  }
  size_t burst = 0;
  for (const auto& [clip, at] : starts) {
    if (clip.find("hit_") == std::string::npos) continue;
    for (size_t i = 0; i < at.size(); ++i) {
      size_t k = i;
      while (k < at.size() && at[k] - at[i] < 0.3) ++k;
      burst = std::max(burst, k - i);
    }
  }
  EXPECT_GT(burst, static_cast<size_t>(VoicesPerClip)) << "no pile-up of one hit sound to limit";
  std::smatch m;
  const std::string log = Log("run");
  ASSERT_TRUE(std::regex_search(log, m, std::regex("at most ([0-9]+) copies of one clip at once"))) << log;
  EXPECT_LE(std::stoi(m[1]), VoicesPerClip);
}
}  // namespace
