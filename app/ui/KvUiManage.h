#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class BaseForm;
class LoginCodeResult;
class PayData;
class QueryTradeListResult;
class SettleDetailData;
class SettleRecordResult;
class SettleResult;

// The hub of the GUI thread: it runs functions handed to it from any thread on the GUI thread
// (runOnUi), carries the program's events between subsystems that do not know each other, and
// switches between the top-level forms, one instance per form class, created on first use.
// It also remembers the window of another program (normally the POS) that had the focus when a
// switch started, so that the focus can go back to it when the program's form is hidden.
class KvUiManage : public QObject {
    Q_OBJECT
public:
    // Makes a form of one class with the given parent.
    using FormCreator = QWidget* (*)(QWidget* parent);

    // The foreground window of the desktop and the id of the process that owns it; window 0
    // when it cannot be read.
    struct ForegroundWindow {
        quintptr window = 0;
        qint64 processId = 0;
    };

    // The instance; safe from any thread. It lives on the application's thread whichever thread
    // asks first, so functions sent through runOnUi always run on the GUI thread.
    static KvUiManage* getInstance();

    // Every form made by the switcher, keyed by class name; never removed, never deleted here.
    QHash<QString, QWidget*> forms;
    // The top-level form shown last (the main window while a page is shown inside it).
    QPointer<QWidget> currentForm;
    // The other program's window that had the foreground when a switch last started while the
    // program was not active; 0 until then.
    quintptr foreignWindow = 0;

    template <class T> static QWidget* creator(QWidget* parent) { return new T(parent); }
    template <class T> void registerClass() {
        registerCreator(QString::fromLatin1(T::staticMetaObject.className()), &creator<T>);
    }
    // The new form made by the creator registered under className; null when there is none.
    static QWidget* createForm(const QString& className, QWidget* parent);

    // Makes the top-level form of class T current: created on first use without parent; the
    // previous current form is hidden and T takes its place (BaseForm::place); T is shown and activated. With
    // onlyIfExists true and T already made, T becomes current but is returned unshown.
    template <class T> QWidget* showForm(bool onlyIfExists) {
        return showFormOf(QString::fromLatin1(T::staticMetaObject.className()), &creator<T>, onlyIfExists);
    }
    // Shows the page of class T inside the main window. A non-empty permission key must be
    // granted by the permission check first: at once, or later (authorised by another staff
    // member), when the page is shown then; refused, nothing changes. Showing the page on that
    // grant asks nothing again, whatever the page's showing sets off.
    template <class T> void showChild(const QString& permissionKey) {
        showChildOf(QString::fromLatin1(T::staticMetaObject.className()), &creator<T>, permissionKey);
    }

    // Seams filled by the application core once its parts exist.
    // The permission check of showChild: true when the key is granted now. A check that decides
    // later calls answer once with its outcome; an answer given before the check returns is not
    // acted on twice. Without one, every non-empty key is refused (and logged).
    using PermissionCheck = std::function<bool(const QString& key, std::function<void(bool)> answer)>;
    void setPermissionCheck(PermissionCheck check);
    // Makes the main window the current form without showing it (showForm<MainForm>(true)) and
    // returns it; showChild fills its page layout. Without one, showChild shows nothing.
    void setMainFormProvider(std::function<BaseForm*()> provider);
    // Reads the desktop's foreground window, and hands the foreground to a window of another
    // program. By default both go through the platform layer's desktop; tests replace them.
    void setForegroundWindowAccess(std::function<ForegroundWindow()> reader,
                                   std::function<bool(quintptr window)> activator);
    // The system setting that keeps forms in front of the POS; without one (before login) they
    // are kept in front.
    void setTopMostSetting(std::function<bool()> isSetTopMost);
    // Names of the seams above (and of DialogManage's notice pop-up) used while still unset, in
    // call order; each use is logged as well.
    QStringList unwiredCalls;

    // Used by the base windows.
    ForegroundWindow readForegroundWindow() const;
    // Gives the foreground to a window: one of the program's own through Qt, another program's
    // through the desktop seam. Does nothing for 0 or for one of our own that is hidden.
    void giveForegroundTo(quintptr window) const;
    bool keepFormsOnTop() const;

signals:
    void runOnUi(std::function<void()> fn);
    void login_get_qrcode(bool b, LoginCodeResult* result);
    void refresh_tray_icon(int b);
    void main_check(int index);
    void refresh_network(bool isSuccess);
    void checkout_get_scan_code(int type, QString code);
    void pay_network_error(QString message);
    void request_code(int type, QString code);
    void request_Amount(QString amount);
    void set_Amount(QString amount);
    void clear_input_text();
    // The replies that carry lists arrive bound (on the request's pool thread) and moved to the
    // GUI thread; receivers keep the shared record as long as they show it.
    void query_trade(QSharedPointer<QueryTradeListResult> page);
    void check_status(QString json);
    void refresh_identify_setting();
    void refresh_identify_com(QString port);
    void handover_load_data(QSharedPointer<SettleResult> stat);
    void handover_record_load_data(QSharedPointer<SettleRecordResult> records);
    void settle_load_data(QSharedPointer<SettleDetailData> detail);
    void find_coupon_card(QString result, QPointer<PayData> payData);
    // The answer of one discount calculation of member checkout, with the request it was made
    // for; every calculation gets exactly one of the two.
    void calculate_coupon_success(QString result, bool isRefresh, QPointer<PayData> payData);
    void calculate_coupon_fail(QPointer<PayData> payData);

public slots:
    void runOnUiCallback(std::function<void()> fn);

private:
    KvUiManage();

    static void registerCreator(const QString& className, FormCreator creator);
    QWidget* showFormOf(const QString& className, FormCreator creator, bool onlyIfExists);
    void showChildOf(const QString& className, FormCreator creator, const QString& permissionKey);
    void rememberForeignWindow();
    // Hides a form as part of a switch, so that it does not hand the foreground to the POS.
    static void hideForSwitch(QWidget* form);
    // Puts form where current is (its place while hidden, not what the system reports then).
    static void placeLike(QWidget* form, const QWidget* current);

    PermissionCheck m_permissionCheck;
    // The page being shown because its permission was granted later; empty otherwise.
    QString m_grantedPage;
    std::function<BaseForm*()> m_mainFormProvider;
    std::function<ForegroundWindow()> m_foregroundReader;
    std::function<bool(quintptr)> m_foregroundActivator;
    std::function<bool()> m_isSetTopMost;
};
