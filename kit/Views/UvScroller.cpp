#include "kit/Views/UvScroller.h"

#include "engine/core/EngineContext.h"
#include "engine/scene/ComponentRegistry.h"

namespace Tessel::Scripts::Views {

using namespace engine;

void UvScroller::DescribeFields(FieldList<UvScroller>& f) {
    f.Add("_material", &UvScroller::_material)
        .Add("_speedX", &UvScroller::_speedX)
        .Add("_speedY", &UvScroller::_speedY);
}

void UvScroller::Start() {
    if (_material) _offset = _material->mainTextureOffset();
}

void UvScroller::Update() {
    if (!_material) return;
    float dt = context().time.deltaTime;
    _offset.x += _speedX * dt;
    _offset.y += _speedY * dt;
    _material->SetMainTextureOffset(_offset);
}

void UvScroller::OnDisable() {
    // Only the material goes back to zero; _offset is kept, so scrolling later resumes where it
    // stopped.
    if (_material) _material->SetMainTextureOffset(Vector2::zero());
}

}  // namespace Tessel::Scripts::Views
