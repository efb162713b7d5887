#pragma once
// The reason a save of a file the user keeps was refused, in the words the user reads in the
// editor and the log: what to mend (the file's mode, the disk, the folder) rather than a code.

#include <string>

namespace Velmora {

/** Why new content could not be written to `destination` (a link is followed): "the file is
    read-only", "no space is left on the disk", "its folder ... does not exist", and so on.
    `error` is the errno of the step that failed, 0 when it is not known: the file and its
    folder are then looked at. */
std::string WhyNotSaved(const std::string& destination, int error);

} // namespace Velmora
