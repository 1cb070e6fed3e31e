#include "game/phone/levels/LevelChooseTabManager.h"
