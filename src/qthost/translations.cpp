#include "qthost/translations.h"

#include "hostmodel/translation.h"
#include "qthost/fileencoding.h"
#include "settings/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace morvane {

namespace {

// The core's shown texts go through Qt's translators, as tr() does. A text
// no translation knows stays as it is: the English source texts are ASCII,
// the same in every file encoding, and anything else is a text the core
// holds already in the file encoding (a message translated as it was made,
// a name from a file), which read as UTF-8 would lose its characters.
std::string translateForCore(const char *context, const char *text)
{
    const QString shown = QCoreApplication::translate(context, text);
    if (shown == QString::fromUtf8(text))
        return text;
    return toFileBytes(shown);
}

[[maybe_unused]] const bool g_translatorRegistered = [] {
    setTextTranslator(&translateForCore);
    return true;
}();

struct InstalledTranslation
{
    QPointer<QTranslator> translator;
    QString key; // the languages and folders it was loaded for
    QString file;
};

InstalledTranslation &installed()
{
    static InstalledTranslation translation;
    return translation;
}

QStringList translationFolders()
{
    QStringList folders;
    if (!settings().translationsDirectory.empty())
        folders << QString::fromStdString(settings().translationsDirectory.string());
    folders << QStringLiteral(MORVANE_TRANSLATIONS_INSTALL_DIR);
    // Programs run from the build tree (the tests, the demo) find the files
    // the build made there.
    folders << QStringLiteral(MORVANE_TRANSLATIONS_BUILD_DIR);
    return folders;
}

} // namespace

QString installTranslations()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return {};
    const QLocale locale;
    const QStringList folders = translationFolders();
    InstalledTranslation &current = installed();
    const QString key = locale.uiLanguages().join(QLatin1Char(',')) + QLatin1Char('|')
        + folders.join(QLatin1Char('|'));
    // Loaded, or found missing, for these languages and folders already.
    if (current.key == key && (current.file.isEmpty() || current.translator))
        return current.file;
    if (current.translator) {
        QCoreApplication::removeTranslator(current.translator);
        delete current.translator;
    }
    current = {nullptr, key, QString()};
    auto translator = std::make_unique<QTranslator>(application);
    for (const QString &folder : folders)
        if (translator->load(locale, QStringLiteral("morvane"), QStringLiteral("_"), folder)) {
            current.file = translator->filePath();
            current.translator = translator.release();
            QCoreApplication::installTranslator(current.translator);
            break;
        }
    return current.file;
}

} // namespace morvane
