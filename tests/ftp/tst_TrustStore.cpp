// The store of trusted keys against a real OpenSSH server: a store that was damaged after a
// key was pinned refuses every session, so a server with another key never gets the password;
// the store and its last good copy are owner-only.
#include "ftp/FtpTrust.h"
#include "ftp/cFTP.h"
#include "platform/SettingsStore.h"

#include "support/SshServer.h"
#include "support/TestBytes.h"
#include "support/TestHome.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <memory>

namespace {

enum class Damage { None, Emptied, CutInHalf, Garbage, KeyAltered };

// What a damaged store holds instead of `bytes`.
QByteArray damage(const QByteArray& bytes, Damage how) {
    switch (how) {
    case Damage::None:
        return bytes;
    case Damage::Emptied:
        return {};
    case Damage::CutInHalf:
        return bytes.left(bytes.size() / 2);
    case Damage::Garbage: {
        QByteArray noise(bytes.size(), '\0');
        for (qsizetype i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 97 + 13) % 256);
        return noise;
    }
    case Damage::KeyAltered: {
        // One letter of the pinned key changed, as a bad sector or a careless edit would.
        QByteArray altered = bytes;
        const qsizetype at = altered.indexOf("SHA256:");
        altered[at + 10] = altered.at(at + 10) == 'A' ? 'B' : 'A';
        return altered;
    }
    }
    return bytes;
}

QFileDevice::Permissions ownerOnly() {
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
           QFileDevice::WriteUser;
}

} // namespace

Q_DECLARE_METATYPE(Damage)

class tst_TrustStore : public QObject {
    Q_OBJECT
private slots:
    // One home for the whole program: the settings store keeps the folder it first saw.
    void initTestCase() { home_ = std::make_unique<TestHome>(); }
    void cleanupTestCase() { home_.reset(); }
    void damagedStoreRefusesEverySession_data();
    void damagedStoreRefusesEverySession();

private:
    std::unique_ptr<TestHome> home_;
};

void tst_TrustStore::damagedStoreRefusesEverySession_data() {
    QTest::addColumn<Damage>("how");
    QTest::newRow("intact: the changed key is refused") << Damage::None;
    QTest::newRow("emptied") << Damage::Emptied;
    QTest::newRow("cut in half") << Damage::CutInHalf;
    QTest::newRow("garbage") << Damage::Garbage;
    QTest::newRow("a pinned key altered") << Damage::KeyAltered;
}

// A run pins the server's key; the store is damaged; the server comes back with another key
// (as one that took its place would). The next run must not trust that key on first use.
void tst_TrustStore::damagedStoreRefusesEverySession() {
    QFETCH(Damage, how);
    if (const QString why = SshServer::unavailable(); !why.isEmpty())
        QSKIP(qPrintable(why));
    const QString store = SettingsStore::open()->fileName();
    const QString lastGood = store + QStringLiteral(".ultima-buena");
    QFile::remove(store);
    QFile::remove(lastGood);

    SshServer server;
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    {
        cFTP first;
        first.SetAcceptUnverifiedCertificates(true);
        QVERIFY2(first.OpenConnection(server.address(), server.user(), server.password()),
                 qPrintable(first.GetLastErrorMessage()));
    }
    QCOMPARE(FtpTrust::trustedHostKey(server.keyName()), server.hostKeyFingerprint());
    QCOMPARE(QFileInfo(store).permissions(), ownerOnly());
    QCOMPARE(QFileInfo(lastGood).permissions(), ownerOnly());
    QCOMPARE(readFile(lastGood), readFile(store));

    const QByteArray good = readFile(store);
    QVERIFY(good.contains("SHA256:"));
    const QByteArray damaged = damage(good, how);
    writeFile(store, damaged);
    QVERIFY2(server.restartWithNewKey(), qPrintable(server.errorString()));

    cFTP next;
    next.SetAcceptUnverifiedCertificates(true);
    QVERIFY(!next.OpenConnection(server.address(), server.user(), server.password()));
    const QString message = next.GetLastErrorMessage();
    QVERIFY2(!message.contains(server.password()), qPrintable(message));
    if (how == Damage::None) {
        QCOMPARE(next.GetLastErrorCode(), quint32(cFTP::ERROR_INTERNET_SEC_CERT_ERRORS));
        return;
    }
    QVERIFY2(message.contains(QStringLiteral("está dañado")), qPrintable(message));
    QVERIFY2(message.contains(store), qPrintable(message));
    QVERIFY2(message.contains(lastGood), qPrintable(message));
    // Nothing was written over the damaged store, and the last good copy still holds the key.
    QCOMPARE(readFile(store), damaged);
    QCOMPARE(readFile(lastGood), good);
    QVERIFY(!FtpTrust::storeProblem().isEmpty());
    QFile::remove(store);
    QFile::remove(lastGood);
}

QTEST_GUILESS_MAIN(tst_TrustStore)
#include "tst_TrustStore.moc"
