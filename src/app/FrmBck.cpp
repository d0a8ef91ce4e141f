#include "app/FrmBck.h"

#include "app/CatalogueWatcher.h"
#include "app/ContextHelp.h"
#include "app/FormAnchors.h"
#include "app/FrmProgreso.h"
#include "app/LlenarListVW.h"
#include "app/MainCommands.h"
#include "app/ReportCommand.h"
#include "ui_FrmBck.h"
#include "util/CloudFolderSource.h"
#include "util/ControlArray.h"
#include "util/FormUtilidades.h"
#include "util/ListedName.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>

namespace {

FrmBck* mainWindow = nullptr;

struct Column {
    const char* caption;
    int twips;
};
constexpr Column kColumns[] = {
    {"Nombre", 3900}, {"Destino", 3600}, {"Ultima Ejecución", 2900}, {"Estado", 2600}};

constexpr int kTwipsPerPixel = 15;

// The toolbar's positions in display order: the action a person clicks and its command.
struct ToolbarPosition {
    const char* action; // nullptr: a separator
    void (MainCommands::*command)();
};
constexpr ToolbarPosition kToolbar[] = {
    {"actNuevo", &MainCommands::Nuevo},
    {"actEditar", &MainCommands::Editar},
    {"actEliminar", &MainCommands::Eliminar},
    {nullptr, nullptr},
    {"actBackUp", &MainCommands::BackUp},
    {"actNube", &MainCommands::Nube},
    {nullptr, nullptr},
    {"actVerLog", &MainCommands::VerLog},
    {"actCopiar", &MainCommands::CopiarEstruc},
    {nullptr, nullptr},
    {"actAyuda", &MainCommands::Ayuda},
    {"actSalir", &MainCommands::Salir},
};

// Keys for the toolbar's commands, so the window is usable without a mouse; the first key is
// the one the button's tip names.
struct CommandKeys {
    const char* action;
    const char* tip;
    QKeySequence keys[2];
};
const CommandKeys kKeys[] = {
    {"actNuevo", "Nueva definición", {QKeySequence(Qt::CTRL | Qt::Key_N)}},
    {"actEditar", "Editar la definición seleccionada", {QKeySequence(Qt::CTRL | Qt::Key_E)}},
    {"actEliminar", "Eliminar la definición seleccionada", {QKeySequence(Qt::Key_Delete)}},
    {"actBackUp",
     "Ejecutar ahora la definición seleccionada",
     {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_B)}},
    {"actNube", "Carpetas de Google Drive y Dropbox", {QKeySequence(Qt::CTRL | Qt::Key_U)}},
    {"actVerLog", "Ver el registro de la última ejecución", {QKeySequence(Qt::CTRL | Qt::Key_L)}},
    {"actCopiar",
     "Copiar la definición seleccionada con otro nombre",
     {QKeySequence(Qt::CTRL | Qt::Key_D)}},
    {"actSalir", "Salir del programa", {QKeySequence(Qt::CTRL | Qt::Key_Q)}},
};

const char* const kPictures[] = {"nuevo",  "editar", "eliminar", "backup", "nube",
                                 "verlog", "copiar", "ayuda",    "salir"};

} // namespace

FrmBck::FrmBck(QWidget* parent) : QDialog(parent), ui(new Ui::FrmBck), commands_(nullptr) {
    Q_INIT_RESOURCE(tarvex);
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    ControlArray::adopt(this, QStringLiteral("txtfields"));
    // The list sorts itself only on a header click, always ascending: the view's own
    // sorting would reverse the order on a second click.
    QTreeWidget* list = ui->ListView1;
    list->setSortingEnabled(false);
    list->header()->setSectionsClickable(true);
    list->header()->setSectionsMovable(false);
    list->header()->setSortIndicatorShown(false);
    connect(list->header(), &QHeaderView::sectionClicked, this,
            [list](int section) { sortListBy(list, section); });
    makeListReadOnly(list);
    keepChosenDefinition();
    growWithTheWindow();
    watcher_ = new CatalogueWatcher(this);
    connect(watcher_, &CatalogueWatcher::changed, this, &FrmBck::followCatalogue);

    commands_ = new MainCommands(*this);
    for (const ToolbarPosition& position : kToolbar)
        if (position.action)
            connect(findChild<QAction*>(QLatin1String(position.action)), &QAction::triggered,
                    commands_, position.command);
    connect(ui->Command1, &QPushButton::clicked, this, [this] { sendSelectedReport(*this); });
    giveCommandsKeys();
    ContextHelp::install();
    connect(ui->cmdRestaurar, &QPushButton::clicked, commands_, &MainCommands::Restaurar);
    mainWindow = this;
    CloudFolderSource::install([](CloudFolderSource::Service service) {
        if (!mainWindow)
            return QString();
        return service == CloudFolderSource::Service::GoogleDrive ? mainWindow->RutaGDrive
                                                                  : mainWindow->RutaDropBox;
    });
}

void FrmBck::giveCommandsKeys() {
    for (const CommandKeys& command : kKeys) {
        auto* action = findChild<QAction*>(QLatin1String(command.action));
        QList<QKeySequence> keys;
        for (const QKeySequence& key : command.keys)
            if (!key.isEmpty())
                keys << key;
        action->setShortcuts(keys);
        action->setToolTip(QStringLiteral("%1 (%2)").arg(
            QString::fromUtf8(command.tip), keys.first().toString(QKeySequence::NativeText)));
    }
    // F1 is the help's key in every window (ContextHelp), not this button's shortcut.
    ui->actAyuda->setToolTip(QStringLiteral("Ayuda: la guía de tarvex (F1)"));
    ui->Command1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    ui->Command1->setToolTip(
        QStringLiteral("Enviar ahora el informe por correo de la definición seleccionada (%1)")
            .arg(ui->Command1->shortcut().toString(QKeySequence::NativeText)));
    // Enter belongs to the list (it opens the definition): no button of the window takes it.
    ui->Command1->setAutoDefault(false);
    ui->cmdRestaurar->setAutoDefault(false);
    // Tab reaches the toolbar's buttons too, in their order, then the buttons and the list.
    QWidget* previous = nullptr;
    for (QAction* action : ui->Toolbar3->actions()) {
        QWidget* button = action->isSeparator() ? nullptr : ui->Toolbar3->widgetForAction(action);
        if (!button)
            continue;
        button->setFocusPolicy(Qt::TabFocus);
        if (previous)
            setTabOrder(previous, button);
        previous = button;
    }
    for (QWidget* next :
         {static_cast<QWidget*>(ui->Command1), static_cast<QWidget*>(ui->cmdRestaurar),
          static_cast<QWidget*>(ui->ListView1)}) {
        if (previous)
            setTabOrder(previous, next);
        previous = next;
    }
}

void FrmBck::keyPressEvent(QKeyEvent* event) {
    // Escape would close the main window and so end the program; only "Salir" does that.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FrmBck::keepChosenDefinition() {
    QTreeWidget* list = ui->ListView1;
    // A refill empties the list first, which leaves no current row: that is not a choice.
    connect(list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (current)
            chosen_ = ListedName::of(current);
    });
    // Rows join the list all at once or, in a background fill, as they are read.
    connect(list->model(), &QAbstractItemModel::rowsInserted, this, [this, list] {
        if (chosen_.isEmpty() || !list->selectedItems().isEmpty())
            return;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = list->topLevelItem(i);
            if (ListedName::of(item) == chosen_) {
                list->setCurrentItem(item);
                return;
            }
        }
    });
}

void FrmBck::chooseDefinition(const QString& nombre) {
    if (nombre.isEmpty())
        return;
    chosen_ = nombre;
    QTreeWidget* list = ui->ListView1;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        if (ListedName::of(item) == nombre) {
            list->setCurrentItem(item);
            return;
        }
    }
    // Not listed yet: the next refill selects it, as no other row is selected then.
    list->clearSelection();
}

void FrmBck::growWithTheWindow() {
    using Edge = FormAnchors::Edge;
    auto* anchors = new FormAnchors(this);
    anchors->anchor(ui->ListView1, Edge::Left | Edge::Top | Edge::Right | Edge::Bottom);
    anchors->anchor(ui->LblProceso, Edge::Left | Edge::Right | Edge::Bottom);
    anchors->anchor(ui->Barra, Edge::Left | Edge::Right | Edge::Bottom);
    // "Restaurar" and "Command1" stay at the top right, where they were drawn.
    anchors->anchor(ui->cmdRestaurar, Edge::Top | Edge::Right);
    anchors->anchor(ui->Command1, Edge::Top | Edge::Right);
}

void FrmBck::followCatalogue() {
    QTreeWidget* list = ui->ListView1;
    // A refill under a question, a menu or a run would take the rows from under the command
    // that is using them; the change waits until the window is idle again.
    const QWidget* modal = QApplication::activeModalWidget();
    if ((modal && modal != this) || QApplication::activePopupWidget() || runWindow_ ||
        listFilling(list)) {
        watcher_->later();
        return;
    }
    const int scrolled = list->verticalScrollBar()->value();
    LlenarListVW();
    list->verticalScrollBar()->setValue(scrolled);
}

FrmBck::~FrmBck() {
    if (mainWindow == this)
        mainWindow = nullptr;
    delete ui;
}

FrmBck* FrmBck::instance() {
    return mainWindow;
}

void FrmBck::showRunText(const QString& text) {
    ui->LblProceso->setText(text);
    ui->LblProceso->repaint();
}

void FrmBck::setRunValue(int value) {
    ui->Barra->setValue(value);
}

void FrmBck::showCommandProgress(const CommandProgress& progress) {
    if (runWindow_)
        runWindow_->showProgress(progress);
}

bool FrmBck::stopWanted() {
    return runWindow_ && runWindow_->stopWanted();
}

void FrmBck::forgetRunOf(const QString& nombre) {
    if (!ui->LblProceso->text().contains(QLatin1Char('[') + nombre + QLatin1Char(']')))
        return;
    ui->LblProceso->setText(QStringLiteral("..."));
    ui->Barra->setValue(0);
}

void FrmBck::InicializaPantalla() {
    QTreeWidget* list = ui->ListView1;
    list->clear();
    list->setColumnCount(0);
    QStringList captions;
    for (const Column& c : kColumns)
        captions << QString::fromUtf8(c.caption);
    list->setColumnCount(int(captions.size()));
    list->setHeaderLabels(captions);
    for (int i = 0; i < int(std::size(kColumns)); ++i)
        list->setColumnWidth(i, kColumns[i].twips / kTwipsPerPixel);
    LimpiaCampos(this, QStringLiteral("txtfields"));
    LlenarListVW();
}

void FrmBck::LlenarListVW() {
    ::LlenarListVW(ui->ListView1);
    // New definitions' logs, and the data folder as it is named now.
    watcher_->watch();
}

void FrmBck::setToolbarPictures() {
    int picture = 0;
    for (QAction* action : ui->Toolbar3->actions()) {
        if (action->isSeparator())
            continue;
        action->setIcon(
            QIcon(QStringLiteral(":/img/%1.svg").arg(QLatin1String(kPictures[picture++]))));
    }
}

void FrmBck::centre() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

QAction* FrmBck::toolbarAction(int position) const {
    if (position < 1 || position > int(std::size(kToolbar)))
        return nullptr;
    if (const char* name = kToolbar[position - 1].action)
        return findChild<QAction*>(QLatin1String(name));
    // Separators have no name of their own: the toolbar's own list holds them.
    QAction* separator = ui->Toolbar3->actions().value(position - 1);
    return separator && separator->isSeparator() ? separator : nullptr;
}

void FrmBck::Salir() {
    done(QDialog::Accepted);
    QCoreApplication::exit(0);
}

QTreeWidget* FrmBck::list() const {
    return ui->ListView1;
}
QLabel* FrmBck::statusLabel() const {
    return ui->LblProceso;
}
QProgressBar* FrmBck::progressBar() const {
    return ui->Barra;
}
QToolBar* FrmBck::toolbar() const {
    return ui->Toolbar3;
}

QLineEdit* FrmBck::definitionNameEdit() const {
    return CampoTexto(const_cast<FrmBck*>(this), QStringLiteral("nombre"));
}

QString FrmBck::definitionNameField() const {
    const QLineEdit* field = definitionNameEdit();
    return field ? field->text() : QString();
}

void FrmBck::setDefinitionNameField(const QString& name) {
    if (QLineEdit* field = definitionNameEdit())
        field->setText(name);
}

void FrmBck::closeEvent(QCloseEvent* event) {
    // The close box ends the program as "Salir" does.
    event->accept();
    QDialog::closeEvent(event);
    done(QDialog::Rejected);
    QCoreApplication::exit(0);
}
