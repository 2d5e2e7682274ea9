// Floating texts live 50 frames whatever the frame rate, rising as they go; effect pieces remove
// themselves after their time, so nothing piles up.
#include "tests/game/actors/ActorFixture.h"

#include "game/actors/EffectLifetime.h"
#include "game/actors/TextInfoEfect.h"
#include "game/play/PlayNames.h"

#include <string>

using namespace engine;

namespace {

using FloatingText = play_testing::ActorTest;

TEST_F(FloatingText, LivesFiftyFramesAndRises) {
    for (float frame : {1.0f / 60.0f, 1.0f / 30.0f}) {
        runtime().Spawn(Prefab(std::string(game::names::Efect1Coin)), {1, 2, 0});
        int frames = 0;
        while (CountAll("1Coin") > 0 && frames < 200) {
            runtime().Step(frame);
            ++frames;
        }
        // Spawned between frames: it starts in the first frame and goes at the end of its 50th.
        EXPECT_EQ(frames, 50) << frame;
    }
}

TEST_F(FloatingText, RisesTwoUnitsPerSecond) {
    GameObject& text = runtime().Spawn(Prefab(std::string(game::names::EfectSpeed)), {1, 2, 0});
    Frames(49);
    EXPECT_NEAR(text.Position().y, 2 + 49 * (1.0f / 60.0f) * 2, 1e-3f);
    EXPECT_EQ(text.Position().x, 1);
    EXPECT_EQ(text.RequireComponent<game::TextInfoEfect>().FramesLeft(), 1);
}

TEST_F(FloatingText, EveryEffectTemplateRemovesItself) {
    using namespace game::names;
    for (std::string_view path : {PrefabSplash, PrefabFirework, PrefabParticleWire, PrefabParticleChoco,
                                  PrefabParticleSolid, PrefabParticleUndes, Efect1Coin, Efect2Coin,
                                  Efect3Coin, Efect1Life, EfectRestLife, EfectNewBall, EfectSpeed})
        runtime().Spawn(Prefab(std::string(path)), {0, 0, 0});
    const size_t before = scene().ObjectCount();
    Frames(1);
    EXPECT_EQ(scene().ObjectCount(), before);
    Frames(120);
    EXPECT_LT(scene().ObjectCount(), before);
    size_t effects = 0;
    scene().ForEachObject([&](GameObject& o) {
        effects += (o.GetComponent<game::EffectLifetime>() || o.GetComponent<game::TextInfoEfect>()) ? 1 : 0;
    });
    EXPECT_EQ(effects, 0u);
}

} // namespace
