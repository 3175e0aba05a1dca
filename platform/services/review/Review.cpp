/*
 * Hands out the engine's review service as a non-owning pointer.
 */
#include "platform/services/review/Review.h"

#include "platform/engine/Engine.h"

namespace cbx::services {

Review* review(Engine& engine) { return engine.services().review.get(); }

} // namespace cbx::services
