// The level road: the levels as a path, those won behind the marked one with their stars, the
// coming ones with what they bring to the board. The won window's "Next level" leads to it and
// its one button to the next board; the top bar's road button shows it during a level as a
// card, the game standing still under it.
#include <algorithm>
#include <array>
#include <string>

#include "Assets/gameControllerScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/UI.h"
#include "scene/Progress.h"
#include "scene/SceneParts.h"
#include "scene/StateDump.h"
#include "scene/ThingPicture.h"

using cbx::game::gameControllerScript;

namespace cbx::scene {

namespace {

constexpr int kStops = 7;
constexpr int kBehind = 2; // won levels shown below the marked one
constexpr cbx::Vec2 kPanel{960.0f, 1600.0f};
constexpr float kStopGap = 180.0f;
constexpr float kLowestStop = 500.0f; // the lowest stop's centre, below the panel's centre
constexpr std::array<float, kStops> kStopX{-200.0f, -60.0f, 80.0f, -60.0f, -200.0f, -60.0f, 80.0f};
constexpr float kStopSize = 140.0f;
constexpr float kIconSize = 72.0f;
// The things a level brings that the road shows, left to right.
constexpr std::array<BoardThing, 4> kRoadThings{BoardThing::Padlock, BoardThing::AdCell,
                                                BoardThing::RemovedCell, BoardThing::StartBox};

constexpr glm::vec4 kDone{0.3f, 0.75f, 0.45f, 1.0f};
constexpr glm::vec4 kHere{1.0f, 0.8f, 0.2f, 1.0f};
constexpr glm::vec4 kAhead{0.36f, 0.42f, 0.56f, 1.0f};
constexpr glm::vec4 kStarLit{1.0f, 0.8f, 0.15f, 1.0f};
constexpr glm::vec4 kStarDim{0.3f, 0.33f, 0.42f, 1.0f};
constexpr glm::vec4 kDarkInk{0.08f, 0.1f, 0.16f, 1.0f};
constexpr glm::vec4 kRoadPlate{0.2f, 0.3f, 0.5f, 1.0f};

cbx::Vec2 stopAt(int k) {
    return {kStopX[static_cast<std::size_t>(k)], kLowestStop - kStopGap * k};
}

class levelRoad;
void buildRoadWindow(cbx::Engine& engine, const cbx::ObjectRef& canvas, levelRoad& road,
                     const cbx::ObjectRef& holder);

class levelRoad : public cbx::Component {
  public:
    struct Stop {
        cbx::ObjectRef circle, number, marker;
        std::array<cbx::ObjectRef, 3> stars;
        std::array<cbx::ObjectRef, kRoadThings.size()> things;
    };
    cbx::ObjectRef canvas, window, playButton, closeButton, wonWindow, controller;
    std::array<Stop, kStops> stops;
    std::vector<cbx::ObjectRef> dots; // two between each pair of stops
    bool betweenLevels = false;

    // Between levels (the level is won): the road in place of the won window, its button the
    // way to the next board. During a level: over the board, which stands still meanwhile.
    void open(bool between) {
        // Over a level, never over a card that stands it still (a one-time card, the settings).
        if (!between && !engine().cardUp().empty())
            return;
        // Built the first time it is shown: most levels are played without a look at it.
        if (!window && canvas)
            buildRoadWindow(engine(), canvas, *this, objectRef());
        if (!window || window->activeInHierarchy())
            return;
        betweenLevels = between;
        if (between && wonWindow)
            wonWindow->setActive(false);
        refresh();
        window->setActive(true);
    }

    // Up as a card over a level (which then stands still); between levels there is none.
    bool upOverALevel() const { return !betweenLevels && window && window->activeInHierarchy(); }

    void close() {
        if (!window || betweenLevels)
            return;
        window->setActive(false);
    }

    void play() {
        if (auto* game = controller.get<gameControllerScript>())
            game->nextLevel();
    }

  private:
    static void tint(const cbx::ObjectRef& o, glm::vec4 color) {
        if (auto* image = o.get<cbx::UIImage>())
            image->color = color;
    }
    static void say(const cbx::ObjectRef& o, const std::string& text) {
        if (auto* t = o.get<cbx::UIText>())
            t->text = text;
    }

    void refresh() {
        // The stored level is the one to play: after a win it is already the next one.
        const std::int32_t here = std::max(1, engine().prefs().getInt("level"));
        const std::int32_t first = std::max(1, here - kBehind);
        for (int k = 0; k < kStops; ++k) {
            Stop& stop = stops[static_cast<std::size_t>(k)];
            const std::int32_t level = first + k;
            const bool done = level < here;
            const bool current = level == here;
            tint(stop.circle, done ? kDone : current ? kHere : kAhead);
            if (auto* rect = stop.circle.get<cbx::UIRect>())
                rect->size = cbx::Vec2(current ? kStopSize * 1.25f : kStopSize);
            say(stop.number, std::to_string(level));
            if (stop.marker) {
                stop.marker->setActive(current);
                say(stop.marker, betweenLevels ? "Next" : "Now");
            }
            const int stars = done ? storedStars(engine(), level) : 0;
            for (int s = 0; s < 3; ++s)
                if (cbx::Object* star = stop.stars[static_cast<std::size_t>(s)].get()) {
                    star->setActive(done && stars > 0); // none kept: won before stars were
                    tint(star->ref(), s < stars ? kStarLit : kStarDim);
                }
            // What the level brings, packed from the left beside its stop.
            const LevelNews news = levelNews(level);
            float x = kStopSize * 0.5f + (current ? 40.0f : 24.0f) + kIconSize * 0.5f;
            for (std::size_t t = 0; t < kRoadThings.size(); ++t) {
                cbx::Object* icon = stop.things[t].get();
                if (!icon)
                    continue;
                const bool shown = !done && news[kRoadThings[t]];
                icon->setActive(shown);
                if (shown) {
                    icon->get<cbx::UIRect>()->offset = {stopAt(k).x + x, stopAt(k).y};
                    x += kIconSize + 10.0f;
                }
            }
        }
        for (std::size_t i = 0; i < dots.size(); ++i) {
            const std::int32_t below = first + static_cast<std::int32_t>(i / 2);
            tint(dots[i], below < here ? kDone : kAhead);
        }
        if (playButton) {
            playButton->setActive(betweenLevels);
            if (cbx::Object* label = playButton->child("label"))
                say(label->ref(), "Play level " + std::to_string(here));
        }
        if (closeButton)
            closeButton->setActive(!betweenLevels);
    }
};

template <class Fn> cbx::Callback<void()> onRoad(const cbx::ObjectRef& holder, Fn fn) {
    return [holder, fn] {
        if (auto* road = holder.get<levelRoad>())
            fn(*road);
    };
}

cbx::Object& disc(cbx::Engine& engine, const cbx::ObjectRef& parent, const char* name,
                  cbx::Vec2 offset, float size, glm::vec4 color, const char* picture = "disc") {
    cbx::Object& o = uiRect(engine, name, parent, {0.5f, 0.5f}, offset, cbx::Vec2(size));
    auto& image = o.add<cbx::UIImage>();
    image.picture = picture;
    image.color = color;
    return o;
}

void buildRoadWindow(cbx::Engine& engine, const cbx::ObjectRef& canvas, levelRoad& road,
                     const cbx::ObjectRef& holder) {
    cbx::Object& window = uiWindow(engine, "roadWindow", canvas, 40);
    cbx::Object& panel =
        uiPanel(engine, "roadPanel", window.ref(), {0.0f, 0.0f}, kPanel, "Level road");
    const cbx::ObjectRef at = panel.ref();
    // The path first, so the stops lie over it.
    for (int k = 0; k + 1 < kStops; ++k)
        for (const float along : {0.4f, 0.6f}) {
            const cbx::Vec2 p = stopAt(k) + (stopAt(k + 1) - stopAt(k)) * along;
            road.dots.push_back(disc(engine, at, "roadDot", p, 20.0f, kAhead).ref());
        }
    for (int k = 0; k < kStops; ++k) {
        levelRoad::Stop& stop = road.stops[static_cast<std::size_t>(k)];
        const cbx::Vec2 p = stopAt(k);
        cbx::Object& circle = disc(engine, at, "roadStop", p, kStopSize, kAhead);
        stop.circle = circle.ref();
        cbx::Object& number = uiRect(engine, "number", circle.ref(), {0.5f, 0.5f}, {0.0f, 0.0f},
                                     cbx::Vec2(kStopSize));
        addText(number, "1", 56.0f).color = kDarkInk;
        stop.number = number.ref();
        cbx::Object& marker = uiRect(engine, "roadMarker", at, {0.5f, 0.5f},
                                     {p.x - kStopSize - 60.0f, p.y}, {170.0f, 80.0f});
        addText(marker, "Now", 48.0f).color = kHere;
        marker.setActive(false);
        stop.marker = marker.ref();
        for (int s = 0; s < 3; ++s)
            stop.stars[static_cast<std::size_t>(s)] =
                disc(engine, at, "roadStar", {p.x + kStopSize * 0.5f + 50.0f + 66.0f * s, p.y},
                     60.0f, kStarDim, "star")
                    .ref();
        for (std::size_t t = 0; t < kRoadThings.size(); ++t)
            stop.things[t] = thingPicture(engine, at, kRoadThings[t], p, kIconSize).ref();
    }
    road.playButton = uiButton(engine, "road-play", "Play level 2", at, {0.5f, 1.0f},
                               {0.0f, -50.0f}, {600.0f, 140.0f},
                               onRoad(holder, [](levelRoad& r) { r.play(); }), ButtonStyle::Primary)
                          .ref();
    road.closeButton =
        uiButton(engine, "road-close", "Close", at, {0.5f, 1.0f}, {0.0f, -50.0f}, {420.0f, 140.0f},
                 onRoad(holder, [](levelRoad& r) { r.close(); }), ButtonStyle::Quiet)
            .ref();
    window.setActive(false);
    road.window = window.ref();
}

} // namespace

void hookRoad(cbx::Engine& engine, LevelScene& scene) {
    cbx::Object& holder = engine.createObject("levelRoad");
    auto& road = holder.add<levelRoad>();
    const cbx::ObjectRef ref = holder.ref();
    road.controller = scene.gameController;
    road.wonWindow = scene.levelWonWindow;
    road.canvas = scene.canvas;

    // The top bar's road button: a plate under the level's name, beside the gear, with a star
    // before the name; a tap on "Level N" shows the road.
    constexpr float kRoadX = 2.0f * kHudEdge + kMinControl;
    constexpr float kRoadWidth = 390.0f; // up to the coins, on the narrowest screen
    constexpr float kStar = kMinControl * 0.5f;
    cbx::Object& button =
        uiButton(engine, "road", "", scene.canvas, {0.0f, 0.0f}, {kRoadX, kHudEdge},
                 {kRoadWidth, kMinControl}, onRoad(ref, [](levelRoad& r) { r.open(false); }));
    button.get<cbx::UIRect>()->order = -1; // under the level's name
    button.get<cbx::UIImage>()->color = kRoadPlate;
    cbx::Object& star =
        disc(engine, button.ref(), "roadIcon", {0.0f, 0.0f}, kStar, kStarLit, "star");
    auto* starRect = star.get<cbx::UIRect>();
    starRect->anchor = starRect->pivot = {0.0f, 0.5f};
    starRect->offset = {20.0f, 0.0f};
    if (auto* banner = scene.levelBanner.get<cbx::UIRect>()) {
        banner->offset.x = kRoadX + 20.0f + kStar + 16.0f;
        banner->size.x = kRoadWidth - (20.0f + kStar + 16.0f) - 12.0f;
    }
    scene.roadButton = button.ref();

    // "Next level" goes by the road.
    if (cbx::Object* won = scene.levelWonWindow.get())
        if (cbx::Object* next = won->findInChildren("button next"))
            if (auto* b = next->get<cbx::UIButton>())
                b->onClick = onRoad(ref, [](levelRoad& r) { r.open(true); });

    engine.addCard("road", [ref](cbx::Engine&) {
        auto* r = ref.get<levelRoad>();
        return r && r->upOverALevel();
    });
    registerWindowProbe(engine, "road", [](cbx::Engine& e) {
        cbx::ObjectRef found = e.find("roadWindow");
        return found && found->activeInHierarchy();
    });
}

} // namespace cbx::scene
