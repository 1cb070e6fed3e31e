/*
 * Drives Animator with small controllers written as JSON and checks which picture and state result
 * after each frame. The fixture writes the pictures to a folder of its own, Play puts a controller
 * on an object in a live scene, and Frame moves the clock on and then runs the scene's update
 * passes. Time moves only through Frame, so every expected picture can be worked out by counting
 * steps. Further suites run trigger sequences, refused controllers and the characters' real
 * controller files through the same fixture.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Animator.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace tt {
namespace {

namespace fs = std::filesystem;

// A folder of one-colour frame pictures, a.svg .. f.svg, for controllers written inline.
class AnimatorTest : public ::testing::Test {
 protected:
  // A power of two, so adding steps up is exact and pictures change on a known frame: at 8 fps
  // after 8 steps, at 16 fps after 4.
  static constexpr float kDt = 1.0f / 64.0f;

  void SetUp() override {
    // The process id and test name keep test processes running side by side out of each other's
    // folder. A parameterised test's name contains a slash, so the path may have several new
    // levels, which create_directories makes.
    dir_ = fs::temp_directory_path() / ("tt_animator_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    for (char c = 'a'; c <= 'f'; ++c)
      std::ofstream(dir_ / (std::string(1, c) + ".svg"))
          << R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10"/></svg>)";
    Time::Reset();
    logWasOn_ = Log::Enabled();
  }
  void TearDown() override {
    scene_.reset();
    fs::remove_all(dir_);
    // A test's sink writes to a vector local to its body, which is gone by now, so it must not
    // stay installed for the tests that follow.
    Log::SetSink({});
    Log::SetEnabled(logWasOn_);
  }

  // Picture names are looked up in dir_, and "test.json" is the name expected in error messages. A
  // caller that passes no `error` has the message dropped.
  std::shared_ptr<AnimatorController> Parse(const std::string& json, std::string* error = nullptr) {
    std::string ignored;
    return AnimatorController::Parse(json, "test.json", dir_.string(), 100.0f, error ? error : &ignored);
  }

  // An animated object in a live scene, playing `json`.
  Animator* Play(const std::string& json) {
    auto controller = Parse(json);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot be used in a
    // function that returns a pointer.
    EXPECT_NE(controller, nullptr);
    scene_ = std::make_unique<Scene>("animator", 0);
    GameObject* go = scene_->CreateGameObject("character");
    renderer_ = go->AddComponent<SpriteRenderer>();
    auto* animator = go->AddComponent<Animator>();
    // Set before the scene is activated, so the default state's first picture is already showing
    // when Play returns.
    animator->runtimeAnimatorController = controller;
    scene_->Activate();
    return animator;
  }

  // The clock must move first, since the passes that follow work with the new time step.
  // LateUpdate runs last, as it does for a real frame.
  void Frame(float dt = kDt) {
    Time::Advance(dt);
    scene_->Update();
    scene_->LateUpdate();
  }

  // The file name of the picture on screen: "a" .. "f".
  std::string Shown() const {
    return renderer_->sprite ? fs::path(renderer_->sprite->path()).stem().string() : std::string("none");
  }

  fs::path dir_;
  bool logWasOn_ = false;
  std::unique_ptr<Scene> scene_;
  // Owned by scene_, so it is valid only between building the scene and TearDown's reset.
  SpriteRenderer* renderer_ = nullptr;
};

// Idle loops a-b at 8 fps; Hit plays c-d-e at 16 fps and holds; Back plays f at 16 fps and moves on to
// Idle. "Go" takes Idle to Hit, "Stop" takes Hit to Back, "Home" goes to Idle from anywhere and "Hit"
// from anywhere to Hit; from Back, "Go" leads to Idle instead (the specific transition wins).
const char* kCharacter = R"({
  "default": "Idle",
  "states": [
    {"name": "Idle", "frames": ["a.svg", "b.svg"], "fps": 8, "loop": true},
    {"name": "Hit", "frames": ["c.svg", "d.svg", "e.svg"], "fps": 16},
    {"name": "Back", "frames": ["f.svg"], "fps": 16, "next": "Idle"}
  ],
  "transitions": [
    {"from": "Idle", "trigger": "Go", "to": "Hit"},
    {"from": "*", "trigger": "Go", "to": "Hit"},
    {"from": "Back", "trigger": "Go", "to": "Idle"},
    {"from": "Hit", "trigger": "Stop", "to": "Back"},
    {"from": "*", "trigger": "Home", "to": "Idle"}
  ]
})";

TEST_F(AnimatorTest, ClipsAdvanceAtTheirRateLoopOrHoldAndMoveOnToTheirNextState) {
  Animator* animator = Play(kCharacter);
  EXPECT_EQ(Shown(), "a") << "the default state's first frame shows before the first late pass";
  std::string seen;
  // The picture is read after each step, so the first one seen is at 1/64 s. That leaves seven
  // frames of "a" before the eighth step reaches 1/8 s and shows "b"; the later runs are a full
  // eight.
  for (int i = 0; i < 32; ++i) {
    Frame();
    seen += Shown();
  }
  // 8 frames a second at 64 frames a second: each picture for 8 frames, then round again.
  EXPECT_EQ(seen, "aaaaaaabbbbbbbbaaaaaaaabbbbbbbba");

  // The frame that takes the trigger also advances the new clip by its step. Hit is thus at 1/64 s
  // after its first frame and moves to "d" on its fourth, which gives three "c" and then four "d".
  animator->SetTrigger("Go");
  seen.clear();
  for (int i = 0; i < 16; ++i) {
    Frame();
    seen += Shown();
  }
  EXPECT_EQ(animator->currentStateName(), "Hit");
  EXPECT_EQ(seen.substr(0, 12), "cccddddeeeee") << seen;
  EXPECT_EQ(seen.substr(12), "eeee") << "a clip without a next state holds its last frame";

  animator->SetTrigger("Stop");
  Frame();
  EXPECT_EQ(Shown(), "f");
  // With the frame above this makes four steps, 4/64 s, exactly the length of one picture at 16
  // fps, so Back ends on the last of them.
  Frame(), Frame(), Frame();
  EXPECT_EQ(animator->currentStateName(), "Idle") << "Back played out and moved on";
  EXPECT_EQ(Shown(), "a");
}

TEST_F(AnimatorTest, SpeedZeroFreezesTheClipButTriggersStillChangeTheState) {
  Animator* animator = Play(kCharacter);
  animator->SetTrigger("Go");
  Frame();
  EXPECT_EQ(Shown(), "c");
  animator->speed = 0.0f;
  for (int i = 0; i < 40; ++i) Frame();
  EXPECT_EQ(Shown(), "c") << "frozen";
  // One step is the whole of Hit's time: the frame that entered it counted, and the 40 frozen ones
  // added nothing.
  EXPECT_FLOAT_EQ(animator->stateTime(), kDt);
  animator->SetTrigger("Home");
  Frame();
  EXPECT_EQ(animator->currentStateName(), "Idle") << "a restart while frozen still shows the standing pose";
  EXPECT_EQ(Shown(), "a");
  // Idle was entered while frozen and stands at time 0. Four steps at double speed add 8/64 s,
  // just enough to reach the second picture.
  animator->speed = 2.0f;
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_EQ(Shown(), "b") << "double speed: 4 frames of 1/64 s make a quarter of a 2-frame, 8 fps loop";
}

struct TriggerCase {
  const char* name;
  std::vector<const char*> before;  // fired one per frame beforehand
  std::vector<const char*> fired;   // fired together in one frame
  const char* state;                // the state after that frame
};

class AnimatorTriggerTest : public AnimatorTest, public ::testing::WithParamInterface<TriggerCase> {};

// Triggers fired in one frame are taken one after the other, each from the state the last one led
// to. From Idle, "Go" then "Stop" passes through Hit and ends in Back, while "Stop" then "Go"
// loses the "Stop" and ends in Hit.
TEST_P(AnimatorTriggerTest, TriggersTakeTheirTransitionsInTheOrderFired) {
  Animator* animator = Play(kCharacter);
  for (const char* t : GetParam().before) {
    animator->SetTrigger(t);
    Frame();
  }
  for (const char* t : GetParam().fired) animator->SetTrigger(t);
  Frame();
  EXPECT_EQ(animator->currentStateName(), GetParam().state);
}

// In SpecificBeatsAny, Back lasts four frames and only one has passed when "Go" is fired, so Idle
// can come only from the trigger and not from Back playing out. In UnmatchedIsDropped the last
// frame fires nothing, which gives a wrongly kept "Stop" the chance to show itself by leaving Hit.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimatorTriggerTest,
    ::testing::Values(TriggerCase{"FromIdle", {}, {"Go"}, "Hit"},
                      TriggerCase{"TwoInOneFrame", {}, {"Go", "Stop"}, "Back"},
                      TriggerCase{"OrderMatters", {}, {"Stop", "Go"}, "Hit"},
                      TriggerCase{"SpecificBeatsAny", {"Go", "Stop"}, {"Go"}, "Idle"},
                      TriggerCase{"AnyState", {"Go"}, {"Home"}, "Idle"},
                      // "Stop" from Idle has no transition: it is dropped, not kept for the next Hit.
                      TriggerCase{"UnmatchedIsDropped", {"Stop", "Go"}, {}, "Hit"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(AnimatorTest, AResetTriggerIsNotTakenAndAnUnknownOneIsReportedOnce) {
  std::vector<std::string> logs;
  Log::SetEnabled(true);
  // Installed before Play, so a message logged while loading the controller would also break the
  // count of one below.
  Log::SetSink([&](LogLevel, std::string_view m) { logs.emplace_back(m); });
  Animator* animator = Play(kCharacter);
  animator->SetTrigger("Go");
  animator->ResetTrigger("Go");
  Frame();
  EXPECT_EQ(animator->currentStateName(), "Idle");
  animator->SetTrigger("Jump");
  animator->SetTrigger("Jump");
  animator->SetTrigger("Fly");
  Frame();
  EXPECT_EQ(animator->currentStateName(), "Idle");
  // Three calls with two unknown names leave one message, about the first name; "Fly" is not
  // reported even though it differs.
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].find("Jump"), std::string::npos) << logs[0];
}

struct BadController {
  const char* name;
  const char* json;
  const char* mentions;  // part of the message
};

class AnimatorLoadTest : public AnimatorTest, public ::testing::WithParamInterface<BadController> {};

// A refusal must return null and give a message that names both the file and the part at fault, so
// that whoever wrote the controller can find it.
TEST_P(AnimatorLoadTest, AnImpossibleControllerIsRefusedNamingTheField) {
  std::string error;
  EXPECT_EQ(Parse(GetParam().json, &error), nullptr);
  EXPECT_NE(error.find("test.json"), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().mentions), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnimatorLoadTest,
    ::testing::Values(
        BadController{"NotJson", "{states:", "not valid JSON"},
        BadController{"NoStates", R"({"states": []})", "'states'"},
        BadController{"NoFrames", R"({"states": [{"name": "A", "frames": [], "fps": 4}]})", "'frames'"},
        BadController{"ZeroRate", R"({"states": [{"name": "A", "frames": ["a.svg"], "fps": 0}]})", "'fps'"},
        BadController{"MissingPicture", R"({"states": [{"name": "A", "frames": ["zz.svg"], "fps": 4}]})",
                      "zz.svg"},
        BadController{"TwiceNamed",
                      R"({"states": [{"name": "A", "frames": ["a.svg"], "fps": 4},
                                     {"name": "A", "frames": ["b.svg"], "fps": 4}]})",
                      "named twice"},
        BadController{"NextUnknown", R"({"states": [{"name": "A", "frames": ["a.svg"], "fps": 4, "next": "B"}]})",
                      "'next'"},
        BadController{"LoopWithNext",
                      R"({"states": [{"name": "A", "frames": ["a.svg"], "fps": 4, "loop": true, "next": "A"}]})",
                      "looping"},
        BadController{"DefaultUnknown", R"({"default": "B", "states": [{"name": "A", "frames": ["a.svg"], "fps": 4}]})",
                      "'default'"},
        BadController{"TransitionToNowhere",
                      R"({"states": [{"name": "A", "frames": ["a.svg"], "fps": 4}],
                          "transitions": [{"from": "*", "trigger": "T", "to": "B"}]})",
                      "'to'"},
        BadController{"TransitionWithoutTrigger",
                      R"({"states": [{"name": "A", "frames": ["a.svg"], "fps": 4}],
                          "transitions": [{"from": "*", "to": "A"}]})",
                      "'trigger'"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(AnimatorTest, AMissingFileIsNamed) {
  std::string error;
  EXPECT_EQ(AnimatorController::Load((dir_ / "none.json").string(), 100.0f, &error), nullptr);
  EXPECT_NE(error.find("none.json"), std::string::npos) << error;
}

// The characters' own controllers: every one of their triggers swings them out to a swing clip of
// several pictures and brings them back to standing.
class CharacterControllerTest : public AnimatorTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CharacterControllerTest, SwingsOutOnHitAndComesBackOnResetOrRestart) {
  const std::string who = GetParam();
  const std::string path = std::string(TT_SOURCE_DIR) + "/assets/art/playfield/" + who + "/" + who + ".controller.json";
  std::string error;
  auto controller = AnimatorController::Load(path, 100.0f, &error);
  ASSERT_NE(controller, nullptr) << error;
  std::string upper = who;
  // Triggers start with the character's name in capitals: "girl" becomes "Girl", giving "GirlHit".
  // The arithmetic holds only for a first letter from a to z.
  upper[0] = static_cast<char>(upper[0] - 'a' + 'A');
  for (const char* t : {"Hit", "Reset", "Restart"})
    EXPECT_GE(controller->FindTrigger(upper + t), 0) << upper + t;

  scene_ = std::make_unique<Scene>("animator", 0);
  GameObject* go = scene_->CreateGameObject(who);
  renderer_ = go->AddComponent<SpriteRenderer>();
  auto* animator = go->AddComponent<Animator>();
  animator->runtimeAnimatorController = controller;
  scene_->Activate();
  Frame();
  const std::string standing = animator->currentStateName().data();
  // Keeps the sprite itself alive, so comparing pointers later cannot be misled by a freed address
  // being used again.
  const auto idlePicture = renderer_->sprite;

  // The second round relies on the first having brought the character back to standing, which the
  // last check of each round confirms.
  for (const char* back : {"Reset", "Restart"}) {
    SCOPED_TRACE(back);
    animator->SetTrigger(upper + "Hit");
    std::vector<std::shared_ptr<Sprite>> swing;
    // 29 steps of 1/64 s are about 0.453 s, just past the end of the swing.
    for (int i = 0; i < 29; ++i) {  // a swing lasts 0.45 s
      Frame();
      // Adds a picture only when it differs from the last one, so the size counts changes of
      // picture and not frames.
      if (swing.empty() || swing.back() != renderer_->sprite) swing.push_back(renderer_->sprite);
    }
    EXPECT_NE(animator->currentStateName(), standing);
    EXPECT_GE(swing.size(), 3u) << "a swing shows several pictures";
    for (const auto& s : swing) EXPECT_NE(s, idlePicture);
    animator->SetTrigger(upper + back);
    for (int i = 0; i < 32; ++i) Frame();
    EXPECT_EQ(animator->currentStateName(), standing);
  }
}

// Each name serves as folder, file name and trigger prefix, so a new character must follow the
// same naming in all three.
INSTANTIATE_TEST_SUITE_P(Characters, CharacterControllerTest, ::testing::Values("girl", "boy"));

}  // namespace
}  // namespace tt
