#include "KvListView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QThread>

namespace {
// Room an icon-mode card leaves beside it in addition to the view's spacing.
constexpr int kCardMargin = 12;
} // namespace

KvListView::KvListView(QWidget* parent) : QListWidget(parent) {
    scrollBar = verticalScrollBar();
    setUniformItemSizes(true);
    setMovement(QListView::Static);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(scrollBar, &QScrollBar::valueChanged, this, &KvListView::onScrollChanged);
    connect(this, &QListWidget::itemSelectionChanged, this, &KvListView::onSelectionChanged);
    connect(this, &QListWidget::currentItemChanged, this, &KvListView::onCurrentChanged);
}

void KvListView::adoptData(QObject* data) {
    if (!data || data->parent() == this) {
        return;
    }
    if (data->thread() != thread()) {
        // A record made on another thread cannot become a child here; it stays with its owner
        // and the row still sees it only through its guarded pointer.
        qWarning("KvListView: a row's data object lives on another thread and is not taken over");
        return;
    }
    data->setParent(this);
}

void KvListView::addRow(BaseAdapter* row, QObject* data, int position) {
    rowData.append(QPointer<QObject>(data));
    auto* item = new QListWidgetItem();
    if (viewMode() == QListView::IconMode) {
        const int columns = columnCount > 0 ? columnCount : 1;
        item->setSizeHint(QSize(width() / columns - spacing() - kCardMargin, row->height()));
    } else {
        item->setSizeHint(row->geometry().size());
    }
    insertItem(count(), item);
    setItemWidget(item, row);
    row->data = data;
    row->item = item;
    row->bindData(position);
}

void KvListView::clearItems() {
    const QList<QPointer<QObject>> owned = rowData;
    rowData.clear();
    for (const QPointer<QObject>& data : owned) {
        delete data.data();
    }
    clear();
    setCurrentItem(nullptr);
}

BaseAdapter* KvListView::rowOf(QListWidgetItem* item) const {
    return item ? qobject_cast<BaseAdapter*>(itemWidget(item)) : nullptr;
}

void KvListView::onScrollChanged(int p) {
    // A list too short to scroll (maximum 0) has no bottom to arrive at; this also keeps the
    // value reset of an emptied list from asking for a page.
    if (scrollBar->maximum() > 0 && p == scrollBar->maximum()) {
        emit onLoadMore();
    }
}

void KvListView::onSelectionChanged() {
    QListWidgetItem* current = currentItem();
    if (!current) {
        return;
    }
    BaseAdapter* row = rowOf(current);
    if (row) {
        row->refreshStyle();
    }
    emit clickItem(row ? row->data.data() : nullptr, current);
}

void KvListView::onCurrentChanged(QListWidgetItem* current, QListWidgetItem* previous) {
    if (BaseAdapter* row = rowOf(current)) {
        row->focused = true;
        row->setFocusState(1);
    }
    if (BaseAdapter* row = rowOf(previous)) {
        row->focused = false;
        row->setFocusState(0);
    }
}

void KvListView::keyPressEvent(QKeyEvent* event) {
    QListWidget::keyPressEvent(event);
    // The form that holds the list sees every key too.
    event->ignore();
    if (BaseAdapter* row = rowOf(currentItem())) {
        row->keyPressEvent(event);
    }
}

void KvListView::mouseMoveEvent(QMouseEvent* event) {
    event->ignore();
}
