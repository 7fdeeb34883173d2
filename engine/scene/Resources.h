#pragma once
// Loading by resource path. "LevelViews/Arena01" names assets/LevelViews/Arena01.json.
// Templates are object trees kept in the template store, loaded once and then cached; assets
// (materials, meshes, textures, fonts, ...) are loaded by the loader of their kind and cached.
// Resource paths are relative and may not leave the asset folder.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>

#include "engine/scene/Fields.h"
#include "engine/scene/SceneObject.h"

namespace engine {

class SceneObject;
class Scene;

class Resources {
  public:
    using TemplateLoader =
        std::function<SceneObject*(Resources&, const std::string& path, std::string& error)>;
    using AssetLoader =
        std::function<std::shared_ptr<void>(Resources&, const std::string& path, std::string& error)>;

    explicit Resources(std::string assetRoot = DefaultAssetRoot());

    // PA_ASSET_DIR from the environment, else the folder the build was configured with.
    static std::string DefaultAssetRoot();
    const std::string& assetRoot() const { return assetRoot_; }
    void SetAssetRoot(std::string root) { assetRoot_ = std::move(root); }

    // The file of a resource path with an extension ("json"), or empty (with a reason) when
    // the path is absolute, empty, or climbs out of the asset folder.
    std::string FilePath(const std::string& resourcePath, const std::string& extension,
                         std::string* error = nullptr) const;

    // The loaders every new Resources starts with, installed by RegisterEngineComponents()
    // (the data loader for templates, the renderer for its asset kinds, fonts). They are kept
    // process-wide, like the component registry: they are code (which function reads a kind),
    // not state of a game, set once at start-up before any context runs and only read after.
    static void SetDefaultTemplateLoader(TemplateLoader loader);
    static void RegisterDefaultAssetLoader(const std::string& kind, AssetLoader loader);

    void SetTemplateLoader(TemplateLoader loader) { templateLoader_ = std::move(loader); }
    void RegisterAssetLoader(const std::string& kind, AssetLoader loader) {
        assetLoaders_[kind] = std::move(loader);
    }

    // The root of the template at `path`, or null; `error` tells why.
    SceneObject* LoadTemplate(const std::string& path, std::string* error = nullptr);
    // The component of type T on the template's root, or null.
    template <class T>
    T* Load(const std::string& path, std::string* error = nullptr);

    std::shared_ptr<void> LoadAsset(const std::string& kind, const std::string& path,
                                    std::string* error = nullptr);
    template <class T>
    std::shared_ptr<T> LoadAsset(const std::string& path, std::string* error = nullptr) {
        return std::static_pointer_cast<T>(LoadAsset(AssetTraits<T>::name, path, error));
    }
    // Adds an asset made in code under a path, as if it had been loaded.
    void AddAsset(const std::string& kind, const std::string& path, std::shared_ptr<void> asset) {
        assets_[{kind, path}] = std::move(asset);
    }

    // The scene that templates are loaded into: the owning context's template store (set by
    // the context), else the current context's.
    Scene& templateStore() const;
    void SetTemplateStore(Scene& store) { templateStore_ = &store; }
    // The templates being loaded right now, to catch files that refer to each other in a circle.
    std::set<std::string>& templatesBeingLoaded() { return loading_; }

    void ClearCache();

  private:
    std::string assetRoot_;
    Scene* templateStore_ = nullptr;
    std::set<std::string> loading_;
    TemplateLoader templateLoader_;
    std::map<std::string, AssetLoader> assetLoaders_;
    std::map<std::string, SceneObject*> templates_;
    std::map<std::pair<std::string, std::string>, std::shared_ptr<void>> assets_;
    // Why a template or an asset failed: it is not tried again, and every later request gets the
    // same reason.
    std::map<std::string, std::string> templateErrors_;
    std::map<std::pair<std::string, std::string>, std::string> assetErrors_;
};

// The data name of a component type ("LevelView"), for messages.
std::string ComponentTypeName(const std::type_info& type);

}  // namespace engine

#include "engine/scene/SceneObject.h"

template <class T>
T* engine::Resources::Load(const std::string& path, std::string* error) {
    SceneObject* root = LoadTemplate(path, error);
    if (!root) return nullptr;
    T* c = root->GetComponent<T>();
    if (!c && error)
        *error = "template '" + path + "' has no " + ComponentTypeName(typeid(T)) + " on its root";
    return c;
}
