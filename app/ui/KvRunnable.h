#pragma once

#include <QObject>
#include <QRunnable>

#include <functional>

// The one way work leaves the GUI thread: a task for the global thread pool. The pool deletes
// the runnable, with its copy of the task and everything the task captured, after run():
//     QThreadPool::globalInstance()->start(new KvRunnable(task), 0);
// A task never touches widgets; it hands its result back through KvUiManage::runOnUi.
class KvRunnable : public QObject, public QRunnable {
public:
    explicit KvRunnable(std::function<void()> task);
    void run() override;

private:
    std::function<void()> m_task;
};
