// An object tree (a layout, a template, the scene): loaded from any text, copied as the game
// copies a template, and torn down again.
// fuzz-seeds: assets/scene.json assets/LevelViews assets/Templates assets/Debug
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzContext.h"
#include "engine/scene/DataLoader.h"
#include "engine/scene/SceneObject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& ctx = FuzzContext();
    std::string text(reinterpret_cast<const char*>(data), size);
    engine::DataError error;
    engine::SceneObject* root =
        engine::DataLoader::LoadText(ctx.scene(), ctx.resources(), text, "Fuzz.json", nullptr, &error);
    if (root) {
        engine::SceneObject* copy = ctx.scene().Instantiate(*root);
        ctx.scene().DestroyImmediate(copy);
        ctx.scene().DestroyImmediate(root);
    } else if (error.file != "Fuzz.json" || error.message.empty()) {
        __builtin_trap();  // every refusal names its file and says what is wrong
    }
    return 0;
}
