/*
 * Builds the main menu in code: helpers create the parts and wire their clicks, and BuildMenuScene
 * joins them. Character cards are drawn in the world while their buttons lie on a canvas, with a
 * WorldRectFollower tying each card to its button's rectangle. Click actions hold an engine::Ref,
 * so a click meant for an object that has gone does nothing. One grown-ups gate serves the
 * settings, the menu, the gallery and the ads. It must be built before the parts that ask it, and
 * the menu object before the gallery and resume screen that receive it.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/catalogue.h"
#include "engine/scene/resources.h"
#include "engine/ui/bound_action.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_build.h"
#include "game/ads/ad_in_house.h"
#include "game/ads/ad_manager.h"
#include "game/ads/consent_texts.h"
#include "game/character/resume_character_controller.h"
#include "game/character/ui_resume.h"
#include "game/content/character_description.h"
#include "game/photos/gallery_builder.h"
#include "game/scenes/scene_helpers.h"
#include "game/scenes/ui_parts.h"
#include "game/screens/base_system_back_button_handeler.h"
#include "game/screens/exit_pop_up.h"
#include "game/screens/grown_ups_gate.h"
#include "game/screens/pop_up.h"
#include "game/screens/ui_character_selection.h"
#include "game/screens/ui_language_list.h"
#include "game/screens/ui_settings.h"
#include "game/screens/ui_welcome.h"
#include "game/screens/world_rect_follower.h"

namespace tresselle {

namespace {

using engine::Button;
using engine::Image;
using engine::SceneObject;
using engine::Transform;
using engine::Vec2;
using engine::World;

// Passed as anchor and pivot, it makes a position run from the middle of the parent to the middle
// of the child, with y growing upwards.
constexpr Vec2 kCentre{0.5f, 0.5f};
// The card art is 480 x 760 pixels at 192 per unit.
constexpr float kCardHeight = 760.0f / 192.0f;
// A standing character is about ten units tall; this fits her inside the card.
constexpr float kFigureScale = 0.37f;
// Shared by AddFigure and the resume halves, so a figure stands on the same spot of the card in
// both places. The z of -0.1 sets her apart from the card, which lies at z 0.
constexpr engine::Vec3 kFigureAt{0, 0.12f, -0.1f};

// Wraps a method without arguments as a click action. The Ref is tested when the action runs, not
// when it is made, so an action that outlives its target, or was made from a null one, does
// nothing. A raw pointer could be left dangling here.
template <class T>
std::function<void()> Call(T* target, void (T::*op)()) {
    engine::Ref<T> ref = target;
    return [ref, op] {
        if (ref) (ref.get()->*op)();
    };
}

// A preview character standing in a card-sized slot. The figure is a MainMenuCharacter copy
// at half size with her feet near the bottom of the card.
SceneObject* AddFigure(int id, Transform& parent, CharacterState state) {
    // The id picks the template by path, so id 3 loads MainMenuCharacter/3. Without such a
    // template the result is null and the card simply stays empty; BuildCharacterButtons ignores
    // the result, so it needs no check.
    auto tmpl = engine::Resources::Load<engine::Template>("MainMenuCharacter/" + std::to_string(id));
    if (!tmpl) return nullptr;
    SceneObject* figure = engine::Instantiate(*tmpl, &parent);
    figure->transform().SetLocalPosition(kFigureAt);
    figure->transform().SetLocalScale({kFigureScale, kFigureScale, 1});
    // Set on the new copy, so the template keeps its own state. A figure without this controller
    // is still placed and returned.
    if (auto* c = figure->GetComponent<ResumeCharacterController>()) c->characterState = state;
    return figure;
}

// A world card over a user-interface rectangle; returns the object that scales (the card).
SceneObject* AddCard(const std::string& name, engine::RectTransform* rect, Button* feedback, Transform* parent) {
    // Two levels are used: the follower works on the slot, while the card sprite is a child with a
    // transform of its own. Whatever is parented to the returned card takes on both. kCardHeight
    // comes to about 3.96 units, the height of the card art before any scaling.
    SceneObject* slot = World::Get().Create(name, parent);
    auto* follow = slot->AddComponent<WorldRectFollower>();
    follow->rect = rect;
    follow->pressFeedback = feedback;
    follow->heightAtScaleOne = kCardHeight;
    return AddSprite("Card", "art/menu/card", {0, 0, 0}, -20, &slot->transform());
}

// Lays out a grid of one or two columns, with the buttons under canvas and the cards under world.
// Three ids give 2 columns and (3 + 1) / 2 = 2 rows, so a cell measures 520 x 660.
void BuildCharacterButtons(UiCharacterSelection* menu, Transform& canvas, Transform& world) {
    const std::vector<int> ids = DescribedCharacterIds();
    const int n = static_cast<int>(ids.size());
    // With no characters, rows would come out as 0 and the cell height would be divided by it.
    if (n == 0) return;
    const int cols = n == 1 ? 1 : 2;
    const int rows = (n + cols - 1) / cols;
    // The cards share the middle of the screen between the top and bottom button rows.
    const Vec2 area{1040, 1320};
    const float cellW = area.x / cols, cellH = area.y / rows;
    // The card fills 94% of the cell in whichever direction is tighter and keeps its 480 x 760
    // shape. In a 520 x 660 cell the height allows 620.4 and the width about 774, so the card
    // becomes 620.4 high and about 392 wide.
    const float cardH = std::min(cellH * 0.94f, cellW * 0.94f * 760.0f / 480.0f);
    const Vec2 cardSize{cardH * 480.0f / 760.0f, cardH};
    for (int i = 0; i < n; ++i) {
        const int id = ids[i];
        const int row = i / cols, col = i % cols;
        // A last row with fewer cards is centred.
        const int inRow = std::min(cols, n - row * cols);
        // Spreads the row's cards evenly around x = 0. With three characters the first row gets
        // -260 and 260, and the lone card in the second gets 0.
        const float x = (col - (inRow - 1) * 0.5f) * cellW;
        // Row 0 is the top one. Two rows of 660 land at 350 and -310, the 20 lifting the whole
        // grid a little above the middle.
        const float y = 20 + ((rows - 1) * 0.5f - row) * cellH;
        // With no sprite and a fully transparent colour, the button only takes taps and supplies
        // the rectangle that the card follows.
        Button* b = engine::CreateButton("Character" + std::to_string(id), canvas, kCentre, kCentre, {x, y}, cardSize,
                                         nullptr, engine::Color(1, 1, 1, 0));
        engine::Ref<UiCharacterSelection> ref = menu;
        // The id is captured by value, so each button keeps its own character. Call does not fit
        // here because the method takes an argument.
        engine::BindClick(b, "UiCharacterSelection.OnPlayButtonClick(" + std::to_string(id) + ")", [ref, id] {
            if (ref) ref->OnPlayButtonClick(id);
        });
        // A play badge on the card's foot: the card itself is drawn in the world behind.
        const float badge = std::clamp(cardSize.x * 0.3f, 90.0f, 170.0f);
        // Placing the centre 0.55 of the badge in from the lower right corner leaves a margin of
        // 0.05 of its size. A card 392 wide gives a badge of about 118 and a margin of about 6. A
        // single card is about 784 wide, which would give 235, so the clamp holds it to 170.
        Image* go = engine::CreateImage("Play", b->transform(), {1, 0}, kCentre, {-badge * 0.55f, badge * 0.55f},
                                        {badge, badge}, UiSprite("art/ui/button_pink"));
        // The badge lies over the button, so it must let taps through to it; the arrow does the
        // same.
        go->raycastTarget = false;
        Image* arrow = engine::CreateImage("Icon", go->transform(), kCentre, kCentre, {6, 4}, {badge * 0.7f, badge * 0.7f},
                                           UiSprite("art/ui/icon_play"));
        arrow->raycastTarget = false;
        // The button serves twice: its rectangle places the card, and the button itself is the
        // source of the press feedback. The figure is then hung from the card and not from the
        // slot, so she scales together with the card.
        SceneObject* card = AddCard("CharacterCard" + std::to_string(id), b->GetComponent<engine::RectTransform>(), b,
                                    &world);
        AddFigure(id, card->transform(), CharacterState::Restart);
    }
}

// For decoration only: the picture lets taps through and keeps its proportions, so size is a box
// to fit into, not the exact shape drawn.
Image* AddPicture(const std::string& name, Transform& parent, Vec2 position, Vec2 size, const std::string& sprite) {
    Image* img = engine::CreateImage(name, parent, kCentre, kCentre, position, size, UiSprite(sprite));
    img->raycastTarget = false;
    img->preserveAspect = true;
    return img;
}

// Builds the age pop-up and returns its root hidden. The toggles share one group and report to
// UiWelcome, which also holds the submit button.
SceneObject* BuildWelcome() {
    Image* panel = CreatePopUpFrame("WelcomePopUp", 40, {900, 1100});
    // CreatePopUpFrame returns the panel, but the canvas object above it carries the PopUp
    // component and is what must be shown and hidden. The root is therefore reached through the
    // panel's parent, here and in the other pop-ups.
    SceneObject* popup = &panel->transform().parent()->gameObject();
    Transform& p = panel->transform();
    auto* welcome = popup->AddComponent<UiWelcome>();
    AddPicture("Hello", p, {0, 330}, {340, 340}, "art/menu/loading_emblem");
    // The age question is for the grown-up; the numbers are big enough for either to tap.
    engine::Label* q = engine::CreateTextLabel("Question", p, kCentre, kCentre, {0, 110}, {780, 90}, "welcome.question", 64);
    q->color = engine::Color(0.48f, 0.31f, 0.53f, 1);
    q->raycastTarget = false;
    SceneObject* groupObject = World::Get().Create("Ages", &p);
    groupObject->AddComponent<engine::RectTransform>()->Place(kCentre, kCentre, {0, -110}, {800, 340});
    auto* group = groupObject->AddComponent<engine::ToggleGroup>();
    // The group may stand with no toggle on, so an age can be taken back as well as chosen.
    group->allowSwitchOff = true;
    // Each entry goes into both an object name and a text key: 8plus becomes Age8plus and
    // welcome.age.8plus. Colours are matched to ages by index, so both arrays and the loop's limit
    // of 6 must change together.
    const char* ages[] = {"3", "4", "5", "6", "7", "8plus"};
    const char* colours[] = {"pink", "yellow", "mint", "blue", "lilac", "red"};
    for (int i = 0; i < 6; ++i) {
        // Three columns 250 apart, in rows at 88 and -88. For i = 4, the age 7, the column term is
        // 4 % 3 - 1 = 0 and the row is the lower one, so it sits at 0, -88.
        const Vec2 at{(i % 3 - 1) * 250.0f, (i < 3 ? 1 : -1) * 88.0f};
        Image* base = engine::CreateImage(std::string("Age") + ages[i], groupObject->transform(), kCentre, kCentre, at,
                                          {170, 170}, UiSprite(std::string("art/ui/button_") + colours[i]));
        auto* toggle = base->gameObject().AddComponent<engine::Toggle>();
        engine::Label* number = engine::CreateTextLabel("Number", base->transform(), kCentre, kCentre, {0, 4},
                                                        {170, 170}, std::string("welcome.age.") + ages[i], 92);
        number->bold = true;
        number->color = engine::Color(1, 1, 1, 1);
        number->raycastTarget = false;
        // At 200 the mark reaches 15 beyond the 170 button on each side. It becomes the toggle's
        // graphic below, the part that shows the toggle is on.
        Image* ring = engine::CreateImage("Chosen", base->transform(), kCentre, kCentre, {0, 0}, {200, 200},
                                          UiSprite("art/ui/check"));
        ring->raycastTarget = false;
        toggle->graphic = ring;
        toggle->SetGroup(group);
        engine::Ref<UiWelcome> ref = welcome;
        // The new value is dropped, so the handler is not told which toggle changed or how.
        // UiWelcome can look at ageToggles instead, which is filled in the same order as ages.
        engine::BindToggle(toggle, "UiWelcome.OnAgeValueChanged()", [ref](bool) {
            if (ref) ref->OnAgeValueChanged();
        });
        welcome->ageToggles.emplace_back(toggle);
    }
    Button* submit = CreateRoundButton("Submit", p, kCentre, kCentre, {0, -400}, 220, "mint", "art/ui/icon_yes");
    // Disabled from the start, so that the pop-up cannot be submitted before an age has been
    // picked.
    submit->interactable = false;
    welcome->submitButton = submit;
    engine::BindClick(submit, "UiWelcome.OnAgeSubmitButtonClick()", Call(welcome, &UiWelcome::OnAgeSubmitButtonClick));
    popup->SetActive(false);
    return popup;
}

// One button per language, each showing the language's own name; the chosen one is pink.
SceneObject* BuildLanguageList() {
    // Order 35 puts the list above the settings pop-up, at 30, whose language button leads to it.
    Image* panel = CreatePopUpFrame("LanguageList", 35, {900, 1220});
    SceneObject* popup = &panel->transform().parent()->gameObject();
    Transform& p = panel->transform();
    engine::Label* title =
        engine::CreateTextLabel("Title", p, kCentre, kCentre, {0, 495}, {640, 110}, "language.title", 64);
    title->bold = true;
    title->color = engine::Color(0.48f, 0.31f, 0.53f, 1);
    title->raycastTarget = false;
    auto* list = popup->AddComponent<UiLanguageList>();
    list->normalSprite = UiSprite("art/ui/pill");
    list->chosenSprite = UiSprite("art/ui/pill_chosen");
    const std::vector<engine::Catalogue::Language> languages = engine::Catalogue::Languages();
    for (std::size_t i = 0; i < languages.size(); ++i) {
        // Even indexes go left and odd ones right, and i / 2 drops the remainder to give the row:
        // i = 3 lands at 212, 170. The panel reaches 610 below its middle, so six rows, or twelve
        // languages, fit; a seventh row would be centred at -655.
        const Vec2 at{(i % 2 == 0 ? -1 : 1) * 212.0f, 335.0f - static_cast<float>(i / 2) * 165.0f};
        Button* b = engine::CreateButton("Language_" + languages[i].code, p, kCentre, kCentre, at, {400, 140},
                                         list->normalSprite);
        // CreateLabel takes the finished text where CreateTextLabel takes a key. A language's own
        // name must not change with the language in use.
        engine::Label* name = engine::CreateLabel("Name", b->transform(), kCentre, kCentre, {0, 6}, {350, 100},
                                                  languages[i].name, 52);
        name->color = engine::Color(0.48f, 0.31f, 0.53f, 1);
        name->raycastTarget = false;
        // buttonImages and codes run in parallel: entry i of both belongs to the same language, so
        // they must be filled together.
        list->buttonImages.emplace_back(b->GetComponent<Image>());
        list->codes.push_back(languages[i].code);
        engine::Ref<UiLanguageList> ref = list;
        const std::string code = languages[i].code;
        // The closure owns a copy of the code, since the languages vector is gone once this
        // function returns.
        engine::BindClick(b, "UiLanguageList.ChooseLanguage(" + code + ")", [ref, code] {
            if (ref) ref->ChooseLanguage(code);
        });
    }
    Button* close = CreateRoundButton("Close", p, {1, 1}, kCentre, {-40, -40}, 170, "red", "art/ui/icon_close");
    engine::BindClick(close, "UiLanguageList.OnCloseButtonClick()", Call(list, &UiLanguageList::OnCloseButtonClick));
    // UiLanguageList hides the pop-up itself when it wakes.
    return popup;
}

// Builds the settings pop-up and, with it, the language list it opens. The gate is passed in as a
// plain function, so this code need not know the gate object.
SceneObject* BuildSettings(std::function<void(std::function<void()>)> askGrownUp) {
    Image* panel = CreatePopUpFrame("SettingsCanvas", 30, {900, 1400});
    SceneObject* popup = &panel->transform().parent()->gameObject();
    Transform& p = panel->transform();
    const engine::Color ink(0.48f, 0.31f, 0.53f, 1);
    AddPicture("Gear", p, {0, 590}, {130, 130}, "art/ui/icon_gear");
    engine::Label* title = engine::CreateTextLabel("Title", p, kCentre, kCentre, {0, 470}, {620, 90}, "settings.title", 60);
    title->bold = true;
    title->color = ink;
    title->raycastTarget = false;
    // Makes one row, an icon on the left and a switch on the right, and returns the toggle with
    // the image on the same object. UiSettings needs both: the toggle for the value and the image
    // to swap between onSprite and offSprite. Each switch is created with the on picture whatever
    // its stored value.
    const auto addSwitch = [&](const std::string& name, float y, const std::string& icon) {
        AddPicture(name + "Icon", p, {-200, y}, {170, 170}, icon);
        Image* img = engine::CreateImage(name + "Toggle", p, kCentre, kCentre, {150, y}, {300, 150},
                                         UiSprite("art/ui/switch_on"));
        return std::pair{img->gameObject().AddComponent<engine::Toggle>(), img};
    };
    auto [music, musicImage] = addSwitch("Music", 320, "art/ui/icon_music");
    auto [sound, soundImage] = addSwitch("Sound", 140, "art/ui/icon_sound");
    auto [adverts, advertsImage] = addSwitch("Adverts", -40, "art/ui/icon_adverts");
    // A word as well as a picture: this switch is for the grown-ups.
    engine::Label* advertsText = engine::CreateTextLabel("AdvertsLabel", p, kCentre, kCentre, {-200, -150}, {300, 56},
                                                         kConsentSwitchTextKey, 40);
    advertsText->bold = true;
    advertsText->color = engine::Color(0.48f, 0.31f, 0.53f, 1);
    advertsText->raycastTarget = false;
    auto* settings = popup->AddComponent<UiSettings>();
    settings->musicToggle = music;
    settings->soundToggle = sound;
    settings->adsToggle = adverts;
    settings->musicToggleImage = musicImage;
    settings->soundToggleImage = soundImage;
    settings->adsToggleImage = advertsImage;
    settings->onSprite = UiSprite("art/ui/switch_on");
    settings->offSprite = UiSprite("art/ui/switch_off");
    // The parameter is this function's own copy, so moving it leaves the caller's askGrownUp
    // intact for its later uses.
    settings->askGrownUp = std::move(askGrownUp);
    // The language button names the language shown, in that language.
    Button* language = engine::CreateButton("Language", p, kCentre, kCentre, {0, -300}, {640, 150},
                                            UiSprite("art/ui/pill"));
    AddPicture("Globe", language->transform(), {-230, 6}, {120, 120}, "art/ui/icon_language")->raycastTarget = false;
    engine::Label* languageName = engine::CreateTextLabel("Name", language->transform(), kCentre, kCentre, {55, 6},
                                                          {420, 110}, "language.name", 56);
    languageName->bold = true;
    languageName->color = ink;
    languageName->raycastTarget = false;
    // The list is a separate root with its own canvas, not a child of this panel, so the settings
    // reach it only through this field.
    settings->languageList = BuildLanguageList();
    engine::BindClick(language, "UiSettings.OnLanguageButtonClick()", Call(settings, &UiSettings::OnLanguageButtonClick));
    Button* rate = CreateRoundButton("RateUs", p, kCentre, kCentre, {-250, -500}, 180, "yellow", "art/ui/icon_star");
    Button* more = CreateRoundButton("MoreApps", p, kCentre, kCentre, {0, -500}, 180, "blue", "art/ui/icon_apps");
    Button* share = CreateRoundButton("Share", p, kCentre, kCentre, {250, -500}, 180, "mint", "art/ui/icon_share");
    Button* close = CreateRoundButton("Close", p, {1, 1}, kCentre, {-40, -40}, 170, "red", "art/ui/icon_close");
    engine::BindClick(rate, "UiSettings.RateUsButtonClick()", Call(settings, &UiSettings::RateUsButtonClick));
    engine::BindClick(more, "UiSettings.MoreAppsButtonClick()", Call(settings, &UiSettings::MoreAppsButtonClick));
    engine::BindClick(share, "UiSettings.ShareApplication()", Call(settings, &UiSettings::ShareApplication));
    engine::BindClick(close, "UiSettings.OnCloseButtonClick()", Call(settings, &UiSettings::OnCloseButtonClick));
    // UiSettings hides the pop-up itself when it wakes.
    return popup;
}

SceneObject* BuildExit() {
    Image* panel = CreatePopUpFrame("ExitPopUp", 50, {820, 820});
    SceneObject* popup = &panel->transform().parent()->gameObject();
    Transform& p = panel->transform();
    AddPicture("Door", p, {0, 195}, {300, 300}, "art/ui/icon_exit");
    engine::Label* question = engine::CreateTextLabel("Question", p, kCentre, kCentre, {0, -30}, {720, 110}, "exit.question", 60);
    question->color = engine::Color(0.48f, 0.31f, 0.53f, 1);
    question->raycastTarget = false;
    // ExitPopUp receives its two buttons as fields, and no click is bound to them here, unlike the
    // buttons of the other pop-ups.
    auto* exit = popup->AddComponent<ExitPopUp>();
    exit->yesButton = CreateRoundButton("Yes", p, kCentre, kCentre, {-190, -250}, 220, "mint", "art/ui/icon_yes");
    exit->noButton = CreateRoundButton("No", p, kCentre, kCentre, {190, -250}, 220, "red", "art/ui/icon_close");
    popup->SetActive(false);
    return popup;
}

// Builds the choice between starting a character afresh and going on with the saved one. The world
// cards and the button canvas hang from one screen object, so switching that object on or off
// covers both.
SceneObject* BuildResume(SceneObject* menu) {
    SceneObject* screen = World::Get().Create("ResumeCanvas");
    auto* resume = screen->AddComponent<UiResume>();
    resume->characterSelectionCanvas = menu;
    engine::Canvas* canvas = engine::CreateCanvas("ResumeButtons", 5, &screen->transform());
    Transform& c = canvas->transform();
    // Builds one side of the screen: a card with room for a figure, and a button below it. With x
    // at -270 and 270 and areas 500 wide, the sides span -520 to -20 and 20 to 520, leaving a gap
    // of 40. Capturing by reference is fine as half is only called within this function; the click
    // action made by Call holds its own Ref.
    const auto half = [&](const std::string& name, float x, const std::string& colour, const std::string& icon,
                          const char* action, void (UiResume::*op)()) {
        engine::RectTransform* area = engine::CreateRect(name + "Area", c, kCentre, kCentre, {x, 120}, {500, 800});
        SceneObject* slot = World::Get().Create(name + "Slot", &screen->transform());
        auto* follow = slot->AddComponent<WorldRectFollower>();
        follow->rect = area;
        follow->heightAtScaleOne = kCardHeight;
        // Kept apart from the slot, which the follower controls, so UiResume can work on this half
        // through its own transform.
        SceneObject* halfObject = World::Get().Create(name, &slot->transform());
        AddSprite("Card", "art/menu/card", {0, 0, 0}, -20, &halfObject->transform());
        // An empty holder with the same offset and scale that AddFigure uses. A figure put in it
        // at local zero and scale one matches those on the menu cards.
        SceneObject* parent = World::Get().Create(name + "Parent", &halfObject->transform());
        parent->transform().SetLocalPosition(kFigureAt);
        parent->transform().SetLocalScale({kFigureScale, kFigureScale, 1});
        Button* b = CreateRoundButton(name + "Button", c, kCentre, kCentre, {x, -430}, 230, colour, icon);
        engine::BindClick(b, action, Call(resume, op));
        return std::pair{halfObject, parent};
    };
    auto [restart, restartParent] = half("RestartCharacter", -270, "yellow", "art/ui/icon_restart",
                                         "UiResume.RestartCharacterButtonClick()", &UiResume::RestartCharacterButtonClick);
    auto [saved, savedParent] = half("ResumeCharacter", 270, "mint", "art/ui/icon_play",
                                     "UiResume.ResumeCharacterButtonClick()", &UiResume::ResumeCharacterButtonClick);
    resume->restartCharacter = restart;
    resume->restartCharacterParent = restartParent;
    resume->resumeCharacter = saved;
    resume->resumeCharacterParent = savedParent;
    Button* back = CreateRoundButton("Exit", c, {0, 1}, {0, 1}, {40, -40}, 190, "pink", "art/ui/icon_back");
    engine::BindClick(back, "UiResume.OnExitButtonClick()", Call(resume, &UiResume::OnExitButtonClick));
    // The back key leaves this screen the way its back button does: back to the characters.
    screen->AddComponent<PopUp>()->onBackKey = Call(resume, &UiResume::OnExitButtonClick);
    // Hidden last, once the fields, clicks and back key are all in place.
    screen->SetActive(false);
    return screen;
}

}  // namespace

// The menu "MainMenu": one big card per character, settings and exit at the top, gallery and
// more apps at the bottom; the welcome, settings and exit pop-ups; the resume screen.
void BuildMenuScene() {
    AddMainCamera();
    AddSprite("MenuBackdrop", "art/menu/backdrop", {0, 0, 5}, -100);

    // The gate's canvas has order 90, above the exit (50), welcome (40), language (35) and
    // settings (30) pop-ups, so it can open over any of them.
    SceneObject* gateObject = BuildGrownUpsGate();
    const auto askGrownUp = GrownUpsGateAsker(gateObject);
    // The promotion pop-up opens over this menu; its yes button asks this gate.
    AdInHouse::grownUpsGate = askGrownUp;
    // The ad network's consent question is a grown-up's: asked behind this gate, saying why.
    engine::Ref<GrownUpsGate> gateRef = gateObject->GetComponent<GrownUpsGate>();
    // This one is written out because the function from GrownUpsGateAsker has no way to pass a
    // reason. The member is static and can outlive the scene, hence the Ref: once the gate is
    // gone, passed is dropped without being run. Building the menu again replaces it.
    AdManager::grownUpsGate = [gateRef](std::function<void()> passed) {
        if (gateRef) gateRef->Ask(std::move(passed), kConsentGateTextKey);
    };
    // Built first so that a foreign stored switch value is settled before the music starts.
    SceneObject* settings = BuildSettings(askGrownUp);

    SceneObject* menuObject = World::Get().Create("CharacterSelection");
    auto* menu = menuObject->AddComponent<UiCharacterSelection>();
    menu->askGrownUp = askGrownUp;
    engine::Canvas* canvas = engine::CreateCanvas("MenuCanvas", 0, &menuObject->transform());
    Transform& c = canvas->transform();
    // Buttons go under the canvas and cards under menuObject itself. Both are below menuObject, so
    // hiding it takes the cards away along with the buttons.
    BuildCharacterButtons(menu, c, menuObject->transform());

    // Pivot and anchor are the same corner, so the offset is the clear margin: this button keeps
    // 40 from the left and top edges. The pop-ups' close buttons use a centre pivot instead and
    // overhang their panel's corner by 85 - 40 = 45.
    Button* exit = CreateRoundButton("Exit", c, {0, 1}, {0, 1}, {40, -40}, 190, "red", "art/ui/icon_exit");
    Button* gear = CreateRoundButton("Settings", c, {1, 1}, {1, 1}, {-40, -40}, 190, "lilac", "art/ui/icon_gear");
    Button* gallery = CreateRoundButton("Gallery", c, {0, 0}, {0, 0}, {50, 50}, 240, "yellow", "art/ui/icon_gallery");
    Button* more = CreateRoundButton("MoreApps", c, {1, 0}, {1, 0}, {-50, 50}, 240, "blue", "art/ui/icon_apps");
    engine::BindClick(exit, "UiCharacterSelection.OnExitButtonClick()", Call(menu, &UiCharacterSelection::OnExitButtonClick));
    engine::BindClick(gear, "UiCharacterSelection.OnSettingsButtonClick()",
                      Call(menu, &UiCharacterSelection::OnSettingsButtonClick));
    // The gallery has a canvas of its own: the menu's is hidden while it shows.
    engine::Canvas* galleryCanvas = engine::CreateCanvas("GalleryCanvas", 5);
    // The panel is given menuObject because it lies outside that object and could not otherwise
    // reach the menu.
    menu->galleryPanel = BuildGalleryPanel(galleryCanvas->transform(), menuObject, askGrownUp);
    engine::BindClick(gallery, "UiCharacterSelection.OnGalleryButtonClick()",
                      Call(menu, &UiCharacterSelection::OnGalleryButtonClick));
    engine::BindClick(more, "UiCharacterSelection.MoreAppsButtonClick()",
                      Call(menu, &UiCharacterSelection::MoreAppsButtonClick));

    // Kept in a local because two parts share this one pop-up: the menu's exit button and the
    // system back button.
    SceneObject* exitPopUp = BuildExit();
    menu->settingsCanvas = settings;
    menu->exitPopUp = exitPopUp;
    menu->welcomePopUp = BuildWelcome();
    menu->resumeCanvas = BuildResume(menuObject);

    // A root of its own, not a child of menuObject, so the back key handler stays active while the
    // menu is hidden.
    SceneObject* back = World::Get().Create("SystemBackButton");
    back->AddComponent<HomeScreenSystemBackButtonHandeler>()->quitGamePop = exitPopUp;
}

}  // namespace tresselle
