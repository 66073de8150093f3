// The pieces of the Qt prompts that need no screen (the file dialog filter,
// starting a program that is not there), and the master password's questions
// and the printer set-up answered in real dialogs.
#include "qthost/qtprompts.h"

#include "layout/savecontroller.h"
#include "qthost/fileencoding.h"
#include "qthost/qthostform.h"
#include "session/designstate.h"
#include "settings/settings.h"
#include "support/filetesting.h"
#include "support/recordingindicator.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(QtPrompts, FilterPairsBecomeQtNameFilters)
{
    struct Case
    {
        const char *filter;
        QStringList expected;
    } cases[] = {
        {"Initialize (*.ini)|*.ini|All MORV File Types(*.ini;*.sav;*.def;*.in2)|*.ini;*.sav;*.def;"
         "*.in2|All files (*.*)|*.*",
            {"Initialize (*.ini)", "All MORV File Types (*.ini *.sav *.def *.in2)",
                "All files (*.*)"}},
        {"Pictures|*.bmp; *.png", {"Pictures (*.bmp *.png)"}},
        // A description without its pattern is dropped.
        {"Text (*.txt)|*.txt|Orphan", {"Text (*.txt)"}},
        {"", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(qtNameFilters(c.filter), c.expected);
    }
}

TEST(QtPrompts, StartingNothingOrAMissingProgramFails)
{
    QtPrompts prompts;
    EXPECT_EQ(prompts.startProgram("").error().number(), errors::FileNotFound);
    EXPECT_EQ(
        prompts.startProgram("/nonexistent/program --flag").error().number(), errors::FileNotFound);
}

// A shortcut line arrives in the file encoding; whether it names a file is
// asked in the file system's. The file here cannot run (not executable), so
// the message shows which program was tried: the whole path, blank and
// accents included, rather than its first word.
TEST(QtPrompts, AShortcutNamingAFileIsTriedWholeInEitherEncoding)
{
    const std::string keptEncoding = settings().fileEncoding;
    testing::TempDir folder;
    const QString path = QString::fromStdString((folder.path() / "Outils \u00e9t\u00e9").string());
    QDir().mkpath(path);
    const QString program = path + QStringLiteral("/r\u00e9sum\u00e9");
    QFile file(program);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    for (const char *encoding : {"UTF-8", "Windows-1252"}) {
        SCOPED_TRACE(encoding);
        settings().fileEncoding = encoding;
        QtPrompts prompts;
        const Status started = prompts.startProgram(toFileBytes(program));
        ASSERT_FALSE(started);
        EXPECT_EQ(started.error().description(), "File not found: " + toFileBytes(program));
    }
    settings().fileEncoding = keptEncoding;
}

// Answers every input dialog that opens with one text, noting how it shows
// the typing and what it asks.
class DialogAnswerer
{
public:
    explicit DialogAnswerer(QString answer)
        : m_answer(std::move(answer))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            echoModes.push_back(dialog->textEchoMode());
            questions.push_back(dialog->labelText());
            dialog->setTextValue(m_answer);
            dialog->accept();
        });
        m_timer.start(5);
    }

    std::vector<QLineEdit::EchoMode> echoModes;
    QStringList questions;

private:
    QString m_answer;
    QTimer m_timer;
};

// The new master password of the first save is asked twice with the typing
// hidden, and is the same password that the password box passes on later
// (the designer converts its text with toFileBytes), whatever the file
// encoding: set through the input box as UTF-8, a non-ASCII password did not
// match when the files are Windows-1252.
TEST(QtPrompts, FirstSavePasswordIsHiddenAndMatchesThePasswordBox)
{
    const std::string keptEncoding = settings().fileEncoding;
    const std::filesystem::path keptFolder = settings().windowsDirectory;
    const QString typed
        = QStringLiteral("P\u00e4sswort\u20ac"); // "Pässwort€", both in Windows-1252
    for (const char *encoding : {"UTF-8", "Windows-1252"}) {
        SCOPED_TRACE(encoding);
        settings().fileEncoding = encoding;
        testing::TempDir folder;
        settings().windowsDirectory = folder.path();
        QtPrompts prompts;
        testing::RecordingIndicator indicator;
        DesignState state; // no form: the save stops after the setup
        DialogAnswerer answerer(typed);
        std::string entry = "not compared on this path";
        (void)SaveController(state, prompts, indicator, {}, defaultFileLayer()).run(entry);

        EXPECT_EQ(answerer.echoModes,
            (std::vector<QLineEdit::EchoMode> {QLineEdit::Password, QLineEdit::Password}));
        EXPECT_EQ(answerer.questions,
            (QStringList {QStringLiteral("Please enter the new master password."),
                QStringLiteral("Please reenter master password so that you will be sure you "
                               "entered it correctly.")}));
        MasterPassword password(defaultFileLayer(), folder / "Watchdog.exe", "nopwd");
        const std::optional<SecretText> line = password.readFirstLine();
        ASSERT_TRUE(line);
        EXPECT_EQ(password.check(toFileBytes(typed), line->view()), MasterPassword::Verdict::Match);
    }
    settings().fileEncoding = keptEncoding;
    settings().windowsDirectory = keptFolder;
}

// As first built, the set-up dialog configured a printer of its own that was
// thrown away, so printing never used what the user set up.
TEST(QtPrompts, PrinterSetupConfiguresThePrinterTheFormPrintsOn)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("set up.pdf");
    QtPrompts prompts;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Printer Setup");
        auto *file = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
        ASSERT_NE(file, nullptr);
        file->setText(pdf);
        dialog->accept();
    });
    ASSERT_TRUE(prompts.printerSetup());

    QWidget window;
    window.setObjectName(QStringLiteral("Orders"));
    window.resize(200, 100);
    new QLabel(QStringLiteral("Customer"), &window);
    QtHostForm form(&window);
    ASSERT_TRUE(form.printForm());
    QFile printed(pdf);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(printed.read(5) == "%PDF-");
    QtHostForm::printer().setOutputFileName({});
}

// The save asks its own question about an existing file, so the dialog asks
// none when told not to (and does by default, for every other caller).
TEST(QtPrompts, TheSaveDialogAsksAboutAnExistingFileOnlyWhenTold)
{
    QTemporaryDir dir;
    QFile existing(dir.filePath("orders.ini"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    QtPrompts prompts;
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "confirming" : "not confirming");
        FileDialogRequest request;
        request.directory = toFileBytes(dir.path());
        request.fileName = "orders.ini";
        request.filter = "Initialize (*.ini)|*.ini";
        request.confirmOverwrite = confirm;
        bool asked = false;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->testOption(QFileDialog::DontConfirmOverwrite), !confirm);
            if (confirm) {
                dialog->reject();
                return;
            }
            // Accepting the existing file shows no question on top of the dialog.
            QTimer::singleShot(0, dialog, [&, dialog] {
                auto *question = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                asked = question != nullptr;
                if (!asked)
                    return;
                question->reject(); // No: back to the file dialog, which then closes
                QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
            });
            static_cast<QDialog *>(dialog)->accept();
        });
        const std::optional<std::string> chosen = prompts.saveFile(request);
        if (confirm)
            continue;
        EXPECT_FALSE(asked);
        ASSERT_TRUE(chosen);
        EXPECT_EQ(fromFileBytes(*chosen), existing.fileName());
    }
}

// A message or a question can quote a layout's or a database's text (a
// RecordSource, a caption): the box shows it as written, never as HTML that
// would load the image it names.
TEST(QtPrompts, MessagesAndQuestionsShowTheirTextAsWritten)
{
    const std::string text = "Data1: <img src='/dev/zero'><b>Orders</b>";
    QtPrompts prompts;
    QStringList shown;
    std::vector<Qt::TextFormat> formats;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box || !box->isVisible())
            return;
        for (QLabel *label : box->findChildren<QLabel *>())
            if (label->text().contains("Data1")) {
                shown << label->text();
                formats.push_back(label->textFormat());
            }
        if (auto *dialog = qobject_cast<QDialog *>(box))
            dialog->reject();
    });
    answer.start(5);
    prompts.messageBox(text, "Morvane", Prompts::Buttons::Ok, Prompts::Answer::Ok);
    (void)prompts.inputBox(text, "Morvane", "");
    (void)prompts.passwordBox(text, "Morvane");
    EXPECT_EQ(shown, QStringList(3, QString::fromStdString(text)));
    EXPECT_EQ(formats, std::vector<Qt::TextFormat>(3, Qt::PlainText));
}

} // namespace
} // namespace morvane
