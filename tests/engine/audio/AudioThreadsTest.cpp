// The audio ring and the mixer across the two threads that use them: the game thread queues
// and registers, the audio thread takes and mixes, at the same time. Besides the suite, CI runs
// these under ThreadSanitizer (tests/CMakeLists.txt, PA_TSAN_AUDIO), which reports any access
// the two threads make to the same memory without ordering.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/SpscRing.h"

using namespace engine;

namespace {

struct Item {
    uint64_t number = 0;
    uint64_t check = 0;  // written with the number, so a torn or stale slot shows
};

std::shared_ptr<AudioClip> Tone(float volume, float seconds) {
    ClipDesc d;
    d.duration = seconds;
    d.volume = volume;
    d.attack = 0.001f;
    d.decay = 0;
    d.sustain = 1;
    d.release = 0.001f;
    d.minInterval = 0;
    d.maxVoices = 64;
    return RenderClip(d, 44100, "Tone");
}

// Every queued start ends as a start or as a start refused; a voice stolen for a new one is
// neither (it was started before).
struct Counter : MixObserver {
    int64_t started = 0, refused = 0, stolen = 0;
    void OnVoiceStarted(int, float, float, int64_t) override { ++started; }
    void OnVoiceDropped(int, VoiceDrop why, int64_t) override {
        ++(why == VoiceDrop::Stolen ? stolen : refused);
    }
};

}  // namespace

TEST(AudioThreads, TheRingHandsOverEveryItemInOrderAcrossTwoThreads) {
    constexpr uint64_t kItems = 200000;
    SpscRing<Item, 64> ring;  // small, so that both the full and the empty side are hit often
    std::vector<uint64_t> bad;
    std::thread consumer([&] {
        uint64_t expected = 1;
        Item item;
        while (expected <= kItems) {
            if (!ring.Pop(item)) {
                std::this_thread::yield();
                continue;
            }
            if (item.number != expected || item.check != ~item.number) bad.push_back(expected);
            ++expected;
        }
    });
    uint64_t fullSeen = 0;
    for (uint64_t n = 1; n <= kItems; ++n) {
        while (!ring.Push(Item{n, ~n})) {
            ++fullSeen;
            std::this_thread::yield();
        }
    }
    consumer.join();
    EXPECT_TRUE(bad.empty()) << bad.size() << " items out of order or torn, first at " << bad.front();
    Item left;
    EXPECT_FALSE(ring.Pop(left));
    EXPECT_GT(fullSeen, 0u) << "the producer never found the ring full: the case did not test it";
}

TEST(AudioThreads, TheMixerTakesEveryStartWhileClipsAreAddedAndPlayedFromTheGameThread) {
    Mixer mixer({.sampleRate = 44100, .voices = 8});
    const int first = mixer.AddClip(Tone(0.9f, 0.05f));
    ASSERT_GE(first, 0);
    std::atomic<bool> stop{false};
    Counter counter;
    float loudest = 0;
    bool finite = true;
    std::thread audio([&] {
        std::vector<float> block(256);
        while (!stop.load(std::memory_order_acquire)) {
            mixer.Mix(block.data(), static_cast<int>(block.size()), &counter);
            for (float s : block) {
                finite = finite && std::isfinite(s);
                loudest = std::max(loudest, std::fabs(s));
            }
        }
    });
    // The game thread: registers more clips while the audio thread mixes, and plays them all.
    int64_t accepted = 0;
    std::vector<int> clips = {first};
    for (int i = 0; i < 20000; ++i) {
        if (i % 500 == 0 && mixer.clipCount() < Mixer::kMaxClips)
            clips.push_back(mixer.AddClip(Tone(0.2f + 0.02f * (i / 500), 0.02f)));
        accepted += mixer.Play(clips[i % clips.size()], 1.0f, 1.0f + 0.1f * (i % 5));
        if (i % 1000 == 0) mixer.SetMasterGain(i % 2000 == 0 ? 0.5f : 1.0f);
        if (i % 64 == 0) std::this_thread::yield();
    }
    stop.store(true, std::memory_order_release);
    audio.join();
    // What is still queued is taken on this thread now that the other has stopped.
    std::vector<float> block(256);
    mixer.Mix(block.data(), static_cast<int>(block.size()), &counter);
    EXPECT_GT(accepted, 0);
    EXPECT_EQ(counter.started + counter.refused, accepted) << "a queued start was lost or taken twice";
    EXPECT_GT(counter.stolen, 0) << "eight voices were never all busy: the case did not test stealing";
    EXPECT_EQ(mixer.voicesStarted(), counter.started);
    EXPECT_TRUE(finite);
    EXPECT_LE(loudest, mixer.ceiling() + 1e-6f);
}
