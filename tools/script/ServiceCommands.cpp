/*
 * Lets a script stand in for the player and the ad network by driving the local advertising and
 * purchase services. registerServiceCommands hooks service installation in before the scene starts
 * and adds both commands to the runner. Each handler checks its argument, fetches the local
 * service from the engine, and reports through ctx.fail if that service is absent or no card is
 * waiting. Otherwise it passes the answer on and lets a frame run.
 */
#include "tools/script/ServiceCommands.h"

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/host/common/HostSetup.h"
#include "platform/services/ads/LocalAds.h"
#include "platform/services/purchases/LocalPurchases.h"
#include "tools/script/ScriptRunner.h"

namespace cbx::tools {

namespace {

void adsCommand(ScriptContext& ctx, const std::vector<std::string>& args) {
    if (args.size() != 1)
        return ctx.fail(
            "ads needs one argument: ads fill=on, ads fill=off, ads finish or ads close");
    // Repeated for every well-formed ads line and again by the beforeStart hook, so
    // installServices must tolerate being called more than once.
    cbx::host::installServices(ctx.engine()); // `ads fill=off` may come before `start`
    auto* ads = services::localAds(ctx.engine());
    if (!ads)
        return ctx.fail("ads: the advertising service is not the local one");
    const std::string& what = args[0];
    if (what == "fill=on" || what == "fill=off") {
        ads->setFill(what == "fill=on");
    } else if (what == "finish" || what == "close") {
        // Only finish and close need a card on screen; the fill setting can change at any time.
        if (!ads->showing())
            return ctx.fail("ads " + what +
                            ": no advertisement card is showing (press continue-ad or "
                            "multiplier while one is ready first)");
        if (what == "finish")
            ads->finish();
        else
            ads->close();
    } else {
        return ctx.fail("ads: unknown argument '" + what +
                        "' (use fill=on, fill=off, finish or close)");
    }
    // Before start no frame runs, so an early fill=off only changes the setting.
    if (ctx.started())
        ctx.runFrames(1); // the service's events arrive on the next frame
}

void storeCommand(ScriptContext& ctx, const std::vector<std::string>& args) {
    if (args.size() != 1)
        return ctx.fail("store needs one answer: store approve, store cancel or store fail");
    auto* store = services::localPurchases(ctx.engine());
    if (!store)
        return ctx.fail("store: the purchase service is not the local one");
    const std::string& what = args[0];
    // Checked before the card, so a misspelled answer is reported as such even with no card
    // showing, and the final else below can only mean fail.
    if (what != "approve" && what != "cancel" && what != "fail")
        return ctx.fail("store: unknown answer '" + what + "' (use approve, cancel or fail)");
    if (!store->confirming())
        return ctx.fail("store " + what +
                        ": no purchase card is showing (press buy-500 or another "
                        "pack on the shop page first)");
    if (what == "approve")
        store->approve();
    else if (what == "cancel")
        store->cancel();
    else
        store->fail();
    ctx.runFrames(1);
}

} // namespace

void registerServiceCommands(ScriptRunner& runner) {
    // The local services exist before the scene starts so `ads fill=off` can come first.
    runner.beforeStart([](ScriptContext& ctx) { cbx::host::installServices(ctx.engine()); });
    // commandTable splits the usage at its first double space: "fill=on|off|finish|close" joins
    // "ads" in the left column and the rest becomes the effect.
    runner.addCommand("ads", {false, adsCommand,
                              "fill=on|off|finish|close  local advertising: availability "
                              "(off also drops what is loaded); finish the card showing now with "
                              "its reward, or close it without",
                              true});
    runner.addCommand("store", {true, storeCommand,
                                "approve|cancel|fail  answer the purchase card showing now", true});
}

} // namespace cbx::tools
