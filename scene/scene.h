#pragma once

#include <array>
#include <cstdint>

#include "platform/buffer_swap.h"
#include "platform/clock.h"
#include "platform/resource_source.h"
#include "scene/big_star_group.h"
#include "scene/bounded_random.h"
#include "scene/drift_path.h"
#include "scene/scene_parameters.h"
#include "scene/scene_random.h"
#include "scene/small_star_field.h"
#include "scene/star_steering.h"
#include "scene/texture_set.h"
#include "scene/tunnel.h"

namespace zenlith {

// The whole starfield picture: background, small stars, big stars and their
// steering, drawn into the current GL context. Every motion advances by a
// fixed amount per step; the caller runs the steps (60 a second) and draws
// the picture as they leave it.
//
// The picture is laid out in units: 480 of them from the bottom of the
// window to the top, and as many across as its aspect gives. Every size and
// speed of the scene is made for those units, so the picture looks the same
// on any window; at 640 x 480 a unit is a pixel.
class Scene {
  public:
    static constexpr int kGroups = 8;
    static constexpr float kUnitsHigh = 480.0f;

    // The parameters are copied; their screen size is the window's in
    // pixels. Counts beyond the maxima are limited to them and an unknown
    // background number shows the catalogue's last.
    Scene(const SceneParameters& parameters, Clock& clock, ResourceSource& resources,
          BufferSwap& bufferSwap);

    // Once, with the GL context current, before the first frame.
    void setUpScene();
    // One step of every motion: 1/60 s of the picture's time.
    void step();
    // Draws the picture as the last step left it into the back buffer and
    // swaps buffers.
    void draw();
    // One step, then the picture.
    void drawFrame();
    // That many steps without pictures, to the state as many step() calls
    // leave, in far less time: the tunnel, the drift path and the small
    // stars go by their loops, the big stars' motion goes step by step
    // without their trails' points, and only the last steps run in full.
    // The clock is asked for the time at each steering, as step() asks it.
    void fastForward(std::int64_t steps);
    // The window changed size: the picture follows it from the next frame,
    // with the stars where they were on the new width.
    void resize(int width, int height);

    // Sets backgroundNumber from a random draw, one of the catalogue's
    // random choices (0 to 6; never 7).
    void chooseRandomBackground();

    const SceneParameters& parameters() const { return parameters_; }
    // The picture's width in units, and the size of a unit in pixels.
    float unitsWide() const { return unitsWide_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    const BigStarGroup& group(int index) const { return groups_[index]; }
    const SmallStarField& smallStars() const { return smallStars_; }
    const DriftPath& driftPath() const { return driftPath_; }
    const Tunnel& tunnel() const { return tunnel_; }
    const StarSteering& steering() const { return steering_; }
    const TextureSet& textures() const { return textures_; }
    std::int64_t stepCount() const { return stepCount_; }

  private:
    void setProjection();
    void skipQuickly(std::int64_t steps);
    void skipDrift(std::int64_t steps);
    void skipSteering(std::int64_t steps, std::uint64_t drawsPerStep);
    // The drift path's step, and the small stars' drift with it.
    bool driftStep();
    bool showsTunnel() const;
    void drawBackground();
    void drawStillImage();

    SceneParameters parameters_;
    float pixelsPerUnit_ = 1.0f;
    float unitsWide_ = 640.0f;
    Clock& clock_;
    ResourceSource& resources_;
    BufferSwap& bufferSwap_;
    SceneRandom random_;
    BoundedRandom pulseRandom_;
    DriftPath driftPath_;
    std::array<BigStarGroup, kGroups> groups_{};
    StarSteering steering_;
    TextureSet textures_;
    SmallStarField smallStars_;
    Tunnel tunnel_;
    std::int64_t stepCount_ = 0;
};

}  // namespace zenlith
