// The speaker through SDL audio: 48 kHz mono, tones rendered in the audio
// callback from the queue the program fills, each placed at the moment it
// was asked for, a buffer's time later.
#pragma once

#include <SDL.h>

#include <chrono>

#include "platform/speaker.h"

namespace velm {

struct SdlSpeaker {
    SDL_AudioDeviceID device = 0;  // 0: no sound
    bool tried = false;            // the device is opened at the first tone
    bool muted = false;            // no device is ever opened
    int bufferSamples = 0;
    // Shared with the callback, under the device lock.
    Speaker speaker;
    std::int64_t callbackPosition = 0;  // the first sample of the last callback
    std::chrono::steady_clock::time_point callbackTime;
};

// Opens the sound device; without one, says so in one line on standard
// error and stays silent. `speaker` must not move while it is open.
void OpenSpeaker(SdlSpeaker& speaker);
void CloseSpeaker(SdlSpeaker& speaker);
// The first tone opens the device: until the closing animation the program
// is silent, and an open device would keep a thread busy for nothing.
void PlayTone(SdlSpeaker& speaker, int frequency, double durationTicks);
// Nothing is sounding or queued (also when there is no sound at all).
bool SpeakerIdle(SdlSpeaker& speaker);

}  // namespace velm
