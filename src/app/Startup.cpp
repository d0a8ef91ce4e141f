#include "app/Startup.h"

#include "app/CloudFoldersFile.h"
#include "app/FrmBck.h"
#include "app/FrmSplash.h"
#include "app/LlenarListVW.h"
#include "catalogue/StaleTemporaries.h"
#include "util/ProgramFolder.h"
#include "util/Utilidades.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

bool Startup::isReportRequest(const QStringList& arguments) {
    for (const QString& arg : arguments)
        if (arg.contains(QLatin1Char('/')))
            return true;
    return false;
}

bool Startup::loadTranslations() {
    static QPointer<QTranslator> translator;
    if (translator)
        return true;
    auto* loaded = new QTranslator(QCoreApplication::instance());
    // qtbase_es holds the texts of the standard buttons and dialogs.
    if (!loaded->load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete loaded;
        return false;
    }
    QCoreApplication::installTranslator(loaded);
    translator = loaded;
    return true;
}

void Startup::prepareMainWindow(FrmBck& window) {
    loadTranslations();
    window.centre();
    window.InicializaPantalla();
    window.setToolbarPictures();
    // A configuration folder that cannot be created is skipped; the window still opens.
    ProgramFolder::ensureFolder(AgregaBarra(ProgramFolder::dataRoot()) + QStringLiteral("CFG"));
    CloudFoldersFile::read(&window.RutaGDrive, &window.RutaDropBox);
    StaleTemporaries::removeFromDataFolders();
}

int Startup::runInteractive() {
    loadTranslations();
    {
        FrmSplash splash;
        splash.exec();
    }
    FrmBck window;
    // The window shows at once; a large catalogue fills its list while it is on screen.
    fillNextInBackground(window.list());
    prepareMainWindow(window);
    window.exec();
    return 0;
}
