// The notification bus: who receives a post, in which order, and what the bus writes to the log.
#include "game/core/NotificationCenter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "tests/common/TestRuntime.h"
#include "tests/game/core/AllocationCounter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using engine::Component;
using engine::GameObject;
using game::Notification;
using game::NotificationCenter;

// Checks the notification bus from registration to delivery: listeners register under a name, a
// test posts it, and the handlers append lines to one shared trace that is compared with the
// expected order. The trace is a static that outlives a single test, so the fixture clears it
// during set-up. The component kinds differ in what their method tables answer, which decides
// whether a post reaches them. The bus is fetched through DefaultCenter on each use, so tests can
// also destroy it or change scenes under it. Its complaints are read from the captured log.
std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

// An observer that writes what it receives to the trace; `onPing` lets a test act during delivery.
class Listener : public engine::ComponentT<Listener> {
public:
    static constexpr std::string_view ClassName = "Listener";
    std::string id;
    std::function<void(Listener&)> onPing;

    void Ping() {
        Trace().push_back(id + ":Ping");
        if (onPing) onPing(*this);
    }
    void Pong() { Trace().push_back(id + ":Pong"); }
    // Asks HasInt first, because IntData fails on a record without an integer. The sender is kept
    // as a bare pointer for comparing identity only, and the name is copied so that it stays
    // readable after the call.
    void Data(const Notification& n) {
        Trace().push_back(id + ":Data:" + (n.HasInt() ? std::to_string(n.IntData()) : "none"));
        lastSender = n.sender.TryGet();
        lastName = std::string(n.name);
    }
    // Fails when the post carries no integer.
    void Needs(const Notification& n) { Trace().push_back(id + ":Needs:" + std::to_string(n.IntData())); }
    // Writes nothing to the trace, so the allocation test can count deliveries without the handler
    // itself allocating.
    void Count() { ++count; }

    Component* lastSender = nullptr;
    std::string lastName;
    int count = 0;

    static const engine::MethodTable<Listener> Methods;
};
// The posted name is the key: a post of "Ping" runs the method listed under "Ping". A method left
// out of this table cannot be reached by a post.
const engine::MethodTable<Listener> Listener::Methods = {
    {"Ping", &Listener::Ping},   {"Pong", &Listener::Pong},   {"Data", &Listener::Data},
    {"Needs", &Listener::Needs}, {"Count", &Listener::Count},
};

// A second kind on the same object, answering "Ping" too.
class Echo : public engine::ComponentT<Echo> {
public:
    static constexpr std::string_view ClassName = "Echo";
    void Ping() { Trace().push_back("echo:Ping"); }
    static const engine::MethodTable<Echo> Methods;
};
const engine::MethodTable<Echo> Echo::Methods = {{"Ping", &Echo::Ping}};

// Publishes no methods at all.
class Mute : public engine::ComponentT<Mute> {
public:
    static constexpr std::string_view ClassName = "Mute";
};

class NotificationCenterTest : public testing_support::RuntimeTest {
protected:
    // The base set-up has to come first, since loading a scene needs its runtime. The empty scene
    // gives Make a place to create objects in.
    void SetUp() override {
        RuntimeTest::SetUp();
        Trace().clear();
        LoadScene("Bus", [](engine::Scene&) {});
    }

    // The id serves twice: as the object's name, which appears in the bus's error lines, and as
    // the prefix of the listener's trace lines.
    Listener& Make(const std::string& id) {
        GameObject& object = runtime().CurrentScene().CreateObject(id);
        Listener& listener = object.AddComponent<Listener>();
        listener.id = id;
        return listener;
    }
    NotificationCenter& center() { return NotificationCenter::DefaultCenter(); }
    std::vector<std::string> TraceNow() const { return Trace(); }
};

using Lines = std::vector<std::string>;

TEST_F(NotificationCenterTest, DeliversInRegistrationOrder) {
    // Created as c, a, b but registered as a, b, c, so the trace shows which of the two orders the
    // bus follows.
    Listener& c = Make("c");
    Listener& a = Make("a");
    Listener& b = Make("b");
    center().AddObserver(a, "Ping");
    center().AddObserver(b, "Ping");
    center().AddObserver(c, "Ping", &a); // the sender form registers the same way
    center().PostNotification(a, "Ping");
    EXPECT_EQ(TraceNow(), (Lines{"a:Ping", "b:Ping", "c:Ping"}));
}

TEST_F(NotificationCenterTest, DoubleRegistrationKeepsOneEntry) {
    Listener& a = Make("a");
    center().AddObserver(a, "Ping");
    center().AddObserver(a, "Ping");
    // The form with a null sender counts as the same registration, so it adds no second entry
    // either.
    center().AddObserver(a, "Ping", nullptr);
    EXPECT_EQ(center().ObserverCount("Ping"), 1);
    center().PostNotification(a, "Ping");
    EXPECT_EQ(TraceNow(), (Lines{"a:Ping"}));
}

TEST_F(NotificationCenterTest, OneObserverUnderTwoNamesGetsOnlyThePostedOne) {
    Listener& a = Make("a");
    center().AddObserver(a, "Ping");
    center().AddObserver(a, "Pong");
    center().PostNotification(a, "Pong");
    center().PostNotification(a, "Ping");
    EXPECT_EQ(TraceNow(), (Lines{"a:Pong", "a:Ping"}));
}

TEST_F(NotificationCenterTest, NamesMatchExactly) {
    Listener& a = Make("a");
    center().AddObserver(a, "Ping");
    // Letter case and a trailing space both make a different name. Neither post finds a list,
    // which gives two identical log lines.
    center().PostNotification(a, "ping");
    center().PostNotification(a, "Ping ");
    EXPECT_TRUE(TraceNow().empty());
    EXPECT_EQ(log.Lines(), (Lines{std::string(NotificationCenter::ListNotFound),
                                  std::string(NotificationCenter::ListNotFound)}));
}

TEST_F(NotificationCenterTest, WritesItsThreeLogLines) {
    Listener& a = Make("a");
    center().AddObserver(a, "");
    // ObserverCount answers -1 when a name has no entry at all, and 0 when the entry exists but
    // holds no observers.
    EXPECT_EQ(center().ObserverCount(""), -1) << "an empty name registers nothing";
    center().PostNotification(a, "");
    center().PostNotification(a, "NeverRegistered");
    EXPECT_EQ(log.Lines(),
              (Lines{"Null name specified for notification in AddObserver.",
                     "Null name sent to PostNotification.", "Notify list not found in PostNotification."}));
    EXPECT_TRUE(TraceNow().empty());
}

TEST_F(NotificationCenterTest, ObserverWithoutTheHandlerIsSkippedSilently) {
    Listener& a = Make("a");
    GameObject& muteObject = runtime().CurrentScene().CreateObject("mute");
    Mute& mute = muteObject.AddComponent<Mute>();
    Listener& b = Make("b");
    center().AddObserver(a, "Pong");
    // Registered between a and b, so that skipping it must not end the delivery early.
    center().AddObserver(mute, "Pong");
    center().AddObserver(b, "Pong");
    // An observer whose class publishes other names only.
    Listener& c = Make("c");
    center().AddObserver(c, "Other");
    center().PostNotification(a, "Pong");
    // The name has a list, so no "not found" line is written, and its only observer has no such
    // handler, so nothing runs.
    center().PostNotification(a, "Other");
    EXPECT_EQ(TraceNow(), (Lines{"a:Pong", "b:Pong"}));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(NotificationCenterTest, HandlersGetTheRecordOrNothing) {
    Listener& poster = Make("poster");
    Listener& a = Make("a");
    center().AddObserver(a, "Data");
    center().AddObserver(a, "Ping");
    center().PostNotification(poster, "Data", 42);
    EXPECT_EQ(a.lastSender, &poster);
    EXPECT_EQ(a.lastName, "Data");
    center().PostNotification(poster, "Data");
    // An empty std::any must look the same to the handler as a post without data.
    center().PostNotification(poster, "Data", std::any{});
    center().PostNotification(Notification(engine::Ref<Component>(poster), "Data", int32_t{-7}));
    center().PostNotification(poster, "Ping", 5); // a plain handler ignores the data
    EXPECT_EQ(TraceNow(), (Lines{"a:Data:42", "a:Data:none", "a:Data:none", "a:Data:-7", "a:Ping"}));
}

TEST_F(NotificationCenterTest, ReachesEveryComponentOfTheObserversObject) {
    Listener& a = Make("a");
    a.gameObject().AddComponent<Mute>();
    // A delivery goes to the observer's whole object: the single registration of a also runs
    // Echo's handler. Mute, which sits between the two, is passed over, and b's turn comes after
    // a's object is done.
    a.gameObject().AddComponent<Echo>(); // not registered itself
    Listener& b = Make("b");
    center().AddObserver(a, "Ping");
    center().AddObserver(b, "Ping");
    center().PostNotification(a, "Ping");
    EXPECT_EQ(TraceNow(), (Lines{"a:Ping", "echo:Ping", "b:Ping"}));
}

TEST_F(NotificationCenterTest, ComponentAddedLaterIsReachedFromTheNextPost) {
    Listener& a = Make("a");
    // The handler adds a component to the object that is being delivered to. The first post covers
    // only the components present when it reached the object; the second finds Echo as well. The
    // check keeps the second post from adding another Echo.
    a.onPing = [](Listener& self) {
        if (!self.gameObject().GetComponent<Echo>()) self.gameObject().AddComponent<Echo>();
    };
    center().AddObserver(a, "Ping");
    center().PostNotification(a, "Ping");
    center().PostNotification(a, "Ping");
    EXPECT_EQ(TraceNow(), (Lines{"a:Ping", "a:Ping", "echo:Ping"}));
}

// A method table that answers every name by calling through Call, without positions.
class Catchall : public engine::ComponentT<Catchall> {
public:
    static constexpr std::string_view ClassName = "Catchall";
    // Overrides only Call and Has. Whatever the base answers about positions stays in force, so
    // the bus has to fall back on calling by name.
    struct Table final : engine::MethodTableBase {
        bool Call(Component&, std::string_view name, const Notification*) const override {
            Trace().push_back("any:" + std::string(name));
            // True reports the name as handled.
            return true;
        }
        bool Has(std::string_view) const override { return true; }
    };
    const engine::MethodTableBase* Methods() const override {
        // One table serves all instances. Being static, it remains valid for as long as callers
        // hold the returned pointer.
        static const Table table;
        return &table;
    }
};

TEST_F(NotificationCenterTest, TablesWithoutPositionsAreCalledByName) {
    GameObject& object = runtime().CurrentScene().CreateObject("catchall");
    Catchall& c = object.AddComponent<Catchall>();
    center().AddObserver(c, "Whatever");
    center().PostNotification(c, "Whatever");
    EXPECT_EQ(TraceNow(), (Lines{"any:Whatever"}));
}

TEST_F(NotificationCenterTest, ManyNamesComeAndGo) {
    Listener& a = Make("a");
    // Each round ends with all 200 names removed, so the second and third rounds register names
    // that were deleted before, which a faulty removal would disturb.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 200; ++i)
            center().AddObserver(a, "Name" + std::to_string(i));
        for (int i = 0; i < 200; i += 2)
            center().RemoveObserver(a, "Name" + std::to_string(i));
        for (int i = 0; i < 200; ++i)
            ASSERT_EQ(center().ObserverCount("Name" + std::to_string(i)), i % 2 ? 1 : -1) << i;
        for (int i = 1; i < 200; i += 2)
            center().RemoveObserver(a, "Name" + std::to_string(i));
    }
    center().AddObserver(a, "Ping");
    center().PostNotification(a, "Ping");
    EXPECT_EQ(TraceNow(), (Lines{"a:Ping"}));
}

TEST_F(NotificationCenterTest, DeadObserversAreSkippedAndPrunedAfterASceneLoad) {
    runtime().RegisterScene("Reloaded", [this](engine::Scene& scene) {
        Listener& l = scene.CreateObject("fresh").AddComponent<Listener>();
        l.id = "fresh";
        // Registers while the load is still under way; the old scene's two entries are still
        // counted after it, hence 2 + 1 = 3 below.
        center().AddObserver(l, "Ping");
    });
    Listener& old1 = Make("old1");
    Listener& old2 = Make("old2");
    center().AddObserver(old1, "Ping");
    center().AddObserver(old2, "Ping");
    center().AddObserver(old1, "Pong");
    ASSERT_EQ(center().ObserverCount("Ping"), 2);

    runtime().LoadSceneNow("Reloaded");
    EXPECT_EQ(center().ObserverCount("Ping"), 3) << "dead entries stay until a post of their name";
    // The components behind old1 and old2 died with their scene, so a new sender is needed from
    // here on.
    Listener& poster = Make("poster");
    center().PostNotification(poster, "Ping");
    EXPECT_EQ(TraceNow(), (Lines{"fresh:Ping"}));
    EXPECT_EQ(center().ObserverCount("Ping"), 1);
    // A name whose every observer died keeps its entry, empty: a post logs nothing and calls nobody.
    center().PostNotification(poster, "Pong");
    // Pruning empties the list but leaves the entry, so the answer is 0 and not -1, and the next
    // post does not complain about a missing list.
    EXPECT_EQ(center().ObserverCount("Pong"), 0);
    center().PostNotification(poster, "Pong");
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(TraceNow(), (Lines{"fresh:Ping"}));
}

// Screens come and go without their names being posted: the lists hold the live observers only, so
// neither memory nor the time to register grows with the screens visited.
TEST_F(NotificationCenterTest, ObserversOfRemovedScreensAreDroppedWithoutAPost) {
    runtime().RegisterScene("Screen", [this](engine::Scene& scene) {
        Listener& l = scene.CreateObject("screen").AddComponent<Listener>();
        center().AddObserver(l, "Ping");
        center().AddObserver(l, "OnlyHere");
    });
    runtime().RegisterScene("Menu", [this](engine::Scene& scene) {
        for (int i = 0; i < 4; ++i)
            center().AddObserver(scene.CreateObject("menu").AddComponent<Listener>(), "Menu");
    });
    // The names are not posted inside the loop, so only registering can clear out the dead.
    // Without that, "Ping" would hold 50 entries at the end.
    for (int visit = 0; visit < 50; ++visit) {
        runtime().LoadSceneNow("Screen");
        runtime().LoadSceneNow("Menu");
    }
    EXPECT_LE(center().ObserverCount("Ping"), 1);
    // Each visit registers four menu observers. The bound of 8 leaves room for the four live ones
    // and four dead ones not yet dropped, against 200 if nothing were dropped.
    EXPECT_LE(center().ObserverCount("Menu"), 8);
    // The screen's own name is registered only by the screen; the sweep drops all but the last one.
    EXPECT_LE(center().ObserverCount("OnlyHere"), 1);
    center().PostNotification(Make("poster"), "OnlyHere");
    EXPECT_EQ(center().ObserverCount("OnlyHere"), 0) << "its entry stays, empty";
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

TEST_F(NotificationCenterTest, DroppingDeadObserversKeepsTheOrderOfTheLiveOnes) {
    Listener& a = Make("a");
    Listener& b = Make("b");
    Listener& c = Make("c");
    center().AddObserver(a, "Ping");
    center().AddObserver(b, "Ping");
    center().AddObserver(c, "Ping");
    b.gameObject().Destroy();
    // The object is destroyed by the end of this frame; until then b would still count as a live
    // observer.
    Frames(1);
    Listener& d = Make("d");
    center().AddObserver(d, "Ping");
    // Registering d dropped the dead b, leaving a, c and d; with b still listed the count would be
    // 4.
    EXPECT_EQ(center().ObserverCount("Ping"), 3);
    center().AddObserver(a, "Ping"); // still one entry, still first
    center().PostNotification(a, "Ping");
    EXPECT_EQ(TraceNow(), (Lines{"a:Ping", "c:Ping", "d:Ping"}));
}

TEST_F(NotificationCenterTest, NestedPostPrunesWhileTheOuterOneStillWalksTheList) {
    runtime().RegisterScene("Reloaded", [](engine::Scene&) {});
    Listener& old = Make("old");
    center().AddObserver(old, "Ping");
    runtime().LoadSceneNow("Reloaded");
    Listener& a = Make("a");
    Listener& b = Make("b");
    int depth = 0;
    // Only the first call finds depth at 0 and posts again, so the nesting stops at two levels.
    // The inner post reaches a and b before the outer one goes on to b.
    a.onPing = [&](Listener& self) {
        if (depth++ == 0) center().PostNotification(self, "Ping");
    };
    center().AddObserver(a, "Ping");
    center().AddObserver(b, "Ping");
    center().PostNotification(a, "Ping");
    EXPECT_EQ(TraceNow(), (Lines{"a:Ping", "a:Ping", "b:Ping", "b:Ping"}));
    // The observer of the replaced scene is gone, while a and b are still registered once each.
    EXPECT_EQ(center().ObserverCount("Ping"), 2);
}

TEST_F(NotificationCenterTest, DestroyedObjectsObserverIsDeadAfterTheFrame) {
    Listener& a = Make("a");
    Listener& b = Make("b");
    center().AddObserver(a, "Ping");
    center().AddObserver(b, "Ping");
    a.gameObject().Destroy();
    Frames(1);
    center().PostNotification(b, "Ping");
    EXPECT_EQ(TraceNow(), (Lines{"b:Ping"}));
    EXPECT_EQ(center().ObserverCount("Ping"), 1);
}

TEST_F(NotificationCenterTest, NestedPostIsDeliveredBeforeTheOuterGoesOn) {
    Listener& a = Make("a");
    Listener& b = Make("b");
    Listener& x = Make("x");
    Listener& y = Make("y");
    // A post calls its handlers directly and returns when they are done. So x and y have both run
    // before a's handler returns, and b comes last.
    a.onPing = [&](Listener& self) { center().PostNotification(self, "Pong"); };
    center().AddObserver(a, "Ping");
    center().AddObserver(b, "Ping");
    center().AddObserver(x, "Pong");
    center().AddObserver(y, "Pong");
    center().PostNotification(a, "Ping");
    EXPECT_EQ(TraceNow(), (Lines{"a:Ping", "x:Pong", "y:Pong", "b:Ping"}));
}

TEST_F(NotificationCenterTest, NestedPostOfTheSameNameWalksItsOwnList) {
    Listener& a = Make("a");
    Listener& b = Make("b");
    int depth = 0;
    // The depth counter lets a post again only once. Two walks over two observers give four lines:
    // the inner walk's visit to b does not use up the outer walk's.
    a.onPing = [&](Listener& self) {
        if (depth++ == 0) center().PostNotification(self, "Ping");
    };
    center().AddObserver(a, "Ping");
    center().AddObserver(b, "Ping");
    center().PostNotification(a, "Ping");
    EXPECT_EQ(TraceNow(), (Lines{"a:Ping", "a:Ping", "b:Ping", "b:Ping"}));
}

TEST_F(NotificationCenterTest, ObserverAddedDuringDeliveryGetsOnlyTheNextPost) {
    Listener& a = Make("a");
    Listener& late = Make("late");
    // Registers late on every delivery. The first post does not reach it, because it joined after
    // that delivery had begun.
    a.onPing = [&](Listener&) { center().AddObserver(late, "Ping"); };
    center().AddObserver(a, "Ping");
    center().PostNotification(a, "Ping");
    EXPECT_EQ(TraceNow(), (Lines{"a:Ping"}));
    // The handler registers late again here, but that is a duplicate, so late still gets a single
    // line.
    center().PostNotification(a, "Ping");
    EXPECT_EQ(TraceNow(), (Lines{"a:Ping", "a:Ping", "late:Ping"}));
}

TEST_F(NotificationCenterTest, ObserverRemovedDuringDeliveryStillGetsThatPost) {
    Listener& a = Make("a");
    Listener& b = Make("b");
    // Removal does not reach into a delivery already under way, so a handler can still run once
    // after its observer was removed. The second post then skips b, and removing it again does no
    // harm.
    a.onPing = [&](Listener&) { center().RemoveObserver(b, "Ping"); };
    center().AddObserver(a, "Ping");
    center().AddObserver(b, "Ping");
    center().PostNotification(a, "Ping");
    center().PostNotification(a, "Ping");
    EXPECT_EQ(TraceNow(), (Lines{"a:Ping", "b:Ping", "a:Ping"}));
}

TEST_F(NotificationCenterTest, RemovingTheLastObserverDeletesTheEntry) {
    Listener& a = Make("a");
    Listener& b = Make("b");
    Listener& stranger = Make("stranger");
    center().AddObserver(a, "Ping");
    center().AddObserver(b, "Ping");
    center().RemoveObserver(stranger, "Ping"); // not in the list: nothing changes
    center().RemoveObserver(a, "Nothing");     // no entry: nothing happens
    EXPECT_EQ(center().ObserverCount("Ping"), 2);
    center().RemoveObserver(a, "Ping");
    center().PostNotification(a, "Ping");
    EXPECT_EQ(TraceNow(), (Lines{"b:Ping"}));
    center().RemoveObserver(b, "Ping");
    // Removing the last observer deletes the entry itself, unlike pruning, which leaves it empty.
    // That is why the next post writes the "not found" line.
    EXPECT_EQ(center().ObserverCount("Ping"), -1);
    center().PostNotification(a, "Ping");
    EXPECT_EQ(log.Lines(), (Lines{std::string(NotificationCenter::ListNotFound)}));
}

TEST_F(NotificationCenterTest, RemovingFromAnEmptyListDeletesItsEntry) {
    runtime().RegisterScene("Other", [](engine::Scene&) {});
    Listener& a = Make("a");
    center().AddObserver(a, "Ping");
    runtime().LoadSceneNow("Other");
    Listener& b = Make("b");
    center().PostNotification(b, "Ping"); // prunes the dead one; the entry stays, empty
    ASSERT_EQ(center().ObserverCount("Ping"), 0);
    // The removal deletes the empty entry although b was never registered under this name: the
    // count goes from 0 to -1.
    center().RemoveObserver(b, "Ping");
    EXPECT_EQ(center().ObserverCount("Ping"), -1);
}

TEST_F(NotificationCenterTest, SharedCenterIsOneObjectThatSurvivesSceneLoads) {
    runtime().RegisterScene("Other", [](engine::Scene&) {});
    NotificationCenter& first = center();
    EXPECT_EQ(&first, &center());
    EXPECT_EQ(first.gameObject().Name(), "Default Notification Center");
    Listener& a = Make("a");
    center().AddObserver(a, "Ping");
    for (int i = 0; i < 3; ++i) {
        // Goes to "Other", back to "Bus" and to "Other" again, so the center must survive both
        // leaving its first scene and returning to a scene of that name.
        runtime().LoadSceneNow(i % 2 ? "Bus" : "Other"); // "Bus" is the fixture's scene
        EXPECT_EQ(&center(), &first);
    }
    int centers = 0;
    // The center has to turn up in the current scene exactly once; a second one would mean that a
    // load had created another.
    runtime().CurrentScene().ForEachObject([&](GameObject& o) {
        if (o.GetComponent<NotificationCenter>()) ++centers;
    });
    EXPECT_EQ(centers, 1);
    // The listener died with the first load, but its entry is still counted, since "Ping" was
    // neither posted nor registered since. A rebuilt table would answer -1.
    EXPECT_EQ(center().ObserverCount("Ping"), 1) << "the table survives the loads too";
}

TEST_F(NotificationCenterTest, DestroyedCenterIsReplacedByAFreshOne) {
    Listener& a = Make("a");
    center().AddObserver(a, "Ping");
    center().gameObject().Destroy();
    Frames(1);
    // Asking for the center after its destruction creates a new one. The -1 shows that the
    // registrations went with the old center.
    EXPECT_EQ(center().ObserverCount("Ping"), -1);
    EXPECT_EQ(center().gameObject().Name(), "Default Notification Center");
}

TEST_F(NotificationCenterTest, FailingHandlerIsLoggedAndTheNextObserverRuns) {
    Listener& a = Make("a");
    Listener& b = Make("b");
    // A second listener on b's object, not registered itself, so b's one registration runs two
    // handlers.
    b.gameObject().AddComponent<Listener>().id = "b2";
    center().AddObserver(a, "Needs");
    center().AddObserver(b, "Needs");
    center().PostNotification(a, "Needs");
    // The integer is read while the trace line is being put together, so a failing handler leaves
    // no line behind.
    EXPECT_EQ(TraceNow(), (Lines{}));
    // One line for each failing handler: a, b and b2. A failure stops neither the next component
    // on the same object nor the next observer.
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_NE(log.Lines()[0].find("Error in a/Listener.Needs"), std::string::npos) << log.Lines()[0];
    EXPECT_NE(log.Lines()[1].find("Error in b/Listener.Needs"), std::string::npos) << log.Lines()[1];
    center().PostNotification(a, "Needs", 3);
    EXPECT_EQ(TraceNow(), (Lines{"a:Needs:3", "b:Needs:3", "b2:Needs:3"}));
}

TEST_F(NotificationCenterTest, PostToEightObserversMakesNoAllocation) {
    std::vector<Listener*> listeners;
    for (int i = 0; i < 8; ++i) {
        listeners.push_back(&Make("o" + std::to_string(i)));
        center().AddObserver(*listeners.back(), "Count");
        // Gives each observer a second name, so that "Count" is not the only list in the table.
        center().AddObserver(*listeners.back(), "Data");
    }
    Listener& poster = *listeners[0];
    // Lets the bus do any allocation that a first post needs before the counting begins.
    center().PostNotification(poster, "Count"); // warm up
    // Between the two readings there are only posts. A trace line or a test check placed there
    // could allocate and spoil the difference.
    const long long before = testing_support::AllocationCount();
    center().PostNotification(poster, "Count");
    // The three measured posts cover the different forms: without data, with an integer and as a
    // ready-made record.
    NotificationCenter::DefaultCenter().PostNotification(poster, "Count", 9);
    center().PostNotification(Notification(engine::Ref<Component>(poster), "Count"));
    const long long after = testing_support::AllocationCount();
    EXPECT_EQ(after - before, 0);
    // One warm-up post and three measured ones make four calls for each listener, which proves
    // that the posts counted above were really delivered.
    for (Listener* l : listeners)
        EXPECT_EQ(l->count, 4);
}

} // namespace
