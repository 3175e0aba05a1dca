#include "Assets/containerScript.h"

// The burst and the removal of a full container land with container completion.
void containerScript::containerFUll() {}
cbx::Routine containerScript::containerFUll2() { co_return; }
void containerScript::containerDestroy() {}
