// The music player's pooled rows: a few row objects show a long list, and whatever a row shows
// (selection, paused preview, heart, cover, texts) belongs to the track it is bound to, never to the
// pooled object; the console's focus walks the whole list with the scroll bar following it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/Widgets.h"
#include "game/content/Records.h"
#include "game/persistence/SaveData.h"
#include "game/phone/music/MusicPlayerPanels.h"
#include "game/phone/music/MusicPlayerTab.h"
#include "game/phone/music/OnTrackButtonClick.h"
#include "game/phone/music/PlayTrackButton.h"
#include "game/phone/music/SongsTabManager.h"
#include "game/phone/music/SwitchTrack.h"
#include "game/phone/music/TrackInfo.h"
#include "game/phone/music/TrackRowPool.h"
#include "game/phone/shell/FocusNavigation.h"
#include "game/phone/shell/MobileAudio.h"
#include "game/platform/ScreenOrientation.h"
#include "game/story/StoryManager.h"
#include "game/settings/FontSettings.h"
#include "engine/ui/text/FontCatalog.h"
#include "game/platform/TruncateText.h"
#include "engine/input/DeviceOrientation.h"

namespace tt::game {
namespace {

constexpr int kTracks = 40;

class PooledRows : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioSystem::Init({AudioBackendKind::Simulated, 48000, 0});
    Input::Reset();
    SaveData fresh;
    SaveData::current(&fresh);
    savedW_ = Screen::width;
    savedH_ = Screen::height;
    Screen::width = 720;
    Screen::height = 1280;
    cover_ = Sprite::Solid({0.3f, 0.3f});
    for (int i = 0; i < kTracks; ++i) {
      auto t = std::make_unique<TrackSO>();
      t->id = "t" + std::to_string(i);
      // Tempo order is list order at first: track i is at position i.
      t->bpm = 60.0f + static_cast<float>(i);
      t->artist = "Artist " + std::to_string(i);
      t->track = "Title " + std::to_string(i);
      if (i == 5) t->track = "Title 5, a long one";  // cut on a portrait screen
      t->isFavorite = i % 3 == 0;
      if (i % 2 == 0) t->cover = cover_;
      t->clip = AudioClip::FromSamples(t->id, std::vector<float>(8000 * 10, 0.0f), 1, 8000);
      tracks_.tracksFree.push_back(t.get());
      records_.push_back(std::move(t));
    }
    // Story tracks, none listed with a fresh save; a win may open the second one.
    for (int i = 0; i < 3; ++i) {
      auto t = std::make_unique<TrackSO>();
      t->id = "s" + std::to_string(i);
      t->artist = "Story artist " + std::to_string(i);
      t->track = "Story " + std::to_string(i);
      t->bpm = 100.0f;
      tracks_.tracksStory.push_back(t.get());
      records_.push_back(std::move(t));
    }
    scene_ = std::make_unique<Scene>("pool", 1);
    events_ = ui::CreateEventSystem(*scene_);
    ui::Canvas* canvas = ui::CreateCanvas(*scene_, "Canvas", {720, 1280}, 0.5f);
    GameObject* phone = scene_->CreateGameObject("Phone");
    source_ = phone->AddComponent<AudioSource>();
    audio_ = phone->AddComponent<MobileAudio>();
    audio_->audioSource = source_;
    switch_ = phone->AddComponent<SwitchTrack>();
    switch_->mobileAudio = audio_;
    switch_->tracksContainer = &tracks_;
    buttons_ = phone->AddComponent<ButtonsManager>();
    MusicPlayerWiring w;
    w.tracks = &tracks_;
    w.switchTrack = switch_;
    w.mobileAudio = audio_;
    w.buttonsManager = buttons_;
    w.console = true;
    // One picture for every template use, so a row's own cover can be told from a track's.
    templateArt_ = Sprite::Solid({0.5f, 0.5f});
    w.art = [this](const std::string&) { return templateArt_; };
    tab_ = BuildMusicPlayerTab(*scene_, ui::RectOf(canvas->gameObject()), w);
    pool_ = tab_.rowPool;
    songs_ = tab_.songs;
    scene_->Activate();
    Frame();
  }
  void TearDown() override {
    scene_.reset();
    Screen::width = savedW_;
    Screen::height = savedH_;
    Input::Reset();
    AudioSystem::Shutdown();
  }
  void Frame() {
    scene_->Update();
    scene_->LateUpdate();
    AudioSystem::Update(1.0f / 60.0f);
    Input::BeginFrame();
  }
  // Scrolls so the list position is in view and gives its row object.
  GameObject* Row(int position) {
    GameObject* row = pool_->ShowPosition(position);
    EXPECT_NE(row, nullptr) << position;
    return row;
  }
  TrackSO* Shown(GameObject* row) const {
    TrackInfo* entry = pool_->EntryOf(row);
    return entry ? entry->trackSO : nullptr;
  }
  // A descendant by its path of names, "a/b/c".
  static GameObject* Child(GameObject* row, const std::string& path) {
    Transform* t = &row->transform();
    size_t from = 0;
    while (t && from <= path.size()) {
      const size_t slash = path.find('/', from);
      const size_t end = slash == std::string::npos ? path.size() : slash;
      t = t->Find(std::string_view(path).substr(from, end - from));
      from = end + 1;
    }
    EXPECT_NE(t, nullptr) << path;
    return t ? t->gameObject() : nullptr;
  }
  static Color Back(GameObject* row) { return row->GetComponent<ui::Image>()->color; }
  static bool Overlay(GameObject* row) { return Child(row, "Cover/Pause Overlay")->activeSelf(); }
  static bool PlayIcon(GameObject* row) { return Child(row, "Cover/Pause Overlay/Play Icon")->activeSelf(); }
  static float HeartAlpha(GameObject* row) { return Child(row, "Heart")->GetComponent<ui::Image>()->color.a; }
  static const Sprite* Cover(GameObject* row) { return Child(row, "Cover")->GetComponent<ui::Image>()->sprite.get(); }
  static std::string Title(GameObject* row) { return Child(row, "Names/Track")->GetComponent<ui::Text>()->text(); }
  void Tap(GameObject* row) {
    row->GetComponent<ui::Button>()->Press();
    Frame();
  }
  OnTrackButtonClick* Handler(int position) const {
    TrackInfo* entry = songs_->trackInfoList[static_cast<size_t>(position)];
    for (OnTrackButtonClick* h : songs_->trackButtonList)
      if (h->trackInfo == entry) return h;
    return nullptr;
  }
  float RowHeight() const { return pool_->rowHeight; }

  int savedW_ = 0, savedH_ = 0;
  std::shared_ptr<Sprite> cover_;
  std::shared_ptr<Sprite> templateArt_;
  std::vector<std::unique_ptr<TrackSO>> records_;
  TracksContainerSO tracks_;
  std::unique_ptr<Scene> scene_;
  ui::EventSystem* events_ = nullptr;
  AudioSource* source_ = nullptr;
  MobileAudio* audio_ = nullptr;
  SwitchTrack* switch_ = nullptr;
  ButtonsManager* buttons_ = nullptr;
  MusicPlayerTab tab_;
  TrackRowPool* pool_ = nullptr;
  SongsTabManager* songs_ = nullptr;
};

TEST_F(PooledRows, AFewRowObjectsStandForTheWholeListAndTheContentIsAsTallAsIt) {
  ASSERT_EQ(songs_->TracklistLength(), kTracks);
  const float view = tab_.scroll->viewport->rect().height;
  ASSERT_GT(view, RowHeight());
  EXPECT_LE(pool_->PoolSize(), static_cast<int>(std::ceil(view / RowHeight())) + 3);
  EXPECT_LT(pool_->PoolSize(), kTracks);
  EXPECT_EQ(pool_->EntryCount(), kTracks);
  EXPECT_EQ(tab_.scroll->content->transform().childCount(), pool_->PoolSize());
  EXPECT_FLOAT_EQ(tab_.scroll->content->sizeDelta().y, RowHeight() * kTracks);
  // Each position in view is shown by a row placed at its height, with its own track's texts.
  for (int p : {0, 1, kTracks / 2, kTracks - 1}) {
    GameObject* row = Row(p);
    EXPECT_EQ(Shown(row), tracks_.tracksFree[static_cast<size_t>(p)]);
    EXPECT_EQ(Title(row), TruncateText::ShowPart(tracks_.tracksFree[static_cast<size_t>(p)]->track, 12));
    EXPECT_FLOAT_EQ(ui::RectOf(row)->anchoredPosition().y, -RowHeight() * static_cast<float>(p));
    EXPECT_EQ(pool_->PositionOf(row), p);
  }
}

TEST_F(PooledRows, SelectionAndPausedPreviewFollowTheTrackNotTheRowObject) {
  GameObject* first = Row(2);
  Tap(first);
  ASSERT_EQ(switch_->selectedTrack, tracks_.tracksFree[2]);
  ASSERT_TRUE(source_->isPlaying());
  ASSERT_TRUE(Overlay(first));
  const Color selected = Back(first);

  // Far down the list the same object shows another, unselected track.
  Row(kTracks - 1);
  ASSERT_NE(Shown(first), tracks_.tracksFree[2]);
  EXPECT_FALSE(Overlay(first));
  EXPECT_NE(Back(first), selected);
  for (Transform* t : tab_.scroll->content->transform().children()) {
    if (t->gameObject()->activeSelf()) {
      EXPECT_FALSE(Overlay(t->gameObject())) << t->gameObject()->name;
    }
  }

  // Back at the top its row is selected again, offering to pause.
  GameObject* again = Row(2);
  EXPECT_EQ(Shown(again), tracks_.tracksFree[2]);
  EXPECT_TRUE(Overlay(again));
  EXPECT_FALSE(PlayIcon(again));
  EXPECT_EQ(Back(again), selected);

  Tap(again);  // the second tap pauses
  EXPECT_FALSE(source_->isPlaying());
  const float pausedAt = source_->time();
  Row(kTracks - 1);
  Frame();
  GameObject* paused = Row(2);
  EXPECT_TRUE(Overlay(paused));
  EXPECT_TRUE(PlayIcon(paused)) << "a paused preview still offers to resume after scrolling away";
  Tap(paused);  // the third resumes where it stopped
  EXPECT_TRUE(source_->isPlaying());
  EXPECT_GE(source_->time(), pausedAt);
  EXPECT_LT(source_->time(), pausedAt + 0.2f);

  // Another track's tap deselects the first even while its row is out of view.
  GameObject* other = Row(kTracks - 2);
  Tap(other);
  EXPECT_EQ(switch_->selectedTrack, tracks_.tracksFree[kTracks - 2]);
  EXPECT_FALSE(Handler(2)->looksSelected);
  EXPECT_FALSE(Overlay(Row(2)));
  EXPECT_TRUE(Overlay(Row(kTracks - 2)));
}

TEST_F(PooledRows, HeartAndCoverFollowTheTrack) {
  const float templateAlpha = HeartAlpha(Row(1));  // track 1 is no favourite
  ASSERT_LT(templateAlpha, 1.0f);
  const Sprite* templateCover = Cover(Row(1));  // nor has it a cover
  // Every position shown in turn, scrolling down and back, by whichever object shows it.
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < kTracks; ++i) {
      const int p = pass == 0 ? i : kTracks - 1 - i;
      GameObject* row = Row(p);
      ASSERT_EQ(Shown(row), tracks_.tracksFree[static_cast<size_t>(p)]);
      EXPECT_FLOAT_EQ(HeartAlpha(row), p % 3 == 0 ? 1.0f : templateAlpha) << p;
      EXPECT_EQ(Cover(row), p % 2 == 0 ? cover_.get() : templateCover) << p;
      EXPECT_EQ(Title(row), tracks_.tracksFree[static_cast<size_t>(p)]->track);
    }
}

TEST_F(PooledRows, ASortRebindsTheRowsAndTheSelectionMovesWithItsTrack) {
  Tap(Row(1));
  songs_->ResortListAscending(false);  // fastest first: track 1 is now next to last
  Frame();
  GameObject* top = Row(0);
  EXPECT_EQ(Shown(top), tracks_.tracksFree[kTracks - 1]);
  EXPECT_FALSE(Overlay(top));
  GameObject* moved = Row(kTracks - 2);
  EXPECT_EQ(Shown(moved), tracks_.tracksFree[1]);
  EXPECT_TRUE(Overlay(moved));
}

// The focus is the track's too: re-sorted to a place still in the pool's window, the track takes the
// focus to the row now showing it, instead of the pooled row keeping it over another track.
TEST_F(PooledRows, AFocusedRowsTrackTakesTheFocusToItsNewRowWhenTheListIsResorted) {
  GameObject* row = Row(19);
  events_->SetSelectedGameObject(row);
  TrackSO* focusedTrack = Shown(row);
  ASSERT_EQ(focusedTrack, tracks_.tracksFree[19]);
  songs_->ResortListAscending(false);  // fastest first: track 19 moves to position 20
  Frame();
  GameObject* focused = events_->currentSelectedGameObject();
  ASSERT_NE(focused, nullptr);
  EXPECT_EQ(Shown(focused), focusedTrack);
  EXPECT_EQ(pool_->PositionOf(focused), 20);
}

TEST_F(PooledRows, AnUnlockedTrackLengthensTheListAndShowsInItsSortedPlace) {
  StoryManager::OnStageProceed.Raise(3);  // the second story track opens
  Frame();
  ASSERT_EQ(songs_->TracklistLength(), kTracks + 1);
  EXPECT_FLOAT_EQ(tab_.scroll->content->sizeDelta().y, RowHeight() * (kTracks + 1));
  EXPECT_EQ(songs_->sortType, EnumSortTracksBy::Artist);
  int at = -1;
  for (int p = 0; p < songs_->TracklistLength(); ++p)
    if (songs_->trackInfoList[static_cast<size_t>(p)]->trackSO == tracks_.tracksStory[1]) at = p;
  ASSERT_GE(at, 0);
  EXPECT_EQ(Shown(Row(at)), tracks_.tracksStory[1]);
  // The bottom of the longer list can be reached.
  EXPECT_EQ(Shown(Row(kTracks)), songs_->trackInfoList.back()->trackSO);
}

TEST_F(PooledRows, ConsoleFocusWalksTheWholeListWrappingWithTheBarFollowing) {
  PanelButtonMusicPlayer* panel = tab_.panelButton;
  ASSERT_NE(panel, nullptr);
  tab_.scroll->SetVerticalNormalizedPosition(0.4f);  // scrolled away before entering
  Frame();
  panel->GoIntoTracklist();
  Frame();
  GameObject* focused = events_->currentSelectedGameObject();
  ASSERT_EQ(pool_->PositionOf(focused), 0);
  EXPECT_EQ(Shown(focused), songs_->FirstButton()->trackSO);
  EXPECT_FLOAT_EQ(tab_.scroll->verticalScrollbar->value(), 1.0f);

  auto step = [&](ui::MoveDirection d) {
    events_->Navigate(d);
    Frame();
    Frame();
    return events_->currentSelectedGameObject();
  };
  // Up from the top wraps to the last track: the list scrolls to its end.
  focused = step(ui::MoveDirection::Up);
  EXPECT_EQ(pool_->PositionOf(focused), kTracks - 1);
  EXPECT_EQ(Shown(focused), tracks_.tracksFree[kTracks - 1]);
  EXPECT_FLOAT_EQ(tab_.scroll->verticalScrollbar->value(), 0.0f);
  // Down from the last wraps to the top.
  focused = step(ui::MoveDirection::Down);
  EXPECT_EQ(pool_->PositionOf(focused), 0);
  // Walking down, the focused row is always the next track, in view, with the bar on it.
  const float view = tab_.scroll->viewport->rect().height;
  for (int p = 1; p < kTracks; ++p) {
    focused = step(ui::MoveDirection::Down);
    ASSERT_EQ(pool_->PositionOf(focused), p);
    EXPECT_EQ(Shown(focused), tracks_.tracksFree[static_cast<size_t>(p)]);
    EXPECT_EQ(panel->currentTrack, p);
    EXPECT_NEAR(tab_.scroll->verticalScrollbar->value(), 1.0f - static_cast<float>(p) / (kTracks - 1), 1e-4f);
    const float scrolled = tab_.scroll->content->anchoredPosition().y;
    EXPECT_GE(RowHeight() * static_cast<float>(p), scrolled - 0.5f) << p;
    EXPECT_LE(RowHeight() * static_cast<float>(p + 1), scrolled + view + 0.5f) << p;
  }
  // A tap by A on the focused row previews that track.
  events_->Submit();
  Frame();
  EXPECT_EQ(switch_->selectedTrack, tracks_.tracksFree[kTracks - 1]);
}

// The rows and the play panel hold the whole title whatever the screen's shape: the labels end what
// does not fit their column in an ellipsis by measuring it (see the text tests), so turning the
// device loses nothing.
TEST_F(PooledRows, RowsAndThePanelHoldTheWholeTitleWhateverTheScreensShape) {
  GameObject* row = Row(5);
  Tap(row);
  for (DeviceOrientation held : {DeviceOrientation::Portrait, DeviceOrientation::LandscapeLeft, DeviceOrientation::Portrait}) {
    DeviceOrientationInfo::currentOverride = held;
    ScreenOrientation::OnScreenRotation.Raise();
    EXPECT_EQ(Title(row), "Title 5, a long one");
    EXPECT_EQ(tab_.playPanel->track->text(), "Title 5, a long one");
    EXPECT_TRUE(tab_.playPanel->track->ellipsis && !tab_.playPanel->track->wrap);
    EXPECT_TRUE(Child(row, "Names/Track")->GetComponent<ui::Text>()->ellipsis);
  }
  DeviceOrientationInfo::currentOverride.reset();
}

TEST_F(PooledRows, RowsAndTheConsolesPanelLabelTakeTheFontInForce) {
  std::string error;
  ASSERT_TRUE(ui::LoadFontChains(ui::TextEngine::Get(), TT_BINARY_DIR "/assets", &error)) << error;
  const ui::FontChain* dyslexic = ui::TextEngine::Get().Chain(ui::kDyslexicChain);
  ASSERT_NE(dyslexic, nullptr);
  FontSettings::OnFontChange.Raise(dyslexic);
  // Rows in view now, and every row bound later.
  for (int p : {0, kTracks / 2, kTracks - 1}) {
    GameObject* row = Row(p);
    for (const char* label : {"Names/Track", "Names/Artist", "Length", "Bpm"})
      EXPECT_EQ(Child(row, label)->GetComponent<ui::Text>()->font(), dyslexic) << p << " " << label;
  }
  ASSERT_NE(tab_.panelButton->textLabel, nullptr);
  EXPECT_EQ(tab_.panelButton->textLabel->font(), dyslexic);
  // A disabled panel no longer follows.
  const ui::FontChain* pixel = ui::TextEngine::Get().Chain(ui::kPixelChain);
  tab_.panelButton->SetEnabled(false);
  FontSettings::OnFontChange.Raise(pixel);
  EXPECT_EQ(tab_.panelButton->textLabel->font(), dyslexic);
  EXPECT_EQ(Child(Row(0), "Names/Track")->GetComponent<ui::Text>()->font(), pixel);
}

}  // namespace
}  // namespace tt::game
