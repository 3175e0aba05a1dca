/*
 * Draws the scene's visible meshes in one pass over the engine's objects. draw() sorts them into
 * opaque and see-through lists, uploads all their instance data as one buffer in drawing order,
 * and then issues an instanced call for each run of one shape. init() must have succeeded before
 * draw(), and again after contextLost(); startProgram() may come earlier to give the driver a head
 * start. Vertex buffers are made when a shape is first drawn and then kept.
 */
#include "platform/render/MeshPass.h"

#include <algorithm>
#include <cstddef>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/Sort.h"
#include "platform/render/GlProgram.h"
#include "platform/render/MeshData.h"

namespace cbx::render {
namespace {

// A matrix takes one location per column: aModel has 2 to 5, aNormalMatrix 6 to 8. These numbers
// must agree with makeShape and drawRun.
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in mat3 aNormalMatrix;
layout(location = 9) in vec4 aColor;
layout(location = 10) in float aUnlit;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec3 vWorld;
flat out vec4 vColor;
flat out int vUnlit;
void main() {
    vec4 world = aModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = aNormalMatrix * aNormal;
    vColor = aColor;
    vUnlit = aUnlit > 0.5 ? 1 : 0;
    gl_Position = uViewProjection * world;
}
)";

// A soft key light from above plus a little of the camera's direction, so that every face the
// camera sees is readable; two-sided, as quads are seen from either side. The highlight's power
// of 24 is multiplied out: a software GPU calls a library for pow() at every pixel.
const char* kFragment = R"(#version 300 es
precision mediump float;
in vec3 vNormal;
in vec3 vWorld;
flat in vec4 vColor;
flat in int vUnlit;
uniform vec3 uEye;
out vec4 fragColor;
void main() {
    if (vUnlit == 1) { fragColor = vColor; return; }
    vec3 toEye = normalize(uEye - vWorld);
    vec3 n = normalize(vNormal);
    if (dot(n, toEye) < 0.0) n = -n;
    vec3 light = normalize(vec3(0.35, 1.0, -0.45));
    float diffuse = max(dot(n, light), 0.0) * 0.55 + max(dot(n, toEye), 0.0) * 0.2;
    float s = max(dot(reflect(-light, n), toEye), 0.0);
    float s2 = s * s;
    float s4 = s2 * s2;
    float s8 = s4 * s4;
    float specular = s8 * s8 * s8 * 0.25;
    vec3 rgb = vColor.rgb * (0.38 + diffuse) + vec3(specular);
    fragColor = vec4(min(rgb, vec3(1.0)), vColor.a);
}
)";

// Read from the right: scale, then rotate, then move. In another order the position would be
// turned or scaled too.
glm::mat4 modelMatrix(const Object& object) {
    return glm::translate(glm::mat4(1.0f), object.position()) * glm::mat4_cast(object.rotation()) *
           glm::scale(glm::mat4(1.0f), object.lossyScale());
}

// With a buffer bound, GL takes the attribute pointer as a byte offset into it.
void* offset(std::size_t bytes) { return reinterpret_cast<void*>(bytes); }

} // namespace

void MeshPass::startProgram() {
    // The check lets init() call this again without starting a second program.
    if (!program_)
        program_ = render::startProgram(kVertex, kFragment);
}

bool MeshPass::init(std::string& error) {
    startProgram();
    if (!programLinked(program_, error)) {
        // programLinked has deleted the program, so the name is dropped and a later init() starts
        // afresh.
        program_ = 0;
        return false;
    }
    uViewProjection_ = glGetUniformLocation(program_, "uViewProjection");
    uEye_ = glGetUniformLocation(program_, "uEye");
    glGenBuffers(1, &instances_);
    // The shapes are made when first drawn: the first frame shows only some of them.
    return true;
}

void MeshPass::makeShape(Shape& shape, Mesh mesh, bool opaque) {
    const std::vector<Vertex> data = buildMesh(mesh, opaque);
    shape.count = static_cast<GLsizei>(data.size());
    glGenVertexArrays(1, &shape.vao);
    glGenBuffers(1, &shape.vbo);
    // The vertex array records the buffer along with each attribute pointer, so binding it is
    // enough to bring back locations 0 and 1 at draw time.
    glBindVertexArray(shape.vao);
    glBindBuffer(GL_ARRAY_BUFFER, shape.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(Vertex)),
                 data.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), offset(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), offset(3 * sizeof(float)));
    // Locations 2 to 10 come from the instance buffer, one step per instance; drawRun points
    // them at the run it draws.
    for (GLuint location = 2; location <= 10; ++location) {
        glEnableVertexAttribArray(location);
        glVertexAttribDivisor(location, 1);
    }
    glBindVertexArray(0);
}

void MeshPass::contextLost() {
    // The names are forgotten, not deleted, since they went with the context and could belong to
    // other objects in a new one. A zero vao makes draw() build the shape again.
    program_ = instances_ = 0;
    shapes_ = {};
    seeThroughBox_ = {};
}

void MeshPass::draw(Engine& engine, const glm::mat4& view, const glm::mat4& projection, Vec3 eye) {
    drawCalls_ = 0;
    // Clearing keeps the memory, so later frames can fill the lists without allocating.
    opaque_.clear();
    transparent_.clear();
    for (const auto& object : engine.objects()) {
        const auto* mesh = object->get<MeshRenderer>();
        if (!mesh || !mesh->visible || !mesh->enabled || mesh->mesh == Mesh::None ||
            !object->activeInHierarchy())
            continue;
        // GL's view space looks along -z, so the negated z is the distance ahead: -7 becomes 7. It
        // is measured at the object's position, not at its nearest face.
        Item item{mesh->mesh, -(view * glm::vec4(object->position(), 1.0f)).z, {}};
        const glm::mat4 model = modelMatrix(*object);
        // The inverse transpose keeps normals at right angles to a surface scaled unevenly: with
        // scale (2, 1, 1) the normal (1, 1, 0) becomes (0.5, 1, 0). The fragment shader restores
        // the length.
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
        // A mesh without a material is drawn white and lit. Alpha decides the list below: under
        // 0.999 the mesh is blended.
        const glm::vec4 color = mesh->material ? mesh->material->color : glm::vec4(1.0f);
        std::copy_n(glm::value_ptr(model), 16, item.instance.model);
        std::copy_n(glm::value_ptr(normal), 9, item.instance.normal);
        std::copy_n(glm::value_ptr(color), 4, item.instance.color);
        item.instance.unlit = mesh->material && mesh->material->unlit ? 1.0f : 0.0f;
        (color.a < 0.999f ? transparent_ : opaque_).push_back(item);
    }
    if (opaque_.empty() && transparent_.empty())
        return;
    // Opaque: by shape, nearest first. See-through: farthest first, whatever the shape.
    auto listed = [](const std::vector<Item>& items, std::vector<const Item*>& order) {
        // The order lists point into opaque_ and transparent_, which must not grow again until the
        // frame is drawn.
        order.clear();
        for (const Item& item : items)
            order.push_back(&item);
    };
    listed(opaque_, opaqueOrder_);
    listed(transparent_, transparentOrder_);
    sortStable(opaqueOrder_, [](const Item* a, const Item* b) {
        return a->mesh != b->mesh ? a->mesh < b->mesh : a->depth < b->depth;
    });
    sortStable(transparentOrder_, [](const Item* a, const Item* b) { return a->depth > b->depth; });
    upload_.clear();
    // The upload follows the drawing order, so a run is one unbroken stretch of the buffer.
    // See-through instances start at index opaqueOrder_.size(), which is the `base` given to their
    // runs.
    for (const Item* item : opaqueOrder_)
        upload_.push_back(item->instance);
    for (const Item* item : transparentOrder_)
        upload_.push_back(item->instance);
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    // New storage every frame, so the driver need not wait for draws still reading the last
    // frame's instances.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(upload_.size() * sizeof(Instance)),
                 upload_.data(), GL_STREAM_DRAW);

    glUseProgram(program_);
    const glm::mat4 viewProjection = projection * view;
    glUniformMatrix4fv(uViewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(uEye_, 1, glm::value_ptr(eye));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Each run: the items from `first` on that share the shape of the first.
    auto runs = [this](const std::vector<const Item*>& items, std::size_t base, bool opaque) {
        // Opaque items are sorted by shape, so each shape makes one run. See-through ones are not:
        // box, box, sphere, box makes three runs of 2, 1 and 1.
        for (std::size_t i = 0; i < items.size();) {
            std::size_t end = i + 1;
            while (end < items.size() && items[end]->mesh == items[i]->mesh)
                ++end;
            const Mesh mesh = items[i]->mesh;
            // The order of faces is fixed in the vertex buffer, so the see-through box needs a
            // buffer of its own.
            const bool seeThroughBox = !opaque && mesh == Mesh::Box;
            Shape& shape = seeThroughBox ? seeThroughBox_ : shapes_[static_cast<int>(mesh)];
            if (!shape.vao)
                makeShape(shape, mesh, !seeThroughBox);
            drawRun(shape, base + i, end - i);
            i = end;
        }
    };
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    runs(opaqueOrder_, 0, true);
    glEnable(GL_BLEND);
    // See-through meshes are still hidden by opaque ones in front, but write no depth themselves,
    // so they cannot cut each other out. The blend function is not set here: whatever is current
    // applies.
    glDepthMask(GL_FALSE);
    runs(transparentOrder_, opaqueOrder_.size(), false);
    // Turned back on because glClear obeys the mask as well: left off, the next depth clear would
    // do nothing. Blending and the depth test stay enabled on return.
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

void MeshPass::drawRun(const Shape& shape, std::size_t first, std::size_t count) {
    if (!shape.vao)
        return;
    glBindVertexArray(shape.vao);
    // The pointers below take the buffer bound at the time of the call, and makeShape may just
    // have left a shape's vertex buffer bound.
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    // OpenGL ES 3.0 has no first-instance argument, so the attributes are pointed at the run's
    // start instead. An instance is 30 floats, 120 bytes, so a run from index 5 starts at byte
    // 600.
    const std::size_t base = first * sizeof(Instance);
    const GLsizei stride = sizeof(Instance);
    // glm stores matrices by column, as GLSL expects, so model column 2 lies 32 bytes into the
    // instance.
    for (GLuint column = 0; column < 4; ++column)
        glVertexAttribPointer(
            2 + column, 4, GL_FLOAT, GL_FALSE, stride,
            offset(base + offsetof(Instance, model) + column * 4 * sizeof(float)));
    for (GLuint column = 0; column < 3; ++column)
        glVertexAttribPointer(
            6 + column, 3, GL_FLOAT, GL_FALSE, stride,
            offset(base + offsetof(Instance, normal) + column * 3 * sizeof(float)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride,
                          offset(base + offsetof(Instance, color)));
    glVertexAttribPointer(10, 1, GL_FLOAT, GL_FALSE, stride,
                          offset(base + offsetof(Instance, unlit)));
    glDrawArraysInstanced(GL_TRIANGLES, 0, shape.count, static_cast<GLsizei>(count));
    ++drawCalls_;
}

} // namespace cbx::render
