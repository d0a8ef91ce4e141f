#include "app/MainCommands.h"

#include "app/ContextHelp.h"
#include "app/CopiaDefinicion.h"
#include "app/EliminaDefinicion.h"
#include "app/FrmBck.h"
#include "app/FrmNube.h"
#include "app/FrmProgreso.h"
#include "app/FrmRestaurar.h"
#include "app/FrmVerLog.h"
#include "app/frmMenus.h"
#include "catalogue/CatalogueError.h"
#include "catalogue/DefinitionFiles.h"
#include "catalogue/ObtieneDato.h"
#include "editor/EditorGateway.h"
#include "run/EjecutarBck.h"
#include "run/RunLock.h"
#include "run/SelectionSize.h"
#include "util/AsyncTask.h"
#include "util/ListedName.h"
#include "util/Operator.h"
#include "util/PathResolver.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QUrl>

namespace {

const QString kAviso = QStringLiteral("Aviso al Operador");

int ask(const QString& text, Operator::Buttons buttons = Operator::Buttons::YesNo) {
    return Operator::current().message(text, kAviso, Operator::Icon::Information, buttons);
}

void tell(const QString& text, const QString& title, Operator::Icon icon) {
    Operator::current().message(text, title, icon, Operator::Buttons::Ok);
}

} // namespace

MainCommands::MainCommands(FrmBck& window)
    : QObject(&window), window_(window), list_(window.list()), menus_(new frmMenus(&window)) {
    viewport_ = list_->viewport();
    viewport_->installEventFilter(this);
    list_->installEventFilter(this);
}

QTreeWidgetItem* MainCommands::selectedEntry() const {
    const QList<QTreeWidgetItem*> items = list_->selectedItems();
    return items.isEmpty() ? nullptr : items.first();
}

bool MainCommands::selected(const QString& title, QString* nombre) const {
    const QTreeWidgetItem* entry = selectedEntry();
    if (!entry) {
        tell(QStringLiteral("Debe seleccionar una definición"), title, Operator::Icon::Information);
        return false;
    }
    *nombre = ListedName::of(entry);
    return true;
}

void MainCommands::Nuevo() {
    window_.InicializaPantalla();
    QString saved;
    if (EditorGateway::abrirNueva(&window_, &saved)) {
        // F5 right after a save runs the definition just made, not the one chosen before.
        window_.chooseDefinition(saved);
        window_.LlenarListVW();
    }
}

void MainCommands::Editar() {
    QString nombre;
    if (!selected(kAviso, &nombre))
        return;
    window_.setDefinitionNameField(nombre);
    QString saved;
    if (EditorGateway::ValidaCampo(window_.definitionNameEdit(), &saved)) {
        // Saved under another name, the edit is a new definition: that is the one chosen now.
        window_.chooseDefinition(saved);
        window_.LlenarListVW();
    }
}

void MainCommands::Eliminar() {
    QString nombre;
    if (!selected(kAviso, &nombre))
        return;
    // Enter alone never deletes.
    if (ask(QStringLiteral("¿Esta seguro que desea eliminar la definición ") + nombre +
                QStringLiteral("?"),
            Operator::Buttons::YesNoDefaultNo) != Operator::Yes)
        return;
    EliminaDefinicion(nombre);
    window_.InicializaPantalla();
    window_.forgetRunOf(nombre);
}

void MainCommands::BackUp() {
    QString nombre;
    if (!selected(kAviso, &nombre))
        return;
    if (ask(QStringLiteral("¿Desea ejecutar ") + nombre + QStringLiteral("?")) != Operator::Yes)
        return;
    Ejecutar(nombre);
}

void MainCommands::Ejecutar(const QString& nombre) {
    QString destino;
    try {
        destino = ObtieneDato(nombre, QStringLiteral("Destino"));
    } catch (const CatalogueError& e) {
        // The files went away after the list was filled: nothing to run.
        tell(e.description(), kAviso, Operator::Icon::Critical);
        window_.InicializaPantalla();
        return;
    }
    // A scheduled run, a catch-up or tarvex-cmd may be running this definition right now: the
    // window takes the same lock they take, and says so instead of running it beside them.
    RunLock lock{DefinitionFiles(nombre)};
    if (!lock.tryTake()) {
        tell(lock.refusal(), kAviso, Operator::Icon::Warning);
        return;
    }
    // One run at a time: what would start another waits until this one has ended.
    const QList<QAction*> starters = {window_.toolbarAction(5),
                                      menus_->findChild<QAction*>(QStringLiteral("MNU_Ejecutar"))};
    for (QAction* starter : starters)
        starter->setEnabled(false);
    FrmProgreso progreso(nombre, &window_);
    progreso.show();
    window_.setRunWindow(&progreso);
    // The selection's size is measured beside the run; a long measure never holds it up.
    const AsyncTask::TaskPtr measure = AsyncTask::run(
        &progreso,
        [nombre](AsyncTask::Task& task) { return SelectionSize::of(nombre, task.stopFlag()); },
        [&progreso](const SelectionSize& size) {
            progreso.setSelectionSize(size.files, size.bytes);
        });
    EjecutarBck(window_, nombre, destino);
    measure->stop();
    window_.setRunWindow(nullptr);
    for (QAction* starter : starters)
        starter->setEnabled(true);
    // The run wrote its run log; the list shows the new last run.
    window_.LlenarListVW();
}

void MainCommands::Nube() {
    FrmNube dialog(window_);
    dialog.exec();
}

void MainCommands::Restaurar() {
    QString nombre;
    if (!selected(kAviso, &nombre))
        return;
    FrmRestaurar window(nombre, &window_);
    window.exec();
}

void MainCommands::VerLog() {
    QString nombre;
    if (!selected(kAviso, &nombre))
        return;
    const QString log = PathResolver::resolve(DefinitionFiles(nombre).runLog());
    if (!QFileInfo(log).isFile()) {
        tell(QStringLiteral("La definición seleccionda no contiene LOG. Ejecutelo para generarlo."),
             kAviso, Operator::Icon::Information);
        return;
    }
    // The desktop's viewer for text files opens it; the program does not wait for it. A
    // desktop without one gets the program's own viewer, which does not hold the window either.
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(log)))
        return;
    auto* viewer = new FrmVerLog(nombre, &window_);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->show();
}

void MainCommands::CopiarEstruc() {
    const QTreeWidgetItem* entry = selectedEntry();
    if (!entry) {
        tell(QStringLiteral("Debe seleccionar una definición para realizar la copia"),
             QStringLiteral("Aviso al operador!!!"), Operator::Icon::Critical);
        return;
    }
    CopiaDefinicion(ListedName::of(entry));
    window_.InicializaPantalla();
}

// The guide, at the main window's section.
void MainCommands::Ayuda() {
    ContextHelp::open(&window_);
}

void MainCommands::Salir() {
    window_.Salir();
}

bool MainCommands::listKey(QKeyEvent* key) {
    const bool menuKey = key->key() == Qt::Key_Menu ||
                         (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (!menuKey && !enter)
        return false;
    QTreeWidgetItem* entry = selectedEntry();
    if (enter) {
        // Enter opens the definition, as "Propiedades" does; with none selected it does nothing.
        if (entry)
            Editar();
        return true;
    }
    // The menu opens at the selected row, as the right button opens it under the pointer.
    QPoint at = list_->viewport()->rect().topLeft();
    if (entry)
        at = list_->visualItemRect(entry).bottomLeft();
    popup(list_->viewport()->mapToGlobal(at));
    return true;
}

bool MainCommands::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress)
        return listKey(static_cast<QKeyEvent*>(event));
    if (watched != viewport_ || event->type() != QEvent::MouseButtonPress)
        return QObject::eventFilter(watched, event);
    auto* press = static_cast<QMouseEvent*>(event);
    if (press->button() != Qt::RightButton)
        return false;
    // The entry under the pointer becomes the selected one, as a right click on a list does.
    if (QTreeWidgetItem* entry = list_->itemAt(press->position().toPoint()))
        list_->setCurrentItem(entry);
    popup(press->globalPosition().toPoint());
    return true;
}

void MainCommands::popup(const QPoint& globalPos) {
    if (selectedEntry())
        menus_->MNU_Emergente_I()->exec(globalPos);
    // The answer serves one use only: the next menu starts from nothing.
    const QString answer = menus_->pRespuesta;
    menus_->pRespuesta.clear();
    const QTreeWidgetItem* entry = selectedEntry();
    if (!entry)
        return;
    if (answer.compare(QLatin1String("Ejecutar"), Qt::CaseInsensitive) == 0)
        Ejecutar(ListedName::of(entry)); // unlike "BackUp", without a question
    else if (answer.compare(QLatin1String("Eliminar"), Qt::CaseInsensitive) == 0)
        Eliminar();
    else if (answer.compare(QLatin1String("Propiedades"), Qt::CaseInsensitive) == 0)
        Editar();
}
