#include "PrintTemplateDialog.h"
#include "ui_PrintTemplateDialog.h"

#include "PrintTemplateManage.h"

#include "model/JsonBinding.h"
#include "model/settings/SettingTemplate.h"
#include "service/CacheManage.h"
#include "service/SettingHelper.h"
#include "ui/Toast.h"

#include "VirtualKey.h"

#include <QDebug>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>

namespace {

constexpr int kEnter = 13;
constexpr int kMaxBlankSteps = 9;

const char kBlankEntryStyle[] = "background-color: rgba(0,0,0,10%);text-align: center;";

// The rules of the entries' tag; the entries' own style sheets refine them.
QString entryRules() {
    QFile file(QStringLiteral(":/file/PrintTemplate.css"));
    if (!file.open(QIODevice::ReadOnly)) {
        qInfo() << "PrintTemplateDialog: style rules missing";
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

} // namespace

const QString PrintTemplateDialog::ENTRY_TAG = QStringLiteral("print_template");

PrintTemplateDialog::PrintTemplateDialog(QWidget* parent)
    : BaseDialog(parent), ui(new Ui::PrintTemplateDialog) {
    ui->setupUi(this);
    fixSize();
    setStyleSheet(entryRules());
    // Enter belongs to the dialog (save), not to whichever button has the focus.
    ui->btnSave->setAutoDefault(false);
    ui->cbFont->addItems({QStringLiteral("小号"), QStringLiteral("中号"), QStringLiteral("大号")});
    ui->cbIsPrint->addItems({QStringLiteral("显示"), QStringLiteral("隐藏")});
    ui->cbIsBold->addItems({QStringLiteral("不加粗"), QStringLiteral("加粗")});
    for (int steps = 0; steps <= kMaxBlankSteps; ++steps) {
        ui->cbTopSpace->addItem(QString::number(steps));
        ui->cbBottomSpace->addItem(QString::number(steps));
    }
}

PrintTemplateDialog::~PrintTemplateDialog() {
    for (const QPointer<QPrintData>& line : m_lines)
        delete line.data();
    delete ui;
}

void PrintTemplateDialog::initData() {
    if (!m_lines.isEmpty())
        return;
    SettingTemplate saved;
    SettingHelper::load(&saved);
    m_lines = PrintTemplateManage::checkoutTemplate();
    PrintTemplateManage::applySaved(m_lines, saved.checkoutTempalteObjects());

    ui->cbTopSpace->setCurrentIndex(qBound(0, m_lines.first()->feedPaperCount(), kMaxBlankSteps));
    ui->cbBottomSpace->setCurrentIndex(qBound(0, m_lines.last()->feedPaperCount(), kMaxBlankSteps));

    for (const QPointer<QPrintData>& line : m_lines) {
        if (line->type() == PrintData::TypeText && line->isShowInEditor) {
            QPushButton* entry = addEntry(line->text() + line->demoValue);
            entry->setEnabled(line->isEditable);
            m_lineButtons.insert(line.data(), entry);
            styleLine(line);
            const QPointer<QPrintData> guarded = line;
            connect(entry, &QPushButton::clicked, this, [this, guarded]() { selectLine(guarded); });
        } else if (line->type() == PrintData::TypeFeed) {
            QPushButton* entry = addEntry(QStringLiteral("空白行"));
            entry->setEnabled(false);
            entry->setStyleSheet(QString::fromLatin1(kBlankEntryStyle));
        }
    }
    // The entries came after the scroll area was laid out: size its content anew, so that it
    // scrolls rather than squeezes them.
    ui->verticalLayout_2->activate();
    ui->scrollAreaWidgetContents->adjustSize();
}

QPushButton* PrintTemplateDialog::addEntry(const QString& text) {
    auto* entry = new QPushButton(text, ui->scrollAreaWidgetContents);
    entry->setWhatsThis(ENTRY_TAG);
    entry->setAutoDefault(false);
    ui->verticalLayout_2->addWidget(entry);
    // Shown now (a layout counts visible widgets only), not when the event loop gets to it.
    entry->show();
    return entry;
}

void PrintTemplateDialog::selectLine(QPointer<QPrintData> line) {
    if (!line)
        return;
    m_currentLine = line;
    ui->cbFont->setCurrentIndex(line->font());
    ui->cbIsPrint->setCurrentIndex(line->isPrint() ? 0 : 1);
    ui->cbIsBold->setCurrentIndex(line->isBold() ? 1 : 0);
    for (auto it = m_lineButtons.cbegin(); it != m_lineButtons.cend(); ++it)
        styleLine(it.key());
}

void PrintTemplateDialog::styleLine(QPointer<QPrintData> line) {
    QPushButton* entry = line ? m_lineButtons.value(line.data()) : nullptr;
    if (!entry)
        return;
    QString style;
    if (line->align() == PrintData::AlignCenter)
        style += QStringLiteral("text-align: center;");
    if (line->font() == 1)
        style += QStringLiteral("font-size:20px;");
    else if (line->font() == 2)
        style += QStringLiteral("font-size:24px;");
    style += line->isBold() ? QStringLiteral("font-weight:bold;") : QStringLiteral("font-weight:initial;");
    if (line == m_currentLine)
        style += QStringLiteral("color:red;");
    else
        style += line->isPrint() ? QStringLiteral("color:#333333;") : QStringLiteral("color:#999999;");
    entry->setStyleSheet(style);
}

void PrintTemplateDialog::on_cbFont_currentIndexChanged(int index) {
    if (!m_currentLine)
        return;
    m_currentLine->setFont(index);
    styleLine(m_currentLine);
}

void PrintTemplateDialog::on_cbIsPrint_currentIndexChanged(int index) {
    if (!m_currentLine)
        return;
    m_currentLine->setIsPrint(index == 0);
    styleLine(m_currentLine);
}

void PrintTemplateDialog::on_cbIsBold_currentIndexChanged(int index) {
    if (!m_currentLine)
        return;
    m_currentLine->setIsBold(index == 1);
    styleLine(m_currentLine);
}

QVariantList PrintTemplateDialog::savedLines() const {
    QVariantList maps;
    const QStringList ignore = JsonBindingCore::defaultIgnoreList();
    for (const QPointer<QPrintData>& line : m_lines) {
        if (line)
            maps.append(qobjectToVariantMap<QPrintData>(line.data(), ignore));
    }
    return maps;
}

void PrintTemplateDialog::on_btnSave_clicked() {
    if (m_lines.isEmpty())
        return;
    m_lines.first()->setFeedPaperCount(ui->cbTopSpace->currentIndex());
    m_lines.last()->setFeedPaperCount(ui->cbBottomSpace->currentIndex());

    // The setting gets maps of the lines, never the lines themselves: they stay the dialog's.
    SettingTemplate edits;
    edits.setCheckoutTempalte(savedLines());
    if (!SettingHelper::save(&edits)) {
        qInfo() << "PrintTemplateDialog: config.ini could not be written";
        Toast::showTip(QStringLiteral("保存失败"), 0, false);
        return;
    }

    CacheManage* cache = CacheManage::getInstance();
    delete cache->settingTemplate.data();
    cache->settingTemplate = new SettingTemplate();
    SettingHelper::load(cache->settingTemplate);

    close();
    Toast::showTip(QStringLiteral("保存成功!"), 0, false);
}

void PrintTemplateDialog::keyPressEvent(QKeyEvent* event) {
    BaseDialog::keyPressEvent(event);
    if (VirtualKey::fromKeyEvent(event) == kEnter)
        ui->btnSave->limitClick();
}
