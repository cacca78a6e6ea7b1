// The PC speaker as a stream of samples: tones play one after another for
// their exact number of samples, as a band-limited square wave that fades
// in from silence and out to it, so even a tone of 130 samples sounds clean.
#pragma once

#include <cstdint>
#include <deque>
#include <span>

namespace velm {

inline constexpr int kSampleRate = 48000;
inline constexpr int kSpeakerRamp = 32;         // samples to fade in or out (0.7 ms)
inline constexpr float kSpeakerVolume = 0.25f;  // of full scale

struct ToneEvent {
    int frequency = 0;  // Hz; 0 or out of hearing range plays silence
    std::int64_t samples = 0;
};

struct Speaker {
    std::deque<ToneEvent> queue;  // what is still to play; the front is playing
    // The exact end of everything queued since the speaker last fell silent,
    // in samples; each tone takes its share rounded, so durations add up.
    double runEnd = 0;
    std::int64_t runSamples = 0;
    double phase = 0;  // 0..1 within the square wave's period
    double step = 0;   // phase advance per sample of the sounding (or fading) tone
    float level = 0;   // fade, 0..1
};

// Queues a tone after those still playing.
void QueueTone(Speaker& speaker, int frequency, double durationTicks);
// Fills `out` with the next samples (-1..1).
void RenderSpeaker(Speaker& speaker, std::span<float> out);
// Samples of the queued tones not yet played.
std::int64_t SamplesQueued(const Speaker& speaker);

}  // namespace velm
