#include "editor/FrmBckNew.h"

#include "catalogue/CataloguePaths.h"
#include "catalogue/Definicion.h"
#include "catalogue/RetentionSetting.h"
#include "catalogue/SelectionList.h"
#include "editor/EditorView.h"
#include "editor/model/EditorRecord.h"
#include "editor/model/EditorValidation.h"
#include "editor/model/HeaderLoading.h"
#include "editor/pages/PanelFTP.h"
#include "editor/pages/TabDirectorios.h"
#include "platform/CronDaemon.h"
#include "script/Copiar.h"
#include "script/TaskSchedule.h"
#include "ui_FrmBckNew.h"
#include "ui_TabOtros.h"
#include "ui_TabPeriodicidad.h"
#include "ui_TabPropiedades.h"
#include "util/CloudFolderSource.h"
#include "util/ControlArray.h"
#include "util/FormUtilidades.h"
#include "util/LineFile.h"
#include "util/Operator.h"
#include "util/ProgramFolder.h"
#include "util/RetryStep.h"
#include "util/SeleccionaDirectorio.h"

#include <QIntValidator>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>

static void initEditorResources() {
    Q_INIT_RESOURCE(tarvex);
    Q_INIT_RESOURCE(editor);
}

namespace {

using Kind = EditorState::Kind;

const QString kAviso = QStringLiteral("Aviso al operador");

// The tasks are written all the same: the daemon may be started later, and then they run.
void warnWhenTasksCannotRun(const Definicion& d) {
    const TaskSchedule schedule = TaskSchedule::from(d);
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

bool FrmBckNew::MuestraFTP = false;

FrmBckNew::FrmBckNew(QWidget* parent)
    : QDialog(parent), ui(new Ui::FrmBckNew), propiedades_(new Ui::TabPropiedades),
      periodicidad_(new Ui::TabPeriodicidad), otros_(new Ui::TabOtros) {
    initEditorResources();
    setUpForms();
    setUpOtherPages();
    ControlArray::adopt(this, QStringLiteral("txtfields"));
    ControlArray::adopt(this, QStringLiteral("ChkDia"));
    ControlArray::adopt(this, QStringLiteral("OptTipoAuto"));
    connectRules();
    loadEvent();
}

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
    setFixedSize(size());
    setModal(true);
    // One form per tab page, as the pages are designed on their own.
    auto* page = new QWidget;
    propiedades_->setupUi(page);
    ui->SSTab2->addTab(page, QStringLiteral("Propiedades"));
    page = new QWidget;
    periodicidad_->setupUi(page);
    ui->SSTab2->addTab(page, QStringLiteral("Periodicidad"));
    page = new QWidget;
    otros_->setupUi(page);
    otros_->txtConservar->setValidator(new QIntValidator(1, 9999, otros_->txtConservar));
    ui->SSTab2->addTab(page, QStringLiteral("Otros"));
    ui->SSTab2->setCurrentIndex(2);
    ui->LstDirectorio2->setColumnCount(1);
    ui->FrmFTP->hide();
    ui->FrmFTP->raise();
}

void FrmBckNew::setUpOtherPages() {
    new TabDirectorios(ui->TabDirectoriosPage, this);
    auto* panel = new PanelFTP(ui->FrmFTP, this);
    connect(this, &FrmBckNew::ftpElegido, panel, [panel](bool abrirPanel) {
        panel->nuevaSesion();
        if (abrirPanel)
            panel->abrir();
    });
    connect(this, &FrmBckNew::abrirPanelFtp, panel, &PanelFTP::abrir);
}

void FrmBckNew::connectRules() {
    for (QWidget* w : ControlArray::members(this, QStringLiteral("OptTipoAuto"))) {
        const int index = w->property("Index").toInt();
        connect(static_cast<QRadioButton*>(w), &QRadioButton::clicked, this,
                [this, index] { applyRule([index](EditorState& s) { s.chooseSchedule(index); }); });
    }
    connect(periodicidad_->ChkTodosLosDias, &QCheckBox::clicked, this, [this](bool checked) {
        applyRule([checked](EditorState& s) { s.todosLosDiasChanged(checked); });
        if (checked)
            focusTimeField(EditorState::kHoraDiario, false);
    });
    for (QWidget* w : ControlArray::members(this, QStringLiteral("ChkDia"))) {
        connect(static_cast<QCheckBox*>(w), &QCheckBox::clicked, this, [this, w](bool checked) {
            const QString field = w->property("DataField").toString().trimmed();
            applyRule([&](EditorState& s) { s.diaChanged(field, checked); });
            if (checked)
                focusTimeField(field, true);
        });
    }
    connect(ui->ChkDirectorio, &QRadioButton::clicked, this,
            [this] { applyRule([](EditorState& s) { s.chooseDirectorio(); }); });
    const auto cloudOption = [this](QRadioButton* option, Kind kind) {
        connect(option, &QRadioButton::clicked, this, [this, kind] {
            const QString folder = cloudFolder(kind); // the folder configured right now
            applyRule([&](EditorState& s) { s.chooseCloud(kind, folder); });
        });
    };
    cloudOption(ui->ChkGDrive, Kind::GoogleDrive);
    cloudOption(ui->ChkDropbox, Kind::Dropbox);
    connect(ui->ChkFtp, &QRadioButton::clicked, this, [this] {
        EditorState s = state();
        chooseFtp(s);
    });
    connect(ui->CmdBuscar, &QPushButton::clicked, this, [this] {
        const QString path = SeleccionaDirectorio(this);
        applyRule([&](EditorState& s) { s.takeBrowsedFolder(path); });
    });
    connect(ui->CmdFTP, &QPushButton::clicked, this, &FrmBckNew::abrirPanelFtp);
    connect(ui->CmdGuardar, &QPushButton::clicked, this, &FrmBckNew::CmdGuardar_Click);
    connect(ui->CmdSalir, &QPushButton::clicked, this, &QDialog::reject);
}

void FrmBckNew::loadEvent() {
    EditorView::fillCopyTypes(this);
    EditorState s = state();
    s.load();
    showState(s);
}

EditorState FrmBckNew::state() {
    return EditorView::read(this);
}

void FrmBckNew::showState(const EditorState& s) {
    EditorView::show(this, s);
}

void FrmBckNew::applyRule(const std::function<void(EditorState&)>& rule) {
    EditorState s = state();
    rule(s);
    showState(s);
}

void FrmBckNew::chooseFtp(EditorState& s) {
    s.kind = Kind::Ftp;
    showState(s);
    const bool abrirPanel = !MuestraFTP;
    MuestraFTP = false;
    emit ftpElegido(abrirPanel);
    // The panel may have changed fields of its own or of the editor.
    s = state();
}

QString FrmBckNew::cloudFolder(Kind kind) const {
    return CloudFolderSource::read(kind == Kind::GoogleDrive
                                       ? CloudFolderSource::Service::GoogleDrive
                                       : CloudFolderSource::Service::Dropbox);
}

void FrmBckNew::focusTimeField(const QString& field, bool focus) {
    QLineEdit* edit = CampoTexto(this, field);
    if (!edit)
        return;
    if (focus)
        edit->setFocus();
    edit->selectAll();
}

void FrmBckNew::Asignar_Datos(const QString& nombre) {
    MuestraFTP = true;
    EditorState s = state();
    s.entries.clear();
    const HeaderLoading::Context context{
        [this](Kind kind) { return cloudFolder(kind); },
        [this](EditorState& st) { chooseFtp(st); },
    };
    QStringList fields;
    if (readFields(CataloguePaths::header(nombre), &fields) == StepOutcome::Aborted) {
        showState(s);
        return;
    }
    for (const QString& field : fields)
        HeaderLoading::apply(s, field, context);
    if (readFields(CataloguePaths::selection(nombre), &fields) == StepOutcome::Aborted) {
        showState(s);
        return;
    }
    for (const QString& field : fields)
        HeaderLoading::applySelection(s, field);
    showState(s);
    const int keep = RetentionSetting::read(nombre);
    otros_->txtConservar->setText(keep > 0 ? QString::number(keep) : QString());
}

bool FrmBckNew::Datosvalidos() {
    const EditorValidation::Problem problem = EditorValidation::check(state());
    if (problem.text.isEmpty())
        return true;
    Operator::current().message(problem.text, EditorValidation::kTitle, problem.icon,
                                Operator::Buttons::Ok);
    validacionFallida_ = true;
    return false;
}

bool FrmBckNew::GrabarDefinicion() {
    const EditorState s = state();
    const Definicion d = EditorRecord::toDefinicion(s);
    QString refusal = EditorRecord::problem(s);
    if (refusal.isEmpty())
        refusal = EditorRecord::stemClash(d.Nombre);
    if (!refusal.isEmpty()) {
        Operator::current().message(refusal, kAviso, Operator::Icon::Warning,
                                    Operator::Buttons::Ok);
        return false;
    }
    const QStringList selection = EditorRecord::selection(s);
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
        return RetentionSetting::write(d.Nombre, otros_->txtConservar->text().toInt(), error);
    };
    for (const auto& step :
         {std::function<bool(QString*)>(folder), std::function<bool(QString*)>(header),
          std::function<bool(QString*)>(list), std::function<bool(QString*)>(keep)})
        if (runStep(step) == StepOutcome::Aborted)
            return false;
    Copiar(d.Nombre);
    warnWhenTasksCannotRun(d);
    return true;
}

void FrmBckNew::LimpiarFormulario() {
    ui->SSTab1->setCurrentIndex(0);
    LimpiaCampos(this);
    otros_->txtConservar->clear();
    EditorView::fillCopyTypes(this);
    EditorState s = state();
    s.load();
    s.apagarSistema = false;
    showState(s);
    guardado_ = true;
}

void FrmBckNew::CmdGuardar_Click() {
    bool written = true;
    if (Datosvalidos())
        written = GrabarDefinicion();
    if (!validacionFallida_ && written) {
        LimpiarFormulario();
        accept();
    }
    validacionFallida_ = false;
}
