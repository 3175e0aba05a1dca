/*
 * Gives the sound, if there is one, a random pitch around 1 and schedules the object's destruction
 * after kLifetime.
 */
#include "Assets/vfxScript.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Render.h"

namespace cbx::game {

void vfxScript::start() {
    if (auto* source = object().get<cbx::AudioSource>())
        source->pitch = engine().random().range(0.9f, 1.1f);
    engine().destroy(objectRef(), kLifetime);
}

} // namespace cbx::game
