#include "Assets/destroyAnyScript.h"
#include "Assets/maxAdsScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/UI.h"
#include "scene/SceneParts.h"
#include "scene/ServiceCards.h"

using cbx::game::destroyAnyScript;
using cbx::game::maxAdsScript;

// The advertising manager on "maxAds", its notice template, and the local services' cards.
namespace cbx::scene {

namespace {

constexpr float kNoticeSeconds = 2.0f;

// "No advertisement ready": a strip in the middle of the screen that leaves by itself.
cbx::Prefab makeNoticeTemplate() {
    cbx::Prefab prefab;
    prefab.name = "adsNotLoadedText";
    prefab.build = [](cbx::Engine& engine) -> cbx::Object& {
        cbx::Object& notice =
            uiRect(engine, "adsNotLoadedText", {}, {0.5f, 0.5f}, {0.0f, 560.0f}, {900.0f, 120.0f});
        notice.get<cbx::UIRect>()->order = 60;
        auto& plate = notice.add<cbx::UIImage>();
        plate.picture = "panel";
        plate.color = {0.1f, 0.1f, 0.12f, 0.9f};
        cbx::Object& label =
            uiRect(engine, "label", notice.ref(), {0.5f, 0.5f}, {0.0f, 0.0f}, {880.0f, 110.0f});
        addText(label, "No advertisement ready, try again later", 44.0f);
        notice.add<destroyAnyScript>().destTime = kNoticeSeconds;
        notice.setActive(false);
        return notice;
    };
    return prefab;
}

} // namespace

void hookAds(cbx::Engine& engine, LevelScene& scene) {
    auto& ads = scene.maxAds->add<maxAdsScript>();
    ads.gameController = scene.gameController;
    ads.canvas = scene.canvas;
    ads.adsNotLoadedText = makeNoticeTemplate();
    buildServiceCards(engine, scene);
    registerServiceWindowProbes(engine);
}

} // namespace cbx::scene
