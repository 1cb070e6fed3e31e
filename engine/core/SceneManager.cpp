#include "engine/core/SceneManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/WorkerThread.h"

namespace tt {
namespace {
constexpr int kAsyncSteps = 4;  // frames an asynchronous load takes, so progress is observable
}

SceneManager& SceneManager::Instance() {
  static SceneManager manager;
  return manager;
}

void SceneManager::Register(int buildIndex, std::string name, Builder builder) {
  builders_[buildIndex] = Entry{std::move(name), std::move(builder)};
}

void SceneManager::SetPreparation(int buildIndex, Preparation preparation) {
  if (preparation)
    preparations_[buildIndex] = std::move(preparation);
  else
    preparations_.erase(buildIndex);
}

void SceneManager::SetFinishing(int buildIndex, Finishing finish) {
  if (finish)
    finishings_[buildIndex] = std::move(finish);
  else
    finishings_.erase(buildIndex);
}

void SceneManager::RunShowing(std::unique_ptr<Scene>& staged, const std::function<void()>& f) {
  std::vector<std::unique_ptr<Scene>> aside;
  aside.swap(scenes_);
  scenes_.push_back(std::move(staged));
  f();
  // `f` may not load or drop scenes at once (requests wait for the frame's end), so the staged
  // scene is still the only one here.
  staged = std::move(scenes_.front());
  scenes_.clear();
  scenes_.swap(aside);
}

bool SceneManager::WhileStagedShown(const Scene* staged, const std::function<void()>& f) {
  if (!staged) return false;
  for (Pending& p : pending_)
    if (p.staged.get() == staged) {
      RunShowing(p.staged, f);
      return true;
    }
  return false;
}

bool SceneManager::AdvanceStaged(Pending& p) {
  auto finish = finishings_.find(p.buildIndex);
  if (finish == finishings_.end()) return true;  // the step was taken away meanwhile: show it now
  // One piece of main-thread work per frame, so no frame of the running scenes waits for them all.
  if (!p.staged) {
    p.staged = Build(p.buildIndex);
    if (!p.staged) return true;  // Apply reports the missing builder
    p.op->progress = std::max(p.op->progress, kBuiltShare);
    return false;
  }
  if (!p.staged->isLive()) {
    p.staged->Activate();
    p.op->progress = std::max(p.op->progress, kLiveShare);
    return false;
  }
  if (!p.stagedStarted) {
    // Starts see the scene as the loaded one, as they would in its first frame.
    p.stagedStarted = true;
    RunShowing(p.staged, [&] { scenes_.front()->StartPending(); });
    p.op->progress = std::max(p.op->progress, kStartedShare);
    return false;
  }
  float share = 0.0f;
  // The step may show the scene (WhileStagedShown) while it runs: it is in pending_ meanwhile.
  Scene* staged = p.staged.get();
  pending_.push_back(std::move(p));
  const bool done = finish->second(*staged, share);
  // Requests the step made meanwhile stay queued behind it.
  auto it = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& q) { return q.staged.get() == staged; });
  p = std::move(*it);
  pending_.erase(it);
  if (!std::isfinite(share)) share = 0.0f;
  const float progress = kStartedShare + (0.99f - kStartedShare) * std::clamp(share, 0.0f, 1.0f);
  p.op->progress = std::max(p.op->progress, progress);
  return done;
}

bool SceneManager::RunPreparationNow(int buildIndex, std::string& error) {
  auto it = preparations_.find(buildIndex);
  if (it == preparations_.end()) return true;
  std::atomic<float> share{0.0f};
  return it->second(share, error);
}

void SceneManager::StartPreparation(Pending& p) {
  auto it = preparations_.find(p.buildIndex);
  if (it == preparations_.end()) return;
  p.preparedShare = std::make_shared<std::atomic<float>>(0.0f);
  p.preparationError = std::make_shared<std::string>();
  // The worker gets its own copies of everything it touches, so a Reset while it runs only waits.
  p.preparation = std::async(std::launch::async, [work = it->second, share = p.preparedShare,
                                                 error = p.preparationError] {
    SdlThreadState sdlState;
    return work(*share, *error);
  });
}

std::unique_ptr<Scene> SceneManager::Build(int buildIndex) {
  auto it = builders_.find(buildIndex);
  if (it == builders_.end()) return nullptr;
  auto scene = std::make_unique<Scene>(it->second.name, buildIndex);
  it->second.builder(*scene);
  return scene;
}

Scene* SceneManager::LoadSceneImmediate(int buildIndex) {
  if (!HasScene(buildIndex)) return nullptr;
  std::string error;
  if (!RunPreparationNow(buildIndex, error)) {
    Log::Error("scene " + std::to_string(buildIndex) + " cannot be made: " + error);
    if (onLoadFailed) onLoadFailed(buildIndex, error);
    return nullptr;
  }
  auto scene = Build(buildIndex);
  if (!scene) return nullptr;
  scenes_.clear();
  scenes_.push_back(std::move(scene));
  scenes_.back()->Activate();
  return scenes_.back().get();
}

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
  pending_.push_back({Pending::Load, buildIndex, mode, nullptr, 0, {}, {}, {}});
  // A synchronous load may keep the frame waiting; it is asked for when that is acceptable.
  std::string error;
  if (!RunPreparationNow(buildIndex, error)) {
    pending_.pop_back();
    Log::Error("scene " + std::to_string(buildIndex) + " cannot be made: " + error);
    if (onLoadFailed) onLoadFailed(buildIndex, error);
  }
}

AsyncOperation* SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
  pending_.push_back({Pending::Load, buildIndex, mode, std::make_unique<AsyncOperation>(), kAsyncSteps, {}, {}, {}});
  StartPreparation(pending_.back());
  return pending_.back().op.get();
}

AsyncOperation* SceneManager::UnloadSceneAsync(int buildIndex) {
  pending_.push_back(
      {Pending::Unload, buildIndex, LoadSceneMode::Additive, std::make_unique<AsyncOperation>(), 1, {}, {}, {}});
  return pending_.back().op.get();
}

Scene* SceneManager::GetSceneByBuildIndex(int buildIndex) const {
  for (const auto& s : scenes_)
    if (s->buildIndex() == buildIndex) return s.get();
  return nullptr;
}

void SceneManager::UpdateScenes() {
  for (size_t i = 0; i < scenes_.size(); ++i) scenes_[i]->Update();
}

void SceneManager::LateUpdateScenes() {
  for (size_t i = 0; i < scenes_.size(); ++i) scenes_[i]->LateUpdate();
}

void SceneManager::BroadcastApplicationPause(bool paused) {
  for (auto& s : scenes_) s->BroadcastApplicationPause(paused);
}

void SceneManager::BroadcastApplicationFocus(bool focused) {
  for (auto& s : scenes_) s->BroadcastApplicationFocus(focused);
}

void SceneManager::Apply(Pending& p) {
  if (p.kind == Pending::Unload) {
    for (auto& s : scenes_)
      if (s->buildIndex() == p.buildIndex) s->Shutdown();
    std::erase_if(scenes_, [&](const auto& s) { return s->buildIndex() == p.buildIndex; });
    return;
  }
  if (!HasScene(p.buildIndex)) {
    // Keep what is running rather than leave the player on an empty screen.
    Log::Error("no scene with build index " + std::to_string(p.buildIndex));
    return;
  }
  if (p.mode == LoadSceneMode::Single) {
    for (auto& s : scenes_) s->Shutdown();
    scenes_.clear();
  }
  if (p.staged) {
    // Built, live and started ahead: it only joins the loaded scenes.
    scenes_.push_back(std::move(p.staged));
    return;
  }
  scenes_.push_back(Build(p.buildIndex));
  scenes_.back()->Activate();
}

void SceneManager::EndFrame() {
  // A builder or an Activate may queue new requests; those wait for the next frame.
  std::vector<Pending> work;
  work.swap(pending_);
  for (auto& p : work) {
    if (p.preparation.valid()) {
      using namespace std::chrono_literals;
      if (waitForPreparations) p.preparation.wait();
      if (p.preparation.wait_for(0s) != std::future_status::ready) {
        // Building the scene on the main thread is the last tenth of the work.
        const float share = std::clamp(p.preparedShare->load(), 0.0f, 1.0f);
        const float prepared = finishings_.count(p.buildIndex) ? kPreparedShare : 0.9f;
        p.op->progress = std::max(p.op->progress, prepared * share);
        pending_.push_back(std::move(p));
        continue;
      }
      if (!p.preparation.get()) {
        p.op->failed = true;
        p.op->error = *p.preparationError;
        p.op->isDone = true;
        Log::Error("scene " + std::to_string(p.buildIndex) + " cannot be made: " + p.op->error);
        if (onLoadFailed) onLoadFailed(p.buildIndex, p.op->error);
        finished_.push_back(std::move(p.op));
        continue;
      }
      p.op->progress = std::max(p.op->progress, finishings_.count(p.buildIndex) ? kPreparedShare : 0.9f);
      p.stepsLeft = 1;  // prepared: built at this frame's end unless activation is held
    }
    if (p.op && --p.stepsLeft > 0) {
      const float before = finishings_.count(p.buildIndex) ? kPreparedShare : 0.9f;
      p.op->progress = std::min(before, before * (1.0f - static_cast<float>(p.stepsLeft) / kAsyncSteps) / 0.9f);
      pending_.push_back(std::move(p));
      continue;
    }
    if (p.op && !p.op->allowSceneActivation) {
      p.op->progress = std::max(p.op->progress, finishings_.count(p.buildIndex) ? kPreparedShare : 0.9f);
      p.stepsLeft = 1;
      pending_.push_back(std::move(p));
      continue;
    }
    if (p.op && p.kind == Pending::Load && !AdvanceStaged(p)) {
      p.stepsLeft = 1;
      pending_.push_back(std::move(p));
      continue;
    }
    Apply(p);
    if (p.op) {
      p.op->progress = 1.0f;
      p.op->isDone = true;
      finished_.push_back(std::move(p.op));
    }
  }
  // Requests queued while applying go after the ones that were waiting.
}

void SceneManager::Reset() {
  for (auto& s : scenes_) s->Shutdown();
  scenes_.clear();
  for (auto& p : pending_) {
    if (p.preparation.valid()) p.preparation.wait();
    if (p.staged) p.staged->Shutdown();
  }
  pending_.clear();
  preparations_.clear();
  finishings_.clear();
  onLoadFailed = nullptr;
  finished_.clear();
  builders_.clear();
}

}  // namespace tt
