#pragma once
// The benchmark screen of user interface: a canvas of 50 elements (a tool bar of buttons with
// icons in a scrolling grid, panels and labels), shared by the UI and full-frame benchmarks.
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_build.h"

namespace engine::bench {

inline constexpr Vec2 kMid{0.5f, 0.5f};

// 50 graphics: background, bar, viewport, 20 buttons with 20 icons, 4 panels, 3 labels.
inline Canvas* BuildScreen() {
    Canvas* canvas = CreateCanvas("UI");
    CreateImage("Background", canvas->transform(), kMid, kMid, {0, 0}, {1080, 1920}, nullptr, {0.9f, 0.8f, 0.8f, 1});
    Image* bar = CreateImage("Bar", canvas->transform(), {0.5f, 0}, {0.5f, 0}, {0, 0}, {1080, 520}, nullptr, {1, 1, 1, 0.9f});
    bar->gameObject().AddComponent<OpacityGroup>();
    Image* viewport = CreateImage("Viewport", bar->transform(), kMid, kMid, {0, 0}, {1000, 460}, nullptr, {1, 1, 1, 0.2f});
    RectTransform* content = CreateRect("Content", viewport->transform(), {0, 0.5f}, {0, 0.5f}, {0, 0}, {100, 460});
    auto* grid = content->gameObject().AddComponent<GridLayoutGroup>();
    grid->cellSize = {200, 200};
    grid->spacing = {20, 20};
    grid->constraint = GridLayoutGroup::Constraint::FixedRowCount;
    grid->constraintCount = 2;
    grid->fitContent = true;
    for (int i = 0; i < 20; ++i) {
        Button* b = CreateButton("Tool", content->transform(), kMid, kMid, {0, 0}, {200, 200}, nullptr, {0.4f, 0.6f, 1, 1});
        CreateImage("Icon", b->transform(), kMid, kMid, {0, 0}, {150, 150}, nullptr, {1, 1, 0, 1});
    }
    auto* view = viewport->gameObject().AddComponent<ScrollView>();
    view->content = content;
    view->vertical = false;
    for (int i = 0; i < 4; ++i)
        CreateImage("Panel", canvas->transform(), {0, 1}, {0, 1}, {40.0f + 250.0f * static_cast<float>(i), -40}, {220, 220}, nullptr,
                    {1, 0.5f, 0.5f, 1});
    for (int i = 0; i < 3; ++i)
        CreateLabel("Label", canvas->transform(), kMid, kMid, {0, 400.0f - 150.0f * static_cast<float>(i)}, {800, 120}, "Tresselle",
                    72);
    return canvas;
}

}  // namespace engine::bench
