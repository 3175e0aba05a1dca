#include "platform/engine/Engine.h"

#include "platform/engine/BlockPool.h"
#include "platform/engine/EngineInternal.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <random>

#include "platform/engine/NumberText.h"
#include "platform/engine/SafeFile.h"
#include "platform/engine/Sort.h"

namespace cbx {

using engine_detail::kToleranceNs;
using engine_detail::toNs;

namespace {
constexpr std::int64_t kFixedStepNs = 20'000'000;
constexpr int kMaxTicksPerFrame = 8; // a long stall does not replay seconds of physics at once
} // namespace

Engine::Engine(EngineConfig config)
    : config_(std::move(config)), prefs_(config_.prefs), random_(config_.seed), physics_(*this),
      ui_(*this) {
    if (!prefs_)
        prefs_ = std::make_shared<MemoryPrefStore>();
}

Engine::~Engine() { unloadScene(); }

// ---------------------------------------------------------------- objects

Object& Engine::createObject(std::string name, const ObjectRef& parent) {
    auto object = std::allocate_shared<Object>(blockpool::Allocator<Object>(), *this,
                                               std::move(name), nextSerial_++);
    object->self_ = object;
    objects_.push_back(object.get());
    ++objectSetVersion_;
    if (parent)
        object->setParent(parent, false);
    if (buildDepth_ == 0)
        unawoken_.push_back(object.get());
    return *object;
}

ObjectRef Engine::instantiate(const Prefab& prefab, Vec3 position, std::optional<Quat> rotation,
                              const ObjectRef& parent) {
    assert(prefab && "instantiate of an empty template: set the template in the scene");
    if (!prefab)
        return {};
    ++buildDepth_;
    Object& root = prefab.build(*this);
    --buildDepth_;
    const Quat worldRotation = rotation.value_or(root.localRotation);
    if (parent)
        root.setParent(parent, false);
    root.setPosition(position);
    root.setRotation(worldRotation);
    if (buildDepth_ == 0)
        awakeTree(root);
    return root.ref();
}

void Engine::awakeNew() {
    if (unawoken_.empty())
        return;
    std::vector<Object*> batch;
    batch.swap(unawoken_);
    for (Object* object : batch)
        if (!object->removing_ && !object->awakened_)
            awakeTree(*object);
}

void Engine::awakeTree(Object& root) {
    if (!root.activeInHierarchy())
        return;
    root.awakened_ = true;
    // Index loops: an awake() may add components or children while we walk.
    for (std::size_t i = 0; i < root.components_.size(); ++i) {
        Component* component = root.components_[i].get();
        if (component->awoken_)
            continue;
        component->awoken_ = true;
        component->awake();
        pendingStarts_.push_back(component);
        startsDue_ = true;
    }
    for (std::size_t i = 0; i < root.children_.size(); ++i)
        if (Object* child = root.children_[i].get())
            awakeTree(*child);
}

namespace {
bool hasCollider(const Object& object) {
    for (const auto& c : object.components())
        if (detail::isA<Collider>(*c))
            return true;
    return false;
}
} // namespace

void Engine::componentAdded(Component& component) {
    component.serial_ = nextComponentSerial_++;
    components_.push_back(&component);
    ++objectSetVersion_;
    if (detail::isA<Collider>(component))
        colliders_.push_back(static_cast<Collider*>(&component));
    Object& object = component.object();
    if (hasCollider(object))
        ++colliderVersion_;
    // A component added to an object that is already live starts up like a
    // clone's would.
    if (buildDepth_ == 0 && object.awakened_ && object.activeInHierarchy()) {
        component.awoken_ = true;
        component.awake();
        pendingStarts_.push_back(&component);
        startsDue_ = true;
    }
}

void Engine::objectActivated(Object& object) {
    if (buildDepth_ > 0)
        return; // the scene load's own awake pass covers it
    awakeTree(object);
}

void Engine::destroy(const ObjectRef& ref, double delaySeconds) {
    Object* object = ref.get();
    if (!object)
        return;
    const std::int64_t at = timeNs_ + toNs(delaySeconds);
    if (object->destroyAtNs_ < 0)
        scheduled_.push_back(ref);
    if (object->destroyAtNs_ < 0 || at < object->destroyAtNs_)
        object->destroyAtNs_ = at;
    nextDestroyNs_ = std::min(nextDestroyNs_, at);
}

ObjectRef Engine::find(std::string_view name) const {
    for (Object* object : objects_)
        if (object->name == name && object->activeInHierarchy())
            return ObjectRef(object->self_);
    return {};
}

std::vector<ObjectRef> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<ObjectRef> result;
    if (tag.empty()) { // the untagged are not listed
        for (Object* object : objects_)
            if (object->tag.empty() && object->activeInHierarchy())
                result.emplace_back(object->self_);
        return result;
    }
    for (Object* object : tagged(tag))
        if (object->activeInHierarchy())
            result.emplace_back(object->self_);
    return result;
}

const std::vector<ObjectEntry>& Engine::tagged(std::string_view tag) const {
    static const std::vector<ObjectEntry> none;
    auto listed = tagged_.find(tag);
    return listed == tagged_.end() ? none : listed->second;
}

void Engine::tagChanged(Object& object, const std::string& before) {
    auto bySerial = [](const ObjectEntry& entry, std::uint64_t serial) {
        return entry->serial() < serial;
    };
    if (!before.empty()) {
        auto listed = tagged_.find(before);
        if (listed != tagged_.end()) {
            auto& list = listed->second;
            auto at = std::lower_bound(list.begin(), list.end(), object.serial(), bySerial);
            if (at != list.end() && *at == &object)
                list.erase(at);
        }
    }
    // An object no longer listed (leaving at the end of this frame is still listed) has no
    // place in the index.
    if (object.tag.empty() || !object.self_)
        return;
    auto& list = tagged_[object.tag.str()];
    list.insert(std::lower_bound(list.begin(), list.end(), object.serial(), bySerial), &object);
}

// ---------------------------------------------------------------- loop

template <bool Component::*Idle, bool Component::*Asleep, void (Component::*Hook)()>
void Engine::tickAll(std::vector<Component*>& list) {
    // Every entry has started (components join when they start). Components added during the
    // pass wait for the next one; those found to keep the empty default leave the list; those
    // asleep stay in their place, uncalled, until they wake.
    const std::size_t count = list.size();
    bool idle = false;
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (!(c->*Idle) && !(c->*Asleep) && c->enabled && c->object_->activeInHierarchy())
            (c->*Hook)();
        idle = idle || c->*Idle;
    }
    if (idle)
        std::erase_if(list, [](const Component* c) { return c->*Idle; });
}

void Engine::frame(double dt) {
    awakeNew();
    const std::int64_t dtNs = toNs(dt);
    realTimeNs_ += dtNs;
    cardUp_ = cardUpNow();
    if (paused()) {
        ++frameCount_;
        deltaTime_ = 0.0;
        routePointer();
        updateUnderCards();
        removeDestroyed();
        loadRequestedScene();
        return;
    }
    timeNs_ += dtNs;
    ++frameCount_;

    accumulatorNs_ += dtNs;
    int ticks = 0;
    while (accumulatorNs_ >= kFixedStepNs) {
        accumulatorNs_ -= kFixedStepNs;
        if (ticks++ < kMaxTicksPerFrame) {
            deltaTime_ = kFixedDeltaTime;
            fixedTick();
        }
    }
    deltaTime_ = dt;

    routePointer();
    runPendingStarts();
    tickAll<&Component::noUpdate_, &Component::updateAsleep_, &Component::update>(updaters_);
    runDue();
    removeDestroyed();
    loadRequestedScene();
}

void Engine::restoreClock(const Clock& clock) {
    frameCount_ = clock.frames;
    timeNs_ = clock.timeNs;
    accumulatorNs_ = clock.accumulatorNs;
}

void Engine::addCard(std::string name, Callback<bool(Engine&)> up) {
    cards_.push_back({std::move(name), std::move(up)});
}

std::string Engine::cardUpNow() {
    for (const Card& card : cards_)
        if (card.up && card.up(*this))
            return card.name;
    return {};
}

void Engine::updateUnderCards() {
    const std::size_t count = updaters_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = updaters_[i];
        if (c->runsUnderCards && !c->noUpdate_ && !c->updateAsleep_ && c->enabled &&
            c->object_->activeInHierarchy())
            c->update();
    }
}

void Engine::loadRequestedScene() {
    if (!requestedScene_)
        return;
    std::string name = std::move(*requestedScene_);
    requestedScene_.reset();
    loadSceneNow(name);
}

void Engine::runPendingStarts() {
    // Called on every physics tick and frame: most of the time nothing has joined and nothing
    // has become active since the last pass, and the components of inactive objects can wait.
    if (!startsDue_)
        return;
    for (;;) {
        // Those waiting on inactive objects are looked at again only once something became
        // active; they come first, as they joined first. The lists trade buffers with a spare
        // one, so a pass allocates nothing once they have grown (a pass that starts something
        // may run another one from inside, which then finds the spare taken and makes its own).
        std::vector<Component*> batch = std::move(spareStarts_);
        batch.clear();
        if (activatedSincePass_) {
            batch.swap(waitingStarts_);
            batch.insert(batch.end(), pendingStarts_.begin(), pendingStarts_.end());
            pendingStarts_.clear();
            waitingStarts_.clear();
            activatedSincePass_ = false;
        } else {
            batch.swap(pendingStarts_);
        }
        int ran = 0;
        for (Component* c : batch) {
            c->waiting_ = false;
            if (c->started_)
                continue;
            if (!c->object_->activeInHierarchy()) {
                waitingStarts_.push_back(c); // starts when its object becomes active
                c->waiting_ = true;
                continue;
            }
            c->started_ = true;
            enlist(updaters_, c);
            enlist(fixedUpdaters_, c);
            c->start();
            ++ran;
        }
        batch.clear();
        spareStarts_ = std::move(batch);
        if (ran == 0) {
            startsDue_ = false; // this pass found nothing to start and changed nothing
            return;
        }
    }
}

void Engine::enlist(std::vector<Component*>& list, Component* component) {
    // The frame loops go in the order components were added; a component joins them when it
    // starts, which for an object activated late is after younger ones.
    auto younger = [](const Component* a, const Component* b) { return a->serial_ < b->serial_; };
    if (list.empty() || younger(list.back(), component))
        list.push_back(component);
    else
        list.insert(std::upper_bound(list.begin(), list.end(), component, younger), component);
}

void Engine::hierarchyChanged(Object& object, bool nowActive) {
    if (hasCollider(object))
        ++colliderVersion_;
    if (nowActive) {
        startsDue_ = true;
        activatedSincePass_ = true;
    }
}

void Engine::fixedTick() {
    runPendingStarts();
    tickAll<&Component::noFixedUpdate_, &Component::noFixedUpdate_, &Component::fixedUpdate>(
        fixedUpdaters_);
    physics_.stepContacts();
}

namespace {
// The started, enabled components of the object (none when it is gone).
template <class Fn> void forEachLiveComponent(Object* object, Fn fn) {
    if (!object)
        return;
    for (std::size_t i = 0; i < object->components().size(); ++i) {
        Component* c = object->components()[i].get();
        if (c->enabled && c->started())
            fn(*c);
    }
}
} // namespace

void Engine::noteNumbers(const char* word, std::initializer_list<float> numbers) {
    if (!inputTap)
        return;
    char text[128];
    char* end = text;
    char* last = text + sizeof text;
    const std::size_t length = std::strlen(word);
    std::memcpy(end, word, length);
    end += length;
    for (const float number : numbers) {
        if (!end || end >= last)
            return;
        *end++ = ' ';
        end = writeShortest(end, last, number);
    }
    if (end)
        noteInput(std::string(text, end));
}

void Engine::setScreenSize(Vec2 size) {
    if (size.x != config_.screenSize.x || size.y != config_.screenSize.y)
        noteNumbers("screen", {size.x, size.y});
    config_.screenSize = size;
}

void Engine::setPixelsPerPoint(float ratio) {
    if (!(ratio > 0.0f))
        ratio = 1.0f;
    if (ratio != config_.pixelsPerPoint)
        noteNumbers("ratio", {ratio});
    config_.pixelsPerPoint = ratio;
}

void Engine::setSafeArea(const SafeInsets& insets) {
    const SafeInsets& s = config_.safeArea;
    if (insets.top != s.top || insets.right != s.right || insets.bottom != s.bottom ||
        insets.left != s.left)
        noteNumbers("safe", {insets.top, insets.right, insets.bottom, insets.left});
    config_.safeArea = insets;
}

Vec2 Engine::screenToReference(Vec2 screenPoint) const {
    return screenPoint / uiScreen().pixelsPerUnit;
}

void Engine::routePointer() {
    input_.primaryDown_ = false;
    input_.secondaryDown_ = false;
    std::vector<PointerEvent> events;
    events.swap(input_.queue_);
    for (const PointerEvent& e : events) {
        input_.position_ = e.position;
        if (e.button != 0) {
            if (e.kind == PointerEvent::Kind::Down)
                input_.secondaryDown_ = true;
            continue;
        }
        switch (e.kind) {
        case PointerEvent::Kind::Move:
            break;
        case PointerEvent::Kind::Down: {
            input_.held_ = true;
            input_.primaryDown_ = true;
            if (UIRect* rect = ui_.hit(screenToReference(e.position))) {
                // The UI takes the press; a button fires on release over it.
                pressedButton_ = rect->object().get<UIButton>();
                pressedButtonObject_ = rect->objectRef();
                break;
            }
            if (Camera* camera = Camera::main(*this)) {
                const Ray ray = camera->screenPointToRay(e.position, config_.screenSize);
                if (RaycastHit hit = physics_.raycast(ray)) {
                    pressed_ = hit.collider->objectRef();
                    forEachLiveComponent(pressed_.get(), [](Component& c) { c.onPointerDown(); });
                }
            }
            break;
        }
        case PointerEvent::Kind::Up: {
            input_.held_ = false;
            if (Object* buttonObject = pressedButtonObject_.get()) {
                UIRect* rect = buttonObject->get<UIRect>();
                if (pressedButton_ && buttonObject->activeInHierarchy() &&
                    pressedButton_->interactable && rect &&
                    rect->area().contains(screenToReference(e.position)) && pressedButton_->onClick)
                    pressedButton_->onClick();
            }
            pressedButton_ = nullptr;
            pressedButtonObject_.reset();
            ObjectRef released = pressed_;
            pressed_.reset();
            forEachLiveComponent(released.get(), [](Component& c) { c.onPointerUp(); });
            break;
        }
        }
    }
    if (input_.held_)
        forEachLiveComponent(pressed_.get(), [](Component& c) { c.onPointerDrag(); });
}

// ---------------------------------------------------------------- destruction

void Engine::markSubtree(Object& object, std::vector<Object*>& out) {
    if (object.removing_)
        return;
    object.removing_ = true;
    out.push_back(&object);
    for (const auto& child : object.children())
        if (Object* c = child.get())
            markSubtree(*c, out);
}

namespace {
// Removes from `list` (ascending serials) the entries of `gone` (ascending serials) it holds,
// handing each to `onRemoved` first, in one pass that reads only the entries it looks up.
template <class Entry, class Gone, class OnRemoved>
void removeBySerial(std::vector<Entry>& list, const std::vector<Gone*>& gone, OnRemoved onRemoved) {
    auto bySerial = [](const Entry& entry, std::uint64_t serial) {
        return std::to_address(entry)->serial() < serial;
    };
    auto in = list.begin();
    auto out = list.begin();
    for (const Gone* g : gone) {
        auto at = std::lower_bound(in, list.end(), g->serial(), bySerial);
        if (at == list.end())
            break;
        if (std::to_address(*at) != g)
            continue; // not in this list
        onRemoved(*at);
        out = std::move(in, at, out);
        in = at + 1;
    }
    out = std::move(in, list.end(), out);
    list.erase(out, list.end());
}
} // namespace

void Engine::removeDestroyed() {
    // Most frames destroy nothing: no object is due before nextDestroyNs_.
    if (timeNs_ + kToleranceNs < nextDestroyNs_)
        return;
    std::vector<Object*> leaving;
    nextDestroyNs_ = std::numeric_limits<std::int64_t>::max();
    std::erase_if(scheduled_, [&](const ObjectRef& ref) {
        Object* object = ref.get();
        if (!object)
            return true; // left earlier with a parent
        if (timeNs_ + kToleranceNs >= object->destroyAtNs_) {
            markSubtree(*object, leaving);
            return true;
        }
        nextDestroyNs_ = std::min(nextDestroyNs_, object->destroyAtNs_);
        return false;
    });
    if (leaving.empty())
        return;
    ++objectSetVersion_;
    ++removalVersion_;

    for (auto& slot : routines_) {
        Object* owner = slot->ownerObject.get();
        if (slot->handle && owner && owner->removing_) {
            slot->handle.destroy();
            slot->handle = {};
        }
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const auto& s) { return !s->handle; }),
                    routines_.end());
    delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(),
                                  [](const auto& c) {
                                      Object* owner = c->ownerObject.get();
                                      return c->done || (owner && owner->removing_);
                                  }),
                   delayed_.end());

    // The component lists hold thousands of entries and a frame removes a few dozen: find
    // those by serial instead of visiting every entry.
    // Serials are unique: no ties, so the stable sort gives what any sort would.
    sortStable(leaving, [](const Object* a, const Object* b) { return a->serial() < b->serial(); });
    std::vector<Component*> gone;
    bool unstarted = false; // only components that never started wait in the start lists
    bool waiting = false;   // the list of those waiting on inactive objects is the longer one
    for (Object* object : leaving) {
        for (const auto& c : object->components_) {
            gone.push_back(c.get());
            unstarted = unstarted || !c->started_;
            waiting = waiting || c->waiting_;
        }
    }
    sortStable(gone,
               [](const Component* a, const Component* b) { return a->serial() < b->serial(); });
    auto nothing = [](const auto&) {};
    removeBySerial(components_, gone, nothing);
    removeBySerial(updaters_, gone, nothing);
    removeBySerial(fixedUpdaters_, gone, nothing);
    removeBySerial(colliders_, gone, [this](Collider* c) {
        physics_.forget(c);
        ++colliderVersion_;
    });
    // These are in no particular order; an entry leaves with its object (marked above).
    if (unstarted)
        std::erase_if(pendingStarts_, [](const Component* c) { return c->object_->removing_; });
    if (waiting)
        std::erase_if(waitingStarts_, [](const Component* c) { return c->object_->removing_; });
    std::erase_if(unawoken_, [](const Object* object) { return object->removing_; });
    for (Object* object : leaving) {
        Object* parent = object->parent();
        if (parent && !parent->removing_) {
            auto& siblings = parent->children_;
            siblings.erase(
                std::remove_if(siblings.begin(), siblings.end(),
                               [object](const ObjectRef& c) { return c.get() == object; }),
                siblings.end());
        }
    }
    // Dropping the last owner expires every weak reference to the objects; they are released
    // once the list no longer names them.
    for (auto& [tag, list] : tagged_)
        removeBySerial(list, leaving, nothing);
    std::vector<std::shared_ptr<Object>> keep;
    keep.reserve(leaving.size());
    removeBySerial(objects_, leaving,
                   [&keep](Object* object) { keep.push_back(std::move(object->self_)); });
    assert(keep.size() == leaving.size() && "a leaving object is not listed");
}

// ---------------------------------------------------------------- scenes

void Engine::registerScene(const std::string& name, Callback<void(Engine&)> build) {
    scenes_[name] = std::move(build);
}

void Engine::loadScene(const std::string& name) { requestedScene_ = name; }

void Engine::unloadScene() {
    cards_.clear(); // they belong to the scene that added them
    cardUp_.clear();
    for (auto& slot : routines_)
        if (slot->handle)
            slot->handle.destroy();
    routines_.clear();
    delayed_.clear();
    pendingStarts_.clear();
    waitingStarts_.clear();
    unawoken_.clear();
    scheduled_.clear();
    tagged_.clear();
    components_.clear();
    updaters_.clear();
    fixedUpdaters_.clear();
    for (Collider* collider : colliders_)
        physics_.forget(collider);
    colliders_.clear();
    pressed_.reset();
    pressedButton_ = nullptr;
    pressedButtonObject_.reset();
    // Released in creation order once none is listed any more.
    std::vector<std::shared_ptr<Object>> owned;
    owned.reserve(objects_.size());
    for (Object* object : objects_)
        owned.push_back(std::move(object->self_));
    objects_.clear();
    owned.clear();
    ++objectSetVersion_;
    ++removalVersion_;
    ++colliderVersion_;
    sceneName_.clear();
}

void Engine::loadSceneNow(const std::string& name) {
    auto it = scenes_.find(name);
    assert(it != scenes_.end() && "loadScene of a scene that was never registered");
    unloadScene();
    paused_ = false; // a pause belongs to the scene that asked for it
    if (it == scenes_.end()) {
        log("no scene named " + name + " is registered");
        return;
    }
    sceneName_ = name;
    if (sceneTap)
        sceneTap();
    ++buildDepth_;
    it->second(*this);
    --buildDepth_;
    // Every awake() of the scene before any start(); objects made or activated
    // meanwhile join.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        Object& object = *objects_[i];
        if (!object.awakened_ && !object.parent())
            awakeTree(object);
    }
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        Object& object = *objects_[i];
        if (!object.awakened_ && object.activeInHierarchy())
            awakeTree(object);
    }
    runPendingStarts();
}

// ---------------------------------------------------------------- device

const std::string& Engine::deviceUniqueIdentifier() {
    if (!deviceId_.empty())
        return deviceId_;
    // No file at all where there are none (the browser): not even its path is put together.
    const std::filesystem::path file = !kHaveFiles || config_.dataDir.empty()
                                           ? std::filesystem::path()
                                           : config_.dataDir / "device-id";
    auto valid = [](const std::string& id) {
        return id.size() == 32 &&
               std::all_of(id.begin(), id.end(), [](char c) { return std::isxdigit(uint8_t(c)); });
    };
    if (kHaveFiles && !file.empty()) {
        // 32 digits and a newline; a longer file, a link or a FIFO is no identifier of ours.
        FileRead read = readRegularFile(file, 64);
        const std::string stored = read.status == ReadStatus::Read ? read.text : std::string();
        // The first word of the file, as it was written.
        const auto start = stored.find_first_not_of(" \t\r\n");
        const std::string id =
            start == std::string::npos
                ? std::string()
                : stored.substr(start, stored.find_first_of(" \t\r\n", start) - start);
        if (valid(id))
            return deviceId_ = id;
        removeStaleTemps(file);
    }
    std::random_device device; // not the game's generator: a seeded run stays reproducible
    static const char hex[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 4; ++i) {
        const auto part = static_cast<std::uint32_t>(device());
        for (int shift = 28; shift >= 0; shift -= 4)
            id += hex[(part >> shift) & 15u];
    }
    deviceId_ = id;
    if (kHaveFiles && !file.empty() && !writeFileAtomically(file, deviceId_ + "\n"))
        log("could not keep the device identifier in " + file.string() + ": " +
            describeError(errno));
    return deviceId_;
}

} // namespace cbx
