#include "Assets/boxPlaceScript.h"
#include "Assets/containerScript.h"
#include "Assets/gameControllerScript.h"
#include "platform/engine/Engine.h"

// A propeller has reached this container: the cell is free again and the container goes,
// balls and all, without score or burst.
void containerScript::propellerHit() {
    if (auto* cell = selectedBoxPlace.get<boxPlaceScript>())
        cell->empty = true;
    // The check list waits for a running examination; this one will never end by itself.
    if (onCheck)
        if (auto* game = gameController.get<gameControllerScript>())
            game->checkingActive = false;
    engine().destroy(objectRef());
}
