#include "WrappingLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>

namespace updater {

namespace {

// The width a label asks for when the text would run longer on one line, in average characters.
constexpr int kPreferredChars = 80;

} // namespace

WrappingLabel::WrappingLabel(QWidget* parent) : QLabel(parent) {
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
}

QSize WrappingLabel::padding() const {
    const QMargins margins = contentsMargins();
    return QSize(margins.left() + margins.right() + 2 * margin(),
                 margins.top() + margins.bottom() + 2 * margin());
}

qreal WrappingLabel::layOut(QTextLayout& layout, qreal width, int wrapMode) const {
    QString shown = text();
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout.setText(shown);
    layout.setFont(font());
    QTextOption option(QStyle::visualAlignment(layoutDirection(), alignment()) & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapMode(wrapMode));
    layout.setTextOption(option);
    const qreal leading = QFontMetricsF(font()).leading();
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(qMax<qreal>(width, 1));
        if (height > 0)
            height += leading;
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

int WrappingLabel::heightForWidth(int width) const {
    QTextLayout layout;
    const QSize pad = padding();
    return int(std::ceil(layOut(layout, width - pad.width(), QTextOption::WrapAnywhere))) + pad.height();
}

QSize WrappingLabel::sizeHint() const {
    // As wide as the text on one line, up to a line of kPreferredChars average characters.
    QTextLayout layout;
    layOut(layout, QWIDGETSIZE_MAX, QTextOption::NoWrap);
    const qreal natural = layout.boundingRect().width();
    const int width =
        int(std::ceil(qMin<qreal>(natural, fontMetrics().averageCharWidth() * kPreferredChars))) +
        padding().width();
    return QSize(width, heightForWidth(width));
}

QSize WrappingLabel::minimumSizeHint() const {
    // Any width down to one character: the text wraps anywhere. At least one line high.
    const QSize pad = padding();
    const QFontMetrics metrics = fontMetrics();
    return QSize(metrics.maxWidth() + pad.width(), metrics.height() + pad.height());
}

void WrappingLabel::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    QTextLayout layout;
    qreal height = layOut(layout, area.width(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    if (height > area.height())
        height = layOut(layout, area.width(), QTextOption::WrapAnywhere);
    qreal top = area.top();
    const Qt::Alignment vertical = alignment() & Qt::AlignVertical_Mask;
    if (vertical & Qt::AlignBottom)
        top = area.bottom() + 1 - height;
    else if (!(vertical & Qt::AlignTop))
        top = area.top() + (area.height() - height) / 2;
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    layout.draw(&painter, QPointF(area.left(), qMax<qreal>(top, area.top())));
}

} // namespace updater
