#pragma once

#include <QObject>
#include <QString>

class FrmBck;
class frmMenus;
class QKeyEvent;
class QTreeWidget;
class QTreeWidgetItem;

// What the toolbar and the list's pop-up menu do. Commands that act on a definition take the
// list's selected entry; its text is the definition name.
class MainCommands : public QObject {
    Q_OBJECT
public:
    explicit MainCommands(FrmBck& window);

    void Nuevo();
    void Editar();
    void Eliminar();
    void BackUp();
    void Nube();
    void VerLog();
    void CopiarEstruc();
    void Ayuda();
    void Salir();
    // Opens the restore window of the selected definition.
    void Restaurar();

    // The pop-up menu's form, loaded once and never shown itself.
    frmMenus& menus() const { return *menus_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Enter on a row, the Menu key and Shift+F10 on the list; true when the key was used.
    bool listKey(QKeyEvent* key);
    void popup(const QPoint& globalPos);
    void Ejecutar(const QString& nombre);
    // The selected definition's name; false, after telling the operator, when none is.
    bool selected(const QString& title, QString* nombre) const;
    QTreeWidgetItem* selectedEntry() const;

    FrmBck& window_;
    QTreeWidget* list_;
    QObject* viewport_ = nullptr; // compared only: events may arrive while the list goes away
    frmMenus* menus_;
};
