#pragma once

#include "catalogue/DefinitionSideFile.h"

#include <span>

// The table of a definition's side files: every small file beside its header and selection
// list, one row each, with its name, what it holds, its default, and what "Copiar Estruc." and
// deleting the definition do with it. The copy and the delete go through the rows, never
// naming a file, so a new side file is one more row (and, for a setting, its typed owner).
//
// The suffix of each file is spelt here and nowhere else.
namespace SideFiles {

extern const DefinitionSideFile ftpCommands;   // for ftp.exe -s:
extern const DefinitionSideFile retention;     // how many backups are kept (RetentionSetting)
extern const DefinitionSideFile catchUp;       // whether missed runs are made (CatchUpSetting)
extern const DefinitionSideFile verifyContent; // compare the bytes of every copy (VerifySetting)
extern const DefinitionSideFile lastGoodRun;   // what the last good run found (LastGoodRun)
extern const DefinitionSideFile taskFailure;   // why its tasks could not be registered
extern const DefinitionSideFile waiting;       // why a missed run still waits (WaitingNote)
extern const DefinitionSideFile noticeStamp;   // the day a week without success was told
extern const DefinitionSideFile reportOutcome; // how the last e-mail report went (ReportFile)
extern const DefinitionSideFile transcript;    // what the last run printed
extern const DefinitionSideFile runLock;       // held while the definition runs
extern const DefinitionSideFile backupRecord;  // the backups its runs wrote (BackupRecord)

// Every row, in the order the copy takes them.
std::span<const DefinitionSideFile* const> all();

} // namespace SideFiles
