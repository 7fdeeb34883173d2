#pragma once
// Something a camera draws: its object's layer picks the cameras, its materials the shaders.
// Every slot of sharedMaterials is drawn once. material() / materials() hand out this
// renderer's own counted copies (made on the first call, then kept and drawn); the taker
// releases them with Material::Destroy.
#include <memory>
#include <vector>

#include "engine/core/Matrix4x4.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

class Camera;
class Mesh;

// What a renderer needs to know about the camera drawing it.
struct RenderView {
    const Camera* camera = nullptr;
    Matrix4x4 viewProjection;
    Vector3 position, forward, right, up;
};

class Renderer : public Component {
  public:
    std::vector<std::shared_ptr<Material>> sharedMaterials;
    int sortingOrder = 0;

    std::shared_ptr<Material> sharedMaterial() const {
        return sharedMaterials.empty() ? nullptr : sharedMaterials[0];
    }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    std::shared_ptr<Material> material();
    std::vector<std::shared_ptr<Material>> materials();

    // True when a draw now would put nothing on the target (no mesh, no live particles): the
    // render system then skips the renderer before any other work.
    virtual bool HasNothingToDraw() const { return false; }
    // The world box that holds everything a draw puts on the target; false when not known (the
    // renderer is then drawn wherever the camera looks).
    virtual bool WorldBounds(Vector3& /*min*/, Vector3& /*max*/) const { return false; }
    // Drawing, called by the render system for each material slot.
    virtual void PrepareDraw(const RenderView&) {}
    virtual void Draw(const RenderView& view, size_t slot, Material& mat) = 0;
    // World position used to sort transparent draws back to front.
    virtual Vector3 sortPosition() const;

    // Where the render system last found this renderer's world box in a view, kept with the
    // box and the view-projection it was worked out from (bit for bit): while both are the
    // same, so is all of it.
    struct ViewPlacement {
        bool known = false;
        Vector3 boxMin, boxMax;
        Matrix4x4 viewProjection;
        bool outsideView = false;              // wholly beyond one side of the view volume
        bool behind = false;                   // a corner at or behind the camera's plane
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // else: the box's image bounds (viewport units)
    };
    mutable ViewPlacement viewPlacement;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    template <class T>
    static void DescribeRendererFields(FieldList<T>& f) {
        f.template Add<std::vector<std::shared_ptr<Material>>>("materials", &T::sharedMaterials);
        f.template Add<int>("sortingOrder", &T::sortingOrder);
    }

  protected:
    // Binds mat with the camera's uniforms and draws mesh with the given model matrix.
    // `mainTexGl` (a raw GL texture, e.g. a glyph atlas) replaces "_MainTex" when not 0.
    static void DrawMesh(const RenderView& view, const Mesh& mesh, const Matrix4x4& model, Material& mat,
                         unsigned mainTexGl = 0);

  private:
    std::shared_ptr<Material> OwnCopy(size_t slot);
    std::vector<std::weak_ptr<Material>> own_;
};

class MeshRenderer : public Renderer {
    ENGINE_COMPONENT(MeshRenderer)
  public:
    std::shared_ptr<Mesh> mesh;
    bool HasNothingToDraw() const override;
    bool WorldBounds(Vector3& min, Vector3& max) const override;
    void Draw(const RenderView& view, size_t slot, Material& mat) override;
    Vector3 sortPosition() const override;

  private:
    // The last world box with the world matrix and mesh bounds it came from (bit for bit).
    struct KeptBounds {
        bool known = false;
        Matrix4x4 world;
        Vector3 meshMin, meshMax, min, max;
    };
    mutable KeptBounds bounds_;
};

}  // namespace engine
