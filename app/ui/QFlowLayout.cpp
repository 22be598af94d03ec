#include "QFlowLayout.h"

#include <QWidget>

QFlowLayout::QFlowLayout(QWidget* parent, int margin, int hSpacing, int vSpacing)
    : QLayout(parent), m_hSpacing(hSpacing), m_vSpacing(vSpacing) {
    setContentsMargins(margin, margin, margin, margin);
}

QFlowLayout::QFlowLayout(int margin, int hSpacing, int vSpacing)
    : m_hSpacing(hSpacing), m_vSpacing(vSpacing) {
    setContentsMargins(margin, margin, margin, margin);
}

QFlowLayout::~QFlowLayout() {
    clearLayout();
}

int QFlowLayout::horizontalSpacing() const {
    return m_hSpacing >= 0 ? m_hSpacing : smartSpacing(QStyle::PM_LayoutHorizontalSpacing);
}

int QFlowLayout::verticalSpacing() const {
    return m_vSpacing >= 0 ? m_vSpacing : smartSpacing(QStyle::PM_LayoutVerticalSpacing);
}

int QFlowLayout::smartSpacing(QStyle::PixelMetric metric) const {
    QObject* owner = parent();
    if (!owner) {
        return -1;
    }
    if (owner->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(owner);
        return widget->style()->pixelMetric(metric, nullptr, widget);
    }
    return static_cast<QLayout*>(owner)->spacing();
}

void QFlowLayout::addItem(QLayoutItem* item) {
    m_items.append(item);
}

QLayoutItem* QFlowLayout::itemAt(int index) const {
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* QFlowLayout::takeAt(int index) {
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int QFlowLayout::count() const {
    return m_items.size();
}

QSize QFlowLayout::sizeHint() const {
    return minimumSize();
}

QSize QFlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : m_items) {
        size = size.expandedTo(item->minimumSize());
    }
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

Qt::Orientations QFlowLayout::expandingDirections() const {
    return {};
}

void QFlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    doLayout(rect, false);
}

bool QFlowLayout::hasHeightForWidth() const {
    return true;
}

int QFlowLayout::heightForWidth(int width) const {
    return doLayout(QRect(0, 0, width, 0), true);
}

void QFlowLayout::clearLayout() {
    while (QLayoutItem* item = takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->setParent(nullptr);
        }
        delete item;
    }
}

int QFlowLayout::visibleCount() const {
    int visible = 0;
    for (QLayoutItem* item : m_items) {
        if (item->widget() && !item->widget()->isHidden()) {
            ++visible;
        }
    }
    return visible;
}

int QFlowLayout::doLayout(const QRect& rect, bool onlyMeasure) const {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    getContentsMargins(&left, &top, &right, &bottom);
    const QRect effective = rect.adjusted(left, top, -right, -bottom);
    int x = effective.x();
    int y = effective.y();
    int lineHeight = 0;

    for (QLayoutItem* item : m_items) {
        QWidget* widget = item->widget();
        int sx = horizontalSpacing();
        if (sx == -1 && widget) {
            sx = widget->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton,
                                                Qt::Horizontal);
        }
        int sy = verticalSpacing();
        if (sy == -1 && widget) {
            sy = widget->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton,
                                                Qt::Vertical);
        }
        const QSize hint = item->sizeHint();
        int nextX = x + hint.width() + sx;
        if (nextX - sx > effective.right() && lineHeight > 0) {
            x = effective.x();
            y = y + lineHeight + sy;
            nextX = x + hint.width() + sx;
            lineHeight = 0;
        }
        if (!onlyMeasure) {
            item->setGeometry(QRect(QPoint(x, y), hint));
        }
        // Hidden means hidden on purpose: while the window itself is not shown yet (the first
        // layout pass of a show) its widgets are not visible, but they still get their gaps.
        x = (widget && !widget->isHidden()) ? nextX : nextX - sx;
        lineHeight = qMax(lineHeight, hint.height());
    }
    return y + lineHeight - rect.y() + bottom;
}
