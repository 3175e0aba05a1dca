// Sounds that follow the game's state rather than one moment of it: a coin ping whenever the
// stored coins grow (the win's reward, the multiplier, a pack), and the soft background loop.
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Render.h"
#include "scene/SceneParts.h"

namespace cbx::scene {

namespace {

class soundCuesView : public cbx::Component {
  public:
    cbx::ObjectRef coinSound;

    void update() override {
        // Whole coins: a float would miss a credit above 2^24.
        const double coin = engine().prefs().getDouble("coin");
        if (known_ && coin > coin_)
            if (auto* sound = coinSound.get<cbx::AudioSource>())
                sound->play();
        coin_ = coin;
        known_ = true;
    }

  private:
    double coin_ = 0.0;
    bool known_ = false;
};

} // namespace

void buildSoundCues(cbx::Engine& engine) {
    cbx::Object& cues = engine.createObject("soundCues");
    cbx::Object& coin = engine.createObject("coinSound", cues.ref());
    auto& ping = coin.add<cbx::AudioSource>();
    ping.clip = "coin";
    ping.playOnAwake = false;
    cues.add<soundCuesView>().coinSound = coin.ref();
    // The host keeps one voice per looping clip: a level reloading the scene asks again and
    // the loop goes on where it was.
    cbx::Object& music = engine.createObject("music", cues.ref());
    auto& loop = music.add<cbx::AudioSource>();
    loop.clip = "music";
    loop.loop = true;
    loop.volume = 0.5f;
}

} // namespace cbx::scene
