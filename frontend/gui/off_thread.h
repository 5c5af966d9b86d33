// Work of the window's own that reads a large table once (its counts, its
// fingerprint) runs on threads of its own while the event loop goes on, so
// the window repaints meanwhile. The work must touch nothing of the window.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

// How many ranges a pass over every row of a large table is cut into, each
// range a work of its own.
std::size_t PassRanges();

// Runs each of `works` on a thread of its own, all at once, and returns once
// all have ended; an exception one raises is raised here.
void RunOffThread(const std::vector<std::function<void()>>& works);
