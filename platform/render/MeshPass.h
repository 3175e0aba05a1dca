#pragma once
// The lit meshes of the scene, drawn instanced: one draw call for every opaque shape (front to
// back, so that hidden faces are not shaded) and one for every run of one shape among the
// see-through meshes (back to front, as blending needs).
#include <array>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Render.h"
#include "platform/render/Gl.h"

namespace cbx {
class Engine;
}

namespace cbx::render {

class MeshPass {
  public:
    // Sends the shader program to the driver without waiting for it (init() would do it too).
    void startProgram();
    bool init(std::string& error);
    // The context was lost: every GL name is stale.
    void contextLost();
    void draw(Engine& engine, const glm::mat4& view, const glm::mat4& projection, Vec3 eye);
    // Draw calls the last draw() made.
    int drawCalls() const { return drawCalls_; }

  private:
    // What the vertex shader reads per mesh drawn: its model matrix, the matrix for its
    // normals, its colour and whether it is lit.
    struct Instance {
        float model[16];
        float normal[9];
        float color[4];
        float unlit;
    };
    struct Item {
        Mesh mesh;
        float depth;
        Instance instance;
    };
    struct Shape {
        GLuint vao = 0, vbo = 0;
        GLsizei count = 0;
    };
    static constexpr int kShapes = static_cast<int>(Mesh::Torus) + 1;
    void drawRun(const Shape& shape, std::size_t first, std::size_t count);
    static void makeShape(Shape& shape, Mesh mesh, bool opaque);

    GLuint program_ = 0;
    GLuint instances_ = 0; // the frame's instances, opaque then see-through
    GLint uViewProjection_ = -1, uEye_ = -1;
    std::array<Shape, kShapes> shapes_{};
    Shape seeThroughBox_; // the box's faces in the order its blending has always had
    std::vector<Item> opaque_, transparent_;
    std::vector<const Item*> opaqueOrder_, transparentOrder_; // the items in drawing order
    std::vector<Instance> upload_;
    int drawCalls_ = 0;
};

} // namespace cbx::render
