#include "engine/host/Replay.h"

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/AtomicFile.h"
#include "engine/core/BoundedJson.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/KeyNames.h"

namespace tt {
namespace {

constexpr const char* kFormat = "tempo-table-replay";
// A file with any other number is refused; there is no conversion between format versions.
constexpr int kFormatVersion = 1;

// Indexed by the value of GamepadButton when writing and searched when reading, so the order must
// follow the enum. The assert below compares only the counts, so swapping two entries would still
// compile and change what stored names mean.
constexpr const char* kButtonNames[] = {"dpad-left",   "dpad-right", "dpad-up",   "dpad-down", "face-right",
                                        "face-bottom", "face-top",   "face-left", "start",     "back"};
static_assert(std::size(kButtonNames) == static_cast<size_t>(GamepadButton::Count));
// Indexed by ScriptedInput::Kind in the same way, so these names must stay in the order of that
// enum.
constexpr const char* kKindNames[] = {"key-down", "key-up",      "touch-down",
                                      "touch-up", "button-down", "button-up"};

// Linear search that turns a stored name back into its enum value; -1 means the name is unknown. N
// is deduced from the array, so a longer table needs no change here.
template <size_t N>
int IndexOf(const char* const (&names)[N], const std::string& name) {
  for (size_t i = 0; i < N; ++i)
    if (name == names[i]) return static_cast<int>(i);
  return -1;
}

// Thrown by the helpers below and caught inside ReplayFromJson, so it never reaches a caller. It
// lets a check deep in the input loop give up with one message.
struct Bad {
  std::string message;
};

// Returns a reference into the object, valid only while the parsed document lives. The where text
// goes in front of the message, so an error can name the input it came from.
const nlohmann::json& Field(const nlohmann::json& object, const char* name, nlohmann::json::value_t type,
                            const std::string& where) {
  auto it = object.find(name);
  if (it == object.end()) throw Bad{where + "\"" + name + "\" is missing"};
  const bool numberWanted = type == nlohmann::json::value_t::number_float;
  // Asking for number_float accepts any JSON number, because a whole value such as 540 is parsed
  // as an integer type. The other types must match exactly.
  if (numberWanted ? !it->is_number() : it->type() != type)
    throw Bad{where + "\"" + name + "\" has the wrong type"};
  return *it;
}

// The limit counts bytes, not characters. An empty string passes, which track, mode and level need
// since empty stands for the default there.
std::string Text(const nlohmann::json& o, const char* name, size_t maxLength = 256) {
  const std::string s = Field(o, name, nlohmann::json::value_t::string, "").get<std::string>();
  if (s.size() > maxLength) throw Bad{std::string("\"") + name + "\" is too long"};
  return s;
}

// Both limits are inclusive. The value comes back as a double, so callers that need a whole number
// have to check for a fraction themselves.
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

namespace {

// Stands in a dump for a long list that was read an element at a time (no JSON text holds a U+0001).
const std::string kStreamedMark = "\x01";

// Everything a recording holds but its checksum, in one canonical form: the checksum is taken over it
// when a recording is written and again, from what was read, when it is played.
nlohmann::json ReplayContent(const Replay& r) {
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
  return j;
}

}  // namespace

std::string ReplayToJson(const Replay& r) {
  nlohmann::json j = ReplayContent(r);
  j["checksum"] = ReplayChecksum(j.dump());
  return j.dump();
}

namespace {

// One frame step as the host will use it: the check is on the float it becomes, as a step positive
// as a double can round to 0 as a float.
float FrameStep(const nlohmann::json& v, size_t i) {
  if (!v.is_number()) throw Bad{"frame step " + std::to_string(i) + " is not a number"};
  const double dt = v.get<double>();
  const float step = static_cast<float>(dt);
  // The desktop host never steps more than a quarter second; the headless host up to one.
  if (!std::isfinite(dt) || !(step > 0.0f) || dt > 1.0)
    throw Bad{"frame step " + std::to_string(i) + " is out of range (" + std::to_string(dt) + ")"};
  return step;
}

ScriptedInput InputFrom(const nlohmann::json& e, size_t i) {
  const std::string where = "input " + std::to_string(i) + ": ";
  if (!e.is_object()) throw Bad{where + "not an object"};
  ScriptedInput in;
  // Against the frames only once all are read; here a frame has only to be a whole count.
  const double frame = Number(e, "frame", 0, static_cast<double>(kMaxReplayFrames), where);
  in.frame = static_cast<long>(frame);
  if (static_cast<double>(in.frame) != frame) throw Bad{where + "\"frame\" is not whole"};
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
    // The screen size may come after the inputs in the file: checked against it at the end.
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 3.0 * 16384 || std::fabs(y) > 3.0 * 16384)
      throw Bad{where + "\"position\" is far off the screen"};
    in.position = {static_cast<float>(x), static_cast<float>(y)};
  }
  return in;
}

}  // namespace

bool ReplayFromJson(std::string_view text, const std::string& gameVersion, Replay* out, std::string* error) {
  auto fail = [&](const std::string& m) {
    if (error) *error = m;
    return false;
  };
  if (text.size() > kMaxReplayBytes) return fail("the replay is larger than any recording can be");
  // The two long lists are taken an element at a time as the parser reaches them, so a recording
  // costs what it holds (and is refused at the first element past a cap), not a tree of JSON values.
  Replay r;
  JsonStream stream;
  stream.members = {"frameSteps", "inputs"};
  std::map<std::string, std::string> streamed;  // each long list's elements as the writer dumps them
  stream.element = [&r, &streamed](const std::string& member, nlohmann::json&& e, std::string* problem) {
    try {
      std::string& elements = streamed[member];
      if (!elements.empty()) elements += ',';
      elements += e.dump();
      if (member == "frameSteps") {
        if (r.frameSteps.size() >= kMaxReplayFrames) throw Bad{"the replay has more frames than a recording can"};
        r.frameSteps.push_back(FrameStep(e, r.frameSteps.size()));
      } else {
        if (r.inputs.size() >= kMaxReplayInputs) throw Bad{"the replay has more inputs than a recording can"};
        r.inputs.push_back(InputFrom(e, r.inputs.size()));
      }
      return true;
    } catch (const Bad& b) {
      *problem = b.message;
    } catch (const nlohmann::json::exception& x) {
      *problem = std::string("the replay holds a value of the wrong kind (") + x.what() + ")";
    }
    return false;
  };
  std::string why;
  JsonLimits limits;
  limits.maxBytes = kMaxReplayBytes;
  limits.maxDepth = 8;
  auto parsed = ParseBoundedJson(text, limits, &why, &stream);
  if (!parsed) {
    if (why.starts_with("nested")) return fail("the replay is nested deeper than a replay is");
    if (why.starts_with("not valid JSON")) return fail("the replay is not valid JSON");
    return fail(why);
  }
  const nlohmann::json& j = *parsed;
  for (const char* member : {"frameSteps", "inputs"}) streamed.try_emplace(member);
  if (!j.is_object()) return fail("the replay is not a JSON object");
  try {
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

    Field(j, "frameSteps", nlohmann::json::value_t::array, "");
    if (r.frameSteps.empty()) throw Bad{"the replay has no frames"};
    Field(j, "inputs", nlohmann::json::value_t::array, "");
    long previousFrame = 0;
    for (size_t i = 0; i < r.inputs.size(); ++i) {
      const std::string where = "input " + std::to_string(i) + ": ";
      const ScriptedInput& in = r.inputs[i];
      if (in.frame > static_cast<long>(r.frameSteps.size() - 1))
        throw Bad{where + "\"frame\" is out of range (" + std::to_string(in.frame) + ")"};
      if (in.frame < previousFrame) throw Bad{where + "comes before the input ahead of it"};
      previousFrame = in.frame;
      if (in.kind == ScriptedInput::Kind::TouchDown || in.kind == ScriptedInput::Kind::TouchUp) {
        const float x = in.position.x, y = in.position.y;
        if (x < -r.width || y < -r.height || x > 2.0f * r.width || y > 2.0f * r.height)
          throw Bad{where + "\"position\" is far off the screen"};
      }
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
      // The checksum is over the file's JSON as the writer dumped it, the long lists included: they
      // were taken out as they were read, so their elements' text is put back in their places.
      const std::string stored = it->get<std::string>();
      nlohmann::json rest = j;
      rest.erase("checksum");
      for (const auto& entry : streamed) rest[entry.first] = kStreamedMark + entry.first;
      std::string canonical = rest.dump();
      for (const auto& [member, elements] : streamed) {
        const std::string mark = nlohmann::json(kStreamedMark + member).dump();
        if (const size_t at = canonical.find(mark); at != std::string::npos)
          canonical.replace(at, mark.size(), "[" + elements + "]");
      }
      r.hasChecksum = true;
      r.checksumMatches = stored == ReplayChecksum(canonical);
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
  std::string text, why;
  // Refused by its size before a byte is read when it is larger than a recording can be.
  switch (ReadBoundedFile(path, kMaxReplayBytes, &text, &why)) {
    case BoundedReadStatus::NoFile:
      if (error) *error = "cannot open the replay " + path;
      return false;
    case BoundedReadStatus::Unreadable:
      if (error)
        *error = why.starts_with("larger") ? "cannot play the replay " + path + ": the replay is larger than any recording can be"
                                           : "cannot open the replay " + path + ": " + why;
      return false;
    case BoundedReadStatus::Read:
      break;
  }
  if (!ReplayFromJson(text, gameVersion, out, &why)) {
    if (error) *error = "cannot play the replay " + path + ": " + why;
    return false;
  }
  return true;
}

bool SaveReplayFile(const std::string& path, const Replay& replay, std::string* error) {
  // Through the atomic writer: a run killed while it writes leaves the previous recording whole.
  const std::string text = ReplayToJson(replay) + "\n";
  try {
    WriteFileAtomically(path, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
  } catch (const std::exception& e) {
    if (error) *error = "cannot write the replay " + path + ": " + e.what();
    return false;
  }
  return true;
}

// Each call opens one frame and records the step of the one before. Three calls followed by Finish
// store 0 + 1 + 1 + 1 = 3 steps, one per frame.
void ReplayRecorder::Sample() {
  // The previous frame has run by now: its step is the clock's last one.
  if (frames_ > 0) replay.frameSteps.push_back(Time::deltaTime);
  const long frame = frames_++;
  // Stamps the current frame on every input, so the 0 that callers put in the frame field is only
  // a placeholder.
  auto add = [&](ScriptedInput in) {
    in.frame = frame;
    replay.inputs.push_back(in);
  };
  for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k) {
    const KeyCode key = static_cast<KeyCode>(k);
    const bool down = Input::GetKeyDown(key), up = Input::GetKeyUp(key), held = Input::GetKey(key);
    const bool wasHeld = heldKeys_[k];
    // Updated before the early continue, so the next frame compares against the true last state
    // even when this one had no edge.
    heldKeys_[k] = held;
    if (!down && !up) continue;
    // Both edges in one frame: replay the shortest sequence from the last state that shows both and
    // leaves the key as it is now.
    std::vector<ScriptedInput::Kind> edges;
    if (down && up) {
      // The first edge has to change the state the key was in: a held key can only go up first, a
      // free one only down.
      if (wasHeld)
        edges = {ScriptedInput::Kind::KeyUp, ScriptedInput::Kind::KeyDown};
      else
        edges = {ScriptedInput::Kind::KeyDown, ScriptedInput::Kind::KeyUp};
      // Adds a third edge when two would end in the wrong state. A held key that was released,
      // pressed and released again gives up, down, up; a free key that ends up held gives down,
      // up, down.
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
    // A press on a button that was already held means it was let go in between, so a release is
    // written first. Without it, playback would see a press on a button that is still down.
    if (wasHeld && (!held || down)) {
      ScriptedInput in;
      in.kind = ScriptedInput::Kind::ButtonUp;
      in.button = button;
      add(in);
    }
    // The second half catches a button that is held without a press edge this frame, so the
    // recorded state still follows the real one.
    if (down || (held && !wasHeld)) {
      ScriptedInput in;
      in.kind = ScriptedInput::Kind::ButtonDown;
      in.button = button;
      add(in);
    }
    // A held button that is pressed again and let go in one frame passes all three tests and gives
    // up, down, up. The state stored below is then already correct.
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
    // Only finger 0 is recorded, and of its phases only the beginning and the end; movement in
    // between is not written.
    if (t.fingerId != 0) continue;
    if (t.phase == TouchPhase::Began) {
      add({0, ScriptedInput::Kind::TouchDown, KeyCode::None, t.position});
      // A click shorter than a frame: the mouse let go already, while the touch shows its end only
      // in the next frame. Letting go now replays both as they were.
      if (Input::GetMouseButtonDown(0) && !Input::GetMouseButton(0)) {
        add({0, ScriptedInput::Kind::TouchUp, KeyCode::None, Input::mousePosition()});
        // Remembers that the release is already written, so the Ended phase that follows is
        // skipped instead of recording a second one.
        touchUpSent_ = true;
      }
    } else if (t.phase == TouchPhase::Ended) {
      if (!touchUpSent_) add({0, ScriptedInput::Kind::TouchUp, KeyCode::None, t.position});
      // Cleared at each end of the touch, so the next touch records its own release.
      touchUpSent_ = false;
    }
  }
}

// Call once after the last frame, while Time::deltaTime still holds that frame's step. The
// recording itself stays in replay for the caller to save.
void ReplayRecorder::Finish() {
  if (frames_ > 0) replay.frameSteps.push_back(Time::deltaTime);
  // Back to zero, so a second Finish adds no further step.
  frames_ = 0;
  heldButtons_ = {};
  heldKeys_ = {};
  touchUpSent_ = false;
}

}  // namespace tt
