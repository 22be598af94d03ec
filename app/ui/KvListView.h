#pragma once

#include "ui/BaseAdapter.h"

#include <QList>
#include <QListWidget>
#include <QPointer>

#include <type_traits>

class QScrollBar;

// The list of rich rows: each row is a BaseAdapter widget bound to one data object. Used as a
// plain vertical list (trade list, handover records) and as a grid of cards in icon mode.
//
// Ownership: the view owns the data objects handed to addItems. They are taken over as children
// of the view, so deleting the reply that produced them cannot pull them from under a row; rows
// and the view hold them through guarded pointers. clearItems (and setItems) deletes those that
// still exist; the rest go with the view.
//
// When the cashier scrolls to the very bottom of a list long enough to scroll, onLoadMore is
// emitted once per arrival there; the page decides whether another page exists and loads it.
class KvListView : public QListWidget {
    Q_OBJECT
public:
    explicit KvListView(QWidget* parent = nullptr);

    // The view's vertical scroll bar.
    QScrollBar* scrollBar = nullptr;
    // Cards per line in icon mode; sizes the items.
    int columnCount = 2;
    // The data object of every row, in row order (null where the object is gone).
    QList<QPointer<QObject>> rowData;

    // Appends one row of class T (a BaseAdapter with a (QWidget* parent) constructor) per data
    // object and binds it with its 1-based position in the whole list.
    template <class T, class D> void addItems(const QList<QPointer<D>>& items) {
        static_assert(std::is_base_of<BaseAdapter, T>::value, "rows derive from BaseAdapter");
        const int before = rowData.size();
        for (int i = 0; i < items.size(); ++i) {
            QObject* data = items.at(i).data();
            adoptData(data);
            addRow(new T(this), data, before + 1 + i);
        }
    }

    // clearItems, then addItems.
    template <class T, class D> void setItems(const QList<QPointer<D>>& items) {
        clearItems();
        addItems<T, D>(items);
    }

    // Removes every row and deletes the rows' data objects that still exist.
    void clearItems();

signals:
    // The list was scrolled to the very bottom.
    void onLoadMore();
    // The selection changed: the current row's data object and its item.
    void clickItem(QObject* data, QListWidgetItem* item);

public slots:
    void onScrollChanged(int p);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Makes the view the owner of a data object.
    void adoptData(QObject* data);
    // Puts a new row on a new item at the end of the list and binds it.
    void addRow(BaseAdapter* row, QObject* data, int position);
    BaseAdapter* rowOf(QListWidgetItem* item) const;
    void onSelectionChanged();
    void onCurrentChanged(QListWidgetItem* current, QListWidgetItem* previous);
};
