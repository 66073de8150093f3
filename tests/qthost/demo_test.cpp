// The demo host as the README's run command starts it without a display:
// it opens the designer, starts the move mode from the Settings page and
// recolours from the Colors page, and writes the four pictures.
#include "support/filetesting.h"

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

TEST(Demo, WithoutADisplayItWritesItsFourPictures)
{
    morvane::testing::TempDir run;
    QProcess demo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", QString::fromStdString(run.path().string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    demo.setProcessEnvironment(env);
    demo.setWorkingDirectory(QString::fromStdString(run.path().string()));
    const QStringList pictures {"form.png", "designer.png", "move.png", "colors.png"};
    demo.start(MORVANE_DEMO,
        {"--screenshot", pictures[0], "--designer-screenshot", pictures[1], "--move-screenshot",
            pictures[2], "--colors-screenshot", pictures[3]});
    ASSERT_TRUE(demo.waitForFinished(60000));
    EXPECT_EQ(demo.exitStatus(), QProcess::NormalExit) << demo.readAllStandardError().toStdString();
    EXPECT_EQ(demo.exitCode(), 0) << demo.readAllStandardError().toStdString();
    for (const QString &picture : pictures) {
        SCOPED_TRACE(picture.toStdString());
        EXPECT_FALSE(
            QImage(QString::fromStdString((run.path() / picture.toStdString()).string())).isNull());
    }
}

} // namespace
