#include "scenes/SettingsTab.h"

#include <cmath>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/text/FontCatalog.h"
#include "game/content/Content.h"
#include "game/content/Records.h"
#include "game/content/TextIds.h"
#include "game/core/Conductor.h"
#include "game/debug/ColorblindEffect.h"
#include "game/persistence/ExtraSettings.h"
#include "game/phone/shell/DisableStuffOnPlatform.h"
#include "game/platform/PlatformSettings.h"
#include "game/platform/ScreenOrientation.h"
#include "game/presentation/GirlAlpha.h"
#include "game/settings/AudioSettings.h"
#include "game/settings/CameraSettings.h"
#include "game/settings/ColorFilterSettings.h"
#include "game/settings/HitErrorBarSettings.h"
#include "game/presentation/HitErrorBar.h"
#include "game/settings/DropdownLanguage.h"
#include "game/settings/FontDropdown.h"
#include "game/settings/FontSettings.h"
#include "game/settings/InterpolateBallSettings.h"
#include "game/settings/LangScrollbar.h"
#include "game/settings/LanguageSettings.h"
#include "game/settings/OrientationSettings.h"
#include "game/settings/SaveSettings.h"
#include "game/settings/SettingsTabsManager.h"
#include "game/settings/ShowGirlSettings.h"
#include "game/settings/SystemLanguage.h"
#include "game/settings/TextLanguage.h"
#include "game/settings/UpdateInactiveText.h"
#include "game/settings/VibrationSettings.h"
#include "scenes/CalibrationScreen.h"
#include "scenes/GameMixer.h"

namespace tt::scenes {
namespace {

using namespace tt::game;
using namespace tt::ui;

// These are not the phone_ui constants of the same names: kAccent there is 0xffb13b, about 1.00,
// 0.69, 0.23, while here it is 0.98, 0.62, 0.22.
constexpr Color kInk{0.95f, 0.95f, 0.97f, 1};
constexpr Color kDim{0.55f, 0.57f, 0.64f, 1};
constexpr Color kBackground{0.12f, 0.13f, 0.17f, 1};
constexpr Color kAccent{0.98f, 0.62f, 0.22f, 1};
// The two bars leave the pages 1 - 0.085 - 0.1 = 0.815 of the height. In a tab 940 units high that
// is about 766 units, or 109 for each of the seven rows.
constexpr float kTopBar = 0.085f;   // of the tab's height
constexpr float kSaveBar = 0.1f;
constexpr int kRowsPerPage = 7;     // rows are laid out in sevenths of a page
constexpr float kFontSize = 30.0f;  // the phone's screen is 720 units wide

// Makes rows and controls with one look for BuildSettingsTab. It holds the scene, the wiring and
// the parts by reference, so it must not outlive that call, and its font chains have to be set
// before the first row is made, since the widgets take the pointer at creation.
struct Builder {
  Scene& scene;
  const SettingsWiring& wiring;
  SettingsTabParts& out;
  const FontChain* pixel = nullptr;
  const FontChain* cjk = nullptr;

  // Callers must expect null for a missing text. Inside this struct the method hides the widget
  // type of the same name, which is why the type is written ui::Text here.
  TextSO* Text(const char* id) const { return wiring.content->FindText(id); }

  // A label that follows the language and the font.
  ui::Text* Localize(ui::Text* label, const char* id) {
    auto* language = label->gameObject()->AddComponent<TextLanguage>();
    // A missing record leaves the link null and the label with the text it was created with, which
    // is empty for the rows, page buttons and save button.
    language->text = Text(id);
    if (language->text) label->SetText(language->text->GetText(EnumLanguages::English));
    // Labels are recorded in creation order, so the three page titles come first.
    out.labels.push_back(label);
    return label;
  }

  // Row `index` of a page: the label on the left, the returned control area on the right.
  GameObject* Row(GameObject* page, int index, const char* id) {
    GameObject* row = CreateUiObject(scene, std::string("Row ") + id, page);
    // Rows count down from the top of the page: index 3 gives top = 1 - 3/7, about 0.571, and a
    // bottom of about 0.429. Index 6 ends at 0, so a larger one would lie below the page.
    const float top = 1.0f - static_cast<float>(index) / kRowsPerPage;
    RectOf(row)->Set({0.05f, top - 1.0f / kRowsPerPage}, {0.95f, top}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    ui::Text* label = CreateText(scene, row, "Label", "", pixel, kFontSize, kInk);
    // The label ends at 0.48 of the row and the control area starts at 0.52, which keeps a gap of
    // 4% between them.
    RectOf(label->gameObject())->Set({0, 0}, {0.48f, 1}, {0, 0.5f}, {0, 0}, {0, 0});
    label->verticalAlignment = VerticalAlign::Middle;
    // Translations differ in length, so the text may shrink from 30 down to 18 to fit its box.
    label->autoSize = true;
    label->minSize = 18;
    label->maxSize = kFontSize;
    Localize(label, id);
    GameObject* control = CreateUiObject(scene, "Control", row);
    // The control takes the middle half of the row's height, so neighbouring controls stay half a
    // row apart.
    RectOf(control)->Set({0.52f, 0.25f}, {1, 0.75f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    return control;
  }

  Slider* AddSlider(GameObject* area, const char* name, float startValue) {
    Slider* slider = CreateSlider(scene, area, name);
    // The slider fills the control area given by Row, so its size follows the page.
    RectOf(slider->gameObject())->Stretch();
    // The start-up value that the mixer and the panels' defaults match; loading moves it.
    slider->SetValueWithoutNotify(startValue);
    return slider;
  }

  Toggle* AddToggle(GameObject* area, const char* name) {
    Toggle* toggle = CreateToggle(scene, area, name, "", pixel, kFontSize);
    // Fixed at 60 units wide on the left edge of the area, with the area's full height, so the box
    // does not widen with the row.
    RectOf(toggle->gameObject())->Set({0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {60, 0});
    return toggle;
  }

  // The font serves both the caption and the list items, so it must cover the characters of all
  // the options: the language list passes the cjk chain, the others the pixel chain.
  Dropdown* AddDropdown(GameObject* area, const char* name, const FontChain* font) {
    Dropdown* dropdown = CreateDropdown(scene, area, name, font, 28);
    RectOf(dropdown->gameObject())->Stretch();
    dropdown->itemFont = font;
    dropdown->itemFontSize = 28;
    // The language list sizes its template as 6 * 60 from this height, so the two have to change
    // together.
    dropdown->itemHeight = 60;
    // The chosen option's name stays clear of the arrow and shrinks where a language or the
    // dyslexia-friendly font makes it longer than the box.
    if (ui::Text* caption = dropdown->captionText) {
      // The box is 84 units narrower than the drop-down and moved 22 to the left, which leaves 42
      // - 22 = 20 units free on the left and 42 + 22 = 64 on the right for the arrow.
      RectOf(caption->gameObject())->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {-22, 0}, {-84, 0});
      caption->autoSize = true;
      caption->minSize = 16;
      caption->maxSize = 28;
    }
    return dropdown;
  }
};

}  // namespace

SettingsTabParts BuildSettingsTab(Scene& scene, RectTransform* mount, const SettingsWiring& wiring) {
  SettingsTabParts out;
  Builder b{scene, wiring, out};
  TextEngine& engine = TextEngine::Get();
  b.pixel = engine.Chain(kPixelChain);
  b.cjk = engine.Chain(kCjkChain);
  const FontChain* dyslexic = engine.Chain(kDyslexicChain);
  const GameMixerGroups& gameMixer = GameMixer();
  AudioMixer* mixer = wiring.mixer ? wiring.mixer : gameMixer.mixer;
  // The sliders start at 1, so the mixer starts at 0 dB: a fresh scene must not inherit levels an
  // earlier one set without saving.
  for (const char* level : {"MusicVolume", "SFXVolume", "VoiceVolume"}) mixer->SetFloat(level, 0.0f);

  // The settings components live on an object of their own that the phone never hides, so the
  // language broadcast, the first launch and the rotation notice work whichever tab is shown.
  out.settings = scene.CreateGameObject("Settings");
  GameObject* s = out.settings;
  PlatformSettings* platform = wiring.platformSettings;
  if (!platform) platform = s->AddComponent<PlatformSettings>();
  if (wiring.languageFromSystem) {
    out.systemLanguage = s->AddComponent<SystemLanguage>();
    out.systemLanguage->saveLoadManager = wiring.saveLoadManager;
  }
  out.fontSettings = s->AddComponent<FontSettings>();
  out.fontSettings->pixelFont = b.pixel;
  out.fontSettings->chineseFont = b.cjk;
  out.fontSettings->japaneseFont = engine.Chain(kJapaneseChain);
  out.fontSettings->koreanFont = engine.Chain(kKoreanChain);
  out.fontSettings->chineseTrFont = engine.Chain(kTraditionalChineseChain);
  out.fontSettings->dyslexicFont = dyslexic;
  // The choices the save record has no member for, as the last save action left them.
  const ExtraSettings extra = ExtraSettings::Load();
  out.fontSettings->font = extra.font;
  out.fontSettings->chosen = extra.font;
  out.languageSettings = s->AddComponent<LanguageSettings>();
  out.languageSettings->saveLoadManager = wiring.saveLoadManager;
  out.languageSettings->fontSettings = out.fontSettings;
  out.updateInactiveText = s->AddComponent<UpdateInactiveText>();
  out.updateInactiveText->texts = wiring.inactiveTexts;
  out.screenOrientation = s->AddComponent<ScreenOrientation>();
  out.audioSettings = s->AddComponent<AudioSettings>();
  out.audioSettings->mixer = mixer;
  out.audioSettings->saveLoadManager = wiring.saveLoadManager;
  out.cameraSettings = wiring.cameraSettings ? wiring.cameraSettings : s->AddComponent<CameraSettings>();
  out.cameraSettings->saveLoadManager = wiring.saveLoadManager;
  out.vibrationSettings = wiring.vibrationSettings ? wiring.vibrationSettings : s->AddComponent<VibrationSettings>();
  out.vibrationSettings->saveLoadManager = wiring.saveLoadManager;
  out.orientationSettings = s->AddComponent<OrientationSettings>();
  out.orientationSettings->saveLoadManager = wiring.saveLoadManager;
  out.showGirlSettings = s->AddComponent<ShowGirlSettings>();
  out.showGirlSettings->saveLoadManager = wiring.saveLoadManager;
  out.interpolateBallSettings = s->AddComponent<InterpolateBallSettings>();
  out.interpolateBallSettings->saveLoadManager = wiring.saveLoadManager;
  out.saveSettings = s->AddComponent<SaveSettings>();
  SaveSettings* save = out.saveSettings;
  save->languageSettings = out.languageSettings;
  save->orientationSettings = out.orientationSettings;
  save->vibrationSettings = out.vibrationSettings;
  save->cameraSettings = out.cameraSettings;
  save->audioSettings = out.audioSettings;
  save->showGirlSettings = out.showGirlSettings;
  save->interpolateBallSettings = out.interpolateBallSettings;
  save->saveLoadManager = wiring.saveLoadManager;
  save->fontSettings = out.fontSettings;
  out.colorFilterSettings = s->AddComponent<ColorFilterSettings>();
  // The command line's choice for this run shows as the one in force.
  out.colorFilterSettings->colorFilter = ColorblindEffect::overrideSetting.value_or(extra.colorFilter);
  out.colorFilterSettings->colorblindEffect = wiring.colorblindEffect;
  save->colorFilterSettings = out.colorFilterSettings;

  // The interface.
  out.root = CreateUiObject(scene, "Settings Tab", mount ? mount->gameObject() : nullptr);
  RectOf(out.root)->Stretch();
  out.root->AddComponent<Image>()->color = kBackground;
  GameObject* root = out.root;

  // Page titles along the top, with the underline under the shown one.
  GameObject* top = CreateUiObject(scene, "Top Buttons", root);
  RectOf(top)->Set({0, 1 - kTopBar}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  auto* tabs = s->AddComponent<SettingsTabsManager>();
  out.tabsManager = tabs;
  tabs->chosenLabel = kAccent;
  tabs->unchosenLabel = kDim;
  for (int i = 0; i < 3; ++i) {
    Button* button = CreateButton(scene, top, std::string("Page Button ") + std::to_string(i), "", b.pixel, kFontSize);
    RectOf(button->gameObject())->Set({i / 3.0f, 0}, {(i + 1) / 3.0f, 1}, {0.5f, 0.5f}, {0, 0}, {-8, -8});
    button->colors.normalColor = {0.18f, 0.19f, 0.24f, 1};
    // Focused, the page's button turns a deeper slate, not the pale blue of other keys: the chosen
    // page's orange name and the others' grey stay legible on it.
    button->colors.selectedColor = {0.25f, 0.30f, 0.46f, 1};
    button->colors.highlightedColor = {0.22f, 0.24f, 0.32f, 1};
    button->colors.pressedColor = {0.14f, 0.15f, 0.19f, 1};
    auto* label = button->gameObject()->transform().Find("Text")->gameObject()->GetComponent<ui::Text>();
    label->color = kDim;
    b.Localize(label, text_ids::kSettingsPages[i]);
    button->onClick.Add(tabs, [tabs, i] { tabs->ChooseNewSettingsTab(i); });
    tabs->buttonsTop.push_back(button);
    tabs->tabsLabels.push_back(label);
    out.pageButtons[i] = button;
  }
  Image* underline = CreateImage(scene, top, "Underline", kAccent);
  RectOf(underline->gameObject())->Set({0, 0}, {1, 0}, {0.5f, 0}, {0, 6}, {0, 8});
  tabs->underline = RectOf(underline->gameObject());

  GameObject* pagesArea = CreateUiObject(scene, "Pages", root);
  RectOf(pagesArea)->Set({0, kSaveBar}, {1, 1 - kTopBar}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  // The hidden pages wait one page below: clipped, so none of them shows or takes a touch.
  pagesArea->AddComponent<RectMask>();
  GameObject* pages[3];
  const char* pageNames[] = {"Sound Page", "Game Page", "Language Page"};
  for (int i = 0; i < 3; ++i) {
    pages[i] = CreateUiObject(scene, pageNames[i], pagesArea);
    RectOf(pages[i])->Stretch();
    tabs->settingsTabs.push_back(RectOf(pages[i]));
  }

  // Sound.
  AudioSettings* audio = out.audioSettings;
  out.musicSlider = b.AddSlider(b.Row(pages[0], 0, "ui.musicVolume"), "Music Slider", 1.0f);
  out.sfxSlider = b.AddSlider(b.Row(pages[0], 1, "ui.sfxVolume"), "SFX Slider", 1.0f);
  out.voiceSlider = b.AddSlider(b.Row(pages[0], 2, "ui.voiceVolume"), "Voice Slider", 1.0f);
  audio->musicSlider = out.musicSlider;
  audio->sfxSlider = out.sfxSlider;
  audio->voiceSlider = out.voiceSlider;
  out.musicSlider->onValueChanged.Add(audio, [audio](float v) { audio->SliderMusicChange(v); });
  out.sfxSlider->onValueChanged.Add(audio, [audio](float v) { audio->SliderSFXChange(v); });
  out.voiceSlider->onValueChanged.Add(audio, [audio](float v) { audio->SliderVoiceChange(v); });

  // Timing and keys under the volumes: the latency offsets, their calibration and the key bindings.
  TimingWiring timing;
  timing.page = pages[0];
  timing.firstRow = 3;
  timing.rowsPerPage = kRowsPerPage;
  timing.overlayParent = root;
  timing.settingsObject = s;
  timing.content = wiring.content;
  timing.conductor = wiring.conductor;
  timing.languageSettings = out.languageSettings;
  timing.font = b.pixel;
  timing.fontSize = kFontSize;
  timing.sfxGroup = gameMixer.sfx;
  timing.phoneMusic = wiring.phoneMusic;
  timing.localize = [&b](ui::Text* label, const char* id) { return b.Localize(label, id); };
  timing.fontFollowers = &out.updateInactiveText->texts;
  out.timing = BuildTimingRows(scene, timing);

  // Game: camera, vibration, orientation, the girl and the smoothing.
  CameraSettings* camera = out.cameraSettings;
  out.moveSlider = b.AddSlider(b.Row(pages[1], 0, "ui.cameraMovement"), "Camera Move Slider", camera->cameraMovement);
  out.zoomSlider = b.AddSlider(b.Row(pages[1], 1, "ui.cameraZoom"), "Camera Zoom Slider", camera->cameraZoom);
  camera->moveSlider = out.moveSlider;
  camera->zoomSlider = out.zoomSlider;
  out.moveSlider->onValueChanged.Add(camera, [camera](float v) { camera->SliderCameraMoveChange(v); });
  out.zoomSlider->onValueChanged.Add(camera, [camera](float v) { camera->SliderCameraZoomChange(v); });

  VibrationSettings* vibration = out.vibrationSettings;
  GameObject* vibrationArea = b.Row(pages[1], 2, "ui.vibration");
  out.vibrationToggle = b.AddToggle(vibrationArea, "Vibration Toggle");
  out.vibrationToggle->SetIsOnWithoutNotify(vibration->vibrationOn);
  out.vibrationSlider = b.AddSlider(vibrationArea, "Vibration Slider", vibration->vibration);
  vibration->toggle = out.vibrationToggle;
  vibration->slider = out.vibrationSlider;
  out.vibrationToggle->onValueChanged.Add(vibration, [vibration](bool on) { vibration->ToggleVibration(on); });
  out.vibrationSlider->onValueChanged.Add(vibration, [vibration](float v) { vibration->SliderVibrationChange(v); });

  GameObject* orientationArea = b.Row(pages[1], 3, "ui.orientation");
  OrientationSettings* orientation = out.orientationSettings;
  out.orientationDropdown = b.AddDropdown(orientationArea, "Orientation Dropdown", b.pixel);
  for (const char* id : text_ids::kOrientationNames)
    out.orientationDropdown->options.push_back({b.Text(id) ? b.Text(id)->english : id, nullptr});
  out.orientationOptions = out.orientationDropdown->gameObject()->AddComponent<DropdownLanguage>();
  for (const char* id : text_ids::kOrientationNames) out.orientationOptions->textArray.push_back(b.Text(id));
  orientation->dropdown = out.orientationDropdown;
  orientation->orientationUI = out.orientationDropdown->captionText;
  Dropdown* orientationDropdown = out.orientationDropdown;
  orientationDropdown->onValueChanged.Add(orientation, [orientation, orientationDropdown](int) {
    orientation->DropdownOrientationChange(orientationDropdown);
  });

  ShowGirlSettings* girl = out.showGirlSettings;
  out.showGirlToggle = b.AddToggle(b.Row(pages[1], 4, "ui.showGirl"), "Show Girl Toggle");
  girl->showGirlToggle = out.showGirlToggle;
  out.showGirlToggle->onValueChanged.Add(girl, [girl](bool on) { girl->ToggleShowGirl(on); });
  if (GirlAlpha* girlAlpha = wiring.girlAlpha)
    out.showGirlToggle->onValueChanged.Add(girlAlpha, [girlAlpha](bool on) { girlAlpha->ShowGirl(on); });

  InterpolateBallSettings* smoothing = out.interpolateBallSettings;
  GameObject* smoothingArea = b.Row(pages[1], 5, "ui.interpolateBall");
  out.interpolateToggle = b.AddToggle(smoothingArea, "Interpolate Toggle");
  smoothing->interpolateToggle = out.interpolateToggle;
  out.interpolateToggle->onValueChanged.Add(smoothing, [smoothing](bool on) { smoothing->ToggleFixPosition(on); });
  if (Conductor* conductor = wiring.conductor)
    out.interpolateToggle->onValueChanged.Add(conductor, [conductor](bool on) { conductor->ToggleFixTrackPosition(on); });

  out.hitErrorBarSettings = s->AddComponent<HitErrorBarSettings>();
  HitErrorBarSettings* errors = out.hitErrorBarSettings;
  errors->shown = extra.hitErrorBar;
  if (auto* bar = scene.FindObjectOfType<HitErrorBar>())
    errors->OnShownChanged.Add(bar, [bar](bool shown) { bar->SetShown(shown); });
  save->hitErrorBarSettings = errors;
  out.hitErrorBarToggle = b.AddToggle(b.Row(pages[1], 6, "ui.hitErrorBar"), "Hit Error Bar Toggle");
  errors->toggle = out.hitErrorBarToggle;
  out.hitErrorBarToggle->onValueChanged.Add(errors, [errors](bool on) { errors->Toggle(on); });

  // What the console does not have: its screen does not turn, its frame rate is fixed and its
  // rumble has a strength instead of a switch.
  auto* byPlatform = s->AddComponent<DisableStuffOnPlatform>();
  byPlatform->platformSettings = platform;
  byPlatform->orientationLabel = orientationArea->transform().parent()->gameObject();
  byPlatform->orientationButton = out.orientationDropdown->gameObject();
  byPlatform->vibrationSlider = out.vibrationSlider->gameObject();
  byPlatform->vibrationToggle = out.vibrationToggle->gameObject();
  byPlatform->interpolationLabel = smoothingArea->transform().parent()->gameObject();
  byPlatform->interpolationToggle = out.interpolateToggle->gameObject();

  // Language and font.
  LanguageSettings* language = out.languageSettings;
  out.languageDropdown = b.AddDropdown(b.Row(pages[2], 0, "ui.language"), "Language Dropdown", b.cjk);
  // Each language is named in its own language, so the list looks the same in every language; the
  // names in Chinese, Japanese and Korean are drawn in their own fonts, the rest in the one in force.
  for (int i = 0; i < 14; ++i) {
    const auto named = static_cast<EnumLanguages>(i);
    const TextSO* name = b.Text(text_ids::kLanguageNames[i]);
    const FontChain* own =
        FontSettings::NeedsCjkFont(named) ? out.fontSettings->FontFor(named, EnumFonts::Pixel) : nullptr;
    out.languageDropdown->options.push_back({name ? name->GetText(named) : "", nullptr, own});
  }
  out.languageDropdown->visibleItems = 6;
  RectOf(out.languageDropdown->templateRect->gameObject())->SetSizeDelta({0, 6 * 60});
  language->dropdown = out.languageDropdown;
  language->languageUI = out.languageDropdown->captionText;
  Dropdown* languageDropdown = out.languageDropdown;
  languageDropdown->onValueChanged.Add(language, [language, languageDropdown](int) {
    language->DropdownLanguageChange(languageDropdown);
  });
  out.langScrollbar = out.languageDropdown->gameObject()->AddComponent<LangScrollbar>();
  out.langScrollbar->dropdown = out.languageDropdown;
  out.langScrollbar->nintendo = wiring.nintendo;

  out.fontDropdown = b.AddDropdown(b.Row(pages[2], 1, "ui.font"), "Font Dropdown", b.pixel);
  out.fontOptions = out.fontDropdown->gameObject()->AddComponent<DropdownLanguage>();
  for (const char* id : text_ids::kFontNames) {
    out.fontDropdown->options.push_back({b.Text(id) ? b.Text(id)->english : id, nullptr});
    out.fontOptions->textArray.push_back(b.Text(id));
  }
  FontSettings* fonts = out.fontSettings;
  out.fontDropdown->gameObject()->AddComponent<FontDropdown>()->fontSettings = fonts;
  out.fontDropdown->onValueChanged.Add(fonts, [fonts](int index) {
    fonts->FontChange(index == 1 ? EnumFonts::Dyslexic : EnumFonts::Pixel);
  });

  // Accessibility, beside the font: the colour-blind filter, acting on the frame at once.
  ColorFilterSettings* colorFilter = out.colorFilterSettings;
  out.colorFilterDropdown =
      b.AddDropdown(b.Row(pages[2], 2, text_ids::kColorFilterLabel), "Color Filter Dropdown", b.pixel);
  out.colorFilterOptions = out.colorFilterDropdown->gameObject()->AddComponent<DropdownLanguage>();
  for (const char* id : text_ids::kColorFilterNames) {
    out.colorFilterDropdown->options.push_back({b.Text(id) ? b.Text(id)->english : id, nullptr});
    out.colorFilterOptions->textArray.push_back(b.Text(id));
  }
  colorFilter->dropdown = out.colorFilterDropdown;
  Dropdown* colorFilterDropdown = out.colorFilterDropdown;
  colorFilterDropdown->onValueChanged.Add(colorFilter, [colorFilter, colorFilterDropdown](int) {
    colorFilter->DropdownColorFilterChange(colorFilterDropdown);
  });

  // The drop-downs' captions show an option's text, so no fixed text follows them; their font does.
  for (Dropdown* d :
       {out.orientationDropdown, out.languageDropdown, out.fontDropdown, out.colorFilterDropdown})
    out.updateInactiveText->texts.push_back(d->captionText);

  // The save action, under the pages.
  out.saveButton = CreateButton(scene, root, "Save Button", "", b.pixel, kFontSize);
  RectOf(out.saveButton->gameObject())->Set({0.25f, 0.015f}, {0.75f, kSaveBar - 0.015f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  out.saveButton->colors.normalColor = kAccent;
  b.Localize(out.saveButton->gameObject()->transform().Find("Text")->gameObject()->GetComponent<ui::Text>(), "ui.save");
  out.saveButton->onClick.Add(save, [save] { save->SaveAllSettings(); });

  // Focus: along the top buttons, down into the shown page's first control, down the page, and to
  // the save button.
  Selectable* soundColumn[] = {out.musicSlider,          out.sfxSlider,          out.voiceSlider,
                               out.timing.column[0], out.timing.column[1], out.timing.column[2],
                               out.timing.column[3], out.saveButton};
  // The phone's vibration toggle and the console's strength slider share a row, one of them hidden:
  // the chain runs through both and the arrows pass over the hidden one.
  Selectable* gameColumn[] = {out.moveSlider,          out.zoomSlider,     out.vibrationToggle,   out.vibrationSlider,
                              out.orientationDropdown, out.showGirlToggle, out.interpolateToggle, out.hitErrorBarToggle,
                              out.saveButton};
  Selectable* languageColumn[] = {out.languageDropdown, out.fontDropdown, out.colorFilterDropdown,
                                  out.saveButton};
  auto chain = [](Selectable* head, Selectable* const* column, size_t n) {
    head->navigation.mode = Navigation::Mode::Explicit;
    head->navigation.selectOnDown = column[0];
    for (size_t i = 0; i < n; ++i) {
      Selectable* c = column[i];
      if (c == nullptr) continue;
      if (i + 1 < n) {
        c->navigation.mode = Navigation::Mode::Explicit;
        c->navigation.selectOnUp = i == 0 ? head : column[i - 1];
        c->navigation.selectOnDown = column[i + 1];
      }
    }
  };
  chain(out.pageButtons[0], soundColumn, std::size(soundColumn));
  chain(out.pageButtons[1], gameColumn, std::size(gameColumn));
  chain(out.pageButtons[2], languageColumn, std::size(languageColumn));
  out.timing.LinkSideButtons();
  out.timing.BringScreensToFront();
  for (int i = 0; i < 3; ++i) {
    Navigation& n = out.pageButtons[i]->navigation;
    n.selectOnLeft = i > 0 ? out.pageButtons[i - 1] : nullptr;
    n.selectOnRight = i < 2 ? out.pageButtons[i + 1] : nullptr;
  }
  // Up from the save button goes to the last control of the page that shows (the tabs manager
  // follows the page); down leaves the settings for the tab's own keys below.
  out.saveButton->navigation.mode = Navigation::Mode::Explicit;
  out.saveButton->navigation.selectOnUp = soundColumn[std::size(soundColumn) - 2];
  out.tabsManager->saveButton = out.saveButton;
  out.tabsManager->lastOnPage = {soundColumn[std::size(soundColumn) - 2], gameColumn[std::size(gameColumn) - 2],
                                 languageColumn[std::size(languageColumn) - 2]};
  return out;
}

}  // namespace tt::scenes
