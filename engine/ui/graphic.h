#pragma once
// Graphic: anything a canvas draws inside a RectTransform (images, labels). A graphic builds its
// triangles in its own local space; the canvas maps them to screen pixels and multiplies in the
// opacity and tint of the groups and buttons above it.
//
// Image: a sprite (or a flat colour when there is none) stretched over the rectangle, tinted by
// `color`; optionally kept at the sprite's aspect ratio, or partly filled (a bar or a wipe).
#include <vector>

#include "engine/core/component.h"
#include "engine/render/draw_list.h"
#include "engine/render/texture.h"
#include "engine/ui/rect_transform.h"

namespace engine {

struct UiMesh {
    const Texture* texture = nullptr;  // null: flat colour
    std::vector<DrawVertex> vertices;  // positions in the graphic's local space
    std::vector<int> indices;
    void Clear() {
        texture = nullptr;
        vertices.clear();
        indices.clear();
    }
    // A quad from a local rectangle and a uv rectangle (v0 at the top of the texture).
    void AddQuad(const UiRect& r, Vec2 uvMin, Vec2 uvMax, Color c);
};

class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    // Whether the event system can hit this graphic (an invisible graphic still can).
    bool raycastTarget = true;

    RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }

    // The triangles to draw; false when there is nothing to draw.
    virtual bool BuildMesh(UiMesh& out) const = 0;
    // Whether a point in local space hits this graphic; by default anywhere in its rectangle.
    virtual bool HitTest(Vec2 local) const;
};

class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical };

    SpritePtr sprite;
    bool preserveAspect = false;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // 0 fills from the left (or bottom), 1 from the right (or top).
    int fillOrigin = 0;
    float fillAmount = 1;

    bool BuildMesh(UiMesh& out) const override;
    // The drawn area inside the rectangle (smaller than it when the aspect is preserved).
    UiRect drawnRect() const;
};

}  // namespace engine
