#pragma once
// The camera filters of the horror levels (chromatic distortion, radial blur): full-screen filters that live on a camera's
// object and are switched on and off as a whole by their enabled flag (a disabled filter's
// render-image hook does not run). The game only switches them and sets their strength and
// centre in scenes; the look is this layer's business.
//
//   auto* blur = Camera::main(engine())->object().getComponent<RadialBlur>();
//   if (blur) blur->setEnabled(true);
//
// Each filter draws the camera's image through its own material (shader kShaderName, made
// on first use when no content declares it). Without image-effect support, or when the
// shader is unsupported, the image is passed through unchanged so the hook chain still
// reaches the camera's target.

#include <memory>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

class Material;
class Shader;

// The family's shared part. Field: "center" (viewport units, 0..1 from the bottom left).
class CameraFilter : public Component {
public:
  static constexpr const char* kTypeName = "CameraFilter";
  static void reflect(TypeBuilder<CameraFilter>& t);

  Vec2 center{0.5f, 0.5f};  // where the effect is centred, viewport units

  void onCameraImage(RenderTexture& source, RenderTexture& destination) override;

  // The filter's own material with this frame's values; nullptr without a Renderer module.
  // Valid from the first render on (or after this call).
  Material* material();

protected:
  CameraFilter() = default;
  virtual const char* shaderName() const = 0;
  virtual void declareProperties(Shader& shader) const = 0;  // for a shader made here
  virtual void writeProperties(Material& m) const = 0;

private:
  std::shared_ptr<Material> material_;
};

// A colour-fringe distortion: red and blue are pulled apart around `center` by `amount`.
// Material properties "_Amount" (float) and "_Center" (vector x, y).
class ChromaticDistortion : public CameraFilter {
public:
  static constexpr const char* kTypeName = "ChromaticDistortion";
  static void reflect(TypeBuilder<ChromaticDistortion>& t);
  static constexpr const char* kShaderName = "Hidden/ChromaticDistortion";

  float amount = 0.02f;  // fringe offset in viewport units at the screen's edge; 0 = none

protected:
  const char* shaderName() const override { return kShaderName; }
  void declareProperties(Shader& shader) const override;
  void writeProperties(Material& m) const override;
};

// A zoom blur: the image is smeared along lines through `center`.
// Material properties "_Strength" (float) and "_Center" (vector x, y).
class RadialBlur : public CameraFilter {
public:
  static constexpr const char* kTypeName = "RadialBlur";
  static void reflect(TypeBuilder<RadialBlur>& t);
  static constexpr const char* kShaderName = "Hidden/RadialBlur";

  float strength = 0.5f;  // 0 = no blur, 1 = a smear over the whole distance to the centre

protected:
  const char* shaderName() const override { return kShaderName; }
  void declareProperties(Shader& shader) const override;
  void writeProperties(Material& m) const override;
};

}  // namespace platform
