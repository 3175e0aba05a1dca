#pragma once
// An object template: a recipe that builds a fresh object tree with its components and field
// values. Cloning runs the recipe and places the result; there is no deep copy.
#include <string>

#include "platform/engine/Callback.h"

namespace cbx {

class Engine;
class Object;

struct Prefab {
    std::string name;
    // Builds the tree and returns its root. Runs with the engine's start-up callbacks held
    // back: the clone's awake() calls come after the whole tree exists.
    Callback<Object&(Engine&)> build;
    explicit operator bool() const { return static_cast<bool>(build); }
};

} // namespace cbx
