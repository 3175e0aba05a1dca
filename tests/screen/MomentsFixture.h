// Draws the game's windows and moments on the screens players hold (phones of 390 x 844 and
// 320 x 568, a tablet upright and on its side) to build/<preset>/screenshots/<screen>/<moment>.png
// and holds the pixels against the state line. A moment is one line of a headless script:
//   shot MOMENT [panel=NAME] [topbar] [board] [CONTROL ...]
// draws the moment and checks every control of the state line (drawn where it is said to be,
// at least 44 points, on the screen, standing out, overlapping no other control), the controls
// named among them, the named panel's rim and plate, with `topbar` the score bar and target
// (track at least 3:1 against the ground, score text at least 17 points, a round target), and
// with `board` the board's share of the screen. `drag-shot D C MOMENT` drags dock D to cell C
// and draws the moment it is held over the cell. A suite of moments is a TEST_P of MomentsScreen
// in a file of its own, instantiated over kMomentScreens.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"
#include "platform/host/desktop/Window.h"
#include "platform/render/ImageFile.h"

namespace screentest {

struct Screen {
    const char* name; // the folder its shots land in
    const char* test; // the name of its test instance
    cbx::Vec2 points;
};

inline const Screen kScreens[] = {
    {"390x844", "Phone", {390.0f, 844.0f}},
    {"320x568", "SmallPhone", {320.0f, 568.0f}},
    {"768x1024", "Tablet", {768.0f, 1024.0f}},
    {"1024x768", "TabletOnItsSide", {1024.0f, 768.0f}},
};

inline const auto kMomentScreens = ::testing::ValuesIn(kScreens);
inline std::string screenTestName(const ::testing::TestParamInfo<Screen>& info) {
    return info.param.test;
}

struct Rgb {
    float r = 0, g = 0, b = 0;
};

float distance(Rgb a, Rgb b);
// The contrast ratio of two colours as the web's accessibility guidelines define it (1 to 21).
float contrastRatio(Rgb a, Rgb b);
Rgb pixelAt(const cbx::render::Image& image, int x, int y);
Rgb meanOver(const cbx::render::Image& image, cbx::Vec2 min, cbx::Vec2 max);

class MomentsScreen : public ::testing::TestWithParam<Screen> {
  protected:
    static constexpr float kPixelsPerPoint = 2.0f;

    void SetUp() override;
    // A fresh game (seed 3, an empty store) on this screen, played by a headless script with
    // the `shot` and `drag-shot` lines above.
    void play(const std::string& text);

    cbx::render::Image shot(const std::string& moment);
    void check(const cbx::render::Image& image, const std::vector<std::string>& args);
    void expectControls(const cbx::render::Image& image, const std::string& moment,
                        const std::vector<std::string>& expected);
    void expectPanel(const cbx::render::Image& image, const std::string& panelName);
    void expectTopBar(const cbx::render::Image& image);
    void expectBoard(const cbx::render::Image& image);

    cbx::desktop::Window window;
    std::unique_ptr<cbx::Engine> engine;
    std::filesystem::path dir;
};

} // namespace screentest
