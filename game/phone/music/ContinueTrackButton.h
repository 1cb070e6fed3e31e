#pragma once
// The continue panel lives beside the play panels.
#include "game/phone/music/PlayTrackButton.h"
