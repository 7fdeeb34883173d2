/*
 * Turns resource paths into files, template trees and shared assets. Each Resources copies the
 * process-wide default loaders when it is made, then calls them on the first request for a path
 * and answers later requests from its caches. A loader's failure is cached with its reason too,
 * until ClearCache. Template roots are plain pointers into the template store, while assets are
 * held by shared pointer.
 */
#include "engine/scene/Resources.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeindex>

#include "engine/core/EngineContext.h"
#include "engine/core/InputBudget.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
Resources::TemplateLoader& DefaultTemplateLoader() {
    static Resources::TemplateLoader loader;
    return loader;
}
std::map<std::string, Resources::AssetLoader>& DefaultAssetLoaders() {
    static std::map<std::string, Resources::AssetLoader> loaders;
    return loaders;
}
}  // namespace

// The defaults are copied, so one installed later does not reach a Resources that already exists.
Resources::Resources(std::string assetRoot)
    : assetRoot_(std::move(assetRoot)),
      templateLoader_(DefaultTemplateLoader()),
      assetLoaders_(DefaultAssetLoaders()) {}

std::string Resources::DefaultAssetRoot() {
    if (const char* env = std::getenv("PA_ASSET_DIR"); env && *env) return env;
#ifdef PA_ASSET_DIR
    return PA_ASSET_DIR;
#else
    return "assets";
#endif
}

std::string ComponentTypeName(const std::type_info& type) {
    // The registered data name comes first; an unregistered type falls back to its demangled C++
    // name, or to the raw one if demangling fails. The demangled buffer comes from malloc, hence
    // the free, which accepts null.
    if (auto* ct = ComponentRegistry::Instance().Find(std::type_index(type))) return ct->name;
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : type.name();
    std::free(name);
    return out;
}

void Resources::SetDefaultTemplateLoader(TemplateLoader loader) {
    DefaultTemplateLoader() = std::move(loader);
}
void Resources::RegisterDefaultAssetLoader(const std::string& kind, AssetLoader loader) {
    DefaultAssetLoaders()[kind] = std::move(loader);
}

std::string Resources::FilePath(const std::string& resourcePath, const std::string& extension,
                                std::string* error) const {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return std::string();
    };
    if (resourcePath.empty()) return fail("empty resource path");
    if (resourcePath[0] == '/' || resourcePath[0] == '\\')
        return fail("resource path '" + CutForMessage(resourcePath, budget::kEchoPathBytes) +
                    "' is absolute");
    size_t start = 0;
    // Checks one part at a time, splitting at either kind of slash: "a/../b" is refused for its
    // middle part, while "a..b" passes as an ordinary name. With "a/" start reaches the size, the
    // last part is empty and the loop ends.
    while (start <= resourcePath.size()) {
        size_t slash = resourcePath.find_first_of("/\\", start);
        std::string part =
            resourcePath.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..")
            return fail("resource path '" + CutForMessage(resourcePath, budget::kEchoPathBytes) +
                        "' leaves the asset folder");
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    std::string file = assetRoot_ + "/" + resourcePath;
    if (!extension.empty()) file += "." + extension;
    return file;
}

SceneObject* Resources::LoadTemplate(const std::string& path, std::string* error) {
    auto it = templates_.find(path);
    // A null root in the cache marks an earlier failure, so presence in the map, not the pointer,
    // decides whether the loader runs.
    if (it != templates_.end()) {
        if (!it->second && error) *error = templateErrors_[path];
        return it->second;
    }
    std::string why;
    SceneObject* root = nullptr;
    if (!templateLoader_)
        why = "no template loader is installed";
    else
        root = templateLoader_(*this, path, why);
    if (!root && why.empty())
        why = "template '" + CutForMessage(path, budget::kEchoPathBytes) + "' not found";
    if (!root && error) *error = why;
    if (!root) templateErrors_[path] = why;
    templates_[path] = root;
    return root;
}

std::shared_ptr<void> Resources::LoadAsset(const std::string& kind, const std::string& path,
                                           std::string* error) {
    auto key = std::make_pair(kind, path);
    auto it = assets_.find(key);
    // Looked up before the errors, so an asset put in by AddAsset after a failed load is found.
    if (it != assets_.end()) return it->second;
    if (auto failed = assetErrors_.find(key); failed != assetErrors_.end()) {
        if (error) *error = failed->second;
        return nullptr;
    }
    auto lit = assetLoaders_.find(kind);
    // Not recorded in assetErrors_, so the same path can still load once a loader for its kind is
    // registered.
    if (lit == assetLoaders_.end()) {
        if (error) *error = "no loader for assets of kind " + kind;
        return nullptr;
    }
    std::string why;
    std::shared_ptr<void> asset;
    try {
        asset = lit->second(*this, path, why);
    } catch (const std::exception& e) {
        // A loader's fault stays with its asset (whatever file asked for it).
        asset = nullptr;
        why = kind + " '" + CutForMessage(path, budget::kEchoPathBytes) + "' cannot be read: " + e.what();
    }
    if (!asset) {
        if (why.empty()) why = kind + " '" + CutForMessage(path, budget::kEchoPathBytes) + "' not found";
        if (error) *error = why;
        assetErrors_[key] = why;
        return nullptr;
    }
    assets_[key] = asset;
    return asset;
}

Scene& Resources::templateStore() const {
    return templateStore_ ? *templateStore_ : Ctx().templates();
}

void Resources::ClearCache() {
    // templateStore() falls back to Ctx(), so without a store of its own it is asked only while a
    // context is current; otherwise the roots are just forgotten here.
    for (auto& [path, root] : templates_)
        if (root && (templateStore_ || EngineContext::HasCurrent())) templateStore().DestroyImmediate(root);
    templates_.clear();
    assets_.clear();
    templateErrors_.clear();
    assetErrors_.clear();
}

}  // namespace engine
