// Weak references: an unset or removed target fails with the engine's missing-reference error.
#include "tests/common/TestRuntime.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <cstdlib>
#include <cxxabi.h>
#include <string>
#include <typeinfo>

// Checks that following a weak reference either reaches its target or throws a missing-reference
// error that tells "not set" from "removed". Follower does this inside a guarded Update, so its
// counters show how far each frame got, while MissingMessage catches the error directly for its
// text. Removal takes effect at the end of a frame, so the tests destroy first and then run
// frames. The last test compares the type names used in such messages with the C++ runtime's
// demangler, for which the types outside the engine serve as samples.
struct OutsideEveryNamespace {};
namespace outer::inner {
// A nested name: it mangles to N5outer5inner4DeepE, each part preceded by its length.
struct Deep {};
} // namespace outer::inner

using namespace engine;

namespace {

class Paddle : public ComponentT<Paddle> {
public:
    static constexpr std::string_view ClassName = "Paddle";
    int hits = 0;
};

// Follows its references every frame; the engine's guard catches a failure.
class Follower : public ComponentT<Follower> {
public:
    static constexpr std::string_view ClassName = "Follower";
    Ref<Paddle> Bar;
    // Counted on either side of the dereference, so before minus after is the number of frames in
    // which it failed.
    int before = 0;
    int after = 0;
    void Update() override {
        ++before;
        ++Bar->hits;
        ++after;
    }
};

// Returns the error's text after checking its kind. If nothing is thrown the test is marked failed
// and the text is empty; an exception of another type passes through to the caller.
template <class T> std::string MissingMessage(const Ref<T>& ref) {
    try {
        ref.Get();
    } catch (const EngineError& e) {
        EXPECT_EQ(e.GetKind(), EngineError::Kind::MissingReference);
        return e.what();
    }
    ADD_FAILURE() << "following the reference did not fail";
    return {};
}

class RefTest : public testing_support::RuntimeTest {
protected:
    Scene& scene() { return runtime().CurrentScene(); }
};

TEST_F(RefTest, ANeverSetReferenceFailsClearly) {
    Ref<Paddle> ref;
    EXPECT_FALSE(ref.IsSet());
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.TryGet(), nullptr);
    EXPECT_NE(MissingMessage(ref).find("not set"), std::string::npos);
    // The arrow operator throws just as Get() does, before hits is touched.
    EXPECT_THROW(ref->hits++, EngineError);
}

TEST_F(RefTest, AReferenceKnowsWhenItsTargetIsRemoved) {
    GameObject& paddle = scene().CreateObject("Paddle");
    Ref<Paddle> component = paddle.AddComponent<Paddle>();
    Ref<GameObject> object = paddle;
    Ref<Component> base = component; // a reference to a base type follows the same target
    // Only marks the object for removal; the references let go once the frame has run.
    paddle.Destroy();
    // Until the end of the frame the target stands.
    EXPECT_TRUE(component.Alive());
    EXPECT_EQ(&object.Get(), &paddle);
    Frames(1);
    // IsSet() stays true after the removal; that is what separates "removed" from "not set" in the
    // message.
    EXPECT_TRUE(component.IsSet());
    EXPECT_FALSE(component.Alive());
    EXPECT_FALSE(base.Alive());
    EXPECT_EQ(object.TryGet(), nullptr);
    EXPECT_NE(MissingMessage(component).find("removed"), std::string::npos);
    // Called for the checks inside it: a reference to an object must fail with the same kind of
    // error.
    MissingMessage(object);
}

TEST_F(RefTest, FollowingAGoneReferenceFailsThatStepOnlyAndPlayGoesOn) {
    GameObject& paddle = scene().CreateObject("Paddle");
    Paddle& target = paddle.AddComponent<Paddle>();
    GameObject& ball = scene().CreateObject("Ball");
    Follower& follower = ball.AddComponent<Follower>();
    follower.Bar = target;
    Follower& unwired = scene().CreateObject("Unwired").AddComponent<Follower>();
    Frames(2);
    EXPECT_EQ(target.hits, 2);
    paddle.Destroy();
    // The target still stands during the first of these frames, the third in all, so after reaches
    // 3. Frames four and five throw at the arrow, which leaves before at 5.
    Frames(3);
    EXPECT_EQ(follower.before, 5);
    EXPECT_EQ(follower.after, 3);
    EXPECT_EQ(unwired.after, 0);
    EXPECT_TRUE(log.Contains("Ball/Follower.Update: reference to a removed"));
    EXPECT_TRUE(log.Contains("Unwired/Follower.Update: reference not set"));
}

TEST_F(RefTest, ReferencesCompareByTarget) {
    GameObject& a = scene().CreateObject("a");
    GameObject& b = scene().CreateObject("b");
    EXPECT_EQ(Ref<GameObject>(a), Ref<GameObject>(&a));
    EXPECT_FALSE(Ref<GameObject>(a) == Ref<GameObject>(b));
    EXPECT_EQ(Ref<GameObject>(), Ref<GameObject>(nullptr));
    EXPECT_TRUE(Ref<GameObject>(a).Is(&a));
}

// The names in the errors: a class's name as the full demangler gives it (less "engine::"); what the
// short reader does not know is shown mangled, never cut or garbled.
TEST(DemangledTypeNameTest, ClassNamesReadAsTheFullDemanglerReadsThem) {
    // The demangler allocates its result with malloc, hence the free, which also accepts null. A
    // name it rejects comes back mangled, and the 8 characters of "engine::" are dropped from the
    // front.
    const auto full = [](const char* mangled) {
        int status = 0;
        char* text = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
        std::string out = status == 0 && text ? text : mangled;
        std::free(text);
        return out.rfind("engine::", 0) == 0 ? out.substr(8) : out;
    };
    for (const char* mangled : {typeid(OutsideEveryNamespace).name(), typeid(outer::inner::Deep).name(),
                                typeid(Paddle).name(), typeid(engine::Scene).name()})
        EXPECT_EQ(DemangledTypeName(mangled), full(mangled)) << mangled;
    // Literal results as well, so that a mistake in the helper above cannot hide one in the
    // reader.
    EXPECT_EQ(DemangledTypeName(typeid(engine::Scene).name()), "Scene");
    EXPECT_EQ(DemangledTypeName(typeid(Paddle).name()), "(anonymous namespace)::Paddle");
    struct Case {
        const char* mangled;
    };
    // Each must come back unchanged: a template, a nested name without its closing E, a length of
    // 60 that runs past the end, a length one too long, a stray character after the name, an empty
    // string and a part of length zero.
    for (Case c : {Case{typeid(Ref<Paddle>).name()}, Case{"N4game6Paddle"}, Case{"N4game60PaddleE"},
                   Case{"7Paddle"}, Case{"6PaddleX"}, Case{""}, Case{"N0E"}})
        EXPECT_EQ(DemangledTypeName(c.mangled), c.mangled);
}

} // namespace
