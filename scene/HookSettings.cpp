// The settings gear of the HUD and its panel: sound and vibration on or off, kept in the
// preference store under keys of their own; the game stands still while the panel is open.
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Render.h"
#include "platform/engine/UI.h"
#include "platform/services/haptics/Haptics.h"
#include "scene/SceneParts.h"
#include "scene/Settings.h"
#include "scene/StateDump.h"

namespace scene {

bool soundSetting(cbx::Engine& engine) { return engine.prefs().getInt(kSoundOffKey) == 0; }
bool vibrationSetting(cbx::Engine& engine) { return engine.prefs().getInt(kVibrationOffKey) == 0; }

void applySettings(cbx::Engine& engine) {
    engine.setSoundOn(soundSetting(engine));
    if (auto& haptics = engine.services().haptics)
        haptics->enabled = vibrationSetting(engine);
}

namespace {

constexpr glm::vec4 kInk{0.1f, 0.1f, 0.15f, 1.0f};

const char* onOff(bool on) { return on ? "On" : "Off"; }

class settingsPanel : public cbx::Component {
  public:
    cbx::ObjectRef window, soundLabel, vibrationLabel;

    void awake() override {
        applySettings(engine());
        refresh();
    }

    void open() {
        if (!window)
            return;
        refresh();
        window->setActive(true);
        engine().setPaused(true);
    }

    void close() {
        if (window)
            window->setActive(false);
        engine().setPaused(false);
    }

    void toggle(const char* key) {
        auto& prefs = engine().prefs();
        prefs.setInt(key, prefs.getInt(key) == 0 ? 1 : 0);
        applySettings(engine());
        refresh();
        // A loop that could not start while sound was off starts now (what plays once is over).
        if (engine().soundOn() && key == std::string(kSoundOffKey))
            for (const auto& object : engine().objects())
                if (object->activeInHierarchy())
                    for (cbx::AudioSource* source : object->getAll<cbx::AudioSource>())
                        if (source->loop && source->enabled)
                            source->play();
    }

  private:
    void refresh() {
        if (auto* t = soundLabel.get<cbx::UIText>())
            t->text = std::string("Sound: ") + onOff(soundSetting(engine()));
        if (auto* t = vibrationLabel.get<cbx::UIText>())
            t->text = std::string("Vibration: ") + onOff(vibrationSetting(engine()));
    }
};

template <class Fn> std::function<void()> onPanel(const cbx::ObjectRef& holder, Fn fn) {
    return [holder, fn] {
        if (auto* panel = holder.get<settingsPanel>())
            fn(*panel);
    };
}

} // namespace

void hookSettings(cbx::Engine& engine, LevelScene& scene) {
    cbx::Object& holder = engine.createObject("settings");
    auto& panel = holder.add<settingsPanel>();
    const cbx::ObjectRef ref = holder.ref();

    cbx::Object& w = uiWindow(engine, "settingsWindow", scene.canvas, 50);
    cbx::Object& card = uiRect(engine, "panel", w.ref(), {0.5f, 0.5f}, {0, 0}, {860, 900});
    card.add<cbx::UIImage>().color = {0.95f, 0.95f, 0.97f, 1.0f};
    cbx::Object& title = uiRect(engine, "title", card.ref(), {0.5f, 0.5f}, {0, -340}, {800, 110});
    addText(title, "Settings", 72.0f).color = kInk;
    cbx::Object& sound =
        uiButton(engine, "sound", "Sound: On", card.ref(), {0.5f, 0.5f}, {0, -150}, {600, 140},
                 onPanel(ref, [](settingsPanel& p) { p.toggle(kSoundOffKey); }));
    cbx::Object& vibration =
        uiButton(engine, "vibration", "Vibration: On", card.ref(), {0.5f, 0.5f}, {0, 30},
                 {600, 140}, onPanel(ref, [](settingsPanel& p) { p.toggle(kVibrationOffKey); }));
    uiButton(engine, "settings-close", "Close", card.ref(), {0.5f, 0.5f}, {0, 270}, {420, 140},
             onPanel(ref, [](settingsPanel& p) { p.close(); }));
    w.setActive(false);

    panel.window = w.ref();
    panel.soundLabel = sound.child("label") ? sound.child("label")->ref() : cbx::ObjectRef();
    panel.vibrationLabel =
        vibration.child("label") ? vibration.child("label")->ref() : cbx::ObjectRef();
    if (auto* gear = scene.settingsButton.get<cbx::UIButton>())
        gear->onClick = onPanel(ref, [](settingsPanel& p) { p.open(); });

    registerWindowProbe(engine, "settings", [](cbx::Engine& e) {
        cbx::ObjectRef found = e.find("settingsWindow");
        return found && found->activeInHierarchy();
    });
}

} // namespace scene
