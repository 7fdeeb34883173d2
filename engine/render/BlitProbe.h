#pragma once
// Finds out on the device, without reading pixels back, whether an in-place region blit
// (Graphics::BlitRegion of a render texture onto itself) would change any texel: the blit is
// made on a copy of that region, and the copy is compared with the original bit for bit,
// the differing texels counted by an occlusion query. The answer is read once the device has
// got to it, so asking costs no wait. For callers that would repeat a blit and want to know
// when it has stopped doing anything.
#include <memory>

#include "engine/core/Rect.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"

namespace engine {

class BlitProbe {
  public:
    BlitProbe() = default;
    ~BlitProbe();
    BlitProbe(const BlitProbe&) = delete;
    BlitProbe& operator=(const BlitProbe&) = delete;

    // What a probe of a target works in: a copy of the target's kind and an 8-bit target of
    // its size, and the comparing shader, made once up front (so that a probe made in the
    // frame a device is lost makes nothing and reports nothing).
    struct Scratch {
        std::shared_ptr<RenderTexture> copy, compare;
        static Scratch For(const RenderTexture& target);
        bool fits(const RenderTexture& target) const;
    };

    // Asks about BlitRegion(target, target, mat, uvRect) as the target and the textures that
    // mat reads are now. False when it cannot be asked: no GL device, a shader that does not
    // blend in place, scratch that does not fit the target, or a question still open.
    bool Start(const std::shared_ptr<RenderTexture>& target, Material& mat, Rect uvRect,
               const Scratch& scratch);
    bool pending() const { return pending_; }
    // True once the answer is in (the question is then closed); `changes` says whether the
    // blit would change a texel. False while the device is still at it.
    bool Poll(bool& changes);
    // Drops an open question.
    void Cancel() { pending_ = false; }

  private:
    unsigned query_ = 0;
    int generation_ = -1;
    bool pending_ = false;
    bool answered_ = false;  // known without the device (an empty region)
};

}  // namespace engine
