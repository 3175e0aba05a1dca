// The rescue colour: a chosen container hands its first placed neighbour's missing balls to the
// rescue container the game controller makes next.
#include "Assets/containerScript.h"
#include "Assets/gameControllerScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Physics.h"

namespace cbx::game {

namespace {

constexpr float kNeighbourRadius = 1.5f;

// Colour and count of the balls that would complete the first placed neighbour of `self`;
// false when there is none. A neighbour with no ball at all (about to be removed) is passed
// over: it would ask for nine balls of no colour.
bool rescueColour(containerScript& self, std::int32_t& color, std::int32_t& count) {
    const auto hits =
        self.engine().physics().overlapSphere(self.object().position(), kNeighbourRadius);
    for (cbx::Collider* collider : hits) {
        cbx::Object& other = collider->object();
        if (&other == &self.object())
            continue;
        auto* n = other.get<containerScript>();
        if (!n || !n->placed)
            continue;
        if (n->firstColorCount == 0 && n->secondColorCount == 0)
            continue;
        if (n->firstColorCount != 0) {
            color = n->firstColor;
            count = 9 - n->firstColorCount;
        } else {
            color = n->secondColor;
            count = 9 - n->secondColorCount;
        }
        return true;
    }
    return false;
}

} // namespace

void containerScript::failAround1Set() {
    auto* game = gameController.get<gameControllerScript>();
    if (!game)
        return;
    // Without a neighbour the colour of the previous rescue stays.
    rescueColour(*this, game->failContColor1, game->failContColor1Count);
    game->specialContainerSummon1();
}

void containerScript::failAround2Set() {
    auto* game = gameController.get<gameControllerScript>();
    if (!game)
        return;
    rescueColour(*this, game->failContColor2, game->failContColor2Count);
    game->specialContainerSummon2();
}

} // namespace cbx::game
