// Saving a file so that the file it replaces is never lost. The new content is written to a
// temporary file of the form NSxxxxxx.TMP in the target's own folder, flushed to the disk and
// only then renamed over the target, which the system does in one step. Until that step the
// old file stays whole under its own name; a write that fails (a full disk, an I/O error) or a
// save that is interrupted leaves it untouched, and a failed save removes its temporary file.
// The saved file keeps the permissions of the file it replaces.
#pragma once

#include <functional>
#include <string>

#include "exchange/calcfile.h"

struct Calculation;

// Writes path through write, which receives an empty file and gives 1 when it wrote it all.
// 1 on success. 0 with failure set: createFailureId (965 for Save As, 967 for Save) and the
// path when no file could be made there (no such folder, no permission, a read-only target);
// 966 when writing, flushing or the final rename failed. The reason is failure.osError.
int replaceFileSafely(const std::string& path, const std::function<int(FileStream&)>& write,
                      int createFailureId, FileFailure& failure);

// Saves the calculation and its schedule to path (the save of Save As and Save without their
// dialogs): replaceFileSafely with writeCalculationFile.
int saveCalculationFile(Calculation& calc, const std::string& path, int createFailureId,
                        FileFailure& failure);
