/*
 * Switches the music player's pages and moves the focus in and out of the track list. The tab bar
 * keeps each page's place, label colour and underline in step with the chosen number. The panel
 * button works by polling: each Update compares the focused object with its own state, repaints
 * the label, scrolls the list to the focused row and looks for the key that leaves. isInPlaylist
 * is the state its methods share, and wherever it changes the panel button's interactability
 * changes the opposite way.
 */
#include "game/phone/music/MusicPlayerPanels.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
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
#include "game/phone/music/TrackRowPool.h"
#include "game/phone/shell/FocusNavigation.h"
#include "game/platform/NintendoInput.h"
#include "game/settings/FontSettings.h"

namespace tt::game {

// A number outside the pages hides them all and leaves the underline where it was.
void MusicPlayerTopPanelController::ChooseNewMusicPlayerTab(int _num) {
  shownTab = _num;
  const int n = static_cast<int>(musicPlayerTabs.size());
  for (int i = 0; i < n; ++i) {
    ui::RectTransform* page = musicPlayerTabs[static_cast<size_t>(i)];
    const bool chosen = i == _num;
    if (page)
      for (GameObject* off : inactiveWhenHidden)
        if (off == page->gameObject() && off->activeSelf() != chosen) off->SetActive(chosen);
    if (page) {
      if (chosen)
        page->transform().localPosition = {0, 0, 0};
      else
        page->transform().SetPosition({0, -static_cast<float>(Screen::height), 0});
    }
    const Color c = chosen ? chosenLabel : unchosenLabel;
    // The last page has an image for its label: with four pages, 0 to 2 colour tabsLabels and 3
    // colours tabFavourite.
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
    // Zero x offsets let the anchors alone set the width; the y offsets are passed back unchanged.
    underline->SetOffsetMin({0, underline->offsetMin().y});
    underline->SetOffsetMax({0, underline->offsetMax().y});
  }
}

void PanelButtonMusicPlayer::OnEnable() {
  FontSettings::OnFontChange.Add(this, [this](const ui::FontChain* font) {
    if (textLabel)
      textLabel->SetFont(font);
    else
      Log::Info(gameObject()->name);
  });
}

void PanelButtonMusicPlayer::OnDisable() { FontSettings::OnFontChange.Remove(this); }

void PanelButtonMusicPlayer::Update() {
  ui::EventSystem* events = ui::EventSystem::current();
  GameObject* focused = events ? events->currentSelectedGameObject() : nullptr;
  if ((panelButtonGO && focused == panelButtonGO) || isInPlaylist) {
    // Read anew on each visible frame, so a language change shows without a subscription.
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

  // A negative position means the focus is on no pooled row; the sibling index is then used below,
  // or 0 without any focus.
  const int pooled = rowPool ? rowPool->PositionOf(focused) : -1;
  // The arrows may bring the focus onto a row from a key beside the list: that is going in, and
  // the way out is the same as from the panel button's list. Each page's button answers for its
  // own list's rows (without a pool of its own, for any pooled row).
  const auto* row = focused ? focused->GetComponent<TrackRowButton>() : nullptr;
  if (!isInPlaylist && row && row->pool && (!rowPool || row->pool == rowPool)) {
    if (panelButton) panelButton->SetInteractable(false);
    isInPlaylist = true;
  }
  const int index = pooled >= 0 ? pooled : focused ? focused->transform().GetSiblingIndex() : 0;
  const int n = songsTabManager ? songsTabManager->TracklistLength() : 0;
  // Acts only when the index changes, so the bar is not set again every frame. The top is 1 and
  // the bottom 0: with five tracks, index 1 gives 1 - 1/4 = 0.75 and index 4 gives 0.
  if (isInPlaylist && index != currentTrack) {
    currentTrack = index;
    // One row has nowhere to scroll: it stays at the top.
    const float value = n > 1 ? 1.0f - static_cast<float>(index) / static_cast<float>(n - 1) : 1.0f;
    // The clamp matters when the focus is on something other than a listed row, whose sibling
    // index may exceed the last track's.
    if (scrollbar) scrollbar->SetValue(std::clamp(value, 0.0f, 1.0f));
    resetPlaylistToZero = true;
  }
  // Runs once after the list is left, by whichever way, and returns the bar to the top. The flag
  // starts true, so the first Update outside the list does this too.
  if (!isInPlaylist && resetPlaylistToZero) {
    currentTrack = 0;
    if (scrollbar) scrollbar->SetValue(1.0f);
    resetPlaylistToZero = false;
  }

  if (isInPlaylist && (Input::GetKeyDown(KeyCode::Escape) || (nintendo && nintendo->B()))) GoOutTracklist();
}

void PanelButtonMusicPlayer::GoIntoTracklist() {
  // Serves as the test for an empty list; with a pool, the object that takes the focus is the one
  // ShowPosition returns.
  TrackInfo* first = songsTabManager ? songsTabManager->FirstButton() : nullptr;
  if (!first) return;
  GameObject* top = rowPool ? rowPool->ShowPosition(0) : first->gameObject();
  if (buttonsManager) buttonsManager->SetNewButton(top);
  if (panelButton) panelButton->SetInteractable(false);
  isInPlaylist = true;
}

void PanelButtonMusicPlayer::GoOutTracklist() {
  if (buttonsManager) buttonsManager->SetNewButton(panelButtonGO);
  if (panelButton) panelButton->SetInteractable(true);
  isInPlaylist = false;
}

// Unlike GoOutTracklist, this leaves the focus where it is and changes only the state.
void PanelButtonMusicPlayer::DropActivePanelButton() {
  if (!isInPlaylist) return;
  if (panelButton) panelButton->SetInteractable(true);
  isInPlaylist = false;
}

}  // namespace tt::game
