#include "game/phone/music/MusicPlayerPanels.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/Widgets.h"
#include "game/content/Records.h"
#include "game/persistence/SaveData.h"
#include "game/phone/music/SongsTabManager.h"
#include "game/phone/music/TrackInfo.h"
#include "game/phone/shell/FocusNavigation.h"
#include "game/platform/NintendoInput.h"

namespace tt::game {

void MusicPlayerTopPanelController::ChooseNewMusicPlayerTab(int _num) {
  shownTab = _num;
  const int n = static_cast<int>(musicPlayerTabs.size());
  for (int i = 0; i < n; ++i) {
    ui::RectTransform* page = musicPlayerTabs[static_cast<size_t>(i)];
    const bool chosen = i == _num;
    if (page) {
      if (chosen)
        page->transform().localPosition = {0, 0, 0};
      else
        page->transform().SetPosition({0, -static_cast<float>(Screen::height), 0});
    }
    const Color c = chosen ? chosenLabel : unchosenLabel;
    if (i == n - 1) {
      if (tabFavourite) tabFavourite->color = c;
    } else if (static_cast<size_t>(i) < tabsLabels.size() && tabsLabels[static_cast<size_t>(i)]) {
      tabsLabels[static_cast<size_t>(i)]->color = c;
    }
  }
  if (underline && _num >= 0 && static_cast<size_t>(_num) < tabsLabels.size() && tabsLabels[static_cast<size_t>(_num)]) {
    underline->transform().SetParent(&tabsLabels[static_cast<size_t>(_num)]->transform());
    // Spans exactly the chosen label's width, at the label's foot.
    underline->SetAnchors({0, 0}, {1, 0});
    underline->SetOffsetMin({0, underline->offsetMin().y});
    underline->SetOffsetMax({0, underline->offsetMax().y});
  }
}

void PanelButtonMusicPlayer::Update() {
  ui::EventSystem* events = ui::EventSystem::current();
  GameObject* focused = events ? events->currentSelectedGameObject() : nullptr;
  if ((panelButtonGO && focused == panelButtonGO) || isInPlaylist) {
    const auto language = static_cast<EnumLanguages>(SaveData::current().language);
    if (textLabel) {
      textLabel->color = showColor;
      const TextSO* text = isInPlaylist ? exitText : enterText;
      if (text) textLabel->SetText(text->GetText(language));
    }
    if (imageLabel) {
      imageLabel->color = showColor;
      imageLabel->sprite = isInPlaylist ? exitImage : enterImage;
    }
  } else {
    if (textLabel) textLabel->color = hideColor;
    if (imageLabel) imageLabel->color = hideColor;
  }

  const int index = focused ? focused->transform().GetSiblingIndex() : 0;
  const int n = songsTabManager ? songsTabManager->TracklistLength() : 0;
  if (isInPlaylist && index != currentTrack) {
    currentTrack = index;
    // One row has nowhere to scroll: it stays at the top.
    const float value = n > 1 ? 1.0f - static_cast<float>(index) / static_cast<float>(n - 1) : 1.0f;
    if (scrollbar) scrollbar->SetValue(std::clamp(value, 0.0f, 1.0f));
    resetPlaylistToZero = true;
  }
  if (!isInPlaylist && resetPlaylistToZero) {
    currentTrack = 0;
    if (scrollbar) scrollbar->SetValue(1.0f);
    resetPlaylistToZero = false;
  }

  if (isInPlaylist && (Input::GetKeyDown(KeyCode::Escape) || (nintendo && nintendo->B()))) GoOutTracklist();
}

void PanelButtonMusicPlayer::GoIntoTracklist() {
  TrackInfo* first = songsTabManager ? songsTabManager->FirstButton() : nullptr;
  if (!first) return;
  if (buttonsManager) buttonsManager->SetNewButton(first->gameObject());
  if (panelButton) panelButton->SetInteractable(false);
  isInPlaylist = true;
}

void PanelButtonMusicPlayer::GoOutTracklist() {
  if (buttonsManager) buttonsManager->SetNewButton(panelButtonGO);
  if (panelButton) panelButton->SetInteractable(true);
  isInPlaylist = false;
}

void PanelButtonMusicPlayer::DropActivePanelButton() {
  if (!isInPlaylist) return;
  if (panelButton) panelButton->SetInteractable(true);
  isInPlaylist = false;
}

void StackRowsBySibling::LateUpdate() {
  Transform& parent = transform();
  const int n = parent.childCount();
  bool same = static_cast<int>(placed_.size()) == n;
  for (int i = 0; same && i < n; ++i) same = placed_[static_cast<size_t>(i)] == parent.GetChild(i);
  if (same) return;
  placed_.assign(static_cast<size_t>(n), nullptr);
  for (int i = 0; i < n; ++i) {
    Transform* child = parent.GetChild(i);
    placed_[static_cast<size_t>(i)] = child;
    if (ui::RectTransform* rect = ui::RectOf(child->gameObject()))
      rect->SetAnchoredPosition({rect->anchoredPosition().x, -rowHeight * static_cast<float>(i)});
  }
}

void CullRowsOutsideView::LateUpdate() {
  Transform& parent = transform();
  const int n = parent.childCount();
  bool same = static_cast<int>(rows_.size()) == n;
  for (int i = 0; same && i < n; ++i) same = rows_[static_cast<size_t>(i)].transform == parent.GetChild(i);
  if (!same) {
    rows_.clear();
    for (int i = 0; i < n; ++i) {
      Transform* child = parent.GetChild(i);
      rows_.push_back({child, child->gameObject()->GetComponent<ui::Canvas>()});
    }
  }
  ui::RectTransform* content = ui::RectOf(gameObject());
  if (!content || !viewport || rowHeight <= 0.0f) return;
  // The content is anchored at the viewport's top and moves up as the list scrolls down.
  const float scrolled = content->anchoredPosition().y;
  const float height = viewport->rect().height;
  const int first = static_cast<int>(std::floor(scrolled / rowHeight)) - margin;
  const int last = static_cast<int>(std::ceil((scrolled + height) / rowHeight)) + margin;
  drawn_ = 0;
  for (int i = 0; i < n; ++i) {
    Component* canvas = rows_[static_cast<size_t>(i)].canvas;
    if (!canvas) continue;
    const bool show = i >= first && i <= last;
    if (canvas->enabled() != show) canvas->SetEnabled(show);
    drawn_ += show ? 1 : 0;
  }
}

}  // namespace tt::game
