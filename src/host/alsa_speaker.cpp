#include "host/alsa_speaker.h"

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "host/alsa_library.h"
#include "host/square_wave.h"

namespace pc {

namespace {

constexpr unsigned kLatencyMicroseconds = 40000;
constexpr std::size_t kBlockFrames = 240;  // 5 ms
constexpr int kWaitMilliseconds = 10;
constexpr std::int16_t kAmplitude = 6000;

void NoAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

// snd_pcm_set_params starts the device only once its buffer is full, which a
// prompt beep never fills; start with the first period instead.
bool StartAtFirstPeriod(const AlsaLibrary& lib, snd_pcm_t* pcm) {
  snd_pcm_uframes_t buffer = 0;
  snd_pcm_uframes_t period = 0;
  if (lib.pcm_get_params(pcm, &buffer, &period) < 0) return false;
  snd_pcm_sw_params_t* params = nullptr;
  if (lib.pcm_sw_params_malloc(&params) < 0) return false;
  bool ok = lib.pcm_sw_params_current(pcm, params) >= 0 &&
            lib.pcm_sw_params_set_start_threshold(pcm, params,
                                                  std::max<snd_pcm_uframes_t>(period, 1)) >= 0 &&
            lib.pcm_sw_params(pcm, params) >= 0;
  lib.pcm_sw_params_free(params);
  return ok;
}

// Starts a thread that takes none of the process's signals: those belong to
// the main thread, which restores the terminal.
template <typename Body>
std::thread ThreadWithoutSignals(Body body) {
  sigset_t all;
  sigset_t old;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &old);
  std::thread thread(body);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return thread;
}

}  // namespace

std::unique_ptr<AlsaSpeaker> AlsaSpeaker::Open(const std::string& device) {
  // Without ALSA the program sounds through the console's speaker, or not at
  // all: no reason to tell.
  const OpenResult<const AlsaLibrary&> loaded = LoadAlsaLibrary();
  if (!loaded) return nullptr;
  const AlsaLibrary& lib = *loaded;
  lib.lib_error_set_handler(NoAlsaErrors);
  snd_pcm_t* pcm = nullptr;
  if (lib.pcm_open(&pcm, device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
    lib.config_update_free_global();
    return nullptr;
  }
  if (lib.pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kSampleRate, 1,
                         kLatencyMicroseconds) < 0 ||
      !StartAtFirstPeriod(lib, pcm)) {
    lib.pcm_close(pcm);
    lib.config_update_free_global();
    return nullptr;
  }
  return std::unique_ptr<AlsaSpeaker>(new AlsaSpeaker(lib, pcm));
}

AlsaSpeaker::AlsaSpeaker(const AlsaLibrary& lib, snd_pcm_t* pcm) : lib_(lib), pcm_(pcm) {
  feeder_ = ThreadWithoutSignals([this] { Feed(); });
}

AlsaSpeaker::~AlsaSpeaker() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  feeder_.join();
  lib_.pcm_drop(pcm_);
  lib_.pcm_close(pcm_);
  lib_.config_update_free_global();
}

void AlsaSpeaker::Tone(const pc::Tone& tone) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(tone);
  }
  wake_.notify_one();
}

void AlsaSpeaker::Silence() {
  {
    std::lock_guard lock(mutex_);
    queue_.clear();
    cut_ = true;
  }
  wake_.notify_one();
}

// Writes one block at a time without blocking, so a Silence() or the end is
// seen within a few milliseconds.
void AlsaSpeaker::Feed() {
  std::vector<std::int16_t> block(kBlockFrames);
  pc::Tone tone;
  std::uint64_t done = 0;
  std::uint64_t total = 0;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      if (done >= total) {
        wake_.wait(lock, [this] { return stop_ || cut_ || !queue_.empty(); });
      }
      if (stop_) return;
      if (cut_) {
        cut_ = false;
        done = total = 0;
        continue;
      }
      if (done >= total) {
        tone = queue_.front();
        queue_.pop_front();
        done = 0;
        total = FramesOf(tone.seconds, kSampleRate);
        continue;
      }
    }
    const auto frames =
        static_cast<std::size_t>(std::min<std::uint64_t>(kBlockFrames, total - done));
    SquareWave(tone.hz, kSampleRate, kAmplitude, done, std::span(block.data(), frames));
    snd_pcm_sframes_t written = lib_.pcm_writei(pcm_, block.data(), frames);
    if (written == -EAGAIN) {
      lib_.pcm_wait(pcm_, kWaitMilliseconds);
    } else if (written < 0) {
      // After an underrun between two tones the device wants preparing.
      if (lib_.pcm_recover(pcm_, static_cast<int>(written), 1) < 0) done = total;
    } else {
      done += static_cast<std::uint64_t>(written);
    }
  }
}

}  // namespace pc
