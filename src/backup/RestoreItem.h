#pragma once

// What a restore is asked for, and each entry of the backup as the restore sees it: where it
// goes, what lies there now, and whether it is to be written.

#include "backup/BackupEntry.h"
#include "backup/RestorePlan.h"

#include <QString>
#include <QStringList>

struct RestoreOptions {
    enum class Existing { Keep, KeepNewer, Replace, Ask };
    QString target;    // empty: every entry to its original place
    QStringList paths; // the entries chosen (stored or original paths); empty: everything
    bool onlyMissing = false;
    Existing existing = Existing::Keep; // for a file that exists and differs
};

// One entry of the backup as the restore sees it.
struct RestoreItem {
    enum class Found { Nothing, Same, Older, Newer, Other };
    BackupEntry entry;
    RestorePlan::Place place;
    Found found = Found::Nothing; // what lies at the destination now
    bool write = false;
    bool ask = false; // waiting for the operator's answer
    QString skipped;  // why a placed entry is left alone
    int file = -1;    // a hard link: the item of the file it is linked to
};
