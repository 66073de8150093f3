#include "designer/toolspage.h"

#include "designer/controltable.h"
#include "qthost/fileencoding.h"

#include <QComboBox>
#include <QDir>
#include <QFile>

namespace morvane {

namespace {

constexpr ControlSpec kControls[] = {
    {"SSPanel14(0)", ControlKind::Panel, 0, 480, 6615, 495, "Printer Setup", true, FontSize::Large},
    {"SSPanel14(1)", ControlKind::Panel, 0, 1320, 6615, 495, "Print Current Form / Screen", true,
        FontSize::Large},
    {"SSCommand1(0)", ControlKind::Command, 120, 2040, 2055, 495, "Add  Shortcut", true,
        FontSize::Medium},
    {"SSCommand1(1)", ControlKind::Command, 2280, 2040, 2055, 495, "Delete Shortcut", true,
        FontSize::Medium},
    {"SSCommand1(2)", ControlKind::Command, 4440, 2040, 2055, 495, "Save Changes", true,
        FontSize::Medium},
    {"Combo3", ControlKind::Combo, 120, 2520, 6375, 360, "Shortcut's", true, FontSize::Medium},
};

} // namespace

void ToolsPage::build(QWidget *page)
{
    buildControls(page, kControls);
}

void ToolsPage::load()
{
    // The shortcut list, from the shortcut file whatever the case of its name.
    auto *shortcuts = control<QComboBox>("Combo3");
    const QStringList files = QDir::current().entryList(QDir::Files);
    for (const QString &name : files) {
        if (name.compare(QStringLiteral("MORV.ini"), Qt::CaseInsensitive) != 0)
            continue;
        QFile file(name);
        if (file.open(QIODevice::ReadOnly)) {
            while (!file.atEnd()) {
                QByteArray line = file.readLine();
                while (line.endsWith('\n') || line.endsWith('\r'))
                    line.chop(1);
                shortcuts->addItem(
                    fromFileBytes(std::string_view(line.constData(), size_t(line.size()))));
            }
        }
        break;
    }
}

} // namespace morvane
