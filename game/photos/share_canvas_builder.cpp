/*
 * Builds the share screen in code and registers it as a resource that can be loaded by name.
 * BuildShareScreen runs on the root of a copy: it adds the UiShare component, creates the picture
 * area, the two picker lists and the buttons, and stores in UiShare the parts it works with.
 * Clicks go back to UiShare through a checked reference. The name arrays feed both the picker
 * buttons and UiShare's data, so one index means the same picture in both.
 */
#include "game/photos/share_canvas_builder.h"

#include "engine/scene/resources.h"
#include "engine/ui/bound_action.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_build.h"
#include "game/photos/sticker_drag.h"
#include "game/screens/pop_up.h"
#include "game/photos/ui_share.h"

namespace tresselle {

using engine::Vec2;

namespace {

engine::SpritePtr Art(const std::string& path) { return engine::Resources::Load<engine::Sprite>(path); }

// The position in this list is the index passed to BorderChange. The count in the header must
// match: with more names the array does not compile, and with fewer the rest are null pointers,
// which the string building below cannot take.
const char* const kFrames[kShareFrameCount] = {"frame_hearts", "frame_stars",  "frame_flowers", "frame_rainbow",
                                               "frame_dots",   "frame_clouds", "frame_candy",   "frame_princess"};
// The same rule holds here, with kShareStickerCount and OnStickerPlace.
const char* const kStickers[kShareStickerCount] = {"sticker_heart",     "sticker_star",  "sticker_crown",
                                                   "sticker_flower",    "sticker_rainbow", "sticker_butterfly",
                                                   "sticker_bow",       "sticker_lollipop", "sticker_sun",
                                                   "sticker_sparkles"};
const engine::Color kRose{0.83f, 0.36f, 0.54f, 1};
constexpr float kItem = 200;
// Room for one item and the row's padding above and below: 25 + 200 + 25 = 250.
constexpr float kListHeight = 250;

// The function inside runs for each copy made, so each placed sticker gets its own image and its
// own StickerDrag.
engine::Template StickerTemplate() {
    return {"Sticker", [](engine::SceneObject& root) {
                auto* rect = root.AddComponent<engine::RectTransform>();
                rect->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {230, 230});
                root.AddComponent<engine::Image>()->preserveAspect = true;
                root.AddComponent<StickerDrag>();
            }};
}

// A horizontal list of round buttons along the bottom, one per picture.
engine::SceneObject* BuildPickerList(const std::string& name, engine::Transform& parent, const std::string& folder,
                                     const char* const* names, int count,
                                     const std::function<void(engine::Button*, int)>& bind) {
    // The list's lower edge is at 250, just where the tallest button of the bottom row ends: the
    // share button is centred at 135 and is 230 high, so its top is at 250.
    engine::Image* view = engine::CreateImage(name, parent, {0.5f, 0}, {0.5f, 0}, {0, 250}, {1040, kListHeight},
                                              nullptr, {1, 1, 1, 0.75f});
    // The width of 100 is only a start, as the row is set to fit its content. Ten stickers need 10
    // x 200 + 9 x 24 + 2 x 24 = 2264 units and eight frames 1816, both wider than the 1040 of the
    // view, hence the scrolling.
    engine::RectTransform* content = engine::CreateRect("Content", view->transform(), {0, 0.5f}, {0, 0.5f}, {0, 0},
                                                        {100, kListHeight});
    auto* row = content->gameObject().AddComponent<engine::HorizontalLayoutGroup>();
    row->spacing = 24;
    row->padding = {24, 24, 25, 25};
    row->childAlignment = engine::ChildAlignment::MiddleLeft;
    row->fitContent = true;
    auto* scroll = view->gameObject().AddComponent<engine::ScrollView>();
    scroll->content = content;
    scroll->vertical = false;
    for (int i = 0; i < count; ++i) {
        engine::Button* b = engine::CreateButton(name + "Item" + std::to_string(i), content->transform(), {0, 0.5f},
                                                 {0, 0.5f}, {0, 0}, {kItem, kItem}, Art("art/toolbar/button_bg"));
        engine::Image* icon = engine::CreateImage("Icon", b->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                                  {kItem - 50, kItem - 50}, Art(folder + names[i]));
        icon->preserveAspect = true;
        // The icon lies over its button; if it took presses, they would not land on the button
        // itself.
        icon->raycastTarget = false;
        // The list knows nothing of what a press does: the caller's function attaches the action
        // for index i while the list is being built.
        bind(b, i);
    }
    return &view->gameObject();
}

void BuildShareScreen(engine::SceneObject& root) {
    root.AddComponent<engine::RectTransform>();
    auto* canvas = root.AddComponent<engine::Canvas>();
    // Below the photo booth's overlay, whose default order is 60.
    canvas->sortingOrder = 40;
    engine::Transform& t = root.transform();
    auto* share = root.AddComponent<UiShare>();
    root.AddComponent<PopUp>();
    // The click handlers keep this reference rather than the plain pointer and test it before each
    // use, so a click that comes after the component has gone does nothing.
    engine::Ref<UiShare> s(share);
    share->thisCanvas = canvas;
    share->androidRateUsLink = kRateUsLink;

    engine::Image* bg = engine::CreateImage("Background", t, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10}, nullptr,
                                            {1.0f, 0.95f, 0.92f, 1});
    // The negative margin lets the background reach 40 units past each edge of the canvas.
    bg->rectTransform()->Stretch(engine::Vec4(-40));
    // The top edge sits 40 units above the canvas, so 230 of the 270 units show. The title below
    // spans 90 to 220 from the top and stays inside that band.
    engine::Image* header = engine::CreateImage("Header", t, {0.5f, 1}, {0.5f, 1}, {0, 40}, {4000, 270}, nullptr,
                                                {0.99f, 0.86f, 0.78f, 1});
    header->raycastTarget = false;
    engine::Label* title = engine::CreateTextLabel("Title", t, {0.5f, 1}, {0.5f, 1}, {0, -90}, {640, 130}, "share.title", 92);
    title->bold = true;
    title->color = kRose;

    // The shared rectangle: a white mat, the photo, the frame, the stickers.
    engine::Image* mat = engine::CreateImage("TargetRect", t, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 170}, {860, 1016},
                                             nullptr, {1, 1, 1, 1});
    share->targetRect = mat->rectTransform();
    // The photo, the frame and the sticker parent are all children of the mat, because the mat is
    // the rectangle that gets shared. They are created in stacking order: changing it would put
    // the frame or the stickers behind the photo.
    engine::Image* photo = engine::CreateImage("CharacterImage", mat->transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                               {0, 0}, {10, 10}, nullptr, {1, 1, 1, 1});
    photo->rectTransform()->Stretch(engine::Vec4(50));
    photo->preserveAspect = true;
    photo->raycastTarget = false;
    share->characterImage = photo;
    // Starts fully transparent: it has no sprite until a frame is chosen, and an opaque white
    // image would hide the photo.
    engine::Image* border = engine::CreateImage("CharacterBorderImage", mat->transform(), {0.5f, 0.5f},
                                                {0.5f, 0.5f}, {0, 0}, {10, 10}, nullptr, {1, 1, 1, 0});
    border->rectTransform()->Stretch();
    border->raycastTarget = false;
    share->characterBorderImage = border;
    engine::RectTransform* stickers = engine::CreateStretched("StickerSpawnParent", mat->transform());
    share->stickerSpawnParent = stickers;
    share->stickerTemplate = StickerTemplate();

    // Filled in the order of kStickers, the same order as the buttons below, so that index i finds
    // the picture shown on button i.
    share->stickerData = std::make_shared<GamesData>();
    for (const char* n : kStickers) share->stickerData->gameData.push_back({Art(std::string("art/photos/stickers/") + n)});
    share->FrameData = std::make_shared<GamesData>();
    for (const char* n : kFrames) share->FrameData->gameData.push_back({Art(std::string("art/photos/frames/") + n)});

    share->stickerScrollView = BuildPickerList("StickerList", t, "art/photos/stickers/", kStickers, kShareStickerCount,
                                               [s](engine::Button* b, int i) {
                                                   // The text names the action with its argument, such
                                                   // as "UiShare.OnStickerPlace(3)"; `i` is captured by
                                                   // value, so each button keeps its own index.
                                                   engine::BindClick(b, "UiShare.OnStickerPlace(" + std::to_string(i) + ")",
                                                                     [s, i] { if (s) s->OnStickerPlace(i); });
                                               });
    share->frameScrollView = BuildPickerList("FrameList", t, "art/photos/frames/", kFrames, kShareFrameCount,
                                             [s](engine::Button* b, int i) {
                                                 engine::BindClick(b, "UiShare.BorderChange(" + std::to_string(i) + ")",
                                                                   [s, i] { if (s) s->BorderChange(i); });
                                             });
    // Both lists occupy the same place, so one of them has to start hidden; the screen opens on
    // the stickers.
    share->frameScrollView->SetActive(false);

    // The bottom row: the two tabs on the left, undo and share on the right.
    auto button = [&](const std::string& name, Vec2 anchor, Vec2 pos, float size, const std::string& art,
                      const std::string& action, std::function<void()> fn) {
        // The pivot is the button's centre, so `pos` is the distance from the anchored corner to
        // that centre. The helper captures locals by reference and is used only during this build;
        // the handlers it passes on hold their own copy of `s`.
        engine::Button* b = engine::CreateButton(name, t, anchor, {0.5f, 0.5f}, pos, {size, size}, Art(art));
        engine::BindClick(b, action, std::move(fn));
        return b;
    };
    // The string has to match what UiShare compares against, as it is the only thing that tells
    // the two tabs apart.
    button("StickerTab", {0, 0}, {130, 125}, 190, "art/photos/tab_stickers", "UiShare.OnStrickerAndFrameButtonClick(\"Sticker\")",
           [s] { if (s) s->OnStrickerAndFrameButtonClick("Sticker"); });
    button("FrameTab", {0, 0}, {340, 125}, 190, "art/photos/tab_frames", "UiShare.OnStrickerAndFrameButtonClick(\"Frame\")",
           [s] { if (s) s->OnStrickerAndFrameButtonClick("Frame"); });
    // Anchored to the right corner, so x is negative. This button spans -455 to -265 and the share
    // button -255 to -25, which leaves 10 units between them.
    button("RemoveSticker", {1, 0}, {-360, 125}, 190, "art/photos/undo_button", "UiShare.OnRemoveStickerButtonClick()",
           [s] { if (s) s->OnRemoveStickerButtonClick(); });
    button("Share", {1, 0}, {-140, 135}, 230, "art/photos/share_button", "UiShare.OnShareButtonClick()",
           [s] { if (s) s->OnShareButtonClick(); });
    button("Close", {0, 1}, {125, -135}, 170, "art/photos/close_button", "UiShare.OnCloseButtonClick()",
           [s] { if (s) s->OnCloseButtonClick(); });
}

}  // namespace

engine::Template MakeShareCanvasTemplate() { return {"ShareCanvas", BuildShareScreen}; }

// Must have run before a gallery entry's SharePicture, which loads "ShareCanvas" by this name and
// gives up with a warning when nothing is found. The screen itself is not built here, only when
// the template is instantiated.
void RegisterPhotoContent() {
    engine::Resources::Register<engine::Template>(
        "ShareCanvas", [] { return std::make_shared<engine::Template>(MakeShareCanvasTemplate()); });
}

}  // namespace tresselle
