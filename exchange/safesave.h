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
// one file. While it is rewritten a whole copy of its old content is kept on disk: beside it as
// NSxxxxxx.TMP (a name made from the file's device and inode) when the folder allows one, else
// in the user's state folder $XDG_STATE_HOME/nsumwise (~/.local/state/nsumwise, mode 0700).
// The copy records the file's device, inode and full path and a check sum, and is removed once
// the new content is flushed; a failed write puts the old content back at once. When the save is
// killed part way, the next open of the file gives the copy back (recoverUnfinishedSave).
//
// The temporaries of a save are named NS, four letters made from the target's name, two of
// chance, ".TMP", and are locked while the save works on them. A save killed between naming the
// new file and renaming it over the target leaves one; a later save in that folder, or the next
// open of the file, removes it: only a temporary whose letters belong to a file of the folder,
// that is this user's, has one name and is held by no save.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

enum class SaveRecovery {
    None,      // no unfinished rewrite of this file, or its new content was already whole
    Restored,  // the old content was written back into the file from the copy
    FromCopy,  // the file cannot be written: content holds the old content, the file is as it was
};

// Before a file is opened: when a rewrite in place of path was killed before it finished, gives
// the whole old content back. complete tells whether the file as it is now is whole (then the
// copy is only removed). A copy is used only for the very file it was made for (same device,
// inode and path) and only when no save holds that file. Also removes the temporaries killed
// saves left in the file's folder for it.
SaveRecovery recoverUnfinishedSave(const std::string& path,
                                   const std::function<bool(FileStream&)>& complete,
                                   std::vector<uint8_t>& content);

// A seam for the tests: called with a short name after each step of a save (the old content
// read, the copy kept, the file emptied, the new content written, the temporary named...), so
// that a test can stop the save there as a kill would.
void setSaveStepHook(std::function<void(const char* step)> hook);
