// The speaker through waveOut: 48 kHz mono 16-bit, a few short buffers kept
// queued by a thread of its own, each rendered from the queue the program
// fills (platform/speaker.h) as the device hands it back.
#pragma once

#include <windows.h>

#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/speaker.h"

namespace velm {

inline constexpr int kWaveBuffers = 4;
inline constexpr int kWaveBufferSamples = 512;  // about 11 ms each

struct Win32Speaker {
    HWAVEOUT device = nullptr;  // none: no sound
    bool tried = false;         // the device is opened at the first tone
    bool muted = false;         // no device is ever opened
    HANDLE done = nullptr;      // set by the device as it hands a buffer back
    std::array<WAVEHDR, kWaveBuffers> headers{};
    std::array<std::vector<std::int16_t>, kWaveBuffers> samples;
    std::vector<float> rendered;
    std::thread feeder;
    std::atomic<bool> stopping{false};
    // Shared with the feeder, under the lock.
    std::mutex lock;
    Speaker speaker;
    std::int64_t renderedPosition = 0;  // the first sample of the last buffer rendered
    std::chrono::steady_clock::time_point renderedTime;
};

// Opens the sound device; without one, says so in one line on standard
// error and stays silent.
void OpenSpeaker(Win32Speaker& speaker);
void CloseSpeaker(Win32Speaker& speaker);
// The first tone opens the device, as the window's other machine does.
void PlayTone(Win32Speaker& speaker, int frequency, double durationTicks);
// Nothing is sounding or queued (also when there is no sound at all).
bool SpeakerIdle(Win32Speaker& speaker);

}  // namespace velm
