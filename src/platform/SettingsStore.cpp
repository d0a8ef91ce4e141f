/*
 * Opens the per-user settings store as a QSettings subclass that keeps its file private. The
 * constructor creates a missing folder with owner-only access, records the file's inode and warns
 * once if group or others have any permission on it. The destructor syncs the settings; when the
 * file was replaced by a new one (its inode changed), it narrows the file to owner read and write.
 * The restriction therefore takes effect when the pointer returned by open() is destroyed.
 */
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cstdio>
#include <sys/stat.h>

namespace {

bool statOf(const QString& path, struct stat* st) {
    return ::stat(QFile::encodeName(path).constData(), st) == 0;
}

void warnIfOthersCanRead(const QString& path) {
    // The flag is exchanged last, so it is spent only when the file really is open to others;
    // later calls from any thread stay silent.
    static std::atomic<bool> warned{false};
    struct stat st;
    if (!statOf(path, &st) || (st.st_mode & (S_IRWXG | S_IRWXO)) == 0 || warned.exchange(true))
        return;
    const QString text =
        QStringLiteral("Aviso: otros usuarios pueden leer el archivo de configuración %1, que "
                       "guarda la contraseña de la cuenta de correo; déjelo solo para su dueño "
                       "(chmod 600).")
            .arg(QDir::toNativeSeparators(path));
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

// Writes go through a temporary file renamed over the store, which is born with the
// process's umask: once written, the store is set back to owner-only.
class OwnerOnlySettings : public QSettings {
public:
    OwnerOnlySettings()
        : QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("REDUZOvadude"),
                    QStringLiteral("REDUZOvadude")) {
        const QString folder = QFileInfo(fileName()).path();
        if (!QFileInfo::exists(folder)) {
            // Parents are made with default modes. Only the final folder is created owner-only,
            // and the umask can only narrow that mode further.
            QDir().mkpath(QFileInfo(folder).path());
            ::mkdir(QFile::encodeName(folder).constData(), S_IRWXU);
        }
        struct stat st;
        // When no file exists yet, inode_ stays 0, so any file present after sync counts as
        // written.
        if (statOf(fileName(), &st))
            inode_ = st.st_ino;
        warnIfOthersCanRead(fileName());
    }
    ~OwnerOnlySettings() override {
        sync();
        struct stat st;
        // Writes rename a new file over the old one, which gives it a new inode. An unchanged
        // inode means nothing was written, and such a file keeps its mode; it was only warned
        // about when opened.
        const bool written = statOf(fileName(), &st) && st.st_ino != inode_;
        if (written && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
            ::chmod(QFile::encodeName(fileName()).constData(), S_IRUSR | S_IWUSR);
    }

private:
    ino_t inode_ = 0;
};

} // namespace

std::unique_ptr<QSettings> SettingsStore::open() {
    return std::make_unique<OwnerOnlySettings>();
}
