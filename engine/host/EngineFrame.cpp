/*
 * Steps the clock before anything else, so updates, drawing and audio run against the new frame's
 * time; pending scene changes settle last.
 */
#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/host/Host.h"

namespace tt {

void RunEngineFrame(float dt, void (*draw)(void*), void* drawContext) {
  Time::Advance(dt);
  SceneManager& scenes = SceneManager::Instance();
  scenes.UpdateScenes();
  scenes.LateUpdateScenes();
  if (draw) draw(drawContext);
  if (AudioSystem::initialized()) AudioSystem::Update(dt);
  scenes.EndFrame();
}

}  // namespace tt
