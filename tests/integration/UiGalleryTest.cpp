// The interface gallery scene through the real binary: it starts headless at the three design sizes,
// and bad content stops it before the first frame with a message naming what is wrong.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include "GameRunSupport.h"

namespace fs = std::filesystem;

namespace {

using GalleryRun = tt::testing_binary::GameRun;
using tt::testing_binary::RunGame;
using tt::testing_binary::TempDir;


const fs::path kAssets = fs::path(TT_BINARY_DIR) / "assets";


// A copy of `from` made of links to its files, except the relative paths `change` handles: it gets
// the path in the copy and the original, and writes what it likes (or nothing, to leave it out).
void LinkTree(const fs::path& from, const fs::path& to,
              const std::function<bool(const fs::path& rel, const fs::path& dest)>& change) {
  for (const auto& e : fs::recursive_directory_iterator(from)) {
    const fs::path rel = fs::relative(e.path(), from);
    const fs::path dest = to / rel;
    if (e.is_directory()) {
      fs::create_directories(dest);
      continue;
    }
    if (change(rel, dest)) continue;
    fs::create_symlink(e.path(), dest);
  }
}

TEST(UiGalleryTest, StartsHeadlessAtEachDesignSize) {
  const fs::path dir = TempDir("sizes");
  for (const char* size : {"540x960", "1080x1920", "1920x1080"}) {
    const fs::path shot = dir / (std::string(size) + ".png");
    const GalleryRun r = RunGame("--scene ui-gallery --headless --frames 3 --window-size " + std::string(size) +
                          " --screenshot " + shot.string() + " --data-dir " + dir.string());
    EXPECT_EQ(r.exitCode, 0) << size << ": " << r.out;
    EXPECT_TRUE(fs::exists(shot)) << size;
    EXPECT_GT(fs::file_size(shot), 1000u) << size;
  }
  fs::remove_all(dir);
}

TEST(UiGalleryTest, BadContentStopsBeforeTheFirstFrameNamingIt) {
  struct Case {
    const char* name;
    const char* target;    // relative path changed in the copy
    const char* contents;  // null: the file is left out
    const char* expected;  // in the message
  } cases[] = {
      {"missing font", "fonts/unifont.otf", nullptr, "unifont.otf"},
      {"unreadable sprite", "art/covers/sunrise.svg", "this is not a picture", "sunrise.svg"},
      {"missing picture", "art/avatars/mia.svg", nullptr, "mia.svg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = TempDir(std::string("bad-") + std::to_string(&c - cases));
    const fs::path assets = dir / "assets";
    LinkTree(kAssets, assets, [&](const fs::path& rel, const fs::path& dest) {
      if (rel != c.target) return false;
      if (c.contents) std::ofstream(dest) << c.contents;
      return true;
    });
    const fs::path shot = dir / "shot.png";
    const GalleryRun r = RunGame("--scene ui-gallery --headless --frames 3 --assets " + assets.string() +
                          " --screenshot " + shot.string() + " --data-dir " + dir.string());
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_NE(r.out.find(c.expected), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(shot)) << "no frame is drawn";
    fs::remove_all(dir);
  }
}

// A text id the gallery shows that the texts lack: the content check names it before anything runs.
TEST(UiGalleryTest, AnUnresolvedTextIdStopsNamingIt) {
  const fs::path dir = TempDir("text");
  const fs::path assets = dir / "assets";
  LinkTree(kAssets, assets, [&](const fs::path& rel, const fs::path& dest) {
    if (rel != "content/texts/en.json") return false;
    std::ifstream in(kAssets / rel);
    nlohmann::json j = nlohmann::json::parse(in);
    j.erase("language.czech");
    std::ofstream(dest) << j.dump(2);
    return true;
  });
  const GalleryRun r = RunGame("--scene ui-gallery --headless --frames 3 --assets " + assets.string() + " --data-dir " +
                        dir.string());
  EXPECT_EQ(r.exitCode, 2) << r.out;
  EXPECT_NE(r.out.find("language.czech"), std::string::npos) << r.out;
  fs::remove_all(dir);
}

}  // namespace
