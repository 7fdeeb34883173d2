#pragma once
// Registers the kit's components with the component registry, after those of the layers
// below. Call it once before loading data (the app at start, each test binary in its main);
// calling it again does nothing. A new component of this layer is added to KitComponents.cpp.
namespace Tessel::Scripts {

void RegisterKitComponents();

}  // namespace Tessel::Scripts
