
#include "engine/core/background_work.h"
#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/resources.h"
#include "game/content/character_description.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_build.h"
#include "game/scenes/scene_helpers.h"
#include "game/scenes/scenes.h"
#include "game/scenes/ui_parts.h"
#include "game/screens/addressable_manager.h"
#include "game/screens/fade_screen.h"
#include "game/screens/loading_screen.h"
#include "game/ads/ad_free_screen.h"
#include "game/screens/share_confirmation.h"
#include "engine/ui/label.h"

namespace tresselle {

using engine::SceneObject;
using engine::World;

void CreateFadeScreen() {
    engine::Canvas* canvas = engine::CreateCanvas("FadeScreen", 1000);
    SceneObject& curtain = canvas->gameObject();
    auto* group = curtain.AddComponent<engine::OpacityGroup>();
    group->alpha = 0;
    // A plain colour under the pictures, so a picture that keeps its shape on a wider or taller
    // window still covers the whole screen. It also takes every press while the curtain is up.
    engine::RectTransform* back = engine::CreateStretched("Curtain", canvas->transform());
    back->gameObject().AddComponent<engine::Image>()->color = engine::Color(0.98f, 0.75f, 0.84f, 1);
    auto* fade = curtain.AddComponent<FadeScreen>();
    curtain.AddComponent<SceneCurtain>();  // no interstitial opens under the curtain
    fade->canvasGroup = group;
    fade->fadeInValue = 0.0f;
    fade->fadeOutValue = 1.0f;
    for (int i = 0; i < 3; ++i) {
        engine::RectTransform* r = engine::CreateStretched("Picture" + std::to_string(i), canvas->transform());
        auto* img = r->gameObject().AddComponent<engine::Image>();
        fade->pictureArt.push_back("art/menu/curtain" + std::to_string(i));
        img->raycastTarget = false;
        r->gameObject().SetActive(false);
        fade->loadingScreenObject.emplace_back(&r->gameObject());
    }
}

void CreateShareConfirmation() {
    engine::Canvas* canvas = engine::CreateCanvas("ShareConfirmation", 950);
    auto* confirmation = canvas->gameObject().AddComponent<ShareConfirmation>();
    // A note at the foot of the screen: the saved photo's picture and, for the grown-up, its name.
    engine::Image* note = engine::CreateImage("Note", canvas->transform(), {0.5f, 0}, {0.5f, 0}, {0, 260},
                                              {980, 230}, UiSprite("art/ui/note"));
    note->raycastTarget = false;
    engine::Image* picture = engine::CreateImage("Saved", note->transform(), {0, 0.5f}, {0, 0.5f}, {30, 0},
                                                 {180, 180}, UiSprite("art/ui/icon_gallery"));
    picture->raycastTarget = false;
    engine::Label* text = engine::CreateLabel("Message", note->transform(), {0, 0.5f}, {0, 0.5f}, {230, 0},
                                              {720, 200}, "", 40);
    text->wrap = true;
    text->align = engine::TextAlign::Left;
    text->color = engine::Color(0.48f, 0.31f, 0.53f, 1);
    text->raycastTarget = false;
    confirmation->note = &note->gameObject();
    confirmation->message = text;
}

void CreateAddressableManager() {
    World::Get().Create("AddressableManager")->AddComponent<AddressableManager>();
}

namespace {

// Rasterises pictures off the frame while the loading screen keeps moving (on another thread,
// or a picture at a time between frames in a single-threaded build); whatever is drawn before
// its turn comes is rasterised there and then (a texture makes its pixels once).
void RasteriseInBackground(std::vector<std::shared_ptr<engine::Texture>> textures) {
    if (textures.empty()) return;
    if constexpr (engine::kThreaded) {
        engine::BackgroundWork::Run([textures = std::move(textures)]() mutable {
            for (const auto& texture : textures) texture->pixels();
            // Let go before saying done: whoever waits for the work may then free the textures.
            textures.clear();
        });
    } else {
        for (auto& texture : textures)
            engine::BackgroundWork::Run([texture = std::move(texture)]() mutable {
                texture->pixels();
                texture.reset();
            });
    }
}

// The pictures of a preview that the menu shows: those not switched off below its root.
template <class T>
void AddShownArt(SceneObject& root, std::vector<std::shared_ptr<engine::Texture>>& out) {
    for (T* part : root.GetComponentsInChildren<T>(true)) {
        if (!part->sprite || !part->sprite->texture) continue;
        bool shown = true;
        for (engine::Transform* t = &part->transform(); t && shown; t = t->parent()) {
            shown = t->gameObject().activeSelf();
            if (&t->gameObject() == &root) break;
        }
        if (shown) out.push_back(part->sprite->texture);
    }
}

}  // namespace

// Gets the menu's pictures ready while the loading screen waits: every character's preview
// (built once under a switched-off holder, then let go) and the screens' art. Loading art only
// reads its size; what the menu will show is rasterised on another thread.
std::vector<std::function<void()>> MenuWarmUp() {
    std::vector<std::function<void()>> steps;
    for (int id : DescribedCharacterIds()) {
        steps.push_back([id] {
            auto tmpl = engine::Resources::Load<engine::Template>("MainMenuCharacter/" + std::to_string(id));
            if (!tmpl) return;
            SceneObject* holder = World::Get().Create("WarmUp");
            holder->SetActive(false);
            std::vector<std::shared_ptr<engine::Texture>> shown;
            if (SceneObject* preview = engine::Instantiate(*tmpl, &holder->transform())) {
                AddShownArt<engine::SpriteRenderer>(*preview, shown);
                AddShownArt<engine::Image>(*preview, shown);
            }
            engine::Destroy(holder);
            RasteriseInBackground(std::move(shown));
        });
    }
    steps.push_back([] {
        if (FadeScreen::_Instance) FadeScreen::_Instance->LoadPictures();
        // The curtains are left to the fade that shows one: three full-screen pictures, of
        // which a scene change draws one.
        std::vector<std::shared_ptr<engine::Texture>> shown;
        for (const char* art : {"menu/backdrop", "menu/card",
                                "ui/panel", "ui/button_pink", "ui/button_mint", "ui/button_lilac", "ui/button_yellow",
                                "ui/button_red", "ui/button_blue", "ui/icon_exit", "ui/icon_gear", "ui/icon_gallery",
                                "ui/icon_apps", "ui/icon_play", "ui/icon_yes", "ui/icon_close", "ui/check"})
            if (auto sprite = UiSprite(std::string("art/") + art); sprite && sprite->texture) shown.push_back(sprite->texture);
        RasteriseInBackground(std::move(shown));
    });
    return steps;
}

const std::vector<std::string>& LoadingSceneArt() {
    static const std::vector<std::string> art{"art/menu/loading_backdrop", "art/menu/loading_emblem",
                                              "art/menu/loading_dot"};
    return art;
}

// The first scene: the game's emblem on a soft pink ground with three bouncing dots, shown
// for the 2.5 s before the menu. Few, flat pictures, so the first frame is quick to draw.
void BuildLoadingScene() {
    engine::Camera* camera = AddMainCamera();
    camera->backgroundColor = {0.976f, 0.725f, 0.824f, 1.0f};
    CreatePersistentManagers();
    const std::vector<std::string>& art = LoadingSceneArt();
    AddSprite("LoadingBackdrop", art[0], {0, 0, 5}, -100);
    SceneObject* emblem = AddSprite("Emblem", art[1], {0, 0.55f, 0}, 0);
    emblem->transform().SetLocalScale({0.6f, 0.6f, 1});
    engine::Tweens::Scale(emblem->transform(), engine::Vec3(1.0f, 1.0f, 1.0f), 0.8f).SetEase(engine::Ease::OutBack);
    for (int i = 0; i < 3; ++i) {
        SceneObject* dot = AddSprite("Dot" + std::to_string(i), art[2], {(i - 1) * 0.7f, -2.6f, 0}, 1);
        engine::Tweens::MoveLocalY(dot->transform(), -2.2f, 0.35f)
            .SetEase(engine::Ease::InOutSine)
            .SetDelay(0.15f * i)
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
    auto* loading = World::Get().Create("LoadingScreen")->AddComponent<LoadingScreen>();
    loading->warmUp = MenuWarmUp();
}

}  // namespace tresselle
