// The restore window lists a definition's backups, shows the chosen one's contents as a tree,
// and restores the ticked entries into another folder, byte and time exact.
#include "app/FrmRestaurar.h"
#include "support/DefinitionFixture.h"
#include "support/ScriptedOperator.h"
#include "support/TestBytes.h"
#include "support/TestHome.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

namespace {

const QDateTime kOld(QDate(2023, 4, 5), QTime(6, 7, 8));

void makeFile(const QString& path, const QByteArray& bytes) {
    writeFile(path, bytes, kOld);
}

QTreeWidgetItem* find(QTreeWidget* tree, const QString& text) {
    const QList<QTreeWidgetItem*> found =
        tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

class tst_FrmRestaurar : public QObject {
    Q_OBJECT
private slots:
    void restoresTickedEntriesToAnotherFolder();
};

void tst_FrmRestaurar::restoresTickedEntriesToAnotherFolder() {
    TestHome home;
    ScriptedOperator op;
    const QString dest = home.file(QStringLiteral("destino/"));
    // Two dated copies of this definition and a folder of another, alike in name.
    makeFile(dest + QStringLiteral("Fotos_BCK_01032024/viejo.txt"), "viejo");
    makeFile(dest + QStringLiteral("Fotos_BCK_05032024/a.txt"), "alfa\r\n");
    makeFile(dest + QStringLiteral("Fotos_BCK_05032024/sub/b.bin"), QByteArray(200000, '\x02'));
    makeFile(dest + QStringLiteral("Fotos_BCK_05032024/no.txt"), "no");
    makeFile(dest + QStringLiteral("Fotos_BCK_05032024x/ajeno.txt"), "ajeno");
    DefinitionFixture::write(
        QStringLiteral("Fotos"),
        {{QStringLiteral("TipoCopia"), QStringLiteral("CD")}, {QStringLiteral("Destino"), dest}},
        {home.file(QStringLiteral("origen/*.*"))});

    FrmRestaurar window(QStringLiteral("Fotos"));
    window.show();
    auto* backups = window.findChild<QTreeWidget*>(QStringLiteral("lstCopias"));
    auto* contents = window.findChild<QTreeWidget*>(QStringLiteral("treContenido"));
    QTRY_COMPARE(backups->topLevelItemCount(), 2);
    QCOMPARE(backups->topLevelItem(0)->text(0), QStringLiteral("05/03/2024 00:00"));
    QCOMPARE(backups->topLevelItem(0)->text(3), QStringLiteral("3"));
    QTRY_VERIFY(find(contents, QStringLiteral("b.bin")));
    find(contents, QStringLiteral("no.txt"))->setCheckState(0, Qt::Unchecked);

    const QString target = home.file(QStringLiteral("restaurado"));
    window.findChild<QRadioButton*>(QStringLiteral("optCarpeta"))->setChecked(true);
    window.findChild<QLineEdit*>(QStringLiteral("txtCarpeta"))->setText(target);
    QSignalSpy finished(&window, &FrmRestaurar::restoreFinished);
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdRestaurar")),
                      Qt::LeftButton);
    QTRY_COMPARE(finished.size(), 1);

    QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("a.txt"), QStringLiteral("sub")}));
    QCOMPARE(op.messages().last().text, QStringLiteral("Restaurados 2 archivos."));
    QFile b(target + QStringLiteral("/sub/b.bin"));
    QVERIFY(b.open(QIODevice::ReadOnly));
    QCOMPARE(b.readAll(), QByteArray(200000, '\x02'));
    QCOMPARE(QFileInfo(b).lastModified(), kOld);
    QCOMPARE(QFileInfo(target + QStringLiteral("/a.txt")).lastModified(), kOld);
    QVERIFY(!QFileInfo::exists(target + QStringLiteral("/no.txt")));
}

QTEST_MAIN(tst_FrmRestaurar)
#include "tst_FrmRestaurar.moc"
