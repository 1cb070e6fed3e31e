// Does nothing but return 0, and takes no input.
int tt_scenes_placeholder() { return 0; }
