#pragma once

namespace tt {
class Scene;
class AudioMixerGroup;
}  // namespace tt

namespace tt::game {
class BallHit;
class VoiceSupport;
}  // namespace tt::game

namespace tt::scenes {

struct StoryClips;

// The spoken hints: one player for the voice clips, told to both balls' hit resolution. Clips not
// given (a test scene without assets) stay silent; the game itself checks them before the first
// frame. `voiceGroup` is the mixer group the player is routed to, when the scene has one.
game::VoiceSupport* BuildVoice(Scene& scene, game::BallHit* ballHit, game::BallHit* ballSecondHit,
                               const StoryClips* clips, AudioMixerGroup* voiceGroup);

}  // namespace tt::scenes
