#pragma once
// ShareConfirmation: the small note that says where a shared picture was saved on the desktop
// (the share sheet copies it into the pictures folder). One persistent instance; the share
// sheet's confirmation hook shows it for a few seconds over whatever screen is up.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/routine/routine.h"

namespace engine {
class Label;
}

namespace tresselle {

class ShareConfirmation : public engine::Component {
public:
    static inline ShareConfirmation* instance = nullptr;

    engine::Ref<engine::Label> message;
    engine::Ref<engine::SceneObject> note;
    float showSeconds = 3.0f;

    void Show(const std::string& savedName);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine HideLater();
    engine::RoutineHandle hide_;
};

}  // namespace tresselle
