#include "scenes/BootFlow.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/SceneManager.h"
#include "engine/core/WorkerThread.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureUpload.h"
#include "game/content/ContentLoader.h"

namespace tt::scenes {

namespace {

namespace fs = std::filesystem;

// Files under `dir` (relative to the assets folder) with the extension, in name order.
std::vector<std::string> FilesIn(const std::string& assetsDir, const std::string& dir, const std::string& ext) {
  std::vector<std::string> out;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(fs::path(assetsDir) / dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && it->path().extension() == ext) out.push_back(it->path().string());
  std::sort(out.begin(), out.end());
  return out;
}

// The sounds the main scene opens itself (the content names the tracks): its effects, the
// calibration's clicks and the story's voice hints and ending.
constexpr const char* kSceneSounds[] = {
    "click",           "countdown",      "pong",           "phew",           "wind_ready",     "wind_blow",
    "tick",            "tick_accent",    "voice_left_en",  "voice_center_en", "voice_right_en", "voice_left_ru",
    "voice_center_ru", "voice_right_ru", "ending_theme"};

}  // namespace

std::vector<std::string> MainSceneArt(const std::string& assetsDir) {
  std::vector<std::string> art;
  for (const char* dir : {"art/playfield", "art/modes", "art/phone", "art/hud", "art/tutorial"}) {
    auto files = FilesIn(assetsDir, dir, ".svg");
    art.insert(art.end(), files.begin(), files.end());
  }
  return art;
}

void PreloadMainSceneAssets(const std::string& assetsDir, const std::function<void()>& tick) {
  for (const std::string& path : MainSceneArt(assetsDir)) {
    std::string e;
    // A picture that does not parse is left to the scene, which says so and draws a flat shape.
    Sprite::Preload(path, 100.0f, &e);
    if (tick) tick();
  }
  std::vector<std::string> sounds;
  for (const char* name : kSceneSounds) sounds.push_back(assetsDir + "/audio/" + name + ".ogg");
  AudioClip::PreloadHeaders(sounds);
}

std::vector<std::future<void>> PreloadAssetsInBackground(const std::string& assetsDir) {
  std::vector<std::future<void>> work;
  work.push_back(std::async(std::launch::async, [assetsDir] {
    SdlThreadState sdlState;
    PreloadMainSceneAssets(assetsDir);
  }));
  work.push_back(std::async(std::launch::async, [assetsDir] {
    SdlThreadState sdlState;
    for (const char* dir : {"art/covers", "art/avatars", "art/levels"})
      for (const std::string& path : FilesIn(assetsDir, dir, ".svg")) {
        std::string e;
        Sprite::Preload(path, 100.0f, &e);
      }
  }));
  work.push_back(std::async(std::launch::async, [assetsDir] {
    SdlThreadState sdlState;
    AudioClip::PreloadHeaders(FilesIn(assetsDir, "audio", ".ogg"));
  }));
  return work;
}

bool PrepareMainScene(const std::string& assetsDir, BootContent& holder, std::atomic<float>& progress,
                      std::string& error) {
  // Progress counts files: every file the content loader reads, opens or parses, then the scene's
  // own pictures, over the number of such files in the folders they come from.
  const std::vector<std::string> sceneArt = MainSceneArt(assetsDir);
  const size_t contentFiles = FilesIn(assetsDir, "content", ".json").size() + FilesIn(assetsDir, "art", ".svg").size() -
                              sceneArt.size() + FilesIn(assetsDir, "audio", ".ogg").size();
  const float total = static_cast<float>(std::max<size_t>(1, contentFiles + sceneArt.size()));
  std::atomic<size_t> done{0};
  auto tick = [&] {
    const float share = std::min(1.0f, static_cast<float>(++done) / total);
    // Never back: a count past the estimate holds at 1.
    float seen = progress.load();
    while (share > seen && !progress.compare_exchange_weak(seen, share)) {
    }
  };

  game::ContentSource source = game::ContentSource::FromFolder(assetsDir);
  auto read = source.readFile;
  auto clip = source.openClip;
  auto sprite = source.loadSprite;
  source.readFile = [read, &tick](const std::string& rel, std::string* contents, bool* missing, std::string* e) {
    const bool ok = read(rel, contents, missing, e);
    tick();
    return ok;
  };
  source.openClip = [clip, &tick](const std::string& rel, std::string* e) {
    auto c = clip(rel, e);
    tick();
    return c;
  };
  source.loadSprite = [sprite, &tick](const std::string& rel, std::string* e) {
    auto s = sprite(rel, e);
    tick();
    return s;
  };
  auto loaded = game::LoadContent(source);
  if (!loaded) {
    error = loaded.error ? loaded.error->message() : "the content could not be loaded";
    return false;
  }
  holder.content = std::move(loaded.content);
  PreloadMainSceneAssets(assetsDir, tick);
  progress.store(1.0f);
  return true;
}

void RegisterMainSceneLoadedInBackground(const MainSceneOptions& base, const std::string& assetsDir,
                                         std::shared_ptr<BootContent> holder) {
  MainSceneOptions options = base;
  options.contentSource = [holder] { return holder->content.get(); };
  RegisterScenes(options);
  SceneManager::Instance().SetPreparation(
      kMainScene, [assetsDir, holder](std::atomic<float>& progress, std::string& error) {
        // A fresh main scene (after the ending) builds from the content already read.
        if (holder->content) {
          progress.store(1.0f);
          return true;
        }
        return PrepareMainScene(assetsDir, *holder, progress, error);
      });
  // Built, brought to life and started a frame at a time behind the loading screen; its first
  // frame's textures are made over the frames after that, so showing it stalls no frame.
  SceneManager::Instance().SetFinishing(
      kMainScene, [](Scene& staged, float& share) { return TextureUpload::Get().Finish(staged, share); });
}

}  // namespace tt::scenes
