#include "tests/scene/recording_gl.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstring>
#include <utility>

using zenlith::testing::GlCall;
using zenlith::testing::GlOp;
using zenlith::testing::GlRecorder;

namespace zenlith::testing {

// The GL functions are free functions with no object to carry, so they and the tests meet at this
// single instance, created on first use.
GlRecorder& GlRecorder::instance() {
    static GlRecorder recorder;
    return recorder;
}

void GlRecorder::reset(bool log) {
    *this = GlRecorder{};
    // Has to follow the assignment, which sets keepLog back to true along with everything else.
    // Texture names start again at 1 as well.
    keepLog = log;
}

}  // namespace zenlith::testing

namespace {

// Counts the call; true when it is to be recorded as well.
inline bool record(GlRecorder& r, GlCall call) {
    // Counted before the mode is looked at, so both modes give the same total.
    ++r.callCount;
    if (!r.keepLog) return false;
    r.calls.push_back(call);
    return true;
}

inline GlRecorder& rec() {
    return GlRecorder::instance();
}

}  // namespace

void GLAPIENTRY glClear(GLbitfield mask) {
    record(rec(), {GlOp::Clear, mask});
}

void GLAPIENTRY glClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a) {
    record(rec(), {GlOp::ClearColor, 0, 0, 0, 0, {r, g, b, a}});
}

void GLAPIENTRY glEnable(GLenum cap) {
    // The capabilities form a set: enabling one twice leaves one entry, and a single glDisable
    // removes it, as in GL.
    if (record(rec(), {GlOp::Enable, cap})) rec().enabled.insert(cap);
}

void GLAPIENTRY glDisable(GLenum cap) {
    if (record(rec(), {GlOp::Disable, cap})) rec().enabled.erase(cap);
}

void GLAPIENTRY glBindTexture(GLenum target, GLuint texture) {
    if (record(rec(), {GlOp::BindTexture, target, 0, static_cast<int>(texture)})) {
        rec().boundTexture = texture;
    }
}

void GLAPIENTRY glGenTextures(GLsizei n, GLuint* textures) {
    GlRecorder& r = rec();
    record(r, {GlOp::GenTextures, 0, 0, n});
    // Runs in counting mode too, since the caller goes on to use the names. After a reset, a
    // request for three yields 1, 2 and 3; 0 is left to mean no texture.
    for (GLsizei i = 0; i < n; ++i) textures[i] = r.nextTextureName++;
}

void GLAPIENTRY glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                             GLsizei height, GLint, GLenum format, GLenum type,
                             const GLvoid* pixels) {
    GlRecorder& r = rec();
    // The call has only two integer fields, taken by width and height, so level and internalFormat
    // travel in the floats. The target is checked below but not stored.
    if (!record(r, {GlOp::TexImage2D,
                    format,
                    type,
                    width,
                    height,
                    {static_cast<float>(level), static_cast<float>(internalFormat)},
                    pixels}) ||
        pixels == nullptr || target != GL_TEXTURE_2D) {
        // In GL a null pointer reserves storage without filling it, so such an upload is logged
        // but leaves no image.
        return;
    }
    auto& image = r.textureImages[r.boundTexture];
    // Four bytes are taken for each texel whatever format and type say, so pixels must hold that
    // many: 262144 for 256 by 256. The copy lets tests look at the image after the caller has
    // released its buffer.
    image.resize(static_cast<std::size_t>(width) * height * 4);
    std::memcpy(image.data(), pixels, image.size());
}

void GLAPIENTRY glTexParameteri(GLenum target, GLenum pname, GLint param) {
    record(rec(), {GlOp::TexParameteri, target, pname, param});
}

void GLAPIENTRY glTexEnvi(GLenum target, GLenum pname, GLint param) {
    record(rec(), {GlOp::TexEnvi, target, pname, param});
}

void GLAPIENTRY glPixelStorei(GLenum pname, GLint param) {
    record(rec(), {GlOp::PixelStorei, pname, 0, param});
}

void GLAPIENTRY glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    record(rec(),
           {GlOp::Viewport, 0, 0, x, y, {static_cast<float>(width), static_cast<float>(height)}});
}

void GLAPIENTRY glScissor(GLint x, GLint y, GLsizei width, GLsizei height) {
    record(rec(),
           {GlOp::Scissor, 0, 0, x, y, {static_cast<float>(width), static_cast<float>(height)}});
}

void GLAPIENTRY glMatrixMode(GLenum mode) {
    record(rec(), {GlOp::MatrixMode, mode});
}

void GLAPIENTRY glLoadIdentity() {
    record(rec(), {GlOp::LoadIdentity});
}

// The double bounds are narrowed to float to fit the call, in the order left, right, bottom, top.
void GLAPIENTRY gluOrtho2D(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top) {
    record(rec(), {GlOp::Ortho2D,
                   0,
                   0,
                   0,
                   0,
                   {static_cast<float>(left), static_cast<float>(right), static_cast<float>(bottom),
                    static_cast<float>(top)}});
}

void GLAPIENTRY glBlendFunc(GLenum sfactor, GLenum dfactor) {
    record(rec(), {GlOp::BlendFunc, sfactor, dfactor});
}

void GLAPIENTRY glHint(GLenum target, GLenum mode) {
    record(rec(), {GlOp::Hint, target, mode});
}

void GLAPIENTRY glFrontFace(GLenum mode) {
    record(rec(), {GlOp::FrontFace, mode});
}

void GLAPIENTRY glCullFace(GLenum mode) {
    record(rec(), {GlOp::CullFace, mode});
}

void GLAPIENTRY glTexGeni(GLenum coord, GLenum pname, GLint param) {
    record(rec(), {GlOp::TexGeni, coord, pname, param});
}

void GLAPIENTRY glTexGenfv(GLenum coord, GLenum pname, const GLfloat* params) {
    // Four floats are read for every pname, and before record checks the mode, so params must
    // point at four values even when only counting.
    record(rec(),
           {GlOp::TexGenfv, coord, pname, 0, 0, {params[0], params[1], params[2], params[3]}});
}

void GLAPIENTRY glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    GlRecorder& rc = rec();
    if (!record(rc, {GlOp::Color4f, 0, 0, 0, 0, {r, g, b, a}})) return;
    rc.currentColour[0] = r;
    rc.currentColour[1] = g;
    rc.currentColour[2] = b;
    rc.currentColour[3] = a;
}

void GLAPIENTRY glBegin(GLenum mode) {
    GlRecorder& r = rec();
    if (!record(r, {GlOp::Begin, mode})) return;
    // Texture and culling are captured here, once for the whole primitive. Texture 0 means that
    // texturing was off, even if a name was bound.
    r.primitives.push_back({mode,
                            {},
                            r.enabled.count(GL_TEXTURE_2D) ? r.boundTexture : 0,
                            r.enabled.count(GL_CULL_FACE) != 0});
}

void GLAPIENTRY glEnd() {
    record(rec(), {GlOp::End});
}

void GLAPIENTRY glTexCoord2f(GLfloat s, GLfloat t) {
    GlRecorder& r = rec();
    if (!record(r, {GlOp::TexCoord2f, 0, 0, 0, 0, {s, t}})) return;
    r.currentTexCoord[0] = s;
    r.currentTexCoord[1] = t;
}

void GLAPIENTRY glVertex2f(GLfloat x, GLfloat y) {
    GlRecorder& r = rec();
    if (!record(r, {GlOp::Vertex2f, 0, 0, 0, 0, {x, y}}) || r.primitives.empty()) return;
    // Colour and texture coordinates persist between vertices, as in GL, so one glColor4f applies
    // to each vertex that follows until the next. A vertex sent before any glBegin is logged but
    // joins no primitive.
    r.primitives.back().vertices.push_back(
        {x,
         y,
         r.currentTexCoord[0],
         r.currentTexCoord[1],
         {r.currentColour[0], r.currentColour[1], r.currentColour[2], r.currentColour[3]}});
}

void GLAPIENTRY glEnableClientState(GLenum cap) {
    if (record(rec(), {GlOp::EnableClientState, cap})) rec().clientEnabled.insert(cap);
}

void GLAPIENTRY glDisableClientState(GLenum cap) {
    if (record(rec(), {GlOp::DisableClientState, cap})) rec().clientEnabled.erase(cap);
}

void GLAPIENTRY glVertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
    // Size and stride go into the integer fields. The array is only remembered by address, never
    // read.
    if (record(rec(), {GlOp::VertexPointer, type, 0, size, stride, {}, pointer})) {
        rec().vertexPointer = pointer;
    }
}

void GLAPIENTRY glColorPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
    if (record(rec(), {GlOp::ColorPointer, type, 0, size, stride, {}, pointer})) {
        rec().colourPointer = pointer;
    }
}

void GLAPIENTRY glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
    if (record(rec(), {GlOp::TexCoordPointer, type, 0, size, stride, {}, pointer})) {
        rec().texCoordPointer = pointer;
    }
}

void GLAPIENTRY glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    GlRecorder& r = rec();
    GlCall call{GlOp::DrawArrays, mode, 0, first, count, {}, r.vertexPointer};
    call.f[0] = r.enabled.count(GL_TEXTURE_2D) ? static_cast<float>(r.boundTexture) : 0.0f;
    if (!record(r, call)) return;
    GlRecorder::Primitive drawn{mode, {}, static_cast<unsigned>(call.f[0]),
                                r.enabled.count(GL_CULL_FACE) != 0};
    const auto* xy = static_cast<const float*>(r.vertexPointer);
    const auto* rgba = static_cast<const float*>(r.colourPointer);
    const auto* st = static_cast<const float*>(r.texCoordPointer);
    const bool colours = r.clientEnabled.count(GL_COLOR_ARRAY) != 0 && rgba != nullptr;
    const bool texCoords = r.clientEnabled.count(GL_TEXTURE_COORD_ARRAY) != 0 && st != nullptr;
    for (GLint i = first; i < first + count && xy != nullptr; ++i) {
        zenlith::testing::RecordedVertex v{xy[2 * i], xy[2 * i + 1], 0, 0, {1, 1, 1, 1}};
        if (texCoords) {
            v.s = st[2 * i];
            v.t = st[2 * i + 1];
        }
        if (colours) std::memcpy(v.colour, rgba + 4 * i, sizeof v.colour);
        drawn.vertices.push_back(v);
    }
    r.arrayDraws.push_back(std::move(drawn));
}

void GLAPIENTRY glPointSize(GLfloat size) {
    record(rec(), {GlOp::PointSize, 0, 0, 0, 0, {size}});
}
