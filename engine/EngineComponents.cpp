/*
 * Installs the asset loaders and then enters the engine's component types in the shared registry.
 * Each entry pairs a C++ type with a text key, here the class name. The layers above add their own
 * types to the same registry after calling this function.
 */
#include "engine/EngineComponents.h"

#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Renderer.h"
#include "engine/render/WorldText.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/DataLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/VerticalLayout.h"

namespace engine {

void RegisterEngineComponents() {
    // Loaders first: every Resources made afterwards starts with them.
    DataLoader::InstallAsTemplateLoader();
    // These two calls depend on the same order as the one above: a Resources made before them
    // would start without the render asset and font loaders.
    RegisterRenderAssetLoaders();
    RegisterFontLoader();
    auto& registry = ComponentRegistry::Instance();
    // The template argument picks the C++ type and the string is its key. The two are independent,
    // so renaming a class does not change the key, and changing the key affects data that names
    // the component by it, such as "type": "Animator".
    registry.Register<Animator>("Animator");
    registry.Register<BoxCollider>("BoxCollider");
    registry.Register<CapsuleCollider>("CapsuleCollider");
    registry.Register<BoxCollider2D>("BoxCollider2D");
    registry.Register<CircleCollider2D>("CircleCollider2D");
    registry.Register<PolygonCollider2D>("PolygonCollider2D");
    registry.Register<RigidBody>("RigidBody");
    registry.Register<SphereCollider>("SphereCollider");
    registry.Register<Camera>("Camera");
    registry.Register<LineRenderer>("LineRenderer");
    registry.Register<ParticleSystem>("ParticleSystem");
    registry.Register<ParticleSystemRenderer>("ParticleSystemRenderer");
    registry.Register<MeshRenderer>("MeshRenderer");
    registry.Register<WorldText>("WorldText");
    registry.Register<Button>("Button");
    registry.Register<Canvas>("Canvas");
    registry.Register<CanvasGroup>("CanvasGroup");
    registry.Register<Image>("Image");
    registry.Register<RawImage>("RawImage");
    registry.Register<Slider>("Slider");
    registry.Register<TextLabel>("TextLabel");
    registry.Register<VerticalLayout>("VerticalLayout");
}

}  // namespace engine
