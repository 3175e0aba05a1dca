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
        show(soundLabel, "Sound: ", soundSetting(engine()));
        show(vibrationLabel, "Vibration: ", vibrationSetting(engine()));
    }

    // The switch's text, and its plate blue when on, grey when off.
    static void show(const cbx::ObjectRef& label, const char* what, bool on) {
        if (auto* t = label.get<cbx::UIText>())
            t->text = std::string(what) + onOff(on);
        if (cbx::Object* button = label ? label->parent() : nullptr)
            if (auto* plate = button->get<cbx::UIImage>())
                plate->color = buttonColor(on ? ButtonStyle::Secondary : ButtonStyle::Quiet);
    }
};

template <class Fn> cbx::Callback<void()> onPanel(const cbx::ObjectRef& holder, Fn fn) {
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
    cbx::Object& card = uiPanel(engine, "settingsPanel", w.ref(), {0, 0}, {880, 860}, "Settings");
    cbx::Object& sound =
        uiButton(engine, "sound", "Sound: On", card.ref(), {0.5f, 0.0f}, {0, 170}, {620, 140},
                 onPanel(ref, [](settingsPanel& p) { p.toggle(kSoundOffKey); }));
    cbx::Object& vibration =
        uiButton(engine, "vibration", "Vibration: On", card.ref(), {0.5f, 0.0f}, {0, 350},
                 {620, 140}, onPanel(ref, [](settingsPanel& p) { p.toggle(kVibrationOffKey); }));
    uiButton(engine, "settings-close", "Close", card.ref(), {0.5f, 1.0f}, {0, -60}, {420, 140},
             onPanel(ref, [](settingsPanel& p) { p.close(); }), ButtonStyle::Primary);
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
