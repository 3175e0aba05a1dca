#include "Assets/containerScript.h"

// The rescue colours land with the rescue containers.
void containerScript::failAround1Set() {}
void containerScript::failAround2Set() {}
