#include "platform/devices/sound.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "platform/runtime/runtime.h"
#include "platform/sdl/sdl.h"

namespace platform {
namespace {

constexpr int kSampleRate = 48000;
constexpr std::int16_t kAmplitude = 4000;

struct SoundState {
  SDL_AudioDeviceID device = 0;
  int rate = kSampleRate;
  bool closeHooked = false;
};
SoundState sound;

// ALSA writes its own lines on the standard error when there is no sound
// card; a missing sound device is an ordinary case. While SDL's audio
// starts, the standard error is on /dev/null, and back after it.
class QuietStandardError {
 public:
  QuietStandardError() : saved_(fcntl(2, F_DUPFD_CLOEXEC, 3)) {
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, 2);
    if (null >= 0) close(null);
  }
  ~QuietStandardError() {
    if (saved_ < 0) return;
    dup2(saved_, 2);
    close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_;
};

// The sound device is opened only when the first tone is wanted.
bool OpenSound() {
  if (!Sdl()) return false;  // no SDL library: as with no sound device
  QuietStandardError quiet;
  if (Sdl()->InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{}, have{};
  want.freq = kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = nullptr;  // queued: nothing of ours runs on SDL's thread
  sound.device = Sdl()->OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (sound.device == 0) {
    Sdl()->QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  sound.rate = have.freq;
  Sdl()->PauseAudioDevice(sound.device, 0);
  return true;
}

// At the end the device is let go cleanly (a file driver gets its last bytes).
void CloseSound() {
  if (sound.device != 0 && Sdl()->WasInit(SDL_INIT_AUDIO) != 0) {
    Sdl()->CloseAudioDevice(sound.device);
    Sdl()->QuitSubSystem(SDL_INIT_AUDIO);
  }
  sound.device = 0;
}

// A square wave in integer arithmetic: whole half-periods at the device's rate.
std::vector<std::int16_t> SquareWave(int hertz, int milliseconds, int rate) {
  long count = static_cast<long>(rate) * milliseconds / 1000;
  std::vector<std::int16_t> samples(static_cast<size_t>(count));
  for (long i = 0; i < count; ++i) {
    long halfPeriods = i * 2 * hertz / rate;
    samples[static_cast<size_t>(i)] = halfPeriods % 2 == 0 ? kAmplitude : -kAmplitude;
  }
  return samples;
}

}  // namespace

bool PlaySound(int hertz, int milliseconds) {
  // The window's end quits SDL as a whole; the device then has to open again.
  if (sound.device != 0 && Sdl()->WasInit(SDL_INIT_AUDIO) == 0) sound.device = 0;
  if (sound.device == 0) {
    if (!OpenSound()) return false;
    if (!sound.closeHooked) AddExitHook(CloseSound);
    sound.closeHooked = true;
  }
  std::vector<std::int16_t> samples = SquareWave(hertz, milliseconds, sound.rate);
  return Sdl()->QueueAudio(sound.device, samples.data(),
                           static_cast<Uint32>(samples.size() * sizeof samples[0])) == 0;
}

}  // namespace platform
