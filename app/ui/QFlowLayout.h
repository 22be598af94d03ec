#pragma once

#include <QLayout>
#include <QList>
#include <QRect>
#include <QStyle>

// A layout that places its widgets left to right and wraps them into further lines when the
// width is used up. Every item is a widget item. A hidden widget takes no room and no gap.
// A spacing of -1 means the parent's spacing (the parent layout's, or the style's for a widget).
class QFlowLayout : public QLayout {
public:
    QFlowLayout(QWidget* parent, int margin = -1, int hSpacing = -1, int vSpacing = -1);
    explicit QFlowLayout(int margin = -1, int hSpacing = -1, int vSpacing = -1);
    // Does what clearLayout does: the widgets stay, detached, for their owner.
    ~QFlowLayout() override;

    int horizontalSpacing() const;
    int verticalSpacing() const;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect& rect) override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

    // Takes every item out and deletes it; each item's widget is detached from its parent (so no
    // longer shown) but not deleted, so the caller can add it again.
    void clearLayout();
    // The number of items whose widget is visible (not hidden, whether or not the window shows).
    int visibleCount() const;

private:
    // Places the items in rect (or only measures) and returns the height used.
    int doLayout(const QRect& rect, bool onlyMeasure) const;
    int smartSpacing(QStyle::PixelMetric metric) const;

    QList<QLayoutItem*> m_items;
    int m_hSpacing;
    int m_vSpacing;
};
