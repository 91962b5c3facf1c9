// The hats: the models, the selection screen, the stored choice and the hat that follows the
// character through its steps in the levels.
#include <set>

#include "FrontEndFixture.h"
#include "board/TouchControl.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UIMesh.h"
#include "frontend/HatIcon.h"
#include "frontend/PlayerHat.h"
#include "frontend/ShopMenu.h"
#include "platform/MenuFocus.h"
#include "scenes/HatPrefab.h"

namespace zem::testing {
namespace {

// Checks the hats from their models to their use: shape and colours, the pictures on the shop's
// cards, choosing by tap or key, the stored choice, and the hat's movement with the character in a
// level. OpenShop() has to come first in the shop tests, since it fills shop and hat; the level
// tests load a level and fetch the manager themselves. Worn() reads what is really shown on the
// manager, while Saved() reads what was stored, and the tests compare both after a tap. Waits
// after a tap or a page change let the screen settle before the next input.
class Hats : public FrontEndFixture {
  protected:
    void OpenShop() {
        Load("ShopScene");
        shop = GameObject::FindObjectOfType<ShopMenu>();
        ASSERT_NE(shop, nullptr);
        Run(1.6f);  // the first page's cards have faded in
        hat = Manager();
        ASSERT_NE(hat, nullptr);
    }
    // Looks the manager up by its tag each time instead of caching it, and gives null when there
    // is no such object. That lets a test also check that the manager has gone.
    static PlayerHat* Manager() {
        GameObject* go = GameObject::FindWithTag(PlayerHat::kTag);
        return go ? go->GetComponent<PlayerHat>() : nullptr;
    }
    // The hats shown on the manager.
    static std::vector<int> Worn(PlayerHat* h) {
        std::vector<int> out;
        // Indices are collected in ascending order, so comparing with {i} proves both that hat i
        // is shown and that no other one is.
        for (int i = 0; i < h->hatCount(); ++i)
            if (h->hatsHolder->GetChild(i)->gameObject()->activeSelf()) out.push_back(i);
        return out;
    }
    void TapHat(int i) {
        ASSERT_TRUE(Tap("Hat" + std::to_string(i))) << "hat " << i << " is not on screen";
        Run(0.35f);
    }
    ShopMenu* shop = nullptr;
    PlayerHat* hat = nullptr;
};

// Corners of a hat's parts in the frame of the holder of the hats.
Bounds HatBounds(Transform* hatRoot, Transform* frame) {
    // The box starts as a single point at the root of the hat and grows from there, so the root's
    // own position is part of the result even where no mesh reaches it.
    Bounds b{frame->InverseTransformPoint(hatRoot->position()), {}};
    std::vector<Transform*> stack{hatRoot};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        // Children are pushed before the mesh test below, so an object that merely groups parts is
        // skipped without losing what hangs under it.
        for (int i = 0; i < t->childCount(); ++i) stack.push_back(t->GetChild(i));
        auto* mf = t->gameObject()->GetComponent<MeshFilter>();
        if (!mf || !mf->sharedMesh) continue;
        const Bounds mb = mf->sharedMesh->bounds();
        // The three bits of k choose max or min for x, y and z. For k = 5 (binary 101) the corner
        // is max x, min y, max z.
        for (int k = 0; k < 8; ++k) {
            const Vector3 c{k & 1 ? mb.max().x : mb.min().x, k & 2 ? mb.max().y : mb.min().y,
                            k & 4 ? mb.max().z : mb.min().z};
            // From the part's own space to the world and then into the frame. A part may be
            // turned, so any of its eight corners can be the outermost one after this.
            b.Encapsulate(frame->InverseTransformPoint(t->TransformPoint(c)));
        }
    }
    return b;
}

TEST_F(Hats, TenDistinctHatsSitOnTheCharactersTopAndReadAtItsSize) {
    Load(scenes::LevelSceneName(1));
    Frame();
    PlayerHat* h = Manager();
    ASSERT_NE(h, nullptr) << "every level makes the hat manager";
    ASSERT_GE(h->hatCount(), 8);
    EXPECT_EQ(h->hatCount() % 2, 0) << "the shop shows them two to a page";
    EXPECT_EQ(h->hatCount(), static_cast<int>(scenes::Hats().size()));
    std::set<std::string> looks;
    for (int i = 0; i < h->hatCount(); ++i) {
        Transform* model = h->hatsHolder->GetChild(i);
        EXPECT_FALSE(model->gameObject()->activeSelf()) << "none is worn on a new record";
        const Bounds b = HatBounds(model, h->hatsHolder.get());
        const Vector3 size = b.size();
        // The cube's top is 0.22 below the manager; the cube is 0.8 across.
        EXPECT_GE(b.max().y + 0.22f, 0.12f) << model->gameObject()->name << " shows above the top";
        EXPECT_LE(b.max().y + 0.22f, 0.75f) << model->gameObject()->name;
        // The wider of the two horizontal extents, so a hat that is long in one direction is
        // judged by that direction. The upper limit lets it overhang the 0.8 cube by 0.1 on both
        // sides if centred.
        EXPECT_GE(std::max(size.x, size.z), 0.35f) << model->gameObject()->name;
        EXPECT_LE(std::max(size.x, size.z), 1.0f) << model->gameObject()->name;
        // Made of several parts; no two hats alike in their parts and colours.
        std::string look;
        int parts = 0;
        // The models are inactive here, so the search has to include inactive objects; otherwise
        // no parts would be found.
        for (auto* r : model->gameObject()->GetComponentsInChildren<MeshRenderer>(true)) {
            const Color c = r->sharedMaterial->color;
            // The look is the list of part colours in order, cut to hundredths: a red of 0.456
            // gives 45. Two hats that differ by less than that may count as alike.
            look += std::to_string(int(c.r * 100)) + "," + std::to_string(int(c.g * 100)) + "," +
                    std::to_string(int(c.b * 100)) + ";";
            ++parts;
        }
        EXPECT_GE(parts, 3) << model->gameObject()->name;
        looks.insert(look);
    }
    EXPECT_EQ(static_cast<int>(looks.size()), h->hatCount());
}

TEST_F(Hats, EachCardShowsItsOwnHatsPictureInsideItsBadgeAndFadesWithTheCard) {
    OpenShop();
    std::set<std::string> pictures;
    for (int i = 0; i < hat->hatCount(); ++i) {
        GameObject* card = Named("Hat" + std::to_string(i));
        ASSERT_NE(card, nullptr);
        Transform* picture = card->transform().Find("Face/Badge/Picture");
        ASSERT_NE(picture, nullptr) << "hat " << i;
        auto* icon = picture->gameObject()->GetComponent<HatIcon>();
        ASSERT_NE(icon, nullptr);
        ASSERT_FALSE(icon->raycastTarget) << "a tap goes to the card";
        const RectLayout& layout = RectTransform::Of(picture->gameObject()).cachedLayout();
        UIMeshBuilder mesh;
        // The mesh is built directly with a given alpha, without waiting for a fade or turning to
        // the card's page.
        icon->Populate(mesh, layout, 1.0f);
        const auto corners = RectTransform::Of(picture->gameObject()).GetWorldCorners();
        const float side = corners[2].x - corners[0].x;
        ASSERT_GT(side, 0);
        // The picture has to cover more than 15 % of its square. With a side of 100 that is more
        // than 1500.
        EXPECT_GT(mesh.ScreenArea(), side * side * 0.15f) << "hat " << i << " reads at card size";
        std::string look;
        for (const UIVertex& v : mesh.vertices) {
            // One unit of slack on each side allows for rounding at the edge.
            EXPECT_GE(v.x, corners[0].x - 1) << "hat " << i;
            EXPECT_LE(v.x, corners[2].x + 1) << "hat " << i;
            EXPECT_GE(v.y, corners[0].y - 1) << "hat " << i;
            EXPECT_LE(v.y, corners[2].y + 1) << "hat " << i;
            // The signature combines coarse colour with the place across the picture in fortieths
            // of its width: a vertex a quarter of the way across adds 10. Pictures with the same
            // colours still differ when their shapes do.
            look += std::to_string(int(v.r * 50)) + std::to_string(int(v.g * 50)) +
                    std::to_string(int((v.x - corners[0].x) / side * 40)) + ";";
        }
        pictures.insert(look);
        UIMeshBuilder faded;
        icon->Populate(faded, layout, 0.0f);
        for (const UIVertex& v : faded.vertices) ASSERT_EQ(v.a, 0.0f) << "hat " << i;
    }
    EXPECT_EQ(static_cast<int>(pictures.size()), hat->hatCount()) << "no two pictures alike";
}

TEST_F(Hats, EveryHatCanBeWornAndTheWornOneComesOffOnASecondTap) {
    OpenShop();
    EXPECT_EQ(Worn(hat), std::vector<int>{});
    // Two hats to a page: ten hats give pages 0 to 4, and page 3 holds hats 6 and 7. The first
    // page is already open, so the arrow is tapped from page 1 on.
    for (int page = 0; page * 2 < hat->hatCount(); ++page) {
        if (page > 0) {
            ASSERT_TRUE(Tap("ShopRightBtn"));
            // The slide has to end before a card is tapped, since cards take no taps while the
            // page moves.
            Run(0.6f);
        }
        for (int k = 0; k < 2; ++k) {
            const int i = page * 2 + k;
            TapHat(i);
            EXPECT_EQ(Worn(hat), std::vector<int>{i});
            // The default -9 is neither a hat nor the -1 stored for "no hat", so a missing key
            // cannot pass for a stored value.
            EXPECT_EQ(Saved()->GetIntegerForKey(PlayerHat::SELECTED_HAT, -9), i);
        }
    }
    const int last = hat->hatCount() - 1;
    // The loop has just put this hat on and its page is still open, so this tap is the second one
    // on the same card.
    TapHat(last);
    EXPECT_EQ(Worn(hat), std::vector<int>{});
    EXPECT_EQ(Saved()->GetIntegerForKey(PlayerHat::SELECTED_HAT, -9), -1);
    TapHat(last);
    EXPECT_EQ(Worn(hat), std::vector<int>{last});
}

// Without a mouse: the step keys (the d-pad) move the ring over the cards and Confirm wears the
// hat in it; the character stays where it stands (swipes still walk it).
TEST_F(Hats, TheStepKeysWalkTheCardsAndConfirmWearsTheHat) {
    OpenShop();
    auto* focus = GameObject::FindObjectOfType<MenuFocus>();
    ASSERT_NE(focus, nullptr);
    const Vector3 at = GameObject::FindWithTag("Player")->transform().position();
    // Gives the number of the hat whose card has the ring, or -1 when the ring is nowhere or on
    // another button.
    auto card = [&] {
        Button* b = focus->focused();
        const std::string name = b ? b->gameObject()->name : "";
        return name.rfind("Hat", 0) == 0 ? std::stoi(name.substr(3)) : -1;
    };
    // Down brings the ring into the screen, then up to five steps to the right look for a card.
    // The bound keeps a ring that never gets there from looping forever; the assertion below
    // reports it.
    for (int i = 0; i < 6 && card() < 0; ++i) {
        Key(i == 0 ? KeyCode::Down : KeyCode::Right);
        Run(0.1f);
    }
    const int first = card();
    ASSERT_GE(first, 0) << "the ring reaches a card";
    Key(KeyCode::Right);
    EXPECT_EQ(card(), first + 1) << "right goes to the page's other card";
    Key(KeyCode::Return);
    Run(0.35f);
    EXPECT_EQ(Worn(hat), std::vector<int>{first + 1});
    EXPECT_EQ(Saved()->GetIntegerForKey(PlayerHat::SELECTED_HAT, -9), first + 1);
    EXPECT_EQ(GameObject::FindWithTag("Player")->transform().position(), at);
}

TEST_F(Hats, ThePagesSlideOneAtATimeAndTheArrowsStopAtTheEnds) {
    OpenShop();
    const int pages = shop->itemCount() / 2;
    EXPECT_FALSE(shop->ShopLeftBtn->interactable);
    EXPECT_TRUE(shop->ShopRightBtn->interactable);
    const Vector2 start = shop->ShopItemHolder->anchoredPosition;
    shop->ShopRight();
    shop->ShopRight();  // while sliding: nothing
    EXPECT_TRUE(shop->shopIsMoving);
    // Two calls but one page: the index counts hats, so one page adds 2. A second slide accepted
    // here would have made it 4.
    EXPECT_EQ(shop->shopItemIndex, 2);
    // The result of the tap is left unchecked, because the card may already be out of reach. What
    // counts is that no hat is worn afterwards.
    Tap("Hat0");
    Run(0.6f);
    EXPECT_EQ(Worn(hat), std::vector<int>{}) << "the cards of the page left behind take no taps";
    EXPECT_FALSE(shop->shopIsMoving);
    EXPECT_EQ(shop->ShopItemHolder->anchoredPosition, start - shop->ShopMoveDist);
    // Page 1 is already open, so the loop starts at 2. With ten hats it turns three more pages and
    // the index ends at 8.
    for (int p = 2; p < pages; ++p) {
        shop->ShopRight();
        Run(0.6f);
    }
    EXPECT_EQ(shop->shopItemIndex, shop->itemCount() - 2);
    EXPECT_FALSE(shop->ShopRightBtn->interactable) << "the last page";
    shop->ShopRight();
    EXPECT_FALSE(shop->shopIsMoving);
    // Back to the first page with the keys of the desktop.
    for (int p = 1; p < pages; ++p) {
        Key(KeyCode::PageUp);
        Run(0.6f);
    }
    EXPECT_EQ(shop->shopItemIndex, 0);
    EXPECT_FALSE(shop->ShopLeftBtn->interactable);
    EXPECT_TRUE(shop->ShopRightBtn->interactable);
    EXPECT_EQ(shop->ShopItemHolder->anchoredPosition, start);
    // The back button leaves for the start scene.
    ASSERT_TRUE(Tap("BackBtn"));
    ASSERT_TRUE(RunUntil([] { return Scene() == "StartScene"; }, 2.5f));
}

TEST_F(Hats, AScreenWithoutAHatManagerIgnoresTheTaps) {
    Load(scenes::kSplashScene);
    // The menu is built by hand in a scene without a hat manager, so SelectHat() finds nothing to
    // put the hat on. The check below asks for the absence of the key, so not even a -1 may be
    // stored.
    auto* menu = GameObject::Create("Shop")->AddComponent<ShopMenu>();
    menu->SelectHat(3);
    Run(0.5f);
    EXPECT_FALSE(Game::Get()->HasKey(PlayerHat::SELECTED_HAT));
}

TEST_F(Hats, TheChosenHatIsWornInTheLevelsAfterARestartAndFollowsEveryRoll) {
    OpenShop();
    // Hat 3 is on the second page, next to hat 2.
    ASSERT_TRUE(Tap("ShopRightBtn"));
    Run(0.6f);
    TapHat(3);
    // From here on the choice can come only from what was saved, not from the objects of the shop
    // scene.
    NewProcess();
    Load(scenes::LevelSceneName(1));
    Frame();
    Frame();
    PlayerHat* h = Manager();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Worn(h), std::vector<int>{3});
    auto* touch = GameObject::FindWithTag("Player")->GetComponent<TouchControl>();
    ASSERT_TRUE(RunUntil([&] { return touch->touchEnabled; }, 5.0f));

    // Through a step the hat rides on the rolling cube, never more than a little off the
    // cube's path, and ends on its new field turned towards the way it went.
    const Vector3 from = h->transform().position();
    // The key is fed by hand with one frame between press and release, so the frames of the roll
    // can be followed one by one right afterwards.
    Input::FeedKeyDown(KeyCode::Up);
    Frame();
    Input::FeedKeyUp(KeyCode::Up);
    float lastZ = from.z;
    bool rose = false;
    for (int f = 0; f < 30; ++f) {
        Frame();
        const Vector3 p = h->transform().position();
        EXPECT_GE(p.z + 1e-4f, lastZ) << "frame " << f << ": the hat never jumps back";
        // The step is one unit long in total, so a quarter of it in a single frame would already
        // be a visible jump.
        EXPECT_LE(p.z - lastZ, 0.25f) << "frame " << f << ": nor ahead";
        rose = rose || p.y > from.y + 0.1f;
        lastZ = p.z;
        // An exact comparison: in each of these frames the manager has to take the character's
        // position of the same frame. Following one frame late would fail here.
        EXPECT_EQ(p, h->CharacterPosition() + h->offset);
    }
    EXPECT_TRUE(rose) << "it goes over the edge with the cube";
    EXPECT_NEAR(h->transform().position().z, from.z + 1, 1e-3f);
    // A quaternion and its negative are the same rotation, hence the absolute value. The limit
    // allows about half a degree. Going forward along z means heading 20.
    EXPECT_GT(std::abs(Quaternion::Dot(h->transform().rotation(), Quaternion::Euler(0, 20, 0))),
              0.99999f);
}

TEST_F(Hats, DiagonalsAndStandingStillKeepTheHeading) {
    Load(scenes::LevelSceneName(1));
    Frame();
    PlayerHat* h = Manager();
    ASSERT_NE(h, nullptr);
    struct Case {
        Vector3 dir;
        float heading;
    };
    // A heading is 20 plus a quarter turn for each direction, and -1 means "keep the present one".
    // The last case points almost along x and still gives -1, so the match with an axis has to be
    // closer than that.
    const Case cases[] = {{{0, 0, 1}, 20},           {{1, 0, 0}, 110},
                          {{0, 0, -1}, 200},         {{-1, 0, 0}, 290},
                          {{0, 0, 0}, -1},           {Vector3{1, 0, 1}.normalized(), -1},
                          {{0.99995f, 0, 0.01f}, -1}};
    for (const Case& c : cases) EXPECT_EQ(h->HeadingFor(c.dir), c.heading);
    // Standing still for a while changes nothing.
    const Quaternion before = h->transform().rotation();
    Run(0.5f);
    EXPECT_EQ(h->transform().rotation(), before);
}

TEST_F(Hats, TheHatManagerGoesWithTheCharacter) {
    Load(scenes::LevelSceneName(1));
    Frame();
    ASSERT_NE(Manager(), nullptr);
    Destroy(GameObject::FindWithTag("Player"));
    // One frame for the character to go and one more for the manager to follow.
    Frame();
    Frame();
    EXPECT_EQ(Manager(), nullptr);
}

}  // namespace
}  // namespace zem::testing
