#pragma once

#include "ShownMessages.h"
#include "TempProgramDir.h"

#include "AppInfo.h"
#include "model/LoginResult.h"
#include "service/CacheManage.h"
#include "service/SettingHelper.h"
#include "settings/SettingForm.h"
#include "shell/InitLogic.h"
#include "shell/ProgramAssembly.h"
#include "ui/KvUiManage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QtTest>

#include <memory>

// The program assembled by its own wiring on the platform fakes, in a temporary program folder,
// with a cashier logged in locally (no service is needed: the settings pages read only the login
// and the shared settings of CacheManage). One per test executable, a member of the test class.
class SettingPagesFixture {
public:
    bool setUp() {
        initAppResources();
        fakes = assembleProgram(PlatformBackends::Fakes);
        return dir.isValid() && fakes.system && fakes.keyboard && fakes.spooler;
    }

    // A new login of the given parts (an empty map: the login has none), with the shared settings
    // loaded anew from the file.
    static void logIn(const QVariantMap& shop, const QVariantMap& user, const QVariantMap& agent) {
        auto* login = new LoginResult();
        if (!shop.isEmpty())
            login->setShopInfo(shop);
        if (!user.isEmpty())
            login->setUserInfo(user);
        if (!agent.isEmpty())
            login->setAgentInfo(agent);
        CacheManage* cache = CacheManage::getInstance();
        cache->replaceLoginResult(login);
        delete cache->settingCheckout.data();
        delete cache->settingPrint.data();
        delete cache->settingSystem.data();
        delete cache->settingIdentify.data();
        InitLogic::initSettings();
    }
    // The cashier "张三" of "演示店", whose agent allows cash unless cashStatus is 0.
    static void logIn(int cashStatus = 1, const QString& logoUrl = QString()) {
        logIn({{QStringLiteral("shopName"), QStringLiteral("演示店")}, {QStringLiteral("logoUrl"), logoUrl}},
              {{QStringLiteral("realname"), QStringLiteral("张三")}},
              {{QStringLiteral("cashStatus"), cashStatus}});
    }

    // The texts of the toasts shown since the last forgetToasts(), sorted.
    static QStringList toasts() {
        QStringList texts = shown::toastTexts();
        texts.sort();
        return texts;
    }

    static void forgetToasts() { shown::deleteToasts(); }

    // The form of class T made current and shown by the window switcher.
    template <class T> static T* show() {
        return qobject_cast<T*>(KvUiManage::getInstance()->showForm<T>(false));
    }
    // The page shown anew (through the settings window), so that it reloads.
    template <class T> static T* reopen() {
        show<SettingForm>();
        return show<T>();
    }
    // A key pressed on the widget that has the focus in the form (the form itself when none has).
    static void press(QWidget* form, Qt::Key key) {
        QWidget* target = form->focusWidget() ? form->focusWidget() : form;
        QTest::keyClick(target, key);
    }
    template <class T> static T* child(QWidget* form, const char* name) {
        return form->findChild<T*>(QString::fromLatin1(name));
    }
    // Sets the controls named in the map: a check box to a bool, a combo box to an index (or to the
    // choice of a text), an edit to a text.
    static void setControls(QWidget* page, const QVariantMap& controls) {
        for (auto it = controls.begin(); it != controls.end(); ++it) {
            QWidget* widget = page->findChild<QWidget*>(it.key());
            QVERIFY2(widget, qPrintable(it.key()));
            if (auto* box = qobject_cast<QCheckBox*>(widget))
                box->setChecked(it.value().toBool());
            else if (auto* combo = qobject_cast<QComboBox*>(widget))
                combo->setCurrentIndex(it.value().type() == QVariant::String
                                           ? combo->findText(it.value().toString())
                                           : it.value().toInt());
            else if (auto* edit = qobject_cast<QLineEdit*>(widget))
                edit->setText(it.value().toString());
        }
    }

    // The settings file's bytes; empty when there is none.
    QByteArray configBytes() const {
        QFile file(SettingHelper::configPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void removeConfig() const { QFile::remove(SettingHelper::configPath()); }
    // A settings object of class T as the file holds it.
    template <class T> static std::unique_ptr<T> saved() {
        auto setting = std::make_unique<T>();
        SettingHelper::load(setting.get());
        return setting;
    }
    template <class T> static void store(const T& setting) {
        QVERIFY(SettingHelper::save(const_cast<T*>(&setting)));
    }

    TempProgramDir dir;
    PlatformFakes fakes;
};
