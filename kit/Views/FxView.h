#pragma once
// Handle on one particle effect made of several particle systems: play it once to the end as a
// step routine, switch its emission on and off in place, or recolour it through the start
// colour or through per-effect copies of the particle materials.
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/loop/StepRoutine.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Tessel::Scripts::Views {

class FxView : public engine::Component {
    ENGINE_COMPONENT(FxView)
  public:
    // The systems of this effect, in order (authored in the template).
    std::vector<engine::Ref<engine::ParticleSystem>> _particles;

    void Initialize();
    // Plays the effect once: starts every system and ends when all of them are dead, or early
    // (without clean-up) on a stop request or when a newer play of this view has begun.
    engine::StepRoutine CoPlay();
    void Stop() { _requestStop = true; }
    void StartEmit();
    void StopEmit();
    // New start colour: red, green and blue of `color`, each system's own start alpha.
    void SetColor(engine::Color color);
    void OverrideMaterialColor(engine::Color color);
    void OverrideMaterialQueue(int value);

    bool playing() const { return _playing; }
    // Material copies made so far (one per system with a renderer that was overridden).
    size_t materialCount() const { return _materialMap.size(); }

    void OnDestroy() override;

  private:
    void SetActiveAll(bool enable);
    std::shared_ptr<engine::Material> GetMaterial(engine::ParticleSystem& particle);
    void ReleaseMaterials();

    std::map<int, std::shared_ptr<engine::Material>> _materialMap;  // by particle system instance id
    bool _playing = false;
    bool _requestStop = false;
    uint64_t _playId = 0;  // bumped by every CoPlay; an older play that sees a newer id bows out
};

}  // namespace Tessel::Scripts::Views
