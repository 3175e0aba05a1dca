#include "platform/engine/UI.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Sort.h"

namespace cbx {

namespace {
// The nearest UIRect above the object, or nullptr.
const UIRect* rectAbove(const Object& object) {
    for (const Object* o = object.parent(); o; o = o->parent())
        if (const UIRect* rect = o->get<UIRect>())
            return rect;
    return nullptr;
}
} // namespace

UiScreen layUiScreen(Vec2 pixels, float pixelsPerPoint, const SafeInsets& insets) {
    UiScreen out;
    const float ppp = pixelsPerPoint > 0.0f ? pixelsPerPoint : 1.0f;
    const Vec2 points = pixels / ppp;
    const Vec2 safeMin{insets.left, insets.top};
    const Vec2 safeSize =
        glm::max(points - Vec2(insets.left + insets.right, insets.top + insets.bottom), Vec2(1.0f));
    // The design screen fits the safe area whole; the longer side gets more units.
    out.pointsPerUnit = std::min(safeSize.x / kUiReferenceSize.x, safeSize.y / kUiReferenceSize.y);
    out.pixelsPerUnit = out.pointsPerUnit * ppp;
    out.screen = {Vec2(0.0f), points / out.pointsPerUnit};
    out.safe = {safeMin / out.pointsPerUnit, (safeMin + safeSize) / out.pointsPerUnit};
    return out;
}

UiRectArea letterbox(Vec2 size, float aspect) {
    Vec2 inner = size;
    if (size.x > size.y * aspect)
        inner.x = std::floor(size.y * aspect);
    else
        inner.y = std::floor(size.x / aspect);
    const Vec2 min = glm::floor((size - inner) * 0.5f);
    return {min, min + inner};
}

UiRectArea UIRect::area() const {
    // The nearest UIRect above this one frames it; with none, the screen's safe area.
    UiRectArea frame;
    Vec2 parentScale(1.0f);
    if (const UIRect* parentRect = rectAbove(object()))
        frame = parentRect->area();
    else
        frame = object().engine().uiScreen().safe;
    if (stretch == Stretch::Screen)
        frame = object().engine().uiScreen().screen;
    if (const Object* parent = object().parent())
        parentScale = Vec2(parent->lossyScale());
    const Vec2 frameSize = frame.max - frame.min;
    // A stretched rect takes its frame's size, which already carries the parents' scale.
    const Vec2 scaledSize =
        (stretch == Stretch::None ? size * parentScale : frameSize) * Vec2(object().localScale);
    const Vec2 pivotPoint = frame.min + anchor * frameSize + offset * parentScale;
    const Vec2 min = pivotPoint - pivot * scaledSize;
    return {glm::min(min, min + scaledSize), glm::max(min, min + scaledSize)};
}

namespace {
bool takesPointer(const Object& object, const UIRect& rect) {
    if (rect.blocksPointer)
        return true;
    const UIButton* button = object.get<UIButton>();
    return button && button->enabled && button->interactable;
}

int orderOf(const Object& object) {
    const UIRect* rect = object.get<UIRect>();
    return rect ? rect->order : 0;
}

bool drawnBefore(const Object* a, const Object* b) { return orderOf(*a) < orderOf(*b); }

// Siblings in drawing order: stable by `order`. They mostly stand in that order already,
// and then the list is read as it is.
bool siblingsInOrder(const std::vector<ObjectRef>& children) {
    bool first = true;
    int last = 0;
    for (const ObjectRef& child : children) {
        const Object* c = child.get();
        if (!c)
            continue;
        const int order = orderOf(*c);
        if (!first && order < last)
            return false;
        first = false;
        last = order;
    }
    return true;
}

std::vector<const Object*> sortedChildren(const Object& object) {
    std::vector<const Object*> children;
    for (const ObjectRef& child : object.children())
        if (const Object* c = child.get())
            children.push_back(c);
    sortStable(children, drawnBefore);
    return children;
}

void walk(const Object& object, std::vector<const Object*>& out) {
    if (!object.activeSelf())
        return;
    if (object.get<UIRect>())
        out.push_back(&object);
    if (siblingsInOrder(object.children())) {
        for (const ObjectRef& child : object.children())
            if (const Object* c = child.get())
                walk(*c, out);
        return;
    }
    for (const Object* child : sortedChildren(object))
        walk(*child, out);
}

bool hitHere(const Object& object, Vec2 point) {
    UIRect* rect = object.get<UIRect>();
    if (!rect || !rect->enabled || !takesPointer(object, *rect))
        return false;
    const UiRectArea area = rect->area();
    return area.max.x > area.min.x && area.max.y > area.min.y && area.contains(point);
}

// The frontmost object of the subtree hit at `point`: walk()'s order read backwards, so the
// search stops at the first hit instead of listing everything.
const Object* hitIn(const Object& object, Vec2 point) {
    if (!object.activeSelf())
        return nullptr;
    if (siblingsInOrder(object.children())) {
        const auto& children = object.children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (const Object* c = it->get())
                if (const Object* found = hitIn(*c, point))
                    return found;
    } else {
        const std::vector<const Object*> children = sortedChildren(object);
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (const Object* found = hitIn(**it, point))
                return found;
    }
    return hitHere(object, point) ? &object : nullptr;
}

} // namespace

// Objects with a UIRect and none above, active, in drawing order.
std::vector<const Object*> UiSystem::roots() const {
    std::vector<const Object*> roots;
    for (const Ref<UIRect>& entry : rects_.of(engine_)) {
        const UIRect* rect = entry.get();
        if (!rect)
            continue;
        const Object& object = rect->object();
        // An object's first rect stands for it (a second one would list it twice).
        if (object.activeInHierarchy() && object.get<UIRect>() == rect && !rectAbove(object))
            roots.push_back(&object);
    }
    sortStable(roots, drawnBefore);
    return roots;
}

std::vector<const Object*> UiSystem::drawOrder() const {
    std::vector<const Object*> out;
    for (const Object* root : roots())
        walk(*root, out);
    return out;
}

UIRect* UiSystem::hit(Vec2 referencePoint) const {
    const std::vector<const Object*> roots = this->roots();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        if (const Object* found = hitIn(**it, referencePoint))
            return found->get<UIRect>();
    return nullptr;
}

std::vector<UiControl> UiSystem::controls() const {
    std::vector<UiControl> out;
    const UiRectArea screen = engine_.uiScreen().screen;
    for (const Object* object : drawOrder()) {
        const UIButton* b = object->get<UIButton>();
        UIRect* rect = object->get<UIRect>();
        if (!b || !b->enabled || !b->interactable || !rect->enabled)
            continue;
        const UiRectArea area = rect->area();
        const Vec2 centre = (area.min + area.max) * 0.5f;
        if (area.max.x <= area.min.x || area.max.y <= area.min.y || !screen.contains(centre))
            continue;
        if (hit(centre) == rect)
            out.push_back({b->id, area});
    }
    return out;
}

UIButton* UiSystem::button(const std::string& id) const {
    for (const Ref<UIButton>& entry : buttons_.of(engine_)) {
        UIButton* b = entry.get();
        if (b && b->object().activeInHierarchy() && b->id == id && b->enabled && b->interactable)
            return b;
    }
    return nullptr;
}

namespace {
// A control scaled to zero (the propeller button before it is handed over) cannot be seen.
bool shrunkAway(const Object& object) {
    for (const Object* o = &object; o; o = o->parent())
        if (o->localScale.x == 0.0f || o->localScale.y == 0.0f)
            return true;
    return false;
}

// The name a covering rect is told by: the window it belongs to (the object just below the UI
// root), or its own where it has no window.
std::string coverName(const Object& cover) {
    const Object* o = &cover;
    while (o->parent() && rectAbove(*o->parent()))
        o = o->parent();
    if (const auto* b = cover.get<UIButton>())
        return "the control " + b->id + " of " + o->name;
    return o->name;
}
} // namespace

UiReach UiSystem::reach(const std::string& id) const {
    UiReach result;
    const UIButton* b = button(id);
    if (!b) {
        result.kind = UiReach::Kind::Missing;
        return result;
    }
    const Object& object = b->object();
    const UIRect* rect = object.get<UIRect>();
    if (shrunkAway(object)) {
        result.kind = UiReach::Kind::Hidden;
        return result;
    }
    if (!rect)
        return result; // a button with no rectangle is pressed by name alone
    const UiRectArea area = rect->area();
    const Vec2 centre = (area.min + area.max) * 0.5f;
    if (area.max.x <= area.min.x || area.max.y <= area.min.y ||
        !engine_.uiScreen().screen.contains(centre)) {
        result.kind = UiReach::Kind::OffScreen;
        return result;
    }
    const UIRect* front = hit(centre);
    if (front != rect) {
        result.kind = UiReach::Kind::Covered;
        result.coveredBy = front ? coverName(front->object()) : "nothing that takes a tap";
    }
    return result;
}

bool UiSystem::tap(const std::string& id) { return reach(id) && press(id); }

bool UiSystem::press(const std::string& id) {
    UIButton* b = button(id);
    if (!b)
        return false;
    engine_.noteInput("press " + id);
    // A copy: the handler may replace onClick or build new buttons while it runs.
    if (Callback<void()> onClick = b->onClick)
        onClick();
    return true;
}

} // namespace cbx
