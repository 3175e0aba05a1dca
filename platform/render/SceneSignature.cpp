/*
 * Folds the state of the active objects into one 64-bit number, so that two calls can be compared
 * to tell whether the picture may have changed. Screen size and pointer go in first, then each
 * object's parts in list order; a single running hash takes them all, so the order of the calls
 * matters as much as the values.
 */
#include "platform/render/SceneSignature.h"

#include <string>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Render.h"
#include "platform/engine/UI.h"

namespace cbx::render {
namespace {

struct Hasher {
    std::uint64_t h = 1469598103934665603ull; // FNV-1a
    void bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i)
            h = (h ^ p[i]) * 1099511628211ull;
    }
    // Hashes the raw bytes of `v`: a pointer counts by its address, not by what it points to, and
    // a type with padding would bring in bytes that mean nothing.
    template <class T> void value(const T& v) { bytes(&v, sizeof v); }
    // The length goes first so that neighbouring strings can't run together: "ab" then "c" would
    // otherwise feed the same bytes as "a" then "bc".
    void text(const std::string& s) {
        value(s.size());
        bytes(s.data(), s.size());
    }
};

} // namespace

std::uint64_t sceneSignature(const Engine& engine, Vec2 framebufferSize) {
    Hasher hash;
    hash.value(framebufferSize);
    hash.text(engine.cursorImage());
    auto& self = const_cast<Engine&>(engine); // input() has no const overload; nothing is changed
    // Without a cursor image the pointer's position is left out, so moving it doesn't change the
    // result.
    if (!engine.cursorImage().empty())
        hash.value(self.input().position());
    for (const auto& object : engine.objects()) {
        if (!object->activeInHierarchy())
            continue;
        const auto* mesh = object->get<MeshRenderer>();
        const auto* worldText = object->get<WorldText>();
        const auto* rect = object->get<UIRect>();
        const auto* camera = object->get<Camera>();
        // An image or label on an object without a UIRect doesn't count by itself.
        if (!mesh && !worldText && !rect && !camera)
            continue;
        hash.value(object->serial());
        if (mesh || worldText || camera) {
            hash.value(object->position());
            hash.value(object->rotation());
            hash.value(object->lossyScale());
        }
        if (mesh) {
            hash.value(mesh->mesh);
            hash.value(mesh->visible);
            hash.value(mesh->enabled);
            if (mesh->material) {
                // The address shows a swapped material; colour and symbol are added because
                // changing them in place leaves the address as it was.
                hash.value(mesh->material.get());
                hash.value(mesh->material->color);
                hash.value(mesh->material->symbol);
            }
        }
        if (worldText) {
            hash.text(worldText->text);
            hash.value(worldText->height);
            hash.value(worldText->color);
        }
        if (camera) {
            hash.value(camera->fieldOfView);
            hash.value(camera->background);
        }
        if (rect) {
            const UiRectArea area = rect->area();
            hash.value(area.min);
            hash.value(area.max);
            hash.value(rect->order);
            if (const auto* image = object->get<UIImage>()) {
                hash.value(image->enabled);
                hash.value(image->color);
                hash.value(image->fillAmount);
                hash.text(image->picture);
            }
            if (const auto* label = object->get<UIText>()) {
                hash.value(label->enabled);
                hash.text(label->text);
                hash.value(label->fontSize);
                hash.value(label->color);
                hash.value(label->align);
            }
        }
    }
    return hash.h;
}

} // namespace cbx::render
