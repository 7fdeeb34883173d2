#pragma once
// The renderer's asset kinds ("Mesh", "Texture", "Material", "RenderTexture"), loaded by
// resource path; RenderAssets.cpp describes each kind's data.
namespace engine {

// Installs the loaders of the renderer's kinds for every Resources made afterwards.
void RegisterRenderAssetLoaders();

}  // namespace engine
