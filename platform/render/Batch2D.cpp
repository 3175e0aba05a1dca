/*
 * Collects quads as triangles in memory and draws each run with one call. A run ends at begin(),
 * at flush(), or when a quad needs another texture of a kind the run already uses. A flag in each
 * vertex tells the shader which of two bound textures to read, so pictures and glyphs can share a
 * call. init() must have succeeded before anything is drawn, and the caller ends with flush(), or
 * the last run stays in vertices_.
 */
#include "platform/render/Batch2D.h"

#include <string>

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/GlProgram.h"

namespace cbx::render {
namespace {

// The attribute locations are the numbers init() uses. The flag is passed on flat, as an int
// cannot be interpolated.
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aAlphaOnly;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
flat out int vAlphaOnly;
void main() {
    vUv = aUv;
    vColor = aColor;
    vAlphaOnly = aAlphaOnly > 0.5 ? 1 : 0;
    gl_Position = uMatrix * vec4(aPos, 1.0);
}
)";

const char* kFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
flat in int vAlphaOnly;
uniform sampler2D uTexture;
uniform sampler2D uAlphaTexture;
out vec4 fragColor;
void main() {
    if (vAlphaOnly == 1)
        fragColor = vec4(vColor.rgb, vColor.a * texture(uAlphaTexture, vUv).r);
    else
        fragColor = vColor * texture(uTexture, vUv);
}
)";

} // namespace

// The test lets init() call this whether or not it ran before; after contextLost() has zeroed
// program_ it builds a new one.
void Batch2D::startProgram() {
    if (!program_)
        program_ = render::startProgram(kVertex, kFragment);
}

bool Batch2D::init(std::string& error) {
    startProgram();
    if (!programLinked(program_, error)) {
        // With program_ at zero flush() drops its quads, and a later init() starts afresh.
        program_ = 0;
        return false;
    }
    uMatrix_ = glGetUniformLocation(program_, "uMatrix");
    uTexture_ = glGetUniformLocation(program_, "uTexture");
    uAlphaTexture_ = glGetUniformLocation(program_, "uAlphaTexture");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    // Offsets count the floats of V: position at 0, uv at 3, colour at 5, flag at 9, with a stride
    // of 10 floats or 40 bytes. A change to V must be repeated here.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(V),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(V),
                          reinterpret_cast<void*>(5 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(V),
                          reinterpret_cast<void*>(9 * sizeof(float)));
    glBindVertexArray(0);
    return true;
}

void Batch2D::begin(const glm::mat4& matrix) {
    // The quads collected so far belong to the old matrix, which flush() reads from matrix_, so
    // they are drawn before it is replaced.
    flush();
    matrix_ = matrix;
}

void Batch2D::quad(const Texture& texture, Vec3 p00, Vec3 p10, Vec3 p11, Vec3 p01, Vec2 uv0,
                   Vec2 uv1, glm::vec4 c) {
    // A colour texture and a single-channel one (the font) are bound side by side: a run
    // breaks only where one of them changes.
    GLuint& bound = texture.alphaOnly ? alphaTexture_ : colorTexture_;
    // Zero means the run has no texture of this kind yet. Colour 3, alpha 5, colour 3 stay one
    // run; colour 4 after them draws it first.
    if (bound != 0 && bound != texture.id)
        flush();
    (texture.alphaOnly ? alphaTexture_ : colorTexture_) = texture.id;
    const float k = texture.alphaOnly ? 1.0f : 0.0f;
    const V a{p00.x, p00.y, p00.z, uv0.x, uv0.y, c.r, c.g, c.b, c.a, k};
    const V b{p10.x, p10.y, p10.z, uv1.x, uv0.y, c.r, c.g, c.b, c.a, k};
    const V d{p11.x, p11.y, p11.z, uv1.x, uv1.y, c.r, c.g, c.b, c.a, k};
    const V e{p01.x, p01.y, p01.z, uv0.x, uv1.y, c.r, c.g, c.b, c.a, k};
    // Two triangles share the diagonal p00 to p11, so a quad takes six vertices and no index
    // buffer.
    vertices_.insert(vertices_.end(), {a, b, d, a, d, e});
}

void Batch2D::rect(const Texture& texture, Vec2 min, Vec2 max, Vec2 uv0, Vec2 uv1,
                   glm::vec4 color) {
    quad(texture, {min.x, min.y, 0.0f}, {max.x, min.y, 0.0f}, {max.x, max.y, 0.0f},
         {min.x, max.y, 0.0f}, uv0, uv1, color);
}

void Batch2D::flush() {
    if (vertices_.empty() || !program_) {
        vertices_.clear();
        colorTexture_ = alphaTexture_ = 0;
        return;
    }
    // glUniform calls write to the program in use, so this comes before them.
    glUseProgram(program_);
    glUniformMatrix4fv(uMatrix_, 1, GL_FALSE, glm::value_ptr(matrix_));
    glUniform1i(uTexture_, 0);
    glUniform1i(uAlphaTexture_, 1);
    // A run of one kind binds its texture to both units: a browser warns of a sampler with no
    // texture even where no pixel reads it.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, alphaTexture_ ? alphaTexture_ : colorTexture_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, colorTexture_ ? colorTexture_ : alphaTexture_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The buffer is given a new size and content each time: 100 quads are 600 vertices, 24000
    // bytes.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(V)),
                 vertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    ++drawCalls_;
    glBindVertexArray(0);
    vertices_.clear();
    colorTexture_ = alphaTexture_ = 0;
}

} // namespace cbx::render
