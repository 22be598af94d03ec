#include "BaseAdapter.h"

#include <QKeyEvent>

BaseAdapter::BaseAdapter(QWidget* parent) : QWidget(parent) {}

void BaseAdapter::refreshStyle() {}

void BaseAdapter::setFocusState(int state) {
    Q_UNUSED(state)
}

void BaseAdapter::keyPressEvent(QKeyEvent* event) {
    event->ignore();
}
