/*
 * Animates the phone between closed and open. Update moves `size` toward the state wanted by
 * openPhone, then derives scale and turn from it and keeps the phone at its offset from the
 * camera. Once an opening is complete, it passes the wanted tab to MobileState and disables the
 * game canvas.
 */
#include "game/phone/shell/Mobile3DController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/phone/shell/MobileState.h"
#include "game/presentation/GameCanvas.h"

namespace tt::game {

bool Mobile3DController::Landscape() {
  // A square screen gives exactly 1 and counts as portrait; the max keeps a height of 0 from
  // dividing.
  return static_cast<float>(Screen::width) / static_cast<float>(std::max(1, Screen::height)) > 1.0f;
}

void Mobile3DController::Start() {
  startScale = {};
  startRotation = {};
  // The scene's own placement sets the offset that Update holds from then on.
  if (myCam) deltaPosWithCam = transform().position() - myCam->transform().position();
  tabToOpen = EnumMobileTabs::MusicPlayer;
  if (openPhone) {
    // Starts open: no activation follows from the animation.
    endedRotate = true;
    size = 1.0f;
  } else {
    size = 0.0f;
  }
}

void Mobile3DController::Update() {
  endVertScale = {maxVertScale, maxVertScale, maxVertScale};
  endHorizScale = {maxHorizScale, maxHorizScale, maxHorizScale};

  const float step = speed * Time::deltaTime;
  if (openPhone) {
    if (size < 1.0f) {
      size += step;
      // Re-arms the one-time activation. With steps of 0.4 from 0, `size` reads 0.4, 0.8, then 1.2
      // clamped to 1, and the fourth frame activates. A reversal midway continues from the current
      // size.
      endedRotate = false;
    } else if (!endedRotate) {
      // The frame after the one in which the phone reached full size: the clamp comes after the test.
      endedRotate = true;
      if (mobileState) mobileState->ActivateMobile(tabToOpen);
      if (gameCanvas) gameCanvas->DisableGameCanvas();
    }
  } else {
    if (size > 0.0f) {
      size -= step;
      endedRotate = false;
    } else if (!endedRotate) {
      endedRotate = true;
    }
  }
  size = std::clamp(size, 0.0f, 1.0f);

  const bool landscape = Landscape();
  const Vector3 endScale = landscape ? endHorizScale : endVertScale;
  const Vector3 endRotation = landscape ? endHorizRotation : endVertRotation;
  Transform& t = transform();
  t.localScale = Vector3::Lerp(startScale, endScale, size);
  t.localEulerAngles = Vector3::Lerp(startRotation, endRotation, size);

  if (myCam) {
    const Vector3 cam = myCam->transform().position();
    const Vector3 here = t.position();
    // Only x and y follow the camera; z stays the phone's own.
    t.SetPosition({cam.x + deltaPosWithCam.x, cam.y + deltaPosWithCam.y, here.z});
  }
}

}  // namespace tt::game
