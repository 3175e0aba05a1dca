/*
 * Schedules the removal of its own object once, at start.
 */
#include "Assets/destroyAnyScript.h"

#include "platform/engine/Engine.h"

void destroyAnyScript::start() { engine().destroy(objectRef(), destTime); }
