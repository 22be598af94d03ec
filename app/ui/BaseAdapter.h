#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QListWidgetItem;

// Base of the row widgets of a KvListView. The list sets the row's data object and item when it
// adds the row, then calls bindData.
class BaseAdapter : public QWidget {
    Q_OBJECT
public:
    explicit BaseAdapter(QWidget* parent = nullptr);

    // The row's data object; sent with the list's click signal. Guarded: the list owns it.
    QPointer<QObject> data;
    // The row is the list's current item.
    bool focused = false;
    // The list item that holds the row.
    QListWidgetItem* item = nullptr;

    // Fills the row from data; position counts from 1.
    virtual void bindData(int position) = 0;
    // Restyles the row for its selection and focus.
    virtual void refreshStyle();
    // 1 when the row became the current item, 0 when it stopped being it.
    virtual void setFocusState(int state);

protected:
    // The list hands the keys of its current row here.
    friend class KvListView;
    // Keys the row does not handle go on to the list's parent.
    void keyPressEvent(QKeyEvent* event) override;
};
