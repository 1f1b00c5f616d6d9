#pragma once

// Ties the windows of one subsystem to the handlers of another that open
// them, where the library order keeps the opener from naming the window
// itself: the wizard's media-type, extraction and instructions windows.
// Called once at start-up, and by tests that walk the real roads.
void linkWindows();
