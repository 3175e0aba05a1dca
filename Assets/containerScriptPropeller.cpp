#include "Assets/containerScript.h"

namespace cbx::game {

// A propeller has reached this container: it goes, balls and all, without score or burst; the
// removal is the one a completed container gets (its cell freed, a running examination let go).
void containerScript::propellerHit() { containerDestroy(); }

} // namespace cbx::game
