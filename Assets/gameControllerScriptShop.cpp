#include "Assets/gameControllerScript.h"

// The multiplier payment and the shop page land with coins and shop.
void gameControllerScript::multiplierCoinSet(float) {}
void gameControllerScript::noThanksMultiplier() {}
void gameControllerScript::shopPageUp() {}
void gameControllerScript::shopPagedown() {}
