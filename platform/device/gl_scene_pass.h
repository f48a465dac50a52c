#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/device/gl_state.h"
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

  void Draw(const FrameView& view, const DrawList& list, GlState& state, RenderStats& stats);

 private:
  struct MeshBuffers {
    uint32_t vertices = 0, indices = 0;
    int indexCount = 0;
  };
  // A mesh group's instances have a region of their own in the shared instance buffer.
  struct Group {
    uint32_t vao = 0;
    size_t offset = 0, capacity = 0;  // bytes in the shared instance buffer
  };
  void CreateGroup(Group& g, const MeshBuffers& mesh);
  void PointAtRegion(const Group& g);
  void UploadInstances(const DrawList& list);
  void DrawSky(GlState& state, RenderStats& stats);
  void DrawMeshes(const DrawList& list, GlState& state, RenderStats& stats);
  void DrawShadows(const DrawList& list, GlState& state, RenderStats& stats);

  // Their uniforms are the frame's (GlFrameBlock).
  uint32_t meshProgram_ = 0, skyProgram_ = 0, shadowProgram_ = 0;
  uint32_t emptyVao_ = 0;
  // [mesh][detail], and the groups as in DrawList: [mesh][detail][winding].
  std::array<std::array<MeshBuffers, kMeshDetailCount>, kPrimitiveMeshCount> meshes_{};
  std::array<std::array<std::array<Group, 2>, kMeshDetailCount>, kPrimitiveMeshCount> groups_{};
  // Every mesh group's instances go up in one upload a frame: each WebGL call costs the page.
  uint32_t instances_ = 0;
  size_t instancesCapacity_ = 0;
  std::vector<std::byte> staging_;  // the shared buffer's contents, regions as in groups_
  struct {
    uint32_t vao = 0, instances = 0;
    size_t capacity = 0;
  } shadows_;
};

}  // namespace platform
