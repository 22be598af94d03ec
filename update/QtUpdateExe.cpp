#include "QtUpdateExe.h"

#include "ui_QtUpdateExe.h"

#include "UpdateHelper.h"
#include "UpdateUtil.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProcess>

#include <climits>

namespace updater {

const QString QtUpdateExe::MSG_CHECKING = QStringLiteral("正在检查更新中...");
const QString QtUpdateExe::MSG_START_REFUSED = QStringLiteral("启动程序失败：只能启动本目录下的PeltoDesk");
const QString QtUpdateExe::MSG_START_FAILED = QStringLiteral("启动程序失败，请手动打开PeltoDesk");

namespace {

constexpr quint32 kVirtualKeyEnter = 13;

// The Windows virtual-key code of a key event: the native one on Windows, Enter elsewhere.
quint32 virtualKey(const QKeyEvent* event) {
#ifdef Q_OS_WIN
    return event->nativeVirtualKey();
#else
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ? kVirtualKeyEnter : 0;
#endif
}

} // namespace

QtUpdateExe::QtUpdateExe(UpdateHelper* helper, const UpdateArgs& args, QWidget* parent)
    : QMainWindow(parent), ui(new Ui::QtUpdateExeClass),
      m_helper(helper ? helper : UpdateHelper::getInstance()), m_args(args) {
    ui->setupUi(this);
    ui->lbMsg->setTextFormat(Qt::PlainText);
    ui->lbDownCount->setTextFormat(Qt::PlainText);
    connect(m_helper, &UpdateHelper::updateMsg, this, &QtUpdateExe::updateMsg);
    connect(m_helper, &UpdateHelper::updateCount, this, &QtUpdateExe::updateCount);
    connect(m_helper, &UpdateHelper::updatePercent, this, &QtUpdateExe::updatePercent);
    connect(m_helper, &UpdateHelper::updateBtn, this, &QtUpdateExe::updateBtn);

    setStyleSheet(QStringLiteral("#centralWidget{border: 1px solid #E4E4E4;background-color: white;}"));
    setFixedSize(size());
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);

    ui->lbMsg->setText(MSG_CHECKING);
    ui->progressBar->setValue(0);
    ui->btnEnter->hide();
    ui->btnClose->hide();
}

QtUpdateExe::~QtUpdateExe() {
    delete ui;
}

void QtUpdateExe::updateMsg(QString message) {
    ui->lbMsg->setText(message);
}

void QtUpdateExe::updateCount(QString count) {
    ui->lbDownCount->setText(count);
}

void QtUpdateExe::updatePercent(qlonglong curr, qlonglong all) {
    if (all <= 0) { // the size is not known: a busy bar
        ui->progressBar->setRange(0, 0);
        return;
    }
    // A progress bar counts in int: large sizes go in KiB.
    const int shift = all > INT_MAX ? 10 : 0;
    ui->progressBar->setRange(0, int(all >> shift));
    ui->progressBar->setValue(int(qMin(curr, all) >> shift));
}

void QtUpdateExe::updateBtn() {
    m_ended = true;
    ui->btnEnter->show();
    ui->btnClose->show();
}

void QtUpdateExe::on_btnClose_clicked() {
    m_ended = true;
    close();
}

void QtUpdateExe::on_btnEnter_clicked() {
    if (!m_args.appPathAllowed()) {
        ui->lbMsg->setText(MSG_START_REFUSED);
        return;
    }
    if (!QProcess::startDetached(m_args.mainProgramPath(), QStringList(), m_args.programDir)) {
        ui->lbMsg->setText(MSG_START_FAILED);
        return;
    }
    ui->btnClose->click();
}

void QtUpdateExe::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_started || !m_helper)
        return;
    m_started = true;
    m_helper->requestCheckUpdate(-1);
}

void QtUpdateExe::keyPressEvent(QKeyEvent* event) {
    if (virtualKey(event) == kVirtualKeyEnter && ui->btnEnter->isVisible()) {
        ui->btnEnter->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void QtUpdateExe::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        dragging = true;
    QMainWindow::mousePressEvent(event);
}

void QtUpdateExe::mouseMoveEvent(QMouseEvent* event) {
    if (dragging && (event->buttons() & Qt::LeftButton))
        WindowsApiUtil::DrogForm(this);
    QMainWindow::mouseMoveEvent(event);
}

void QtUpdateExe::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        dragging = false;
    QMainWindow::mouseReleaseEvent(event);
}

void QtUpdateExe::closeEvent(QCloseEvent* event) {
    if (m_started && !m_ended) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

} // namespace updater
