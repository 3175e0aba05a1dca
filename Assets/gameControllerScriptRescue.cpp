#include "Assets/gameControllerScript.h"

// The rescue lands with the rescue containers.
void gameControllerScript::failPropellerSummon() {}
cbx::Routine gameControllerScript::failPropellerSummon2() { co_return; }
void gameControllerScript::specialContainerSummon() {}
void gameControllerScript::specialContainerSummon1() {}
void gameControllerScript::specialContainerSummon2() {}
