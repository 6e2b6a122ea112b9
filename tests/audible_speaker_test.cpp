/*
 * Checks that SpeakerOnDemand calls its factory at the first tone rather than at construction or
 * on Silence, and calls it once even when it gives null; the test owns the counter and the vector
 * of tones, so it can read both while the speaker owns the backend.
 */
#include "host/audible_speaker.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vep {
namespace {

// Tones reach a recorder that the test keeps an eye on.
class Recorder : public pc::SpeakerBackend {
 public:
  explicit Recorder(std::vector<pc::Tone>* tones) : tones_(tones) {}
  void Tone(const pc::Tone& tone) override { tones_->push_back(tone); }

 private:
  std::vector<pc::Tone>* tones_;
};

TEST(SpeakerOnDemand, OpensTheBackendAtTheFirstToneOnly) {
  int opened = 0;
  std::vector<pc::Tone> tones;
  pc::SpeakerOnDemand speaker([&]() -> std::unique_ptr<pc::SpeakerBackend> {
    ++opened;
    return std::make_unique<Recorder>(&tones);
  });
  speaker.Silence();
  EXPECT_EQ(opened, 0);
  speaker.Tone(pc::Tone{440, 0.5});
  speaker.Tone(pc::Tone{0, 0.25});
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(tones, (std::vector<pc::Tone>{{440, 0.5}, {0, 0.25}}));
}

TEST(SpeakerOnDemand, ABackendThatDoesNotOpenIsNotAskedForAgain) {
  int opened = 0;
  pc::SpeakerOnDemand speaker([&]() -> std::unique_ptr<pc::SpeakerBackend> {
    ++opened;
    return nullptr;
  });
  speaker.Tone(pc::Tone{440, 0.5});
  speaker.Tone(pc::Tone{440, 0.5});
  // With no backend to silence, this call must not ask the factory again either.
  speaker.Silence();
  EXPECT_EQ(opened, 1);
}

}  // namespace
}  // namespace vep
