#include "platform/engine/UI.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"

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

UiRectArea UIRect::area() const {
    // The nearest UIRect above this one frames it; with none, the whole reference screen.
    UiRectArea frame{Vec2(0.0f), kUiReferenceSize};
    Vec2 parentScale(1.0f);
    if (const UIRect* parentRect = rectAbove(object()))
        frame = parentRect->area();
    if (const Object* parent = object().parent())
        parentScale = Vec2(parent->lossyScale());
    const Vec2 scaledSize = size * parentScale * Vec2(object().localScale);
    const Vec2 frameSize = frame.max - frame.min;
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

void walk(const Object& object, std::vector<const Object*>& out) {
    if (!object.activeSelf())
        return;
    if (object.get<UIRect>())
        out.push_back(&object);
    std::vector<const Object*> children;
    for (const ObjectRef& child : object.children())
        if (const Object* c = child.get())
            children.push_back(c);
    std::stable_sort(children.begin(), children.end(),
                     [](const Object* a, const Object* b) { return orderOf(*a) < orderOf(*b); });
    for (const Object* child : children)
        walk(*child, out);
}
} // namespace

std::vector<const Object*> UiSystem::drawOrder() const {
    std::vector<const Object*> roots;
    for (const auto& object : engine_.objects())
        if (object->get<UIRect>() && object->activeInHierarchy() && !rectAbove(*object))
            roots.push_back(object.get());
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Object* a, const Object* b) { return orderOf(*a) < orderOf(*b); });
    std::vector<const Object*> out;
    for (const Object* root : roots)
        walk(*root, out);
    return out;
}

UIRect* UiSystem::hit(Vec2 referencePoint) const {
    const std::vector<const Object*> order = drawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        UIRect* rect = (*it)->get<UIRect>();
        if (!rect->enabled || !takesPointer(**it, *rect))
            continue;
        const UiRectArea area = rect->area();
        if (area.max.x > area.min.x && area.max.y > area.min.y && area.contains(referencePoint))
            return rect;
    }
    return nullptr;
}

UIButton* UiSystem::button(const std::string& id) const {
    for (const auto& object : engine_.objects()) {
        if (!object->activeInHierarchy())
            continue;
        for (UIButton* b : object->getAll<UIButton>())
            if (b->id == id && b->enabled && b->interactable)
                return b;
    }
    return nullptr;
}

bool UiSystem::press(const std::string& id) {
    UIButton* b = button(id);
    if (!b)
        return false;
    engine_.noteInput("press " + id);
    // A copy: the handler may replace onClick or build new buttons while it runs.
    if (std::function<void()> onClick = b->onClick)
        onClick();
    return true;
}

} // namespace cbx
