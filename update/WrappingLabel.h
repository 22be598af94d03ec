#pragma once

#include <QLabel>

class QTextLayout;

namespace updater {

// A label for a message of plain text that may hold a long path: the text wraps at word
// boundaries, and anywhere (inside a path, say) where one word is wider than the line or where
// wrapping at word boundaries would need more lines than the label has room for, so that all of
// it shows while the text stays exactly as it was set. heightForWidth gives the height when
// breaking anywhere. Lines are aligned as the label's alignment says; the block is centred
// vertically when the label is taller than the text.
class WrappingLabel : public QLabel {
    Q_OBJECT
public:
    explicit WrappingLabel(QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The text laid out in lines of at most width pixels; returns the height of the lines.
    qreal layOut(QTextLayout& layout, qreal width, int wrapMode) const;
    // The space around the text: the contents margins and the label's margin.
    QSize padding() const;
};

} // namespace updater
