#pragma once

namespace tt {
class Scene;
}

namespace tt::scenes {

struct PhoneParts;
struct ChatTabParts;

// Demonstration play of the whole story, as a player at the phone would go through it: on the home
// screen the Messages app, in the list the tutorial's conversation while the tutorial is still to
// pass and the story's after it, in the chat Play, and after each win Next (Home after the tutorial).
// The balls are left to --autoplay. It stops acting once the last stage's win has led to the ending.
struct StoryAutoplay {
  static inline bool enabled = false;
  // Without the story: once the phone shows the home screen, Play is pressed there, once, as a player
  // who starts the game with demonstration play and no track chosen would.
  static inline bool pressHomePlay = false;
};

// Puts the player's hand on the phone of the main scene being built (when enabled).
void AddStoryAutoplay(Scene& scene, const PhoneParts& phone, const ChatTabParts& chat);
// Asked once per frame: true once the ending has played and the main scene is back, which is where
// the demonstration ends. Notes the ending when it is the running scene.
bool StoryAutoplayFinished();
// The number of Play presses in the chat so far, for the report of a demonstration.
int StoryAutoplayRuns();

}  // namespace tt::scenes
