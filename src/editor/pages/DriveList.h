#pragma once

#include <QComboBox>
#include <QList>
#include <QString>

// The drive list box (Drive1): the mounted volumes a person would pick, shown by their root
// and label. The root of the file system comes first and is there at once; the other volumes
// are read off the window's thread, because asking a mount that does not answer blocks.
class DriveList : public QComboBox {
    Q_OBJECT
public:
    struct Drive {
        QString rootPath;
        QString label;
        QString fileSystemType;
        bool folder = true; // a bind mount of a single file is no drive
        bool operator==(const Drive&) const = default;
    };

    explicit DriveList(QWidget* parent = nullptr);

    // The volumes of this system, as the system lists them. Blocks on a hung mount.
    static QList<Drive> mounted();
    // The ones worth offering, in the order shown: the root, then removable media, then the
    // rest by path. Pseudo file systems and the system's own mounts are left out; everything
    // left out is still reachable through the root.
    static QList<Drive> pickable(const QList<Drive>& mounted);

    // Replaces the volumes offered (the list of mounted volumes still being read is dropped).
    void setDrives(const QList<Drive>& drives);
    // The chosen volume's root.
    QString drive() const;
    // Shows the volume that holds the path, without a change.
    void showDriveOf(const QString& path);

signals:
    // The operator chose another volume (the list box's Change event).
    void changed();

private:
    void fill(const QList<Drive>& drives);
    int indexHolding(const QString& path) const;

    quint64 request_ = 0;
    bool filling_ = false;
    QString holding_; // the folder the list shows the volume of
};
