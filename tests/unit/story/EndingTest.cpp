/*
 * Runs the ending film frame by frame on simulated audio and checks its beats, titles, fonts, skip
 * and return to the main scene. SetUp prepares content, sound and a private data folder, but
 * leaves the scene to Start, so a test can first choose language, font or platform. Frame then
 * advances the engine and counts bell rings, and needs the controller that Start found. Save data,
 * platform, key state and data path are global, so the fixture sets or restores them around each
 * test.
 */
#include <gtest/gtest.h>

#include "engine/ui/Graphic.h"
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/text/FontCatalog.h"
#include "engine/ui/text/TextEngine.h"
#include "game/content/ContentLoader.h"
#include "game/persistence/ExtraSettings.h"
#include "game/persistence/SaveData.h"
#include "game/platform/PlatformSettings.h"
#include "game/story/EndLevelController.h"
#include "game/story/LongClickButton.h"
#include "scenes/EndingScene.h"
#include "scenes/StoryClips.h"

namespace tt::game {
namespace {

// Lets the tests give time in beats: 49.5f * kBeat is the middle of beat 49, counting from 0.
constexpr float kBeat = EndLevelController::kBeatSeconds;

// The real ending scene from its builder, with the build's content and a silent stand-in for its
// music (the film only reads the playback position), and a main scene that only records its arrival.
class EndingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    Application::assetsPath = TT_BINARY_DIR "/assets";
    // The settings file the ending reads lives beside the save: a folder of the test's own.
    savedDataPath = Application::persistentDataPath;
    // The process id keeps test processes running side by side out of each other's folders; the
    // removal below clears what an earlier process with the same id left.
    dataDir = std::filesystem::temp_directory_path() / ("tt-ending-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir);
    Application::persistentDataPath = dataDir.string();
    auto loaded = LoadContent(Application::assetsPath);
    // A failure here skips the test body, but TearDown still runs.
    ASSERT_TRUE(loaded) << (loaded.error ? loaded.error->message() : "");
    content = std::move(loaded.content);
    std::string error;
    ui::LoadFontChains(ui::TextEngine::Get(), Application::assetsPath, &error);
    AudioSystem::Init({AudioBackendKind::Simulated, 48000, 0});
    // 8000 * 80 samples at 8000 a second are 80 seconds of silence. The clip has to outlast the
    // longest test, because the film leaves for the main scene when its music ends.
    clips.ending = AudioClip::FromSamples("ending", std::vector<float>(8000 * 80, 0.0f), 1, 8000);
    // Set for each test, since another test changes it to Russian and TearDown does not put it
    // back.
    SaveData::current().language = static_cast<int32_t>(EnumLanguages::English);
  }
  void TearDown() override {
    // The scene goes first, while the audio system and the content and clips it was given still
    // exist.
    SceneManager::Instance().Reset();
    AudioSystem::Shutdown();
    PlatformSettings::requestedPlatform = EnumPlatform::Mobile;
    // The hold test ends with Return pressed, which would otherwise carry into the next test.
    Input::FeedKey(KeyCode::Return, false);
    Application::persistentDataPath = savedDataPath;
    std::filesystem::remove_all(dataDir);
  }

  // Registration has to come before the load by index. The pointers found here belong to the
  // scene, so they are good only until it is reset or replaced.
  void Start() {
    scenes::EndingSceneOptions o;
    o.content = content.get();
    o.storyClips = &clips;
    scenes::RegisterEndingScene(o);
    SceneManager::Instance().Register(1, "Main", [](Scene&) {});
    Scene* scene = SceneManager::Instance().LoadSceneImmediate(2);
    controller = scene->FindObjectOfType<EndLevelController>();
    hold = scene->FindObjectOfType<LongClickButton>();
    ASSERT_TRUE(controller && hold);
    // A bell that stays rung until the test has counted it.
    std::string error;
    // Both states show the same picture, and the one transition leads into Ding, so the bell stays
    // there until Frame sends it back to Idle.
    controller->apparat->runtimeAnimatorController = AnimatorController::Parse(
        R"({"default": "Idle", "states": [{"name": "Idle", "frames": ["device_idle.svg"], "fps": 1},
            {"name": "Ding", "frames": ["device_idle.svg"], "fps": 1}],
            "transitions": [{"from": "*", "trigger": "Ding", "to": "Ding"}]})",
        "test bell", Application::assetsPath + "/art/ending", 100.0f, &error);
    ASSERT_TRUE(controller->apparat->runtimeAnimatorController) << error;
  }

  // Counts at most one ring a frame. The active scene is looked up after the engine has run,
  // because that very frame may have left the ending and taken the controller with it.
  void Frame(float dt) {
    RunEngineFrame(dt, nullptr, nullptr);
    if (Scene* s = SceneManager::Instance().GetActiveScene(); s && s->buildIndex() == 2) {
      if (controller->apparat->currentStateName() == "Ding") {
        ++rings;
        controller->apparat->Play("Idle");
      }
    }
  }
  int ActiveIndex() const {
    Scene* s = SceneManager::Instance().GetActiveScene();
    return s ? s->buildIndex() : -1;
  }
  float Cover() const { return controller->blackSprite->color.a; }

  // The scene gets a bare pointer to this, so it must outlive the scene.
  std::unique_ptr<Content> content;
  scenes::StoryClips clips;
  EndLevelController* controller = nullptr;
  LongClickButton* hold = nullptr;
  int rings = 0;
  std::string savedDataPath;
  std::filesystem::path dataDir;
};

TEST_F(EndingTest, BeatsSkippedByLongFramesAreHandledOneAFrame) {
  Start();
  // One frame spans beats 0 to 49: the first ring only, then one beat more each frame.
  Frame(49.5f * kBeat);
  // lastBeat is the number of beats handled: 1 after beat 0 alone, 50 after beats 0 to 49.
  EXPECT_EQ(controller->lastBeat, 1);
  EXPECT_EQ(rings, 1);
  // 49 beats are waiting, so 60 frames are enough, while their 0.06 seconds must not reach beat
  // 50.
  for (int i = 0; i < 60; ++i) Frame(0.001f);
  EXPECT_EQ(controller->lastBeat, 50);
  EXPECT_EQ(rings, 6) << "every ring beat once: 0, 2, 4, 6, 8, 12";
  EXPECT_EQ(controller->titleNumber, 2) << "title beats 34 and 48";
  EXPECT_TRUE(controller->titleUI->activeSelf());
  EXPECT_EQ(controller->titleTextUI->text(), content->FindText("ending.title.2")->GetText(EnumLanguages::English));
}

TEST_F(EndingTest, TitlesFollowTheSavedLanguageAndTheLastStays) {
  SaveData::current().language = static_cast<int32_t>(EnumLanguages::Russian);
  Start();
  Frame(135.0f * kBeat);
  // More frames than the 135 or so beats the long frame skipped, so that the catch-up gets to the
  // last title.
  for (int i = 0; i < 140; ++i) Frame(0.001f);
  EXPECT_EQ(controller->titleNumber, 8);
  EXPECT_TRUE(controller->titleUI->activeSelf());
  EXPECT_EQ(controller->titleTextUI->text(), content->FindText("ending.title.8")->GetText(EnumLanguages::Russian));
}

// Only German follows the saved choice here: Russian stays on the pixel chain even with the
// dyslexia font saved, and Japanese and traditional Chinese keep their own chains.
TEST_F(EndingTest, TheTitlesTakeTheSavedDyslexiaFontUnlessTheLanguageKeepsItsOwn) {
  struct Case {
    EnumLanguages language;
    bool dyslexicSaved;
    const char* chain;
  } cases[] = {{EnumLanguages::German, true, ui::kDyslexicChain},
               {EnumLanguages::German, false, ui::kPixelChain},
               {EnumLanguages::Japanese, true, ui::kJapaneseChain},
               {EnumLanguages::Korean, false, ui::kKoreanChain},
               {EnumLanguages::Chinese, false, ui::kCjkChain},
               {EnumLanguages::ChineseTr, true, ui::kTraditionalChineseChain},
               {EnumLanguages::Russian, true, ui::kPixelChain}};
  for (const Case& c : cases) {
    // The last digit of the trace is the saved font flag, the digits before it the language.
    SCOPED_TRACE(static_cast<int>(c.language) * 10 + c.dyslexicSaved);
    ExtraSettings extra;
    extra.font = c.dyslexicSaved ? EnumFonts::Dyslexic : EnumFonts::Pixel;
    // Written before Start, because the ending takes the font from the settings file.
    extra.Save();
    SaveData::current().language = static_cast<int32_t>(c.language);
    Start();
    EXPECT_EQ(controller->titleTextUI->font(), ui::TextEngine::Get().Chain(c.chain));
    // Removes this language's scene so the next Start builds a new one; controller is stale until
    // then.
    SceneManager::Instance().Reset();
  }
}

TEST_F(EndingTest, TheFirstTitleFocusesTheSkipOrHidesItOnTheConsole) {
  for (EnumPlatform platform : {EnumPlatform::Mobile, EnumPlatform::Switch}) {
    SceneManager::Instance().Reset();
    PlatformSettings::requestedPlatform = platform;
    Start();
    // Stops just short of title beat 34. The 40 short frames work off the skipped beats, and the
    // 0.2 beat after them crosses to about 34.1.
    Frame(33.9f * kBeat);
    for (int i = 0; i < 40; ++i) Frame(0.001f);
    EXPECT_FALSE(controller->titleIsShowing);
    EXPECT_TRUE(controller->skipButton->activeSelf());
    Frame(0.2f * kBeat);
    Frame(0.001f);  // the position a frame reads is the one the audio reported after the last one
    ASSERT_TRUE(controller->titleIsShowing) << static_cast<int>(platform);
    if (platform == EnumPlatform::Switch) {
      EXPECT_FALSE(controller->skipButton->activeSelf());
    } else {
      EXPECT_TRUE(controller->skipButton->activeSelf());
      EXPECT_EQ(ui::EventSystem::current()->currentSelectedGameObject(), controller->skipButton);
    }
  }
}

TEST_F(EndingTest, TheSkipFadesFromThePresentCoverAndThenReturnsToTheMainScene) {
  Start();
  // Beat 6 of the 12-beat fade-in: the cover stands at one half.
  for (int i = 0; i < 32; ++i) Frame(6.0f * kBeat / 32.0f);
  // Six of twelve beats leave the black at 1 - 6/12 = 0.5.
  ASSERT_NEAR(Cover(), 0.5f, 0.02f);
  const float camBefore = controller->myCamera->transform().localPosition.y;
  // Set directly, to test the fade apart from the hold that normally leads to it.
  controller->skipScene = true;
  Frame(0.01f);
  EXPECT_NEAR(controller->skipAlpha, 0.5f, 0.02f) << "taken from where the fade-in stood, not from clear";
  const float start = controller->skipAlpha;
  ASSERT_FALSE(controller->overlay.empty());
  std::vector<float> shown;
  for (ui::Graphic* g : controller->overlay) shown.push_back(g->color.a);
  for (int i = 0; i < 25; ++i) Frame(0.02f);  // half a second
  // The fade lasts one second, so half of it covers half of what was left: from 0.5 to 0.75.
  EXPECT_NEAR(Cover(), start + (1.0f - start) * 0.5f, 0.03f);
  // The words and the skip key fade out with the film, not left over the black.
  for (size_t i = 0; i < shown.size(); ++i)
    EXPECT_NEAR(controller->overlay[i]->color.a, shown[i] * 0.5f, 0.03f) << i;
  // Brings the fade to about 0.98 seconds: the words are nearly gone, but the scene must not have
  // changed yet.
  for (int i = 0; i < 24; ++i) Frame(0.02f);
  for (size_t i = 0; i < shown.size(); ++i) EXPECT_LT(controller->overlay[i]->color.a, 0.05f) << i;
  EXPECT_GT(controller->myCamera->transform().localPosition.y, camBefore) << "the pan follows the music";
  EXPECT_EQ(ActiveIndex(), 2);
  // Stops at the scene change, and the limit of 30 frames keeps a fade that never ends from
  // hanging the test.
  for (int i = 0; i < 30 && ActiveIndex() == 2; ++i) Frame(0.02f);
  EXPECT_EQ(ActiveIndex(), 1);
}

TEST_F(EndingTest, TheEndOfTheMusicReturnsToTheMainScene) {
  Start();
  Frame(0.1f);
  // A stopped source stands for the music's end, and a single frame must be enough to notice it.
  controller->audioSource->Stop();
  Frame(0.01f);
  EXPECT_EQ(ActiveIndex(), 1);
}

TEST_F(EndingTest, ReleasingTheSkipEarlyLosesTheHold) {
  Start();
  hold->holdDown = true;
  for (int i = 0; i < 45; ++i) Frame(0.02f);  // 0.9 s
  // The bar's width is the held share of one second: 45 * 0.02 = 0.9.
  EXPECT_NEAR(hold->fillImage->transform().localScale.x, 0.9f, 0.03f);
  hold->holdDown = false;
  Frame(0.02f);
  EXPECT_EQ(hold->holdTimer, 0.0f);
  // Held again with Return: the full second once more, and one frame beyond it.
  Input::FeedKey(KeyCode::Return, true);
  // 49 * 0.02 is 0.98 seconds, just too short. Had the earlier 0.9 been kept, the skip would have
  // come long before.
  for (int i = 0; i < 49; ++i) Frame(0.02f);
  EXPECT_FALSE(controller->skipScene);
  // Up to 1.04 seconds, which leaves room for rounding in the summed frame times.
  for (int i = 0; i < 3; ++i) Frame(0.02f);
  EXPECT_TRUE(controller->skipScene);
  // The bar stops at full width although the hold ran past the second.
  EXPECT_EQ(hold->fillImage->transform().localScale.x, 1.0f);
}

}  // namespace
}  // namespace tt::game
