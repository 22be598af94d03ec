#include "HwndData.h"

#include "HwndHelper.h"

QString HwndData::signature() const {
    return HwndHelper::makeSignature(szClassName, height);
}

bool HwndData::operator==(const HwndData& other) const {
    return szPWindowName == other.szPWindowName && szPClasName == other.szPClasName &&
           szWindowName == other.szWindowName && szClassName == other.szClassName &&
           windows == other.windows && index == other.index && childParentStr == other.childParentStr &&
           processName == other.processName && width == other.width && height == other.height;
}
