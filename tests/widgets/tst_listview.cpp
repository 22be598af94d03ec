// The list view: row positions across pages, who owns the rows' records (a deleted reply, a
// record deleted elsewhere, clearItems, the view's end), load-more, icon-mode sizing, and the
// focus look and keys of the current row.

#include "AppInfo.h"
#include "TempProgramDir.h"
#include "VirtualKey.h"
#include "ui/KvListView.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

Q_DECLARE_METATYPE(QListWidgetItem*)

namespace {

// A record of a reply, like a trade of a trade-list reply.
class Record : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name MEMBER name)
public:
    Record(const QString& recordName, QObject* parent) : QObject(parent), name(recordName) {}
    QString name;
};

// A reply that owns its records as children, as the data classes of replies do.
class Reply : public QObject {
public:
    explicit Reply(int count, const QString& prefix = QStringLiteral("r")) {
        for (int i = 0; i < count; ++i) {
            records << QPointer<Record>(new Record(prefix + QString::number(i + 1), this));
        }
    }
    QList<QPointer<Record>> records;
};

class RecordRow : public BaseAdapter {
public:
    explicit RecordRow(QWidget* parent) : BaseAdapter(parent) { resize(180, 40); }

    int position = 0;
    int styles = 0;
    QList<int> focusStates;
    QList<int> keys;

    void bindData(int row) override { position = row; }
    void refreshStyle() override { ++styles; }
    void setFocusState(int state) override { focusStates << state; }
    // What the row would paint: reads its record now, long after binding.
    QString shownName() const { return data ? data->property("name").toString() : QStringLiteral("-"); }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        keys << VirtualKey::fromKeyEvent(event);
        event->ignore();
    }
};

// The page that holds the list: sees the keys the list lets through.
class Host : public QWidget {
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys << VirtualKey::fromKeyEvent(event); }
};

RecordRow* rowAt(KvListView& view, int index) {
    return static_cast<RecordRow*>(view.itemWidget(view.item(index)));
}

QList<int> positions(KvListView& view) {
    QList<int> result;
    for (int i = 0; i < view.count(); ++i) {
        result << rowAt(view, i)->position;
    }
    return result;
}

void sendKey(QWidget* target, Qt::Key key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

class TestListView : public QObject {
    Q_OBJECT
private:
    TempProgramDir m_dir;

private slots:
    void initTestCase() {
        initAppResources();
        qRegisterMetaType<QListWidgetItem*>();
    }

    void positionsCountAcrossPages() {
        KvListView view;
        Reply first(3);
        Reply second(3);
        view.addItems<RecordRow>(first.records);
        view.addItems<RecordRow>(second.records);
        QCOMPARE(positions(view), (QList<int>{1, 2, 3, 4, 5, 6}));
        QCOMPARE(view.rowData.size(), 6);
        QCOMPARE(rowAt(view, 4)->shownName(), QStringLiteral("r2"));
        QCOMPARE(rowAt(view, 4)->item, view.item(4));

        Reply fresh(3, QStringLiteral("n"));
        view.setItems<RecordRow>(fresh.records);
        QCOMPARE(positions(view), (QList<int>{1, 2, 3}));
        QCOMPARE(view.rowData.size(), 3);
        QCOMPARE(rowAt(view, 0)->shownName(), QStringLiteral("n1"));
    }

    // The reply that produced the records is deleted by its caller while the rows show: the rows
    // keep their records. Under AddressSanitizer a row left pointing at a freed record fails.
    void rowsOutliveTheirReply() {
        KvListView view;
        auto* reply = new Reply(3);
        const QList<QPointer<Record>> records = reply->records;
        view.addItems<RecordRow>(records);
        delete reply;

        for (int i = 0; i < 3; ++i) {
            QVERIFY(records.at(i));
            QCOMPARE(rowAt(view, i)->shownName(), QStringLiteral("r%1").arg(i + 1));
            QCOMPARE(view.rowData.at(i).data(), records.at(i).data());
        }
        // Selecting a row hands its record to the page.
        QSignalSpy clicks(&view, &KvListView::clickItem);
        view.setCurrentRow(1);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(clicks.last().at(0).value<QObject*>(), static_cast<QObject*>(records.at(1).data()));

        // A record deleted by someone else empties its row instead of leaving it dangling.
        delete records.at(2).data();
        QCOMPARE(rowAt(view, 2)->shownName(), QStringLiteral("-"));
        QVERIFY(view.rowData.at(2).isNull());
        view.setCurrentRow(2);
        QCOMPARE(clicks.last().at(0).value<QObject*>(), nullptr);

        // clearItems deletes the records it still owns and skips the one that is gone.
        view.clearItems();
        QVERIFY(records.at(0).isNull());
        QVERIFY(records.at(1).isNull());
        QCOMPARE(view.count(), 0);
        QVERIFY(view.rowData.isEmpty());
        QVERIFY(!view.currentItem());
    }

    void recordGoneBeforeRowsAreMade() {
        KvListView view;
        Reply reply(2);
        QList<QPointer<Record>> records = reply.records;
        delete records.at(0).data();
        view.addItems<RecordRow>(records);
        QCOMPARE(view.count(), 2);
        QCOMPARE(positions(view), (QList<int>{1, 2}));
        QVERIFY(!rowAt(view, 0)->data);
        QVERIFY(view.rowData.at(0).isNull());
        QCOMPARE(rowAt(view, 1)->shownName(), QStringLiteral("r2"));
    }

    void viewTakesTheRecordsWithIt() {
        auto* view = new KvListView;
        Reply reply(2);
        const QList<QPointer<Record>> records = reply.records;
        view->addItems<RecordRow>(records);
        QCOMPARE(records.at(0)->parent(), view);
        delete view;
        QVERIFY(records.at(0).isNull());
        QVERIFY(records.at(1).isNull());
        QVERIFY(reply.children().isEmpty());
    }

    // Once per arrival at the bottom; a page being added (the range grows under an unmoved
    // value) asks for nothing; an emptied or short list never asks.
    void loadMoreOncePerArrival() {
        Host host;
        host.resize(220, 200);
        auto* view = new KvListView(&host);
        view->setGeometry(0, 0, 220, 200);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QSignalSpy loadMore(view, &KvListView::onLoadMore);

        Reply page1(20);
        view->setItems<RecordRow>(page1.records);
        QTRY_VERIFY(view->scrollBar->maximum() > 0);
        QCOMPARE(loadMore.count(), 0);

        view->scrollBar->setValue(view->scrollBar->maximum());
        QCOMPARE(loadMore.count(), 1);
        view->scrollBar->setValue(view->scrollBar->maximum());
        QCOMPARE(loadMore.count(), 1);

        const int oldMaximum = view->scrollBar->maximum();
        Reply page2(20, QStringLiteral("p"));
        view->addItems<RecordRow>(page2.records);
        QTRY_VERIFY(view->scrollBar->maximum() > oldMaximum);
        QCOMPARE(loadMore.count(), 1);
        QCOMPARE(rowAt(*view, 39)->position, 40);

        view->scrollBar->setValue(0);
        view->scrollBar->setValue(view->scrollBar->maximum());
        QCOMPARE(loadMore.count(), 2);

        // Emptying the list while at the bottom is no arrival at the bottom.
        view->clearItems();
        QTRY_COMPARE(view->scrollBar->maximum(), 0);
        QCOMPARE(loadMore.count(), 2);

        Reply shortPage(2);
        view->setItems<RecordRow>(shortPage.records);
        QTest::qWait(20);
        view->scrollBar->setValue(view->scrollBar->maximum());
        QCOMPARE(view->scrollBar->maximum(), 0);
        QCOMPARE(loadMore.count(), 2);
    }

    void iconModeCardWidth() {
        KvListView view;
        view.resize(600, 400);
        view.setViewMode(QListView::IconMode);
        view.setSpacing(10);
        Reply reply(3);
        view.addItems<RecordRow>(reply.records);
        QCOMPARE(view.columnCount, 2);
        QCOMPARE(view.item(0)->sizeHint(), QSize(600 / 2 - 10 - 12, 40));

        KvListView list;
        Reply rows(1);
        list.addItems<RecordRow>(rows.records);
        QCOMPARE(list.item(0)->sizeHint(), QSize(180, 40));
    }

    // Arrow keys move the current row: the focus look follows and the page hears of the new row;
    // the key also reaches the row and the page.
    void arrowKeysMoveTheFocusLook() {
        Host host;
        auto* view = new KvListView(&host);
        Reply reply(3);
        view->addItems<RecordRow>(reply.records);
        view->setCurrentRow(0);
        QSignalSpy clicks(view, &KvListView::clickItem);
        RecordRow* first = rowAt(*view, 0);
        RecordRow* second = rowAt(*view, 1);
        QVERIFY(first->focused);
        QCOMPARE(first->focusStates, QList<int>{1});

        sendKey(view, Qt::Key_Down);
        QCOMPARE(view->currentRow(), 1);
        QVERIFY(!first->focused);
        QVERIFY(second->focused);
        QCOMPARE(first->focusStates, (QList<int>{1, 0}));
        QCOMPARE(second->focusStates, QList<int>{1});
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(clicks.last().at(0).value<QObject*>(), static_cast<QObject*>(reply.records.at(1).data()));
        QCOMPARE(clicks.last().at(1).value<QListWidgetItem*>(), view->item(1));
        QCOMPARE(second->styles, 1);

        const int down = VirtualKey::fromQtKey(Qt::Key_Down);
        QCOMPARE(second->keys, QList<int>{down});
        QCOMPARE(host.keys, QList<int>{down});
    }
};

QTEST_MAIN(TestListView)
#include "tst_listview.moc"
