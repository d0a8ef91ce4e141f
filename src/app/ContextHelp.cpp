#include "app/ContextHelp.h"

#include "app/FrmAyuda.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTabBar>
#include <QTabWidget>

namespace {

// Which section of the guide each window, and each part of a window, opens. A part is found
// by its object name among the widget in use and the widgets around it; a window's row with no
// part serves the rest of it. A window not listed opens the guide at its start.
struct Place {
    const char* window;
    const char* part; // nullptr: the window as a whole
    const char* section;
};
constexpr Place kPlaces[] = {
    {"FrmBck", nullptr, "la-ventana-principal"},
    {"FrmBckNew", "FrmFTP", "configuración-ftp"},
    {"FrmBckNew", "TabDirectoriosPage", "directorios"},
    {"FrmBckNew", "TabPropiedades", "propiedades"},
    {"FrmBckNew", "TabPeriodicidad", "periodicidad-cuándo-se-copia"},
    {"FrmBckNew", "TabOtros", "otros"},
    {"FrmBckNew", nullptr, "el-editor-de-una-definición"},
    {"FrmProgreso", nullptr, "mientras-dura-la-copia"},
    {"FrmRestaurar", nullptr, "restaurar-una-copia"},
    {"FrmNube", nullptr, "las-carpetas-de-google-drive-y-dropbox"},
    {"FrmVerLog", nullptr, "por-qué-falló-una-ejecución"},
};

ContextHelp* watcher = nullptr;
QPointer<FrmAyuda> helpWindow;

const char* sectionOfPart(const QString& window, const QString& part) {
    for (const Place& place : kPlaces)
        if (place.part && window == QLatin1String(place.window) &&
            part == QLatin1String(place.part))
            return place.section;
    return nullptr;
}

} // namespace

void ContextHelp::install() {
    if (watcher)
        return;
    watcher = new ContextHelp(qApp);
    qApp->installEventFilter(watcher);
}

QString ContextHelp::sectionFor(const QWidget* window, const QWidget* inUse) {
    if (!window)
        return QString();
    const QString name = window->objectName();
    for (const QWidget* w = inUse; w && w != window; w = w->parentWidget()) {
        // A click on a tab means the page it shows.
        if (const auto* bar = qobject_cast<const QTabBar*>(w))
            if (const auto* tabs = qobject_cast<const QTabWidget*>(bar->parentWidget()))
                if (tabs->currentWidget())
                    if (const char* section =
                            sectionOfPart(name, tabs->currentWidget()->objectName()))
                        return QString::fromUtf8(section);
        if (const char* section = sectionOfPart(name, w->objectName()))
            return QString::fromUtf8(section);
    }
    for (const Place& place : kPlaces)
        if (!place.part && name == QLatin1String(place.window))
            return QString::fromUtf8(place.section);
    return QString();
}

QStringList ContextHelp::sectionsNamed() {
    QStringList sections;
    for (const Place& place : kPlaces)
        sections << QString::fromUtf8(place.section);
    return sections;
}

FrmAyuda* ContextHelp::shown() {
    return helpWindow;
}

FrmAyuda* ContextHelp::open(QWidget* from) {
    QWidget* window = from ? from->window() : nullptr;
    const QWidget* inUse = watcher && watcher->touched_ && watcher->touched_->window() == window
                               ? watcher->touched_.data()
                               : (window ? window->focusWidget() : nullptr);
    const QString section = sectionFor(window, inUse);
    // A window that a modal window blocks could not be used: the help belongs to the window
    // it is opened from.
    if (helpWindow && helpWindow->parentWidget() != window)
        delete helpWindow;
    if (!helpWindow)
        helpWindow = new FrmAyuda(window);
    if (!section.isEmpty())
        helpWindow->showSection(section);
    helpWindow->show();
    helpWindow->raise();
    helpWindow->activateWindow();
    return helpWindow;
}

bool ContextHelp::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::FocusIn:
        // What is done in the help window itself leaves the window it helps with as it was.
        if (watched->isWidgetType() &&
            !qobject_cast<FrmAyuda*>(static_cast<QWidget*>(watched)->window()))
            touched_ = static_cast<QWidget*>(watched);
        break;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier ||
            !watched->isWidgetType())
            break;
        QWidget* window = static_cast<QWidget*>(watched)->window();
        if (qobject_cast<FrmAyuda*>(window))
            break;
        open(window);
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
