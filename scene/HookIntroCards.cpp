// A card for each new thing on the board, the first time a level brings it: a small picture
// and one sentence in the propeller card's style. The game stands still while one is up; each
// is shown once, kept in the store under a key of its own once it is closed.
#include <array>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/UI.h"
#include "scene/Progress.h"
#include "scene/SceneParts.h"
#include "scene/StateDump.h"
#include "scene/ThingPicture.h"

namespace cbx::scene {

namespace {

struct Introduction {
    BoardThing thing;
    const char* name;
    const char* sentence;
};

constexpr std::array<Introduction, kBoardThingCount> kIntroductions{{
    {BoardThing::TwoColorBox, "Two-colour boxes",
     "A box can hold two colours: it gathers balls of both from the boxes around it."},
    {BoardThing::StartBox, "Boxes on the board",
     "Some boxes stand on the board from the start: place yours beside them to trade balls."},
    {BoardThing::Padlock, "Padlocked cells",
     "A padlocked cell opens by itself when your score reaches the number on it."},
    {BoardThing::AdCell, "Advertisement cells",
     "Tap a cell with this mark and watch an advertisement to open it for your boxes."},
    {BoardThing::RemovedCell, "Removed cells",
     "Some cells are gone from the board: nothing can stand there in this level."},
}};

constexpr glm::vec4 kHintInk{0.8f, 0.85f, 0.95f, 1.0f};

class introCards;
void buildIntroWindow(cbx::Engine& engine, const cbx::ObjectRef& canvas, introCards& cards);

class introCards : public cbx::Component {
  public:
    cbx::ObjectRef canvas, window, name, sentence;
    std::array<cbx::ObjectRef, kBoardThingCount> pictures;

    // After every other start-up: the level's board is laid out and nothing else is up yet.
    void start() override {
        const LevelNews news = levelNews(engine().prefs().getInt("level"));
        for (std::size_t i = 0; i < kIntroductions.size(); ++i)
            if (news[kIntroductions[i].thing] &&
                engine().prefs().getInt(introKey(kIntroductions[i].thing)) == 0)
                due_.push_back(i);
        if (!due_.empty())
            buildIntroWindow(engine(), canvas, *this);
        showNext();
    }

    void close() {
        if (showing_ >= kIntroductions.size())
            return;
        engine().prefs().setInt(introKey(kIntroductions[showing_].thing), 1);
        showNext();
    }

  private:
    std::vector<std::size_t> due_;
    std::size_t showing_ = kIntroductions.size();

    void showNext() {
        if (due_.empty()) {
            showing_ = kIntroductions.size();
            if (window)
                window->setActive(false);
            return;
        }
        showing_ = due_.front();
        due_.erase(due_.begin());
        const Introduction& intro = kIntroductions[showing_];
        if (auto* t = name.get<cbx::UIText>())
            t->text = intro.name;
        if (auto* t = sentence.get<cbx::UIText>())
            t->text = intro.sentence;
        for (std::size_t i = 0; i < pictures.size(); ++i)
            if (cbx::Object* p = pictures[i].get())
                p->setActive(i == showing_);
        if (window)
            window->setActive(true);
        // The card's own dimmed ground is the board's way in: the level's fade would stand
        // still, dark, under it.
        if (cbx::ObjectRef fade = engine().find("boardFade"))
            fade->setActive(false);
    }
};

// The card, built only in a level that has one to show.
void buildIntroWindow(cbx::Engine& engine, const cbx::ObjectRef& canvas, introCards& cards) {
    const cbx::ObjectRef ref = cards.objectRef();
    // Over every window: when it is up nothing else can be, the game standing still.
    cbx::Object& window = uiWindow(engine, "introCardWindow", canvas, 60);
    cbx::Object& panel = uiPanel(engine, "introPanel", window.ref(), {0.0f, 0.0f},
                                 {920.0f, 1000.0f}, "Something new!");
    const cbx::ObjectRef at = panel.ref();
    // The picture where the propeller card has its propeller.
    for (std::size_t i = 0; i < kIntroductions.size(); ++i) {
        cbx::Object& picture =
            thingPicture(engine, at, kIntroductions[i].thing, {0.0f, 290.0f - 500.0f}, 280.0f);
        picture.setActive(false);
        cards.pictures[i] = picture.ref();
    }
    cbx::Object& title =
        uiRect(engine, "introName", at, {0.5f, 0.0f}, {0.0f, 480.0f}, {820.0f, 80.0f});
    addText(title, "", 60.0f);
    cards.name = title.ref();
    cbx::Object& what =
        uiRect(engine, "introSentence", at, {0.5f, 0.0f}, {0.0f, 600.0f}, {800.0f, 170.0f});
    addText(what, "", 42.0f).color = kHintInk;
    cards.sentence = what.ref();
    uiButton(
        engine, "intro-close", "Got it", at, {0.5f, 1.0f}, {0.0f, -60.0f}, {540.0f, 140.0f},
        [ref] {
            if (auto* c = ref.get<introCards>())
                c->close();
        },
        ButtonStyle::Primary);
    window.setActive(false);
    cards.window = window.ref();
}

} // namespace

void hookIntroCards(cbx::Engine& engine, LevelScene& scene) {
    cbx::Object& holder = engine.createObject("introCards");
    holder.add<introCards>().canvas = scene.canvas;

    // A card: the game stands still while it is up.
    engine.addCard("introCard", [ref = holder.ref()](cbx::Engine&) {
        auto* cards = ref.get<introCards>();
        return cards && cards->window && cards->window->activeInHierarchy();
    });
    registerWindowProbe(engine, "introCard", [](cbx::Engine& e) {
        cbx::ObjectRef found = e.find("introCardWindow");
        return found && found->activeInHierarchy();
    });
}

} // namespace cbx::scene
