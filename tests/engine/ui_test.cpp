// UI rectangles: layout from anchors, the frontmost hit, buttons by id.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Engine.h"

using namespace cbx;

namespace {

UIRect& rectOn(Object& o, Vec2 size, Vec2 anchor = Vec2(0.5f), Vec2 offset = Vec2(0.0f),
               int order = 0) {
    UIRect& r = o.add<UIRect>();
    r.size = size;
    r.anchor = anchor;
    r.offset = offset;
    r.order = order;
    return r;
}

// The name doubles as the button id, so tests can look it up by either. Without a parent the rect
// hangs from the screen, centred by the anchor.
Object& buttonAt(Engine& engine, const std::string& name, Vec2 size, int order,
                 const ObjectRef& parent = {}) {
    Object& o = engine.createObject(name, parent);
    rectOn(o, size, Vec2(0.5f), Vec2(0.0f), order);
    o.add<UIButton>().id = name;
    return o;
}

} // namespace

TEST(Ui, AreaHangsFromTheParentRectOrTheScreen) {
    Engine engine;
    Object& panel = engine.createObject("panel");
    UIRect& panelRect = rectOn(panel, {400.0f, 200.0f}, {0.0f, 1.0f}, {50.0f, -100.0f});
    panelRect.pivot = {0.0f, 1.0f}; // bottom-left corner hangs from the screen's bottom-left
    Object& holder = engine.createObject("holder", panel.ref()); // no rect of its own
    Object& label = engine.createObject("label", holder.ref());
    UIRect& labelRect = rectOn(label, {100.0f, 50.0f}, {1.0f, 0.0f}, {-10.0f, 10.0f});
    labelRect.pivot = {1.0f, 0.0f};

    const UiRectArea p = panelRect.area();
    // The y axis runs downwards. The anchor (0, 1) is the screen point (0, 1920), and the offset
    // moves it to (50, 1820). The pivot puts the panel's bottom-left corner there, so its top lies
    // 200 higher, at 1620.
    EXPECT_EQ(p.min, Vec2(50.0f, 1620.0f));
    EXPECT_EQ(p.max, Vec2(450.0f, 1820.0f));
    const UiRectArea l = labelRect.area(); // top-right corner of the panel, 10 px in
    // The holder has no rect and is passed over, so the label hangs from the panel. Its anchor is
    // the panel's corner (450, 1620), the offset gives (440, 1630), and the pivot makes that the
    // label's top-right corner.
    EXPECT_EQ(l.min, Vec2(340.0f, 1630.0f));
    EXPECT_EQ(l.max, Vec2(440.0f, 1680.0f));
}

TEST(Ui, HitPicksTheFrontmostRectThatTakesThePointer) {
    Engine engine;
    Object& back = buttonAt(engine, "back", {600.0f, 600.0f}, 0);
    Object& front = buttonAt(engine, "front", {300.0f, 300.0f}, 0);  // later: in front
    Object& under = buttonAt(engine, "under", {200.0f, 200.0f}, -1); // later but lower order
    Object& decoration = engine.createObject("decoration");          // neither button nor blocker
    // It covers the centre with the highest order so far, yet must let the pointer through to the
    // buttons below.
    rectOn(decoration, {1000.0f, 1000.0f}, Vec2(0.5f), Vec2(0.0f), 5);
    const Vec2 centre = kUiReferenceSize * 0.5f;

    EXPECT_EQ(&engine.ui().hit(centre)->object(), &front);
    // 200 to the right of the centre is outside the front button, which reaches 150 from it, but
    // inside the back one, which reaches 300.
    EXPECT_EQ(&engine.ui().hit(centre + Vec2(200.0f, 0.0f))->object(), &back);
    EXPECT_EQ(engine.ui().hit(Vec2(10.0f, 10.0f)), nullptr);

    // A button that is not interactable stops taking the pointer altogether; it does not shield
    // what lies behind it.
    front.get<UIButton>()->interactable = false;
    EXPECT_EQ(&engine.ui().hit(centre)->object(), &back);
    back.setActive(false);
    EXPECT_EQ(&engine.ui().hit(centre)->object(), &under);

    Object& veil = engine.createObject("veil"); // a full-screen blocker over everything
    // The blocker has no button, so a hit is not proof of something to click: it may only mean
    // that the pointer goes no further.
    rectOn(veil, kUiReferenceSize, Vec2(0.5f), Vec2(0.0f), 10).blocksPointer = true;
    EXPECT_EQ(&engine.ui().hit(centre)->object(), &veil);
}

TEST(Ui, PressFindsAnActiveInteractableButtonById) {
    Engine engine;
    Object& window = engine.createObject("window");
    Object& next = buttonAt(engine, "next", {100.0f, 100.0f}, 0, window.ref());
    int clicks = 0;
    next.get<UIButton>()->onClick = [&clicks] { ++clicks; };

    EXPECT_TRUE(engine.ui().press("next"));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(engine.ui().press("claim"));
    // The button itself stays active; its inactive parent alone takes it out of the look-up.
    window.setActive(false);
    EXPECT_EQ(engine.ui().button("next"), nullptr);
    EXPECT_FALSE(engine.ui().press("next"));
    window.setActive(true);
    // The window is active again, so this refusal can only come from the interactable flag.
    next.get<UIButton>()->interactable = false;
    EXPECT_FALSE(engine.ui().press("next"));
    EXPECT_EQ(clicks, 1);
}

// Buttons are kept in a list between look-ups: one added late to an older object still comes
// first, and those made or gone since the last look count at once.
TEST(Ui, ButtonByIdIsTheFirstInObjectOrderAsObjectsComeAndGo) {
    Engine engine;
    Object& older = engine.createObject("older");
    Object& newer = buttonAt(engine, "ok", {100.0f, 100.0f}, 0);
    EXPECT_EQ(&engine.ui().button("ok")->object(), &newer);
    older.add<UIButton>().id = "ok"; // added after newer's, on the older object
    // Order follows the creation of the objects, not the moment their buttons were added.
    EXPECT_EQ(&engine.ui().button("ok")->object(), &older);
    older.setActive(false);
    EXPECT_EQ(&engine.ui().button("ok")->object(), &newer);
    // Made active again before it is destroyed, so that newer can only win below because older is
    // gone, not because it is inactive.
    older.setActive(true);
    engine.destroy(older.ref());
    // The object is removed in the course of a frame, so one is run before looking again.
    engine.frame(1.0 / 60.0);
    EXPECT_EQ(&engine.ui().button("ok")->object(), &newer);
    Object& another = buttonAt(engine, "other", {100.0f, 100.0f}, 0);
    EXPECT_EQ(&engine.ui().button("other")->object(), &another);
    engine.unloadScene();
    // No button of the unloaded scene may remain in the kept list, and the same id must work for a
    // new object afterwards.
    EXPECT_EQ(engine.ui().button("ok"), nullptr);
    Object& after = buttonAt(engine, "ok", {100.0f, 100.0f}, 0);
    EXPECT_EQ(&engine.ui().button("ok")->object(), &after);
}

TEST(Ui, AButtonFiresOnReleaseOverItThroughThePointer) {
    Engine engine;
    Object& ok = buttonAt(engine, "ok", {200.0f, 200.0f}, 0);
    int clicks = 0;
    ok.get<UIButton>()->onClick = [&clicks] { ++clicks; };
    engine.frame(1.0 / 60.0);
    const Vec2 centre = engine.screenSize() * 0.5f;
    engine.input().pointerDown(centre);
    // Down and up both arrive before the next frame, so a tap shorter than a frame still has to
    // count as one click.
    engine.input().pointerUp(centre);
    engine.frame(1.0 / 60.0);
    EXPECT_EQ(clicks, 1);
    engine.input().pointerDown(centre);
    engine.input().pointerUp(Vec2(5.0f, 5.0f)); // slid off before letting go
    engine.frame(1.0 / 60.0);
    EXPECT_EQ(clicks, 1);
}

TEST(Ui, AChildLiesInFrontOfItsParentWhateverTheirOrders) {
    // A window drawn over the HUD (order 20) with a button of order 0 inside it: the button,
    // drawn after its window, takes the press; a button shrunk to zero takes none.
    Engine engine;
    Object& hud = buttonAt(engine, "hud", {1080.0f, 1920.0f}, 0);
    Object& window = engine.createObject("window");
    rectOn(window, {800.0f, 800.0f}, Vec2(0.5f), Vec2(0.0f), 20).blocksPointer = true;
    Object& inside = buttonAt(engine, "inside", {200.0f, 100.0f}, 0, window.ref());
    // Its order is higher than that of the other button and its unscaled area would cover the
    // point 300 below the centre. Only the zero scale keeps it from taking the hit there.
    Object& hidden = buttonAt(engine, "hidden", {200.0f, 100.0f}, 5, window.ref());
    hidden.localPosition = Vec3(0.0f);
    hidden.get<UIRect>()->offset = {0.0f, 300.0f};
    hidden.localScale = Vec3(0.0f);
    const Vec2 centre = kUiReferenceSize * 0.5f;
    EXPECT_EQ(engine.ui().hit(centre), inside.get<UIRect>());
    // The window reaches 400 from the centre, so this point is still on it and the press must not
    // fall through to the HUD.
    EXPECT_EQ(engine.ui().hit(centre + Vec2(0.0f, 300.0f)), window.get<UIRect>());
    EXPECT_EQ(engine.ui().hit(Vec2(10.0f, 10.0f)), hud.get<UIRect>());
    const auto order = engine.ui().drawOrder();
    // The button shrunk to zero still has its place in the draw order, although it can't be hit.
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order.front(), &hud);
    EXPECT_EQ(order[1], &window);
}

TEST(Ui, ScaleShrinksARectAboutItsPivot) {
    Engine engine;
    Object& panel = engine.createObject("panel");
    rectOn(panel, {400.0f, 200.0f});
    panel.localScale = Vec3(0.5f, 0.5f, 1.0f);
    Object& label = engine.createObject("label", panel.ref());
    rectOn(label, {100.0f, 100.0f}, Vec2(0.5f), Vec2(100.0f, 0.0f));
    const UiRectArea p = panel.get<UIRect>()->area();
    EXPECT_FLOAT_EQ(p.max.x - p.min.x, 200.0f);
    // Half of 400 is 200, laid evenly about the centre at 540, which puts the left edge at 440.
    EXPECT_FLOAT_EQ(p.min.x, 440.0f);
    const UiRectArea l = label.get<UIRect>()->area();
    EXPECT_FLOAT_EQ(l.max.x - l.min.x, 50.0f);
    // The parent's scale applies to the child's offset as well as to its size: 100 becomes 50 on
    // both counts.
    EXPECT_FLOAT_EQ((l.min.x + l.max.x) * 0.5f, 540.0f + 50.0f);
}
