// The caption that follows a picture by its name.
#include "game/editor/PictureCaption.h"

#include "tests/common/TestRuntime.h"

namespace {

using PictureCaption = testing_support::RuntimeTest;

TEST_F(PictureCaption, FollowsThePictureWhoeverChangesIt) {
    engine::Image* picture = nullptr;
    engine::Text* caption = nullptr;
    LoadScene("Captions", [&](engine::Scene& scene) {
        engine::GameObject& object = scene.CreateObject("Cell");
        picture = &object.AddComponent<engine::Image>();
        picture->sprite = engine::Sprite("StarBlock2");
        caption = &scene.CreateObject("Caption", &object).AddComponent<engine::Text>();
        auto& follower = object.AddComponent<game::PictureCaption>();
        follower.Picture = *picture;
        follower.Caption = *caption;
        follower.Captions = {{"StarBlock1", "1"}, {"StarBlock2", "2"}};
    });
    // The picture is changed directly and the follower is not told, so it has to pick up the new
    // name by itself within one stepped frame.
    Frames(1);
    EXPECT_EQ(caption->GetText(), "2");
    // Wire has no entry in Captions, so the caption must be cleared; keeping the "2" of the former
    // sprite would fail here.
    picture->SetSprite("Wire");
    Frames(1);
    EXPECT_EQ(caption->GetText(), "");
    picture->SetSprite("StarBlock1");
    Frames(1);
    EXPECT_EQ(caption->GetText(), "1");
}

} // namespace
