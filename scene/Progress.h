#pragma once
// What the player has done and what lies ahead: the stars of each won level, kept in the
// preference store under keys of their own, and what each level brings to the board, read
// from the level layouts and the level boxes the scene is built from.
#include <cstdint>
#include <string>

namespace cbx {
class Engine;
class PrefStore;
} // namespace cbx

namespace cbx::scene {

// "stars<level>": the stars of a won level (1 to 3); 0 for a level not won, or won before
// stars were kept.
std::string starsKey(std::int32_t level);
int storedStars(cbx::Engine& engine, std::int32_t level);
// Three for a win with no help, two with one (a continue or a propeller), one otherwise.
int starsForHelps(int helps);
// The stars the level scene's win earned; 0 before the win (HookStars.cpp).
int earnedStars(cbx::Engine& engine);

// The elements a level's board holds, in the order a new player is told about them.
enum class BoardThing { TwoColorBox, StartBox, Padlock, AdCell, RemovedCell };
inline constexpr int kBoardThingCount = 5;
struct LevelNews {
    bool has[kBoardThingCount] = {};
    bool operator[](BoardThing t) const { return has[static_cast<int>(t)]; }
};
LevelNews levelNews(std::int32_t level);

// The key that is 1 once the card telling of `thing` has been read ("introPadlock", ...).
const char* introKey(BoardThing thing);
// Every card read: a store for a player who knows the board (tests of the rules, scripts).
void markAllIntroduced(cbx::PrefStore& prefs);

} // namespace cbx::scene
