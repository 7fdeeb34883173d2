#pragma once
// The aim guide: while the user pulls, a dotted line in the player's colour runs from the ball
// along the way the release will fling it, as far as the ball is expected to roll, and stops
// at the first wall on the way. The dots are made once, at Awake, as children of this object
// (a white disc under a coloured one, so that they read on paint of the player's own colour).
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class PlayerView;

class AimGuideView : public engine::Component {
    ENGINE_COMPONENT(AimGuideView)
  public:
    float _spacing = 1.0f;    // world units between dots
    float _dotRadius = 0.3f;  // of the coloured disc; the white one is a third larger
    int _maxDots = 48;        // a longer guide spaces its dots wider

    // Lays the guide for a release of `ball` with `force` (as PlayerView::EndDrag takes it).
    void Show(const PlayerView& ball, engine::Vector3 force, engine::Color color);
    void Hide();

    bool visible() const { return _visible; }
    // The guide as last shown: unit direction in the x-z plane and length in world units.
    engine::Vector3 direction() const { return _direction; }
    float length() const { return _length; }
    // The first wall cut the guide short.
    bool stoppedAtWall() const { return _stoppedAtWall; }
    int dotsShown() const { return _dotsShown; }

    // How far a ball of the player template rolls on the floor after EndDrag(force): the
    // push gives v0 = |force| * step / mass; drag then takes it down as exp(-drag * t), which
    // alone would give v0 / drag; the slide before the ball rolls costs a nearly fixed part.
    // Both figures were measured on the ball template (see the ball-throw test).
    static float PredictRoll(float force, float mass, float drag, float step);
    // The distance the centre of a ball of `radius` can travel from `origin` along `direction`
    // before its sphere meets a wall (a solid collider without a moving body), at most `wanted`.
    static float ReachBeforeWall(engine::Vector3 origin, engine::Vector3 direction, float wanted,
                                 float radius, int layerMask, bool* stopped);

    void Awake() override;
    void OnDestroy() override;

  private:
    void MakeDots();

    std::vector<engine::Ref<engine::SceneObject>> _dots;
    std::shared_ptr<engine::Material> _colorMaterial;
    std::shared_ptr<engine::Material> _rimMaterial;
    bool _visible = false;
    bool _stoppedAtWall = false;
    engine::Vector3 _direction;
    float _length = 0;
    int _dotsShown = 0;
};
