#pragma once
// ObjectPool: a few copies of each falling-piece template made when the salon starts, handed
// out by template name so that the first cuts of each type create nothing.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace tresselle {

class ObjectPool : public engine::Component {
public:
    static inline ObjectPool* instance = nullptr;

    // Looked up in this order by their names.
    std::vector<std::shared_ptr<engine::Template>> objectTemplates;
    // Idle copies, one list per template.
    std::vector<std::vector<engine::Ref<engine::SceneObject>>> pooledObjects;
    // Copies made in advance for the template of the same index.
    std::vector<int> amountToBuffer;
    int defaultBufferAmount = 3;
    // "ObjectPool": parent of the idle copies.
    engine::Ref<engine::SceneObject> containerObject;

    // A piece of the named template, from the pool first, else (unless onlyPooled) a new copy;
    // null for an unknown name. Its HairFall takes hairColor.
    engine::SceneObject* GetObjectForType(std::string_view objectType, bool onlyPooled, engine::Color hairColor);
    // Deactivates obj and keeps it for the template of the same name; other objects are ignored.
    void PoolObject(engine::SceneObject* obj);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    int TemplateIndex(std::string_view name) const;
};

}  // namespace tresselle
