#include <QApplication>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

// Widget tests run headless: the platform is chosen before QApplication exists.
int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // The tests read the library's English texts and C number formats
    // whatever the machine's language; a test of another language sets it.
    QLocale::setDefault(QLocale::c());
    // What the library keeps in the host's settings (the designer's place)
    // goes to a folder of this run's own, not to the user's settings nor to
    // a file that test programs running at the same time share.
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
