#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

// A stand-in for the OpenGL and GLU functions the scene calls, linked into the
// scene's state tests and CPU benchmark in place of the system's GL. It keeps
// the calls in order, the switched-on state and the uploaded texture images;
// in counting mode it only counts calls, as a driver that costs nothing.
namespace zenlith::testing {

enum class GlOp {
    Clear,
    ClearColor,
    Enable,
    Disable,
    BindTexture,
    GenTextures,
    TexImage2D,
    TexParameteri,
    TexEnvi,
    PixelStorei,
    Viewport,
    Scissor,
    MatrixMode,
    LoadIdentity,
    Ortho2D,
    BlendFunc,
    Hint,
    FrontFace,
    CullFace,
    TexGeni,
    TexGenfv,
    Color4f,
    Begin,
    End,
    TexCoord2f,
    Vertex2f,
    EnableClientState,
    DisableClientState,
    VertexPointer,
    ColorPointer,
    TexCoordPointer,
    DrawArrays,
    PointSize,
};

struct GlCall {
    GlOp op;
    unsigned e0 = 0;  // first enum argument (capability, mode, target...)
    unsigned e1 = 0;
    int i0 = 0;  // integer arguments (first, count, size, texture name...)
    int i1 = 0;
    float f[4] = {};
    const void* pointer = nullptr;
};

// A vertex as the current state would send it.
struct RecordedVertex {
    float x, y;
    float s, t;
    float colour[4];
};

class GlRecorder {
  public:
    static GlRecorder& instance();

    // Forgets everything; with keepLog false only calls are counted.
    void reset(bool keepLog = true);

    bool keepLog = true;
    std::uint64_t callCount = 0;
    std::vector<GlCall> calls;
    std::set<unsigned> enabled;
    std::set<unsigned> clientEnabled;
    unsigned boundTexture = 0;
    unsigned nextTextureName = 1;
    std::map<unsigned, std::vector<std::uint8_t>> textureImages;  // RGBA per name

    // Immediate-mode vertices since the last reset, with their primitive mode.
    struct Primitive {
        unsigned mode;
        std::vector<RecordedVertex> vertices;
        unsigned texture;
        bool cullFace;
    };
    std::vector<Primitive> primitives;
    // The same for every array draw, its vertices read from the arrays
    // enabled then (2 floats a vertex and texture coordinate, 4 a colour).
    std::vector<Primitive> arrayDraws;
    float currentColour[4] = {1, 1, 1, 1};
    float currentTexCoord[2] = {0, 0};

    // Positions of the arrays last pointed at.
    const void* vertexPointer = nullptr;
    const void* colourPointer = nullptr;
    const void* texCoordPointer = nullptr;
};

}  // namespace zenlith::testing
