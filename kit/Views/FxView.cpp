#include "kit/Views/FxView.h"

#include "engine/loop/StepRoutineBody.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ComponentRegistry.h"

namespace Tessel::Scripts::Views {

using namespace engine;

void FxView::DescribeFields(FieldList<FxView>& f) {
    f.Add("_particles", &FxView::_particles);
}

void FxView::Initialize() {
    _playing = false;
    _requestStop = false;
    ReleaseMaterials();
}

StepRoutine FxView::CoPlay() {
    // The view may be destroyed while this routine waits on another component: check it after
    // every wait through a reference that knows.
    Ref<FxView> self(this);
    // Each play takes its own number: if play 1 is waiting when play 2 starts, _playId becomes 2,
    // and play 1 returns when it next finds its system alive, leaving flags and objects to play 2.
    const uint64_t playId = ++_playId;
    _playing = true;
    _requestStop = false;
    SetActiveAll(true);
    StartEmit();

    // Waiting in list order still ends with the last death, since systems that died meanwhile are
    // passed without a frame's wait.
    for (size_t i = 0; i < _particles.size(); ++i) {
        while (true) {
            if (!self) co_return;
            ParticleSystem* ps = _particles[i].get();
            // A system that no longer exists counts as finished.
            if (!ps || !ps->IsAlive(true)) break;
            if (_requestStop || _playId != playId) co_return;
            co_await NextFrame{};
        }
    }
    SetActiveAll(false);
    _playing = false;
    _requestStop = false;
}

void FxView::StartEmit() {
    for (auto& p : _particles)
        if (p) p->Play(true);
}

void FxView::StopEmit() {
    for (auto& p : _particles)
        if (p) p->Stop(true);
}

void FxView::SetColor(Color color) {
    for (auto& p : _particles) {
        if (!p) continue;
        Color previous = p->main.startColor;
        p->main.startColor = Color(color.r, color.g, color.b, previous.a);
    }
}

void FxView::OverrideMaterialColor(Color color) {
    for (auto& p : _particles) {
        if (!p) continue;
        if (auto m = GetMaterial(*p)) m->SetColor(color);
    }
}

void FxView::OverrideMaterialQueue(int value) {
    for (auto& p : _particles) {
        if (!p) continue;
        if (auto m = GetMaterial(*p)) m->SetRenderQueue(value);
    }
}

void FxView::SetActiveAll(bool enable) {
    for (auto& p : _particles)
        if (p) p->sceneObject().SetActive(enable);
}

std::shared_ptr<Material> FxView::GetMaterial(ParticleSystem& particle) {
    auto it = _materialMap.find(particle.instanceId());
    if (it != _materialMap.end()) return it->second;
    auto* renderer = particle.sceneObject().GetComponent<Renderer>();
    if (!renderer) return nullptr;
    auto m = renderer->material();
    // Only a material that was found is cached, so a system without one is looked up again on the
    // next call.
    if (m) _materialMap[particle.instanceId()] = m;
    return m;
}

void FxView::ReleaseMaterials() {
    for (auto& [id, m] : _materialMap) Material::Destroy(m);
    _materialMap.clear();
}

void FxView::OnDestroy() {
    ReleaseMaterials();
}

}  // namespace Tessel::Scripts::Views
