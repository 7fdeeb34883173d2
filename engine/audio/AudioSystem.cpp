/*
 * Joins one mixer to one output and maps effect paths to the mixer's clip indices. Load reads,
 * validates and renders a description, and the index it returns is what Play queues. An output is
 * in place from the constructor on, so no method checks it for null. Mute and volume are kept
 * apart and meet only in the master gain.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/RecordingOutput.h"
#include "engine/core/EngineContext.h"
#include "engine/scene/DataLoader.h"
#include "engine/scene/Resources.h"

namespace engine {

AudioSystem::AudioSystem(MixerDef def) : mixer_(def), output_(std::make_unique<SilentOutput>()) {
    std::string unused;
    output_->Start(mixer_, unused);
}

AudioSystem::~AudioSystem() {
    output_->Stop();
}

void AudioSystem::SetOutput(std::unique_ptr<AudioOutput> output, Log& log) {
    // The old output stops first, so that two outputs do not pull from the one mixer at once.
    output_->Stop();
    output_ = output ? std::move(output) : std::make_unique<SilentOutput>();
    std::string error;
    if (!output_->Start(mixer_, error)) {
        log.Info("[Audio] No audio device (" + (error.empty() ? std::string("unknown reason") : error) +
                 "): running silent");
        output_ = std::make_unique<SilentOutput>();
        output_->Start(mixer_, error);
    }
}

int AudioSystem::Load(const std::string& path, DataError* error) {
    if (auto it = loaded_.find(path); it != loaded_.end()) return it->second;
    int index = -1;
    DataError e;
    ClipDesc desc;
    static const FieldType type = MakeFieldType<ClipDesc>();
    if (DataLoader::LoadValue(Ctx().resources(), path, type, &desc, &e)) {
        if (std::string pointer, message; !desc.Validate(pointer, message)) {
            e = DataError{path + ".json", pointer, 0, 0, message};
            Ctx().log.Error(e.ToString());
        } else {
            index = mixer_.AddClip(RenderClip(desc, mixer_.sampleRate(), path));
            if (index < 0) {
                e = DataError{path + ".json", "", 0, 0, "too many sound effects"};
                Ctx().log.Error(e.ToString());
            }
        }
    }
    if (index < 0 && error) *error = e;
    // Failures are stored as -1 too, so a bad path is neither read nor logged again; a repeated
    // call returns -1 but leaves error untouched.
    loaded_[path] = index;
    return index;
}

void AudioSystem::Play(int effect, float gain, float pitch) {
    if (muted_ || effect < 0) return;
    mixer_.Play(effect, gain, pitch);
}

void AudioSystem::SetMuted(bool muted) {
    // volume_ stays as it is, so unmuting brings back the last volume set, even one set while
    // muted.
    muted_ = muted;
    ApplyMaster();
}

void AudioSystem::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    ApplyMaster();
}

void AudioSystem::ApplyMaster() {
    mixer_.SetMasterGain(muted_ ? 0.0f : volume_);
}

RecordingOutput* AudioSystem::recording() {
    return dynamic_cast<RecordingOutput*>(output_.get());
}

}  // namespace engine
