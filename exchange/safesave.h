// Saving a file so that the file it replaces is never lost. The new content is written to a
// new file in the target's own folder, flushed to the disk and only then put in the target's
// place, which the system does in one step. Until that step the old file stays whole under its
// own name; a write that fails (a full disk, an I/O error) or a save that is interrupted leaves
// it untouched.
//
// The new file has no name while it is written (an unnamed temporary file of the folder), so a
// save killed at any moment leaves nothing behind; once complete it is linked in under a
// temporary name and renamed over the target in the same instant. Where the file system has no
// unnamed files it is a temporary file NSxxxxxx.TMP from the start, which a failed save removes.
//
// A path that is a symbolic link saves the file the link names and leaves the link as it is. The
// saved file keeps the owner and group of the file it replaces where this user may give them,
// and its permissions. A file with more than one name (hard links), or in a folder this user may
// not write although the file may be written, is rewritten in place instead, so that it stays
// one file: its old content is kept in a backup NSxxxxxx.TMP beside it when the folder allows
// one, and in memory, from which a failed write puts it back.
#pragma once

#include <functional>
#include <string>

#include "exchange/calcfile.h"

struct Calculation;

// Writes path through write, which receives an empty file and gives 1 when it wrote it all.
// 1 on success. 0 with failure set: createFailureId (965 for Save As, 967 for Save) and the
// path when no file could be made there or not under that name (no such folder, no permission,
// a read-only target, a name too long); 966 when writing or flushing failed, or the disk did
// when the file was put in place. The reason is failure.osError.
int replaceFileSafely(const std::string& path, const std::function<int(FileStream&)>& write,
                      int createFailureId, FileFailure& failure);

// Saves the calculation and its schedule to path (the save of Save As and Save without their
// dialogs): replaceFileSafely with writeCalculationFile.
int saveCalculationFile(Calculation& calc, const std::string& path, int createFailureId,
                        FileFailure& failure);
