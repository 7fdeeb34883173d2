#include "game/sound/GameSounds.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/EngineContext.h"
#include "engine/platform/Vibration.h"
#include "game/rules/GameData.h"

using engine::AudioSystem;
using Operation = ArithmeticRule::Operation;

namespace {
// How long the phone vibrates (milliseconds) for the user's gate.
constexpr int kGateVibrationMs = 30;
// A fling's vibration grows with its strength from the shortest to the longest.
constexpr int kFlingVibrationMs = 10;
constexpr int kHardestFlingVibrationMs = 50;
// A pull sounds higher and louder up to this length; a fling below this strength is silent.
constexpr float kLoudestPull = 5.0f;
constexpr float kSilentFling = 0.02f;
// Balls meeting slower than this only graze; at this speed and above they knock the hardest.
constexpr float kGrazeSpeed = 1.0f;
constexpr float kHardestImpactSpeed = 15.0f;
// The timer ticks over its last seconds, a little higher each second.
constexpr int kTickingSeconds = 5;
}  // namespace

GameSounds::GameSounds() {
    AudioSystem* audio = &engine::Ctx().audio();
    _pull = audio->Load("Audio/Pull");
    _fling = audio->Load("Audio/Fling");
    _gateUp = audio->Load("Audio/GateUp");
    _gateDown = audio->Load("Audio/GateDown");
    _recolor = audio->Load("Audio/Recolor");
    _bump = audio->Load("Audio/Bump");
    _rankUp = audio->Load("Audio/RankUp");
    _timerTick = audio->Load("Audio/TimerTick");
    _win = audio->Load("Audio/Win");
    _lose = audio->Load("Audio/Lose");
    _click = audio->Load("Audio/Click");
    _playMusic = audio->LoadMusic("Audio/Music/Play");
    _resultMusic = audio->LoadMusic("Audio/Music/Result");
    _winJingle = audio->LoadMusic("Audio/Music/Win");
    _loseJingle = audio->LoadMusic("Audio/Music/Lose");
    audio->SetMusicLevel(kMusicLevel);
}

bool GameSounds::Quiet() {
    return engine::Ctx().audio().muted();
}

void GameSounds::LevelStarted() {
    _intense = false;
    engine::Ctx().audio().PlayMusic(_playMusic);
}

void GameSounds::Play(int effect, float gain, float pitch) {
    engine::Ctx().audio().Play(effect, gain, pitch);
}

void GameSounds::StartPull() {
    _lastPullSound = 0;
}

void GameSounds::Pull(float pullLength) {
    // A stretch each time the pull has grown by a step, higher the further it goes; pulling
    // back in only lowers the mark.
    if (pullLength < _lastPullSound) _lastPullSound = std::max(0.0f, pullLength - kPullStep * 0.5f);
    if (pullLength < _lastPullSound + kPullStep) return;
    _lastPullSound = pullLength;
    const float reach = std::min(pullLength, kLoudestPull) / kLoudestPull;
    Play(_pull, 0.5f + 0.5f * reach, 0.8f + 1.4f * reach);
}

void GameSounds::Fling(float strength) {
    strength = std::clamp(strength, 0.0f, 1.0f);
    if (strength < kSilentFling) return;
    Play(_fling, 0.25f + 0.75f * strength, 0.7f + 0.6f * strength);
    if (!Quiet())
        engine::Vibrate(
            static_cast<int>(kFlingVibrationMs + (kHardestFlingVibrationMs - kFlingVibrationMs) * strength));
}

void GameSounds::GatePassed(Operation operation, bool byUser) {
    const OperationInfo* row = GameData::Current().operations().Find(operation);
    if (!row) return;
    Play(row->raises ? _gateUp : _gateDown, byUser ? 1.0f : kOpponentGain);
    if (byUser && !Quiet()) engine::Vibrate(kGateVibrationMs);
}

void GameSounds::Recolored(bool byUser) {
    Play(_recolor, byUser ? 1.0f : kOpponentGain);
}

void GameSounds::BallsCollided(float impactSpeed) {
    if (impactSpeed < kGrazeSpeed) return;  // resting contact, a graze
    const float hardness = std::min(impactSpeed / kHardestImpactSpeed, 1.0f);
    Play(_bump, 0.2f + 0.8f * hardness, 1.15f - 0.3f * hardness);
}

void GameSounds::RankingSorted(int before, int now) {
    if (before > 0 && now > 0 && now < before) {
        Play(_rankUp, 1.0f, 1.0f + 0.1f * static_cast<float>(before - now - 1));
        if (!Quiet()) engine::VibratePattern({20, 40, 20});  // two taps
    }
}

void GameSounds::TimerShows(int seconds) {
    if (seconds == _lastTimerSecond) return;
    _lastTimerSecond = seconds;
    if (!_intense && seconds >= 1 && seconds <= kIntenseSeconds) {
        _intense = true;
        engine::Ctx().audio().SetMusicIntensity(1);
    }
    if (seconds >= 1 && seconds <= kTickingSeconds)
        Play(_timerTick, 1.0f, 1.0f + 0.08f * static_cast<float>(kTickingSeconds - seconds));
}

void GameSounds::Result(bool win) {
    Play(win ? _win : _lose, 1.0f);
    engine::Ctx().audio().PlayMusic(win ? _winJingle : _loseJingle, _resultMusic);
    if (win && !Quiet()) engine::VibratePattern({80, 60, 80, 60, 200});  // two taps and a long one
}

void GameSounds::Click() {
    Play(_click, 1.0f);
}
