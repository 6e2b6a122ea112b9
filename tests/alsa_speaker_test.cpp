#include "host/alsa_speaker.h"

#include <gtest/gtest.h>

#include <chrono>

namespace vep {
namespace {

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(AlsaSpeaker, MissingDeviceGivesNothingAndPrintsNothing) {
  testing::internal::CaptureStderr();
  std::unique_ptr<pc::AlsaSpeaker> speaker = pc::AlsaSpeaker::Open("no_such_sound_device");
  EXPECT_EQ(speaker, nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// ALSA's null device takes samples like a sound card and plays nothing.
TEST(AlsaSpeaker, TonesAreQueuedAndSilenceEndsThemAtOnce) {
  std::unique_ptr<pc::AlsaSpeaker> speaker = pc::AlsaSpeaker::Open("null");
  if (speaker == nullptr) GTEST_SKIP() << "this ALSA has no null device";
  auto start = std::chrono::steady_clock::now();
  speaker->Tone(pc::Tone{440, 3.0});
  speaker->Tone(pc::Tone{0, 3.0});
  EXPECT_LT(SecondsSince(start), 0.1);  // Tone() does not wait for the sound
  speaker->Silence();
  speaker->Tone(pc::Tone{2500, 0.5 / 18.2});
  speaker.reset();
  EXPECT_LT(SecondsSince(start), 1.0);
}

}  // namespace
}  // namespace vep
