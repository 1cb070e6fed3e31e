/*
 * Builds the timing and key rows of a settings page and the two covering screens they open, and
 * ties widgets, panels and click handlers together. BuildTimingRows is the entry: it makes the
 * settings component and the rows first, then both screens, which take the input settings and
 * their opening button from the half-filled TimingParts. Maker carries the scene and the wiring
 * through the helpers. Both screens start inactive. The caller afterwards chains the returned
 * column, calls LinkSideButtons, and calls BringScreensToFront once its own widgets exist.
 */
#include "scenes/CalibrationScreen.h"

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "game/content/Content.h"
#include "game/settings/CalibrationPanel.h"
#include "game/settings/ControlsPanel.h"
#include "game/settings/InputSettingsManager.h"
#include "game/settings/OffsetRows.h"
#include "game/settings/TextLanguage.h"

namespace tt::scenes {
namespace {

using namespace tt::game;
using namespace tt::ui;

constexpr Color kInk{0.95f, 0.95f, 0.97f, 1};
constexpr Color kBackground{0.1f, 0.11f, 0.15f, 1};
constexpr Color kButton{0.18f, 0.19f, 0.24f, 1};
// MakeButton compares against this exact colour to pick dark words, so a button in a slightly
// different orange would get the light words and the blue focus colours.
constexpr Color kAccent{0.98f, 0.62f, 0.22f, 1};
constexpr Color kPad{0.2f, 0.34f, 0.5f, 1};

// Holds references only, so it must not outlive the scene and the wiring it was made from. The
// click handlers capture panels, not the Maker, which is gone once the rows are built.
struct Maker {
  Scene& scene;
  const TimingWiring& w;

  // Without a localize function the text comes back untouched, so a label created with empty words
  // stays blank.
  ui::Text* Label(ui::Text* t, const char* id) const { return w.localize ? w.localize(t, id) : t; }

  // A label whose words the code sets: it follows the font only.
  ui::Text* Dynamic(ui::Text* t) const {
    t->gameObject()->AddComponent<TextLanguage>();
    // The list keeps a raw pointer, so it must not be used once the scene's texts are destroyed.
    if (w.fontFollowers) w.fontFollowers->push_back(t);
    return t;
  }

  // The button must have a child named "Text" that holds a Text component, as the ones from
  // CreateButton do; neither step is checked for null.
  static ui::Text* TextOf(Button* b) {
    return b->gameObject()->transform().Find("Text")->gameObject()->GetComponent<ui::Text>();
  }

  // A null id leaves the words empty for the caller, who either sets a symbol such as "+" or
  // passes the text to Dynamic so that a panel can write it.
  Button* MakeButton(GameObject* parent, const std::string& name, const char* id, Color color = kButton) const {
    Button* b = CreateButton(scene, parent, name, "", w.font, w.fontSize);
    b->colors.normalColor = color;
    ui::Text* t = TextOf(b);
    // Dark words on the accent colour, light ones on the plain buttons, whose focus is a deeper blue
    // than the toolkit's pale one so the light words stay readable on it.
    t->color = color == kAccent ? Color{0.1f, 0.1f, 0.12f, 1} : kInk;
    if (color != kAccent) {
      b->colors.selectedColor = {0.24f, 0.38f, 0.66f, 1};
      b->colors.highlightedColor = {0.26f, 0.28f, 0.36f, 1};
      b->colors.pressedColor = {0.16f, 0.26f, 0.46f, 1};
    }
    // Long translations shrink to fit the button, down to 16 from the page's size (30 by default).
    t->autoSize = true;
    t->minSize = 16;
    t->maxSize = w.fontSize;
    if (id) Label(t, id);
    return b;
  }

  // Returns the empty right-hand area for the caller to fill. Anchors are fractions of the page
  // counted from its bottom, so row r lies between 1 - (r + 1) / n and 1 - r / n. With seven rows
  // a page, firstRow 2 and index 1, r is 3 and the row spans about 0.429 to 0.571. rowsPerPage
  // must be above zero.
  GameObject* Row(int index, const char* id) const {
    GameObject* row = CreateUiObject(scene, std::string("Row ") + id, w.page);
    const float n = static_cast<float>(w.rowsPerPage);
    const float top = 1.0f - static_cast<float>(w.firstRow + index) / n;
    RectOf(row)->Set({0.05f, top - 1.0f / n}, {0.95f, top}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    ui::Text* label = CreateText(scene, row, "Label", "", w.font, w.fontSize, kInk);
    RectOf(label->gameObject())->Set({0, 0}, {0.48f, 1}, {0, 0.5f}, {0, 0}, {0, 0});
    label->verticalAlignment = VerticalAlign::Middle;
    label->autoSize = true;
    label->minSize = 18;
    label->maxSize = w.fontSize;
    Label(label, id);
    GameObject* control = CreateUiObject(scene, "Control", row);
    // The control takes only the middle 60 percent of the row's height, which keeps the buttons of
    // neighbouring rows apart.
    RectOf(control)->Set({0.52f, 0.2f}, {1, 0.8f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    return control;
  }

  // Minus, value, plus.
  void Stepper(GameObject* area, const std::string& name, Button*& minus, ui::Text*& value, Button*& plus) const {
    // The results go straight into the caller's pointers. Minus and plus take 24 percent of the
    // width at either end and the value the 52 percent between them.
    minus = MakeButton(area, name + " Minus", nullptr);
    TextOf(minus)->SetText("-");
    RectOf(minus->gameObject())->Set({0, 0}, {0.24f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    plus = MakeButton(area, name + " Plus", nullptr);
    TextOf(plus)->SetText("+");
    RectOf(plus->gameObject())->Set({0.76f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    value = Dynamic(CreateText(scene, area, name + " Value", "0 ms", w.font, w.fontSize, kAccent));
    RectOf(value->gameObject())->Set({0.24f, 0}, {0.76f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    value->alignment = TextAlign::Center;
    value->verticalAlignment = VerticalAlign::Middle;
    value->raycastTarget = false;
  }

  // The object is returned active; each builder switches its screen off after filling it.
  GameObject* Overlay(const char* name) const {
    GameObject* o = CreateUiObject(scene, name, w.overlayParent);
    RectOf(o)->Stretch();
    o->AddComponent<Image>()->color = kBackground;  // opaque, and it takes the touches meant for the tab below
    return o;
  }

  ui::Text* Title(GameObject* overlay, const char* id) const {
    // The title has no automatic sizing: it stays at 1.4 times the page's size, 42 for the default
    // 30.
    ui::Text* t = CreateText(scene, overlay, "Title", "", w.font, w.fontSize * 1.4f, kAccent);
    RectOf(t->gameObject())->Set({0.05f, 0.88f}, {0.95f, 0.97f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    t->alignment = TextAlign::Center;
    t->verticalAlignment = VerticalAlign::Middle;
    t->raycastTarget = false;
    return Label(t, id);
  }

  // Starts blank and goes through Dynamic rather than Label, because the panel writes these words
  // while it runs.
  ui::Text* Body(GameObject* overlay, const char* name, Vector2 min, Vector2 max) const {
    ui::Text* t = Dynamic(CreateText(scene, overlay, name, "", w.font, w.fontSize, kInk));
    RectOf(t->gameObject())->Set(min, max, {0.5f, 0.5f}, {0, 0}, {0, 0});
    t->alignment = TextAlign::Center;
    t->verticalAlignment = VerticalAlign::Middle;
    t->autoSize = true;
    t->minSize = 16;
    t->maxSize = w.fontSize;
    t->raycastTarget = false;
    return t;
  }
};

// Links the pair both ways and makes both explicit, so their up and down links must be set by
// hand. The outer links stay as they were, which lets calls be chained: Start with Accept, then
// Accept with Cancel, leaves Accept with a neighbour on each side.
void Beside(Selectable* left, Selectable* right) {
  left->navigation.mode = right->navigation.mode = Navigation::Mode::Explicit;
  left->navigation.selectOnRight = right;
  right->navigation.selectOnLeft = left;
}

// A file that does not open costs a warning and not the screen: the null clip is returned and
// stored in the panel as it is.
std::shared_ptr<AudioClip> Sfx(const char* name) {
  std::string error;
  auto clip = AudioClip::Open(Application::assetsPath + "/audio/" + name + ".ogg", &error);
  // Without the rendered effects the calibration makes a plain click of its own.
  if (!clip) Log::Warning(error);
  return clip;
}

// `out` must already hold the input settings and the calibrate button, since their pointers are
// copied here; a later change to `out` would not reach the panel.
CalibrationPanel* BuildCalibrationScreen(const Maker& m, TimingParts& out) {
  Scene& scene = m.scene;
  GameObject* screen = m.Overlay("Calibration Screen");
  // The panel sits on the very object that is switched off below, so it is opened from outside the
  // screen, by the button in the row.
  auto* panel = screen->AddComponent<CalibrationPanel>();
  panel->screen = screen;
  panel->inputSettings = out.inputSettings;
  panel->languageSettings = m.w.languageSettings;
  panel->texts.content = m.w.content;
  panel->returnFocusTo = out.calibrateButton;
  auto* source = screen->AddComponent<AudioSource>();
  source->outputAudioMixerGroup = m.w.sfxGroup;
  panel->clickSource = source;
  // The music of the phone and of the run (it plays on under the win screen) would drown the clicks;
  // the run's is found when the screen opens.
  if (m.w.phoneMusic) panel->holdWhileOpen.push_back(m.w.phoneMusic);
  panel->tick = Sfx("tick");
  panel->tickAccent = Sfx("tick_accent");

  m.Title(screen, "calib.title");
  panel->statusText = m.Body(screen, "Status", {0.06f, 0.66f}, {0.94f, 0.86f});
  panel->countText = m.Body(screen, "Count", {0.06f, 0.59f}, {0.94f, 0.66f});

  Image* pad = CreateImage(scene, screen, "Tap Pad", kPad);
  RectOf(pad->gameObject())->Set({0.12f, 0.19f}, {0.88f, 0.56f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  // The pad is a plain image and not a button, so this component is what connects it to the panel.
  pad->gameObject()->AddComponent<CalibrationPad>()->panel = panel;
  panel->pad = pad;
  panel->padColor = kPad;
  ui::Text* padLabel = CreateText(scene, pad->gameObject(), "Label", "", m.w.font, m.w.fontSize * 1.2f, kInk);
  RectOf(padLabel->gameObject())->Stretch();
  padLabel->alignment = TextAlign::Center;
  padLabel->verticalAlignment = VerticalAlign::Middle;
  // A touch on the words has to land on the pad beneath them.
  padLabel->raycastTarget = false;
  m.Label(padLabel, "calib.pad");

  // The three buttons are 0.28 wide with gaps of 0.03. The start button gets no id because the
  // panel changes its words.
  panel->startButton = m.MakeButton(screen, "Start Button", nullptr, kAccent);
  panel->startLabel = m.Dynamic(Maker::TextOf(panel->startButton));
  RectOf(panel->startButton->gameObject())->Set({0.05f, 0.05f}, {0.33f, 0.14f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  panel->acceptButton = m.MakeButton(screen, "Accept Button", "calib.accept", kAccent);
  RectOf(panel->acceptButton->gameObject())->Set({0.36f, 0.05f}, {0.64f, 0.14f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  panel->cancelButton = m.MakeButton(screen, "Cancel Button", "calib.cancel");
  RectOf(panel->cancelButton->gameObject())->Set({0.67f, 0.05f}, {0.95f, 0.14f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  panel->startButton->onClick.Add(panel, [panel] { panel->StartTapping(); });
  panel->acceptButton->onClick.Add(panel, [panel] { panel->Accept(); });
  panel->cancelButton->onClick.Add(panel, [panel] { panel->Cancel(); });
  Beside(panel->startButton, panel->acceptButton);
  Beside(panel->acceptButton, panel->cancelButton);
  // Accept is shown only with a proposal; from Start the focus then skips to Cancel.
  panel->startButton->navigation.selectOnRight = panel->acceptButton;
  screen->SetActive(false);
  return panel;
}

// Like the calibration screen, this needs the input settings and its opening button, here the keys
// button, set in `out` beforehand.
ControlsPanel* BuildControlsScreen(const Maker& m, TimingParts& out) {
  GameObject* screen = m.Overlay("Controls Screen");
  auto* panel = screen->AddComponent<ControlsPanel>();
  panel->screen = screen;
  panel->inputSettings = out.inputSettings;
  panel->languageSettings = m.w.languageSettings;
  panel->texts.content = m.w.content;
  panel->returnFocusTo = out.keysButton;
  m.Title(screen, "controls.title");
  std::vector<Selectable*> column;
  for (std::size_t i = 0; i < kKeyActionCount; ++i) {
    // The loop index is the action's number, so the panel's button and label arrays are both
    // indexed by KeyAction.
    const auto action = static_cast<KeyAction>(i);
    Button* b = m.MakeButton(screen, std::string("Key ") + KeyBindings::ActionId(action), nullptr);
    // Buttons are 0.08 high, one every 0.095, which leaves gaps of 0.015. For i = 5 the top is
    // 0.375 and the bottom 0.295, just clear of the status text, whose upper edge is at 0.27.
    const float top = 0.85f - static_cast<float>(i) * 0.095f;
    RectOf(b->gameObject())->Set({0.1f, top - 0.08f}, {0.9f, top}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    panel->actionButtons[i] = b;
    panel->actionLabels[i] = m.Dynamic(Maker::TextOf(b));
    // The action is captured by value, so each button keeps its own after the loop has moved on.
    b->onClick.Add(panel, [panel, action] { panel->Listen(action); });
    column.push_back(b);
  }
  panel->statusText = m.Body(screen, "Status", {0.06f, 0.17f}, {0.94f, 0.27f});
  panel->defaultsButton = m.MakeButton(screen, "Defaults Button", "controls.defaults");
  RectOf(panel->defaultsButton->gameObject())->Set({0.1f, 0.05f}, {0.48f, 0.14f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  panel->doneButton = m.MakeButton(screen, "Done Button", "controls.done", kAccent);
  RectOf(panel->doneButton->gameObject())->Set({0.52f, 0.05f}, {0.9f, 0.14f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  panel->defaultsButton->onClick.Add(panel, [panel] { panel->RestoreDefaults(); });
  panel->doneButton->onClick.Add(panel, [panel] { panel->Close(); });
  // Null for the first button, which therefore gets no link upwards.
  Selectable* prev = nullptr;
  for (Selectable* s : column) {
    s->navigation.mode = Navigation::Mode::Explicit;
    s->navigation.selectOnUp = prev;
    if (prev) prev->navigation.selectOnDown = s;
    prev = s;
  }
  // `prev` is now the last key button, so there must be at least one action. Down from it leads to
  // Defaults, and Done is reached from there by going right.
  prev->navigation.selectOnDown = panel->defaultsButton;
  panel->defaultsButton->navigation.mode = Navigation::Mode::Explicit;
  panel->defaultsButton->navigation.selectOnUp = prev;
  Beside(panel->defaultsButton, panel->doneButton);
  // Up from Done returns to the last key as well, though nothing leads down to Done directly.
  panel->doneButton->navigation.selectOnUp = prev;
  screen->SetActive(false);
  return panel;
}

}  // namespace

void TimingParts::BringScreensToFront() {
  // The one moved last ends up in front, so the controls screen lies over the calibration screen.
  // A screen that was not built is skipped.
  for (Component* panel : {static_cast<Component*>(calibration), static_cast<Component*>(controls)})
    if (panel) panel->transform().SetAsLastSibling();
}

void TimingParts::LinkSideButtons() {
  for (auto [minus, plus] : {std::pair{audioMinus, audioPlus}, std::pair{visualMinus, visualPlus}}) {
    // Copies the up and down links, so this must run after the column is chained or there is
    // nothing to copy. Up from the visual plus then goes where up from the visual minus goes, to
    // the audio minus.
    plus->navigation = minus->navigation;
    Beside(minus, plus);
    // The copy may have brought along a right link, and the minus button may have had a left one;
    // both outer ends are cleared so that the focus stops there.
    plus->navigation.selectOnRight = nullptr;
    minus->navigation.selectOnLeft = nullptr;
  }
}

TimingParts BuildTimingRows(Scene& scene, const TimingWiring& w) {
  TimingParts out;
  Maker m{scene, w};
  // The settings component goes on the settings object rather than on the page, so it does not
  // depend on the page being shown.
  out.inputSettings = w.settingsObject->AddComponent<InputSettingsManager>();
  out.inputSettings->conductor = w.conductor;

  m.Stepper(m.Row(0, "ui.audioOffset"), "Audio Offset", out.audioMinus, out.audioValue, out.audioPlus);
  m.Stepper(m.Row(1, "ui.visualOffset"), "Visual Offset", out.visualMinus, out.visualValue, out.visualPlus);
  out.calibrateButton = m.MakeButton(m.Row(2, "ui.calibration"), "Calibrate Button", "ui.calibrate", kAccent);
  RectOf(out.calibrateButton->gameObject())->Stretch();
  out.keysButton = m.MakeButton(m.Row(3, "ui.keys"), "Keys Button", "ui.changeKeys", kAccent);
  RectOf(out.keysButton->gameObject())->Stretch();

  out.offsetRows = w.settingsObject->AddComponent<OffsetRows>();
  out.offsetRows->inputSettings = out.inputSettings;
  out.offsetRows->audioValue = out.audioValue;
  out.offsetRows->visualValue = out.visualValue;
  out.offsetRows->texts.content = w.content;
  // The handlers capture this pointer and not `out`, a local whose address must not be kept after
  // the return.
  OffsetRows* rows = out.offsetRows;
  out.audioMinus->onClick.Add(rows, [rows] { rows->StepAudio(-1); });
  out.audioPlus->onClick.Add(rows, [rows] { rows->StepAudio(1); });
  out.visualMinus->onClick.Add(rows, [rows] { rows->StepVisual(-1); });
  out.visualPlus->onClick.Add(rows, [rows] { rows->StepVisual(1); });

  // The screens come after the rows because each copies its opening button, to which the focus
  // returns.
  out.calibration = BuildCalibrationScreen(m, out);
  out.controls = BuildControlsScreen(m, out);
  CalibrationPanel* calibration = out.calibration;
  ControlsPanel* controls = out.controls;
  // These two handlers can be added only now, since the panels did not exist when the row buttons
  // were made.
  out.calibrateButton->onClick.Add(calibration, [calibration] { calibration->Open(); });
  out.keysButton->onClick.Add(controls, [controls] { controls->Open(); });
  out.column = {out.audioMinus, out.visualMinus, out.calibrateButton, out.keysButton};
  return out;
}

}  // namespace tt::scenes
