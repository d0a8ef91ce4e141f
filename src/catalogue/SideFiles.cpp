// The side files of a definition, one row each.
#include "catalogue/SideFiles.h"

#include "catalogue/CatchUpSetting.h"
#include "catalogue/LastGoodRun.h"
#include "catalogue/RetentionSetting.h"
#include "catalogue/VerifySetting.h"

namespace SideFiles {

namespace {

using namespace Qt::Literals::StringLiterals;
using Row = DefinitionSideFile;
using enum Row::Named;
using enum Row::Form;
using enum Row::Copy;
constexpr bool kRemoved = true;
constexpr bool kKept = false;
constexpr QLatin1String kNone;

} // namespace

// Rows that the copy takes come first, in the order it has always taken them; the header,
// which the list shows a definition by, is written after all of them. The settings go with
// the copy, and so does what the last good run found: the copy writes to the same
// destination.
//
// The FTP commands are named by the stem: the script's ftp.exe line names them. The
// transcript keeps the name, not the stem: it is the operator's record, shown beside the run
// log. The lock is not found through the resolver, so its name is the same whatever the
// letter case the definition was named with.
//
// The record of the backups a definition's runs wrote stays with it: a copy has written none,
// and taking the source's backups for the copy's own would let the copy remove them.
//
// The default of a one-line setting is the line a definition without the file is taken to
// hold; a value that reads back as it is kept as no file.
//
// clang-format off
//                                suffix                 named        form      default  copy   delete    the copy's value
constinit const Row ftpCommands  {"_comandos.txt"_L1,    ByStem,      Commands, kNone,   File,  kRemoved};
constinit const Row retention    {"_Conservar.txt"_L1,   ByName,      Line,     "0"_L1,  Value, kRemoved, &RetentionSetting::copy};
constinit const Row catchUp      {"_Recuperar.txt"_L1,   ByName,      Line,     "SI"_L1, Value, kRemoved, &CatchUpSetting::copy};
constinit const Row verifyContent{"_Verificar.txt"_L1,   ByName,      Line,     "NO"_L1, Value, kRemoved, &VerifySetting::copy};
constinit const Row lastGoodRun  {"_UltimaCopia.txt"_L1, ByName,      Record,   kNone,   Value, kRemoved, &LastGoodRun::copy};
constinit const Row taskFailure  {"_Tareas.txt"_L1,      ByName,      Lines,    kNone,   Never, kRemoved};
constinit const Row waiting      {"_Espera.txt"_L1,      ByName,      Line,     kNone,   Never, kRemoved};
constinit const Row noticeStamp  {"_Aviso.txt"_L1,       ByName,      Line,     kNone,   Never, kRemoved};
constinit const Row reportOutcome{"_Informe.txt"_L1,     ByName,      Record,   kNone,   Never, kRemoved};
constinit const Row transcript   {"_Salida.txt"_L1,      ByName,      Output,   kNone,   Never, kRemoved};
constinit const Row runLock      {"_ejecutando.lock"_L1, ByLowerName, Lock,     kNone,   Never, kRemoved};
constinit const Row backupRecord {"_Copias.txt"_L1,      ByName,      Lines,    kNone,   Never, kRemoved};
// clang-format on

namespace {

constexpr const Row* kRows[] = {&ftpCommands,   &retention,   &catchUp, &verifyContent,
                                &lastGoodRun,   &taskFailure, &waiting, &noticeStamp,
                                &reportOutcome, &transcript,  &runLock, &backupRecord};

} // namespace

std::span<const DefinitionSideFile* const> all() {
    return kRows;
}

} // namespace SideFiles
