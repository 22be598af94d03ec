// Renders the program's windows to PNG files, offscreen, so they can be looked at.
//
//     QT_QPA_PLATFORM=offscreen pelto-uishot OUTPUT_FOLDER [FONT_FAMILY] [--only=GROUP,...]
//
// The font defaults to "WenQuanYi Micro Hei", which shows the Chinese texts. The groups are the
// shots_<area>.cpp files; --only runs some of them.

#include "UiShot.h"

#include "AppInfo.h"
#include "shell/ThemeStyle.h"

#include <QMap>
#include <QPainter>
#include <QPixmap>

#include <cstdio>

namespace uishot {

namespace {
QMap<QString, GroupFn>& groups() {
    static QMap<QString, GroupFn> all;
    return all;
}
} // namespace

Registrar::Registrar(const char* name, GroupFn fn) {
    groups().insert(QString::fromLatin1(name), fn);
}

bool save(QWidget* widget, const QDir& folder, const QString& name) {
    if (!widget) {
        std::fprintf(stderr, "uishot: %s was not made\n", qPrintable(name));
        return false;
    }
    QCoreApplication::processEvents();
    const QPixmap shot = widget->grab();
    QPixmap canvas(shot.size() + QSize(40, 40));
    canvas.fill(QColor("#B0B8C0"));
    QPainter painter(&canvas);
    // A shaped window shows only inside its shape; grab() draws the whole rectangle.
    if (!widget->mask().isEmpty())
        painter.setClipRegion(widget->mask().translated(20, 20));
    painter.drawPixmap(20, 20, shot);
    painter.end();
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    if (!canvas.save(path)) {
        std::fprintf(stderr, "uishot: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace uishot

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    initAppResources();
    QStringList args = QCoreApplication::arguments();
    QStringList only;
    for (int i = args.size() - 1; i >= 1; --i) {
        if (args.at(i).startsWith(QStringLiteral("--only="))) {
            only = args.at(i).mid(7).split(QLatin1Char(','), Qt::SkipEmptyParts);
            args.removeAt(i);
        }
    }
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: pelto-uishot OUTPUT_FOLDER [FONT_FAMILY] [--only=GROUP,...]\n");
        return 2;
    }
    QDir folder(args.at(1));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "uishot: cannot make %s\n", qPrintable(args.at(1)));
        return 1;
    }
    QApplication::setFont(QFont(args.size() > 2 ? args.at(2) : QStringLiteral("WenQuanYi Micro Hei"), 10));
    // The program's own style sheet, as the program applies it.
    ThemeStyle::apply(&app);

    bool ok = true;
    const QMap<QString, uishot::GroupFn>& all = uishot::groups();
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        if (!only.isEmpty() && !only.contains(it.key())) {
            continue;
        }
        if (!it.value()(folder)) {
            std::fprintf(stderr, "uishot: group %s failed\n", qPrintable(it.key()));
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
