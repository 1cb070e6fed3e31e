#include "game/phone/music/MusicPlayerTab.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/Widgets.h"
#include "game/content/Records.h"
#include "game/persistence/SaveData.h"
#include "game/phone/music/FillTabs.h"
#include "game/phone/music/MusicPlayerPanels.h"
#include "game/phone/music/OnTrackButtonClick.h"
#include "game/phone/music/PlayTrackButton.h"
#include "game/phone/music/PlayerSongsList.h"
#include "game/phone/music/PracticeSpeedControl.h"
#include "game/settings/UpdateInactiveText.h"
#include "game/phone/music/SongsTabManager.h"
#include "game/phone/music/SortPanel.h"
#include "game/phone/music/SwitchTrack.h"
#include "game/phone/music/TrackInfo.h"
#include "game/phone/music/TrackRowPool.h"
#include "game/persistence/ScoresManager.h"
#include "game/content/TextIds.h"
#include "game/phone/shell/MobileAudio.h"
#include "game/platform/BuildSettings.h"
#include "game/settings/UpdateInactiveText.h"

namespace tt::game {

namespace {

constexpr Color kInk{0.96f, 0.96f, 0.98f, 1};
constexpr Color kDim{0.72f, 0.74f, 0.8f, 1};
// A new row's background starts in kRow, which is also the deselected colour given to its tap
// handler; change both together.
constexpr Color kRow{0.16f, 0.18f, 0.24f, 0.92f};
constexpr Color kRowChosen{0.36f, 0.27f, 0.12f, 0.96f};
constexpr Color kKey{0.96f, 0.96f, 0.97f, 0.94f};
constexpr Color kAccent{1.0f, 0.69f, 0.23f, 1};
constexpr Color kPanel{0.11f, 0.12f, 0.16f, 0.9f};

struct Make {
  Scene& scene;
  const MusicPlayerWiring& w;

  std::string Say(const char* id) const {
    const TextSO* t = w.text ? w.text(id) : nullptr;
    return t ? t->GetText(static_cast<EnumLanguages>(SaveData::current().language)) : std::string(id);
  }
  ui::Text* Label(GameObject* parent, const char* name, const std::string& text, float size, Color color,
                  ui::TextAlign align = ui::TextAlign::Left) {
    ui::Text* t = ui::CreateText(scene, parent, name, text, w.font, size, color);
    t->alignment = align;
    t->verticalAlignment = ui::VerticalAlign::Middle;
    t->wrap = false;
    t->raycastTarget = false;
    return t;
  }
  ui::Button* Key(GameObject* parent, const std::string& name, const std::string& text, float size, Color color) {
    ui::Button* b = ui::CreateButton(scene, parent, name, text, w.font, size);
    static_cast<ui::Image*>(b->targetGraphic)->color = color;
    return b;
  }
  void Click(ui::Button* b, std::function<void()> fn) const {
    MobileSFX* sfx = w.mobileSFX;
    b->onClick.Add(b, [fn = std::move(fn), sfx] {
      fn();
      if (sfx) sfx->PlaySFX();
    });
  }
};

// One page's track list: the sort row, the play panel, the pooled rows and the sort panel, over
// its own list of entries. The shipped tracks' page and the player's songs' page are built alike.
struct ListPage {
  SongsTabManager* songs = nullptr;
  ui::ScrollRect* scroll = nullptr;
  TrackRowPool* pool = nullptr;
  ButtonsContainerHeight* height = nullptr;
  PlayTrackButton* playPanel = nullptr;
  SortPanel* sortPanel = nullptr;
  ui::Button* sortKey = nullptr;
  ui::Button* direction = nullptr;
  ui::Button* speedKey = nullptr;  // with a practice control only
  std::function<FillTabs::Row(TrackSO*)> makeRow;
};

ListPage BuildListPage(Scene& scene, GameObject* listPage, SongsTabManager* songs, const MusicPlayerWiring& w,
                       PracticeSpeedControl* practice, const std::string& prefix) {
  ListPage out;
  out.songs = songs;
  Make m{scene, w};
  // Sort row: the sort key panel and the direction.
  ui::Button* sortKey = m.Key(listPage, prefix + "Sort Button", m.Say("ui.sortBy"), 32, kKey);
  ui::RectOf(sortKey->gameObject())->Set({0, 1}, {0, 1}, {0, 1}, {0, 0}, {300, 64});
  ui::Button* direction = m.Key(listPage, prefix + "Direction Button", "", 32, kKey);
  ui::RectOf(direction->gameObject())->Set({1, 1}, {1, 1}, {1, 1}, {0, 0}, {160, 64});
  auto* directionWords = direction->gameObject()->AddComponent<SortDirectionLabel>();
  directionWords->songs = songs;
  directionWords->label = direction->gameObject()->GetComponentInChildren<ui::Text>();
  // Words of a few languages run longer than "A-Z": they shrink to the key.
  directionWords->label->autoSize = true;
  directionWords->label->minSize = 14;
  directionWords->label->maxSize = 32;
  for (const char* id : text_ids::kSortOrderNames) directionWords->texts.push_back(w.text ? w.text(id) : nullptr);

  // Play panel: the selected track and the key that starts it.
  GameObject* playPanel = ui::CreateImage(scene, listPage, prefix + "Play Panel", kPanel)->gameObject();
  ui::RectOf(playPanel)->Set({0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 100});
  out.playPanel = playPanel->AddComponent<PlayTrackButton>();
  out.playPanel->tracksContainer = w.tracks;
  out.playPanel->switchTrack = w.switchTrack;
  out.playPanel->track = m.Label(playPanel, "Track", "", 34, kInk);
  ui::RectOf(out.playPanel->track->gameObject())->Set({0, 0.5f}, {0, 0.5f}, {0, 0}, {20, 0}, {330, 44});
  out.playPanel->artist = m.Label(playPanel, "Artist", "", 26, kDim);
  ui::RectOf(out.playPanel->artist->gameObject())->Set({0, 0.5f}, {0, 0.5f}, {0, 1}, {20, 0}, {330, 40});
  for (ui::Text* name : {out.playPanel->track, out.playPanel->artist}) {
    name->wrap = false;
    name->ellipsis = true;
  }
  ui::Button* playKey = m.Key(playPanel, prefix + "Play Button", m.Say("ui.play"), 38, kAccent);
  ui::RectOf(playKey->gameObject())->Set({1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-12, 0}, {200, 76});
  out.playPanel->playButton = playKey->gameObject();
  if (practice) {
    playKey->onClick.Add(playKey, [practice] { practice->Play(); });
    // In the sort row, beside the direction: the practice speed, stepped down by fives.
    ui::Button* speedKey = m.Key(listPage, prefix + "Speed Button", "100 %", 30, kKey);
    ui::RectOf(speedKey->gameObject())->Set({1, 1}, {1, 1}, {1, 1}, {-172, 0}, {140, 64});
    speedKey->onClick.Add(speedKey, [practice] { practice->StepDown(); });
    practice->labels.push_back(speedKey->gameObject()->GetComponentInChildren<ui::Text>());
    out.speedKey = speedKey;
  } else if (w.play) {
    playKey->onClick.Add(playKey, w.play);
  }
  if (w.switchTrack) w.switchTrack->playTrackButton.push_back(out.playPanel);

  // The list.
  out.scroll = ui::CreateScrollView(scene, listPage, prefix + "Track List", 0);
  GameObject* listObject = out.scroll->gameObject();
  listObject->GetComponent<ui::Image>()->color = {0, 0, 0, 0.25f};
  ui::RectOf(listObject)->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  ui::RectOf(listObject)->SetOffsetMin({0, 110});
  ui::RectOf(listObject)->SetOffsetMax({0, -74});
  out.scroll->scrollSensitivity = w.rowHeight;
  GameObject* rows = out.scroll->content->gameObject();
  auto* height = rows->AddComponent<ButtonsContainerHeight>();
  height->buttonHeight = w.rowHeight;
  height->listedRows = songs;

  // A few row objects, re-bound to the tracks in view as the list scrolls (a player may add many).
  const MusicPlayerWiring wiring = w;
  out.pool = rows->AddComponent<TrackRowPool>();
  TrackRowPool* pool = out.pool;
  pool->songsTabManager = songs;
  pool->scroll = out.scroll;
  pool->rowHeight = w.rowHeight;
  pool->nintendo = w.nintendo;
  pool->createRow = [&scene, rows, wiring, prefix](TrackRowPool&, int index) -> TrackRowPool::RowParts {
    Make mk{scene, wiring};
    const float h = wiring.rowHeight;
    TrackRowPool::RowParts r;
    r.back = ui::CreateImage(scene, rows, prefix + "Track Row " + std::to_string(index), kRow);
    GameObject* row = r.back->gameObject();
    r.object = row;
    ui::RectOf(row)->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, h - 6});
    r.button = row->AddComponent<TrackRowButton>();
    r.button->targetGraphic = r.back;
    r.button->navigation.mode = ui::Navigation::Mode::Explicit;
    r.cover = ui::CreateImage(scene, row, "Cover", {1, 1, 1, 1}, wiring.art("art/covers/vinyl.svg"));
    r.cover->raycastTarget = false;
    ui::RectOf(r.cover->gameObject())->Set({0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {8, 0}, {h - 20, h - 20});
    // The names are clipped to their column: on a wide screen they may be cut later than they fit.
    GameObject* names = ui::CreateUiObject(scene, "Names", row);
    ui::RectOf(names)->Set({0, 0}, {1, 1}, {0, 0.5f}, {h, 0}, {-h - 236, 0});
    names->AddComponent<ui::RectMask>();
    r.artist = mk.Label(names, "Artist", "", 26, kDim);
    ui::RectOf(r.artist->gameObject())->Set({0, 0.5f}, {1, 0.5f}, {0, 0}, {0, 0}, {0, 38});
    r.track = mk.Label(names, "Track", "", 34, kInk);
    ui::RectOf(r.track->gameObject())->Set({0, 0.5f}, {1, 0.5f}, {0, 1}, {0, 0}, {0, 44});
    // Names longer than their column end after a whole word in an ellipsis, never mid-word.
    for (ui::Text* name : {r.artist, r.track}) {
      name->wrap = false;
      name->ellipsis = true;
    }
    r.length = mk.Label(row, "Length", "", 26, kDim, ui::TextAlign::Right);
    ui::RectOf(r.length->gameObject())->Set({1, 0.5f}, {1, 0.5f}, {1, 1}, {-104, 0}, {130, 40});
    r.bpm = mk.Label(row, "Bpm", "", 26, kDim, ui::TextAlign::Right);
    ui::RectOf(r.bpm->gameObject())->Set({1, 0.5f}, {1, 0.5f}, {1, 0}, {-104, 0}, {130, 40});
    r.heart = ui::CreateImage(scene, row, "Heart", {1, 1, 1, 0.18f}, wiring.art("art/phone/icon_heart.svg"));
    r.heart->raycastTarget = false;
    ui::RectOf(r.heart->gameObject())->Set({1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-30, 18}, {38, 38});
    if (wiring.scores) {
      // Under the heart: the best grade won on the track, in any mode.
      r.bestGrade = mk.Label(row, "Best Grade", "", 22, kAccent, ui::TextAlign::Center);
      ui::RectOf(r.bestGrade->gameObject())->Set({1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-4, -24}, {98, 32});
      r.bestGrade->autoSize = true;
      r.bestGrade->minSize = 14;
      r.bestGrade->maxSize = 22;
    }
    // The overlay on the cover offers to pause or to resume the preview.
    GameObject* overlay = ui::CreateImage(scene, r.cover->gameObject(), "Pause Overlay", {0, 0, 0, 0.45f})->gameObject();
    overlay->GetComponent<ui::Image>()->raycastTarget = false;
    ui::RectOf(overlay)->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    for (int k = 0; k < 2; ++k) {
      ui::Image* icon = ui::CreateImage(scene, overlay, k == 0 ? "Play Icon" : "Pause Icon", kInk,
                                        wiring.art(k == 0 ? "art/phone/icon_play.svg" : "art/phone/icon_pause.svg"));
      icon->raycastTarget = false;
      ui::RectOf(icon->gameObject())->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {48, 48});
      (k == 0 ? r.playIcon : r.pauseIcon) = icon->gameObject();
    }
    overlay->SetActive(false);
    r.pauseObject = overlay;
    return r;
  };
  if (const ScoresManager* scores = w.scores) {
    pool->bestGradeText = [scores, wiring](const TrackSO& track) -> std::string {
      const auto grade = scores->scores().BestGrade(track.id);
      if (!grade) return {};
      const char* ids[3] = {text_ids::kOverallPerfect, text_ids::kOverallGreat, text_ids::kOverallGood};
      const int g = std::clamp(static_cast<int>(*grade), 0, 2);
      const TextSO* name = wiring.text ? wiring.text(ids[g]) : nullptr;
      return name ? name->GetText(static_cast<EnumLanguages>(SaveData::current().language)) : ToString(*grade);
    };
    // A new language names the grades anew, as a won run may change them.
    pool->bestsVersion = [scores] {
      return scores->changes() * 64u + static_cast<uint64_t>(SaveData::current().language & 63);
    };
  }

  auto makeRow = [pool, songs, wiring](TrackSO* track) -> FillTabs::Row {
    const FillTabs::Row row = pool->CreateEntry(track);
    OnTrackButtonClick* click = row.second;
    click->switchTrack = wiring.switchTrack;
    click->songsTabManager = songs;
    click->gameStateManager = wiring.gameStateManager;
    click->mobileSFX = wiring.mobileSFX;
    click->deselectedColor = kRow;
    click->selectedColor = kRowChosen;
    return row;
  };

  out.height = height;
  out.makeRow = makeRow;
  out.sortKey = sortKey;
  out.direction = direction;

  // Sort panel, over the list.
  GameObject* panel = ui::CreateImage(scene, listPage, prefix + "Sort Panel", {0.08f, 0.09f, 0.12f, 0.98f})->gameObject();
  ui::RectOf(panel)->Set({0, 1}, {0, 1}, {0, 1}, {0, -70}, {300, 4 * 76 + 12});
  out.sortPanel = panel->AddComponent<SortPanel>();
  out.sortPanel->sortPanelRect = ui::RectOf(panel);
  out.sortPanel->selectedColor = kAccent;
  out.sortPanel->unselectedColor = kInk;
  out.sortPanel->sortKey = sortKey;
  out.sortPanel->nintendo = w.nintendo;
  const char* keys[4] = {"sort.artist", "sort.track", "sort.bpm", "sort.length"};
  SortPanel* sortPanel = out.sortPanel;
  for (int k = 0; k < 4; ++k) {
    ui::Button* b = m.Key(panel, keys[k], m.Say(keys[k]), 32, {0.2f, 0.22f, 0.28f, 1});
    ui::RectOf(b->gameObject())->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, -6.0f - 76.0f * static_cast<float>(k)}, {-12, 70});
    ui::Text* label = b->gameObject()->GetComponentInChildren<ui::Text>();
    label->color = kInk;
    sortPanel->sortButtonsLabels.push_back(label);
    m.Click(b, [songs, sortPanel, k] {
      songs->ResortList(k);
      sortPanel->ChooseThisSortButton(k);
      sortPanel->DropActiveSortPanel();
    });
  }
  sortPanel->ChooseThisSortButton(static_cast<int>(EnumSortTracksBy::BPM));
  m.Click(sortKey, [sortPanel] { sortPanel->ToggleSortPanel(); });
  m.Click(direction, [songs] { songs->ResortListAscending(!songs->ascending); });

  return out;
}

}  // namespace

MusicPlayerTab BuildMusicPlayerTab(Scene& scene, ui::RectTransform* mount, const MusicPlayerWiring& w) {
  MusicPlayerTab out;
  Make m{scene, w};
  GameObject* root = ui::CreateUiObject(scene, "Music Player Contents", mount->gameObject());
  // Between the tab's title (top) and its home and continue keys (bottom), with room under it for
  // the held run's two lines.
  ui::RectOf(root)->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  ui::RectOf(root)->SetOffsetMin({20, 322});
  ui::RectOf(root)->SetOffsetMax({-20, -184});

  out.songs = root->AddComponent<SongsTabManager>();
  out.songs->mobileAudio = w.mobileAudio;

  // Sub-tab bar: the whole list, the player's own songs, and the favourites page behind the heart.
  GameObject* bar = ui::CreateImage(scene, root, "Sub Tabs", kPanel)->gameObject();
  ui::RectOf(bar)->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 74});
  out.subTabs = bar->AddComponent<MusicPlayerTopPanelController>();
  out.subTabs->chosenLabel = kInk;
  out.subTabs->unchosenLabel = {kInk.r, kInk.g, kInk.b, 0.45f};
  std::vector<ui::Button*> subKeys;
  constexpr int kSubTabs = 3;
  const float third = 1.0f / kSubTabs;
  for (int i = 0; i < kSubTabs; ++i) {
    const char* names[kSubTabs] = {"Sub Tab All", "Sub Tab My Music", "Sub Tab Favourites"};
    ui::Button* key = m.Key(bar, names[i], "", 34, {0, 0, 0, 0});
    ui::RectOf(key->gameObject())->Set({i * third, 0}, {(i + 1) * third, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    const std::string caption = i == 0 ? m.Say("ui.playlist") : i == 1 ? m.Say("ui.myMusic") : "";
    ui::Text* label = m.Label(key->gameObject(), "Label", caption, 36, kInk, ui::TextAlign::Center);
    ui::RectOf(label->gameObject())->Set({0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {200, 0});
    label->autoSize = true;
    label->minSize = 18;
    label->maxSize = 36;
    if (i == kSubTabs - 1) {
      out.subTabs->tabFavourite = ui::CreateImage(scene, label->gameObject(), "Heart", kInk, w.art("art/phone/icon_heart.svg"));
      out.subTabs->tabFavourite->raycastTarget = false;
      ui::RectOf(out.subTabs->tabFavourite->gameObject())->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {48, 48});
    }
    out.subTabs->tabsLabels.push_back(label);
    MusicPlayerTopPanelController* c = out.subTabs;
    m.Click(key, [c, i] { c->ChooseNewMusicPlayerTab(i); });
    subKeys.push_back(key);
  }
  ui::Image* underline = ui::CreateImage(scene, bar, "Underline", kAccent);
  underline->raycastTarget = false;
  ui::RectOf(underline->gameObject())->Set({0, 0}, {1, 0}, {0.5f, 0}, {0, 2}, {0, 6});
  out.subTabs->underline = ui::RectOf(underline->gameObject());

  // The pages below the bar.
  GameObject* pages = ui::CreateUiObject(scene, "Pages", root);
  ui::RectOf(pages)->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  ui::RectOf(pages)->SetOffsetMax({0, -84});
  GameObject* listPage = ui::CreateUiObject(scene, "Page Playlist", pages);
  ui::RectOf(listPage)->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  GameObject* myPage = ui::CreateUiObject(scene, "Page My Music", pages);
  ui::RectOf(myPage)->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  GameObject* favPage = ui::CreateUiObject(scene, "Page Favourites", pages);
  ui::RectOf(favPage)->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  out.favouritesPage = favPage;
  out.myMusicPage = myPage;
  out.subTabs->musicPlayerTabs = {ui::RectOf(listPage), ui::RectOf(myPage), ui::RectOf(favPage)};
  out.subTabs->inactiveWhenHidden = {myPage};

  if (w.content) {
    out.practice = root->AddComponent<PracticeSpeedControl>();
    out.practice->content = w.content;
    out.practice->switchTrack = w.switchTrack;
    out.practice->play = w.play;
  }
  const ListPage all = BuildListPage(scene, listPage, out.songs, w, out.practice, "");
  out.playPanel = all.playPanel;
  out.scroll = all.scroll;
  out.rowPool = all.pool;
  out.sortPanel = all.sortPanel;
  ButtonsContainerHeight* height = all.height;
  const auto makeRow = all.makeRow;
  SongsTabManager* songs = out.songs;

  // Continue panel: names the run held in the phone, right above the tab's continue key.
  GameObject* contPanel = ui::CreateImage(scene, root, "Continue Panel", {0, 0, 0, 0})->gameObject();
  ui::RectOf(contPanel)->Set({0, 0}, {1, 0}, {0.5f, 1}, {0, -6}, {0, 66});
  contPanel->GetComponent<ui::Image>()->raycastTarget = false;
  out.continuePanel = contPanel->AddComponent<ContinueTrackButton>();
  out.continuePanel->tracksContainer = w.tracks;
  GameObject* contInner = ui::CreateUiObject(scene, "Continue Track", contPanel);
  ui::RectOf(contInner)->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  // The held run's track over its artist, each on a line of its own across the panel.
  out.continuePanel->track = m.Label(contInner, "Track", "", 30, kInk, ui::TextAlign::Center);
  ui::RectOf(out.continuePanel->track->gameObject())->Set({0, 0.5f}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  out.continuePanel->artist = m.Label(contInner, "Artist", "", 24, kDim, ui::TextAlign::Center);
  ui::RectOf(out.continuePanel->artist->gameObject())->Set({0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  for (ui::Text* name : {out.continuePanel->track, out.continuePanel->artist}) {
    name->wrap = false;
    name->ellipsis = true;
  }
  out.continuePanel->continueButton = contInner;

  // The list is filled from the saved progress once the save is loaded, as the scene comes alive.
  out.fill = root->AddComponent<FillTabs>();
  out.fill->tracksContainerSO = w.tracks;
  out.fill->createTrackButton = makeRow;
  out.fill->buildSettings = w.buildSettings;
  out.fill->storyManager = w.storyManager;
  out.fill->songsTabManager = out.songs;
  out.fill->buttonsContainerHeight = height;

  // Favourites: the listed favourite tracks, as they stand for this session.
  ui::Text* favText = m.Label(favPage, "Favourites", "", 32, kInk);
  ui::RectOf(favText->gameObject())->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40});
  favText->wrap = true;
  favText->verticalAlignment = ui::VerticalAlign::Top;
  ui::Button* favKey = subKeys[2];
  m.Click(favKey, [songs, favText] {
    std::string lines;
    for (const TrackInfo* row : songs->trackInfoList)
      if (row->isFavorite) lines += row->track + " - " + row->artist + "\n";
    favText->SetText(lines);
  });

  // My music: the player's own songs in the same rows, with their own order and selection.
  ListPage myList;
  std::vector<ui::Text*> myPageData;  // its labels of data, not of a text record
  if (w.playerTracks) {
    auto* mine = myPage->AddComponent<SongsTabManager>();
    mine->mobileAudio = w.mobileAudio;
    // Its keys named apart, so a look-up by name finds the playlist's as before.
    myList = BuildListPage(scene, myPage, mine, w, out.practice, "My Music ");
    const ListPage& page = myList;
    out.myMusic = myPage->AddComponent<PlayerSongsList>();
    out.myMusic->tracks = w.playerTracks;
    out.myMusic->createTrackButton = page.makeRow;
    out.myMusic->songsTabManager = mine;
    out.myMusic->buttonsContainerHeight = page.height;
    // While the page is empty: how to add songs, and the folder they may be put in.
    GameObject* empty = ui::CreateUiObject(scene, "Empty My Music", myPage);
    ui::RectOf(empty)->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-60, -260});
    ui::Text* how = m.Label(empty, "How To Add Songs", m.Say("ui.myMusicEmpty"), 28, kDim, ui::TextAlign::Center);
    how->wrap = true;
    ui::RectOf(how->gameObject())->Set({0, 0.5f}, {1, 1}, {0.5f, 0}, {0, 0}, {0, 0});
    how->verticalAlignment = ui::VerticalAlign::Bottom;
    ui::Text* folder = m.Label(empty, "Music Folder", w.musicFolder, 24, kInk, ui::TextAlign::Center);
    folder->wrap = true;
    folder->verticalAlignment = ui::VerticalAlign::Top;
    ui::RectOf(folder->gameObject())->Set({0, 0}, {1, 0.5f}, {0.5f, 1}, {0, -24}, {0, -24});
    out.myMusic->emptyPage = empty;
    myPageData.push_back(folder);
    if (!w.missingSongs.empty()) {
      // Over the foot of the list, never dropped without a word: the player may bring the file back.
      std::string lines;
      for (const std::string& song : w.missingSongs) lines += m.Say("ui.songMissing") + ": " + song + "\n";
      ui::Text* missing = m.Label(myPage, "Missing Songs", lines, 24, kAccent, ui::TextAlign::Left);
      missing->wrap = true;
      missing->verticalAlignment = ui::VerticalAlign::Bottom;
      ui::RectOf(missing->gameObject())->Set({0, 0}, {1, 0}, {0.5f, 0}, {0, 116}, {-24, 120});
      out.myMusic->missingLabel = missing;
      myPageData.push_back(missing);
    }
  }

  // The labels no text record names (the speed's figure, the folder, the missing songs) still take
  // the font in force, as every label of the tab does.
  {
    auto* fonts = root->AddComponent<UpdateInactiveText>();
    if (out.practice)
      for (ui::Text* label : out.practice->labels) fonts->texts.push_back(label);
    if (out.myMusic) {
      for (ui::Text* label : myPageData) fonts->texts.push_back(label);
    }
  }

  // Console: on each list page a panel button that takes the focus into its list and out again
  // (the d-pad reaches a row no other way).
  if (w.console) {
    auto addPanelButton = [&](GameObject* page, const ListPage& list, SongsTabManager* listed, const std::string& prefix) {
      // A row of its own between the sort row and the list: the sort row has no room left for it.
      ui::Button* enter = m.Key(page, prefix + "Panel Button", "", 30, kKey);
      ui::RectOf(enter->gameObject())->Set({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -72}, {260, 60});
      ui::RectOf(list.scroll->gameObject())->SetOffsetMax({0, -74 - 68});
      auto* p = page->AddComponent<PanelButtonMusicPlayer>();
      p->buttonsManager = w.buttonsManager;
      p->songsTabManager = listed;
      p->panelButtonGO = enter->gameObject();
      p->panelButton = enter;
      p->scrollbar = list.scroll->verticalScrollbar;
      p->rowPool = list.pool;
      p->nintendo = w.nintendo;
      p->textLabel = enter->gameObject()->GetComponentInChildren<ui::Text>();
      p->showColor = {0.1f, 0.1f, 0.12f, 1};
      p->hideColor = {0.1f, 0.1f, 0.12f, 0.35f};
      p->enterText = w.text ? const_cast<TextSO*>(w.text("ui.playlist")) : nullptr;
      p->exitText = w.text ? const_cast<TextSO*>(w.text("ui.leaveList")) : nullptr;
      if (p->textLabel && p->enterText) p->textLabel->SetText(m.Say("ui.playlist"));
      enter->onClick.Add(p, [p] { p->GoIntoTracklist(); });
      list.pool->onLeave = [p] { p->GoOutTracklist(); };
      // Up and sideways to the sort row's keys; the list itself is entered by pressing it.
      enter->navigation.mode = ui::Navigation::Mode::Explicit;
      enter->navigation.selectOnLeft = list.sortKey;
      enter->navigation.selectOnUp = list.sortKey;
      enter->navigation.selectOnRight = list.speedKey ? list.speedKey : list.direction;
      return p;
    };
    out.panelButton = addPanelButton(listPage, all, songs, "");
    if (myList.pool) out.myMusicPanelButton = addPanelButton(myPage, myList, myList.songs, "My Music ");
  } else {
    // On a phone the list is left sideways to the sort keys above it.
    all.pool->exitLeft = all.sortKey;
    all.pool->exitRight = all.direction;
    if (myList.pool) {
      myList.pool->exitLeft = myList.sortKey;
      myList.pool->exitRight = myList.direction;
    }
  }
  return out;
}

}  // namespace tt::game
