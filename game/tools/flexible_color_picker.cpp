/*
 * Keeps one current hue, saturation, value and alpha, and sends each change through UpdateHex,
 * which writes the resulting colour to the preview, the hair tool and the active slot. A press
 * runs from ColorPickSurface through OnPointerDown to PickAt, a drag to PickAt alone. Picking sets
 * hue and saturation; value and alpha stay as startingColor or SetColor left them.
 */
#include "game/tools/flexible_color_picker.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/audio/audio_manager.h"

namespace tresselle {

using Tool = HairController::Tool;

engine::Color HsvToRgb(Hsv c, float alpha) {
    // Only the fraction of the hue counts, so 1.25 acts as 0.25: h is 1.5, sector 1, f 0.5, and at
    // full saturation and value the result is (0.5, 1, 0). The remainder below catches a fraction
    // that rounds up to 1, as a tiny negative hue does.
    const float h = (c.h - std::floor(c.h)) * 6.0f;
    const int i = static_cast<int>(h) % 6;
    const float f = h - std::floor(h);
    const float p = c.v * (1 - c.s), q = c.v * (1 - c.s * f), t = c.v * (1 - c.s * (1 - f));
    switch (i) {
        case 0: return {c.v, t, p, alpha};
        case 1: return {q, c.v, p, alpha};
        case 2: return {p, c.v, t, alpha};
        case 3: return {p, q, c.v, alpha};
        case 4: return {t, p, c.v, alpha};
        default: return {c.v, p, q, alpha};
    }
}

Hsv RgbToHsv(engine::Color c) {
    const float mx = std::max({c.x, c.y, c.z}), mn = std::min({c.x, c.y, c.z});
    const float d = mx - mn;
    Hsv out;
    out.v = mx;
    out.s = mx > 0 ? d / mx : 0;
    // A grey has no hue and would divide by zero below; it leaves with hue 0 and saturation 0.
    if (d <= 0) return out;
    float h = 0;
    if (mx == c.x) h = (c.y - c.z) / d;
    else if (mx == c.y) h = 2 + (c.z - c.x) / d;
    else h = 4 + (c.x - c.y) / d;
    out.h = h / 6.0f;
    // Reds leaning to blue come out negative: (1, 0, 0.5) gives -0.5 / 6, about -0.083, which
    // wraps to 0.917.
    if (out.h < 0) out.h += 1;
    return out;
}

void FlexibleColorPicker::Start() {
    current_ = RgbToHsv(startingColor);
    alpha_ = startingColor.w;
    markerPos.assign(addColorButtonsImage.size(), engine::Vec3(0));
    // From here on UpdateHex uses current_, which held only its default until the conversion
    // above.
    started_ = true;
    UpdateHex();
    if (HairController* hc = HairController::instance) {
        source_ = hc;
        listener_ = hc->onToolChanged.Subscribe([this](Tool t) {
            if (panel) panel->SetActive(t == Tool::HairColor);
        });
        // The subscription reports later changes only, so the panel is set once for the tool
        // already in hand.
        if (panel) panel->SetActive(hc->currentTool() == Tool::HairColor);
    }
}

void FlexibleColorPicker::OnDestroy() {
    // Unsubscribes from the controller that was subscribed to, which need not be the present
    // instance, and does nothing if it is gone.
    if (HairController* hc = source_.get()) hc->onToolChanged.Unsubscribe(listener_);
}

void FlexibleColorPicker::SetColor(engine::Color c) {
    // Keep the hue of a grey, and the saturation of black, as the marker shows them.
    const Hsv next = RgbToHsv(c);
    // White changes saturation and value but keeps the hue; black changes the value alone.
    if (next.s > 0 && next.v > 0) current_.h = next.h;
    if (next.v > 0) current_.s = next.s;
    current_.v = next.v;
    alpha_ = c.w;
    UpdateHex();
}

void FlexibleColorPicker::UpdateHex() {
    const engine::Color c = started_ ? color() : startingColor;
    if (colorCircle) colorCircle->color = c;
    if (HairController* hc = HairController::instance) hc->selectedColor = c;
    // The flag keeps slot 0, the default selectedButtonId, from being painted before a slot has
    // been chosen.
    if (isAddColorButtonEnable && selectedButtonId >= 0 &&
        selectedButtonId < static_cast<int>(addColorButtonsImage.size())) {
        engine::Image* slot = addColorButtonsImage[static_cast<std::size_t>(selectedButtonId)];
        slot->color = c;
        if (auto* h = slot->GetComponent<ColorHolder>(); h && markerParent)
            h->markerPosition = markerParent->transform().position();
    }
}

void FlexibleColorPicker::OnPointerDown() {
    HairController* hc = HairController::instance;
    if (hc && hc->currentTool() == Tool::HairColor && marker) marker->SetActive(true);
}

void FlexibleColorPicker::PickAt(engine::Vec2 screen) {
    engine::Vec2 local;
    if (!surface || !surface->ScreenPointToLocalPoint(screen, local)) return;
    const engine::UiRect r = surface->rect();
    // Clamped, so a drag beyond the surface sticks to its edge. With r.x -100 and width 200, a
    // local x of 50 gives u 0.75, and the marker lands at (0.75 - 0.5) * 200 = 50.
    const float u = std::clamp((local.x - r.x) / r.width, 0.0f, 1.0f);
    const float v = std::clamp((local.y - r.y) / r.height, 0.0f, 1.0f);
    current_.h = u;
    current_.s = v;
    if (markerParent)
        if (auto* m = markerParent->GetComponent<engine::RectTransform>())
            // The marker is anchored at the surface's centre.
            m->SetAnchoredPosition({(u - 0.5f) * r.width, (v - 0.5f) * r.height});
    UpdateHex();
}

void FlexibleColorPicker::SetSelectedButtonID(int a_ID) {
    HairController* hc = HairController::instance;
    if (!hc || hc->currentTool() != Tool::HairColor) return;
    if (a_ID < 0 || a_ID >= static_cast<int>(addColorButtonsImage.size())) return;
    isAddColorButtonEnable = true;
    selectedButtonId = a_ID;
    engine::Image* slot = addColorButtonsImage[static_cast<std::size_t>(a_ID)];
    ColorHolder* h = slot->GetComponent<ColorHolder>();
    // A filled slot gives its colour back to the picker; an empty one takes the picker's present
    // colour. A slot without a ColorHolder does neither but is still selected and outlined.
    if (h && h->isColorAdded) {
        // The marker has to move before SetColor, because UpdateHex then records the marker's
        // current place in this same slot.
        if (markerParent) markerParent->transform().SetPosition(h->markerPosition);
        if (colorCircle) colorCircle->color = slot->color;
        SetColor(slot->color);
    } else if (h) {
        slot->color = color();
        h->isColorAdded = true;
        if (markerParent) h->markerPosition = markerParent->transform().position();
    }
    if (greenOutline) {
        if (!greenOutline->activeSelf()) greenOutline->SetActive(true);
        greenOutline->transform().SetPosition(slot->transform().position());
    }
    const auto& kids = slot->transform().children();
    if (!kids.empty()) kids.front()->gameObject().SetActive(false);
    // Logs the previous choice beside the new one, so buttonID is updated only afterwards.
    engine::Log::Info("Button ID: " + std::to_string(buttonID) + "a_ID: " + std::to_string(a_ID));
    buttonID = a_ID;
    if (AudioManager::Instance)
        AudioManager::Instance->PlayOneShot(SoundData::EAudio::ClickEntryExit, 1.0f, AudioManager::AudioType::Sound);
}

void ColorPickSurface::OnPointerDown(engine::PointerEventData& e) {
    if (!picker) return;
    picker->OnPointerDown();
    picker->PickAt(e.position);
}

void ColorPickSurface::OnDrag(engine::PointerEventData& e) {
    if (picker) picker->PickAt(e.position);
}

}  // namespace tresselle
