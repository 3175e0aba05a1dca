#pragma once
// The engine: owns the scene's objects and runs the frame loop.
//
// One frame of length dt: physics ticks of 0.02 s while the accumulator allows (each: pending
// starts, every fixedUpdate, trigger contacts), pointer events, pending starts, every update,
// due routines and delayed calls, end-of-frame destruction, then a requested scene load.
// Game time is kept in integer nanoseconds so a headless run is exactly reproducible.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Callback.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Services.h"
#include "platform/engine/UI.h"

namespace cbx {

class AudioSource;

struct EngineConfig {
    std::shared_ptr<PrefStore> prefs; // default: in memory
    std::filesystem::path dataDir;    // empty: nothing is written to disk
    std::uint64_t seed = 1;
    Vec2 screenSize{1080.0f, 1920.0f}; // pixels
    float pixelsPerPoint = 1.0f;
    SafeInsets safeArea; // points
    // Damage found in the data folder (a purchase ledger that cannot be read, ...), for the
    // player to see: hosts print it on standard error. It always goes to the debug log too.
    Callback<void(const std::string&)> warn;
    // The build the player runs, as the settings show it; empty when not known (tests).
    std::string version;
};

class Engine {
  public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // --- objects ---
    // A new active object at the scene root or under `parent`. Its components get their
    // start-up callbacks when the scene load or clone that builds it is done, or (outside
    // those) at the next call of awakeNew().
    Object& createObject(std::string name = "Object", const ObjectRef& parent = {});
    // Builds the template at a world position; with no rotation given, the template's own.
    // The clone's awake() calls run inside this call, its start() calls later.
    ObjectRef instantiate(const Prefab& prefab, Vec3 position,
                          std::optional<Quat> rotation = std::nullopt,
                          const ObjectRef& parent = {});
    // Runs awake() for objects made by createObject outside a scene build or clone.
    void awakeNew();
    // Marks the object (and its children) to leave at the end of the frame in which `delay`
    // seconds have passed. It exists until then; its routines end with it.
    void destroy(const ObjectRef& object, double delaySeconds = 0.0);
    // First active object with this name, in creation order.
    ObjectRef find(std::string_view name) const;
    // Active objects with this tag, in creation order.
    std::vector<ObjectRef> findAllWithTag(std::string_view tag) const;
    // Every listed object with this (non-empty) tag in creation order, inactive ones and those
    // leaving at the end of the frame included: a look-up that builds nothing. It holds until
    // an object is made, leaves or changes its tag.
    const std::vector<ObjectEntry>& tagged(std::string_view tag) const;
    // Every object, in creation order (those marked for destruction included).
    const std::vector<ObjectEntry>& objects() const { return objects_; }
    // Every component of every object, in the order they were added (serials ascending), so
    // the components added since a serial seen earlier are found at the end.
    const std::vector<Component*>& components() const { return components_; }
    // Changes whenever an object or a component is added or an object leaves: a list built
    // from objects() (indices, components found) holds for as long as this reads the same.
    std::uint64_t objectSetVersion() const { return objectSetVersion_; }
    // Changes whenever objects leave (a subset of the changes above): references taken since
    // it last read the same all still name live objects.
    std::uint64_t removalVersion() const { return removalVersion_; }

    // --- time and loop ---
    void frame(double dt);
    double time() const { return static_cast<double>(timeNs_) * 1e-9; }
    double deltaTime() const { return deltaTime_; }
    static constexpr double kFixedDeltaTime = 0.02;
    std::int64_t frameCount() const { return frameCount_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    // Paused, a frame only routes the pointer (so a panel over the game can be used), runs
    // the components that keep going under cards and removes what was destroyed: game time,
    // physics, the other updates, routines and delayed calls stand still.
    void setPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_ || !cardUp_.empty(); }
    // Seconds of frames run, paused ones included: the clock of what runs under a card (an
    // advertisement's countdown, a service's load delay).
    double realTime() const { return static_cast<double>(realTimeNs_) * 1e-9; }

    // --- cards over the game ---
    // A full-screen card (an advertisement, the purchase card, the settings panel, ...) that
    // stops the game while it is up: `up` is asked at the start of every frame, and a frame
    // that starts with any card up runs paused. Cards belong to the scene that added them.
    void addCard(std::string name, Callback<bool(Engine&)> up);
    // The first card that was up at the start of this frame, or empty.
    const std::string& cardUp() const { return cardUp_; }
    int targetFrameRate() const { return targetFrameRate_; }
    // The frame count and game time, to start an engine where another stood (a replay that
    // begins at a level's start mid-run).
    struct Clock {
        std::int64_t frames = 0;
        std::int64_t timeNs = 0;
        std::int64_t accumulatorNs = 0; // game time not yet taken by a physics tick
    };
    Clock clock() const { return {frameCount_, timeNs_, accumulatorNs_}; }
    void restoreClock(const Clock& clock);

    // --- scenes ---
    void registerScene(const std::string& name, Callback<void(Engine&)> build);
    // Loads the scene after the current frame (everything of the old scene goes first).
    void loadScene(const std::string& name);
    // Unloads the current scene and loads `name` now, with both start-up phases.
    void loadSceneNow(const std::string& name);
    void unloadScene();
    const std::string& sceneName() const { return sceneName_; }

    // --- routines and delayed calls (Component::startRoutine and invoke use these) ---
    void startRoutine(Component& owner, Routine routine);
    void stopRoutines(const Component& owner);
    void invoke(Component& owner, Callback<void()> fn, double delaySeconds);
    std::size_t routineCount() const; // live routines

    // --- subsystems ---
    Random& random() { return random_; }
    DebugLog& log() { return log_; }
    void log(std::string_view line) { log_.write(line); }
    // A debug log line that the host also shows the player (EngineConfig::warn).
    void warn(const std::string& line) {
        if (config_.warn)
            config_.warn(line);
        log(line);
    }
    PrefStore& prefs() { return *prefs_; }
    Input& input() { return input_; }
    Physics& physics() { return physics_; }
    UiSystem& ui() { return ui_; }
    services::Services& services() { return services_; }
    const std::filesystem::path& dataDir() const { return config_.dataDir; }
    const std::string& version() const { return config_.version; }
    // The screen the game is drawn on: its size in pixels, their density and its safe area.
    Vec2 screenSize() const { return config_.screenSize; }
    // A host's screen changed: its size, pixel density or safe area. Each change is noted as
    // an input ("screen W H", "ratio R", "safe T R B L"): the layout, and so where a pointer
    // lands, follows them.
    void setScreenSize(Vec2 size);
    float pixelsPerPoint() const { return config_.pixelsPerPoint; }
    void setPixelsPerPoint(float ratio); // 1 for a ratio that is not above 0
    const SafeInsets& safeArea() const { return config_.safeArea; }
    void setSafeArea(const SafeInsets& insets);
    // How the UI lies on that screen (uniform scale, screen and safe area in UI units).
    UiScreen uiScreen() const {
        return layUiScreen(config_.screenSize, config_.pixelsPerPoint, config_.safeArea);
    }
    // Screen pixels to UI units.
    Vec2 screenToReference(Vec2 screenPoint) const;
    // Made once and kept in the data folder ("device-id"); random per engine without one.
    const std::string& deviceUniqueIdentifier();
    // The software pointer image (drawn by the renderer at the pointer, hot spot top-left).
    void setCursorImage(std::string image) { cursorImage_ = std::move(image); }
    const std::string& cursorImage() const { return cursorImage_; }
    // Inputs that reach the game from outside other than pointer events (controls pressed by
    // name, service answers a tool gives, the page hidden or shown), as text lines with the
    // number of frames run so far, for the replay recorder.
    Callback<void(std::int64_t frame, const std::string& line)> inputTap;
    void noteInput(const std::string& line) {
        if (inputTap)
            inputTap(frameCount_, line);
    }
    // Called as a scene is about to be built (the old one already gone): the replay recorder
    // marks each level's start there.
    Callback<void()> sceneTap;
    // Called for every AudioSource::play (hosts with sound set it) while its kind of sound
    // (music for a loop, effects otherwise) is on.
    Callback<void(const AudioSource&)> audioOut;
    // Short sounds (effects) and looping ones (music) are switched apart.
    void setSoundOn(bool on) { soundOn_ = on; }
    bool soundOn() const { return soundOn_; }
    void setMusicOn(bool on) { musicOn_ = on; }
    bool musicOn() const { return musicOn_; }

    // Every collider of the scene, in the order they joined (enabled or not).
    const std::vector<Collider*>& colliders() const { return colliders_; }

  private:
    // --- hooks for the engine's own parts: objects, tags, physics and routines ---
    friend class Object;
    friend class ObjectTag;
    friend class Physics;
    friend struct WaitSeconds;
    friend void cbx::suspendUntilDone(Routine::Handle, std::shared_ptr<AsyncStateBase>);
    friend void cbx::nestedRoutineEnters(Routine::Handle, Routine::Handle);
    friend void cbx::nestedRoutineLeaves(Routine::Handle, Routine::Handle);

    void componentAdded(Component& component);
    void objectActivated(Object& object);
    // The object's tag was `before` and is now object.tag.
    void tagChanged(Object& object, const std::string& before);
    // An object became active or inactive in the hierarchy (itself or through a parent): on
    // activation, components waiting for that may start.
    void hierarchyChanged(Object& object, bool nowActive);
    // Changes whenever a collider joins or leaves, an object with one gains a component, or its
    // activity in the hierarchy changes: what the physics queries' lists depend on. Objects
    // made and dropped without colliders (icons, sounds) leave it alone.
    std::uint64_t colliderVersion() const { return colliderVersion_; }
    void suspendUntil(Routine::Handle handle, double seconds);
    void suspendUntilDone(Routine::Handle handle, std::shared_ptr<AsyncStateBase> state);
    // The running slot goes on with routine `to` instead of `from` (a nested routine was
    // awaited, or has ended).
    void nestedRoutine(Routine::Handle from, Routine::Handle to);

    // Notes "word n1 n2 ..." as an input (without building strings when nothing listens).
    void noteNumbers(const char* word, std::initializer_list<float> numbers);
    struct RoutineSlot;
    struct DelayedCall;
    void awakeTree(Object& root);
    void runPendingStarts();
    template <bool Component::*Idle, bool Component::*Asleep, void (Component::*Hook)()>
    static void tickAll(std::vector<Component*>& list);
    static void enlist(std::vector<Component*>& list, Component* component);
    void fixedTick();
    void routePointer();
    // The first card up now, or empty.
    std::string cardUpNow();
    // update() of the started components that keep going under cards.
    void updateUnderCards();
    void runDue();
    void removeDestroyed();
    void loadRequestedScene();
    static void markSubtree(Object& object, std::vector<Object*>& out);
    void resume(RoutineSlot& slot);

    EngineConfig config_;
    std::shared_ptr<PrefStore> prefs_;
    Random random_;
    DebugLog log_;
    Input input_;
    Physics physics_;
    UiSystem ui_;
    services::Services services_;

    // Plain pointers, so removal closes the gaps with a memmove; each object owns itself
    // (Object::self_) until it leaves.
    std::vector<ObjectEntry> objects_;
    std::vector<Component*> components_; // in creation order; owned by their objects
    std::vector<Collider*> colliders_;
    // The started components of components_ less those found to keep the empty update() /
    // fixedUpdate(), in the same order: most components have neither, and many wait on
    // inactive objects that never start; the frame loops need not touch them.
    std::vector<Component*> updaters_;
    std::vector<Component*> fixedUpdaters_;
    std::vector<Component*> pendingStarts_; // joined since the last start-up pass
    std::vector<Component*> waitingStarts_; // their objects were inactive at a pass, in order
    std::vector<Component*> spareStarts_;   // an empty buffer for the next start-up pass
    bool startsDue_ = false; // something joined pendingStarts_ or became active since the last pass
    bool activatedSincePass_ = false;  // an object became active since the last pass
    std::vector<Object*> unawoken_;    // made by createObject outside a build
    std::vector<ObjectRef> scheduled_; // marked for destruction and still in the scene
    // The listed objects of each tag, in creation order (inactive ones included), so that a
    // look-up by tag reads only those.
    std::map<std::string, std::vector<ObjectEntry>, std::less<>> tagged_;
    int buildDepth_ = 0;
    std::uint64_t nextSerial_ = 1;
    std::uint64_t nextComponentSerial_ = 1;
    std::uint64_t objectSetVersion_ = 0;
    std::uint64_t colliderVersion_ = 0;
    std::uint64_t removalVersion_ = 0;

    std::vector<std::unique_ptr<RoutineSlot>> routines_;
    RoutineSlot* runningSlot_ = nullptr;
    std::vector<std::unique_ptr<DelayedCall>> delayed_;

    std::int64_t timeNs_ = 0;
    // No object is due to leave before this time (a lower bound; end-of-frame removal skips
    // its scan until then).
    std::int64_t nextDestroyNs_ = 0;
    std::int64_t accumulatorNs_ = 0;
    std::int64_t frameCount_ = 0;
    double deltaTime_ = 0.0;
    int targetFrameRate_ = 60;
    bool paused_ = false;
    bool soundOn_ = true;
    bool musicOn_ = true;
    std::int64_t realTimeNs_ = 0;
    struct Card {
        std::string name;
        Callback<bool(Engine&)> up;
    };
    std::vector<Card> cards_;
    std::string cardUp_;

    std::map<std::string, Callback<void(Engine&)>> scenes_;
    std::string sceneName_;
    std::optional<std::string> requestedScene_;
    ObjectRef pressed_;
    UIButton* pressedButton_ = nullptr;
    ObjectRef pressedButtonObject_;
    std::string deviceId_;
    std::string cursorImage_;
};

} // namespace cbx
