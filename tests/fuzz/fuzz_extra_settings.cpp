// The settings file beside the save (settings.json) on arbitrary bytes. Loading either takes the
// file, and then a save and a second load give the same choices and keep the file's other members,
// or sets it aside unchanged as settings.json.unreadable and starts from the defaults. Never both,
// never a crash.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "game/persistence/ExtraSettings.h"
#include "game/persistence/SerializationManager.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

nlohmann::json Others(const std::string& text) {
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  j.erase("font");
  j.erase("colorFilter");
  j.erase("hitErrorBar");
  return j;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using tt::game::ExtraSettings;
  static const bool ready = [] {
    const fs::path dir = fs::temp_directory_path() / ("tt-fuzz-settings-" + std::to_string(::getpid()));
    tt::Application::persistentDataPath = dir.string();
    tt::Log::SetEnabled(false);
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(tt::Application::persistentDataPath, ignored);
    });
    return true;
  }();
  (void)ready;
  const std::string path = ExtraSettings::FilePath();
  const std::string aside = path + ".unreadable";
  fs::create_directories(tt::game::SerializationManager::SaveFolder());
  fs::remove(aside);
  const std::string input(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << input;
  }
  ExtraSettings loaded = ExtraSettings::Load();
  if (fs::exists(aside)) {
    if (fs::exists(path) || ReadAll(aside) != input) std::abort();
    if (loaded.font != tt::game::EnumFonts::Pixel || loaded.colorFilter != tt::ColorVision::Normal || loaded.hitErrorBar)
      std::abort();
    return 0;
  }
  if (!fs::exists(path)) std::abort();
  loaded.Save();
  const ExtraSettings again = ExtraSettings::Load();
  if (fs::exists(aside)) std::abort();  // what the game writes must load
  if (again.font != loaded.font || again.colorFilter != loaded.colorFilter || again.hitErrorBar != loaded.hitErrorBar)
    std::abort();
  if (Others(ReadAll(path)) != Others(input)) std::abort();
  return 0;
}
