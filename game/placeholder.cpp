// Defines a single function that takes nothing and returns zero.
int tt_game_placeholder() { return 0; }
