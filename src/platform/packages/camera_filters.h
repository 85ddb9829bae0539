#pragma once
// Stand-ins for the camera filter package: full-screen filters that live on a camera's
// object and are switched on and off as a whole by their enabled flag. The game only
// switches them; the look is this layer's business.

#include <memory>

#include "platform/core/component.h"

namespace platform {

class Material;

// A colour-fringe distortion: the camera's image is drawn through a material whose
// "_Amount" is the fringe offset.
class ChromaticDistortion : public Component {
public:
  static constexpr const char* kTypeName = "ChromaticDistortion";
  static void reflect(TypeBuilder<ChromaticDistortion>& t);

  float amount = 0.02f;  // fringe offset in viewport units, 0 = none

  void onRenderImage(RenderTexture& source, RenderTexture& destination) override;

  static constexpr const char* kShaderName = "Hidden/ChromaticDistortion";

private:
  std::shared_ptr<Material> material_;
};

}  // namespace platform
