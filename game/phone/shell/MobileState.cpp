#include "game/phone/shell/MobileState.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/phone/shell/MobileAudio.h"
#include "game/phone/shell/SwitchTabs.h"

namespace tt::game {

void MobileState::Start() {
  if (switchTabs) switchTabs->SwitchToTab(tabToStart);
}

void MobileState::ActivateMobile(EnumMobileTabs _tabToOpen) {
  mobileIsActive = true;
  if (mobileCanvas) mobileCanvas->SetEnabled(true);
  // The current track from its beginning, in the phone's muffled sound.
  if (mobileBGAudio) mobileBGAudio->PlayBGTrack(false);
  if (switchTabs) switchTabs->SwitchToTab(_tabToOpen);
}

void MobileState::DeactivateMobile() {
  mobileIsActive = false;
  if (mobileCanvas) mobileCanvas->SetEnabled(false);
  if (switchTabs) switchTabs->HideActivePanel();
}

void MobileOverallBlackPanel::Start() {
  if (image) image->color = blackColor;
}

void MobileOverallBlackPanel::Update() {
  if (!image || !mobileState) return;
  if (!mobileState->mobileIsActive) {
    image->color = blackColor;
    return;
  }
  // A fixed share of the rest per frame, then snapped once it is nearly clear.
  if (image->color.a > 0.05f)
    image->color = Color::Lerp(image->color, transparentColor, 0.2f);
  else
    image->color = transparentColor;
}

void DisableCanvasOnStart::Start() {
  if (toDisableOnStart && canvas && canvas->enabled()) {
    canvas->SetEnabled(false);
    if (mobileState) mobileState->mobileIsActive = false;
  }
}

}  // namespace tt::game
