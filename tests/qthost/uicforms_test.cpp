// A .ui file read as this Qt version's form compiler reads it: the same form
// compiled by uic (at build time, ui_scoped.h) and read by the library (and
// by the command-line tool) give the same dump, scoped enumerator names
// ("QDialogButtonBox::StandardButton::Apply") included; a name the property
// lacks is left out with a warning.
#include "layout/dumpwriter.h"
#include "qthost/formloader.h"
#include "qthost/qthostform.h"
#include "ui_scoped.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace morvane {
namespace {

const QString Scoped = QStringLiteral(MORVANE_TEST_DATA "/ui/scoped.ui");

std::string compiledDump()
{
    QDialog dialog;
    Ui::ScopedDialog ui;
    ui.setupUi(&dialog);
    return fullDumpOf(QtHostForm::forWidget(&dialog));
}

struct ToolRun
{
    int exitCode;
    std::string out;
    std::string err;
};

ToolRun dumpWithTheTool(const QString &ui)
{
    QProcess p;
    p.start(MORVANE_TOOL, {QStringLiteral("dump"), ui});
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), p.readAllStandardOutput().toStdString(),
        p.readAllStandardError().toStdString()};
}

TEST(UicForms, TheLibraryReadsAFormAsUicCompilesIt)
{
    const std::string compiled = compiledDump();
    std::unique_ptr<QWidget> read(loadUiForm(Scoped));
    ASSERT_TRUE(read);
    EXPECT_EQ(fullDumpOf(QtHostForm::forWidget(read.get())), compiled);
    auto *buttons = read->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->standardButtons(),
        QDialogButtonBox::Apply | QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
    EXPECT_EQ(
        read->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->echoMode(), QLineEdit::Password);

    const ToolRun tool = dumpWithTheTool(Scoped);
    EXPECT_EQ(tool.exitCode, 0) << tool.err;
    EXPECT_EQ(tool.out, compiled);
    EXPECT_EQ(tool.err.find("left out"), std::string::npos) << tool.err;
}

// Names that the property's enumeration lacks are dropped one by one, each
// with a line on stderr; the rest of the set still applies.
TEST(UicForms, ANameThePropertyLacksIsLeftOutWithAWarning)
{
    QFile source(Scoped);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(source.readAll());
    text.replace(QStringLiteral("QDialogButtonBox::StandardButton::Cancel|"),
        QStringLiteral("QDialogButtonBox::StandardButton::Cancel|QDialogButtonBox::"
                       "StandardButton::Bogus|"));
    text.replace(QStringLiteral("QLineEdit::EchoMode::Password"),
        QStringLiteral("QLineEdit::EchoMode::Secret"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bogus.ui"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text.toUtf8());
    out.close();

    const ToolRun tool = dumpWithTheTool(path);
    EXPECT_EQ(tool.exitCode, 0) << tool.err;
    for (const char *warning :
        {"standardButtons of QDialogButtonBox \"buttonBox\": "
         "\"QDialogButtonBox::StandardButton::Bogus\" is no StandardButtons and is left out",
            "echoMode of QLineEdit \"lineEdit\": \"QLineEdit::EchoMode::Secret\" is no EchoMode "
            "and is left out"})
        EXPECT_NE(tool.err.find(warning), std::string::npos) << tool.err;

    std::unique_ptr<QWidget> read(loadUiForm(path));
    ASSERT_TRUE(read);
    auto *buttons = read->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    EXPECT_EQ(buttons->standardButtons(),
        QDialogButtonBox::Apply | QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
    EXPECT_EQ(buttons->buttons().size(), 3);
    EXPECT_EQ(
        read->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->echoMode(), QLineEdit::Normal);
}

// Elements this version's loader does not know, wherever a newer Designer
// put them (under <ui>, in a widget, a layout and its items, a list's item,
// as a property's value), are left out one by one with a line on stderr;
// the rest of the form loads as the form compiler reads it.
TEST(UicForms, ElementsTheLoaderDoesNotKnowAreLeftOutAtAnyDepth)
{
    const QString path = QStringLiteral(MORVANE_TEST_DATA "/layouts/newerelements.ui");
    const ToolRun tool = dumpWithTheTool(path);
    EXPECT_EQ(tool.exitCode, 0) << tool.err;
    for (const char *element :
        {"<legal>", "<hologram>", "<provenance>", "<margins>", "<note>", "<badge>", "<anchor>"})
        EXPECT_NE(tool.err.find(std::string("the element ") + element + " is left out"),
            std::string::npos)
            << element << "\n"
            << tool.err;

    QString error;
    std::unique_ptr<QWidget> read(loadUiForm(path, nullptr, &error));
    ASSERT_TRUE(read) << error.toStdString();
    EXPECT_EQ(read->findChild<QLineEdit *>(QStringLiteral("first"))->text(), "kept");
    auto *choices = read->findChild<QListWidget *>(QStringLiteral("choices"));
    ASSERT_TRUE(choices);
    ASSERT_EQ(choices->count(), 1);
    EXPECT_EQ(choices->item(0)->text(), "One");
    EXPECT_TRUE(read->toolTip().isEmpty());
    EXPECT_EQ(read->layout()->objectName(), "column");
}

} // namespace
} // namespace morvane
