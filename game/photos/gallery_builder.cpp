/*
 * Builds the photo gallery in code: one function describes a single photo card, the other
 * assembles the hidden panel that lists such cards. MakeGalleryImageTemplate wires the card's
 * picture, count and two buttons to its GalleryImageDetails. BuildGalleryPanel hands that template
 * to UiGallery, together with the scroll content, the empty message, the placeholder and the
 * thumbnail size. Control then comes back through callbacks: card buttons call their
 * GalleryImageDetails, while the home button and the back key call UiGallery. The panel is
 * returned inactive, so it has to be activated before it shows.
 */
#include "game/photos/gallery_builder.h"

#include <algorithm>

#include "engine/platform/input.h"
#include "engine/scene/resources.h"
#include "engine/ui/bound_action.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_build.h"
#include "game/photos/gallery_image_details.h"
#include "game/photos/ui_gallery.h"
#include "game/screens/pop_up.h"

namespace tresselle {

using engine::Vec2;

namespace {

engine::SpritePtr Art(const std::string& path) { return engine::Resources::Load<engine::Sprite>(path); }

// Shared by the card's own rectangle, the grid's cells and the width of the scroll content, so a
// change here resizes all three together. The offsets and sizes inside the card are separate
// numbers and do not follow it.
constexpr Vec2 kCell{470, 660};
const engine::Color kRose{0.83f, 0.36f, 0.54f, 1};

}  // namespace

engine::Template MakeGalleryImageTemplate() {
    return {"GalleryImage", [](engine::SceneObject& root) {
                auto* rect = root.AddComponent<engine::RectTransform>();
                rect->Place({0, 1}, {0, 1}, {0, 0}, kCell);
                auto* card = root.AddComponent<engine::Image>();
                card->sprite = Art("art/photos/gallery_card");
                auto* details = root.AddComponent<GalleryImageDetails>();

                // The 420 by 496 box is repeated in the thumbnail size worked out in
                // BuildGalleryPanel; change both together, or pictures will no longer be made at
                // the size shown.
                engine::Image* photo = engine::CreateImage("Photo", root.transform(), {0.5f, 1}, {0.5f, 1}, {0, -22},
                                                           {420, 496});
                photo->preserveAspect = true;
                photo->raycastTarget = false;
                details->image = photo;

                engine::Image* heart = engine::CreateImage("Heart", root.transform(), {0, 0}, {0, 0.5f}, {26, 72},
                                                           {84, 84}, Art("art/photos/heart"));
                heart->raycastTarget = false;
                engine::Label* count = engine::CreateLabel("ReactText", root.transform(), {0, 0}, {0, 0.5f}, {116, 72},
                                                           {130, 90}, "0", 60);
                count->bold = true;
                count->align = engine::TextAlign::Left;
                count->color = kRose;
                // The count's box runs from x 116 to 246 and the share button starts at 470 - 140
                // - 120 = 210, so the two overlap. Taking no pointer hits keeps the label from
                // claiming taps there.
                count->raycastTarget = false;
                details->reactText = count;

                // Both click handlers hold this checked reference rather than the raw pointer, so
                // a click that arrives after the details are freed does nothing.
                engine::Ref<GalleryImageDetails> d(details);
                engine::Button* share = engine::CreateButton("Share", root.transform(), {1, 0}, {1, 0.5f}, {-140, 72},
                                                             {120, 120}, Art("art/photos/share_button"));
                engine::BindClick(share, "GalleryImageDetails.SharePicture()", [d] {
                    if (d) d->SharePicture();
                });
                engine::Button* remove = engine::CreateButton("Delete", root.transform(), {1, 0}, {1, 0.5f}, {-16, 72},
                                                              {120, 120}, Art("art/photos/delete_button"));
                engine::BindClick(remove, "GalleryImageDetails.DeleteImage()", [d] {
                    if (d) d->DeleteImage();
                });
            }};
}

engine::SceneObject* BuildGalleryPanel(engine::Transform& parent, engine::SceneObject* characterSelectionCanvas,
                                       std::function<void(std::function<void()>)> askGrownUp) {
    engine::World& world = engine::World::Get();
    world.BeginBuild();
    engine::Image* panel = engine::CreateImage("GalleryPanel", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10},
                                               nullptr, {1.0f, 0.93f, 0.96f, 1});
    // Negative insets push the panel 40 units past its parent on each side. Children placed
    // against its edges have to allow for that overhang.
    panel->rectTransform()->Stretch(engine::Vec4(-40));
    engine::Transform& root = panel->transform();
    panel->gameObject().SetActive(false);

    engine::Image* header = engine::CreateImage("Header", root, {0.5f, 1}, {0.5f, 1}, {0, 40}, {4000, 300}, nullptr,
                                                {0.98f, 0.82f, 0.89f, 1});
    header->raycastTarget = false;
    engine::Label* title = engine::CreateTextLabel("Title", root, {0.5f, 1}, {0.5f, 1}, {60, -90}, {700, 130},
                                                   "gallery.title", 92);
    title->bold = true;
    title->color = kRose;

    // The list: a viewport under the header, a grid of two columns that grows with its photos.
    engine::Image* viewport = engine::CreateImage("Viewport", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10},
                                                  nullptr, {1, 1, 1, 0});
    // Insets of 40 cancel the panel's overhang at the sides and bottom. The header starts 40 above
    // the panel's top and is 300 high, so it ends 260 below it; the 300 here leaves a gap of 40.
    viewport->rectTransform()->Stretch(engine::Vec4(40, 40, 40, 300));
    // The width is two 470 cells, one 40 gap and 20 of padding on either side: 1020. It must agree
    // with the grid settings below. The height of 100 is only a start, since the grid fits it to
    // its cards.
    engine::RectTransform* content = engine::CreateRect("Content", viewport->transform(), {0.5f, 1}, {0.5f, 1},
                                                        {0, 0}, {kCell.x * 2 + 40 + 40, 100});
    auto* grid = content->gameObject().AddComponent<engine::GridLayoutGroup>();
    grid->cellSize = kCell;
    grid->spacing = {40, 44};
    grid->padding = {20, 20, 30, 60};
    grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 2;
    grid->childAlignment = engine::ChildAlignment::UpperCenter;
    grid->fitContent = true;
    auto* scroll = viewport->gameObject().AddComponent<engine::ScrollView>();
    scroll->content = content;
    scroll->horizontal = false;

    // Nothing to show yet: a big camera says where photos come from.
    engine::RectTransform* empty = engine::CreateRect("EmptyMessage", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 80},
                                                      {900, 700});
    engine::Image* camera = engine::CreateImage("Camera", empty->transform(), {0.5f, 1}, {0.5f, 1}, {0, 0},
                                                {380, 380}, Art("art/toolbar/tool_camera"));
    camera->raycastTarget = false;
    engine::Label* hint = engine::CreateTextLabel("Hint", empty->transform(), {0.5f, 0}, {0.5f, 0}, {0, 40},
                                                  {900, 260}, "gallery.empty", 70);
    hint->wrap = true;
    hint->color = kRose;
    hint->raycastTarget = false;

    auto* gallery = panel->gameObject().AddComponent<UiGallery>();
    gallery->galleryImageTemplate = MakeGalleryImageTemplate();
    gallery->characterSelectionCanvas = characterSelectionCanvas;
    // The parameter is emptied by this move, so later code must go through gallery->askGrownUp.
    gallery->askGrownUp = std::move(askGrownUp);
    gallery->parentContent = content;
    gallery->emptyMessage = &empty->gameObject();
    gallery->placeholder = Art("art/photos/photo_placeholder");
    // Small pictures at the size the cards show them on this screen.
    const float scale = static_cast<float>(engine::Screen::height()) / 1920.0f;
    // A screen 960 high gives a scale of 0.5 and thumbnails of 210 by 248. The floor of 64 keeps
    // tiny or zero heights from giving an empty picture, at the cost of the box's proportions.
    gallery->thumbnailWidth = std::max(64, static_cast<int>(420 * scale));
    gallery->thumbnailHeight = std::max(64, static_cast<int>(496 * scale));

    engine::Button* home = engine::CreateButton("Home", root, {0, 1}, {0, 1}, {40, -70}, {170, 170},
                                                Art("art/toolbar/home"));
    engine::Ref<UiGallery> g(gallery);
    // One handler serves both the button and the back key, so the two ways out cannot drift apart.
    const auto goHome = [g] {
        if (g) g->OnHomeButtonClick();
    };
    engine::BindClick(home, "UiGallery.OnHomeButtonClick()", goHome);
    // The back key leaves the gallery as its home button does.
    panel->gameObject().AddComponent<PopUp>()->onBackKey = goHome;
    // Closes the BeginBuild at the top; an early return added in between would leave the build
    // open.
    world.EndBuild();
    return &panel->gameObject();
}

}  // namespace tresselle
