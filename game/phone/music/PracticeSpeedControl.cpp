/*
 * Steps the practice speed down and plays the selected track at it. Play either starts the track
 * at once or leaves the slowed clip to a worker thread; Update polls that job, and Finish makes
 * the resulting copy the selected track and starts it. A valid job doubles as the busy flag: while
 * it lasts, speed steps and further plays are ignored.
 */
#include "game/phone/music/PracticeSpeedControl.h"

#include <cmath>
#include <filesystem>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/content/Content.h"
#include "game/content/Records.h"
#include "game/import/PlayerSongs.h"
#include "game/import/analysis/PracticeRender.h"
#include "game/phone/music/SwitchTrack.h"

namespace tt::game {

void PracticeSpeedControl::StepDown() {
  if (job.valid()) return;
  percent = percent <= kSlowestPracticePercent ? 100 : percent - kPracticeStepPercent;
  ShowPercent();
}

void PracticeSpeedControl::ShowPercent() {
  std::string text = std::to_string(percent) + " %";
  if (job.valid()) text = std::to_string(static_cast<int>(std::lround(progress->load() * 100.0f))) + " %...";
  for (ui::Text* label : labels)
    if (label) label->SetText(text);
}

void PracticeSpeedControl::Play() {
  if (job.valid() || !switchTrack || !switchTrack->selectedTrack) {
    if (play && !job.valid()) play();  // nothing selected: the play button says so itself
    return;
  }
  // The copy's own source: a copy selected before is played from its track again.
  TrackSO* chosen = switchTrack->selectedTrack;
  // A copy is slowed already, so the chosen speed has to apply to the full-speed track found under
  // the same id.
  if (chosen->speedPercent < 100 && content)
    if (TrackSO* full = content->FindTrack(chosen->id)) chosen = full;
  if (percent == 100 || !content) {
    switchTrack->selectedTrack = chosen;
    if (play) play();
    return;
  }
  // Finish works from these two, because the selection may change while the worker runs.
  source = chosen;
  jobPercent = percent;
  progress->store(0.0f);
  // The worker gets its own path strings and a share of the progress value, so it touches neither
  // the track nor this component.
  const std::string from = chosen->clip ? chosen->clip->path() : std::string();
  const std::string to = PracticeCachePath(*chosen, percent);
  auto shared = progress;
  const int speed = percent;
  job = std::async(std::launch::async, [from, to, speed, shared]() -> std::string {
    if (to.empty()) return "the track has no file to slow down";
    std::error_code ec;
    if (std::filesystem::is_regular_file(to, ec)) return {};
    std::string why;
    return RenderAtPracticeSpeed(from, to, speed, [shared](double d) { shared->store(static_cast<float>(d)); }, &why)
               ? std::string()
               : why;
  });
  ShowPercent();
}

void PracticeSpeedControl::Update() {
  if (!job.valid()) return;
  if (job.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    ShowPercent();
    return;
  }
  Finish();
}

void PracticeSpeedControl::Finish() {
  // get() also leaves the job invalid, which ends the busy state and lets ShowPercent write the
  // speed again instead of the progress.
  const std::string failed = job.get();
  std::string why = failed;
  TrackSO* copy = failed.empty() ? PracticeTrack(*content, *source, jobPercent, {}, &why) : nullptr;
  ShowPercent();
  if (!copy) {
    Log::Warning("practice speed: " + why);
    return;
  }
  switchTrack->selectedTrack = copy;
  if (play) play();
}

}  // namespace tt::game
