// The settings gear of the HUD and its panel: music, sound effects and vibration on or off, kept
// in the preference store under keys of their own; a restore of purchases; what is stored where
// and the build. The game stands still while the panel is open.
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Render.h"
#include "platform/engine/UI.h"
#include "platform/services/haptics/Haptics.h"
#include "platform/services/purchases/Purchases.h"
#include "scene/SceneParts.h"
#include "scene/Settings.h"
#include "scene/StateDump.h"
#include "scene/UiTable.h"

namespace cbx::scene {

// Keeps the music, sound and vibration switches in the preference store and carries them to the
// engine and the haptics service. The stored values are "off" flags, so 0 reads as on. A press
// goes through onPanel to settingsPanel::toggle, which stores the flipped flag, calls
// applySettings and then redraws the labels from the store. hookSettings builds the window from a
// table, wires its controls by name and registers it as a card, which is up for as long as the
// window is active.
bool soundSetting(cbx::Engine& engine) { return engine.prefs().getInt(kSoundOffKey) == 0; }
bool musicSetting(cbx::Engine& engine) { return engine.prefs().getInt(kMusicOffKey) == 0; }
bool vibrationSetting(cbx::Engine& engine) { return engine.prefs().getInt(kVibrationOffKey) == 0; }

// Where a sound choice is stored without a music one, the music takes over the sound's value: with
// sound off and no music key, music is stored as off too. This has to come before the setters
// below, which read the flags back from the store. The haptics service may be absent and is then
// skipped.
void applySettings(cbx::Engine& engine) {
    auto& prefs = engine.prefs();
    if (prefs.hasKey(kSoundOffKey) && !prefs.hasKey(kMusicOffKey))
        prefs.setInt(kMusicOffKey, prefs.getInt(kSoundOffKey) == 0 ? 0 : 1);
    engine.setSoundOn(soundSetting(engine));
    engine.setMusicOn(musicSetting(engine));
    if (auto& haptics = engine.services().haptics)
        haptics->enabled = vibrationSetting(engine);
}

namespace {

const char* onOff(bool on) { return on ? "On" : "Off"; }

// The component behind the settings window. It holds references to the window and its texts, and
// takes what it shows from the preference store instead of keeping a copy of the switches.
class settingsPanel : public cbx::Component {
  public:
    cbx::ObjectRef window, musicLabel, soundLabel, vibrationLabel, restoreText, versionText;

    // Applies the stored choices to the engine without waiting for the panel to be opened. open()
    // refreshes again, so the labels need not be wired yet at this point.
    void awake() override {
        applySettings(engine());
        refresh();
    }

    void open() {
        if (!window)
            return;
        // The texts are brought up to date before the window shows, and the result of an earlier
        // restore is cleared so that it isn't taken for a new one.
        refresh();
        setText(restoreText, "");
        window->setActive(true);
    }

    // The ledger's redelivery, as a new start would run it, and what it found.
    void restore() {
        auto* store = cbx::services::purchases(engine());
        // Without a store a default result stands in, so the choice of message below needs no null
        // test.
        const auto found = store ? store->restore() : cbx::services::Purchases::Restored{};
        std::string said;
        // This is tested before the count, because a request that was not made must not read as
        // "nothing to restore". A count of 1 gives "Restored 1 purchase." and 3 gives "Restored 3
        // purchases."
        if (!found.asked)
            said = "The store is not ready. Try again in a moment.";
        else if (found.delivered == 0)
            said = "Nothing to restore: every purchase is credited.";
        else
            said = "Restored " + std::to_string(found.delivered) +
                   (found.delivered == 1 ? " purchase." : " purchases.");
        setText(restoreText, said);
    }

    void close() {
        if (window)
            window->setActive(false);
    }

    void toggle(const char* key) {
        auto& prefs = engine().prefs();
        // Once a choice is made in this build, the music's is stored too: a "soundOff" of the
        // effects alone is never taken for the old single switch.
        if (!prefs.hasKey(kMusicOffKey))
            prefs.setInt(kMusicOffKey, musicSetting(engine()) ? 0 : 1);
        // Example: sound is on and no music key exists yet. Pressing the sound switch first stores
        // music as on, then sets the sound flag to 1; applySettings now finds both keys and leaves
        // the music playing.
        prefs.setInt(key, prefs.getInt(key) == 0 ? 1 : 0);
        applySettings(engine());
        refresh();
        // A loop that could not start while music was off starts now.
        if (engine().musicOn() && key == std::string(kMusicOffKey))
            for (const auto& object : engine().objects())
                if (object->activeInHierarchy())
                    for (cbx::AudioSource* source : object->getAll<cbx::AudioSource>())
                        if (source->loop && source->enabled)
                            source->play();
    }

  private:
    static void setText(const cbx::ObjectRef& holder, const std::string& text) {
        if (auto* t = holder.get<cbx::UIText>())
            t->text = text;
    }

    // Reads the store, so a change must be written there before this is called.
    void refresh() {
        show(musicLabel, "Music: ", musicSetting(engine()));
        show(soundLabel, "Sound effects: ", soundSetting(engine()));
        const std::string& version = engine().version();
        setText(versionText,
                "Colorbox, build " + (version.empty() ? std::string("unknown") : version));
        show(vibrationLabel, "Vibration: ", vibrationSetting(engine()));
    }

    // The switch's text, and its plate blue when on, grey when off.
    static void show(const cbx::ObjectRef& label, const char* what, bool on) {
        if (auto* t = label.get<cbx::UIText>())
            t->text = std::string(what) + onOff(on);
        // The label is a child of its button, so the plate to colour is found on the label's
        // parent.
        if (cbx::Object* button = label ? label->parent() : nullptr)
            if (auto* plate = button->get<cbx::UIImage>())
                plate->color = buttonColor(on ? ButtonStyle::Secondary : ButtonStyle::Quiet);
    }
};

// The callback holds a reference to the holder object and looks the panel up at each press; if the
// panel is not found, the press does nothing.
template <class Fn> cbx::Callback<void()> onPanel(const cbx::ObjectRef& holder, Fn fn) {
    return [holder, fn] {
        if (auto* panel = holder.get<settingsPanel>())
            fn(*panel);
    };
}

constexpr UiColor kNoteInk{0.8f, 0.85f, 0.95f, 1.0f};
constexpr UiColor kDimInk{0.6f, 0.65f, 0.75f, 1.0f};

// The 1 after a control's name is the index of the panel's row, its parent, so a row inserted
// above the panel would shift it. hookSettings finds the buttons as "button " plus the name given
// here, so a renamed row must be renamed there as well. The three switches are 150 high and 170
// apart, which leaves gaps of 20.
constexpr UiRow kSettingsWindow[] = {
    uiWindowRow("settingsWindow", 50).off(),
    /* 1 */ uiPanelRow("settingsPanel", 0, 0, 0, 900, 1420, "Settings"),
    uiButtonRow("music", "Music: On", 1, TC, 0, 160, 660, 150),
    uiButtonRow("sound", "Sound effects: On", 1, TC, 0, 330, 660, 150),
    uiButtonRow("vibration", "Vibration: On", 1, TC, 0, 500, 660, 150),
    uiButtonRow("restore", "Restore purchases", 1, TC, 0, 680, 660, 150),
    uiRectRow("restoreText", 1, TC, 0, 850, 840, 80).says("", 38).inked(kNoteInk),
    uiRectRow("privacy", 1, TC, 0, 945, 820, 150)
        .says("Kept on this device only: your progress, settings, purchases and play "
              "statistics. Nothing is sent anywhere.",
              34)
        .inked(kDimInk),
    uiRectRow("versionText", 1, TC, 0, 1105, 820, 50).says("Colorbox", 32).inked(kDimInk),
    uiButtonRow("settings-close", "Close", 1, BC, 0, -50, 420, 150, nullptr, ButtonStyle::Primary),
};

// The label of the control `button` in the settings window, and its press.
cbx::ObjectRef wire(cbx::Object& window, const char* button, cbx::Callback<void()> onClick) {
    cbx::Object* control = window.findInChildren(button);
    // A control missing from the window gives an empty reference, and one without a label still
    // gets its press handler.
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

    // The window has to exist before the wiring below, which searches its children by name.
    cbx::Object& w = buildUi(engine, scene, scene.canvas.get(), kSettingsWindow);
    panel.window = w.ref();
    panel.musicLabel =
        wire(w, "button music", onPanel(ref, [](settingsPanel& p) { p.toggle(kMusicOffKey); }));
    panel.soundLabel =
        wire(w, "button sound", onPanel(ref, [](settingsPanel& p) { p.toggle(kSoundOffKey); }));
    // The returned label is dropped here and for the close button, since their texts stay as the
    // table gives them.
    wire(w, "button restore", onPanel(ref, [](settingsPanel& p) { p.restore(); }));
    if (cbx::Object* text = w.findInChildren("restoreText"))
        panel.restoreText = text->ref();
    if (cbx::Object* text = w.findInChildren("versionText"))
        panel.versionText = text->ref();
    panel.vibrationLabel = wire(w, "button vibration",
                                onPanel(ref, [](settingsPanel& p) { p.toggle(kVibrationOffKey); }));
    wire(w, "button settings-close", onPanel(ref, [](settingsPanel& p) { p.close(); }));
    if (auto* gear = scene.settingsButton.get<cbx::UIButton>())
        gear->onClick = onPanel(ref, [](settingsPanel& p) { p.open(); });

    registerWindowProbe(engine, "settings", [](cbx::Engine& e) {
        cbx::ObjectRef found = e.find("settingsWindow");
        return found && found->activeInHierarchy();
    });
    // The window reference is copied into the callback now, so panel.window must already be set.
    // While this card is up, the level road's open() during a level returns without showing
    // anything.
    engine.addCard("settings", [window = panel.window](cbx::Engine&) {
        return window && window->activeInHierarchy();
    });
}

} // namespace cbx::scene
