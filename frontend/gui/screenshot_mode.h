// A picture of the window for the documentation: with QUILLORY_SCREENSHOT set
// to a PNG path, the program opens the file named by QUILLORY_SCREENSHOT_OPEN
// (if any) through the usual open command, applies the filter given by
// QUILLORY_SCREENSHOT_FILTER (if any), saves the window's picture and
// ends: with exit status 1 when the open left the editor empty or the
// picture could not be written. Used by scripts/screenshot.sh and the Windows
// start check; nothing else reads these variables.
#pragma once

#include <memory>

class Prompts;
class TForm1;

namespace screenshot_mode {

// The prompts of screenshot mode (the open dialog answered with the file to
// show), or nullptr when the mode is off.
std::unique_ptr<Prompts> MakePrompts();

// Schedules the open command, the picture and the end of the program.
void Schedule(TForm1& window);

}  // namespace screenshot_mode
