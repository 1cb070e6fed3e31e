/*
 * Loads sprite animation controllers from JSON and plays them on a sprite renderer. Parse turns
 * every state and trigger name into an index, so playback works with plain integers and can index
 * the lists without checking them again. At run time SetTrigger queues trigger ids, and LateUpdate
 * uses them to change state, advances the clock, picks the frame and hands it to Show. The current
 * state and the queued ids are indices into the controller set at that moment and mean nothing for
 * another one.
 */
#include "engine/render/Animator.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/core/BoundedJson.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace tt {

namespace {
// Far above any controller the art needs.
constexpr size_t kMaxControllerBytes = 1 << 20;
}  // namespace
namespace {

using nlohmann::json;

// Carries a finished message from any depth of parsing to the handler in Parse, so it never
// reaches the caller of Load or Parse.
struct Failure {
  std::string message;
};

// The returned reference points into `object`, so it is valid only while the parsed tree lives.
const json& Need(const json& object, const char* key, const std::string& where) {
  auto it = object.find(key);
  if (it == object.end()) throw Failure{where + ": '" + key + "' is missing"};
  return *it;
}

std::string NeedString(const json& object, const char* key, const std::string& where) {
  const json& v = Need(object, key, where);
  if (!v.is_string() || v.get_ref<const std::string&>().empty())
    throw Failure{where + ": '" + key + "' must be a non-empty text"};
  return v.get<std::string>();
}

}  // namespace

// Names must match exactly, including case. Parse also calls this while the list is still growing,
// and then it sees just the states added so far.
int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindTrigger(std::string_view name) const {
  for (size_t i = 0; i < triggers.size(); ++i)
    if (triggers[i] == name) return static_cast<int>(i);
  return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::Load(const std::string& path, float pixelsPerUnit,
                                                             std::string* error) {
  std::string text, why;
  if (ReadBoundedFile(path, kMaxControllerBytes, &text, &why) != BoundedReadStatus::Read) {
    if (error) *error = path + ": cannot be read" + (why.empty() ? std::string() : " (" + why + ")");
    return nullptr;
  }
  // Empty for a bare file name, which leaves the frame paths relative to the working directory.
  const std::string dir = std::filesystem::path(path).parent_path().string();
  return Parse(text, path, dir, pixelsPerUnit, error);
}

// The order of the steps matters: all states are read first, because `next`, `default` and the
// transitions are resolved to indices into the finished list. The result is all or nothing, since
// any failure discards the half-built controller and returns null.
std::shared_ptr<AnimatorController> AnimatorController::Parse(std::string_view text, const std::string& origin,
                                                              const std::string& baseDir, float pixelsPerUnit,
                                                              std::string* error) {
  try {
    std::string problem;
    auto parsed = ParseBoundedJson(text, {kMaxControllerBytes, 16}, &problem);
    if (!parsed) throw Failure{origin + ": not valid JSON (" + problem + ")"};
    json root = std::move(*parsed);
    if (!root.is_object()) throw Failure{origin + ": must be a JSON object"};
    auto controller = std::make_shared<AnimatorController>();

    const json& states = Need(root, "states", origin);
    if (!states.is_array() || states.empty()) throw Failure{origin + ": 'states' must be a non-empty list"};
    std::map<std::string, std::shared_ptr<Sprite>> pictures;  // a frame file used twice loads once
    // Kept as names until every state is read, since a state may name one that comes later in the
    // list.
    std::vector<std::string> nextNames;
    for (size_t i = 0; i < states.size(); ++i) {
      const std::string where = origin + ": states[" + std::to_string(i) + "]";
      const json& s = states[i];
      if (!s.is_object()) throw Failure{where + " must be an object"};
      AnimationState state;
      state.name = NeedString(s, "name", where);
      // The new state is not in the list yet, so a hit here is an earlier state with the same
      // name.
      if (controller->FindState(state.name) >= 0) throw Failure{where + ": the state '" + state.name + "' is named twice"};
      const json& rate = Need(s, "fps", where);
      // A rate of zero would make Length() divide by zero.
      if (!rate.is_number() || !(rate.get<double>() > 0) || !std::isfinite(rate.get<double>()))
        throw Failure{where + ": 'fps' must be a positive number"};
      state.frameRate = rate.get<float>();
      if (auto it = s.find("loop"); it != s.end()) {
        if (!it->is_boolean()) throw Failure{where + ": 'loop' must be true or false"};
        state.loop = it->get<bool>();
      }
      const json& frames = Need(s, "frames", where);
      // Playback relies on at least one frame: Show indexes the list, and a looping clip takes the
      // frame number modulo its size.
      if (!frames.is_array() || frames.empty()) throw Failure{where + ": 'frames' must be a non-empty list"};
      for (size_t f = 0; f < frames.size(); ++f) {
        if (!frames[f].is_string() || frames[f].get_ref<const std::string&>().empty())
          throw Failure{where + ": frames[" + std::to_string(f) + "] must be a file name"};
        const std::string file = frames[f].get<std::string>();
        // The first use of a name inserts an empty pointer, which is what triggers the load below;
        // later uses find the picture and share it.
        auto& picture = pictures[file];
        if (!picture) {
          std::string why;
          picture = Sprite::Load((std::filesystem::path(baseDir) / file).string(), pixelsPerUnit, &why);
          if (!picture) throw Failure{where + ": frames[" + std::to_string(f) + "]: " + why};
        }
        state.frames.push_back(picture);
      }
      std::string next;
      // A null `next` counts as absent, and so does an empty string, which the resolving loop
      // skips.
      if (auto it = s.find("next"); it != s.end() && !it->is_null()) {
        if (!it->is_string()) throw Failure{where + ": 'next' must be a state name"};
        next = it->get<std::string>();
        if (state.loop) throw Failure{where + ": a looping clip never ends, so it cannot have a 'next'"};
      }
      nextNames.push_back(next);
      controller->states.push_back(std::move(state));
    }
    for (size_t i = 0; i < nextNames.size(); ++i) {
      if (nextNames[i].empty()) continue;
      // The two lists line up because each state added exactly one entry, empty or not. A state
      // may name itself and so start over.
      controller->states[i].next = controller->FindState(nextNames[i]);
      if (controller->states[i].next < 0)
        throw Failure{origin + ": states[" + std::to_string(i) + "]: 'next' names no state: '" + nextNames[i] + "'"};
    }

    // Without a `default` the first state listed is the starting one.
    controller->defaultState = 0;
    if (auto it = root.find("default"); it != root.end()) {
      if (!it->is_string()) throw Failure{origin + ": 'default' must be a state name"};
      controller->defaultState = controller->FindState(it->get<std::string>());
      if (controller->defaultState < 0)
        throw Failure{origin + ": 'default' names no state: '" + it->get<std::string>() + "'"};
    }

    if (auto it = root.find("transitions"); it != root.end()) {
      if (!it->is_array()) throw Failure{origin + ": 'transitions' must be a list"};
      for (size_t i = 0; i < it->size(); ++i) {
        const std::string where = origin + ": transitions[" + std::to_string(i) + "]";
        const json& t = (*it)[i];
        if (!t.is_object()) throw Failure{where + " must be an object"};
        AnimatorTransition tr;
        const std::string from = NeedString(t, "from", where);
        // For "*" the field keeps its initial -1, which LateUpdate reads as any state.
        if (from != "*") {
          tr.from = controller->FindState(from);
          if (tr.from < 0) throw Failure{where + ": 'from' names no state: '" + from + "'"};
        }
        const std::string to = NeedString(t, "to", where);
        tr.to = controller->FindState(to);
        if (tr.to < 0) throw Failure{where + ": 'to' names no state: '" + to + "'"};
        const std::string trigger = NeedString(t, "trigger", where);
        tr.trigger = controller->FindTrigger(trigger);
        // A trigger gets its id the first time a transition uses it, and later transitions share
        // that id. The limit counts distinct names, so ids stay within 0..31 and fit the
        // animator's int8_t queue.
        if (tr.trigger < 0) {
          if (controller->triggers.size() >= kMaxTriggers)
            throw Failure{where + ": more than " + std::to_string(kMaxTriggers) + " triggers"};
          tr.trigger = static_cast<int>(controller->triggers.size());
          controller->triggers.push_back(trigger);
        }
        controller->transitions.push_back(tr);
      }
    }
    return controller;
  } catch (const Failure& f) {
    if (error) *error = f.message;
  } catch (const json::exception& e) {
    // The JSON library's own messages do not say which file they concern, so the origin is put in
    // front.
    if (error) *error = origin + ": " + e.what();
  }
  return nullptr;
}

// The view points into the controller's own string, so copy it if it must outlive the controller.
std::string_view Animator::currentStateName() const {
  if (!runtimeAnimatorController || state_ < 0) return {};
  return runtimeAnimatorController->states[static_cast<size_t>(state_)].name;
}

void Animator::Awake() {
  if (!target) target = GetComponent<SpriteRenderer>();
  // A state already chosen through Play before this call is kept.
  if (runtimeAnimatorController && state_ < 0) Enter(runtimeAnimatorController->defaultState);
}

void Animator::SetTrigger(std::string_view name) {
  if (!runtimeAnimatorController) return;
  const int id = runtimeAnimatorController->FindTrigger(name);
  if (id < 0) {
    if (!reportedUnknown_) {
      reportedUnknown_ = true;
      Log::Warning(std::string("Animator on ") + (gameObject() ? gameObject()->name : std::string("?")) +
                   ": no transition uses the trigger '" + std::string(name) + "'");
    }
    return;
  }
  for (int i = 0; i < queued_; ++i)
    if (queue_[static_cast<size_t>(i)] == id) return;  // set twice before it was used: once
  // The queue holds 16 different triggers between two late passes; a further one is dropped
  // without a message.
  if (queued_ < static_cast<int>(queue_.size())) queue_[static_cast<size_t>(queued_++)] = static_cast<int8_t>(id);
}

void Animator::ResetTrigger(std::string_view name) {
  if (!runtimeAnimatorController) return;
  const int id = runtimeAnimatorController->FindTrigger(name);
  int kept = 0;
  // Closes the gaps while keeping the firing order. An unknown name gives -1, which no queued id
  // equals, so nothing is removed.
  for (int i = 0; i < queued_; ++i)
    if (queue_[static_cast<size_t>(i)] != id) queue_[static_cast<size_t>(kept++)] = queue_[static_cast<size_t>(i)];
  queued_ = kept;
}

void Animator::Play(std::string_view stateName) {
  if (!runtimeAnimatorController) return;
  const int s = runtimeAnimatorController->FindState(stateName);
  // Triggers already queued stay queued, and the late pass tries them from this new state.
  if (s >= 0) Enter(s);
}

// Entering the state that is already current restarts its clip. A controller must be set, because
// Show reads the frames from it.
void Animator::Enter(int state) {
  state_ = state;
  time_ = 0.0f;
  frame_ = 0;
  Show();
}

void Animator::Show() {
  if (!target || state_ < 0) return;
  const auto& frames = runtimeAnimatorController->states[static_cast<size_t>(state_)].frames;
  const auto& picture = frames[static_cast<size_t>(frame_)];
  if (target->sprite != picture) target->sprite = picture;
}

void Animator::LateUpdate() {
  const AnimatorController* c = runtimeAnimatorController.get();
  if (!c) return;
  // Covers a controller that was assigned after Awake had run.
  if (state_ < 0) Enter(c->defaultState);

  // Triggers in the order they were fired; each may take a transition from the state it finds.
  for (int i = 0; i < queued_; ++i) {
    const int trigger = queue_[static_cast<size_t>(i)];
    const AnimatorTransition* chosen = nullptr;
    // An exact match ends the search, while a match from any state is only remembered, the first
    // one listed winning. With "*" to Hit listed before Idle to Jump on the same trigger, an
    // animator in Idle goes to Jump.
    for (const AnimatorTransition& t : c->transitions) {
      if (t.trigger != trigger) continue;
      if (t.from == state_) {
        chosen = &t;
        break;
      }
      if (t.from < 0 && !chosen) chosen = &t;
    }
    if (chosen) Enter(chosen->to);
  }
  // Emptied before the speed check, so a frozen animator does not pile up old triggers.
  queued_ = 0;

  // Nothing is left to draw here, as Enter has already shown the first frame of any new state.
  if (speed == 0.0f) return;
  // A state entered just above gets this frame's time as well: at 12 fps and 0.1 s its clip is at
  // 1.2 frames, so frame 1 is shown.
  time_ += Time::deltaTime * speed;
  // A non-looping clip that has played out moves on (keeping the time left over) or holds.
  for (int hops = 0; hops < 8; ++hops) {
    const AnimationState& s = c->states[static_cast<size_t>(state_)];
    const int count = static_cast<int>(s.frames.size());
    int frame = static_cast<int>(std::floor(time_ * s.frameRate));
    if (frame < 0) frame = 0;
    if (s.loop) {
      // Four frames at 2 fps last 2 s. At 5.25 s the raw frame is 10, which wraps to 2; the clock
      // wraps to 1.25 s, which gives frame 2 again.
      frame %= count;
      // Keep the clock within one turn, so a long-running loop never loses float precision.
      if (time_ >= s.Length()) time_ = std::fmod(time_, s.Length());
    } else if (frame >= count) {
      if (s.next >= 0) {
        // One frame at 12 fps lasts about 0.083 s, so a clock of 0.1 s passes about 0.017 s on to
        // the next clip.
        const float over = time_ - s.Length();
        // Set directly instead of through Enter, which would zero the clock and show a frame that
        // may be skipped at once.
        state_ = s.next;
        time_ = over;
        // Goes round again, since the time left over may outlast the next clip too.
        continue;
      }
      // The clock is not held back with the frame, so stateTime() keeps growing past the clip's
      // length.
      frame = count - 1;
    }
    frame_ = frame;
    break;
  }
  Show();
}

}  // namespace tt
