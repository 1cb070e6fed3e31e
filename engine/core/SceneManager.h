#pragma once
#include <atomic>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <memory>
#include <vector>

#include "engine/core/Scene.h"

namespace tt {

// Progress of an asynchronous scene load or unload; owned by the SceneManager until it is done.
class AsyncOperation {
 public:
  float progress = 0.0f;  // 0..1
  bool isDone = false;
  bool allowSceneActivation = true;
  // Set with isDone when the scene could not be made (its preparation failed); the running scenes
  // stay as they were.
  bool failed = false;
  std::string error;
};

enum class LoadSceneMode { Single, Additive };

// Scenes by build index (0 logo, 1 main, 2 ending). A scene is made by its registered builder,
// which creates and wires the objects; the manager then brings it to life.
class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;

  static SceneManager& Instance();

  void Register(int buildIndex, std::string name, Builder builder);

  // Work a scene needs before it can be built that does not touch the scene itself (reading and
  // checking files, decoding, parsing pictures). An asynchronous load runs it on a worker thread while
  // the frames go on; it stores its share done (0..1) in `progress` as it goes and returns false with
  // `error` set when the scene cannot be made. A synchronous load runs it on the caller's thread.
  using Preparation = std::function<bool(std::atomic<float>& progress, std::string& error)>;
  void SetPreparation(int buildIndex, Preparation preparation);
  // Main-thread work a scene needs after it is built and before it is shown (textures for its first
  // frame). An asynchronous load with such a step builds the scene in one frame, brings it to life
  // (Awake, OnEnable) in the next and runs its Starts in the one after, all while the running scenes
  // go on; it is then kept aside, live but neither updated nor drawn, and `finish` is called once
  // per frame until it returns true, storing the share it has done (0..1); only then does the scene
  // join the loaded ones (replacing them for a Single load).
  using Finishing = std::function<bool(Scene& staged, float& share)>;
  void SetFinishing(int buildIndex, Finishing finish);
  // Runs `f` with a scene kept aside by a finishing step standing as the only loaded scene (what the
  // main camera, drawing and the loaded-scene checks see), then puts everything back. False, without
  // calling `f`, when `staged` is no such scene (any more).
  bool WhileStagedShown(const Scene* staged, const std::function<void()>& f);

  // Set by a host that runs on a manual clock: the frame's end waits for a preparation still running
  // on its worker, so a scripted run reaches the loaded scene after the same number of frames on
  // any machine (frames there take no real time, and would otherwise outrun the worker).
  bool waitForPreparations = false;

  // Told once for every load that fails (its preparation returned false).
  std::function<void(int buildIndex, const std::string& error)> onLoadFailed;
  bool HasScene(int buildIndex) const { return builders_.count(buildIndex) != 0; }

  // Builds and activates a scene at once, replacing all loaded ones (used at start-up).
  Scene* LoadSceneImmediate(int buildIndex);
  // Replacing load; takes effect at the end of the frame.
  void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  // Loads over a few frames (one step per frame, progress rising to 1), then activates.
  AsyncOperation* LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  AsyncOperation* UnloadSceneAsync(int buildIndex);

  void UpdateScenes();      // Update pass over every loaded scene
  void LateUpdateScenes();  // LateUpdate pass
  void EndFrame();          // applies pending loads and unloads
  void BroadcastApplicationPause(bool paused);
  void BroadcastApplicationFocus(bool focused);

  const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
  Scene* GetActiveScene() const { return scenes_.empty() ? nullptr : scenes_.front().get(); }
  Scene* GetSceneByBuildIndex(int buildIndex) const;

  // Drops every scene and every builder (tests).
  void Reset();

 private:
  struct Pending {
    enum Kind { Load, Unload } kind;
    int buildIndex;
    LoadSceneMode mode;
    std::unique_ptr<AsyncOperation> op;  // null for a synchronous request
    int stepsLeft;
    // Running preparation: its result, and the progress it reports from the worker.
    std::shared_ptr<std::atomic<float>> preparedShare;
    std::shared_ptr<std::string> preparationError;
    std::future<bool> preparation;
    // With a finishing step: the scene built and waiting to be shown.
    std::unique_ptr<Scene> staged;
    bool stagedStarted = false;
  };
  // The share of an asynchronous load's progress reached when its preparation, building, bringing
  // to life and starting are done, for a load with a finishing step (which has the rest).
  static constexpr float kPreparedShare = 0.5f, kBuiltShare = 0.56f, kLiveShare = 0.6f, kStartedShare = 0.65f;
  void RunShowing(std::unique_ptr<Scene>& staged, const std::function<void()>& f);
  // One frame of a staged load; false while it has to wait (kept in pending_ by the caller).
  bool AdvanceStaged(Pending& p);
  bool RunPreparationNow(int buildIndex, std::string& error);
  void StartPreparation(Pending& p);
  std::unique_ptr<Scene> Build(int buildIndex);
  void Apply(Pending& p);

  struct Entry {
    std::string name;
    Builder builder;
  };
  std::map<int, Entry> builders_;
  std::map<int, Preparation> preparations_;
  std::map<int, Finishing> finishings_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::vector<Pending> pending_;
  std::vector<std::unique_ptr<AsyncOperation>> finished_;  // kept so callers' pointers stay valid
};

}  // namespace tt
