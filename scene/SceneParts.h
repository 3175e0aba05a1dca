#pragma once
// The pieces the level scene is built from. Scenes.cpp builds "levelScene" in this order:
// palette, board (camera, cells, docks, score target), templates, HUD, windows, controllers,
// level boxes, then the feature hooks (Hook*.cpp), which may add components and controls to
// the objects gathered in LevelScene.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/Callback.h"
#include "platform/engine/Math.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Render.h"

namespace cbx {
class Engine;
class Object;
class UIText;
} // namespace cbx
namespace cbx::game {
class gameControllerScript;
} // namespace cbx::game

namespace cbx::scene {

// --- board geometry (world units; y up, the board in the x-z plane, row 0 at the far end) ---
inline constexpr int kRows = 5;
inline constexpr int kColumns = 4;
inline constexpr int kCellCount = kRows * kColumns;
// Cell centres 1.2 apart with containers 0.9 wide: the 1.5 sphere around a container reaches
// the colliders of the eight cells around it (diagonal gap 1.06) but not two cells away (1.95).
inline constexpr float kCellSpacing = 1.2f;
inline constexpr float kContainerSize = 0.9f;
// The board lies close below the score target (z 7.8), so that on a phone the camera can
// frame board, docks and target together and the cells come out large.
inline constexpr float kRowZ0 = 6.2f; // z of row 0; rows step toward -z
inline constexpr float kPlacedY = 0.44f;
inline constexpr float kDockZ = -0.6f;
inline constexpr float kDockSpacing = 1.6f;
// Tags of the two colliders beside the cells that the held container's ray can meet.
inline constexpr const char* kGroundTag = "ground";
inline constexpr const char* kDockPadTag = "dockPad";
inline constexpr int kColorCount = 8;
inline constexpr int kBallSlots = 9;
// The longest neighbour lists: more than the eight neighbours a container can have.
inline constexpr int kNeighbourListLength = 10;
// Every cell can hold a container.
inline constexpr int kCheckListLength = 24;
inline constexpr int kFailCheckListLength = 20;
inline constexpr int kLevelBoxCount = 16;

cbx::Vec3 cellPosition(int index);
cbx::Vec3 dockPosition(int index);
// Above cell 0, where the score bar starts beside it.
inline const cbx::Vec3 kTargetPosition{-1.9f, 0.5f, 7.8f};   // beyond z = 7
inline const cbx::Vec3 kPropellerLaunch{-2.6f, 1.5f, -2.0f}; // outside the rows' z span
// The world the camera frames on every screen (x and z bounds, containers' height): the board,
// the docks and the score target with a margin.
inline constexpr float kFrameHalfWidth = 2.6f;
inline constexpr float kFrameNear = kDockZ - 0.85f;
inline constexpr float kFrameFar = 8.45f;

// --- UI (units of UI.h: 1080 wide on a phone) ---
// 44 points on the smallest phone the game holds (320 x 568 points, where 1080 units are 320
// points): the least size of every control. uiButton never makes a smaller one.
inline constexpr float kMinControl = 150.0f;
inline constexpr float kHudEdge = 24.0f;       // margin from the safe area's edges
inline constexpr float kBannerHeight = 150.0f; // the advertisement banner along the bottom
inline constexpr float kPropellerButton = 170.0f;
inline constexpr float kPropellerPlateWidth = 330.0f;
// On a screen wider than tall the HUD keeps a column of this width on the left and the board
// takes the rest beside it.
inline constexpr float kSideColumn = 1000.0f;
// Heights of the bands above and below the board that the HUD keeps for itself.
inline constexpr float kHudTopBand = kHudEdge + kMinControl + kHudEdge;
inline constexpr float kHudBottomBand = kBannerHeight + kHudEdge + kPropellerButton + kHudEdge;

// The ball colours (Okabe-Ito based, colour-blind friendly), each with its symbol index.
const std::array<cbx::MaterialRef, kColorCount>& ballMaterials();
// Cell floors: normal, highlight, locked.
const std::array<cbx::MaterialRef, 3>& cellMaterials();

// Draws `object` as `mesh` in `material`.
cbx::MeshRenderer& addMesh(cbx::Object& object, cbx::Mesh mesh, const cbx::MaterialRef& material);

// Everything the parts share while the scene is built. References only: the engine owns the
// objects.
struct LevelScene {
    cbx::ObjectRef camera;
    std::vector<cbx::ObjectRef> cells; // 20, index order
    std::vector<cbx::ObjectRef> docks; // 3 markers at the dock positions
    cbx::ObjectRef targetImg;
    cbx::ObjectRef propellerPlace;
    cbx::Prefab containerPref;
    cbx::Prefab ballPref;
    cbx::Prefab propellerPref;

    cbx::ObjectRef canvas; // the UI root
    cbx::ObjectRef levelBanner, bar, barText, coinText, coinIcon;
    cbx::ObjectRef propellerButton, propellerCount, propellerBuyLabel;
    cbx::ObjectRef targetButton, targetHint; // a tap on the target sphere, and what it says
    cbx::ObjectRef shopButton, settingsButton, roadButton;
    cbx::ObjectRef banner; // the advertisement banner strip

    cbx::ObjectRef levelWonWindow, levelWonOffer, levelWinCoinText, multiplierGotText,
        multiplierBar;
    cbx::ObjectRef levelFailWindow, levelFailFirstPage, levelFailSecondPage;
    cbx::ObjectRef levelFailBarText, levelFailBar;
    cbx::ObjectRef shopPage, shopPanel, shopCoinText;
    cbx::ObjectRef propellerClaimWindow;
    cbx::ObjectRef confetti, finStopper;

    cbx::ObjectRef gameController, levelController, maxAds, reviewController, shop;
    std::vector<cbx::ObjectRef> tutorialHints; // the chain, first one active
    std::vector<cbx::ObjectRef> levelBoxes;    // kLevelBoxCount entries, empty where none
};

// Parts, in build order.
void buildBoard(cbx::Engine& engine, LevelScene& scene);
cbx::Prefab makeBallTemplate();
cbx::Prefab makeContainerTemplate(const cbx::Prefab& ball);
void buildHud(cbx::Engine& engine, LevelScene& scene);
void buildWindows(cbx::Engine& engine, LevelScene& scene);
void buildControllers(cbx::Engine& engine, LevelScene& scene);
void buildLevelBoxes(cbx::Engine& engine, LevelScene& scene);
// The component that fits camera, score bar and banner to the screen, now and whenever the
// screen changes (ScreenLayout.cpp); built after the HUD and the windows.
void buildScreenLayout(cbx::Engine& engine, LevelScene& scene);

// A UI rectangle under `parent` (the screen when empty).
cbx::Object& uiRect(cbx::Engine& engine, const std::string& name, const cbx::ObjectRef& parent,
                    cbx::Vec2 anchor, cbx::Vec2 offset, cbx::Vec2 size);
// A rectangle over the whole screen under `parent`, drawn at `order`, that takes every press
// reaching it: the ground of the windows and cards.
cbx::Object& uiCover(cbx::Engine& engine, const std::string& name, const cbx::ObjectRef& parent,
                     int order);
// A window's ground: a cover that darkens what lies under it.
cbx::Object& uiWindow(cbx::Engine& engine, const std::string& name, const cbx::ObjectRef& parent,
                      int order);
// A progress bar: a dark track "<name>Back" under `parent` and on it the fill `name` (returned),
// empty to start with.
cbx::Object& uiProgressBar(cbx::Engine& engine, const std::string& name,
                           const cbx::ObjectRef& parent, cbx::Vec2 anchor, cbx::Vec2 offset);
// A button with a label; `id` is the name scripts press it by. A rounded plate in the look of
// `style`: Primary (green, the way on), Secondary (blue), Quiet (a dim plate for declining).
// Never smaller than kMinControl on either side.
enum class ButtonStyle { Primary, Secondary, Quiet };
cbx::Object& uiButton(cbx::Engine& engine, const std::string& id, const std::string& label,
                      const cbx::ObjectRef& parent, cbx::Vec2 anchor, cbx::Vec2 offset,
                      cbx::Vec2 size, cbx::Callback<void()> onClick,
                      ButtonStyle style = ButtonStyle::Secondary);
// The colour of a button plate of `style`.
glm::vec4 buttonColor(ButtonStyle style);
// A tag at the right end of a button: a small picture (`icon`: "coin", "adMark") and, when
// `text` is not empty, a text after it ("100"). The button's own label moves left to make room.
void addButtonTag(cbx::Engine& engine, cbx::Object& button, const std::string& icon,
                  const std::string& text);
// A window's panel: a rounded plate with a border, `size` wide and high, centred at `offset`
// under `parent`, and a header ribbon across its top with `title` written on it (the text
// object "title", a child of the panel). Returns the panel.
cbx::Object& uiPanel(cbx::Engine& engine, const std::string& name, const cbx::ObjectRef& parent,
                     cbx::Vec2 offset, cbx::Vec2 size, const std::string& title);
// A small picture with a text beside it, centred at `offset`: the coin and "+25".
cbx::Object& uiIconText(cbx::Engine& engine, const std::string& name, const cbx::ObjectRef& parent,
                        cbx::Vec2 offset, const std::string& icon, const std::string& text,
                        float fontSize);

// A text on a UI object.
cbx::UIText& addText(cbx::Object& object, const std::string& text, float size);
// Runs an operation of the game controller from a control (the controller may be gone).
cbx::Callback<void()> onController(const LevelScene& scene,
                                   void (game::gameControllerScript::*op)());

// Feature hooks, run last, one file each (scene/Hook*.cpp) so each feature owns its own:
void hookPlay(cbx::Engine& engine, LevelScene& scene);        // icon, effects, cursor
void hookAds(cbx::Engine& engine, LevelScene& scene);         // maxAdsScript, ad card
void hookShop(cbx::Engine& engine, LevelScene& scene);        // shopScript, multiplier, packs
void hookReview(cbx::Engine& engine, LevelScene& scene);      // reviewManagerScript
void hookTutorial(cbx::Engine& engine, LevelScene& scene);    // tutorialScript on the hints
void hookSettings(cbx::Engine& engine, LevelScene& scene);    // gear, settings panel, pause
void hookStars(cbx::Engine& engine, LevelScene& scene);       // the stars a win earns
void hookRoad(cbx::Engine& engine, LevelScene& scene);        // level road and its button
void hookCelebration(cbx::Engine& engine, LevelScene& scene); // the win's moment, the fade in
void hookIntroCards(cbx::Engine& engine, LevelScene& scene);  // one-time cards of new things
// The hints' look: the moving hand and the line of text (TutorialGuide.cpp).
void buildTutorialGuide(cbx::Engine& engine, LevelScene& scene);
// The coin ping and the background loop (SoundCues.cpp), made with the play hook.
void buildSoundCues(cbx::Engine& engine);
// Called by the ball template on every build (HookPlay.cpp): the ball's effects, icon, sound
// and animations.
void decorateBall(cbx::Object& ball);
// The propeller's template (HookPropeller.cpp); its launch point, button and claim window come
// with the board, the HUD and the windows.
cbx::Prefab makePropellerTemplate();

// The level box table: one entry per container that starts on the board.
struct StartContainer {
    int level;
    int cell;
    std::int32_t firstColor;
    std::int32_t firstCount;
    std::int32_t secondColor;
    std::int32_t secondCount;
};
std::span<const StartContainer> levelBoxTable();

} // namespace cbx::scene
