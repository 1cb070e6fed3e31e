/*
 * Copies the saved camera movement and zoom amounts into the component, then shows them on their
 * sliders.
 */
#include "game/settings/CameraSettings.h"

#include "engine/ui/Widgets.h"
#include "game/persistence/SaveData.h"

namespace tt::game {

void CameraSettings::LoadCamera() {
  cameraMovement = SaveData::current().cameraMovement;
  cameraZoom = SaveData::current().cameraZoom;
  if (moveSlider) moveSlider->SetValue(cameraMovement);
  if (zoomSlider) zoomSlider->SetValue(cameraZoom);
}

}  // namespace tt::game
