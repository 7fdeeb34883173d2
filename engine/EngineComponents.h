#pragma once
// Registers the engine's own components (colliders, renderers, cameras, UI, animator) with the
// component registry, and installs the loaders of data files, meshes, textures, materials,
// render textures and fonts that every Resources made afterwards starts with. Call it once
// before making an engine context (the layers above call it from their own registration;
// engine tests from their main); calling it again does nothing. A new component of the engine
// is added to the list in EngineComponents.cpp.
namespace engine {

void RegisterEngineComponents();

}  // namespace engine
