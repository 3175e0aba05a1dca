#include "Assets/containerScript.h"

// The propeller hit lands with the propeller power-up.
void containerScript::propellerHit() {}
