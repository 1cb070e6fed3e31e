#include "engine/core/SceneManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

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

std::unique_ptr<Scene> SceneManager::Build(int buildIndex) {
  auto it = builders_.find(buildIndex);
  if (it == builders_.end()) return nullptr;
  auto scene = std::make_unique<Scene>(it->second.name, buildIndex);
  it->second.builder(*scene);
  return scene;
}

Scene* SceneManager::LoadSceneImmediate(int buildIndex) {
  auto scene = Build(buildIndex);
  if (!scene) return nullptr;
  scenes_.clear();
  scenes_.push_back(std::move(scene));
  scenes_.back()->Activate();
  return scenes_.back().get();
}

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
  pending_.push_back({Pending::Load, buildIndex, mode, nullptr, 0});
}

AsyncOperation* SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
  pending_.push_back({Pending::Load, buildIndex, mode, std::make_unique<AsyncOperation>(), kAsyncSteps});
  return pending_.back().op.get();
}

AsyncOperation* SceneManager::UnloadSceneAsync(int buildIndex) {
  pending_.push_back(
      {Pending::Unload, buildIndex, LoadSceneMode::Additive, std::make_unique<AsyncOperation>(), 1});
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
  scenes_.push_back(Build(p.buildIndex));
  scenes_.back()->Activate();
}

void SceneManager::EndFrame() {
  // A builder or an Activate may queue new requests; those wait for the next frame.
  std::vector<Pending> work;
  work.swap(pending_);
  for (auto& p : work) {
    if (p.op && --p.stepsLeft > 0) {
      p.op->progress = std::min(0.9f, 1.0f - static_cast<float>(p.stepsLeft) / kAsyncSteps);
      pending_.push_back(std::move(p));
      continue;
    }
    if (p.op && !p.op->allowSceneActivation) {
      p.op->progress = 0.9f;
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
  pending_.clear();
  finished_.clear();
  builders_.clear();
}

}  // namespace tt
