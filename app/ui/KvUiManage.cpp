#include "KvUiManage.h"

#include "WindowsApiUtil.h"

#include "BaseForm.h"
#include "UiWindow.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QtDebug>

#include <atomic>
#include <memory>

namespace {

std::atomic<KvUiManage*> g_instance{nullptr};

QHash<QString, KvUiManage::FormCreator>& creatorTable() {
    static QHash<QString, KvUiManage::FormCreator> table;
    return table;
}

} // namespace

KvUiManage* KvUiManage::getInstance() {
    KvUiManage* instance = g_instance.load(std::memory_order_acquire);
    if (instance) {
        return instance;
    }
    static QMutex mutex;
    QMutexLocker locker(&mutex);
    instance = g_instance.load(std::memory_order_relaxed);
    if (!instance) {
        instance = new KvUiManage();
        g_instance.store(instance, std::memory_order_release);
    }
    return instance;
}

KvUiManage::KvUiManage() : QObject(nullptr) {
    qRegisterMetaType<std::function<void()>>("std::function<void()>");
    connect(this, &KvUiManage::runOnUi, this, &KvUiManage::runOnUiCallback, Qt::QueuedConnection);
    // Whichever thread asks first, the queued functions must run on the GUI thread.
    QCoreApplication* app = QCoreApplication::instance();
    if (app && thread() != app->thread()) {
        moveToThread(app->thread());
    }
    // The desktop's own foreground window, through the platform layer.
    m_foregroundReader = [] {
        ForegroundWindow foreground;
        foreground.window = static_cast<quintptr>(WindowsApiUtil::foregroundWindow());
        if (foreground.window != 0)
            foreground.processId = WindowsApiUtil::windowProcessId(static_cast<WId>(foreground.window));
        return foreground;
    };
    m_foregroundActivator = [](quintptr window) {
        WindowsApiUtil::setForegroundWindow(static_cast<WId>(window));
        return true;
    };
}

void KvUiManage::runOnUiCallback(std::function<void()> fn) {
    if (fn) {
        fn();
    }
}

void KvUiManage::registerCreator(const QString& className, FormCreator creator) {
    creatorTable().insert(className, creator);
}

QWidget* KvUiManage::createForm(const QString& className, QWidget* parent) {
    FormCreator creator = creatorTable().value(className, nullptr);
    return creator ? creator(parent) : nullptr;
}

void KvUiManage::setPermissionCheck(PermissionCheck check) {
    m_permissionCheck = std::move(check);
}

void KvUiManage::setMainFormProvider(std::function<BaseForm*()> provider) {
    m_mainFormProvider = std::move(provider);
}

void KvUiManage::setForegroundWindowAccess(std::function<ForegroundWindow()> reader,
                                           std::function<bool(quintptr)> activator) {
    m_foregroundReader = std::move(reader);
    m_foregroundActivator = std::move(activator);
}

void KvUiManage::setTopMostSetting(std::function<bool()> isSetTopMost) {
    m_isSetTopMost = std::move(isSetTopMost);
}

KvUiManage::ForegroundWindow KvUiManage::readForegroundWindow() const {
    return m_foregroundReader ? m_foregroundReader() : ForegroundWindow();
}

void KvUiManage::giveForegroundTo(quintptr window) const {
    if (window == 0) {
        return;
    }
    if (QWidget* own = UiWindow::ownWindow(window)) {
        // One of ours that has gone meanwhile (a dialog closed with the one it opened) cannot
        // take the keys: the foreground stays where it is.
        if (own->isVisible())
            UiWindow::bringToFront(own);
        return;
    }
    if (m_foregroundActivator) {
        m_foregroundActivator(window);
    }
}

bool KvUiManage::keepFormsOnTop() const {
    return m_isSetTopMost ? m_isSetTopMost() : true;
}

void KvUiManage::rememberForeignWindow() {
    if (currentForm && currentForm->isActiveWindow()) {
        return;
    }
    const ForegroundWindow foreground = readForegroundWindow();
    if (foreground.window != 0 && foreground.processId != QCoreApplication::applicationPid()) {
        foreignWindow = foreground.window;
    }
}

void KvUiManage::placeLike(QWidget* form, const QWidget* current) {
    const BaseForm* currentBase = qobject_cast<const BaseForm*>(current);
    const QPoint where = currentBase ? currentBase->place() : current->pos();
    if (BaseForm* base = qobject_cast<BaseForm*>(form))
        base->placeAt(where);
    else
        form->move(where);
}

void KvUiManage::hideForSwitch(QWidget* form) {
    BaseForm* base = qobject_cast<BaseForm*>(form);
    if (base) {
        base->switching = true;
    }
    form->hide();
    if (base) {
        base->switching = false;
    }
}

QWidget* KvUiManage::showFormOf(const QString& className, FormCreator creator, bool onlyIfExists) {
    rememberForeignWindow();
    QWidget* target = forms.value(className, nullptr);
    if (target) {
        if (currentForm && currentForm != target) {
            hideForSwitch(currentForm);
            placeLike(target, currentForm);
        }
        currentForm = target;
        if (onlyIfExists) {
            return target;
        }
    } else {
        registerCreator(className, creator);
        target = createForm(className, nullptr);
        if (!target) {
            return nullptr;
        }
        forms.insert(className, target);
        if (currentForm) {
            hideForSwitch(currentForm);
            placeLike(target, currentForm);
        }
        currentForm = target;
    }
    target->show();
    target->activateWindow();
    return target;
}

void KvUiManage::showChildOf(const QString& className, FormCreator creator, const QString& permissionKey) {
    // While a page is being shown on a grant, the page announces its tab and the main window
    // opens that tab's page once more: that is the same grant, not a new request.
    if (!permissionKey.isEmpty() && className != m_grantedPage) {
        if (!m_permissionCheck) {
            unwiredCalls << QStringLiteral("permissionCheck");
            qCritical() << "page" << className << "refused: no permission check for" << permissionKey;
            return;
        }
        // A later grant (another staff member authorised it) shows the page then; an answer
        // given before the check returns is already in its result.
        auto decided = std::make_shared<bool>(false);
        auto answer = [this, className, creator, decided](bool granted) {
            if (*decided && granted) {
                const QString outer = m_grantedPage;
                m_grantedPage = className;
                showChildOf(className, creator, QString());
                m_grantedPage = outer;
            }
        };
        const bool granted = m_permissionCheck(permissionKey, answer);
        *decided = true;
        if (!granted) {
            return;
        }
    }
    if (!m_mainFormProvider) {
        unwiredCalls << QStringLiteral("mainFormProvider");
        qCritical() << "page" << className << "not shown: no main window";
        return;
    }
    BaseForm* mainForm = m_mainFormProvider();
    if (!mainForm) {
        return;
    }
    QWidget* page = forms.value(className, nullptr);
    if (!page) {
        registerCreator(className, creator);
        page = createForm(className, mainForm);
        if (!page) {
            return;
        }
        forms.insert(className, page);
        if (BaseForm* basePage = qobject_cast<BaseForm*>(page)) {
            basePage->parentForm = mainForm;
        }
    }
    bool inLayout = false;
    if (QBoxLayout* layout = mainForm->pageLayout) {
        for (int i = 0; i < layout->count(); ++i) {
            QWidget* widget = layout->itemAt(i)->widget();
            if (!widget) {
                continue;
            }
            if (widget == page) {
                inLayout = true;
            } else {
                widget->setVisible(false);
            }
        }
        if (!inLayout) {
            layout->addWidget(page, 0, Qt::Alignment());
        }
    }
    if (!page->isVisible()) {
        page->setVisible(true);
    }
    mainForm->show();
    mainForm->activateWindow();
}
