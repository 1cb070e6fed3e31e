#include "game/presentation/WriteFailureNotice.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/persistence/WriteFailures.h"

namespace tt::game {

void WriteFailureNotice::Start() {
  if (panel) panel->SetActive(false);
}

void WriteFailureNotice::Update() {
  if (shownFor_ >= 0.0f) {
    shownFor_ += Time::deltaTime;
    if (shownFor_ >= seconds) {
      shownFor_ = -1.0f;
      if (panel) panel->SetActive(false);
    }
  }
  auto notice = WriteFailures::TakeNotice();
  if (!notice) return;
  if (text) text->SetText(*notice);
  if (panel) panel->SetActive(true);
  shownFor_ = 0.0f;
}

}  // namespace tt::game
