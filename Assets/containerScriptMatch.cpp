#include "Assets/containerScript.h"

// The neighbour scan and the ball transfer land with match resolution.
void containerScript::checkContsAround() {}
void containerScript::checkContsAround2() {}
void containerScript::firstImportanceSet(int, cbx::ObjectRef) {}
void containerScript::secondImportanceSet(int, cbx::ObjectRef) {}
void containerScript::check() {}
cbx::Routine containerScript::checkFunc() { co_return; }
