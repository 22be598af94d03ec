#pragma once

// Small forms and a recorder of the desktop seam, shared by the UI framework's tests.

#include "ui/BaseForm.h"
#include "ui/KvUiManage.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

#include <vector>

// Counts constructions per class so that a test can see the registry make one form per class.
template <int N> class CountedForm : public BaseForm {
public:
    static int made;
    explicit CountedForm(QWidget* parent) : BaseForm(parent) {
        ++made;
        resize(300, 200);
        initForm();
    }
};
template <int N> int CountedForm<N>::made = 0;

class FormA : public CountedForm<1> {
    Q_OBJECT
public:
    explicit FormA(QWidget* parent) : CountedForm<1>(parent) {}
};

class FormB : public CountedForm<2> {
    Q_OBJECT
public:
    explicit FormB(QWidget* parent) : CountedForm<2>(parent) {}
};

// A main window with a page layout, as the real one has.
class FakeMainForm : public BaseForm {
    Q_OBJECT
public:
    explicit FakeMainForm(QWidget* parent) : BaseForm(parent) {
        resize(600, 400);
        pageLayout = new QVBoxLayout(centralWidget());
        initForm();
    }
};

class PageForm : public BaseForm {
public:
    int views = 0;
    explicit PageForm(QWidget* parent) : BaseForm(parent) {
        isChildForm = true;
        initForm();
    }

protected:
    void initView() override { ++views; }
};

class PageOne : public PageForm {
    Q_OBJECT
public:
    explicit PageOne(QWidget* parent) : PageForm(parent) {}
};

class PageTwo : public PageForm {
    Q_OBJECT
public:
    explicit PageTwo(QWidget* parent) : PageForm(parent) {}
};

// Stands in for the desktop: what the foreground window is, and who was handed the foreground.
struct DesktopRecorder {
    KvUiManage::ForegroundWindow foreground;
    std::vector<quintptr> activated;

    void install() {
        KvUiManage::getInstance()->setForegroundWindowAccess([this]() { return foreground; },
                                                             [this](quintptr window) {
                                                                 activated.push_back(window);
                                                                 return true;
                                                             });
    }
    void setForeignForeground(quintptr window) {
        foreground.window = window;
        foreground.processId = QCoreApplication::applicationPid() + 1;
    }
};
