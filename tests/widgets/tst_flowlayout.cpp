// The flow layout: where the items go (wrapping, hidden widgets, the first item of a line,
// margins), the height it needs for a width, its sizes and spacings, and taking widgets out.

#include "AppInfo.h"
#include "TempProgramDir.h"
#include "ui/QFlowLayout.h"

#include <QPointer>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A widget of a fixed preferred and minimum size.
class Block : public QWidget {
public:
    Block(const QSize& size, QWidget* parent) : QWidget(parent), m_size(size) {}
    QSize sizeHint() const override { return m_size; }
    QSize minimumSizeHint() const override { return m_size; }

private:
    QSize m_size;
};

struct Fixture {
    QWidget container;
    QFlowLayout* layout;
    QList<Block*> blocks;

    Fixture(int margin, int spacing, const QList<int>& widths) {
        layout = new QFlowLayout(&container, margin, spacing, spacing);
        for (int width : widths) {
            auto* block = new Block(QSize(width, 30), &container);
            layout->addWidget(block);
            blocks << block;
        }
    }
};

} // namespace

class TestFlowLayout : public QObject {
    Q_OBJECT
private:
    TempProgramDir m_dir;

private slots:
    void initTestCase() { initAppResources(); }

    void placesItems_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("margin");
        QTest::addColumn<int>("spacing");
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<int>("hidden");
        QTest::addColumn<QList<QPoint>>("positions");

        QTest::newRow("two a line") << 300 << 0 << 10 << QList<int>{100, 100, 100, 100, 100} << -1
                                    << QList<QPoint>{{0, 0}, {110, 0}, {0, 40}, {110, 40}, {0, 80}};
        QTest::newRow("one line") << 1000 << 0 << 10 << QList<int>{100, 100, 100} << -1
                                  << QList<QPoint>{{0, 0}, {110, 0}, {220, 0}};
        // The hidden widget takes no gap: the next one starts where it would have started.
        QTest::newRow("hidden in between")
            << 300 << 0 << 10 << QList<int>{100, 500, 100} << 1 << QList<QPoint>{{0, 0}, {-1, -1}, {110, 0}};
        // The first item of a line stays, however wide; the next one wraps.
        QTest::newRow("too wide first")
            << 300 << 0 << 10 << QList<int>{400, 100} << -1 << QList<QPoint>{{0, 0}, {0, 40}};
        QTest::newRow("too wide later")
            << 300 << 0 << 10 << QList<int>{100, 400, 100} << -1 << QList<QPoint>{{0, 0}, {0, 40}, {0, 80}};
        QTest::newRow("margins") << 100 << 5 << 4 << QList<int>{40, 40, 40} << -1
                                 << QList<QPoint>{{5, 5}, {49, 5}, {5, 39}};
    }

    // Laid out before the window shows, as at the first layout pass of a show.
    void placesItems() {
        QFETCH(int, width);
        QFETCH(int, margin);
        QFETCH(int, spacing);
        QFETCH(QList<int>, widths);
        QFETCH(int, hidden);
        QFETCH(QList<QPoint>, positions);

        Fixture f(margin, spacing, widths);
        if (hidden >= 0) {
            f.blocks.at(hidden)->hide();
        }
        f.layout->setGeometry(QRect(0, 0, width, 500));
        for (int i = 0; i < positions.size(); ++i) {
            if (i == hidden) {
                continue;
            }
            QCOMPARE(f.blocks.at(i)->geometry(), QRect(positions.at(i), QSize(widths.at(i), 30)));
        }
        QCOMPARE(f.layout->visibleCount(), widths.size() - (hidden >= 0 ? 1 : 0));
    }

    void placesItemsOfAShownWindow() {
        Fixture f(0, 10, {100, 100, 100});
        f.blocks.at(1)->hide();
        f.container.resize(300, 200);
        f.container.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.container));
        QTRY_COMPARE(f.blocks.at(2)->pos(), QPoint(110, 0));
        QCOMPARE(f.layout->visibleCount(), 2);
    }

    void heightForWidth() {
        Fixture f(0, 10, {100, 100, 100, 100, 100});
        QVERIFY(f.layout->hasHeightForWidth());
        QCOMPARE(f.layout->heightForWidth(1000), 30);
        QCOMPARE(f.layout->heightForWidth(300), 110);
        QCOMPARE(f.layout->heightForWidth(200), 190);
        // Measuring moves nothing.
        QCOMPARE(f.blocks.at(4)->pos(), QPoint(0, 0));

        Fixture margins(5, 4, {40, 40, 40});
        QCOMPARE(margins.layout->heightForWidth(100), 39 + 30 + 5);
    }

    void sizesAndSpacings() {
        Fixture f(3, 10, {100, 400, 50});
        QCOMPARE(f.layout->minimumSize(), QSize(406, 36));
        QCOMPARE(f.layout->sizeHint(), f.layout->minimumSize());
        QCOMPARE(f.layout->expandingDirections(), Qt::Orientations());
        QCOMPARE(f.layout->horizontalSpacing(), 10);
        QVERIFY(!f.layout->itemAt(-1));
        QVERIFY(!f.layout->itemAt(3));
        QVERIFY(!f.layout->takeAt(3));
        QCOMPARE(f.layout->count(), 3);

        QFlowLayout orphan(0, -1, -1);
        QCOMPARE(orphan.horizontalSpacing(), -1);
        QCOMPARE(orphan.verticalSpacing(), -1);

        QWidget widget;
        auto* styled = new QFlowLayout(&widget, 0, -1, -1);
        QCOMPARE(styled->horizontalSpacing(),
                 widget.style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, &widget));

        QWidget outer;
        auto* box = new QVBoxLayout(&outer);
        box->setSpacing(7);
        auto* nested = new QFlowLayout(0, -1, 2);
        box->addLayout(nested);
        QCOMPARE(nested->horizontalSpacing(), 7);
        QCOMPARE(nested->verticalSpacing(), 2);
    }

    // Taken-out widgets live on, detached and hidden, and can be added again.
    void clearLayoutKeepsTheWidgets() {
        Fixture f(0, 10, {100, 100});
        f.container.resize(300, 100);
        f.container.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.container));
        const QPointer<Block> first = f.blocks.at(0);
        const QPointer<Block> second = f.blocks.at(1);

        f.layout->clearLayout();
        QCOMPARE(f.layout->count(), 0);
        QVERIFY(first && second);
        QVERIFY(!first->parent());
        QVERIFY(first->isHidden());
        QCOMPARE(f.layout->visibleCount(), 0);

        f.layout->addWidget(second);
        QCOMPARE(second->parentWidget(), &f.container);
        QTRY_VERIFY(second->isVisible());
        QTRY_COMPARE(second->pos(), QPoint(0, 0));
        QCOMPARE(f.layout->visibleCount(), 1);
        delete first.data();
    }

    void destructionDetachesTheWidgets() {
        QWidget container;
        auto* layout = new QFlowLayout(&container, 0, 10, 10);
        const QPointer<Block> block = new Block(QSize(10, 10), &container);
        layout->addWidget(block);
        delete layout;
        QVERIFY(block);
        QVERIFY(!block->parent());
        delete block.data();
    }
};

QTEST_MAIN(TestFlowLayout)
#include "tst_flowlayout.moc"
