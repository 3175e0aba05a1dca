// The shop page's packs: a picture that grows with the pack and one "Best value" mark, on the
// pack that gives the most coins for its price.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/UI.h"
#include "platform/host/common/HostSetup.h"
#include "scene/Scenes.h"
#include "tools/script/GameCommands.h"
#include "tools/script/ScriptRunner.h"

namespace {

TEST(ShopPage, PicturesGrowWithThePackAndTheBestValueIsMarked) {
    cbx::EngineConfig config;
    // A fresh in-memory store, so no saved progress or purchases can change what the shop shows.
    config.prefs = std::make_shared<cbx::MemoryPrefStore>();
    config.screenSize = {390, 844};
    cbx::Engine engine(std::move(config));
    cbx::host::installServices(engine);
    cbx::scene::registerScenes(engine);
    cbx::tools::ScriptRunner runner;
    cbx::tools::registerGameCommands(runner);
    std::istringstream in("start\nwait 0.5\npress shop-open\nwait 0.5\n");
    std::ostringstream out, err;
    // A failing script ends the test here with the runner's error text, since the lookups below
    // need the shop page to be open.
    ASSERT_EQ(runner.run(in, engine, out, err), 0) << err.str();

    // 500 coins for 0.99 is more coins for the money than 10000 for 34.99.
    const char* packs[] = {"button buy-500", "button buy-1k", "button buy-5k", "button buy-10k"};
    // Both start at zero, so the first pack must already beat nothing, and each later pack must
    // beat the one before. This relies on the names above running from the smallest pack to the
    // largest.
    std::size_t coinsBefore = 0;
    float sizeBefore = 0.0f;
    int marks = 0;
    for (const char* name : packs) {
        SCOPED_TRACE(name);
        cbx::Object* button = nullptr;
        for (const auto& object : engine.objects())
            if (object->name == name)
                button = object.get();
        ASSERT_NE(button, nullptr);
        cbx::Object* picture = button->child("packPicture");
        ASSERT_NE(picture, nullptr);
        // Each child of the picture counts as one coin, and the first child's width stands for the
        // coin size of the whole pack.
        const std::size_t coins = picture->children().size();
        const float size = picture->children().front()->get<cbx::UIRect>()->size.x;
        EXPECT_GT(coins, coinsBefore);
        EXPECT_GT(size, sizeBefore);
        coinsBefore = coins;
        sizeBefore = size;
        // 500 coins for 0.99 is about 505 coins per unit of price, 10000 for 34.99 about 286. A
        // mark on a wrong pack fails inside this branch, and a missing mark is caught by the count
        // after the loop.
        if (cbx::Object* mark = button->child("bestValue")) {
            ++marks;
            EXPECT_EQ(std::string(name), "button buy-500");
            EXPECT_EQ(mark->get<cbx::UIText>()->text, "Best value");
        }
    }
    EXPECT_EQ(marks, 1);
}

} // namespace
