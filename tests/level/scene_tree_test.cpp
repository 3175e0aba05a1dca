// The level scene as it is built, pinned: every object in creation order with its parent, tag,
// transform, components (with the order they were added in) and their values, and the
// controllers' wiring. The order of objects
// is part of the game (the order they update and are found in), so a builder reworked for size
// must give the same tree line for line. After a change of the scene made on purpose, copy the
// tree the failure names over tests/golden/level-scene-tree.txt.
#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>

#include "Assets/coinMultiplierScript.h"
#include "Assets/gameControllerScript.h"
#include "Assets/levelControllerScript.h"
#include "Assets/maxAdsScript.h"
#include "Assets/shopScript.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Render.h"
#include "platform/engine/UI.h"
#include "scene/Scenes.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Nine significant digits are enough to tell any two different floats apart, and whole values stay
// short: 1 gives "1", while 0.1f gives "0.100000001". A negative zero prints as "-0", so it counts
// as a change from "0".
std::string number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", v);
    return buffer;
}

// Takes vectors of any length, with N and T deduced from the argument. The comma goes before each
// component but the first, as in "(0,1.5,0)".
template <int N, class T> std::string vec(const glm::vec<N, T>& v) {
    std::string out = "(";
    for (int i = 0; i < N; ++i)
        out += (i ? "," : "") + number(v[i]);
    return out + ")";
}

// Writes w first, so the identity rotation reads "(1,0,0,0)".
std::string quat(const cbx::Quat& q) {
    return "(" + number(q.w) + "," + number(q.x) + "," + number(q.y) + "," + number(q.z) + ")";
}

// typeid on a reference to a polymorphic object gives its dynamic type, so a component held as its
// base class still reports its own class. When demangling fails, the mangled name is used.
std::string className(const cbx::Component& c) {
    int status = 0;
    // The demangler returns a buffer from malloc that the caller owns, hence std::free as the
    // deleter. On failure the pointer is null and the deleter is not called.
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status), &std::free);
    // The characters are copied into the returned string before name frees its buffer.
    return status == 0 ? name.get() : typeid(c).name();
}

// Turns objects and components into text that does not depend on memory addresses: the constructor
// numbers both, and the lines carry those numbers in place of pointers. Make the writer once the
// scene is complete, because whatever is added afterwards has no number.
class TreeWriter {
  public:
    explicit TreeWriter(const cbx::Engine& engine) {
        // Numbers start at 0 and follow the engine's list, so "#0" is its first object.
        int i = 0;
        for (const auto& object : engine.objects())
            index_[object.get()] = i++;
        // The frame loops run components in the order they were added, across objects.
        int k = 0;
        for (const cbx::Component* c : engine.components())
            added_[c] = k++;
    }

    // "-" stands for an empty reference, "#n" for a numbered object, and "?" for one that was not
    // in the engine's list when the writer was made.
    std::string ref(const cbx::ObjectRef& r) const {
        if (!r)
            return "-";
        auto it = index_.find(r.get());
        return it == index_.end() ? "?" : "#" + std::to_string(it->second);
    }

    // One line for the object, then an indented line for each component. "inactive" and "disabled"
    // appear only when they apply, and "inactive" refers to the object's own flag, not to that of
    // a parent.
    std::string object(cbx::Object& o) const {
        std::ostringstream out;
        out << ref(o.ref()) << " '" << o.name << "' parent " << ref(o.parentRef()) << " tag '"
            << o.tag.str() << "'" << (o.activeSelf() ? "" : " inactive") << " at "
            << vec(o.localPosition) << " rot " << quat(o.localRotation) << " scale "
            << vec(o.localScale) << "\n";
        // at() throws for a component the constructor did not see, so a writer that is out of date
        // stops the test instead of printing a wrong number.
        for (const auto& c : o.components())
            out << "    [" << added_.at(c.get()) << "] " << className(*c)
                << (c->enabled ? "" : " disabled") << component(*c) << "\n";
        return out.str();
    }

  private:
    // The pointers in both maps serve as keys for look-up and are not followed.
    std::map<const cbx::Object*, int> index_;
    std::map<const cbx::Component*, int> added_;

    // The checks are separate ifs, not a chain, so a component that derives from several of these
    // types gets the part of each. A type without a check here yields an empty string: its class
    // name is still pinned, its values are not. A new field has to be added here before the tree
    // can notice it changing.
    std::string component(const cbx::Component& c) const {
        std::ostringstream out;
        // Enums are written as integers, here and below, so reordering the enumerators of stretch
        // changes the tree too.
        if (auto* r = dynamic_cast<const cbx::UIRect*>(&c))
            out << " anchor " << vec(r->anchor) << " pivot " << vec(r->pivot) << " offset "
                << vec(r->offset) << " size " << vec(r->size) << " order " << r->order << " blocks "
                << r->blocksPointer << " stretch " << static_cast<int>(r->stretch);
        if (auto* t = dynamic_cast<const cbx::UIText*>(&c))
            out << " '" << t->text << "' " << number(t->fontSize) << " " << vec(t->color)
                << " align " << static_cast<int>(t->align);
        if (auto* i = dynamic_cast<const cbx::UIImage*>(&c))
            out << " '" << i->picture << "' " << vec(i->color) << " fill " << number(i->fillAmount);
        // A callback has no text form, so the tree records only whether one is set.
        if (auto* b = dynamic_cast<const cbx::UIButton*>(&c))
            out << " '" << b->id << "' click " << static_cast<bool>(b->onClick) << " interactable "
                << b->interactable;
        if (auto* m = dynamic_cast<const cbx::MeshRenderer*>(&c)) {
            out << " mesh " << static_cast<int>(m->mesh) << " visible " << m->visible;
            // A renderer without a material ends after its visible flag.
            if (m->material)
                out << " '" << m->material->name << "' " << vec(m->material->color) << " symbol "
                    << m->material->symbol << " unlit " << m->material->unlit;
        }
        if (auto* w = dynamic_cast<const cbx::WorldText*>(&c))
            out << " '" << w->text << "' " << number(w->height) << " " << vec(w->color);
        if (auto* a = dynamic_cast<const cbx::AudioSource*>(&c))
            out << " '" << a->clip << "' pitch " << number(a->pitch) << " volume "
                << number(a->volume) << " awake " << a->playOnAwake << " loop " << a->loop;
        // Centre, size and radius are all written whatever the shape is.
        if (auto* k = dynamic_cast<const cbx::Collider*>(&c))
            out << " shape " << static_cast<int>(k->shape) << " " << vec(k->center) << " "
                << vec(k->size) << " r " << number(k->radius) << " trigger " << k->isTrigger
                << " moving " << k->moving << " layer " << k->layer;
        if (auto* a = dynamic_cast<const cbx::Animator*>(&c))
            out << " default '" << a->defaultState << "' state '" << a->state() << "' speed "
                << number(a->speed);
        if (auto* cam = dynamic_cast<const cbx::Camera*>(&c))
            out << " fov " << number(cam->fieldOfView) << " near " << number(cam->nearPlane)
                << " far " << number(cam->farPlane) << " " << vec(cam->background);
        // References are written as object numbers, so wiring a field to another object shows up
        // even if both have the same name.
        if (auto* g = dynamic_cast<const gameControllerScript*>(&c))
            out << " bar " << ref(g->bar) << " barText " << ref(g->barText) << " banner "
                << ref(g->levelTextBanner) << " won " << ref(g->levelWonUi) << " coin "
                << ref(g->coinMainText) << " fail " << ref(g->levelFailUi) << " failText "
                << ref(g->levelFailBarText) << " failBar " << ref(g->levelFailBar)
                << " propellerText " << ref(g->propellerPowerUpText) << " winCoin "
                << ref(g->levelWinCoinText) << " got " << ref(g->multiplierGotText) << " buy "
                << ref(g->propellerBuyText) << " shop " << ref(g->shopPage) << " place "
                << ref(g->propellerPlace) << " tutorial " << ref(g->tutorial) << " propeller "
                << ref(g->propellerPowerUpBut) << " confetti " << ref(g->confetti) << " stopper "
                << ref(g->finStopper) << " ads " << ref(g->maxAds) << " review "
                << ref(g->reviewController) << " claim " << ref(g->propellerClaimWindow);
        // Both lists are written in their stored order, so swapping two entries changes the tree
        // even though the same objects are listed.
        if (auto* l = dynamic_cast<const levelControllerScript*>(&c)) {
            for (const auto& box : l->levelBoxes)
                out << " box " << ref(box);
            for (const auto& place : l->places)
                out << " place " << ref(place);
        }
        if (auto* s = dynamic_cast<const shopScript*>(&c))
            out << " coin " << ref(s->coinText) << " prices " << ref(s->coins500PriceText) << " "
                << ref(s->coins1kPriceText) << " " << ref(s->coins5kPriceText) << " "
                << ref(s->coins10kPriceText) << " bought " << ref(s->boughtWindow);
        if (auto* m = dynamic_cast<const coinMultiplierScript*>(&c))
            out << " text " << ref(m->multiplierText) << " text2 " << ref(m->multiplierText2)
                << " button " << ref(m->multipButSprite) << " '" << m->activeGreen << "' '"
                << m->inactiveBut << "'";
        if (auto* a = dynamic_cast<const maxAdsScript*>(&c))
            out << " game " << ref(a->gameController) << " canvas " << ref(a->canvas);
        return out.str();
    }
};

// Builds the scene in an engine of its own with an empty in-memory store, so no progress saved
// elsewhere can change the result.
std::string levelSceneTree() {
    cbx::EngineConfig config;
    config.prefs = std::make_shared<cbx::MemoryPrefStore>();
    cbx::Engine engine(config);
    cbx::scene::registerScenes(engine);
    engine.loadSceneNow("levelScene");
    // One frame runs before the writer is made, so the tree shows the scene after its first
    // update, and objects created in that frame get numbers as well.
    engine.frame(1.0 / 60.0);
    const TreeWriter writer(engine);
    std::string tree;
    for (const auto& object : engine.objects())
        tree += writer.object(*object);
    return tree;
}

// Compares the whole text first and goes through it by line only to say where it differs.
TEST(LevelSceneTree, IsBuiltObjectForObjectAsPinned) {
    const std::string tree = levelSceneTree();
    const fs::path written = fs::path(COLORBOX_BUILD_DIR) / "level-scene-tree.txt";
    // Written on each run, before the comparison, so the file is there to copy when the test
    // fails. The temporary stream closes at the end of this statement.
    std::ofstream(written) << tree;
    const fs::path pinned =
        fs::path(COLORBOX_SOURCE_DIR) / "tests" / "golden" / "level-scene-tree.txt";
    const std::string expected = testsupport::readFile(pinned);
    if (tree == expected)
        return;
    std::istringstream got(tree), want(expected);
    std::string a, b;
    // Stops at the first difference, because one added object shifts the numbers of all later
    // ones: with a new #5, the old #5 becomes #6 wherever it is referred to.
    for (int line = 1;; ++line) {
        // Both texts are read on each pass, even when one has ended, to keep them in step.
        const bool moreGot = static_cast<bool>(std::getline(got, a));
        const bool moreWant = static_cast<bool>(std::getline(want, b));
        // Reached without a failure when the texts differ only in the newline at the very end.
        if (!moreGot && !moreWant)
            break;
        // A text that has just ended leaves an empty string, so the flags are compared as well;
        // otherwise an extra blank line at the end would go unnoticed.
        if (a != b || moreGot != moreWant) {
            ADD_FAILURE() << "the level scene differs from " << pinned << " at line " << line
                          << ":\n  built:  " << (moreGot ? a : "<end>")
                          << "\n  pinned: " << (moreWant ? b : "<end>") << "\nthe whole tree is in "
                          << written << "; copy it over the pinned one if the change is meant";
            return;
        }
    }
}

} // namespace
