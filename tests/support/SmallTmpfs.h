#pragma once

#include <QString>
#include <QTemporaryDir>

// A real, small file system for tests of full and read-only disks: a tmpfs of `bytes`
// mounted on a fresh folder (root only; where mounting is not allowed, mounted() is false
// and whyNot() says why, for QSKIP). Unmounted by the destructor.
class SmallTmpfs {
public:
    explicit SmallTmpfs(qint64 bytes);
    ~SmallTmpfs();
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool mounted() const { return mounted_; }
    QString whyNot() const { return why_; }
    QString path() const { return dir_.path(); }

    // Writes a filler file until the file system has no room left; true when it is full.
    bool fill();
    // Remounts it read-only.
    bool makeReadOnly();
    // Takes it away, as a disk unplugged: the bare folder stays. True when it was mounted.
    bool unmount();

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
    QString why_;
};
