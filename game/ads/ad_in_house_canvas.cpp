/*
 * Builds the promotion pop-up and answers its buttons. MakeInHouseAdsTemplate lays out the card
 * and binds three buttons to the component, Start puts in the downloaded picture, and each button
 * hands its decision to AdInHouse, which stores the answer and destroys the pop-up. The yes button
 * differs in that the grown-ups' gate stands between the press and the link.
 */
#include "game/ads/ad_in_house_canvas.h"

#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "engine/scene/catalogue.h"
#include "engine/scene/resources.h"
#include "engine/ui/bound_action.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_build.h"
#include "game/ads/ad_in_house.h"
#include "game/audio/audio_manager.h"

namespace tresselle {

namespace {

// Over the menu and its pop-ups, under the grown-ups' gate that its yes button opens.
constexpr int kPopUpOrder = 60;

// Plays nothing when there is no audio manager. It uses no member of the pop-up, so handlers may
// call it after the pop-up has been given to Destroy.
void PlayClick() {
    if (AudioManager::Instance)
        AudioManager::Instance->PlayOneShot(SoundData::EAudio::ClickEntryExit, 1.0f, AudioManager::AudioType::Sound);
}

engine::SpritePtr Art(const char* name) {
    return engine::Resources::Load<engine::Sprite>(std::string("art/ads/") + name);
}

engine::Label* Text(engine::Transform& parent, const char* name, engine::Vec2 position, engine::Vec2 size,
                    const std::string& text, float fontSize, engine::Color color) {
    engine::Label* l = engine::CreateLabel(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size, text, fontSize);
    l->color = color;
    l->bold = true;
    l->wrap = true;
    // Text takes no presses, so a button's caption does not get in the way of the button beneath
    // it.
    l->raycastTarget = false;
    return l;
}

}  // namespace

// The picture cannot be set in the template, because ShowInHouseAdCanvas fills in adInHouse only
// after Instantiate returns. With no promotion or no picture, myImage stays as the template made
// it.
void AdInHouseCanvas::Start() {
    if (!adInHouse || !adInHouse->adImage || !myImage) return;
    const auto& texture = adInHouse->adImage;
    // The sprite covers the whole texture: a 1024 by 512 picture gives the rectangle 0, 0, 1024,
    // 512.
    myImage->sprite = engine::Sprite::Create(texture, {0, 0, texture->width(), texture->height()}, {0.5f, 0.5f}, 100);
    myImage->preserveAspect = true;
}

void AdInHouseCanvas::OnYesButtonClick() {
    PlayClick();
    if (!adInHouse) return;
    if (!AdInHouse::grownUpsGate) {
        // Without the grown-ups' gate nothing may leave the game; the offer comes back later.
        engine::Log::Info("CROSSPROMO: no grown-ups' gate: the promotion link is not opened");
        // Closes without marking the promotion as answered, so LoadAd will still accept it.
        adInHouse->InHouseCanvasClose();
        return;
    }
    // The gate may answer much later, so the callback holds a checked reference to the promotion
    // and nothing of this pop-up. If no grown-up passes, nothing here closes the pop-up.
    engine::Ref<AdInHouse> promotion = adInHouse;
    AdInHouse::grownUpsGate([promotion] {
        if (promotion) promotion->InHouseAdClick();
    });
}

void AdInHouseCanvas::OnNeverButtonClick() {
    if (adInHouse) adInHouse->InHouseNeverClick();
    PlayClick();
}

void AdInHouseCanvas::InHouseCanvasClose() {
    if (adInHouse) adInHouse->InHouseCanvasClose();
    PlayClick();
}

engine::Template MakeInHouseAdsTemplate() {
    return engine::Template{"InHouseAdCanvas", [](engine::SceneObject& root) {
        root.AddComponent<engine::RectTransform>();
        root.AddComponent<engine::Canvas>()->sortingOrder = kPopUpOrder;
        auto* popUp = root.AddComponent<AdInHouseCanvas>();
        engine::Transform& r = root.transform();
        const engine::Color ink{0.24f, 0.16f, 0.36f, 1};

        engine::Image* dim = engine::CreateImage("Dim", r, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1080, 1920}, nullptr,
                                                 engine::Color(0.12f, 0.08f, 0.24f, 0.65f));
        // Replaces the fixed 1080 by 1920 size given above, so the dimming fills the canvas
        // whatever its shape.
        dim->rectTransform()->Stretch();
        engine::Image* card = engine::CreateImage("Card", r, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {940, 1400},
                                                  Art("promo_card"));
        engine::Transform& c = card->transform();
        Text(c, "Title", {0, 560}, {820, 150}, engine::Catalogue::Get("promo.title"), 68, ink);
        engine::Image* picture = engine::CreateImage("Picture", c, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {800, 800});
        picture->raycastTarget = false;
        popUp->myImage = picture;

        // The card is 1400 high, so its centre-based range is -700 to 700. Yes covers -555 to -385
        // and Never -680 to -570, which leaves 15 units between them; the picture ends above at
        // -360. Moving one means checking its neighbours.
        engine::Button* yes = engine::CreateButton("Yes", c, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -470}, {600, 170},
                                                   Art("promo_yes"));
        Text(yes->transform(), "Label", {0, 0}, {560, 140}, engine::Catalogue::Get("promo.yes"), 58, engine::Color(1, 1, 1, 1));
        engine::Button* never = engine::CreateButton("Never", c, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -625}, {420, 110},
                                                     Art("promo_never"));
        Text(never->transform(), "Label", {0, 0}, {400, 100}, engine::Catalogue::Get("promo.never"), 44, ink);
        // Anchored to the card's top right corner by its own centre: 40 units in with a half size
        // of 75 leaves 35 units sticking out past both edges.
        engine::Button* close = engine::CreateButton("Close", c, {1, 1}, {0.5f, 0.5f}, {-40, -40}, {150, 150},
                                                     Art("test_close"));

        // The bound actions check this reference, so a press that arrives after the pop-up is gone
        // does nothing.
        engine::Ref<AdInHouseCanvas> self = popUp;
        engine::BindClick(yes, "AdInHouseCanvas.OnYesButtonClick()", [self] {
            if (self) self->OnYesButtonClick();
        });
        engine::BindClick(never, "AdInHouseCanvas.OnNeverButtonClick()", [self] {
            if (self) self->OnNeverButtonClick();
        });
        engine::BindClick(close, "AdInHouseCanvas.InHouseCanvasClose()", [self] {
            if (self) self->InHouseCanvasClose();
        });
    }};
}

}  // namespace tresselle
