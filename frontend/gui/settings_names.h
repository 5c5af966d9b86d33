// The names of everything the program keeps in its INI file beside the
// program file, in one place: the window's placement (restored when the
// window is first shown, saved when it closes) and the editor's zoom.
#pragma once

namespace settings_names {

// The window's placement: the normal client rectangle, Right = Left + width.
inline constexpr char kPlacementSection[] = "Form1FormState";
inline constexpr char kLeft[] = "Left";
inline constexpr char kTop[] = "Top";
inline constexpr char kRight[] = "Right";
inline constexpr char kBottom[] = "Bottom";
inline constexpr char kMaximized[] = "Maximized";  // "1" or "0"
inline constexpr char kSaved[] = "Saved";          // "1" once a placement was written

// The editor's zoom steps from the default size.
inline constexpr char kEditorSection[] = "Editor";
inline constexpr char kZoom[] = "Zoom";

}  // namespace settings_names
