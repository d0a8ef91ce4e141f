// The settings sections of the trusted keys, sealed by a digest, with a last good copy.
#include "ftp/TrustStore.h"

#include "platform/SettingsStore.h"
#include "util/AtomicFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

#include <memory>

namespace {

// Only entries of these three sections go into the seal; an entry kept in any other section is
// neither hashed nor checked by judge.
const QStringList kSections{QStringLiteral("FtpTlsOffered"), QStringLiteral("FtpTrustedKeys"),
                            QStringLiteral("SftpHostKeys")};
// The digest is kept in a section outside kSections, so digestOf never hashes its own result.
const QString kSeal = QStringLiteral("FtpTrustSeal/Digest");

// Every entry of the trust sections, in one order, hashed.
QString digestOf(QSettings& settings) {
    // Each entry becomes one "section<TAB>key<TAB>value" line. Values are hashed as their string
    // form.
    QStringList lines;
    for (const QString& section : kSections) {
        settings.beginGroup(section);
        for (const QString& key : settings.childKeys())
            lines.append(section + QLatin1Char('\t') + key + QLatin1Char('\t') +
                         settings.value(key).toString());
        settings.endGroup();
    }
    // Sorting makes the digest independent of the order childKeys returns keys in, so the same
    // entries always give the same digest.
    lines.sort();
    return QString::fromLatin1(
        QCryptographicHash::hash(lines.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha256)
            .toHex());
}

QString backupOf(const QString& store) {
    return store + QStringLiteral(".ultima-buena");
}

// Whether the last good copy was sealed: then the store had entries to lose.
bool backupIsSealed(const QString& store) {
    // A missing copy counts as unsealed, so a store with no seal and no copy is taken as written
    // before the seal existed.
    if (!QFileInfo::exists(backupOf(store)))
        return false;
    QSettings copy(backupOf(store), QSettings::IniFormat);
    // Any non-empty seal in the copy means the store once held sealed entries.
    return !copy.value(kSeal).toString().isEmpty();
}

QString damaged(const QString& store, const QString& why) {
    QString text = QStringLiteral("El archivo de configuración %1, que guarda las claves de los "
                                  "servidores en que se confía, está dañado (%2). No se conecta "
                                  "con ningún servidor FTP ni SFTP hasta repararlo: sin esas "
                                  "claves se podría confiar en un servidor suplantado.")
                       .arg(QDir::toNativeSeparators(store), why);
    // The copy is named in the reason only when the file exists.
    if (QFileInfo::exists(backupOf(store)))
        text += QStringLiteral(" La última copia buena está en %1.")
                    .arg(QDir::toNativeSeparators(backupOf(store)));
    return text;
}

// The reason the open store cannot be trusted, or an empty text.
QString judge(QSettings& settings) {
    const QString store = settings.fileName();
    // A store that does not exist yet has nothing to lose, so it is not damaged.
    if (!QFileInfo::exists(store))
        return {};
    // The file is opened apart from the parse check, so an unreadable file gets its own reason
    // with the system's error text.
    QFile file(store);
    if (!file.open(QIODevice::ReadOnly))
        return damaged(store, QStringLiteral("no se puede leer: %1").arg(file.errorString()));
    if (settings.status() != QSettings::NoError)
        return damaged(store, QStringLiteral("no se puede interpretar su contenido"));
    const QString seal = settings.value(kSeal).toString();
    // No seal is damage only when the last good copy had one: the seal and the entries were lost
    // together. Otherwise the unsealed store is accepted.
    if (seal.isEmpty())
        return backupIsSealed(store)
                   ? damaged(store, QStringLiteral("le faltan las claves que guardaba"))
                   : QString();
    // The digest is computed again from the entries now in the file and compared as text with the
    // stored one.
    if (seal != digestOf(settings))
        return damaged(store, QStringLiteral("sus claves no coinciden con su suma de control"));
    return {};
}

} // namespace

namespace TrustStore {

QString problem() {
    // The store is judged anew on every call; no verdict is kept between calls.
    auto settings = SettingsStore::open();
    return judge(*settings);
}

QVariant read(const QString& section, const QString& key) {
    auto settings = SettingsStore::open();
    // A damaged store reads like a missing key: an invalid QVariant.
    if (!judge(*settings).isEmpty())
        return {};
    return settings->value(section + QLatin1Char('/') + key);
}

bool write(const QString& section, const QString& key, const QVariant& value) {
    QString store;
    {
        // The inner block ends this settings object before the store is opened again to be read
        // back.
        auto settings = SettingsStore::open();
        if (!judge(*settings).isEmpty())
            return false;
        store = settings->fileName();
        settings->setValue(section + QLatin1Char('/') + key, value);
        // The seal is recomputed after the new value is set, so it covers that value.
        settings->setValue(kSeal, digestOf(*settings));
        settings->sync();
        if (settings->status() != QSettings::NoError)
            return false;
    }
    // Read back as the next session will, before it becomes the last good copy.
    auto reread = SettingsStore::open();
    // From this point on, the new store is already on disk. A false result from here means only
    // that the last good copy was not renewed.
    if (!judge(*reread).isEmpty())
        return false;
    QFile file(store);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The store's bytes are copied unchanged to the last good copy, so that copy holds the seal
    // too.
    return AtomicFile::save(backupOf(store), file.readAll());
}

} // namespace TrustStore
