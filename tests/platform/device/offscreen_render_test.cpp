/*
 * Renders small scenes without a window and checks the pixels, the draw counts, the saved files
 * and the reported errors. Most tests take the same path: load or build a world, attach a recorder
 * to it, step the world so that a frame is drawn, then read the frame back. What is read belongs
 * to the latest step, so a change to the scene shows after another one. The recorder also serves
 * as the world's screen for captures while it lives. It is declared after the world it draws, and
 * so goes first.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <system_error>

#include "platform/core/errors.h"
#include "platform/device/glyph_atlas.h"
#include "platform/device/offscreen_renderer.h"
#include "platform/media/canvas_layout.h"
#include "platform/media/image.h"
#include "platform/media/particle_effect.h"
#include "platform/media/recording_screen.h"
#include "platform/media/ui_rect.h"
#include "tests/common/temp_dir.h"
#include "tests/platform/device/frame_checks.h"
#include "tests/platform/media/media_fixture.h"

namespace platform {
namespace {

using courier::testing::TempDir;
using device_test::Fraction;
using device_test::Mean;
using media_test::SceneWorld;

// The colours that sampled areas are matched against; lighting and fog may shift a pixel, so most
// checks look for the nearest one and not for an exact value.
const glm::vec3 kSkyTop{0.2f, 0.45f, 0.95f};
const glm::vec3 kHorizon{0.8f, 0.9f, 1.0f};
const glm::vec3 kRoad{0.32f, 0.32f, 0.35f};
const glm::vec3 kGrass{0.35f, 0.7f, 0.3f};
const glm::vec3 kVehicle{0.9f, 0.15f, 0.1f};

// Wide enough for the vehicle's red in shade, down to 0.4, while the road's 0.32 is too dark to
// pass.
bool IsRed(glm::vec3 c) {
  return c.r > 0.4f && c.g < 0.25f && c.b < 0.25f;
}
// Lets the panel's green pass but not the grass, whose red of 0.35 is over the limit of 0.3.
bool IsPanelGreen(glm::vec3 c) {
  return c.g > 0.6f && c.r < 0.3f && c.b < 0.4f;
}

std::unique_ptr<FrameRecorder> Attach(World& world, int w, int h, std::filesystem::path folder = {},
                                      int frameEvery = 0) {
  OffscreenOptions o;
  o.width = w;
  o.height = h;
  o.folder = std::move(folder);
  o.frameEvery = frameEvery;
  auto r = AttachOffscreenRenderer(world, o);
  // A fatal assertion cannot be used in a function that returns a value, so this notes the failure
  // and each caller stops on the null pointer itself.
  EXPECT_TRUE(r) << "no offscreen GL context";
  return r;
}

// Which of the scene's colours `c` is closest to.
glm::vec3 Nearest(glm::vec3 c) {
  // One of the five always comes back, however far off the colour is; on a tie the earlier one
  // stays.
  glm::vec3 best = kSkyTop;
  for (glm::vec3 k : {kSkyTop, kHorizon, kRoad, kGrass, kVehicle}) {
    if (glm::distance(c, k) < glm::distance(c, best)) best = k;
  }
  return best;
}

TEST(OffscreenRender, ShowsSkyAboveAndTheVehicleOnTheRoadWhereTheCameraLooks) {
  SceneWorld scene("media/road_vehicle.json");
  auto recorder = Attach(scene.world(), 270, 480);
  ASSERT_TRUE(recorder);
  scene.world().Step(1.0 / 60);
  const FrameImage frame = recorder->ReadFrame();
  ASSERT_EQ(frame.width, 270);
  ASSERT_EQ(frame.height, 480);

  EXPECT_GT(device_test::LumaStdDev(frame), 0.05f) << "the frame is blank";
  // The top 24 rows, averaged.
  EXPECT_EQ(Nearest(Mean(frame, {0, 0, 1, 0.05f})), kSkyTop);
  // The camera looks down the road at the vehicle a little below the middle of the picture.
  EXPECT_GT(Fraction(frame, {0.4f, 0.6f, 0.6f, 0.75f}, IsRed), 0.3f);
  // The same columns higher up must be free of red, so a picture that is red all over does not
  // pass.
  EXPECT_LT(Fraction(frame, {0.4f, 0.1f, 0.6f, 0.3f}, IsRed), 0.01f);
  EXPECT_EQ(Nearest(Mean(frame, {0.45f, 0.93f, 0.55f, 1.0f})), kRoad);
  EXPECT_EQ(Nearest(Mean(frame, {0.0f, 0.45f, 0.1f, 0.6f})), kGrass);
  EXPECT_GT(recorder->stats().drawCalls, 0);
  // An upper limit as well, so that a scene this small does not come to need a great many calls.
  EXPECT_LE(recorder->stats().drawCalls, 50);
}

// Fog is worked out at the corners of triangles; across a ground far larger than the fog's
// ramp it must still follow the distance to each pixel, not to the ground's corners.
TEST(OffscreenRender, FogOnALargeGroundFollowsTheDistanceToEachPixel) {
  SceneWorld scene("media/fog_ground.json");
  const int w = 180, h = 320;
  auto recorder = Attach(scene.world(), w, h);
  ASSERT_TRUE(recorder);
  scene.world().Step(1.0 / 60);
  const FrameImage frame = recorder->ReadFrame();
  // The camera: 10 m up, 20 degrees down, 60 degrees of view from top to bottom.
  const float pitch = glm::radians(-20.0f), halfView = std::tan(glm::radians(30.0f));
  // The view direction and the picture's up direction for a camera turned down 20 degrees: about
  // (0, -0.34, -0.94) and (0, 0.94, -0.34).
  const glm::vec3 forward(0.0f, std::sin(pitch), -std::cos(pitch));
  const glm::vec3 up(0.0f, std::cos(pitch), std::sin(pitch));
  const auto depthAt = [&](int row) {  // view depth of the ground seen at this row's centre
    // Rows count from the top, so this runs from nearly 1 in the first row to nearly -1 in the
    // last; the half puts it at the pixel's centre.
    const float y = 1.0f - 2.0f * (static_cast<float>(row) + 0.5f) / static_cast<float>(h);
    // How far the row's ray sinks for each metre of view depth. From 10 m up it meets the ground
    // at 10 divided by that: the bottom row sinks about 0.88 and sees ground about 11.3 m away. A
    // ray that does not sink misses the ground, marked by -1.
    const float down = forward.y + y * halfView * up.y;
    return down < 0.0f ? -10.0f / down : -1.0f;
  };
  const float fogStart = 20.0f, fogEnd = 120.0f, fogBlue = 0.2f;
  // The bottom row serves as the colour without fog, so it has to lie before the fog begins.
  ASSERT_LT(depthAt(h - 1), fogStart);
  const float litBlue = frame.At(w / 2, h - 1).b;  // no fog this near
  int checked = 0;
  for (int row = 0; row < h; ++row) {
    const float depth = depthAt(row);
    // Leaves out the sky and the far ground near the horizon, where one row covers a long stretch
    // of distance.
    if (depth < 0.0f || depth > 200.0f) continue;
    // Fog grows evenly between the two distances: at 70 m it is (70 - 20) / 100 = 0.5.
    const float expected = std::clamp((depth - fogStart) / (fogEnd - fogStart), 0.0f, 1.0f);
    // Works the fog share back out of the blend: with a lit blue of 0.6 and a pixel of 0.4 it is
    // 0.2 / 0.4 = 0.5.
    const float fog = (litBlue - frame.At(w / 2, row).b) / (litBlue - fogBlue);
    EXPECT_NEAR(fog, expected, 0.06f) << "row " << row << ", " << depth << " m away";
    ++checked;
  }
  // Guards against a loop that skipped nearly everything: about 246 of the 320 rows lie within 200
  // m.
  EXPECT_GT(checked, h / 2);
}

// In the dark a glowing lamp shows its own colour, the same box without glow next to nothing.
TEST(OffscreenRender, AGlowingMeshShowsItsColourWhateverTheLight) {
  SceneWorld scene("media/glow_dark.json");
  const int w = 320, h = 180;
  auto recorder = Attach(scene.world(), w, h);
  ASSERT_TRUE(recorder);
  scene.world().Step(1.0 / 60);
  const FrameImage frame = recorder->ReadFrame();
  // Box centres: 1.2 m either side at 6 m, with 40 degrees of view from top to bottom.
  const int offset = static_cast<int>(1.2f / (6.0f * std::tan(glm::radians(20.0f))) * h / 2);
  // The offset comes to 49 pixels, so the two samples are at columns 111 and 209 of the middle
  // row. It is scaled by the height because the field of view is vertical and pixels are square.
  const glm::vec3 lamp = frame.At(w / 2 - offset, h / 2);
  const glm::vec3 unlit = frame.At(w / 2 + offset, h / 2);
  EXPECT_NEAR(lamp.r, 1.0f, 0.05f);
  EXPECT_NEAR(lamp.g, 0.9f, 0.05f);
  EXPECT_NEAR(lamp.b, 0.5f, 0.05f);
  EXPECT_LT(glm::length(unlit), 0.25f);
}

TEST(OffscreenRender, DrawsOnlyActiveObjects) {
  SceneWorld scene("media/road_vehicle.json");
  auto recorder = Attach(scene.world(), 270, 480);
  ASSERT_TRUE(recorder);
  scene.world().Step(1.0 / 60);
  // Kept to compare with the next frame; the difference counts the vehicle alone, whatever else
  // the scene draws.
  const int triangles = recorder->stats().triangles;
  scene.At("Vehicle").SetActive(false);
  scene.world().Step(1.0 / 60);
  EXPECT_LT(Fraction(recorder->ReadFrame(), {0.4f, 0.6f, 0.6f, 0.75f}, IsRed), 0.01f);
  // Its two boxes of twelve triangles each and its wheel, a 24-sided cylinder (48 triangles
  // around, 24 in each cap), are no longer drawn.
  EXPECT_EQ(triangles - recorder->stats().triangles, 2 * 12 + 48 + 2 * 24);
}

TEST(OffscreenRender, ShowsAPanelOnlyWhileActiveWithItsLabel) {
  SceneWorld scene("media/road_vehicle.json");
  auto recorder = Attach(scene.world(), 270, 480);
  ASSERT_TRUE(recorder);
  // The panel hangs 20 px from the top-right corner, 200x120 reference pixels (half at 270 wide).
  const device_test::Region panel{(270 - 10 - 100) / 270.0f, 10 / 480.0f, (270 - 10) / 270.0f,
                                  70 / 480.0f};
  scene.world().Step(1.0 / 60);
  // The panel starts inactive, so its place must show the scene behind it.
  EXPECT_LT(Fraction(recorder->ReadFrame(), panel, IsPanelGreen), 0.01f);

  scene.At("Canvas/Panel").SetActive(true);
  scene.world().Step(1.0 / 60);
  const FrameImage frame = recorder->ReadFrame();
  // Leaves up to 40 percent for the label and the edges.
  EXPECT_GT(Fraction(frame, panel, IsPanelGreen), 0.6f);
  const float dark = Fraction(frame, panel, [](glm::vec3 c) { return glm::length(c) < 0.2f; });
  EXPECT_GT(dark, 0.03f) << "the label's black text";
  // The upper limit tells text from a panel filled with black.
  EXPECT_LT(dark, 0.4f);
}

TEST(OffscreenRender, CaptureAtMultiplierFiveIsFiveTimesTheSize) {
  TempDir folder;
  SceneWorld scene("media/road_vehicle.json");
  RecordingScreen headless;
  // Registers another screen first, so that the recorder has one to take over from and to give
  // back.
  const Hook provided = scene.world().Provide<Screen>(&headless);
  {
    // The inner block ends the recorder's life before the checks below, which need the earlier
    // screen back in place.
    auto recorder = Attach(scene.world(), 108, 192, folder.path());
    ASSERT_TRUE(recorder);
    scene.world().Step(1.0 / 60);
    Screen& screen = scene.world().Get<Screen>();
    EXPECT_EQ(&screen, recorder.get());
    // The picture is 108 by 192, so five times that is 540 by 960.
    screen.Capture("shot.png", 5);
    // A name that leads out of the folder is refused; the check below looks where it would have
    // landed.
    screen.Capture("../escape.png", 1);
  }
  EXPECT_EQ(device_test::PngSize(folder.path() / "shot.png"), std::make_pair(540, 960));
  EXPECT_FALSE(std::filesystem::exists(folder.path().parent_path() / "escape.png"));
  EXPECT_EQ(scene.world().Find<Screen>(), &headless) << "the earlier screen comes back";
}

TEST(OffscreenRender, SavesEveryNthFrameByFrameNumber) {
  TempDir folder;
  SceneWorld scene("media/road_vehicle.json");
  auto recorder = Attach(scene.world(), 54, 96, folder.path() / "frames", 2);
  ASSERT_TRUE(recorder);
  for (int i = 0; i < 5; ++i) scene.world().Step(1.0 / 60);
  // Every frame is drawn, but of frames 1 to 5 just 2 and 4 can be divided by the interval of 2.
  // The files carry the frame's number, not a count of saved files.
  EXPECT_EQ(recorder->framesDrawn(), 5u);
  EXPECT_EQ(recorder->framesSaved(), 2);
  EXPECT_EQ(device_test::PngSize(folder.path() / "frames/frame-000002.png"),
            std::make_pair(54, 96));
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "frames/frame-000004.png"));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "frames/frame-000003.png"));
}

TEST(OffscreenRender, FramesThatCannotBeSavedAreReportedOnceAndDrawingGoesOn) {
  TempDir folder;
  const auto blocker = folder.path() / "frames";
  // A plain file at this path keeps a folder from being made there.
  std::ofstream(blocker) << "a file where the frames folder should be";
  SceneWorld scene("media/road_vehicle.json");
  auto recorder = Attach(scene.world(), 54, 96, blocker, 1);
  ASSERT_TRUE(recorder);
  const ErrorCapture errors;
  for (int i = 0; i < 3; ++i) scene.world().Step(1.0 / 60);
  // Exactly one line for three frames: after the first failure saving is given up, while drawing
  // continues.
  EXPECT_THAT(errors.lines(),
              ::testing::ElementsAre("render: frames cannot be saved in " + blocker.string() +
                                     "; no more frames are saved"));
  EXPECT_EQ(recorder->framesDrawn(), 3u);
  EXPECT_EQ(recorder->framesSaved(), 0);
}

// One way in which a capture fails. The folder is not known until the test runs, so each row
// builds its expected message from it.
struct UnwritableShot {
  const char* name;
  const char* fileName;
  // Spoils `root` for the capture; returns the folder the recorder saves into.
  std::filesystem::path (*spoil)(const std::filesystem::path& root);
  // The line reported, given that folder.
  std::string (*message)(const std::filesystem::path& folder);
};
// GoogleTest finds this through the type's namespace and prints the row's name in a failure
// instead of its raw bytes.
void PrintTo(const UnwritableShot& c, std::ostream* os) {
  *os << c.name;
}

const UnwritableShot kUnwritableShots[] = {
    {"NotAPlainFileName", "../escape.png", [](const std::filesystem::path& root) { return root; },
     [](const std::filesystem::path&) {
       // The name is refused before the folder matters, so this row spoils nothing.
       return std::string("screenshot: \"../escape.png\" is not a plain file name; nothing saved");
     }},
    {"FolderIsAFile", "shot.png",
     [](const std::filesystem::path& root) {
       // The wanted folder lies below a plain file, so it cannot be created. The ending of the
       // message is taken from the standard error code, which keeps the test free of the system's
       // wording.
       std::ofstream(root / "blocker") << "a file where a folder should be";
       return root / "blocker" / "shots";
     },
     [](const std::filesystem::path& folder) {
       return "screenshot: cannot create the folder " + folder.string() + ": " +
              std::make_error_code(std::errc::not_a_directory).message();
     }},
    {"FileIsAFolder", "shot.png",
     [](const std::filesystem::path& root) {
       // Here the folder is fine, but the picture's own path is already taken by a folder.
       std::filesystem::create_directories(root / "shot.png");
       return root;
     },
     [](const std::filesystem::path& folder) {
       return "png: " + (folder / "shot.png").string() + ": cannot write: it is a folder";
     }},
};

class ScreenshotThatCannotBeWritten : public ::testing::TestWithParam<UnwritableShot> {};

TEST_P(ScreenshotThatCannotBeWritten, IsReportedWithTheFileAndSavesNothing) {
  TempDir root;
  // Comes before the recorder is attached, so the obstacle is in place from the start.
  const std::filesystem::path folder = GetParam().spoil(root.path());
  SceneWorld scene("media/road_vehicle.json");
  auto recorder = Attach(scene.world(), 54, 96, folder);
  ASSERT_TRUE(recorder);
  scene.world().Step(1.0 / 60);
  const ErrorCapture errors;
  recorder->Capture(GetParam().fileName, 1);
  EXPECT_THAT(errors.lines(), ::testing::ElementsAre(GetParam().message(folder)));
  // Asks for a regular file and not for mere existence, because in one row a folder of that name
  // is there on purpose.
  EXPECT_FALSE(std::filesystem::is_regular_file(folder / GetParam().fileName));
}

// The names become part of the test names, where GoogleTest accepts letters, digits and
// underscores; hence no spaces in them.
INSTANTIATE_TEST_SUITE_P(Capture, ScreenshotThatCannotBeWritten,
                         ::testing::ValuesIn(kUnwritableShots),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GlyphAtlas, MissingFontIsReportedOnceAndDrawsNoText) {
  const std::string font = "/nonexistent/courier-test/NoSuchFont.ttf";
  const ErrorCapture errors;
  const GlyphAtlas atlas(font);
  EXPECT_FALSE(atlas.ok());
  // Stops here if there is no line, since the next check reads the first one.
  ASSERT_EQ(errors.lines().size(), 1u);
  // Only the beginning and the end are fixed; the reason between the parentheses is left open.
  EXPECT_THAT(errors.lines()[0],
              ::testing::AllOf(::testing::StartsWith("text: cannot open the font " + font + " ("),
                               ::testing::EndsWith("); labels are not drawn")));
}

TEST(OffscreenRender, DrawsParticlesOfPlayingEffects) {
  SceneWorld scene("media/road_vehicle.json");
  auto recorder = Attach(scene.world(), 135, 240);
  ASSERT_TRUE(recorder);
  Object& burst = scene.world().CreateObject("Burst");
  burst.node().SetPosition({0, 3, 2});
  auto& effect = burst.Add<ParticleEffect>();
  effect.kind = ParticleKind::Confetti;
  effect.count = 80;
  effect.duration = 0.5f;
  // Draws one frame before the effect plays, as the picture to compare with.
  scene.world().Step(1.0 / 60);
  const FrameImage before = recorder->ReadFrame();
  effect.Play();
  // Ten frames are about 0.17 s of the 0.5 s duration, so all 80 particles are still there.
  for (int i = 0; i < 10; ++i) scene.world().Step(1.0 / 60);
  EXPECT_EQ(recorder->stats().particles, 80);
  const FrameImage during = recorder->ReadFrame();
  int changed = 0;
  for (size_t i = 0; i < during.rgba.size(); i += 4) {
    // Each pixel takes four entries. It counts as changed when its red and green together differ
    // by more than 60: 40 and 30 do, 30 and 20 do not.
    changed += std::abs(during.rgba[i] - before.rgba[i]) +
                   std::abs(during.rgba[i + 1] - before.rgba[i + 1]) >
               60;
  }
  EXPECT_GT(changed, 100) << "confetti pixels";
  // Together with the first ten this makes 40 frames, about 0.67 s, which is past the duration.
  for (int i = 0; i < 30; ++i) scene.world().Step(1.0 / 60);
  EXPECT_EQ(recorder->stats().particles, 0);
}

// A window shape and the name its test gets.
struct ShapeCase {
  const char* name;
  int width, height;
};

class RenderedAnchors : public ::testing::TestWithParam<ShapeCase> {};

// A panel hung from the top-right corner stays there, at the canvas scale, for any window shape.
TEST_P(RenderedAnchors, KeepAPanelInTheTopRightCorner) {
  const ShapeCase& c = GetParam();
  World world;
  Object& panel = world.CreateObject("Panel");
  auto& rect = panel.Add<UiRect>();
  // With anchor and pivot both at the top-right corner, the offset of -20, -20 leaves a margin of
  // 20 to the right and at the top. The panel then covers 20 to 220 reference units from the right
  // edge and 20 to 140 from the top.
  rect.anchor = {1, 1, 0};
  rect.pivot = {1, 1, 0};
  rect.size = {200, 120, 0};
  rect.offset = {-20, -20, 0};
  panel.Add<Image>().color = {0.1f, 0.85f, 0.2f};
  auto recorder = Attach(world, c.width, c.height);
  ASSERT_TRUE(recorder);
  world.Step(1.0 / 60);
  const FrameImage frame = recorder->ReadFrame();
  const float s = CanvasScale({c.width, c.height});
  // Takes distances from the top-right corner in reference units and scales them to pixels. At 270
  // wide the scale is one half, so (120, 80) is column 270 - 60 = 210, row 40.
  auto green = [&](float refFromRight, float refFromTop) {
    const int x = c.width - static_cast<int>(refFromRight * s);
    const int y = static_cast<int>(refFromTop * s);
    return IsPanelGreen(frame.At(x, y));
  };
  EXPECT_TRUE(green(120, 80)) << "the panel's middle";
  EXPECT_TRUE(green(30, 30)) << "near its top-right corner";
  // The three misses lie just outside: 10 is within the margin of 20, 240 is past the left edge at
  // 220, and 150 is below the bottom at 140.
  EXPECT_FALSE(green(10, 80)) << "the margin to the right edge";
  EXPECT_FALSE(green(240, 80)) << "left of the panel";
  EXPECT_FALSE(green(120, 150)) << "below the panel";
}

// A usual phone shape, a taller one of the same width and one lying on its side, so both the
// height and the orientation vary.
INSTANTIATE_TEST_SUITE_P(Shapes, RenderedAnchors,
                         ::testing::Values(ShapeCase{"Portrait9x16", 270, 480},
                                           ShapeCase{"Portrait9x21", 270, 630},
                                           ShapeCase{"Landscape16x9", 480, 270}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
