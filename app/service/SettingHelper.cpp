#include "SettingHelper.h"

#include "AppPaths.h"
#include "model/ServiceId.h"
#include "model/settings/BaseSetting.h"

#include <QMetaProperty>
#include <QPointer>
#include <QSettings>

#include <limits>

namespace {

QString groupOf(const QObject* object) {
    return QString::fromLatin1(object->metaObject()->className());
}

bool isNumberProperty(const QMetaProperty& property) {
    const int type = property.userType();
    return type == QMetaType::Int || type == QMetaType::Long || type == QMetaType::LongLong ||
           type == qMetaTypeId<ServiceId>();
}

// Whether the stored value is a decimal number that fits the property. Read from the file it is
// text; a value this program wrote through the same settings object may still be a number.
bool readsAsNumber(const QVariant& stored, const QMetaProperty& property) {
    bool ok = false;
    qlonglong number = 0;
    switch (stored.userType()) {
    case QMetaType::QString:
        number = stored.toString().trimmed().toLongLong(&ok, 10);
        break;
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
        number = stored.toLongLong(&ok);
        break;
    default:
        break;
    }
    if (!ok)
        return false;
    switch (property.userType()) {
    case QMetaType::Int:
        return number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
    case QMetaType::Long:
        return number >= std::numeric_limits<long>::min() && number <= std::numeric_limits<long>::max();
    default:
        return true;
    }
}

// The generic reader writes 0 for a number key that does not read as a number; such a key keeps
// the value the property had before the load instead.
void keepUnreadableNumbers(QSettings* settings, const QString& group, QObject* target,
                           const QVariantMap& before) {
    const QMetaObject* meta = target->metaObject();
    settings->beginGroup(group);
    const QStringList keys = settings->childKeys();
    for (const QString& key : keys) {
        const int index = meta->indexOfProperty(key.toLatin1().constData());
        if (index < 0)
            continue;
        const QMetaProperty property = meta->property(index);
        if (!isNumberProperty(property) || readsAsNumber(settings->value(key), property))
            continue;
        property.write(target, before.value(key));
    }
    settings->endGroup();
}

QVariantMap numberValues(const QObject* source) {
    QVariantMap values;
    const QMetaObject* meta = source->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (isNumberProperty(property))
            values.insert(QString::fromLatin1(property.name()), property.read(source));
    }
    return values;
}

} // namespace

QString SettingHelper::configPath() {
    return AppPaths::filePath(QStringLiteral("config.ini"));
}

IniSettingsUtil SettingHelper::openConfig() {
    IniSettingsUtil ini;
    ini.settings_init(configPath());
    return ini;
}

void SettingHelper::load(BaseSetting* setting) {
    if (!setting)
        return;
    IniSettingsUtil ini = openConfig();
    const QString group = groupOf(setting);
    const QVariantMap before = numberValues(setting);
    ini.readObject(group, QPointer<QObject>(setting));
    keepUnreadableNumbers(ini.settings(), group, setting, before);
}

bool SettingHelper::save(BaseSetting* setting) {
    if (!setting)
        return false;
    setting->syncProperties();
    const QString group = groupOf(setting);

    // The settings class writes through a temporary file and a rename, and keeps every section
    // and key it could read. Its status, though, stays at the first error it met: a format error
    // while reading a damaged file would hide whether the write worked. So the file is read in
    // full through one handle first, and written through a second one whose status then speaks
    // only of the write (both share the file's parsed contents while the first is open).
    IniSettingsUtil reader = openConfig();
    reader.settings()->allKeys();
    IniSettingsUtil writer = openConfig();
    writer.writeObject(group, QPointer<QObject>(setting));
    return writer.sync();
}
