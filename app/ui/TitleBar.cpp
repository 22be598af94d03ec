#include "TitleBar.h"

#include "ui_TitleBar.h"

TitleBar::TitleBar(QWidget* parent) : QWidget(parent), ui(new Ui::TitleBar) {
    ui->setupUi(this);
}

TitleBar::~TitleBar() {
    delete ui;
}

QString TitleBar::text() const {
    return ui->lbTitleBar->text();
}

void TitleBar::setText(const QString& text) {
    ui->lbTitleBar->setText(text);
}

Button* TitleBar::closeButton() const {
    return ui->btnClose;
}
