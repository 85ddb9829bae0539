#pragma once
// Shader warm-up and the white covers. Phones compile a shader the first time it draws,
// which stalls that frame; so while a level comes up the camera hides behind an opaque
// cover and every listed shader is drawn once, one per frame, on a cube the player cannot
// see. The cover then fades away. The same cover, in white, serves as the white fade-in
// after a rebirth and the white fade-out at a level exit.

#include <memory>
#include <vector>

#include "platform/core/engine.h"

namespace platform {
class Material;
class Shader;
}  // namespace platform

namespace game {

class ShaderDatabase : public platform::Component {
public:
  static constexpr const char* kTypeName = "ShaderDatabase";
  static void reflect(platform::TypeBuilder<ShaderDatabase>& t);

  // ---- settable fields ----
  std::vector<std::shared_ptr<platform::Shader>> shaders;  // drawn once each; may hold empty entries
  bool cookShadersOnMobiles = true;
  // Every cover uses this one material; it needs a colour property "_TintColor".
  std::shared_ptr<platform::Material> cookShadersCover;

  // Timed routines other components start by message ("WhiteIn", "WhiteOut").
  platform::Routine WhiteIn();   // white to clear, about 4 s
  platform::Routine WhiteOut();  // clear to white, about 4 s

  void onCreate() override;
  platform::Routine startTimed() override;

  // The cover object now in use (the latest one made), or absent.
  platform::ObjectRef coverObject() const { return cookShadersObject; }

  static constexpr const char* kTintColor = "_TintColor";

private:
  platform::Routine warmUp(platform::ObjectRef cover);
  // A cube in front of the camera lens with the cover material; becomes cookShadersObject.
  platform::ObjectRef createCover();
  void tint(platform::Color c);

  platform::ObjectRef cookShadersObject;
  platform::ObjectRef warmUpCover_;  // the black cover made at creation, whatever came later
};

}  // namespace game
