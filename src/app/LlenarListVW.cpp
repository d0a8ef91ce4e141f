#include "app/LlenarListVW.h"

#include "app/HeldRows.h"
#include "app/ListDate.h"
#include "app/ListFill.h"
#include "catalogue/DefinitionListing.h"
#include "health/RegisteredTasks.h"
#include "health/RunAttention.h"
#include "util/Clock.h"
#include "util/ListedName.h"

#include <QBrush>
#include <QHeaderView>
#include <QIcon>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <optional>

namespace {

using DefinitionListing::Kind;

// The last fill started on the list in the background, or nullptr; the list owns it.
ListFill* fillOf(const QTreeWidget* list) {
    return list->findChild<ListFill*>(QString(), Qt::FindDirectChildrenOnly);
}

// Kept on the list itself, so the order outlives resets of the columns and refills from any
// caller.
constexpr char kSortKey[] = "tarvexSortKey";
constexpr char kDeferKey[] = "tarvexFillInBackground";

// The column the items compare by while a sort runs. QTreeWidget sets its own sort column
// only after sorting, so the items cannot ask the view.
int comparedColumn = 0;

class DefinitionItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override {
        return text(comparedColumn).compare(other.text(comparedColumn), Qt::CaseInsensitive) < 0;
    }
};

class ReadOnlyDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        return nullptr;
    }
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}
};

QIcon pictureFor(Kind kind) {
    switch (kind) {
    case Kind::GoogleDrive:
        return QIcon(QStringLiteral(":/img/gdrive.svg"));
    case Kind::Dropbox:
        return QIcon(QStringLiteral(":/img/dropbox.svg"));
    case Kind::Ftp:
        return QIcon(QStringLiteral(":/img/ftp.svg"));
    case Kind::Folder:
        break;
    }
    return QIcon(QStringLiteral(":/img/carpeta.svg"));
}

constexpr int kEstadoColumn = 3;

// The texts of the columns stay as they are; the picture and colour of the status, and a
// tip on the whole row, say what needs attention.
void markAttention(QTreeWidgetItem* item, const RunAttention& attention, const QIcon& warning,
                   const QIcon& failure) {
    const QString tip = attention.toolTip();
    for (int column = 0; column < item->columnCount() && !tip.isEmpty(); ++column)
        item->setToolTip(column, tip);
    if (!attention.needed())
        return;
    const bool failed = attention.level == RunAttention::Level::Failure;
    item->setIcon(kEstadoColumn, failed ? failure : warning);
    item->setForeground(kEstadoColumn,
                        QBrush(failed ? QColor(0xa5, 0x0e, 0x0e) : QColor(0x8a, 0x4b, 0x00)));
}

void sortNow(QTreeWidget* list, int column) {
    comparedColumn = column;
    list->sortItems(column, Qt::AscendingOrder);
}

// Rows joining the list: the pictures and the attention rule are made once for all of them,
// and the list is sorted once they are all in.
class RowAppender {
public:
    RowAppender(QTreeWidget* list, const RegisteredTasks* tasks)
        : list_(list), tasks_(tasks), judge_(Clock::current().now(), QTimeZone::systemTimeZone()) {}

    void append(const QList<DefinitionListing::Row>& rows) {
        QList<QTreeWidgetItem*> items;
        items.reserve(rows.size());
        for (const DefinitionListing::Row& row : rows) {
            auto* item = new DefinitionItem(QStringList{
                row.nombre, row.destino, ListDate::shown(row.ultimaEjecucion), row.estado});
            ListedName::keep(item, row.exacto);
            item->setIcon(0, pictures_[int(row.kind)]);
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            markAttention(item, judge_.of(RunAttention::Facts::of(row, tasks_)), warning_,
                          failure_);
            items.append(item);
        }
        list_->addTopLevelItems(items);
    }

    void sort() {
        const int column = listSortColumn(list_);
        if (column >= 0)
            sortNow(list_, column);
    }

private:
    QTreeWidget* list_;
    const RegisteredTasks* tasks_; // null: the crontab is not judged
    const QIcon pictures_[4] = {pictureFor(Kind::Folder), pictureFor(Kind::GoogleDrive),
                                pictureFor(Kind::Dropbox), pictureFor(Kind::Ftp)};
    const QIcon warning_{QStringLiteral(":/img/aviso.svg")};
    const QIcon failure_{QStringLiteral(":/img/fallo.svg")};
    RunAttention::Judge judge_;
};

} // namespace

void appendListRows(QTreeWidget* list, const QList<DefinitionListing::Row>& rows,
                    const RegisteredTasks* tasks) {
    if (rows.isEmpty())
        return;
    RowAppender appender(list, tasks);
    appender.append(rows);
    appender.sort();
}

void LlenarListVW(QTreeWidget* list) {
    if (list->property(kDeferKey).toBool()) {
        list->setProperty(kDeferKey, QVariant());
        LlenarListVWInBackground(list);
        return;
    }
    delete fillOf(list);
    list->clear();
    // The rows join the list as the runs of files are read: this thread makes the items of
    // one run while the other readers read the next.
    RegisteredTasks::Reading crontab;
    HeldRows held(crontab);
    std::optional<RowAppender> appender;
    const auto append = [&](const QList<DefinitionListing::Row>& rows) {
        if (rows.isEmpty())
            return;
        if (!appender)
            appender.emplace(list, &held.tasks());
        appender->append(rows);
    };
    DefinitionListing::readInBatches(
        DefinitionListing::folder(),
        [&](QList<DefinitionListing::Row>&& rows) { append(held.pass(std::move(rows))); });
    append(held.rest());
    if (appender)
        appender->sort();
}

void LlenarListVWInBackground(QTreeWidget* list) {
    delete fillOf(list);
    list->clear();
    new ListFill(list);
}

void fillNextInBackground(QTreeWidget* list) {
    list->setProperty(kDeferKey, true);
}

bool listFilling(const QTreeWidget* list) {
    const ListFill* fill = fillOf(list);
    return fill && !fill->isDone();
}

void sortListBy(QTreeWidget* list, int column) {
    if (column < 0)
        return;
    list->setProperty(kSortKey, column);
    sortNow(list, column);
}

int listSortColumn(const QTreeWidget* list) {
    const QVariant key = list->property(kSortKey);
    return key.isValid() ? key.toInt() : -1;
}

void makeListReadOnly(QTreeWidget* list) {
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setItemDelegate(new ReadOnlyDelegate(list));
}
