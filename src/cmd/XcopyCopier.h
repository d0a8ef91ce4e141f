#pragma once

// The walk of an XCOPY and the copies it finds: the walk runs on the command's thread, the
// files of each stretch of it land on a few workers at once, and then what happened is
// told in the order of the walk, as a copy of one file after the other would tell it.

#include "cmd/CommandSupport.h"
#include "cmd/CopyVerifier.h"
#include "cmd/ScriptCommand.h"
#include "util/FileLanding.h"

#include <QByteArray>
#include <QPair>
#include <QSet>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <vector>

struct XcopyOptions {
    bool subfolders = false;   // /s or /e
    bool emptyFolders = false; // /e
};

class XcopyDestinationNames;

class XcopyCopier {
public:
    // `workers` copy at once (1: one after the other, on the command's thread).
    XcopyCopier(ScriptContext& context, const XcopyOptions& options,
                const struct stat& destinationRoot, int workers);
    ~XcopyCopier();
    XcopyCopier(const XcopyCopier&) = delete;
    XcopyCopier& operator=(const XcopyCopier&) = delete;

    // Called on the command's thread after each file has landed, with the count so far.
    std::function<void(int copied)> onLanded;

    // Copies the entries of the folder `srcDir` (`st` its fstat, `shown` its path) matching
    // `pattern` into `dstDir` (at the path `dstShown`), with their subfolders as the options
    // ask. The source folder counts as an ancestor, so a link inside that leads back to it
    // is not followed.
    void copyTree(int srcDir, const struct stat& st, const QString& shown, const QString& pattern,
                  int dstDir, const QString& dstShown);
    // Copies one open file to `target` in `dstDir`; false, told, when it did not land.
    bool copyOne(int srcFd, const struct stat& st, int dstDir, const QByteArray& target,
                 const QString& shown, const QString& dstShown);

    void fail(const QString& shown, const QString& reason);

    int copied() const { return int(landed_.size()); }
    bool failed() const { return failures_ > 0; }
    // The files left uncopied because the operator stopped the run ("Detener"): none of them
    // is told on its own, the command tells them once (OperatorStop).
    int stopped() const { return stopped_; }
    // Every file that landed, in the order of the walk, with its check.
    const std::vector<CopyVerifier::Checked>& landed() const { return landed_; }

private:
    using SharedFd = std::shared_ptr<CommandSupport::Fd>;
    struct Job;
    struct Event;
    struct Batch;

    void copyFolder(const SharedFd& srcDir, const QString& shown, const QString& pattern,
                    const SharedFd& dstDir, const QString& dstShown, bool dstExisted);
    void copySubfolder(const SharedFd& srcDir, const QByteArray& name, const QString& shown,
                       const QString& pattern, const SharedFd& dstDir, const QString& dstShown,
                       XcopyDestinationNames& names);
    void addFile(const SharedFd& srcDir, const QByteArray& name, const QString& shown,
                 const SharedFd& dstDir, const QByteArray& target, const QString& dstShown,
                 const FileLanding::Options& landing);
    // A failure or a line found by the walk, told in its place once the copies before it are.
    void failLater(const QString& shown, const QString& reason);
    void message(const QString& text, bool failure);
    void leftOut(const QString& shown, const QString& reason);
    void leftOutSpecial(const QString& shown, unsigned mode);
    void flushIfFull();
    void flush();
    void finishCopying();
    void runJobs(std::vector<Job>& jobs) const;
    void tell(const Event& event, std::vector<Job>& jobs);
    void landedOne(CopyVerifier::Checked&& checked);

    ScriptContext& context_;
    XcopyOptions options_;
    struct stat destRoot_;
    int workers_;
    QSet<QPair<dev_t, ino_t>> ancestors_;
    // The stretch the walk is adding to, and the one before it, being copied meanwhile.
    std::unique_ptr<Batch> walking_;
    std::unique_ptr<Batch> copying_;
    // Per folder being told, the files that landed below it so far (the walk's root first).
    std::vector<int> landedBelow_{0};
    std::vector<CopyVerifier::Checked> landed_;
    int failures_ = 0;
    int stopped_ = 0;
};
