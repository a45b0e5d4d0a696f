#pragma once
// Canvas: the root of a user-interface tree, drawn over the world as screen items.
//
// The canvas scales the 1080 x 1920 reference layout to the screen: the scale factor blends the
// width ratio and the height ratio by matchWidthOrHeight (0 follows the width, 1 the height, in
// between a logarithmic blend, so halfway between a too-wide and a too-tall screen stays fair to
// both). Its own rectangle is the screen divided by that factor, centred on the screen.
//
// Each layout pass (before the user-interface events and again before drawing) the canvas runs
// the layout groups of its tree (children before parents, so a list that fits its content knows
// its children's sizes), writes every rectangle into its Transform, and collects its graphics
// in hierarchy order with the opacity, tint and clipping that their ancestors give them. That
// list is what it draws (sorting layer kUiLayerBase + sortingOrder, order = position in the list)
// and what the event system searches from the top down.
//
// The canvas also places its own Transform so that world positions of its elements are world
// units of the main camera: moving an element to another element's world position, or mapping
// a corner through the camera to screen pixels, gives what the screen shows.
//
// A canvas below another canvas draws its own subtree with its own sortingOrder, in the root
// canvas's units; opacity groups and clipping above it do not reach it.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/draw_list.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Graphic;

// One graphic as the last layout pass found it.
struct CanvasEntry {
    Ref<Graphic> graphic;
    Mat4 drawMatrix{1.0f};  // local space to canvas units, with press feedback scaling
    Mat4 hitMatrix{1.0f};   // the same without visual-only scaling, for hit tests
    float alpha = 1;        // product of the opacity groups above
    Color tint{1, 1, 1, 1}; // product of the press/disabled tints above
    std::optional<ClipRect> clip;  // screen pixels, top-left origin
    bool blocksRaycasts = true;    // no opacity group above turns raycasts off
};

class Canvas : public Component, public Drawable {
public:
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // The canvas rectangle's size in canvas units.
    Vec2 size() const;
    bool isRootCanvas() const;
    Canvas* rootCanvas() const;

    // Screen pixels (bottom-left origin) and canvas units (origin at the screen centre, y up).
    Vec2 ScreenToCanvas(Vec2 screen) const;
    Vec2 CanvasToScreen(Vec2 canvasPoint) const;

    // Runs layout and collects the graphics (see above).
    void Rebuild();
    const std::vector<CanvasEntry>& entries() const { return entries_; }

    // Drawable: rebuilds, then submits every visible graphic.
    void Submit(DrawList& list) override;

    // Counts rebuilds and enable changes of any canvas: what was found under the pointer holds
    // while it stays the same.
    static std::uint64_t layoutGeneration();

    // Every enabled canvas, in the order they were enabled.
    static const std::vector<Canvas*>& All();
    // Enabled canvases from the one drawn last (on top) to the first.
    static std::vector<Canvas*> TopmostFirst();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct WalkState {
        Mat4 draw{1.0f};
        Mat4 hit{1.0f};
        float alpha = 1;
        Color tint{1, 1, 1, 1};
        std::optional<ClipRect> clip;
        bool blocks = true;
    };
    void PlaceRootTransform();
    void LayoutPass(SceneObject& object);
    void Collect(SceneObject& object, WalkState state, bool isSelf);

    std::vector<CanvasEntry> entries_;
    bool registered_ = false;
};

}  // namespace engine
