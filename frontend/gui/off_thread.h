// Work of the window's own that reads a large table once (its counts, say)
// runs on a thread of its own while the event loop goes on, so the window
// repaints meanwhile. The work must touch nothing of the window.
#pragma once

#include <functional>

// Returns once `work` has ended; an exception it raises is raised here.
void RunOffThread(const std::function<void()>& work);
