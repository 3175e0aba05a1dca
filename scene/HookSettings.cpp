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
#include "scene/UiTable.h"

namespace cbx::scene {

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
    }

    void close() {
        if (window)
            window->setActive(false);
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

constexpr UiRow kSettingsWindow[] = {
    uiWindowRow("settingsWindow", 50).off(),
    uiPanelRow("settingsPanel", 0, 0, 0, 880, 860, "Settings"),
    uiButtonRow("sound", "Sound: On", 1, TC, 0, 170, 620, 140),
    uiButtonRow("vibration", "Vibration: On", 1, TC, 0, 350, 620, 140),
    uiButtonRow("settings-close", "Close", 1, BC, 0, -60, 420, 140, nullptr, ButtonStyle::Primary),
};

// The label of the control `button` in the settings window, and its press.
cbx::ObjectRef wire(cbx::Object& window, const char* button, cbx::Callback<void()> onClick) {
    cbx::Object* control = window.findInChildren(button);
    if (!control)
        return {};
    if (auto* b = control->get<cbx::UIButton>())
        b->onClick = std::move(onClick);
    cbx::Object* label = control->child("label");
    return label ? label->ref() : cbx::ObjectRef();
}

} // namespace

void hookSettings(cbx::Engine& engine, LevelScene& scene) {
    cbx::Object& holder = engine.createObject("settings");
    auto& panel = holder.add<settingsPanel>();
    const cbx::ObjectRef ref = holder.ref();

    cbx::Object& w = buildUi(engine, scene, scene.canvas.get(), kSettingsWindow);
    panel.window = w.ref();
    panel.soundLabel =
        wire(w, "button sound", onPanel(ref, [](settingsPanel& p) { p.toggle(kSoundOffKey); }));
    panel.vibrationLabel = wire(w, "button vibration",
                                onPanel(ref, [](settingsPanel& p) { p.toggle(kVibrationOffKey); }));
    wire(w, "button settings-close", onPanel(ref, [](settingsPanel& p) { p.close(); }));
    if (auto* gear = scene.settingsButton.get<cbx::UIButton>())
        gear->onClick = onPanel(ref, [](settingsPanel& p) { p.open(); });

    registerWindowProbe(engine, "settings", [](cbx::Engine& e) {
        cbx::ObjectRef found = e.find("settingsWindow");
        return found && found->activeInHierarchy();
    });
    engine.addCard("settings", [window = panel.window](cbx::Engine&) {
        return window && window->activeInHierarchy();
    });
}

} // namespace cbx::scene
