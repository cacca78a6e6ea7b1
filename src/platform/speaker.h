// The PC speaker as a stream of samples. Tones are timed events: each starts
// at the sample its call asked for, or right after the tone before it, and
// lasts its exact number of samples. The square wave is band-limited and
// fades in from silence and out to it, so even a tone of 130 samples sounds
// clean and in its place.
#pragma once

#include <cstdint>
#include <deque>
#include <span>

namespace velm {

inline constexpr int kSampleRate = 48000;
inline constexpr int kSpeakerRampSamples = 32;  // samples to fade in or out (0.7 ms)
inline constexpr float kSpeakerVolume = 0.25f;  // of full scale

struct ToneEvent {
    int frequency = 0;       // Hz; 0 or beyond hearing plays silence
    std::int64_t start = 0;  // first sample, counted from the first ever rendered
    std::int64_t end = 0;    // one past the last
};

struct Speaker {
    std::deque<ToneEvent> queue;  // what is still to play, in order
    std::int64_t position = 0;    // the next sample to render
    // The exact end of the last queued tone, in samples: back-to-back tones
    // take their shares rounded from it, so their durations add up.
    double queuedEnd = 0;
    double phase = 0;  // 0..1 within the square wave's period
    double step = 0;   // phase advance per sample of the sounding (or fading) tone
    float level = 0;   // fade, 0..1
};

// Queues a tone to start at sample `at`, or once the tones before it have
// played; never in the past.
void QueueTone(Speaker& speaker, int frequency, double durationTicks, std::int64_t at);
// Fills `out` with the next samples (-1..1).
void RenderSpeaker(Speaker& speaker, std::span<float> out);

}  // namespace velm
