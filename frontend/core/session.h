// The values that the open command leaves for the save commands and the
// window: which file was opened, with which chronicle, whether it was loaded
// undecrypted, and the header version the Header dialog proposes. Held for the
// running program only; one instance, owned by the window.
#pragma once

#include <string>

#include "ui.h"

namespace quillory {

struct Session {
    // File name (no directory) of the file whose text the editor holds, as
    // chosen in the Open dialog; empty until the first open. A failed or
    // cancelled open leaves it as it was.
    std::string CurrentFileName;
    // The full path of that file, as chosen.
    std::string OpenedPath;
    // Definition subdirectory, "C5" or "C6" plus the separator, of the last DAT decode.
    std::string ChronicleDir;
    // The editor holds a text file loaded without decryption (Warning answered "OK").
    bool PlainLoaded = false;
    // A completed "Save && encrypt file" emptied the editor (and used up the
    // export): nothing is there to save until the next open loads a file.
    bool SavedAway = false;
    // Pre-selected in the Header dialog; the Options dialog's "OK" replaces it.
    std::string DefaultHeader{kHeaderVersions[0]};
};

}  // namespace quillory
