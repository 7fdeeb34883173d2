#include "game/sound/GameSounds.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/EngineContext.h"
#include "engine/platform/Vibration.h"

using engine::AudioSystem;
using Operation = ArithmeticRule::Operation;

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
    const float reach = std::min(pullLength, 5.0f) / 5.0f;
    Play(_pull, 0.5f + 0.5f * reach, 0.8f + 1.4f * reach);
}

void GameSounds::Fling(float strength) {
    strength = std::clamp(strength, 0.0f, 1.0f);
    if (strength < 0.02f) return;
    Play(_fling, 0.25f + 0.75f * strength, 0.7f + 0.6f * strength);
    if (!Quiet()) engine::Vibrate(static_cast<int>(10 + 40 * strength));
}

void GameSounds::GatePassed(Operation operation, bool byUser) {
    const bool rises = operation == Operation::Addition || operation == Operation::Multiplication;
    if (!rises && operation != Operation::Subtraction && operation != Operation::Division) return;
    Play(rises ? _gateUp : _gateDown, byUser ? 1.0f : kOpponentGain);
    if (byUser && !Quiet()) engine::Vibrate(30);
}

void GameSounds::Recolored(bool byUser) {
    Play(_recolor, byUser ? 1.0f : kOpponentGain);
}

void GameSounds::BallsCollided(float impactSpeed) {
    if (impactSpeed < 1.0f) return;  // resting contact, a graze
    const float hardness = std::min(impactSpeed / 15.0f, 1.0f);
    Play(_bump, 0.2f + 0.8f * hardness, 1.15f - 0.3f * hardness);
}

void GameSounds::RankingSorted(int before, int now) {
    if (before > 0 && now > 0 && now < before) {
        Play(_rankUp, 1.0f, 1.0f + 0.1f * static_cast<float>(before - now - 1));
        if (!Quiet()) engine::VibratePattern({20, 40, 20});
    }
}

void GameSounds::TimerShows(int seconds) {
    if (seconds == _lastTimerSecond) return;
    _lastTimerSecond = seconds;
    if (!_intense && seconds >= 1 && seconds <= kIntenseSeconds) {
        _intense = true;
        engine::Ctx().audio().SetMusicIntensity(1);
    }
    // The last five seconds, a little higher each second.
    if (seconds >= 1 && seconds <= 5) Play(_timerTick, 1.0f, 1.0f + 0.08f * static_cast<float>(5 - seconds));
}

void GameSounds::Result(bool win) {
    Play(win ? _win : _lose, 1.0f);
    engine::Ctx().audio().PlayMusic(win ? _winJingle : _loseJingle, _resultMusic);
    if (win && !Quiet()) engine::VibratePattern({80, 60, 80, 60, 200});
}

void GameSounds::Click() {
    Play(_click, 1.0f);
}
