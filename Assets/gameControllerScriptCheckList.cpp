#include "Assets/gameControllerScript.h"

// The check queue lands with match resolution.
void gameControllerScript::addToCheckList(cbx::ObjectRef) {}
void gameControllerScript::removeFromCheckList(cbx::ObjectRef) {}
void gameControllerScript::checkTheCheckList() {}
void gameControllerScript::checkAllOnScene() {}
