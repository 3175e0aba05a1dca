// What a player must tell apart by eye in the level scene. The cells share one mesh and one
// light, so the contrast of their materials' colours is the contrast on screen.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Render.h"
#include "scene/PointerPlay.h"
#include "tests/level/LevelFixture.h"

namespace {

// WCAG's relative luminance and contrast ratio (1 for the same colour, 21 for black on white).
double luminance(const glm::vec4& c) {
    auto channel = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

double contrast(const glm::vec4& a, const glm::vec4& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A part of the interface that must be seen apart from what is around it: 3:1 at least.
constexpr double kMinContrast = 3.0;

TEST(Contrast, MeasuresAsItsDefinitionDoes) {
    EXPECT_NEAR(contrast(glm::vec4(0, 0, 0, 1), glm::vec4(1, 1, 1, 1)), 21.0, 1e-9);
    EXPECT_NEAR(contrast(glm::vec4(0.5f, 0.2f, 0.9f, 1), glm::vec4(0.5f, 0.2f, 0.9f, 1)), 1.0,
                1e-9);
}

TEST_F(LevelTest, TheCellUnderAHeldContainerStandsOutFromEveryOtherCell) {
    startLevel(2); // its box leaves cell 9 free
    run(1.0);
    const auto line = cbx::scene::dragLineOnto(*engine, 0, 9);
    ASSERT_TRUE(line);
    // Held over the cell, not let go.
    engine->input().pointerDown(line->start);
    run(0.1);
    for (int i = 1; i <= 8; ++i) {
        engine->input().pointerMove(line->start + (line->end - line->start) * (i / 8.0f));
        run(1.0 / 60.0);
    }
    run(0.1);

    const auto& mats = cell(9).mats;
    for (int i = 0; i < 20; ++i) {
        const cbx::MaterialRef& floor = cell(i).placeIn.get<cbx::MeshRenderer>()->material;
        EXPECT_EQ(floor == mats[1], i == 9) << "cell " << i;
    }
    EXPECT_GE(contrast(mats[1]->color, mats[0]->color), kMinContrast) << "highlight on a cell";
    EXPECT_GE(contrast(mats[1]->color, mats[2]->color), kMinContrast)
        << "highlight on a locked cell";
}

} // namespace
