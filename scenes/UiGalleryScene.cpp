/*
 * Builds one scene that shows the toolkit's widgets, fills, fonts and navigation on a single
 * column. PrepareUiGallery loads fonts, pictures and texts into the shared Resources, and
 * BuildUiGallery then reads them without checking, so preparation has to succeed before the scene
 * is built. Widgets are placed by hand from the column's top left corner, with y growing more
 * negative downwards, so moving one section means shifting those below it. After the build, the
 * widgets' listeners and FillAnimator keep the labels in step with what is shown.
 */
#include "scenes/UiGalleryScene.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/text/FontCatalog.h"
#include "game/content/Content.h"
#include "game/content/TextIds.h"
#include "game/types/Enums.h"

namespace tt::scenes {
namespace {

using namespace tt::ui;

// Shared by preparation, the scene build and the language drop-down's listener. Both arrays are
// indexed by the EnumLanguages value, which is also the option index in the drop-down.
struct Resources {
  const FontChain* pixel = nullptr;
  const FontChain* cjk = nullptr;
  const FontChain* dyslexic = nullptr;
  std::shared_ptr<Sprite> ball, cover, avatar;
  std::array<std::string, 14> languageLines;
  std::array<std::string, 14> languageNames;
  std::string caption;
  bool ready = false;
};

// The static is created on the first call and lives until the program ends, so listeners may read
// it long after BuildUiGallery has returned.
Resources& R() {
  static Resources r;
  return r;
}

constexpr Color kInk{0.95f, 0.95f, 0.97f, 1};
constexpr Color kDim{0.6f, 0.62f, 0.68f, 1};
constexpr Color kPanel{0.16f, 0.17f, 0.21f, 1};

// Spins the radial fill and pulses the horizontal one, so the gallery shows the fills moving.
class FillAnimator : public Component {
 public:
  Image* radial = nullptr;
  Image* bar = nullptr;
  Text* readout = nullptr;
  void Update() override {
    const float t = static_cast<float>(Time::time);
    // Half plus half a sine keeps the amount within 0 and 1. At t = 0 the radial fill is 0.5 + 0.5
    // * sin(-0.1), about 0.45, so the readout says "45 %".
    if (radial) radial->SetFillAmount(0.5f + 0.5f * std::sin(t * 0.8f - 0.1f));
    if (bar) bar->SetFillAmount(0.5f + 0.5f * std::sin(t * 0.5f));
    // A label whose text changes only when the shown number changes.
    if (readout && radial) readout->SetText(std::to_string(static_cast<int>(std::lround(radial->fillAmount() * 100))) + " %");
  }
};

// The text doubles as the object's name. A null font means the pixel chain, which is why Resources
// must be filled before the first label is made.
Text* Label(Scene& s, GameObject* parent, const std::string& text, Vector2 at, Vector2 size, float fontSize = 34,
            Color color = kDim, const FontChain* font = nullptr) {
  Text* t = CreateText(s, parent, text, text, font ? font : R().pixel, fontSize, color);
  RectOf(t->gameObject())->Set({0, 1}, {0, 1}, {0, 1}, at, size);
  t->verticalAlignment = VerticalAlign::Middle;
  t->wrap = false;
  return t;
}

void PlaceTopLeft(GameObject* go, Vector2 at, Vector2 size) { RectOf(go)->Set({0, 1}, {0, 1}, {0, 1}, at, size); }

}  // namespace

bool PrepareUiGallery(const std::string& assetsDir, const game::Content& content, std::string* error) {
  Resources& r = R();
  // Starts from empty, so nothing from an earlier preparation survives into this one, even if a
  // later step fails.
  r = Resources{};
  TextEngine& engine = TextEngine::Get();
  if (!LoadFontChains(engine, assetsDir, error)) return false;
  r.pixel = engine.Chain(kPixelChain);
  r.cjk = engine.Chain(kCjkChain);
  r.dyslexic = engine.Chain(kDyslexicChain);
  // A catalogue can load and still lack a chain by one of these names, so each pointer is checked
  // here; the build uses them unchecked.
  if (!r.pixel || !r.cjk || !r.dyslexic) {
    if (error) *error = "the font catalogue lacks one of the chains pixel, cjk and dyslexic";
    return false;
  }
  // Pairs each file with the Resources slot it fills, so one loop can load them all and stop at
  // the first that fails.
  struct Picture {
    const char* path;
    std::shared_ptr<Sprite>* into;
  } pictures[] = {{"art/playfield/ball.svg", &r.ball}, {"art/covers/sunrise.svg", &r.cover}, {"art/avatars/mia.svg", &r.avatar}};
  for (const Picture& p : pictures) {
    *p.into = Sprite::Load(assetsDir + "/" + p.path, 100.0f, error);
    if (!*p.into) return false;
  }
  // Writes the error itself, so callers only have to return false on null.
  auto text = [&](const char* id) -> const game::TextSO* {
    const game::TextSO* t = content.FindText(id);
    if (!t && error) *error = std::string("text id \"") + id + "\" is not in the texts";
    return t;
  };
  const game::TextSO* line = text(game::text_ids::kWinNowAvailable);
  if (!line) return false;
  const game::TextSO* caption = text(game::text_ids::kMusicEnterList);
  if (!caption) return false;
  r.caption = caption->GetText(game::EnumLanguages::English);
  for (int i = 0; i < 14; ++i) {
    const game::TextSO* name = text(game::text_ids::kLanguageNames[i]);
    if (!name) return false;
    // One index picks both the name's text id and the language, so kLanguageNames must follow the
    // order of EnumLanguages. Each name is read in its own language, as is the sentence after it.
    const auto language = static_cast<game::EnumLanguages>(i);
    r.languageNames[static_cast<size_t>(i)] = name->GetText(language);
    r.languageLines[static_cast<size_t>(i)] = name->GetText(language) + ": " + line->GetText(language);
  }
  r.ready = true;
  return true;
}

void RegisterUiGallery() { SceneManager::Instance().Register(kUiGalleryScene, "ui-gallery", BuildUiGallery); }

void BuildUiGallery(Scene& s) {
  const Resources& r = R();
  auto* camera = s.CreateGameObject("Main Camera")->AddComponent<Camera>();
  camera->backgroundColor = {0.08f, 0.08f, 0.1f, 1};
  EventSystem* events = CreateEventSystem(s);

  // Portrait design at 1080 x 1920, fitted by height, so a landscape window shows it as a column.
  Canvas* canvas = CreateCanvas(s, "Gallery Canvas", {1080, 1920}, 1.0f);
  GameObject* column = CreateImage(s, canvas->gameObject(), "Column", kPanel)->gameObject();
  // The anchors span the canvas from bottom to top, so a height of 0 means exactly the canvas
  // height, while the width stays 1080 around the centre.
  RectOf(column)->Set({0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {1080, 0});
  GameObject* root = column;

  Label(s, root, "UI gallery", {40, -20}, {1000, 80}, 56, kInk);

  // Buttons: normal, focused, disabled, and one that counts its clicks.
  Label(s, root, "Buttons", {40, -110}, {400, 50});
  Button* normal = CreateButton(s, root, "Button Normal", "Normal", r.pixel, 36);
  PlaceTopLeft(normal->gameObject(), {40, -165}, {230, 90});
  Button* focused = CreateButton(s, root, "Button Focused", "Focused", r.pixel, 36);
  PlaceTopLeft(focused->gameObject(), {290, -165}, {230, 90});
  Button* disabled = CreateButton(s, root, "Button Disabled", "Disabled", r.pixel, 36);
  PlaceTopLeft(disabled->gameObject(), {540, -165}, {230, 90});
  disabled->SetInteractable(false);
  Button* counter = CreateButton(s, root, "Button Counter", "Clicks: 0", r.pixel, 36);
  PlaceTopLeft(counter->gameObject(), {790, -165}, {250, 90});
  // Relies on CreateButton naming its label child "Text"; the chain has no null checks, so a
  // renamed child would break the build here.
  Text* counterText = counter->gameObject()->transform().Find("Text")->gameObject()->GetComponent<Text>();
  // The count has to outlive this function, so the listener shares ownership of it. It is raised
  // before it is printed: the first click shows "Clicks: 1".
  auto clicks = std::make_shared<int>(0);
  counter->onClick.Add(counter, [counterText, clicks] { counterText->SetText("Clicks: " + std::to_string(++*clicks)); });

  // Toggles on, off and disabled.
  Label(s, root, "Toggles", {40, -270}, {400, 50});
  Toggle* on = CreateToggle(s, root, "Toggle On", "On", r.pixel, 36);
  PlaceTopLeft(on->gameObject(), {40, -320}, {300, 80});
  Toggle* off = CreateToggle(s, root, "Toggle Off", "Off", r.pixel, 36);
  PlaceTopLeft(off->gameObject(), {370, -320}, {300, 80});
  off->SetIsOnWithoutNotify(false);
  Toggle* offDisabled = CreateToggle(s, root, "Toggle Disabled", "Disabled", r.pixel, 36);
  PlaceTopLeft(offDisabled->gameObject(), {700, -320}, {340, 80});
  offDisabled->SetInteractable(false);

  // Sliders and a scroll bar.
  Label(s, root, "Slider", {40, -420}, {300, 50});
  Slider* slider = CreateSlider(s, root, "Slider");
  PlaceTopLeft(slider->gameObject(), {260, -415}, {560, 60});
  // The range is set before the value, so 30 is placed on a scale of 0 to 100.
  slider->SetRange(0, 100);
  slider->wholeNumbers = true;
  slider->SetValueWithoutNotify(30);
  // The value above was set without notifying, so the listener has not run and the label must
  // start with the same "30".
  Text* sliderValue = Label(s, root, "30", {850, -420}, {190, 50}, 34, kInk);
  slider->onValueChanged.Add(sliderValue, [sliderValue](float v) { sliderValue->SetText(std::to_string(static_cast<int>(v))); });
  Label(s, root, "Disabled", {40, -495}, {300, 50});
  Slider* sliderOff = CreateSlider(s, root, "Slider Disabled");
  PlaceTopLeft(sliderOff->gameObject(), {260, -490}, {560, 60});
  sliderOff->SetValueWithoutNotify(0.7f);
  sliderOff->SetInteractable(false);
  Label(s, root, "Scrollbar", {40, -570}, {300, 50});
  Scrollbar* bar = CreateScrollbar(s, root, "Scrollbar", false);
  PlaceTopLeft(bar->gameObject(), {260, -580}, {560, 36});
  bar->SetSize(0.25f);
  bar->SetValueWithoutNotify(0.4f);

  // Drop-downs: the languages, named in their own language.
  Label(s, root, "Drop-down", {40, -650}, {300, 50});
  Dropdown* languages = CreateDropdown(s, root, "Dropdown Language", r.pixel, 34);
  PlaceTopLeft(languages->gameObject(), {260, -640}, {560, 80});
  for (int i = 0; i < 14; ++i) {
    // The drop-down draws every item in one font: the CJK names come from the CJK chain's Latin too.
    languages->options.push_back({r.languageNames[static_cast<size_t>(i)], nullptr});
  }
  // The open list and the closed caption hold separate fonts; both need the CJK chain, or a chosen
  // Chinese name would be drawn differently from its row.
  languages->itemFont = r.cjk;
  languages->captionText->SetFont(r.cjk);
  languages->itemHeight = 64;
  // Six rows of 64 make the open list 384 high, while all 14 need 896, so the rest is reached by
  // scrolling. The 64 must match itemHeight.
  RectOf(languages->templateRect->gameObject())->SetSizeDelta({0, 6 * 64});
  Text* chosen = Label(s, root, "English", {850, -650}, {190, 50}, 30, kInk, r.cjk);
  // Looks the name up by option index, which works because the options were added in the order of
  // languageNames.
  languages->onValueChanged.Add(chosen, [chosen](int v) { chosen->SetText(R().languageNames[static_cast<size_t>(v)]); });

  // Images: a picture, a radial fill and a horizontal fill, with a label that follows the fill.
  Label(s, root, "Images", {40, -740}, {300, 50});
  Image* ball = CreateImage(s, root, "Image Ball", {1, 1, 1, 1}, r.ball);
  PlaceTopLeft(ball->gameObject(), {40, -795}, {150, 150});
  Image* cover = CreateImage(s, root, "Image Cover Radial", {1, 1, 1, 1}, r.cover);
  PlaceTopLeft(cover->gameObject(), {220, -795}, {150, 150});
  cover->type = ImageType::Filled;
  cover->fillMethod = FillMethod::Radial360;
  // Agrees with the "65 %" label below until FillAnimator's first update replaces both.
  cover->SetFillAmount(0.65f);
  Image* avatar = CreateImage(s, root, "Image Avatar Tinted", {0.6f, 0.85f, 1.0f, 0.8f}, r.avatar);
  PlaceTopLeft(avatar->gameObject(), {400, -795}, {150, 150});
  Image* barBack = CreateImage(s, root, "Fill Back", {0.3f, 0.3f, 0.34f, 1});
  PlaceTopLeft(barBack->gameObject(), {580, -840}, {440, 60});
  Image* barFill = CreateImage(s, barBack->gameObject(), "Image Horizontal Fill", {0.95f, 0.6f, 0.2f, 1});
  // Stretched over its backing bar, so the fill reads as a share of it: 0.4 of 440 is 176 units.
  RectOf(barFill->gameObject())->Stretch();
  barFill->type = ImageType::Filled;
  barFill->fillMethod = FillMethod::Horizontal;
  barFill->SetFillAmount(0.4f);
  Text* percent = Label(s, root, "65 %", {580, -910}, {440, 40}, 30, kInk);
  auto* animator = s.CreateGameObject("Fill Animator")->AddComponent<FillAnimator>();
  animator->radial = cover;
  animator->bar = barFill;
  animator->readout = percent;

  // One line in each language, in its language's font; wrapped and shrunk to fit their box.
  Label(s, root, "Languages", {40, -960}, {400, 50});
  for (int i = 0; i < 14; ++i) {
    // Treats Chinese and every later enum value as CJK, so a language added after it would also
    // get the CJK chain.
    const bool cjk = i >= static_cast<int>(game::EnumLanguages::Chinese);
    Text* line = CreateText(s, root, "Language " + std::to_string(i), r.languageLines[static_cast<size_t>(i)],
                            cjk ? r.cjk : r.pixel, 30, kInk);
    // Lines are 46 apart and 44 high. The last, i = 13, starts at -1608 and ends at -1652, just
    // above the dyslexic line at -1660; a fifteenth would overlap it.
    PlaceTopLeft(line->gameObject(), {40, -1010.0f - 46.0f * static_cast<float>(i)}, {1000, 44});
    // With wrapping off, a line too long for the 1000 wide box shrinks from 30 towards 14 instead
    // of breaking.
    line->autoSize = true;
    line->minSize = 14;
    line->maxSize = 30;
    line->wrap = false;
    line->verticalAlignment = VerticalAlign::Middle;
  }
  Text* dyslexic = CreateText(s, root, "Dyslexic", "The dyslexia-friendly font: " + r.caption, r.dyslexic, 30, kInk);
  PlaceTopLeft(dyslexic->gameObject(), {40, -1660}, {1000, 44});
  dyslexic->autoSize = true;
  dyslexic->minSize = 14;
  dyslexic->maxSize = 30;
  dyslexic->wrap = false;

  // A scroll view of numbered rows, dragged, wheeled or moved by its scroll bar.
  Label(s, root, "Scroll view", {40, -1715}, {300, 50});
  // The content height is 20 rows of 60, so the row count and the spacing in the loop below must
  // change together with it.
  ScrollRect* scroll = CreateScrollView(s, root, "Scroll View", 20 * 60.0f);
  PlaceTopLeft(scroll->gameObject(), {260, -1710}, {780, 190});
  Button* firstRow = nullptr;
  Button* previous = nullptr;
  for (int i = 0; i < 20; ++i) {
    Button* row = CreateButton(s, scroll->content->gameObject(), "Row " + std::to_string(i + 1), "Row " + std::to_string(i + 1),
                               r.pixel, 30);
    // Rows stretch with the content's width, less 16. The last one starts at -1144 and ends at
    // -1196, inside the 1200 high content.
    RectOf(row->gameObject())->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, -60.0f * static_cast<float>(i) - 4}, {-16, 52});
    row->colors.normalColor = {0.85f, 0.88f, 0.95f, 1};
    row->navigation.mode = Navigation::Mode::Explicit;
    if (previous) {
      // Links neighbours both ways, so focus can walk the whole list; the first row's way up is
      // set further down.
      previous->navigation.selectOnDown = row;
      row->navigation.selectOnUp = previous;
    }
    if (!firstRow) firstRow = row;
    previous = row;
  }

  // Explicit navigation over the widgets, in reading order; the disabled ones are passed over.
  Selectable* order[] = {normal, focused, disabled, counter, on, off, offDisabled, slider, sliderOff, bar, languages, firstRow};
  for (size_t i = 0; i < std::size(order); ++i) {
    order[i]->navigation.mode = Navigation::Mode::Explicit;
    if (i + 1 < std::size(order)) order[i]->navigation.selectOnDown = order[i + 1];
    if (i > 0) order[i]->navigation.selectOnUp = order[i - 1];
  }
  // The null pads the shorter row to four and ends the loop below. In the second row, "Off" gets
  // "On" on its left and "Disabled" on its right; the row's ends get no link outwards.
  const Selectable* rowLeft[][4] = {{normal, focused, disabled, counter}, {on, off, offDisabled, nullptr}};
  for (const auto& row : rowLeft)
    for (int i = 0; i < 4 && row[i]; ++i) {
      auto* s0 = const_cast<Selectable*>(row[i]);
      if (i + 1 < 4 && row[i + 1]) s0->navigation.selectOnRight = const_cast<Selectable*>(row[i + 1]);
      if (i > 0) s0->navigation.selectOnLeft = const_cast<Selectable*>(row[i - 1]);
    }
  // The "Focused" button starts with the focus, so a screenshot shows the focused state.
  events->SetSelectedGameObject(focused->gameObject());
}

}  // namespace tt::scenes
