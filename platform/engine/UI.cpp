#include "platform/engine/UI.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"

namespace cbx {

UiRectArea UIRect::area() const {
    // The nearest UIRect above this one frames it; with none, the whole reference screen.
    UiRectArea frame{Vec2(0.0f), kUiReferenceSize};
    for (const Object* o = object().parent(); o; o = o->parent())
        if (const UIRect* parentRect = o->get<UIRect>()) {
            frame = parentRect->area();
            break;
        }
    const Vec2 frameSize = frame.max - frame.min;
    const Vec2 min = frame.min + anchor * frameSize + offset - pivot * size;
    return {min, min + size};
}

namespace {
bool takesPointer(const Object& object, const UIRect& rect) {
    if (rect.blocksPointer)
        return true;
    const UIButton* button = object.get<UIButton>();
    return button && button->enabled && button->interactable;
}
} // namespace

UIRect* UiSystem::hit(Vec2 referencePoint) const {
    UIRect* best = nullptr;
    // Creation order: on equal order the later-made rect is drawn over the earlier one.
    for (const auto& object : engine_.objects()) {
        if (!object->activeInHierarchy())
            continue;
        UIRect* rect = object->get<UIRect>();
        if (!rect || !rect->enabled || !takesPointer(*object, *rect))
            continue;
        if (!rect->area().contains(referencePoint))
            continue;
        if (!best || rect->order >= best->order)
            best = rect;
    }
    return best;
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
    // A copy: the handler may replace onClick or build new buttons while it runs.
    if (std::function<void()> onClick = b->onClick)
        onClick();
    return true;
}

} // namespace cbx
