#include "Assets/cursorControllerScript.h"

#include "platform/engine/Engine.h"

namespace cbx::game {

// The engine draws the image itself with its hot spot at the top-left corner.
void cursorControllerScript::start() { engine().setCursorImage(cursor1); }

void cursorControllerScript::update() {
    if (engine().input().primaryWentDown())
        engine().setCursorImage(cursor2);
    if (engine().input().secondaryWentDown())
        engine().setCursorImage(cursor1);
}

void cursorControllerScript::onPointerDown() { engine().setCursorImage(cursor2); }
void cursorControllerScript::onPointerUp() { engine().setCursorImage(cursor1); }

} // namespace cbx::game
