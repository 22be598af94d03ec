#include "PrintData.h"

#include "MathUtil.h"
#include "StringUtil.h"

PrintData::PrintData() = default;

void PrintData::setText(QString text) {
    this->text = StringUtil::toGBK(text);
}

void PrintData::setValue(QString value) {
    this->value = StringUtil::toGBK(value);
}

void PrintData::setKey(QString key) {
    this->key = StringUtil::toGBK(key);
}

void PrintData::checkPrint(double amount) {
    isPrint = MathUtil::compare(amount, 0);
}

void PrintData::checkPrint(QString content) {
    isPrint = !content.isEmpty();
}
