#pragma once

namespace zenlith {

// Layouts handed to OpenGL as client-side arrays: 2 floats per vertex,
// 4 floats per colour, 2 floats per texture coordinate.
struct Vertex2 {
    float x = 0.0f;
    float y = 0.0f;
};

struct Rgba {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

static_assert(sizeof(Vertex2) == 2 * sizeof(float));
static_assert(sizeof(Rgba) == 4 * sizeof(float));

}  // namespace zenlith
