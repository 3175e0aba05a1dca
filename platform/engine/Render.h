#pragma once
// What the renderer reads from the scene: meshes with materials, texts in the 3D scene, and
// audio sources. Nothing here draws; headless hosts ignore it all.
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace cbx {

struct Material {
    std::string name;
    glm::vec4 color{1.0f};
    int symbol = -1; // ball colour symbol drawn on top (-1: none)
    bool unlit = false;
};
using MaterialRef = std::shared_ptr<const Material>;
inline MaterialRef makeMaterial(std::string name, glm::vec4 color, int symbol = -1) {
    return std::make_shared<const Material>(Material{std::move(name), color, symbol, false});
}

enum class Mesh { None, Box, Sphere, Quad, Cylinder, Torus };

class MeshRenderer : public Component {
  public:
    Mesh mesh = Mesh::Box;
    MaterialRef material;
    bool visible = true;
};

// Text drawn in the 3D scene, facing the camera (for example a cell's lock score).
class WorldText : public Component {
  public:
    std::string text;
    float height = 0.4f; // world units
    glm::vec4 color{1.0f};
};

class AudioSource : public Component {
  public:
    std::string clip; // name of a generated sound
    float pitch = 1.0f;
    float volume = 1.0f;
    bool playOnAwake = true;
    bool loop = false;

    void play();
    int playCount() const { return playCount_; }
    void start() override;

  private:
    int playCount_ = 0;
};

} // namespace cbx
