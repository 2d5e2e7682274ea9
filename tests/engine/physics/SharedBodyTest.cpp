// Bodies made in one step alike in everything, that pass through each other (copies of a ball spawned
// at one point with one push), share one Box2D body. Each must still move, and hear its contacts,
// exactly as a ball alone would, and one that game code treats otherwise must go its own way.
#include "tests/common/CaseName.h"
#include "tests/common/TestRuntime.h"
#include "tests/engine/physics/PhysicsScene.h"

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace engine;
using physics_test::Ball;
using physics_test::Box;
using physics_test::Recorder;
using physics_test::World;

namespace {

constexpr Vec3 Start{-2, -6, 0};
constexpr Vec3 Launch{13, 17, 0};
constexpr int TreatAt = 20; // frames: in free flight, after a few bounces
constexpr int Played = 240;

using Treatment = std::function<void(GameObject&)>;

// What a ball did: where it ended, how fast, and every contact it heard.
struct Track {
    bool present = false;
    Vec3 position, velocity;
    std::vector<std::string> heard;
    bool operator==(const Track&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Track& t) {
    if (!t.present) return out << "(gone)";
    out << "at (" << t.position.x << ", " << t.position.y << ") moving (" << t.velocity.x << ", "
        << t.velocity.y << "), " << t.heard.size() << " contacts";
    return out;
}

class SharedBodyTest : public testing_support::RuntimeTest {
protected:
    // `count` balls made at one point with one velocity in one frame, among walls and blocks; at
    // frame TreatAt `treat` is done to the ball `which` (-1: to every ball, in the order made).
    std::vector<Track> Play(int count, int which = 0, const Treatment& treat = nullptr) {
        Runtime::Reset();
        runtime().UseDataDirectory(dataDir);
        LoadScene("Twins", [count](Scene& scene) {
            physics_test::Walls(scene);
            for (int col = 0; col < 5; ++col)
                Box(scene, "block", {-6.0f + 3.0f * col, 6.0f + 0.7f * col, 0}, {1.8f, 0.8f});
            for (int i = 0; i < count; ++i)
                Ball(scene, "ball" + std::to_string(i), Start, Launch);
        });
        std::vector<std::weak_ptr<GameObject>> balls;
        for (int i = 0; i < count; ++i)
            balls.push_back(runtime().CurrentScene().FindAny("ball" + std::to_string(i))->weak_from_this());
        Frames(TreatAt);
        if (treat) {
            for (int i = 0; i < count; ++i)
                if (which < 0 || which == i) treat(*balls[static_cast<size_t>(i)].lock());
        }
        Frames(Played - TreatAt);
        std::vector<Track> tracks;
        for (auto& weak : balls) {
            Track t;
            auto ball = weak.lock();
            if (ball && ball->ActiveInHierarchy() && !ball->IsDestroyPending()) {
                t.present = true;
                t.position = ball->Position();
                t.velocity = ball->RequireComponent<Rigidbody>().Velocity();
                for (const Recorder::Heard& h : ball->RequireComponent<Recorder>().heard)
                    t.heard.push_back(h.kind + " " + h.other + " " + std::to_string(h.step));
            }
            tracks.push_back(std::move(t));
        }
        return tracks;
    }
    int WallContacts() const {
        int n = 0;
        for (const char* wall : {"WallLeft", "WallRight", "WallTop", "WallBottom"})
            n += Runtime::Get().CurrentScene().FindAny(wall)->RequireComponent<Recorder>().Count("contact");
        return n;
    }
};

TEST_F(SharedBodyTest, CopiesMadeTogetherMoveAndHearAsABallAlone) {
    const Track alone = Play(1).front();
    const int wallContactsAlone = WallContacts();
    ASSERT_GT(alone.heard.size(), 3u) << "the field must make the ball bounce";

    const std::vector<Track> twins = Play(6);
    for (size_t i = 0; i < twins.size(); ++i)
        EXPECT_EQ(twins[i], alone) << "ball " << i;
    EXPECT_EQ(WallContacts(), 6 * wallContactsAlone) << "every wall hears every ball";
    EXPECT_EQ(World().BodyCount(), 4u + 5u + 6u) << "every ball is a body of the world";
    EXPECT_TRUE(World().HasBody(*runtime().CurrentScene().FindAny("ball5")));
}

struct TreatCase {
    std::string name;
    Treatment treat;
};

std::ostream& operator<<(std::ostream& out, const TreatCase& c) {
    return out << c.name;
}

class TreatedTwin : public SharedBodyTest, public testing::WithParamInterface<TreatCase> {};

// The ball treated goes as a ball alone treated alike; the others as if nothing had happened.
TEST_P(TreatedTwin, GoesItsOwnWayAndTheOthersKeepTheirs) {
    const Track untreated = Play(1).front();
    const Track treated = Play(1, 0, GetParam().treat).front();
    ASSERT_NE(treated, untreated) << "the treatment must make a difference";
    for (int which = 0; which < 3; ++which) {
        const std::vector<Track> twins = Play(3, which, GetParam().treat);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(twins[static_cast<size_t>(i)], i == which ? treated : untreated)
                << "ball " << i << " of 3, ball " << which << " treated";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Twins, TreatedTwin,
    testing::Values(TreatCase{"pushed",
                              [](GameObject& b) {
                                  b.RequireComponent<Rigidbody>().AddForce({40, -90, 0});
                              }},
                    TreatCase{"given a new velocity",
                              [](GameObject& b) {
                                  b.RequireComponent<Rigidbody>().SetVelocity({-7, 3, 0});
                              }},
                    TreatCase{"moved by game code",
                              [](GameObject& b) { b.SetPosition(b.Position() + Vec3(1.5f, -2.0f, 0)); }},
                    TreatCase{"made kinematic",
                              [](GameObject& b) { b.RequireComponent<Rigidbody>().SetKinematic(true); }},
                    TreatCase{"made larger",
                              [](GameObject& b) {
                                  b.SetLocalScale({1.5f, 1.5f, 1});
                              }},
                    TreatCase{"deactivated", [](GameObject& b) { b.SetActive(false); }},
                    TreatCase{"removed", [](GameObject& b) { b.Destroy(); }}),
    testing_support::CaseName());

// Every ball reset and launched again in one frame, as a lost life and the next launch do.
TEST_F(SharedBodyTest, AllStoppedAndLaunchedTogetherStayAsABallAlone) {
    auto resetAndLaunch = [this](int count) {
        const Treatment stop = [](GameObject& b) {
            b.SetPosition(Start);
            auto& rb = b.RequireComponent<Rigidbody>();
            rb.SetKinematic(true);
            rb.SetVelocity({0, 0, 0});
        };
        std::vector<Track> tracks = Play(count, -1, stop);
        std::vector<GameObject*> balls;
        for (int i = 0; i < count; ++i)
            balls.push_back(runtime().CurrentScene().FindAny("ball" + std::to_string(i)));
        for (GameObject* b : balls) {
            EXPECT_TRUE(b->RequireComponent<Rigidbody>().IsKinematic());
            const auto at = World().BodyPosition(*b);
            EXPECT_TRUE(at && at->x == Start.x && at->y == Start.y)
                << "a stopped ball rests where it was put";
        }
        for (GameObject* b : balls) {
            auto& rb = b->RequireComponent<Rigidbody>();
            rb.SetKinematic(false);
            rb.AddForce({250, 250, 0});
        }
        Frames(120);
        tracks.clear();
        for (GameObject* b : balls)
            tracks.push_back({true, b->Position(), b->RequireComponent<Rigidbody>().Velocity(), {}});
        return tracks;
    };
    const Track alone = resetAndLaunch(1).front();
    for (const Track& t : resetAndLaunch(4))
        EXPECT_EQ(t, alone);
}

} // namespace
