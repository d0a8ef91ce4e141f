/*
 * Runs the modal definition editor, whose state lives only in its widgets. Every action reads them
 * into an EditorState (readForms), lets a rule of that state change it and writes it back
 * (setForms), so a rule always starts from what is on screen. The constructor builds the pages,
 * joins their controls to the arrays, wires the rules and loads defaults; Asignar_Datos then loads
 * a saved definition over them. CmdGuardar validates, writes the definition's files step by step
 * under the Abort / Retry / Ignore box, clears the form and accepts, while reject() compares
 * editOnly() with the pristine_ snapshot before dropping unsaved changes.
 */
#include "editor/FrmBckNew.h"

#include "catalogue/CatchUpSetting.h"
#include "catalogue/Definicion.h"
#include "catalogue/DefinitionFiles.h"
#include "catalogue/GeneralDate.h"
#include "catalogue/LastGoodRun.h"
#include "catalogue/RetentionSetting.h"
#include "catalogue/SelectionList.h"
#include "catalogue/TaskSchedule.h"
#include "catalogue/VerifySetting.h"
#include "editor/EditorView.h"
#include "editor/model/EditorRecord.h"
#include "editor/model/EditorValidation.h"
#include "editor/model/HeaderLoading.h"
#include "editor/pages/PanelFTP.h"
#include "editor/pages/TabDirectorios.h"
#include "platform/CronDaemon.h"
#include "script/Copiar.h"
#include "ui_FrmBckNew.h"
#include "ui_TabOtros.h"
#include "ui_TabPeriodicidad.h"
#include "ui_TabPropiedades.h"
#include "util/Clock.h"
#include "util/ControlArray.h"
#include "util/FormUtilidades.h"
#include "util/LineFile.h"
#include "util/Operator.h"
#include "util/ProgramFolder.h"
#include "util/RetryStep.h"
#include "util/SeleccionaDirectorio.h"

#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>

// Q_INIT_RESOURCE cannot be used inside a namespace, hence this free function. It runs before the
// forms are set up, so the images fillCopyTypes loads from the resources are there.
static void initEditorResources() {
    Q_INIT_RESOURCE(tarvex);
    Q_INIT_RESOURCE(editor);
}

namespace {

using Kind = EditorState::Kind;

// The title of the editor's warnings and questions.
const QString kAviso = QStringLiteral("Aviso al operador");

// The tasks are written all the same: the daemon may be started later, and then they run.
void warnWhenTasksCannotRun(const Definicion& d) {
    const TaskSchedule schedule = TaskSchedule::from(d);
    // Nothing to warn about when the definition runs neither daily nor on any day, or when the
    // daemon runs.
    if ((!schedule.daily && schedule.days.isEmpty()) || CronDaemon::running())
        return;
    Operator::current().message(
        QStringLiteral("La copia \"%1\" quedó programada, pero el servicio cron no está en "
                       "marcha en este equipo: no se ejecutará a su hora hasta que se inicie "
                       "(por ejemplo, con \"sudo systemctl enable --now cron\"). Mientras "
                       "tanto puede ejecutarla con \"BackUp\".")
            .arg(d.Nombre),
        kAviso, Operator::Icon::Warning, Operator::Buttons::Ok);
}

// Reads a line file for the loading, under the Abort / Retry / Ignore box.
StepOutcome readFields(const QString& path, QStringList* fields) {
    // runStep may call the lambda again on Retry; the list is emptied first each time, so a retry
    // never appends to a half-read file. The error reads "reason: path".
    return runStep([&](QString* error) {
        fields->clear();
        QString why;
        if (LineFile::readFields(path, fields, &why))
            return true;
        *error = QStringLiteral("%1: %2").arg(why, path);
        return false;
    });
}

} // namespace

FrmBckNew::FrmBckNew(QWidget* parent)
    : QDialog(parent), ui(new Ui::FrmBckNew), propiedades_(new Ui::TabPropiedades),
      periodicidad_(new Ui::TabPeriodicidad), otros_(new Ui::TabOtros) {
    // The order matters: the pages must exist before adopt() gathers their controls into the
    // arrays, the arrays before connectRules() walks their members, and the defaults must be
    // loaded before pristine_ is taken, so a new editor counts as changed only after an edit.
    initEditorResources();
    setUpForms();
    setUpOtherPages();
    // The pages' fields join the array too: they are found by DataField like the editor's.
    ControlArray::adopt(this, QStringLiteral("txtfields"));
    ControlArray::adopt(this, QStringLiteral("ChkDia"));
    ControlArray::adopt(this, QStringLiteral("OptTipoAuto"));
    connectRules();
    connectPages();
    loadEvent();
    pristine_ = editOnly();
}

// The Ui structs are plain objects owned here; the widgets they point at belong to the dialog and
// its pages.
FrmBckNew::~FrmBckNew() {
    delete otros_;
    delete periodicidad_;
    delete propiedades_;
    delete ui;
}

void FrmBckNew::setUpForms() {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // The designer's size becomes fixed; setUpOtherPages bounds the FTP panel by it.
    setFixedSize(size());
    setModal(true);
    // One form per tab page, as the pages are designed on their own.
    auto* page = new QWidget;
    propiedades_->setupUi(page);
    ui->SSTab2->addTab(page, QStringLiteral("&Propiedades"));
    page = new QWidget;
    periodicidad_->setupUi(page);
    ui->SSTab2->addTab(page, QStringLiteral("Peri&odicidad"));
    page = new QWidget;
    otros_->setupUi(page);
    // 1 to 9999 kept copies; the field may still be left empty, which saving writes as 0.
    otros_->txtConservar->setValidator(new QIntValidator(1, 9999, otros_->txtConservar));
    ui->SSTab2->addTab(page, QStringLiteral("O&tros"));
    ui->SSTab2->setCurrentIndex(2);
    ui->LstDirectorio2->setColumnCount(1);
}

void FrmBckNew::setUpOtherPages() {
    directorios_ = new TabDirectorios(ui->TabDirectoriosPage);
    const QRect placed = ui->FrmFTP->geometry();
    panel_ = new PanelFTP(ui->FrmFTP);
    // The panel keeps its place and gets the room it needs, but never reaches past the
    // editor's edge: its browser scrolls instead.
    const QSize room = size() - QSize(placed.x(), placed.y());
    ui->FrmFTP->setGeometry(QRect(
        placed.topLeft(), placed.size().expandedTo(ui->FrmFTP->minimumSizeHint()).boundedTo(room)));
    // Hidden until a rule opens the panel; raised so that, once shown, it covers Frame1's controls
    // rather than sitting beneath them.
    ui->FrmFTP->hide();
    ui->FrmFTP->raise();
}

void FrmBckNew::connectRules() {
    for (QWidget* w : ControlArray::members(this, QStringLiteral("OptTipoAuto"))) {
        const int index = w->property("Index").toInt();
        // Each button captures its own Index; a click hands it to chooseSchedule.
        connect(static_cast<QRadioButton*>(w), &QRadioButton::clicked, this, [this, index] {
            applyRule([index](EditorState& s) { s.chooseSchedule(index); });
            // "Automatizar" fills in the daily time: ready to type over, as its box leaves it.
            if (index == 1 && periodicidad_->ChkTodosLosDias->isChecked())
                focusTimeField(EditorState::kHoraDiario, true);
        });
    }
    connect(periodicidad_->ChkTodosLosDias, &QCheckBox::clicked, this, [this](bool checked) {
        applyRule([checked](EditorState& s) { s.todosLosDiasChanged(checked); });
        if (checked)
            focusTimeField(EditorState::kHoraDiario, false);
    });
    for (QWidget* w : ControlArray::members(this, QStringLiteral("ChkDia"))) {
        connect(static_cast<QCheckBox*>(w), &QCheckBox::clicked, this, [this, w](bool checked) {
            // The day is named by the box's DataField, read at the click, as EditorView reads it.
            const QString field = w->property("DataField").toString().trimmed();
            // Captures by reference safely: applyRule runs the rule before returning.
            applyRule([&](EditorState& s) { s.diaChanged(field, checked); });
            if (checked)
                focusTimeField(field, true);
        });
    }
    connect(ui->ChkDirectorio, &QRadioButton::clicked, this,
            [this] { applyRule([](EditorState& s) { s.chooseDirectorio(); }); });
    const auto cloudOption = [this](QRadioButton* option, Kind kind) {
        connect(option, &QRadioButton::clicked, this, [this, kind] {
            // Read at the click, outside the rule, so a cloud folder configured since the editor
            // opened is the one taken.
            const QString folder = EditorState::cloudFolder(kind); // configured right now
            applyRule([&](EditorState& s) { s.chooseCloud(kind, folder); });
        });
    };
    cloudOption(ui->ChkGDrive, Kind::GoogleDrive);
    cloudOption(ui->ChkDropbox, Kind::Dropbox);
    // The operator's choice opens the panel on a fresh session.
    connect(ui->ChkFtp, &QRadioButton::clicked, this, [this] {
        // The session is renewed before the rule opens the panel, so the panel never shows an
        // earlier connection.
        panel_->newSession();
        applyRule([](EditorState& s) {
            s.chooseFtp();
            s.openFtpPanel();
        });
    });
    connect(ui->CmdBuscar, &QPushButton::clicked, this, [this] {
        const QString path = SeleccionaDirectorio(this);
        // The browser's answer goes to the state as it is, the rule decides what to take from it.
        applyRule([&](EditorState& s) { s.takeBrowsedFolder(path); });
    });
    connect(ui->CmdFTP, &QPushButton::clicked, this,
            [this] { applyRule([](EditorState& s) { s.openFtpPanel(); }); });
    connect(ui->CmdElimina, &QPushButton::clicked, this, &FrmBckNew::removeCheckedEntries);
    connect(ui->CmdGuardar, &QPushButton::clicked, this, &FrmBckNew::CmdGuardar_Click);
    // Through reject(), so this button, like Escape, asks before unsaved changes are dropped.
    connect(ui->CmdSalir, &QPushButton::clicked, this, &QDialog::reject);
}

void FrmBckNew::connectPages() {
    connect(directorios_, &TabDirectorios::entryWanted, this, &FrmBckNew::addEntry);
    connect(panel_, &PanelFTP::accepted, this, [this](const FtpFields& values) {
        applyRule([&](EditorState& s) { s.acceptFtpPanel(values); });
    });
    connect(panel_, &PanelFTP::cancelled, this,
            [this] { applyRule([](EditorState& s) { s.cancelFtpPanel(); }); });
    connect(panel_, &PanelFTP::connected, this, [this](const QString& server, const QString& user) {
        const QString caption = QStringLiteral("Conectado a ") + server + QStringLiteral(" como ") +
                                user + QStringLiteral(" a la hora: ") +
                                GeneralDate::format(Clock::current().now());
        // The caption goes through the state, so setForms puts it in the window title.
        applyRule([&](EditorState& s) { s.caption = caption; });
    });
}

void FrmBckNew::loadEvent() {
    // The combo is filled before the first read, so the state's copy type can be found in it once
    // shown.
    EditorView::fillCopyTypes(ui->Frame1);
    EditorState s = readForms();
    // load() puts the state's defaults in place of what the widgets held before any definition.
    s.load();
    setForms(s);
}

EditorState FrmBckNew::readForms() {
    EditorState s = EditorView::read(ui->Frame1);
    // Besides Frame1: the FTP panel's values, whether the panel is showing, the window title and
    // the fields of the Otros and Periodicidad pages.
    s.ftp = panel_->values();
    s.ftpPanelOpen = !ui->FrmFTP->isHidden();
    s.caption = windowTitle();
    s.conservar = otros_->txtConservar->text();
    s.verificarContenido = otros_->ChkVerificar->isChecked();
    s.recuperar = periodicidad_->chkRecuperar->isChecked();
    return s;
}

void FrmBckNew::setForms(const EditorState& s) {
    EditorView::show(ui->Frame1, s);
    panel_->setValues(s.ftp);
    // While the panel is open it is the only part of the editor that takes the operator's hand.
    ui->Frame1->setEnabled(!s.ftpPanelOpen);
    ui->SSTab1->setEnabled(!s.ftpPanelOpen);
    if (s.ftpPanelOpen) {
        ui->FrmFTP->raise();
        ui->FrmFTP->show();
    } else {
        ui->FrmFTP->hide();
    }
    // Title and retention text are set only when they differ, so an unchanged field keeps its
    // cursor.
    if (windowTitle() != s.caption)
        setWindowTitle(s.caption);
    if (otros_->txtConservar->text() != s.conservar)
        otros_->txtConservar->setText(s.conservar);
    otros_->ChkVerificar->setChecked(s.verificarContenido);
    periodicidad_->chkRecuperar->setChecked(s.recuperar);
}

// Nothing but the widgets holds state between calls: each rule sees any hand edits made since the
// last one, and its result is on screen when applyRule returns.
void FrmBckNew::applyRule(const std::function<void(EditorState&)>& rule) {
    EditorState s = readForms();
    rule(s);
    setForms(s);
}

void FrmBckNew::focusTimeField(const QString& field, bool focus) {
    // The time field is found in Frame1 by its field name; with none, nothing is focused or
    // selected.
    QLineEdit* edit = CampoTexto(ui->Frame1, field);
    if (!edit)
        return;
    if (focus)
        edit->setFocus();
    edit->selectAll();
}

void FrmBckNew::addEntry(const QString& text, bool folder) {
    EditorState s = readForms();
    // On a refusal the state is dropped and the list keeps what it had; the operator only sees the
    // reason.
    const QString refusal = s.addEntry(text, folder);
    if (!refusal.isEmpty()) {
        Operator::current().message(refusal, QStringLiteral("Aviso al operador"),
                                    Operator::Icon::Critical, Operator::Buttons::Ok);
        return;
    }
    setForms(s);
}

void FrmBckNew::removeCheckedEntries() {
    EditorState s = readForms();
    if (s.entries.isEmpty())
        return;
    // With no box ticked, the row the operator highlighted is the one meant.
    const QList<QTreeWidgetItem*> highlighted = ui->LstDirectorio2->selectedItems();
    if (!s.hasCheckedEntry() && !highlighted.isEmpty()) {
        // A row of the list is the entry of the same index, as show() writes them; the range check
        // keeps a row beyond the entries from being used.
        const int row = ui->LstDirectorio2->indexOfTopLevelItem(highlighted.first());
        if (row >= 0 && row < s.entries.size())
            s.entries[row].checked = true;
    }
    if (!s.hasCheckedEntry()) {
        Operator::current().message(QStringLiteral("No ha seleccionado ningun item de la lista!!"),
                                    QStringLiteral("Aviso al Operador!!"), Operator::Icon::Critical,
                                    Operator::Buttons::Ok);
        return;
    }
    // Any answer other than Yes leaves the list as it was.
    if (Operator::current().message(QStringLiteral("¿Realmente desea eliminar la selección?"),
                                    QStringLiteral("Aviso al operador!!"), Operator::Icon::Question,
                                    Operator::Buttons::YesNo) != Operator::Yes)
        return;
    s.removeCheckedEntries();
    setForms(s);
}

void FrmBckNew::Asignar_Datos(const QString& nombre) {
    EditorState s = readForms();
    // Entries are emptied first, so the list holds only what the definition's selection file
    // brings.
    s.entries.clear();
    QStringList fields;
    if (readFields(DefinitionFiles(nombre).header(), &fields) == StepOutcome::Aborted) {
        // An Abort shows the state as far as it got, and pristine_ is not taken again.
        setForms(s);
        return;
    }
    if (HeaderLoading::applyHeader(s, fields).ftpChosen)
        panel_->newSession();
    // An old definition stored with blanks at either end keeps them in the field: trimmed,
    // saving would overwrite a twin without them. With them, saving asks for another name.
    if (nombre != nombre.trimmed() && s.text(EditorState::kNombre) == nombre.trimmed())
        s.setText(EditorState::kNombre, nombre);
    if (readFields(DefinitionFiles(nombre).selection(), &fields) == StepOutcome::Aborted) {
        setForms(s);
        return;
    }
    HeaderLoading::applySelection(s, fields);
    const int keep = RetentionSetting::read(nombre);
    // A kept number of 0 or less leaves the field empty.
    s.conservar = keep > 0 ? QString::number(keep) : QString();
    s.verificarContenido = VerifySetting::read(nombre);
    s.recuperar = CatchUpSetting::read(nombre);
    setForms(s);
    // Taken after the loading, so reject() asks only about changes made to the loaded definition.
    pristine_ = editOnly();
}

EditorState FrmBckNew::editOnly() {
    EditorState s = readForms();
    // Left out of the comparison: the caption (it changes on an FTP connection), whether the panel
    // is open and the ARCHIVO field, so none of them counts as an unsaved change.
    s.caption.clear();
    s.ftpPanelOpen = false;
    if (s.hasField(QStringLiteral("ARCHIVO")))
        s.setText(QStringLiteral("ARCHIVO"), QString());
    return s;
}

void FrmBckNew::reject() {
    // After a save guardado_ is set, and closing asks nothing; the question defaults to No, so
    // Enter keeps the editor open.
    if (!guardado_ && editOnly() != pristine_ &&
        Operator::current().message(
            QStringLiteral("La definición tiene cambios sin guardar. ¿Desea descartarlos y "
                           "cerrar la ventana?"),
            kAviso, Operator::Icon::Question, Operator::Buttons::YesNoDefaultNo) != Operator::Yes)
        return;
    QDialog::reject();
}

void FrmBckNew::keyPressEvent(QKeyEvent* event) {
    // A focused button takes Enter itself; what reaches the window comes from a field.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Swallowed here, Enter in a field can no longer reach QDialog and press the default
        // button; other keys, Escape among them, still go to QDialog.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool FrmBckNew::emptyBackupRefused() {
    const EditorState s = readForms();
    QString lack;
    // The destination is checked first: with both missing, only "no tiene destino" is told.
    if (s.text(EditorState::kDestino).trimmed().isEmpty())
        lack = QStringLiteral("no tiene destino");
    else if (s.entries.isEmpty())
        lack = QStringLiteral("no tiene archivos ni carpetas seleccionados");
    if (lack.isEmpty())
        return false;
    // True when the operator answered anything but Yes, which stops the save.
    return Operator::current().message(
               QStringLiteral("La definición %1: la copia no tendría nada que hacer y fallaría "
                              "al ejecutarse. ¿Desea guardarla de todos modos?")
                   .arg(lack),
               kAviso, Operator::Icon::Warning, Operator::Buttons::YesNoDefaultNo) != Operator::Yes;
}

bool FrmBckNew::Datosvalidos() {
    const EditorValidation::Problem problem = EditorValidation::check(readForms());
    // An empty problem text means the state passed every check.
    if (problem.text.isEmpty())
        return true;
    Operator::current().message(problem.text, EditorValidation::kTitle, problem.icon,
                                Operator::Buttons::Ok);
    return false;
}

bool FrmBckNew::GrabarDefinicion() {
    const EditorState s = readForms();
    const Definicion d = EditorRecord::toDefinicion(s);
    QString refusal = EditorRecord::problem(s);
    // The name's clash is checked only once the state itself has no problem.
    if (refusal.isEmpty())
        refusal = EditorRecord::stemClash(d.Nombre);
    if (!refusal.isEmpty()) {
        Operator::current().message(refusal, kAviso, Operator::Icon::Warning,
                                    Operator::Buttons::Ok);
        return false;
    }
    // The empty-copy question comes after the refusals, so it is asked only of a definition that
    // could be saved.
    if (emptyBackupRefused())
        return false;
    const QStringList selection = EditorRecord::selection(s);
    // First, since every later step writes its file into this folder.
    const auto folder = [](QString* error) {
        if (ProgramFolder::ensureFolder(ProgramFolder::datos()))
            return true;
        *error = QStringLiteral("No se pudo crear la carpeta %1").arg(ProgramFolder::datos());
        return false;
    };
    const auto header = [&](QString* error) { return d.save(error); };
    const auto list = [&](QString* error) {
        return SelectionList::write(d.Nombre, selection, error);
    };
    // The number kept lives beside the header, which keeps its documented fields only.
    const auto keep = [&](QString* error) {
        // An empty field gives toInt() 0, which is what is written.
        return RetentionSetting::write(d.Nombre, s.conservar.toInt(), error);
    };
    const auto verify = [&](QString* error) {
        return VerifySetting::write(d.Nombre, s.verificarContenido, error);
    };
    // Saving accepts the selection as it now is, however much smaller than the last run's.
    const auto counts = [&](QString* error) { return LastGoodRun::forgetCounts(d.Nombre, error); };
    const auto catchUp = [&](QString* error) {
        return CatchUpSetting::write(d.Nombre, s.recuperar, error);
    };
    // Each step runs under the Abort / Retry / Ignore box; only Aborted stops the save, leaving
    // the earlier steps written and the later ones not.
    for (const auto& step :
         {std::function<bool(QString*)>(folder), std::function<bool(QString*)>(header),
          std::function<bool(QString*)>(list), std::function<bool(QString*)>(keep),
          std::function<bool(QString*)>(verify), std::function<bool(QString*)>(counts),
          std::function<bool(QString*)>(catchUp)})
        if (runStep(step) == StepOutcome::Aborted)
            return false;
    // Set only once every step has run without an Abort.
    savedName_ = d.Nombre;
    Copiar(d.Nombre);
    // Warned after the files are written, as the tasks are written either way.
    warnWhenTasksCannotRun(d);
    return true;
}

void FrmBckNew::LimpiarFormulario() {
    ui->SSTab1->setCurrentIndex(0);
    directorios_->clear();
    EditorState s = readForms();
    s.clearTexts();
    s.load();
    // Shutting the system down is cleared whatever load() gives it.
    s.apagarSistema = false;
    setForms(s);
    // Marks the editor as saved, so the reject() that may follow asks nothing.
    guardado_ = true;
}

void FrmBckNew::CmdGuardar_Click() {
    // A refusal or an Abort leaves the editor open with what the operator typed.
    if (!Datosvalidos() || !GrabarDefinicion())
        return;
    // The form is cleared before accept(), so the editor closes empty.
    LimpiarFormulario();
    accept();
}
