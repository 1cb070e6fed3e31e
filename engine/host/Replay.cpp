#include "engine/host/Replay.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/KeyNames.h"

namespace tt {
namespace {

constexpr const char* kFormat = "tempo-table-replay";
constexpr int kFormatVersion = 1;

constexpr const char* kButtonNames[] = {"dpad-left",   "dpad-right", "dpad-up",   "dpad-down", "face-right",
                                        "face-bottom", "face-top",   "face-left", "start",     "back"};
static_assert(std::size(kButtonNames) == static_cast<size_t>(GamepadButton::Count));
constexpr const char* kKindNames[] = {"key-down", "key-up",      "touch-down",
                                      "touch-up", "button-down", "button-up"};

template <size_t N>
int IndexOf(const char* const (&names)[N], const std::string& name) {
  for (size_t i = 0; i < N; ++i)
    if (name == names[i]) return static_cast<int>(i);
  return -1;
}

struct Bad {
  std::string message;
};

const nlohmann::json& Field(const nlohmann::json& object, const char* name, nlohmann::json::value_t type,
                            const std::string& where) {
  auto it = object.find(name);
  if (it == object.end()) throw Bad{where + "\"" + name + "\" is missing"};
  const bool numberWanted = type == nlohmann::json::value_t::number_float;
  if (numberWanted ? !it->is_number() : it->type() != type)
    throw Bad{where + "\"" + name + "\" has the wrong type"};
  return *it;
}

std::string Text(const nlohmann::json& o, const char* name, size_t maxLength = 256) {
  const std::string s = Field(o, name, nlohmann::json::value_t::string, "").get<std::string>();
  if (s.size() > maxLength) throw Bad{std::string("\"") + name + "\" is too long"};
  return s;
}

double Number(const nlohmann::json& o, const char* name, double lo, double hi,
              const std::string& where = "") {
  const double v = Field(o, name, nlohmann::json::value_t::number_float, where).get<double>();
  if (!std::isfinite(v) || v < lo || v > hi)
    throw Bad{where + "\"" + name + "\" is out of range (" + std::to_string(v) + ")"};
  return v;
}

bool KindIsKey(ScriptedInput::Kind k) {
  return k == ScriptedInput::Kind::KeyDown || k == ScriptedInput::Kind::KeyUp;
}
bool KindIsButton(ScriptedInput::Kind k) {
  return k == ScriptedInput::Kind::ButtonDown || k == ScriptedInput::Kind::ButtonUp;
}

}  // namespace

std::string ReplayChecksum(const std::string& jsonWithoutChecksum) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : jsonWithoutChecksum) {
    h ^= c;
    h *= 1099511628211ull;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out(16, '0');
  for (int i = 15; i >= 0; --i, h >>= 4) out[static_cast<size_t>(i)] = kHex[h & 0xf];
  return out;
}

std::string ReplayToJson(const Replay& r) {
  nlohmann::json j;
  j["format"] = kFormat;
  j["formatVersion"] = kFormatVersion;
  j["gameVersion"] = r.gameVersion;
  j["seed"] = r.seed;
  j["track"] = r.track;
  j["mode"] = r.mode;
  j["level"] = r.level;
  j["platform"] = r.platform;
  j["autoplay"] = r.autoplay;
  j["width"] = r.width;
  j["height"] = r.height;
  j["frameSteps"] = r.frameSteps;
  nlohmann::json inputs = nlohmann::json::array();
  // The time each frame started, for people reading the file; playback goes by frame.
  double frameStart = 0.0;
  long frameAt = 0;
  for (const ScriptedInput& in : r.inputs) {
    nlohmann::json e;
    e["frame"] = in.frame;
    for (; frameAt < in.frame && frameAt < static_cast<long>(r.frameSteps.size()); ++frameAt)
      frameStart += r.frameSteps[static_cast<size_t>(frameAt)];
    e["time"] = frameStart;
    e["kind"] = kKindNames[static_cast<int>(in.kind)];
    if (KindIsKey(in.kind))
      e["key"] = KeyId(in.key);
    else if (KindIsButton(in.kind))
      e["button"] = kButtonNames[static_cast<int>(in.button)];
    else
      e["position"] = {in.position.x, in.position.y};
    inputs.push_back(std::move(e));
  }
  j["inputs"] = std::move(inputs);
  if (!r.playerSettings.empty()) {
    nlohmann::json settings = nlohmann::json::parse(r.playerSettings, nullptr, false);
    if (settings.is_object()) j["playerSettings"] = std::move(settings);
  }
  if (!r.result.empty()) {
    nlohmann::json result = nlohmann::json::parse(r.result, nullptr, false);
    if (result.is_object()) j["result"] = std::move(result);
  }
  j["checksum"] = ReplayChecksum(j.dump());
  return j.dump();
}

bool ReplayFromJson(std::string_view text, const std::string& gameVersion, Replay* out, std::string* error) {
  auto fail = [&](const std::string& m) {
    if (error) *error = m;
    return false;
  };
  if (text.size() > kMaxReplayBytes) return fail("the replay is larger than any recording can be");
  // Deep nesting is refused by the parser's depth callback instead of recursing without end.
  int depth = 0;
  bool tooDeep = false;
  nlohmann::json j = nlohmann::json::parse(
      text.begin(), text.end(),
      [&](int d, nlohmann::json::parse_event_t, nlohmann::json&) {
        depth = d;
        if (d > 8) tooDeep = true;
        return !tooDeep;
      },
      false);
  if (tooDeep) return fail("the replay is nested deeper than a replay is");
  if (j.is_discarded()) return fail("the replay is not valid JSON");
  if (!j.is_object()) return fail("the replay is not a JSON object");
  try {
    Replay r;
    if (!j.contains("format") || !j["format"].is_string() || j["format"].get<std::string>() != kFormat)
      throw Bad{"the file is not a Tempo Table replay"};
    const double fv = Number(j, "formatVersion", 0, 1e9);
    if (fv != kFormatVersion)
      throw Bad{"the replay has format version " + std::to_string(static_cast<long>(fv)) +
                "; this build reads " + std::to_string(kFormatVersion)};
    r.gameVersion = Text(j, "gameVersion");
    if (r.gameVersion != gameVersion)
      throw Bad{"the replay was recorded by version " + r.gameVersion + "; this is version " + gameVersion};
    const auto& seed = Field(j, "seed", nlohmann::json::value_t::number_unsigned, "");
    r.seed = seed.get<uint64_t>();
    r.track = Text(j, "track");
    r.mode = Text(j, "mode");
    r.level = Text(j, "level");
    r.platform = Text(j, "platform");
    if (r.platform != "mobile" && r.platform != "switch")
      throw Bad{"\"platform\" is neither mobile nor switch"};
    r.autoplay = Field(j, "autoplay", nlohmann::json::value_t::boolean, "").get<bool>();
    r.width = static_cast<int>(Number(j, "width", 1, 16384));
    r.height = static_cast<int>(Number(j, "height", 1, 16384));
    if (std::floor(Number(j, "width", 1, 16384)) != r.width ||
        std::floor(Number(j, "height", 1, 16384)) != r.height)
      throw Bad{"the screen size is not a whole number of pixels"};

    const auto& steps = Field(j, "frameSteps", nlohmann::json::value_t::array, "");
    if (steps.empty()) throw Bad{"the replay has no frames"};
    if (steps.size() > kMaxReplayFrames) throw Bad{"the replay has more frames than a recording can"};
    r.frameSteps.reserve(steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
      if (!steps[i].is_number()) throw Bad{"frame step " + std::to_string(i) + " is not a number"};
      const double dt = steps[i].get<double>();
      // The desktop host never steps more than a quarter second; the headless host up to one.
      if (!std::isfinite(dt) || !(dt > 0.0) || dt > 1.0)
        throw Bad{"frame step " + std::to_string(i) + " is out of range (" + std::to_string(dt) + ")"};
      r.frameSteps.push_back(static_cast<float>(dt));
    }

    const auto& inputs = Field(j, "inputs", nlohmann::json::value_t::array, "");
    if (inputs.size() > kMaxReplayInputs) throw Bad{"the replay has more inputs than a recording can"};
    r.inputs.reserve(inputs.size());
    long previousFrame = 0;
    for (size_t i = 0; i < inputs.size(); ++i) {
      const std::string where = "input " + std::to_string(i) + ": ";
      const auto& e = inputs[i];
      if (!e.is_object()) throw Bad{where + "not an object"};
      ScriptedInput in;
      in.frame =
          static_cast<long>(Number(e, "frame", 0, static_cast<double>(r.frameSteps.size() - 1), where));
      if (static_cast<double>(in.frame) != e["frame"].get<double>())
        throw Bad{where + "\"frame\" is not whole"};
      if (in.frame < previousFrame) throw Bad{where + "comes before the input ahead of it"};
      previousFrame = in.frame;
      const auto& kindField = Field(e, "kind", nlohmann::json::value_t::string, where);
      const int kind = IndexOf(kKindNames, kindField.get<std::string>());
      if (kind < 0) throw Bad{where + "unknown kind \"" + kindField.get<std::string>() + "\""};
      in.kind = static_cast<ScriptedInput::Kind>(kind);
      if (KindIsKey(in.kind)) {
        const auto& f = Field(e, "key", nlohmann::json::value_t::string, where);
        in.key = KeyFromId(f.get<std::string>());
        if (in.key == KeyCode::None) throw Bad{where + "unknown key \"" + f.get<std::string>() + "\""};
      } else if (KindIsButton(in.kind)) {
        const auto& f = Field(e, "button", nlohmann::json::value_t::string, where);
        const int button = IndexOf(kButtonNames, f.get<std::string>());
        if (button < 0) throw Bad{where + "unknown button \"" + f.get<std::string>() + "\""};
        in.button = static_cast<GamepadButton>(button);
      } else {
        const auto& p = Field(e, "position", nlohmann::json::value_t::array, where);
        if (p.size() != 2 || !p[0].is_number() || !p[1].is_number())
          throw Bad{where + "\"position\" is not two numbers"};
        const double x = p[0].get<double>(), y = p[1].get<double>();
        if (!std::isfinite(x) || !std::isfinite(y) || x < -r.width || y < -r.height || x > 2.0 * r.width ||
            y > 2.0 * r.height)
          throw Bad{where + "\"position\" is far off the screen"};
        in.position = {static_cast<float>(x), static_cast<float>(y)};
      }
      r.inputs.push_back(in);
    }
    // The game checks what is inside; here it only has to be an object.
    if (auto it = j.find("playerSettings"); it != j.end()) {
      if (!it->is_object()) throw Bad{"\"playerSettings\" is not an object"};
      r.playerSettings = it->dump();
    }
    if (auto it = j.find("result"); it != j.end()) {
      if (!it->is_object()) throw Bad{"\"result\" is not an object"};
      r.result = it->dump();
    }
    // A checksum that does not match is no reason to refuse the file: the game plays it and says so.
    if (auto it = j.find("checksum"); it != j.end()) {
      if (!it->is_string()) throw Bad{"\"checksum\" is not a string"};
      const std::string stored = it->get<std::string>();
      j.erase("checksum");
      r.hasChecksum = true;
      r.checksumMatches = stored == ReplayChecksum(j.dump());
    }
    *out = std::move(r);
    return true;
  } catch (const Bad& b) {
    return fail(b.message);
  } catch (const nlohmann::json::exception& e) {
    return fail(std::string("the replay holds a value of the wrong kind (") + e.what() + ")");
  }
}

bool LoadReplayFile(const std::string& path, const std::string& gameVersion, Replay* out,
                    std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open the replay " + path;
    return false;
  }
  std::string text;
  char buffer[1 << 16];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxReplayBytes) break;
  }
  std::string why;
  if (!ReplayFromJson(text, gameVersion, out, &why)) {
    if (error) *error = "cannot play the replay " + path + ": " + why;
    return false;
  }
  return true;
}

bool SaveReplayFile(const std::string& path, const Replay& replay, std::string* error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << ReplayToJson(replay) << '\n';
  out.close();
  if (!out) {
    if (error) *error = "cannot write the replay " + path;
    return false;
  }
  return true;
}

void ReplayRecorder::Sample() {
  // The previous frame has run by now: its step is the clock's last one.
  if (frames_ > 0) replay.frameSteps.push_back(Time::deltaTime);
  const long frame = frames_++;
  auto add = [&](ScriptedInput in) {
    in.frame = frame;
    replay.inputs.push_back(in);
  };
  for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k) {
    const KeyCode key = static_cast<KeyCode>(k);
    const bool down = Input::GetKeyDown(key), up = Input::GetKeyUp(key), held = Input::GetKey(key);
    const bool wasHeld = heldKeys_[k];
    heldKeys_[k] = held;
    if (!down && !up) continue;
    // Both edges in one frame: replay the shortest sequence from the last state that shows both and
    // leaves the key as it is now.
    std::vector<ScriptedInput::Kind> edges;
    if (down && up) {
      if (wasHeld)
        edges = {ScriptedInput::Kind::KeyUp, ScriptedInput::Kind::KeyDown};
      else
        edges = {ScriptedInput::Kind::KeyDown, ScriptedInput::Kind::KeyUp};
      if (held != (edges.back() == ScriptedInput::Kind::KeyDown))
        edges.push_back(held ? ScriptedInput::Kind::KeyDown : ScriptedInput::Kind::KeyUp);
    } else {
      edges = {down ? ScriptedInput::Kind::KeyDown : ScriptedInput::Kind::KeyUp};
    }
    for (ScriptedInput::Kind kind : edges) add({0, kind, key});
  }
  for (int b = 0; b < static_cast<int>(GamepadButton::Count); ++b) {
    const GamepadButton button = static_cast<GamepadButton>(b);
    const bool down = Input::GetButtonDown(button);
    const bool held = Input::GetButton(button);
    // Pads give no release edge; a release shows as a button no longer held.
    const bool wasHeld = heldButtons_[b];
    if (wasHeld && (!held || down)) {
      ScriptedInput in;
      in.kind = ScriptedInput::Kind::ButtonUp;
      in.button = button;
      add(in);
    }
    if (down || (held && !wasHeld)) {
      ScriptedInput in;
      in.kind = ScriptedInput::Kind::ButtonDown;
      in.button = button;
      add(in);
    }
    if (down && !held) {  // pressed and let go within the frame
      ScriptedInput in;
      in.kind = ScriptedInput::Kind::ButtonUp;
      in.button = button;
      add(in);
    }
    heldButtons_[b] = held;
  }
  for (int i = 0; i < Input::touchCount(); ++i) {
    const Touch& t = Input::GetTouch(i);
    if (t.fingerId != 0) continue;
    if (t.phase == TouchPhase::Began) {
      add({0, ScriptedInput::Kind::TouchDown, KeyCode::None, t.position});
      // A click shorter than a frame: the mouse let go already, while the touch shows its end only
      // in the next frame. Letting go now replays both as they were.
      if (Input::GetMouseButtonDown(0) && !Input::GetMouseButton(0)) {
        add({0, ScriptedInput::Kind::TouchUp, KeyCode::None, Input::mousePosition()});
        touchUpSent_ = true;
      }
    } else if (t.phase == TouchPhase::Ended) {
      if (!touchUpSent_) add({0, ScriptedInput::Kind::TouchUp, KeyCode::None, t.position});
      touchUpSent_ = false;
    }
  }
}

void ReplayRecorder::Finish() {
  if (frames_ > 0) replay.frameSteps.push_back(Time::deltaTime);
  frames_ = 0;
  heldButtons_ = {};
  heldKeys_ = {};
  touchUpSent_ = false;
}

}  // namespace tt
