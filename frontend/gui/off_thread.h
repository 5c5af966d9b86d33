// Work of the window's own that reads a large table once (its counts, its
// fingerprint) runs on threads of its own while the event loop goes on, so
// the window repaints meanwhile. The work must touch nothing of the window.
#pragma once

#include <functional>
#include <vector>

// Runs each of `works` on a thread of its own, all at once, and returns once
// all have ended; an exception one raises is raised here.
void RunOffThread(const std::vector<std::function<void()>>& works);
