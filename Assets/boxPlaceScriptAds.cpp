#include "Assets/boxPlaceScript.h"

// Pressing an advertisement-locked cell asks the advertising manager for a rewarded
// advertisement; that lands with advertising.
void boxPlaceScript::onPointerDown() {}
