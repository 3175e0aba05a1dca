/*
 * One delayed destroy request at start does everything; no timer is kept here.
 */
#include "Assets/destroyAnyScript.h"

#include "platform/engine/Engine.h"

namespace cbx::game {

void destroyAnyScript::start() { engine().destroy(objectRef(), destTime); }

} // namespace cbx::game
