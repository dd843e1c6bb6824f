#pragma once

#include <array>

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
// steering, drawn into the current GL context one frame at a time. Every
// motion advances by a fixed step per frame.
class Scene {
  public:
    static constexpr int kGroups = 8;
    static constexpr int kBackgrounds = 8;

    // The parameters are copied; counts beyond the maxima are limited to them
    // and an unknown background number shows background 7.
    Scene(const SceneParameters& parameters, Clock& clock, ResourceSource& resources,
          BufferSwap& bufferSwap);

    // Once, with the GL context current, before the first frame.
    void setUpScene();
    // Draws the whole picture into the back buffer and swaps buffers.
    void drawFrame();
    // The window changed size: the picture follows it from the next frame.
    void resize(int width, int height);

    // Sets backgroundNumber from a random draw: 0 to 6, never 7.
    void chooseRandomBackground();

    const SceneParameters& parameters() const { return parameters_; }
    const BigStarGroup& group(int index) const { return groups_[index]; }
    const SmallStarField& smallStars() const { return smallStars_; }
    const DriftPath& driftPath() const { return driftPath_; }
    const Tunnel& tunnel() const { return tunnel_; }
    const StarSteering& steering() const { return steering_; }
    const TextureSet& textures() const { return textures_; }
    long frameCount() const { return frameCount_; }

  private:
    void setProjection();
    void drawBackground();
    void drawStillImage();

    SceneParameters parameters_;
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
    long frameCount_ = 0;
};

}  // namespace zenlith
