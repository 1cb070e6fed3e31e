/*
 * Opens, closes and highlights the sort panel, and words the label of the direction key. The panel
 * is hidden by moving it, so its open flag and its position change together in the toggle and drop
 * methods. The label is not told about a new sorting: it polls the song list and rewrites its text
 * only when something it depends on has changed.
 */
#include "game/phone/music/SortPanel.h"

#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/content/Records.h"
#include "game/persistence/SaveData.h"
#include "game/phone/music/SongsTabManager.h"
#include "game/platform/NintendoInput.h"
#include "game/settings/FontSettings.h"
#include "game/settings/LanguageSettings.h"

namespace tt::game {

void SortPanel::Start() {
  // Read before the first hide, since Show derives both the open and the hidden place from it.
  if (sortPanelRect) showPosition = sortPanelRect->anchoredPosition();
  Show(false);
}

void SortPanel::Update() {
  if (!sortPanelIsActive || !(Input::GetKeyDown(KeyCode::Escape) || (nintendo && nintendo->B()))) return;
  DropActiveSortPanel();
  if (sortKey && sortKey->IsActive()) sortKey->Select();
}

void SortPanel::Show(bool _show) {
  if (!sortPanelRect) return;
  // Far below the visible area rather than inactive, so its layout stays ready.
  sortPanelRect->SetAnchoredPosition(
      _show ? showPosition : Vector2{showPosition.x, showPosition.y - 5.0f * static_cast<float>(Screen::height)});
}

void SortPanel::ToggleSortPanel() {
  sortPanelIsActive = !sortPanelIsActive;
  Show(sortPanelIsActive);
}

void SortPanel::DropActiveSortPanel() {
  if (!sortPanelIsActive) return;
  sortPanelIsActive = false;
  Show(false);
}

// A number that matches no label, such as -1, leaves them all in the unselected colour.
void SortPanel::ChooseThisSortButton(int _num) {
  highlighted = _num;
  for (size_t i = 0; i < sortButtonsLabels.size(); ++i)
    if (sortButtonsLabels[i])
      sortButtonsLabels[i]->color = static_cast<int>(i) == _num ? selectedColor : unselectedColor;
}

void SortDirectionLabel::OnEnable() {
  // Only stored here; the next Update sees the difference and writes the text.
  LanguageSettings::OnLanguageChange.Add(this, [this](EnumLanguages _language) { language_ = static_cast<int>(_language); });
  FontSettings::OnFontChange.Add(this, [this](const ui::FontChain* _font) {
    if (label) label->SetFont(_font);
  });
}

void SortDirectionLabel::OnDisable() {
  LanguageSettings::OnLanguageChange.Remove(this);
  FontSettings::OnFontChange.Remove(this);
}

void SortDirectionLabel::Update() {
  if (!songs || !label) return;
  const int language = language_ >= 0 ? language_ : SaveData::current().language;
  // Two texts per key: key value 2 descending gives 2 * 2 + 1 = 5. With language 3 the state is 5
  // * 64 + 3 = 323, the mask keeping the language out of the entry's part.
  const int entry = static_cast<int>(songs->sortType) * 2 + (songs->ascending ? 0 : 1);
  const int state = entry * 64 + (language & 63);
  if (state == shown_) return;
  // Recorded before the text is looked up, so a missing text is not tried again every frame.
  shown_ = state;
  if (entry < 0 || static_cast<size_t>(entry) >= texts.size() || !texts[static_cast<size_t>(entry)]) return;
  label->SetText(texts[static_cast<size_t>(entry)]->GetText(static_cast<EnumLanguages>(language)));
}

}  // namespace tt::game
