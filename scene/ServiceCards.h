#pragma once
// The local services' faces in the level scene: the advertisement card with its countdown and
// close control, the purchase confirm card, the review card and the banner strip, and the one
// component that advances the services every frame and keeps the cards in step with them.
namespace cbx {
class Engine;
}

namespace cbx::scene {

struct LevelScene;

void buildServiceCards(cbx::Engine& engine, LevelScene& scene);

// The dump's windows of this feature: bought, notice, adCard, storeCard, review.
void registerServiceWindowProbes(cbx::Engine& engine);

} // namespace cbx::scene
