#pragma once
// FlexibleColorPicker: the hair-colour panel. The finger picks hue (across) and saturation (up)
// on the picking surface; the round preview and the hair-colour tool's selectedColor follow at
// once. The colour slots keep chosen colours: once a slot is chosen, picking recolours it and
// remembers the marker's place, so choosing the slot again brings both back.
//
// ColorHolder is the record on each slot; ColorPickSurface forwards the surface's presses and
// drags to the picker.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/event_system.h"
#include "game/tools/hair_controller.h"

namespace engine {
class Image;
class RectTransform;
class SceneObject;
}  // namespace engine

namespace tresselle {

class ColorHolder : public engine::Component {
public:
    bool isColorAdded = false;
    engine::Color color{1, 1, 1, 1};
    engine::Vec3 markerPosition{0, 0, 0};
};

// Colours as hue, saturation and value, each 0..1 (hue wraps).
struct Hsv {
    float h = 0, s = 0, v = 1;
};
engine::Color HsvToRgb(Hsv hsv, float alpha = 1.0f);
Hsv RgbToHsv(engine::Color c);

class FlexibleColorPicker : public engine::Component {
public:
    int selectedButtonId = 0;
    engine::Image* colorCircle = nullptr;
    engine::SceneObject* greenOutline = nullptr;
    std::vector<engine::Image*> addColorButtonsImage;
    bool isAddColorButtonEnable = false;
    engine::SceneObject* marker = nullptr;
    engine::SceneObject* markerParent = nullptr;
    engine::Color startingColor{0.93f, 0.36f, 0.55f, 1.0f};
    int buttonID = 0;
    std::vector<engine::Vec3> markerPos;
    // The panel shown while the hair-colour tool is in hand (scene content); may be empty.
    engine::SceneObject* panel = nullptr;
    // The picking surface (hue across, saturation up).
    engine::RectTransform* surface = nullptr;

    engine::Color color() const { return HsvToRgb(current_, alpha_); }
    void SetColor(engine::Color c);

    void UpdateHex();
    void SetSelectedButtonID(int a_ID);
    void OnPointerDown();
    // A press or drag on the surface at a screen pixel (bottom-left origin).
    void PickAt(engine::Vec2 screen);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Hsv current_;
    float alpha_ = 1.0f;
    bool started_ = false;
    engine::Ref<HairController> source_;
    engine::ListenerId listener_ = 0;
};

class ColorPickSurface : public engine::Component, public engine::IPointerDownHandler, public engine::IDragHandler {
public:
    FlexibleColorPicker* picker = nullptr;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
};

}  // namespace tresselle
