#pragma once
#include <array>
#include <cstdint>

#include "platform/draw/draw_list.h"
#include "platform/draw/frame_view.h"
#include "platform/media/render_stats.h"

namespace platform {

// The 3D part of a frame: the primitives (one instanced draw per mesh, detail and winding),
// the sky gradient where they left room, then the blob shadows over them. Needs a current GL
// context for its whole life.
class GlScenePass {
 public:
  GlScenePass();
  ~GlScenePass();
  GlScenePass(const GlScenePass&) = delete;
  GlScenePass& operator=(const GlScenePass&) = delete;
  [[nodiscard]] bool ok() const { return meshProgram_ && skyProgram_ && shadowProgram_; }

  void Draw(const FrameView& view, const DrawList& list, RenderStats& stats);

 private:
  struct MeshBuffers {
    uint32_t vertices = 0, indices = 0;
    int indexCount = 0;
  };
  struct Group {
    uint32_t vao = 0, instances = 0;
    size_t capacity = 0;  // bytes in the instance buffer
  };
  void CreateGroup(Group& g, const MeshBuffers& mesh);
  void DrawSky(const FrameView& view, RenderStats& stats);
  void DrawMeshes(const FrameView& view, const DrawList& list, RenderStats& stats);
  void DrawShadows(const FrameView& view, const DrawList& list, RenderStats& stats);

  uint32_t meshProgram_ = 0, skyProgram_ = 0, shadowProgram_ = 0;
  // Uniform locations, looked up once.
  struct {
    int32_t viewProjection, toLight, lightColor, ambient, view, fogColor, fogScale;
  } mesh_{};
  struct {
    int32_t inverseViewProjection, camera, top, horizon, bottom;
  } sky_{};
  struct {
    int32_t viewProjection, camera, fog;
  } shadow_{};
  uint32_t emptyVao_ = 0;
  // [mesh][detail], and the groups as in DrawList: [mesh][detail][winding].
  std::array<std::array<MeshBuffers, kMeshDetailCount>, kPrimitiveMeshCount> meshes_{};
  std::array<std::array<std::array<Group, 2>, kMeshDetailCount>, kPrimitiveMeshCount> groups_{};
  Group shadows_;
};

}  // namespace platform
