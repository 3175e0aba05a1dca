// The stars of a win: three with no help, two with one (a continue or a propeller sent), one
// otherwise; kept per level and lit in the won window, with a line saying what they count.
#include <algorithm>
#include <string>
#include <vector>

#include "Assets/gameControllerScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/UI.h"
#include "scene/Progress.h"
#include "scene/SceneParts.h"

using cbx::game::gameControllerScript;

namespace cbx::scene {

namespace {

constexpr glm::vec4 kLit{1.0f, 0.8f, 0.15f, 1.0f};
constexpr glm::vec4 kDim{0.28f, 0.31f, 0.4f, 1.0f};

// The default case answers for one star and for any other count, 0 included.
const char* starsLine(int stars) {
    switch (stars) {
    case 3:
        return "Won with no help!";
    case 2:
        return "Won with one help";
    default:
        return "Win with no help for three stars";
    }
}

// Polls the controller until the win, then scores, stores and shows it once: an earned value above
// zero closes update() from then on.
class starKeeper : public cbx::Component {
  public:
    cbx::ObjectRef controller, caption;
    std::vector<cbx::ObjectRef> stars; // the won window's, left to right
    int earned = 0;                    // 0 until the win

    // Read once here, so the stars go under the level stored at start even if "level" changes
    // before the win.
    void start() override { level_ = engine().prefs().getInt("level"); }

    void update() override {
        auto* game = controller.get<gameControllerScript>();
        if (earned > 0 || !game || !game->levelWon)
            return;
        // Continues and propellers share one tally: one of each makes two helps.
        earned = starsForHelps(game->continuesTaken + game->propellersUsed);
        auto& prefs = engine().prefs();
        const std::string key = starsKey(level_);
        // Keeps the best result: a stored 3 stays when this win earns 2.
        prefs.setInt(key, std::max(prefs.getInt(key), earned));
        // With 2 earned, indexes 0 and 1 are lit and index 2 is dimmed.
        for (std::size_t i = 0; i < stars.size(); ++i)
            if (auto* image = stars[i].get<cbx::UIImage>())
                image->color = static_cast<int>(i) < earned ? kLit : kDim;
        if (auto* text = caption.get<cbx::UIText>())
            text->text = starsLine(earned);
    }

  private:
    std::int32_t level_ = 0;
};

} // namespace

// Finds the keeper by the object name hookStars() gives it; 0 means no keeper or no win yet.
int earnedStars(cbx::Engine& engine) {
    auto* keeper = engine.find("starKeeper").get<starKeeper>();
    return keeper ? keeper->earned : 0;
}

void hookStars(cbx::Engine& engine, LevelScene& scene) {
    auto& keeper = engine.createObject("starKeeper").add<starKeeper>();
    keeper.controller = scene.gameController;
    cbx::Object* panel =
        scene.levelWonWindow ? scene.levelWonWindow->findInChildren("levelWonPanel") : nullptr;
    // Without the panel the keeper still scores and stores the win; its star list and caption stay
    // empty, so it has nothing to light.
    if (!panel)
        return;
    for (const cbx::ObjectRef& child : panel->children())
        if (child && child->name == "star")
            keeper.stars.push_back(child);
    cbx::Object& caption =
        uiRect(engine, "starsText", panel->ref(), {0.5f, 0.0f}, {0.0f, 300.0f}, {860.0f, 60.0f});
    addText(caption, "", 40.0f).color = {0.8f, 0.85f, 0.95f, 1.0f};
    keeper.caption = caption.ref();
}

} // namespace cbx::scene
