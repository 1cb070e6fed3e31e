// The free-play list: which tracks it holds, its culture-sensitive stable order, the unlock that
// re-sorts it, and a row's taps on the phone's player.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Selectable.h"
#include "game/content/Records.h"
#include "game/persistence/SaveData.h"
#include "game/phone/music/FillTabs.h"
#include "game/phone/music/FreePlayList.h"
#include "game/phone/music/OnTrackButtonClick.h"
#include "game/phone/music/SongsTabManager.h"
#include "game/phone/music/SortPanel.h"
#include "game/phone/music/SwitchTrack.h"
#include "game/phone/music/TrackInfo.h"
#include "game/phone/music/TrackOrder.h"
#include "game/phone/shell/MobileAudio.h"
#include "game/story/StoryManager.h"

namespace tt::game {
namespace {

using Names = std::vector<std::string>;

// Rows made from plain records: the sort reads only the row's copies.
struct Rows {
  // Both vectors hold heap objects, so the pointers handed out stay valid while the vectors grow.
  // `infos` is declared second and so destroyed first, before the records its rows refer to.
  std::vector<std::unique_ptr<TrackSO>> records;
  std::vector<std::unique_ptr<TrackInfo>> infos;
  TrackInfo* Add(std::string artist, std::string title, float bpm = 120.0f, float seconds = 0.0f) {
    auto r = std::make_unique<TrackSO>();
    // The id joins both texts, so it must be built before they are moved away. It lets a test tell
    // apart two rows with the same title.
    r->id = artist + "/" + title;
    r->artist = std::move(artist);
    r->track = std::move(title);
    r->bpm = bpm;
    // With no length given the record has no clip. Otherwise the clip is silence at 100 samples a
    // second, so 200 seconds need only 20000 samples.
    if (seconds > 0)
      r->clip = AudioClip::FromSamples(r->id, std::vector<float>(static_cast<size_t>(seconds * 100), 0.0f), 1, 100);
    auto info = std::make_unique<TrackInfo>();
    info->SetParameters(r.get());
    records.push_back(std::move(r));
    infos.push_back(std::move(info));
    return infos.back().get();
  }
  std::vector<TrackInfo*> All() const {
    std::vector<TrackInfo*> v;
    for (auto& i : infos) v.push_back(i.get());
    return v;
  }
};

Names Titles(const std::vector<TrackInfo*>& list) {
  Names n;
  for (auto* i : list) n.push_back(i->track);
  return n;
}
Names Ids(const std::vector<TrackInfo*>& list) {
  Names n;
  for (auto* i : list) n.push_back(i->trackSO->id);
  return n;
}

// The order an English reader expects, pinned to English: in Norwegian, Danish or Swedish Ä is a
// letter after Z, so the machine's own culture would give another (equally right) order.
TEST(CultureOrder, TitlesDifferingInCaseAccentsAndPunctuationReadAsAPersonExpects) {
  const CultureCompare english("en");
  // Byte order would put every capital before every small letter and the accented ones last.
  const Names shuffled = {"zebra", "Éclair", "apple pie", "Apple", "Zebra", "eclair", "Äpple", "apple"};
  const Names expected = {"apple", "Apple", "Äpple", "apple pie", "eclair", "Éclair", "zebra", "Zebra"};
  Rows rows;
  // One artist and one tempo for every row leave the title as the only thing that can decide the
  // order.
  for (const auto& t : shuffled) rows.Add("Someone", t);
  EXPECT_EQ(Titles(SongsTabManager::SortList(rows.All(), EnumSortTracksBy::Track, true, &english)), expected);
  // An exact mirror can be expected only because no two of these titles compare as equal. Equal
  // ones would keep their earlier order in both directions.
  const Names reversed(expected.rbegin(), expected.rend());
  EXPECT_EQ(Titles(SongsTabManager::SortList(rows.All(), EnumSortTracksBy::Track, false, &english)), reversed);
  // The pin is what makes the difference.
  const CultureCompare swedish("sv");
  const Names inSwedish = Titles(SongsTabManager::SortList(rows.All(), EnumSortTracksBy::Track, true, &swedish));
  EXPECT_EQ(inSwedish.back(), "Äpple");
}

TEST(CultureOrder, ComparerSeparatesCaseOnlyAmongOtherwiseEqualTexts) {
  const CultureCompare c("en");
  EXPECT_LT(c.Compare("apple", "Banana"), 0);  // a byte comparison says the opposite
  EXPECT_LT(c.Compare("Zoe", "zz"), 0);
  EXPECT_NE(c.Compare("apple", "Apple"), 0);
  EXPECT_EQ(c.Compare("same", "same"), 0);
  // Accents count only when the letters are otherwise the same. They put "résumé" after "resume",
  // but the extra letter of "resumes" outweighs them in the next check.
  EXPECT_LT(c.Compare("resume", "résumé"), 0);
  EXPECT_LT(c.Compare("résumé", "resumes"), 0);
}

struct KeyCase {
  EnumSortTracksBy key;
  bool ascending;
  Names ids;
};

class SortKeys : public ::testing::TestWithParam<KeyCase> {};

// Two rows share the title "Night" and the tempo 120, which brings out the tie-breaks. By tempo,
// Bea comes before Cid ascending and after Cid descending, so the tie-break turns round with the
// key. By title there is no tie-break, and Bea, added first, stays ahead both ways. Artist ties
// are settled by title, as Ann's two rows show.
TEST_P(SortKeys, OrdersByTheKeyThenItsTieBreak) {
  Rows rows;
  rows.Add("Bea", "Night", 120.0f, 200);
  rows.Add("Ann", "Morning", 119.6f, 90);   // shows 120 but sorts below it
  rows.Add("Ann", "Dawn", 140.0f, 150);
  rows.Add("Cid", "Night", 120.0f, 60);
  const KeyCase c = GetParam();
  EXPECT_EQ(Ids(SongsTabManager::SortList(rows.All(), c.key, c.ascending)), c.ids);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SortKeys,
    ::testing::Values(
        KeyCase{EnumSortTracksBy::Artist, true, {"Ann/Dawn", "Ann/Morning", "Bea/Night", "Cid/Night"}},
        KeyCase{EnumSortTracksBy::Artist, false, {"Cid/Night", "Bea/Night", "Ann/Morning", "Ann/Dawn"}},
        // Equal titles keep their previous order in both directions.
        KeyCase{EnumSortTracksBy::Track, true, {"Ann/Dawn", "Ann/Morning", "Bea/Night", "Cid/Night"}},
        KeyCase{EnumSortTracksBy::Track, false, {"Bea/Night", "Cid/Night", "Ann/Morning", "Ann/Dawn"}},
        KeyCase{EnumSortTracksBy::BPM, true, {"Ann/Morning", "Bea/Night", "Cid/Night", "Ann/Dawn"}},
        KeyCase{EnumSortTracksBy::BPM, false, {"Ann/Dawn", "Cid/Night", "Bea/Night", "Ann/Morning"}},
        KeyCase{EnumSortTracksBy::Length, true, {"Cid/Night", "Ann/Morning", "Ann/Dawn", "Bea/Night"}},
        KeyCase{EnumSortTracksBy::Length, false, {"Bea/Night", "Ann/Dawn", "Ann/Morning", "Cid/Night"}}));

TEST(SortTies, FullyEqualRowsKeepTheDisplayOrderTheyHadInBothDirections) {
  Rows rows;
  TrackInfo* a = rows.Add("Same", "Same", 100);
  TrackInfo* b = rows.Add("Same", "Same", 100);
  TrackInfo* c = rows.Add("Same", "Same", 100);
  SongsTabManager m;
  // The rows are handed over as c, a, b, unlike their creation order, so falling back to creation
  // order would be noticed. Descending order can't be made by reversing the finished ascending
  // list either, as that would give b, a, c.
  m.FillTrackInfoList({c, a, b}, EnumSortTracksBy::Artist);
  EXPECT_EQ(m.trackInfoList, (std::vector<TrackInfo*>{c, a, b}));
  m.ResortListAscending(false);
  EXPECT_EQ(m.trackInfoList, (std::vector<TrackInfo*>{c, a, b}));
  m.ResortList(static_cast<int>(EnumSortTracksBy::Track));
  EXPECT_EQ(m.trackInfoList, (std::vector<TrackInfo*>{c, a, b}));
}

TEST(SortKeysOutside, AnUnknownKeySortsNothing) {
  Rows rows;
  rows.Add("B", "x", 90);
  rows.Add("A", "y", 80);
  // SortList answers an unknown key with an empty list, so ResortList has to turn such a key away
  // before it replaces the shown list.
  EXPECT_TRUE(SongsTabManager::SortList(rows.All(), static_cast<EnumSortTracksBy>(7), true).empty());
  SongsTabManager m;
  m.FillTrackInfoList(rows.All(), EnumSortTracksBy::BPM);
  const auto before = m.trackInfoList;
  m.ResortList(4);
  m.ResortList(-1);
  // The shown list and the remembered key stay; the player never sees the list vanish.
  EXPECT_EQ(m.trackInfoList, before);
  EXPECT_EQ(m.sortType, EnumSortTracksBy::BPM);
}

TEST(SortNavigation, UpAndDownWrapAroundTheDisplayedOrder) {
  Scene scene("list", 1);
  GameObject* container = scene.CreateGameObject("Songs");
  std::vector<std::unique_ptr<TrackSO>> records;
  std::vector<TrackInfo*> infos;
  // These rows have scene objects and buttons, unlike those in Rows, because SortList also sets
  // sibling order and up/down navigation. They are created out of order, so "Ay" has to move from
  // index 1 to 0.
  for (const char* artist : {"Cee", "Ay", "Bee"}) {
    auto r = std::make_unique<TrackSO>();
    r->artist = artist;
    r->track = artist;
    GameObject* row = scene.CreateGameObject(artist, container);
    auto* info = row->AddComponent<TrackInfo>();
    info->button = row->AddComponent<ui::Selectable>();
    info->SetParameters(r.get());
    infos.push_back(info);
    records.push_back(std::move(r));
  }
  auto sorted = SongsTabManager::SortList(infos, EnumSortTracksBy::Artist, true);
  ASSERT_EQ(Titles(sorted), (Names{"Ay", "Bee", "Cee"}));
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(sorted[p]->gameObject()->transform().GetSiblingIndex(), p);
    // Down leads to the next place and up to the one before, both modulo 3. From place 0, up gives
    // (0 + 2) % 3 = 2, the last row, and from place 2 down gives 0.
    EXPECT_EQ(sorted[p]->button->navigation.selectOnDown, sorted[(p + 1) % 3]->button);
    EXPECT_EQ(sorted[p]->button->navigation.selectOnUp, sorted[(p + 2) % 3]->button);
  }
  // One row leads to itself.
  auto one = SongsTabManager::SortList({infos[0]}, EnumSortTracksBy::Track, true);
  EXPECT_EQ(one[0]->button->navigation.selectOnUp, one[0]->button);
  EXPECT_EQ(one[0]->button->navigation.selectOnDown, one[0]->button);
}

TEST(RowLabels, TempoRoundsHalvesToEven) {
  EXPECT_EQ(TrackInfo::BpmLabel(127.5f), "128 BPM");
  // Rounding halves upward would give 129 here; the even neighbour is 128.
  EXPECT_EQ(TrackInfo::BpmLabel(128.5f), "128 BPM");
  EXPECT_EQ(TrackInfo::BpmLabel(128.4f), "128 BPM");
  EXPECT_EQ(TrackInfo::BpmLabel(92.6f), "93 BPM");
}

// The catalogue: twenty story tracks (more than the story has) and three free ones.
struct Catalogue {
  // Owns every record made, while the track lists hold plain pointers to them. Clearing a list
  // therefore destroys no record, which MusicList relies on when it puts in its own tracks.
  std::vector<std::unique_ptr<TrackSO>> owned;
  TracksContainerSO tracks;
  Catalogue() {
    for (int i = 0; i < 20; ++i) tracks.tracksStory.push_back(Make("story" + std::to_string(i)));
    for (int i = 0; i < 3; ++i) tracks.tracksFree.push_back(Make("free" + std::to_string(i)));
  }
  // Only creates the record. The caller decides whether it joins the story list or the free list.
  TrackSO* Make(std::string id) {
    owned.push_back(std::make_unique<TrackSO>());
    owned.back()->id = std::move(id);
    return owned.back().get();
  }
};

struct ListedCase {
  int opened;
  bool all;
  size_t story;
};

class FreePlayContents : public ::testing::TestWithParam<ListedCase> {};

// A value of `opened` lists one story track fewer, held between 0 and 15: 2 gives one, 16 gives
// fifteen, -5 none and 1000 still fifteen. With `all` set, the fifteen are listed whatever
// `opened` says. The catalogue's last five story tracks are never listed.
TEST_P(FreePlayContents, OpenedStoryTracksInStoryOrderThenEveryFreeTrack) {
  Catalogue c;
  const auto list = FreePlayTracks(c.tracks, GetParam().opened, GetParam().all);
  // The size is asserted first because the loops below index the list without checking.
  ASSERT_EQ(list.size(), GetParam().story + 3);
  for (size_t i = 0; i < GetParam().story; ++i) EXPECT_EQ(list[i], c.tracks.tracksStory[i]);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(list[GetParam().story + i], c.tracks.tracksFree[i]);
}

INSTANTIATE_TEST_SUITE_P(Cases, FreePlayContents,
                         ::testing::Values(ListedCase{1, false, 0}, ListedCase{2, false, 1}, ListedCase{15, false, 14},
                                           ListedCase{16, false, 15}, ListedCase{1, true, 15},
                                           ListedCase{0, false, 0}, ListedCase{-5, false, 0},
                                           ListedCase{1000, false, 15}));

// The index is the opened number minus 2, so 3 gives 1 and 16 gives 14. Opened 2 gives none,
// although that would be index 0, and so does a story already completed.
TEST(FreePlayUnlock, OnlyTheMiddleStoryTracksJoinAListAlreadyShown) {
  const struct {
    int opened;
    bool completed;
    int want;  // -1 none
  } cases[] = {{2, false, -1}, {3, false, 1}, {15, false, 13}, {16, true, -1}, {16, false, 14}, {1, false, -1}};
  for (const auto& c : cases) {
    const auto got = NextStoryTrackIndex(c.opened, 15, c.completed);
    EXPECT_EQ(got ? static_cast<int>(*got) : -1, c.want) << "opened " << c.opened;
  }
  // Here 5 - 2 = 3, while a list of three tracks ends at index 2.
  EXPECT_FALSE(NextStoryTrackIndex(5, 3, false));  // past a short story list
}

// The list as the music player holds it, with rows made by FillTabs from a bare template.
class MusicList : public ::testing::Test {
 protected:
  void SetUp() override {
    SaveData fresh;
    SaveData::current(&fresh);
    scene = std::make_unique<Scene>("music", 1);
    container = scene->CreateGameObject("Songs");
    GameObject* managers = scene->CreateGameObject("Managers");
    songs = managers->AddComponent<SongsTabManager>();
    story = managers->AddComponent<StoryManager>();
    panel = managers->AddComponent<SortPanel>();
    // Replaces the numbered tracks made by Catalogue with named ones whose artists and tempos give
    // an order that can be read. The scene is not active yet; Fill does that once its component is
    // wired.
    catalogue.tracks.tracksStory.clear();
    catalogue.tracks.tracksFree.clear();
    // Story tracks in unlock order, free tracks with two equal tempos.
    for (auto [artist, bpm] : {std::pair{"Mia", 100.0f}, {"Kai", 110.0f}, {"Lou", 90.0f}, {"Abe", 95.0f}})
      catalogue.tracks.tracksStory.push_back(Track(artist, bpm));
    for (auto [artist, bpm] : {std::pair{"Zed", 120.0f}, {"Bo", 120.0f}, {"Cy", 80.0f}})
      catalogue.tracks.tracksFree.push_back(Track(artist, bpm));
  }
  void TearDown() override {
    // The components refer to the catalogue's records and to the save, so the scene goes before
    // either changes.
    scene.reset();
    SaveData fresh;
    SaveData::current(&fresh);
  }
  TrackSO* Track(const char* artist, float bpm) {
    TrackSO* t = catalogue.Make(artist);
    t->artist = artist;
    t->track = std::string("Song of ") + artist;
    t->bpm = bpm;
    return t;
  }
  // Call this after setting the saved progress, since the list is filled from it on activation.
  // All the fields of FillTabs must be set by then too, above all the callback that makes the
  // rows.
  FillTabs* Fill() {
    GameObject* go = scene->CreateGameObject("Fill");
    fill = go->AddComponent<FillTabs>();
    fill->tracksContainerSO = &catalogue.tracks;
    fill->songsTabManager = songs;
    fill->storyManager = story;
    // Stands in for the row template: an object with just the two components the list needs. It
    // has no button or labels.
    fill->createTrackButton = [this](TrackSO* t) -> FillTabs::Row {
      GameObject* row = scene->CreateGameObject(t->id, container);
      auto* info = row->AddComponent<TrackInfo>();
      info->SetParameters(t);
      return {info, row->AddComponent<OnTrackButtonClick>()};
    };
    scene->Activate();
    return fill;
  }
  Names Artists() const {
    Names n;
    for (auto* i : songs->trackInfoList) n.push_back(i->artist);
    return n;
  }

  Catalogue catalogue;
  std::unique_ptr<Scene> scene;
  GameObject* container = nullptr;
  SongsTabManager* songs = nullptr;
  StoryManager* story = nullptr;
  SortPanel* panel = nullptr;
  FillTabs* fill = nullptr;
};

TEST_F(MusicList, FreshSaveListsTheFreeTracksByTempoThenArtist) {
  Fill();
  // Bo and Zed both have tempo 120 and the catalogue has Zed first, so it is the artist that puts
  // Bo ahead.
  EXPECT_EQ(Artists(), (Names{"Cy", "Bo", "Zed"}));
  EXPECT_EQ(songs->sortType, EnumSortTracksBy::BPM);
  EXPECT_EQ(songs->trackButtonList.size(), 3u);
}

TEST_F(MusicList, AnUnlockReSortsByArtistInTheChosenDirectionWhileThePanelHighlightStays) {
  // Must be set before Fill. With 2 opened, Mia at tempo 100 is listed and lands between Cy at 80
  // and the two at 120.
  SaveData::current().openedStages = 2;  // the first story track is listed
  Fill();
  ASSERT_EQ(Artists(), (Names{"Cy", "Mia", "Bo", "Zed"}));
  songs->ResortListAscending(false);
  songs->ResortList(static_cast<int>(EnumSortTracksBy::Length));
  panel->ChooseThisSortButton(static_cast<int>(EnumSortTracksBy::Length));

  // Opened 3 means index 1, which is Kai. The event is raised directly and the save still says 2,
  // so the new row comes from the event's number. The key goes back to Artist but the direction
  // stays descending, hence Zed first and Bo last.
  StoryManager::OnStageProceed.Raise(3);  // the second story track opens
  EXPECT_EQ(Artists(), (Names{"Zed", "Mia", "Kai", "Cy", "Bo"}));
  EXPECT_EQ(songs->sortType, EnumSortTracksBy::Artist);
  EXPECT_FALSE(songs->ascending);
  // The panel keeps showing Length although the list is now sorted by artist. The two are separate
  // state, and an unlock changes only the list's.
  EXPECT_EQ(panel->highlighted, static_cast<int>(EnumSortTracksBy::Length));
  EXPECT_EQ(songs->trackButtonList.size(), 5u);
}

TEST_F(MusicList, DisabledListMissesTheUnlock) {
  Fill();
  fill->SetEnabled(false);
  StoryManager::OnStageProceed.Raise(3);
  // Still the three free tracks; an enabled list would have gained the second story track.
  EXPECT_EQ(songs->TracklistLength(), 3);
}

// A row's taps on a real phone player, with the simulated audio device.
class RowTaps : public MusicList {
 protected:
  void SetUp() override {
    // The audio system must be running before any source is created. TearDown goes the other way
    // and destroys the scene with its source before the shutdown.
    AudioSystem::Init({AudioBackendKind::Simulated, 48000, 0});
    MusicList::SetUp();
    // Twenty seconds of silence are far more than the frames the test runs, so no clip ends by
    // itself. The clips are set before Fill because the rows take their parameters from the
    // records there.
    for (TrackSO* t : catalogue.tracks.tracksFree)
      t->clip = AudioClip::FromSamples(t->id, std::vector<float>(8000 * 20, 0.0f), 1, 8000);
    GameObject* phone = scene->CreateGameObject("Phone");
    source = phone->AddComponent<AudioSource>();
    audio = phone->AddComponent<MobileAudio>();
    audio->audioSource = source;
    switchTrack = phone->AddComponent<SwitchTrack>();
    switchTrack->mobileAudio = audio;
    switchTrack->tracksContainer = &catalogue.tracks;
    songs->mobileAudio = audio;
    Fill();
    // The handlers exist only once Fill has activated the scene, so their wiring has to follow it.
    for (OnTrackButtonClick* h : songs->trackButtonList) {
      h->switchTrack = switchTrack;
      h->songsTabManager = songs;
      GameObject* overlay = scene->CreateGameObject("Pause", h->gameObject());
      h->pauseObject = overlay;
      h->playIcon = scene->CreateGameObject("Play Icon", overlay);
      h->pauseIcon = scene->CreateGameObject("Pause Icon", overlay);
      h->trackInfo = h->gameObject()->GetComponent<TrackInfo>();
      h->MakeDeselectedButton();
      // Rows start unselected with the overlay hidden, so a visible overlay later must come from a
      // tap.
      overlay->SetActive(false);
    }
  }
  void TearDown() override {
    MusicList::TearDown();
    AudioSystem::Shutdown();
  }
  // Advances the simulated device by hand at 60 frames a second, so playback time depends on the
  // frame count and not on how fast the test runs.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) AudioSystem::Update(1.0f / 60.0f);
  }
  AudioSource* source = nullptr;
  MobileAudio* audio = nullptr;
  SwitchTrack* switchTrack = nullptr;
};

TEST_F(RowTaps, SecondTapPausesThirdResumesAnotherRowStartsOver) {
  OnTrackButtonClick* a = songs->trackButtonList[0];
  OnTrackButtonClick* b = songs->trackButtonList[1];
  a->OnButtonClick();
  EXPECT_EQ(switchTrack->selectedTrack, a->trackInfo->trackSO);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_TRUE(a->pauseObject->activeSelf());
  EXPECT_TRUE(a->pauseIcon->activeSelf());
  Frames(60);
  const float played = source->time();
  // Sixty frames stand for one second. The loose bound only asks for real progress, enough that a
  // later restart from zero can't be mistaken for a resume.
  EXPECT_GT(played, 0.5f);

  a->OnButtonClick();  // pause
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(a->playIcon->activeSelf());
  EXPECT_FALSE(a->pauseIcon->activeSelf());
  Frames(30);
  // Thirty more frames pass while paused, and the position must not move at all.
  EXPECT_FLOAT_EQ(source->time(), played);

  a->OnButtonClick();  // resume where it stopped
  EXPECT_TRUE(source->isPlaying());
  EXPECT_TRUE(a->pauseIcon->activeSelf());
  EXPECT_GE(source->time(), played);
  // The two bounds together rule out both a restart, which would fall below `played`, and a jump
  // ahead by the half second spent paused.
  EXPECT_LT(source->time(), played + 0.2f);

  b->OnButtonClick();  // another row starts from the beginning, the first one goes back
  EXPECT_EQ(source->clip, b->trackInfo->trackSO->clip);
  EXPECT_LT(source->time(), 0.1f);
  // Tapping `b` has to reset `a`, which received no call of its own; the list's `selectedButton`
  // tells which row is the selected one.
  EXPECT_FALSE(a->pauseObject->activeSelf());
  EXPECT_TRUE(b->pauseObject->activeSelf());
  EXPECT_EQ(songs->selectedButton, b);
}

}  // namespace
}  // namespace tt::game
