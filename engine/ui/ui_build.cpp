/*
 * Creates user-interface objects from code. Each builder makes a new object in the world, gives it
 * a RectTransform, and only then adds what the object draws or does. The placed builders stack:
 * CreateButton goes through CreateImage and CreateTextLabel through CreateLabel, and both paths
 * end in CreateRect, the one place where anchor, pivot, position and size are applied.
 */
#include "engine/ui/ui_build.h"

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"

namespace engine {

Canvas* CreateCanvas(const std::string& name, int sortingOrder, Transform* parent) {
    SceneObject* o = World::Get().Create(name, parent);
    // Added but not placed: unlike the other builders, this one leaves the rectangle as the
    // component made it.
    o->AddComponent<RectTransform>();
    auto* c = o->AddComponent<Canvas>();
    c->sortingOrder = sortingOrder;
    return c;
}

RectTransform* CreateRect(const std::string& name, Transform& parent, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
    SceneObject* o = World::Get().Create(name, &parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->Place(anchor, pivot, position, size);
    return rt;
}

RectTransform* CreateStretched(const std::string& name, Transform& parent) {
    SceneObject* o = World::Get().Create(name, &parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->Stretch();
    return rt;
}

Image* CreateImage(const std::string& name, Transform& parent, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size,
                   SpritePtr sprite, Color color) {
    RectTransform* rt = CreateRect(name, parent, anchor, pivot, position, size);
    auto* img = rt->gameObject().AddComponent<Image>();
    img->sprite = std::move(sprite);
    img->color = color;
    return img;
}

Button* CreateButton(const std::string& name, Transform& parent, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size,
                     SpritePtr sprite, Color color) {
    Image* img = CreateImage(name, parent, anchor, pivot, position, size, std::move(sprite), color);
    // The Button sits on the same object as the Image. The caller gets the Button, so the picture
    // is reached later through its gameObject().
    return img->gameObject().AddComponent<Button>();
}

Label* CreateLabel(const std::string& name, Transform& parent, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size,
                   const std::string& text, float fontSize) {
    RectTransform* rt = CreateRect(name, parent, anchor, pivot, position, size);
    auto* l = rt->gameObject().AddComponent<Label>();
    l->text = text;
    l->fontSize = fontSize;
    return l;
}

Label* CreateTextLabel(const std::string& name, Transform& parent, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size,
                       const std::string& key, float fontSize) {
    // CreateLabel has no parameter for a key, so the key is set on the finished label.
    Label* l = CreateLabel(name, parent, anchor, pivot, position, size, "", fontSize);
    l->textKey = key;
    return l;
}

}  // namespace engine
