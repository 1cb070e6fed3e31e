#include <gtest/gtest.h>

#include <string>

#include "engine/input/DeviceOrientation.h"
#include "engine/input/Input.h"
#include "game/persistence/SaveData.h"
#include "game/platform/HSBColor.h"
#include "game/platform/SecsToMin.h"
#include "game/platform/TruncateText.h"

namespace tt::game {
namespace {

struct MinutesCase {
  float secs;
  const char* text;
};

class SecondsToMinutesTest : public ::testing::TestWithParam<MinutesCase> {};

TEST_P(SecondsToMinutesTest, Formats) {
  EXPECT_EQ(SecsToMin::SecondsToMinutes(GetParam().secs), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Durations, SecondsToMinutesTest,
                         ::testing::Values(MinutesCase{0.0f, "0:00"}, MinutesCase{65.0f, "1:05"},
                                           MinutesCase{125.5f, "2:06"},  // a half goes to the even second
                                           MinutesCase{124.5f, "2:04"}, MinutesCase{600.0f, "10:00"},
                                           MinutesCase{9.4f, "0:09"}, MinutesCase{59.0f, "0:59"},
                                           MinutesCase{3599.4f, "59:59"}, MinutesCase{7265.0f, "121:05"},
                                           // Rounding up to a full minute carries instead of showing :60.
                                           MinutesCase{59.5f, "1:00"}, MinutesCase{119.6f, "2:00"}));

std::string Repeat(char c, int n) { return std::string(static_cast<size_t>(n), c); }

struct ShowPartCase {
  const char* name;
  TruncateText::Surroundings where;
  int length;
  int visible;  // characters kept of a long text
};

class ShowPartTest : public ::testing::TestWithParam<ShowPartCase> {};

TEST_P(ShowPartTest, CutsToTheScreensShape) {
  const ShowPartCase& c = GetParam();
  EXPECT_EQ(TruncateText::VisibleLength(c.length, c.where), c.visible);
  const std::string longer = Repeat('a', c.visible + 5);
  EXPECT_EQ(TruncateText::ShowPart(longer, c.length, c.where), Repeat('a', c.visible) + "...");
  const std::string fits = Repeat('b', c.visible);
  EXPECT_EQ(TruncateText::ShowPart(fits, c.length, c.where), fits);
}

using O = EnumOrientations;
INSTANTIATE_TEST_SUITE_P(
    Screens, ShowPartTest,
    ::testing::Values(ShowPartCase{"portrait_9_16", {1080, 1920, false, O::Auto}, 20, 20},
                      // (0.4615 / 0.5625)^2 * 20 = 13.46
                      ShowPartCase{"tall_portrait", {1080, 2340, false, O::Auto}, 20, 13},
                      // (1.7778 / 0.5625)^2 * 20 = 199.8, and float gives just below it
                      ShowPartCase{"landscape_16_9", {1920, 1080, true, O::Auto}, 20, 199},
                      // Just turned: the device is landscape, the screen not yet; the coming shape counts.
                      ShowPartCase{"turned_to_landscape", {1080, 1920, true, O::Auto}, 20, 199},
                      ShowPartCase{"turned_but_held_vertical", {1080, 1920, true, O::Vertical}, 20, 20},
                      ShowPartCase{"turned_back_to_portrait", {1920, 1080, false, O::Auto}, 20, 20},
                      ShowPartCase{"held_horizontal", {1920, 1080, false, O::Horizontal}, 20, 199},
                      ShowPartCase{"square", {1000, 1000, false, O::Auto}, 9, 28},
                      ShowPartCase{"no_size_yet", {0, 0, false, O::Auto}, 20, 20},
                      ShowPartCase{"zero_length", {1080, 1920, false, O::Auto}, 0, 0},
                      ShowPartCase{"negative_length", {1080, 1920, false, O::Auto}, -3, 0}),
    [](const ::testing::TestParamInfo<ShowPartCase>& p) { return p.param.name; });

TEST(ShowPart, CountsCharactersNotBytes) {
  const TruncateText::Surroundings portrait{1080, 1920, false, EnumOrientations::Auto};
  // Six two-byte letters and a three-byte one; a cut must never split a letter.
  EXPECT_EQ(TruncateText::ShowPart("Привет€", 3, portrait), "При...");
  EXPECT_EQ(TruncateText::ShowPart("Привет€", 7, portrait), "Привет€");
  EXPECT_EQ(TruncateText::ShowPart("Привет€", 6, portrait), "Привет...");
  EXPECT_EQ(TruncateText::ShowPart("", 0, portrait), "");
}

TEST(ShowPart, ReadsTheScreenTheDeviceAndTheSavedOrientation) {
  const int width = Screen::width, height = Screen::height;
  const int32_t saved = SaveData::current().orientation;
  const std::string text = Repeat('c', 30);
  const std::string cut = Repeat('c', 20) + "...";
  using D = DeviceOrientation;
  const struct {
    const char* name;
    int w, h;
    D device;
    EnumOrientations setting;
    std::string want;
  } cases[] = {
      // A wide screen while the device is still upright: the coming portrait shape counts.
      {"wide screen, upright device", 1920, 1080, D::Portrait, EnumOrientations::Auto, cut},
      {"wide screen held horizontal", 1920, 1080, D::Portrait, EnumOrientations::Horizontal, text},
      {"wide screen, landscape device", 1920, 1080, D::LandscapeRight, EnumOrientations::Auto, text},
      // Turned to landscape, the screen not yet: the landscape shape counts, unless held vertical.
      {"tall screen, just turned", 1080, 1920, D::LandscapeLeft, EnumOrientations::Auto, text},
      {"tall screen, turned but held vertical", 1080, 1920, D::LandscapeLeft, EnumOrientations::Vertical, cut},
      // Flat, upside down or unknown is not landscape.
      {"tall screen, lying flat", 1080, 1920, D::FaceUp, EnumOrientations::Auto, cut},
      {"wide screen, upside down", 1920, 1080, D::PortraitUpsideDown, EnumOrientations::Auto, cut},
      {"wide screen, unknown", 1920, 1080, D::Unknown, EnumOrientations::Auto, cut},
  };
  for (const auto& c : cases) {
    Screen::width = c.w;
    Screen::height = c.h;
    DeviceOrientationInfo::currentOverride = c.device;
    SaveData::current().orientation = static_cast<int32_t>(c.setting);
    EXPECT_EQ(TruncateText::ShowPart(text, 20), c.want) << c.name;
  }
  // On the desktop the window's shape is the device's orientation: a wide window shows more.
  DeviceOrientationInfo::currentOverride.reset();
  Screen::width = 1920;
  Screen::height = 1080;
  SaveData::current().orientation = static_cast<int32_t>(EnumOrientations::Auto);
  EXPECT_EQ(TruncateText::ShowPart(text, 20), text);
  Screen::width = width;
  Screen::height = height;
  SaveData::current().orientation = saved;
}

struct ColorCase {
  HSBColor hsb;
  Color rgb;
};

class ToColorTest : public ::testing::TestWithParam<ColorCase> {};

TEST_P(ToColorTest, Converts) {
  const Color got = HSBColor::ToColor(GetParam().hsb);
  const Color want = GetParam().rgb;
  EXPECT_NEAR(got.r, want.r, 1e-5f);
  EXPECT_NEAR(got.g, want.g, 1e-5f);
  EXPECT_NEAR(got.b, want.b, 1e-5f);
  EXPECT_EQ(got.a, want.a);
  EXPECT_EQ(GetParam().hsb.ToColor(), got);
}

INSTANTIATE_TEST_SUITE_P(
    Hues, ToColorTest,
    ::testing::Values(ColorCase{{0.5f, 1, 1, 1}, {0, 1, 1, 1}},              // cyan
                      ColorCase{{0.0f, 0, 0.4f, 1}, {0.4f, 0.4f, 0.4f, 1}},  // no saturation: grey, any hue
                      ColorCase{{0.37f, 0, 0.4f, 1}, {0.4f, 0.4f, 0.4f, 1}},
                      ColorCase{{0.95f, 0, 0.4f, 1}, {0.4f, 0.4f, 0.4f, 1}},
                      ColorCase{{0.0f, 1, 1}, {1, 0, 0, 1}},           // three values: opaque
                      ColorCase{{1.0f / 6, 1, 1, 1}, {1, 1, 0, 1}},    // yellow
                      ColorCase{{1.0f / 3, 1, 1, 1}, {0, 1, 0, 1}},    // green
                      ColorCase{{2.0f / 3, 1, 1, 1}, {0, 0, 1, 1}},    // blue
                      ColorCase{{5.0f / 6, 1, 1, 1}, {1, 0, 1, 1}},    // magenta
                      ColorCase{{1.0f, 1, 1, 1}, {1, 0, 0, 1}},        // the full circle is red again
                      ColorCase{{1.1f, 1, 1, 0.3f}, {0, 0, 0, 0.3f}},  // past the circle: black
                      ColorCase{{0.0f, 0.5f, 0.8f, 0.25f}, {0.8f, 0.4f, 0.4f, 0.25f}},
                      ColorCase{{0.25f, 1, 0.5f, 1}, {0.25f, 0.5f, 0, 1}},  // between yellow and green
                      ColorCase{{-0.1f, 1, 1, 1}, {1, 0, 0, 1}},            // below the circle clamps
                      ColorCase{{0.5f, 1, 2, 1}, {0, 1, 1, 1}}));           // brightness clamps to 1

}  // namespace
}  // namespace tt::game
