#pragma once

namespace tt {
class Scene;
}

namespace tt::game {
class Content;
class GameStateManager;
class PlayerSongsList;
class SongImporter;
}  // namespace tt::game

namespace tt::scenes {

// The import of the player's songs while the game runs: dropped files and the music folder beside
// the save, with a progress ring and the file's name over the window while a file is analysed.
game::SongImporter* MountSongImport(Scene& scene, game::Content& content, game::PlayerSongsList* myMusic,
                                    const game::GameStateManager* state);

}  // namespace tt::scenes
