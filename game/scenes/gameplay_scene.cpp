/*
 * Builds the salon screen entirely in code: the sliding wall with the photo frame, the managers,
 * the tool bar, the item lists, the colour panel, the effects and the tools held in the hand.
 * BuildGameplayScene is the entry point; the helpers before it each make one part, and several
 * return pointers that it uses to link the parts. The tables kProps and kLists drive the bar and
 * the lists, and a row's position is the index other code uses for it. Order matters: vectors are
 * sized before they are filled by index, and components are made before click lambdas capture
 * them. Once built, taps reach UiGameplay, the item handler, the pager and the picker through
 * those lambdas.
 */
#include <array>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/particles/particle_emitter.h"
#include "engine/physics/collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/resources.h"
#include "engine/ui/bound_action.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_build.h"
#include "game/character/banner_strip.h"
#include "game/character/character_manager.h"
#include "game/character/item_button_picture.h"
#include "game/character/props_event.h"
#include "game/character/props_item_click_event_handler.h"
#include "game/character/ui_gameplay.h"
#include "game/content/character_content.h"
#include "game/core/game_manager.h"
#include "game/hair/falling_hair_templates.h"
#include "game/hair/object_pool.h"
#include "game/input/game_play_input_handler.h"
#include "game/photos/photo_booth_builder.h"
#include "game/scenes/keyboard_tool_picker.h"
#include "game/scenes/scene_helpers.h"
#include "game/screens/base_system_back_button_handeler.h"
#include "game/screens/fade_screen.h"
#include "game/screens/horizontal_scroll_snap_new.h"
#include "game/screens/shower_page_link.h"
#include "game/screens/swipe_handler.h"
#include "game/tools/flexible_color_picker.h"
#include "game/tools/hair_controller.h"
#include "game/tools/shower.h"
#include "game/tools/tool_content.h"
#include "game/tools/tool_effects.h"
#include "game/tools/tool_in_hand.h"

namespace tresselle {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using engine::World;

namespace {

engine::SpritePtr Art(const std::string& path) { return engine::Resources::Load<engine::Sprite>(path); }

// Reference-canvas layout of the screen (1080 x 1920 portrait).
constexpr float kPageWidth = 1080.0f;
// Pages times props per page must match the rows of kProps: 8 * 3 = 24, so the last page's third
// prop has index 7 * 3 + 2 = 23. Adding props means changing the table and these counts together.
constexpr int kPageCount = 8;
constexpr int kPropsPerPage = 3;
constexpr float kPropSize = 250.0f;       // a prop button, well above a small finger
constexpr float kDotSize = 120.0f;        // a page button
// 250 + 120 + 40 = 410. From the bottom up that is a margin of 10, the page buttons (120), a gap
// of 10, the page viewport (kPropSize + 10 = 260) and a margin of 10. The item lists and the
// colour panel are placed from this height as well.
constexpr float kBarHeight = kPropSize + kDotSize + 40.0f;
// One item button of 210 plus the padding of 13 above and below it that BuildItemList sets: 210 +
// 26 = 236. Change the three together.
constexpr float kListHeight = 236.0f;
constexpr float kItemSize = 210.0f;
// World units the salon background moves per page; the photo frame waits at the last page.
constexpr float kWorldPageWidth = 4.2f;
constexpr float kReferencePerWorldUnit = 192.0f;  // the art's pixels to a world unit
constexpr float kBackdropWidth = 1344.0f / kReferencePerWorldUnit;  // the salon wall picture, 7 units
// Sizes both the photo list's buttons and the photoBooth table given to UiGameplay, so an id means
// the same picture in both. The pictures backdrop0 to backdrop7 go with it.
constexpr int kPhotoBackdropCount = 8;
// The photo frame's centre height and scale: clear of the home button and the tool bar.
constexpr float kPhotoFrameY = 2.0f;
constexpr float kPhotoFrameScale = 0.88f;
// The tool bar and the panels above it are opaque.
constexpr engine::Color kPanelColor{1.0f, 0.93f, 0.96f, 1.0f};
constexpr engine::Color kListColor{1.0f, 0.96f, 0.98f, 1.0f};

using Handler = void (UiGameplay::*)();
// `sprite` is a file name under art/toolbar/. `op` is only text, used for the button's object name
// and the label of its click binding, while `handler` is what runs. Nothing checks that the two
// agree, so change them together.
struct PropRow {
    const char* sprite;
    const char* op;
    Handler handler;
};
// The tool bar in prop-index order: three props a page, wash and dry first, the photo last.
const std::array<PropRow, UiGameplay::kPropCount> kProps = {{
    {"tool_shampoo", "OnShampooButtonClick", &UiGameplay::OnShampooButtonClick},
    {"tool_drier", "OnHairDrierButtonClick", &UiGameplay::OnHairDrierButtonClick},
    {"tool_towel", "OnTowelButtonClick", &UiGameplay::OnTowelButtonClick},
    {"tool_comb", "OnCombButtonClick", &UiGameplay::OnCombButtonClick},
    {"tool_hairgel", "OnHairGelButtonClick", &UiGameplay::OnHairGelButtonClick},
    {"tool_scissors", "OnScissorsButtonClick", &UiGameplay::OnScissorsButtonClick},
    {"tool_trimmer", "OnTrimmerButtonClick", &UiGameplay::OnTrimmerButtonClick},
    {"tool_straightener", "OnHairStraightnerButtonClick", &UiGameplay::OnHairStraightnerButtonClick},
    {"tool_curler", "OnHairCurlButtonClick", &UiGameplay::OnHairCurlButtonClick},
    {"tool_tightcurler", "OnExtraHairCurlButtonClick", &UiGameplay::OnExtraHairCurlButtonClick},
    {"tool_braider", "OnBraidHairButtonClick", &UiGameplay::OnBraidHairButtonClick},
    {"tool_haircolor", "OnHairColorButtonClick", &UiGameplay::OnHairColorButtonClick},
    {"tool_lipstick", "OnLipstickButtonClick", &UiGameplay::OnLipstickButtonClick},
    {"tool_eyelash", "OnEyeLashButtonClick", &UiGameplay::OnEyeLashButtonClick},
    {"tool_eyeshadow", "OnEyeShadowButtonClick", &UiGameplay::OnEyeShadowButtonClick},
    {"tool_cheeks", "OnRoseMakeUpButtonClick", &UiGameplay::OnRoseMakeUpButtonClick},
    {"tool_eyebrow", "OnEyeBrowButtonClick", &UiGameplay::OnEyeBrowButtonClick},
    {"tool_hats", "OnHatButtonClick", &UiGameplay::OnHatButtonClick},
    {"tool_sunglasses", "OnSunglassButtonClick", &UiGameplay::OnSunglassButtonClick},
    {"tool_necklaces", "OnNeckLaceButtonClick", &UiGameplay::OnNeckLaceButtonClick},
    {"tool_dresses", "OnDressButtonClick", &UiGameplay::OnDressButtonClick},
    {"tool_perfume", "OnPerfumeButtonClick", &UiGameplay::OnPerfumeButtonClick},
    {"tool_photobg", "OnPhotoBGButtonClick", &UiGameplay::OnPhotoBGButtonClick},
    {"tool_camera", "OnCameraButtonClick", &UiGameplay::OnCameraButtonClick},
}};

using ItemHandler = void (PropsItemClickEventHandler::*)(int);
using Slot = ItemButtonPicture::Slot;
// A row's place in kLists becomes its index in UiGameplay::itemScrollView. The photo booth picks
// its list there by the number 9, so a row inserted before the last one would hand it the wrong
// list.
struct ListRow {
    const char* name;   // the list's object name, distinct for every list
    const char* table;  // the character's item table the ids index, or empty for the photo backdrops
    bool colorTable;    // a tint slot: the table holds colours
    Slot slot;          // what the buttons' pictures are made of
    // Text for the click binding's label; the call itself goes through `handler`, with the
    // button's id as its argument.
    const char* op;
    ItemHandler handler;
};
// In itemScrollView order.
const std::array<ListRow, UiGameplay::kListCount> kLists = {{
    {"LipstickList", "lipDefault", false, Slot::Lipstick, "OnlipButtonClick", &PropsItemClickEventHandler::OnlipButtonClick},
    {"SunglassesList", "sunglasses", false, Slot::Sunglasses, "OnSunglassButtonClick",
     &PropsItemClickEventHandler::OnSunglassButtonClick},
    {"NecklaceList", "necklace", false, Slot::Necklace, "OnNakelaceButtonClick",
     &PropsItemClickEventHandler::OnNakelaceButtonClick},
    {"HatList", "hatFront", false, Slot::Hat, "OnHatButtonClick", &PropsItemClickEventHandler::OnHatButtonClick},
    {"EyebrowList", "eyebrowLeft", false, Slot::EyeBrow, "OnEyeBrowButtonClick",
     &PropsItemClickEventHandler::OnEyeBrowButtonClick},
    {"EyelashList", "eyelashes", false, Slot::EyeLash, "OnEyeLashButtonClick",
     &PropsItemClickEventHandler::OnEyeLashButtonClick},
    {"RoseMakeUpList", "roseColors", true, Slot::RoseMakeUp, "OnRoseMakeUpButtonClick",
     &PropsItemClickEventHandler::OnRoseMakeUpButtonClick},
    {"EyeShadowList", "eyeShadowColors", true, Slot::EyeShadow, "OnEyeShadowButtonClick",
     &PropsItemClickEventHandler::OnEyeShadowButtonClick},
    {"DressList", "dressTop", false, Slot::Dress, "OnDressButtonClick", &PropsItemClickEventHandler::OnDressButtonClick},
    {"PhotoBackgroundList", "", false, Slot::Lipstick, "OnPhotoBoothButtonClick",
     &PropsItemClickEventHandler::OnPhotoBoothButtonClick},
}};

// How many items the list offers: one button for every entry of the table the ids index.
int ItemCount(const ListRow& row, int characterId) {
    if (!*row.table) return kPhotoBackdropCount;
    const std::string path = ItemTablePath(characterId, row.table);
    // Tints and pictures are kept in different table types, so the flag decides which type to
    // load. A table that cannot be loaded counts as 0, and its list is then built without buttons.
    if (row.colorTable) {
        const auto t = engine::Resources::Load<GameColorData>(path);
        return t ? static_cast<int>(t->gameColorData.size()) : 0;
    }
    const auto t = engine::Resources::Load<GamesData>(path);
    return t ? static_cast<int>(t->gameData.size()) : 0;
}

std::string PhotoBackdropSprite(int i) { return "art/backdrops/backdrop" + std::to_string(i); }

// The salon wall as a long strip that slides with the pages; the photo frame, with the photo
// booth's backdrop inside it, waits at the photo page's place on the strip.
struct Stage {
    // Parent of the wall tiles and of the photo frame, so moving this one object carries them all
    // along. The SwipeHandler is given it for that.
    SceneObject* background = nullptr;
    SceneObject* photoFrame = nullptr;
    engine::SpriteRenderer* photoBackdrop = nullptr;
    engine::SpriteRenderer* photoFrameArt = nullptr;
    // Stands in the world by itself, not under `background`: sliding the wall does not move it, so
    // the SwipeHandler gets it separately.
    SceneObject* chair = nullptr;
};

Stage BuildStage() {
    Stage s;
    s.background = World::Get().Create("BackgroundContent");
    s.background->transform().SetPosition({0, 0, 5});
    // The strip travels 4.2 * 7 = 29.4 units over the seven page turns. Divided by a tile's 7
    // units that is 4.2, cut to 4, and the two extra make 6 tiles, placed at x 0 to 35. The extras
    // cover the lost fraction and the view beyond the last page's position.
    const int tiles = static_cast<int>((kWorldPageWidth * (kPageCount - 1)) / kBackdropWidth) + 2;
    for (int i = 0; i < tiles; ++i) {
        SceneObject* tile = AddSprite("Backdrop", "art/salon/backdrop",
                                      {kBackdropWidth * static_cast<float>(i), 0, 0}, -100, &s.background->transform());
        // Mirrored every other tile so that the wall runs on without a seam.
        tile->GetComponent<engine::SpriteRenderer>()->flipX = (i % 2) == 1;
    }
    s.photoFrame = World::Get().Create("PhotoFrameBg", &s.background->transform());
    // x is 4.2 * 7 = 29.4 inside the strip, which itself starts at 0. The frame therefore stands
    // at world x 0 once the strip has slid seven page widths to the left.
    s.photoFrame->transform().SetLocalPosition({kWorldPageWidth * (kPageCount - 1), kPhotoFrameY, -1});
    s.photoFrame->transform().SetLocalScale(Vec3(kPhotoFrameScale, kPhotoFrameScale, 1));
    // Sorting orders stack the stage: the wall at -100, this backdrop at -60, the frame's art at
    // -55 and the chair at -40. The backdrop has to stay between wall and frame, so that the
    // frame's border covers the picture's edge.
    SceneObject* backdrop = AddSprite("PhotoBoothBg", PhotoBackdropSprite(0), {0, 0, 0}, -60, &s.photoFrame->transform());
    s.photoBackdrop = backdrop->GetComponent<engine::SpriteRenderer>();
    s.photoFrameArt = AddSprite("PhotoFrame", "art/backdrops/photo_frame", {0, 0, -0.5f}, -55, &s.photoFrame->transform())
                          ->GetComponent<engine::SpriteRenderer>();
    s.chair = AddSprite("ChairBack", "art/salon/chair_back", {0, 0, 4}, -40);
    return s;
}

// Makes a particle effect that plays once, in two puffs, instead of streaming. The three calls
// below use it for the perfume and the hair colour, and the returned emitters are handed to
// UiGameplay.
engine::ParticleEmitter* AddBurst(const std::string& name, const std::string& sprite, Vec3 at, int count) {
    SceneObject* o = World::Get().Create(name);
    o->transform().SetPosition(at);
    auto* e = o->AddComponent<engine::ParticleEmitter>();
    e->sprite = Art(sprite);
    e->looping = false;
    e->duration = 0.6f;
    e->rateOverTime = 0;
    // With a steady rate of 0, these bursts are the only source of particles: `count` at the start
    // and half as many at 0.25. A count of 14 gives 14 and then 7; an odd count rounds the second
    // burst down.
    e->bursts = {{0.0f, count}, {0.25f, count / 2}};
    e->shape = engine::ParticleShape::Circle;
    e->radius = 0.6f;
    e->startSpeed = {0.8f, 2.0f};
    e->startLifetime = {0.9f, 1.5f};
    e->startSize = {0.25f, 0.45f};
    e->gravity = {0.0f, 0.6f};  // drifts up like a scent
    e->sizeOverLifetime = {{0.0f, 0.4f}, {0.3f, 1.0f}, {1.0f, 0.7f}};
    // Alpha falls only to 0.9 over the first 70 percent of a particle's life and to 0 in the rest,
    // so it stays clear for most of its flight and then fades instead of vanishing at once.
    e->colorOverLifetime = {{0.0f, {1, 1, 1, 1}}, {0.7f, {1, 1, 1, 0.9f}}, {1.0f, {1, 1, 1, 0}}};
    e->sortingOrder = 60;
    return e;
}

// One tool prop: the button takes the tap, its animator moves the "Art" child, its PropsEvent
// keeps the art's rest pose.
engine::Button* BuildProp(engine::Transform& page, int index, float x, UiGameplay* ui) {
    const PropRow& row = kProps[static_cast<std::size_t>(index)];
    // The button's own image has no sprite and zero alpha. It is there to take taps over the whole
    // 250 by 250 square, while the Glow and Art children are what is seen.
    engine::Button* b = engine::CreateButton(std::string("Prop_") + row.op, page, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, 0},
                                             {kPropSize, kPropSize}, nullptr, {1, 1, 1, 0});
    // The glow behind the chosen prop: at rest it is scaled to nothing, its animations grow it.
    engine::Image* glow = engine::CreateImage("Glow", b->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                              {kPropSize, kPropSize}, Art("art/toolbar/prop_glow"));
    // The children lie over the button, so they are left out of hit testing; otherwise a tap would
    // land on them instead of on the button's own image.
    glow->raycastTarget = false;
    glow->transform().SetLocalScale({0, 0, 1});
    // Made after the glow because a later sibling is drawn on top. At 230 by 230 it leaves 10
    // units of the button free on each side.
    engine::Image* art = engine::CreateImage("Art", b->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                             {kPropSize - 20, kPropSize - 20}, Art(std::string("art/toolbar/") + row.sprite));
    art->raycastTarget = false;
    // Only the camera prop gets this extra sparkle, up and to the right of its middle. It starts
    // switched off, so the prop looks like the others until something turns it on.
    if (index == UiGameplay::kCamera) {
        engine::Image* flash = engine::CreateImage("Flash", b->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {60, 60},
                                                   {150, 150}, Art("art/effects/sparkle"));
        flash->raycastTarget = false;
        flash->gameObject().SetActive(false);
    }
    auto* animator = b->gameObject().AddComponent<engine::Animator>();
    animator->SetController("anim/toolbar/prop");
    // Left disabled, so the glow keeps the zero scale set above and the art its resting place
    // until other code enables the animator.
    animator->SetEnabled(false);
    auto* rest = b->gameObject().AddComponent<PropsEvent>();
    rest->propsChild = {&art->gameObject(), &glow->gameObject()};
    // Written by index, not appended: the caller must have sized both vectors to kPropCount first.
    // The same index picks the row in kProps, which keeps button, animator and rest pose together.
    ui->propsEvent[static_cast<std::size_t>(index)] = rest;
    ui->propsAnimator[static_cast<std::size_t>(index)] = animator;
    const Handler h = row.handler;
    // One lambda serves all the rows by calling through the member pointer it copied. `ui` is a
    // plain pointer; that holds because the button hangs below the object that carries the
    // UiGameplay.
    engine::BindClick(b, std::string("UiGameplay.") + row.op + "()", [ui, h] { (ui->*h)(); });
    return b;
}

// An item list: a strip of picture buttons above the tool bar, closed until its prop opens it.
SceneObject* BuildItemList(engine::Transform& parent, const ListRow& row, int characterId,
                           PropsItemClickEventHandler* items) {
    // Its lower edge is at 410 + 10 = 420, just above the tool bar. The colour panel is placed at
    // the same height, so the two would overlap if they were open together.
    engine::Image* panel = engine::CreateImage(row.name, parent, {0.5f, 0.0f}, {0.5f, 0.0f}, {0, kBarHeight + 10},
                                               {kPageWidth, kListHeight}, nullptr, kListColor);
    // The width of 100 is only a starting value: the layout group below is told to fit the content
    // to its buttons.
    engine::RectTransform* content = engine::CreateRect("Content", panel->transform(), {0, 0.5f}, {0, 0.5f}, {0, 0},
                                                        {100, kListHeight});
    auto* rowLayout = content->gameObject().AddComponent<engine::HorizontalLayoutGroup>();
    // The photo list shows the sums: 24 + 8 * 210 + 7 * 14 + 24 = 1826 units of buttons, gaps and
    // padding. That is wider than the 1080 panel, which is why the row sits in a view that scrolls
    // sideways.
    rowLayout->spacing = 14;
    rowLayout->padding = {24, 24, 13, 13};
    rowLayout->fitContent = true;
    auto* view = panel->gameObject().AddComponent<engine::ScrollView>();
    view->content = content;
    view->vertical = false;

    const ItemHandler h = row.handler;
    const int count = ItemCount(row, characterId);
    for (int id = 0; id < count; ++id) {
        // `id` is at once the button's place in the row, the index of its picture and the argument
        // its handler receives. The order of a table is therefore the order on screen, and
        // reordering a table changes what an id selects.
        engine::Button* b = engine::CreateButton("Item" + std::to_string(id), content->transform(), {0, 1}, {0, 1},
                                                 {0, 0}, {kItemSize, kItemSize}, Art("art/toolbar/item_slot"));
        if (*row.table) {
            // The item itself, made from the character's own tables when the list first opens.
            auto* picture = b->gameObject().AddComponent<ItemButtonPicture>();
            picture->slot = row.slot;
            picture->itemId = id;
            // 210 - 40 = 170, which leaves a rim of 20 around the picture inside its slot. The
            // backdrop icons in the other branch use the same size.
            picture->size = kItemSize - 40;
        } else {
            engine::Image* icon = engine::CreateImage("Icon", b->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 4},
                                                      {kItemSize - 40, kItemSize - 40}, Art(PhotoBackdropSprite(id)));
            icon->preserveAspect = true;
            icon->raycastTarget = false;
        }
        engine::BindClick(b, std::string("PropsItemClickEventHandler.") + row.op + "(" + std::to_string(id) + ")",
                          [items, h, id] { (items->*h)(id); });
    }
    panel->gameObject().SetActive(false);
    return &panel->gameObject();
}

// The hue-saturation picture of the picking surface: hue across, saturation up, full value.
engine::SpritePtr HueSaturationSprite() {
    // The texture is much smaller than the 520 by 250 surface it is stretched over. Hue and
    // saturation change gradually across it, so few pixels are enough.
    constexpr int kW = 128, kH = 64;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(kW * kH * 4));
    // Dividing by kW - 1 and kH - 1 makes the outer pixels reach the ends of the range: x 0 gives
    // hue 0 and x 127 gives 1, while y 0 gives saturation 1 and y 63 gives 0.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Row 0 is the top of the texture: full saturation there.
            const engine::Color c = HsvToRgb({static_cast<float>(x) / (kW - 1), 1.0f - static_cast<float>(y) / (kH - 1), 1.0f});
            const std::size_t i = static_cast<std::size_t>((y * kW + x) * 4);
            // Adding 0.5 rounds to the nearest step, as the cast alone would cut down: 0.5 becomes
            // 128 instead of 127. Full intensity gives 255.5, which is cut to 255 and still fits
            // the byte.
            px[i] = static_cast<std::uint8_t>(c.x * 255.0f + 0.5f);
            px[i + 1] = static_cast<std::uint8_t>(c.y * 255.0f + 0.5f);
            px[i + 2] = static_cast<std::uint8_t>(c.z * 255.0f + 0.5f);
            px[i + 3] = 255;
        }
    return engine::Sprite::Create(engine::Texture::FromPixels(kW, kH, std::move(px)), {0, 0, kW, kH}, {0.5f, 0.5f}, 100);
}

// The hair-colour panel above the tool bar: the preview, the picking surface and four slots.
FlexibleColorPicker* BuildColorPicker(engine::Transform& parent) {
    SceneObject* root = World::Get().Create("FlexibleColorPicker", &parent);
    root->AddComponent<engine::RectTransform>()->Stretch();
    // The picker sits on the stretched root and not on the panel, because the panel is switched
    // off at the end of this function. The component's own object stays active while its panel is
    // closed.
    auto* picker = root->AddComponent<FlexibleColorPicker>();
    engine::Image* panel = engine::CreateImage("ColorPanel", root->transform(), {0.5f, 0.0f}, {0.5f, 0.0f},
                                               {0, kBarHeight + 10}, {kPageWidth, 290}, nullptr, kListColor);
    picker->panel = &panel->gameObject();
    picker->colorCircle = engine::CreateImage("ColorCircle", panel->transform(), {0, 0.5f}, {0, 0.5f}, {30, 0},
                                              {170, 170}, Art("art/toolbar/color_slot"));
    engine::Image* surface = engine::CreateImage("PickingSurface", panel->transform(), {0, 0.5f}, {0, 0.5f}, {225, 0},
                                                 {520, 250}, HueSaturationSprite());
    // Surface and picker are linked in both directions: the surface's component knows the picker,
    // and the picker knows the surface's rectangle.
    surface->gameObject().AddComponent<ColorPickSurface>()->picker = picker;
    picker->surface = surface->rectTransform();
    // A small rectangle at the middle of the surface. Marker positions are counted from there, so
    // (0, 0) is the centre of the picture and not a corner.
    engine::RectTransform* markerParent = engine::CreateRect("MarkerParent", surface->transform(), {0.5f, 0.5f},
                                                             {0.5f, 0.5f}, {0, 0}, {10, 10});
    engine::Image* marker = engine::CreateImage("Marker", markerParent->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                                {80, 80}, Art("art/toolbar/color_marker"));
    // The marker lies on top of the picking surface, so it must not take the touches meant for the
    // surface.
    marker->raycastTarget = false;
    marker->gameObject().SetActive(false);
    picker->marker = &marker->gameObject();
    picker->markerParent = &markerParent->gameObject();
    for (int i = 0; i < 4; ++i) {
        // Two columns and two rows: slots 0 and 1 on top at x 837 and 977, slots 2 and 3 below
        // them. At 124 wide and 140 apart the columns leave a gap of 16; the rows, 130 apart,
        // leave 6.
        const Vec2 at{837.0f + static_cast<float>(i % 2) * 140.0f, i < 2 ? 65.0f : -65.0f};
        engine::Button* slot = engine::CreateButton("ColorSlot" + std::to_string(i), panel->transform(), {0, 0.5f},
                                                    {0.5f, 0.5f}, at, {124, 124}, Art("art/toolbar/color_slot"),
                                                    {1, 1, 1, 1});
        // An overlay of exactly the slot's size, drawn over it as its child. It takes no touches,
        // so a tap on an empty slot still reaches the button.
        engine::Image* empty = engine::CreateImage("Empty", slot->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                                   {124, 124}, Art("art/toolbar/color_slot_empty"));
        empty->raycastTarget = false;
        slot->gameObject().AddComponent<ColorHolder>();
        // Appended in the order of i, so an image's index here equals the id its button passes to
        // SetSelectedButtonID.
        picker->addColorButtonsImage.push_back(slot->GetComponent<engine::Image>());
        engine::BindClick(slot, "FlexibleColorPicker.SetSelectedButtonID(" + std::to_string(i) + ")",
                          [picker, i] { picker->SetSelectedButtonID(i); });
    }
    // One ring serves all four slots. It has their parent, anchor and pivot, so a slot's anchored
    // position fits it unchanged. At 150 against 124 it stands out by 13 on each side, and since
    // it is drawn over the slots it must not take their taps.
    engine::Image* outline = engine::CreateImage("GreenOutline", panel->transform(), {0, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                                 {150, 150}, Art("art/toolbar/color_ring"));
    outline->raycastTarget = false;
    outline->gameObject().SetActive(false);
    picker->greenOutline = &outline->gameObject();
    panel->gameObject().SetActive(false);
    return picker;
}

// The drier's air, the drawing tools' sparkle and the touch sparkle under the finger.
void BuildToolEffects() {
    SceneObject* air = World::Get().Create("HairDrierParticle");
    auto* airEmitter = air->AddComponent<engine::ParticleEmitter>();
    airEmitter->sprite = Art("art/salon/steam_puff");
    airEmitter->shape = engine::ParticleShape::Cone;
    airEmitter->shapeRotation = Vec3(0, 0, -90);  // along the emitter's x axis, turned by its rotation
    airEmitter->angle = 14;
    airEmitter->rateOverTime = 28;
    // Speed times lifetime gives the reach of the air: from 2.5 * 0.35, about 0.9 world units, to
    // 3.5 * 0.55, about 1.9. Changing either range makes the stream longer or shorter.
    airEmitter->startSpeed = {2.5f, 3.5f};
    airEmitter->startLifetime = {0.35f, 0.55f};
    airEmitter->startSize = {0.18f, 0.3f};
    airEmitter->sizeOverLifetime = {{0.0f, 0.5f}, {1.0f, 1.6f}};
    airEmitter->colorOverLifetime = {{0.0f, {1, 1, 1, 0.8f}}, {1.0f, {1, 1, 1, 0}}};
    // Effects are layered by sorting order: the drier's air at 58, the drawing sparkle at 59, the
    // perfume and colour bursts at 60 and the touch dots at 61. Held tools start at 62, so they
    // cover all of these.
    airEmitter->sortingOrder = 58;
    air->AddComponent<HairDrierParticle>()->smokeParticle = airEmitter;

    SceneObject* sparkle = World::Get().Create("PropsTapParticle");
    auto* sparkleEmitter = sparkle->AddComponent<engine::ParticleEmitter>();
    sparkleEmitter->sprite = Art("art/effects/sparkle");
    sparkleEmitter->shape = engine::ParticleShape::Circle;
    sparkleEmitter->radius = 0.15f;
    sparkleEmitter->rateOverTime = 18;
    sparkleEmitter->startSpeed = {0.2f, 0.6f};
    sparkleEmitter->startLifetime = {0.4f, 0.7f};
    sparkleEmitter->startSize = {0.15f, 0.28f};
    // Sparkles already given off stay where they appeared when the emitter moves on, which leaves
    // a trail along the stroke instead of a cloud that follows the tool.
    sparkleEmitter->simulationSpace = engine::SimulationSpace::World;
    sparkleEmitter->colorOverLifetime = {{0.0f, {1, 1, 1, 1}}, {1.0f, {1, 1, 1, 0}}};
    sparkleEmitter->sortingOrder = 59;
    sparkle->AddComponent<PropsTapParticle>()->propsParticle = sparkleEmitter;

    SceneObject* touch = World::Get().Create("TouchParticle");
    auto* touchEmitter = touch->AddComponent<engine::ParticleEmitter>();
    touchEmitter->sprite = Art("art/effects/dot");
    touchEmitter->looping = false;
    touchEmitter->duration = 0.2f;
    touchEmitter->rateOverTime = 0;
    // With no steady rate and no looping, one play gives these 6 dots and ends: a single small pop
    // for a touch.
    touchEmitter->bursts = {{0.0f, 6}};
    touchEmitter->shape = engine::ParticleShape::Circle;
    touchEmitter->radius = 0.05f;
    touchEmitter->startSpeed = {0.6f, 1.0f};
    touchEmitter->startLifetime = {0.3f, 0.45f};
    touchEmitter->startSize = {0.08f, 0.14f};
    touchEmitter->startColor = {1.0f, 0.85f, 0.95f, 1.0f};
    touchEmitter->colorOverLifetime = {{0.0f, {1, 1, 1, 1}}, {1.0f, {1, 1, 1, 0}}};
    touchEmitter->sortingOrder = 61;
    auto* tap = touch->AddComponent<TouchParticle>();
    tap->touchparticle = touchEmitter;
    tap->isTapParticle = true;

    // The drawing tools' marker, parked off the stage between strokes.
    SceneObject* drawing = World::Get().Create("DrawingTool");
    drawing->transform().SetPosition({10, 10, 1});
    drawing->AddComponent<DrawingTool>();
}

// The picked tool in the child's hand: each prop drawn with its working end at its origin,
// above the hair and the effects, below the tool bar (the canvas draws over every sprite).
constexpr int kHandOrder = 62;
// How far above the fingertip a held tool works: clear of a child's finger on a phone.
constexpr Vec2 kHandOffset{0.0f, 0.55f};

void BuildToolInHand(HairController* controller) {
    using Tool = HairController::Tool;
    controller->handOffset = kHandOffset;
    SceneObject* root = World::Get().Create("ToolInHand");
    auto* hand = root->AddComponent<ToolInHand>();
    // Makes one prop under the ToolInHand object and records it in hand->props with the tool it
    // stands for. A prop given no sprite name gets no art here, so the caller adds its own
    // children to the object returned.
    auto prop = [&](Tool tool, const std::string& name, const char* sprite, bool aims = false) {
        SceneObject* o = World::Get().Create(name, &root->transform());
        if (*sprite) AddSprite("Art", std::string("art/hand/") + sprite, {0, 0, 0}, kHandOrder, &o->transform());
        hand->props.push_back({tool, o, aims});
        return o;
    };
    SceneObject* scissors = prop(Tool::Scissor, "Scissors", "");
    // The blades turn about their screw, a little below where they cut.
    SceneObject* a = AddSprite("BladeA", "art/hand/scissor_blade", {0, -0.14f, 0}, kHandOrder + 1, &scissors->transform());
    SceneObject* b = AddSprite("BladeB", "art/hand/scissor_blade", {0, -0.14f, 0}, kHandOrder, &scissors->transform());
    // Both blades are the same picture, and mirroring one makes the pair. Their orders differ by
    // one (63 and 62), which settles which blade lies on top where they cross.
    b->GetComponent<engine::SpriteRenderer>()->flipX = true;
    // The blades are handed over one by one, so that each can be turned by itself about the shared
    // point 0.14 below the prop's origin.
    hand->bladeA = &a->transform();
    hand->bladeB = &b->transform();
    // The drier is the one prop that sets `aims`; the others keep the default of false.
    prop(Tool::HairDrier, "Drier", "drier", true);
    prop(Tool::Shampoo, "Shampoo", "shampoo");
    prop(Tool::Towel, "Towel", "towel");
    prop(Tool::Comb, "Comb", "comb");
    prop(Tool::HairGenerator, "Gel", "gel");
    prop(Tool::Trimmer, "Trimmer", "trimmer");
    prop(Tool::HairStraightner, "Straightener", "straightener");
    prop(Tool::HairCurler, "Curler", "curler");
    prop(Tool::ExtraHairCurler, "TightCurler", "tight_curler");
    prop(Tool::BraidHair, "Braider", "braider");
    auto tip = [&](SceneObject* brush, const char* sprite) {
        // The tip is a sprite of its own, drawn one order above the handle. Its renderer goes to
        // ToolInHand, so the tip's colour can change while the handle keeps its own. Both sit at
        // the same origin, so the two pictures have to line up by their pivots.
        return AddSprite("Tip", std::string("art/hand/") + sprite, {0, 0, 0}, kHandOrder + 1, &brush->transform())
            ->GetComponent<engine::SpriteRenderer>();
    };
    hand->colourTip = tip(prop(Tool::HairColor, "ColourBrush", "colour_brush"), "colour_brush_tip");
    prop(Tool::Lipstick, "Lipstick", "lipstick");
    prop(Tool::EyeLash, "Mascara", "mascara");
    hand->eyeShadowTip = tip(prop(Tool::EyeShadow, "EyeShadowBrush", "eyeshadow_brush"), "eyeshadow_brush_tip");
    hand->blushTip = tip(prop(Tool::RoseMakeUp, "BlushBrush", "blush_brush"), "blush_brush_tip");
    prop(Tool::EyeBrow, "EyebrowPencil", "eyebrow_pencil");
}

}  // namespace

// The salon: the chosen character in front of the mirror, the shower head, and the screen
// around her: the tool bar in pages, the item lists, the page buttons and the home button.
void BuildGameplayScene() {
    AddMainCamera();
    // Holds plain pointers into the scene just built. The UiGameplay, the SwipeHandler and the
    // photo booth are linked to them further down.
    const Stage stage = BuildStage();

    World::Get().Create("GamePlayInputHandler")->AddComponent<GamePlayInputHandler>();

    SceneObject* tools = World::Get().Create("HairController");
    auto* controller = tools->AddComponent<HairController>();
    controller->shampooBubble = MakeBubbleTemplates();
    // A pink to begin with, so the controller has a colour before one is picked.
    controller->selectedColor = {0.93f, 0.36f, 0.55f, 1.0f};

    SceneObject* pool = World::Get().Create("ObjectPool");
    auto* objectPool = pool->AddComponent<ObjectPool>();
    objectPool->objectTemplates = MakeFallingHairTemplates();

    World::Get().Create("CharacterManager")->AddComponent<CharacterManager>();
    Shower* shower = BuildShowerHead(nullptr);
    World::Get().Create("SystemBackButton")->AddComponent<GamePlaySystemBackButtonHandeler>();

    // The lower half of the salon takes long swipes to turn the page.
    SceneObject* swipeObj = World::Get().Create("SwipeArea");
    // Only the touch area is made here. Its SwipeHandler is added near the end, because it needs
    // the pager and the camera button, which do not exist yet.
    swipeObj->SetTag(SwipeHandler::kTag);
    auto* swipeSprite = swipeObj->AddComponent<engine::SpriteRenderer>();
    swipeSprite->sprite = Art("art/toolbar/page_dot_off");
    // Zero alpha hides the sprite; it is still used below to give the collider its size.
    swipeSprite->color = {1, 1, 1, 0};
    auto* swipeBox = swipeObj->AddComponent<engine::BoxCollider2D>();
    // If the picture could not be loaded, a 1 by 1 box is used instead of reading the size of a
    // null sprite.
    swipeBox->size = swipeSprite->sprite ? swipeSprite->sprite->size() : Vec2(1, 1);

    // Decides which character's tables fill the item lists. When there is no GameManager,
    // character 0 is used.
    const int characterId = GameManager::instance ? GameManager::instance->selectedCharacterID : 0;

    engine::Canvas* canvas = engine::CreateCanvas("GameplayUI", 10);
    engine::RectTransform* screen = engine::CreateStretched("Screen", canvas->transform());
    auto* ui = screen->gameObject().AddComponent<UiGameplay>();
    ui->fadeOut = [](std::function<void()> action) {
        // A salon built without the persistent managers (tests, tools) changes scene at once.
        if (!FadeScreen::_Instance) {
            if (action) action();
            return;
        }
        // The action runs when the fade-out calls back, and the fade-in is asked for only after
        // it, so the change happens before the screen is shown again. An empty action still fades
        // back in; otherwise the screen would stay covered.
        FadeScreen::FadeOut([action = std::move(action)] {
            if (action) action();
            FadeScreen::FadeIn(nullptr);
        });
    };
    ui->shower = shower;
    ui->photoBoothBgRenderer = stage.photoBackdrop;
    ui->photoBooth = std::make_shared<GamesData>();
    // Entry i is the same picture that button i of the photo list shows, since both take it from
    // PhotoBackdropSprite(i).
    for (int i = 0; i < kPhotoBackdropCount; ++i) ui->photoBooth->gameData.push_back({Art(PhotoBackdropSprite(i))});
    // Both vectors get their full length here, filled with nulls, because BuildProp stores into
    // them by index. This has to come before the loop that builds the pages.
    ui->propsEvent.assign(UiGameplay::kPropCount, nullptr);
    ui->propsAnimator.assign(UiGameplay::kPropCount, nullptr);
    ui->perfumeParicles = {AddBurst("PerfumeHearts", "art/effects/heart", {0, 1.6f, 0}, 14),
                           AddBurst("PerfumeSparkles", "art/effects/sparkle", {0, 2.2f, 0}, 10)};
    ui->hairColorParicles = {AddBurst("HairColorSparkles", "art/effects/sparkle", {0, 3.4f, 0}, 18)};

    SceneObject* itemsObj = World::Get().Create("PropsItemClickEventHandler");
    // Made before the item lists, since each of their buttons captures this pointer for its click.
    auto* items = itemsObj->AddComponent<PropsItemClickEventHandler>();
    items->uiGameplay = ui;

    // The tool bar: a strip of pages at the bottom, a row of page buttons under it.
    // The controls sit on their own rectangle, lifted above the ad banner's strip while one shows.
    engine::RectTransform* controls = engine::CreateStretched("Controls", screen->transform());
    controls->gameObject().AddComponent<BannerStrip>();
    // Opaque, so nothing of the salon (her legs, falling hair) shows through behind the buttons.
    engine::Image* bar = engine::CreateImage("ToolBar", controls->transform(), {0.5f, 0}, {0.5f, 0}, {0, 0},
                                             {4000, kBarHeight}, nullptr, kPanelColor);
    // The bar is 4000 wide, so its colour also fills screens wider than the 1080 layout, while the
    // pages show only through this window of one page's width in its middle.
    engine::Image* viewport = engine::CreateImage("PageViewport", bar->transform(), {0.5f, 1}, {0.5f, 1}, {0, -10},
                                                  {kPageWidth, kPropSize + 10}, nullptr, {1, 1, 1, 0});
    // 8 * 1080 = 8640 units wide and fixed at the viewport's left edge: moving it by -1080 * p
    // brings page p into the window.
    engine::RectTransform* strip = engine::CreateRect("Pages", viewport->transform(), {0, 0.5f}, {0, 0.5f}, {0, 0},
                                                      {kPageWidth * kPageCount, kPropSize + 10});
    auto* pagesView = viewport->gameObject().AddComponent<engine::ScrollView>();
    pagesView->content = strip;
    pagesView->vertical = false;
    // Without inertia the strip does not glide on after the finger lifts; where it settles is left
    // to the pager added below.
    pagesView->inertia = false;
    engine::Button* cameraButton = nullptr;
    for (int p = 0; p < kPageCount; ++p) {
        engine::RectTransform* page = engine::CreateRect("Page" + std::to_string(p), strip->transform(), {0, 0.5f},
                                                         {0, 0.5f}, {kPageWidth * static_cast<float>(p), 0},
                                                         {kPageWidth, kPropSize + 10});
        for (int k = 0; k < kPropsPerPage; ++k) {
            // Page 0 holds props 0 to 2 and page 7 holds props 21 to 23. The three stand at x
            // -330, 0 and 330, so buttons 250 wide have gaps of 80 between them.
            const int index = p * kPropsPerPage + k;
            engine::Button* b = BuildProp(page->transform(), index, (static_cast<float>(k) - 1.0f) * 330.0f, ui);
            // Remembered for the swipe handler and the photo booth. It stays null if no index
            // matches kCamera, which is why it is tested before use below.
            if (index == UiGameplay::kCamera) cameraButton = b;
        }
    }

    auto* pager = viewport->gameObject().AddComponent<HorizontalScrollSnapNew>();
    pager->horizontalScrollRect = pagesView;
    pager->uiGameplay = ui;
    // Both pictures are set before the page buttons are made, since the marks take their first
    // sprite from the pager.
    pager->selected = Art("art/toolbar/page_dot_on");
    pager->notSelected = Art("art/toolbar/page_dot_off");
    // 8 * 120 = 960 units, which fits within the 1080 page. The buttons touch each other, so there
    // are no dead spots between them, while marks of 96 keep 24 apart.
    engine::RectTransform* dots = engine::CreateRect("PageButtons", bar->transform(), {0.5f, 0}, {0.5f, 0}, {0, 10},
                                                     {kPageCount * kDotSize, kDotSize});
    for (int p = 0; p < kPageCount; ++p) {
        engine::Button* dot = engine::CreateButton("PageButton" + std::to_string(p), dots->transform(), {0, 0.5f},
                                                   {0, 0.5f}, {kDotSize * static_cast<float>(p), 0},
                                                   {kDotSize, kDotSize}, nullptr, {1, 1, 1, 0});
        // Page 0 is the one shown first, so its mark starts as the selected one and the other
        // seven as not selected.
        engine::Image* mark = engine::CreateImage("Mark", dot->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                                  {96, 96}, p == 0 ? pager->selected : pager->notSelected);
        mark->raycastTarget = false;
        // Appended in page order, so the index of a mark is its page number, as is that of the
        // button added to ui->pageButtons below.
        pager->allButtonImage.push_back(mark);
        // Off until the character has walked in.
        dot->interactable = false;
        ui->pageButtons.push_back(dot);
        engine::BindClick(dot, "HorizontalScrollSnapNew.ChangePage(" + std::to_string(p) + ")",
                          [pager, p] { pager->ChangePage(p); });
    }

    // The colour panel and the item lists go under `controls`, as the bar does, so they keep their
    // distance from the bar when the banner strip lifts that rectangle.
    BuildColorPicker(controls->transform());
    BuildToolEffects();
    BuildToolInHand(controller);

    // Walks kLists in order, which makes a list's index in itemScrollView its row number in the
    // table.
    for (const ListRow& row : kLists)
        ui->itemScrollView.push_back(BuildItemList(controls->transform(), row, characterId, items));

    // Hangs under `screen` and not under `controls`, so it keeps its corner when the controls are
    // lifted for a banner.
    engine::Button* home = engine::CreateButton("Home", screen->transform(), {0, 1}, {0, 1}, {30, -30}, {160, 160},
                                                Art("art/toolbar/home"));
    engine::BindClick(home, "UiGameplay.OnHomeButtonClick()", [ui] { ui->OnHomeButtonClick(); });

    auto* swipe = swipeObj->AddComponent<SwipeHandler>();
    swipe->backgroundContent = stage.background;
    swipe->photoFrameBg = stage.photoFrame;
    swipe->chair = stage.chair;
    // The photo itself is taken by the photo capture, bound to this same button.
    swipe->cameraButton = cameraButton;
    swipe->horizontalScrollSnapNew = pager;
    // The pager and the swipe handler refer to each other, so one of the two links can only be
    // made after both exist.
    pager->swipeHandler = swipe;
    // Starts out not tappable, like the page buttons.
    if (cameraButton) cameraButton->interactable = false;

    // The camera prop also takes the photo: what the frame shows, without the home button.
    PhotoBoothSetup booth;
    booth.homeButton = &home->gameObject();
    booth.cameraButton = cameraButton;
    // Index 9 is the tenth row of kLists, PhotoBackgroundList. The size test gives null instead of
    // reading past the end should the table become shorter.
    booth.bgColorScrollView = ui->itemScrollView.size() > 9 ? ui->itemScrollView[9] : nullptr;
    booth.uiGameplay = ui;
    booth.frame = stage.photoFrameArt;
    BuildPhotoBooth(booth);

    // Joins the shower head to the swipe handler, so it comes after both have been made.
    auto* link = World::Get().Create("ShowerPageLink")->AddComponent<ShowerPageLink>();
    link->shower = shower;
    link->swipeHandler = swipe;

    // Desktop shortcut: the keys press the same tool-bar operations as the buttons.
    World::Get().Create("KeyboardToolPicker")->AddComponent<KeyboardToolPicker>()->uiGameplay = ui;
}

}  // namespace tresselle
