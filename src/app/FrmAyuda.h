#pragma once

#include "app/GuideOutline.h"
#include "app/GuideSearch.h"

#include <QDialog>
#include <QList>
#include <QPair>

#include <memory>

class QTreeWidgetItem;
namespace Ui {
class FrmAyuda;
}

// The help window: the user's guide (the README's guide part, shipped as a resource) with its
// contents on the left, a search that marks every hit and walks them (Enter and "Siguiente"
// forward, Shift+Enter and "Anterior" back, round the ends), and the program's version.
// It is not modal: the operator reads it while using the window it was opened from.
class FrmAyuda : public QDialog {
    Q_OBJECT
public:
    explicit FrmAyuda(QWidget* parent = nullptr);
    ~FrmAyuda() override;

    // The guide's sections in order; showSection takes their anchors.
    const QList<GuideOutline::Section>& sections() const { return sections_; }
    // Scrolls the section's heading to the top and chooses it in the contents; false for an
    // anchor the guide does not have (the view stays where it was).
    bool showSection(const QString& anchor);
    // The anchor of the section last chosen, by the contents or by showSection.
    QString currentSection() const;
    // The program's version as the window shows it.
    static QString versionText();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadGuide();
    void fillContents();
    void fitPictures();
    void search();
    // Where the text at the top of the view starts.
    int topOfView() const;
    void step(int direction);
    void markHits();

    Ui::FrmAyuda* ui;
    QList<GuideOutline::Section> sections_;
    std::unique_ptr<GuideSearch> finder_;
    QList<QPair<int, int>> hits_;
    int current_ = -1; // index in hits_ of the hit shown
};
