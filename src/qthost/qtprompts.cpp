#include "qthost/qtprompts.h"

#include "prompts/commandline.h"
#include "qthost/fileencoding.h"
#include "qthost/qthostform.h"
#include "qthost/qtunits.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>

namespace morvane {

namespace {

// Every string of the prompts is in the file encoding: the one conversion
// between the core's text and the screen.
QString qs(std::string_view s)
{
    return fromFileBytes(s);
}

// A message box without a title of its own shows the application's name.
QString titleOr(std::string_view title)
{
    return title.empty() ? QApplication::applicationDisplayName() : qs(title);
}

QMessageBox::StandardButton qtButton(Prompts::Answer a)
{
    switch (a) {
    case Prompts::Answer::Ok:
        return QMessageBox::Ok;
    case Prompts::Answer::Cancel:
        return QMessageBox::Cancel;
    case Prompts::Answer::Yes:
        return QMessageBox::Yes;
    case Prompts::Answer::No:
        return QMessageBox::No;
    case Prompts::Answer::Save:
        return QMessageBox::Save;
    case Prompts::Answer::Discard:
        return QMessageBox::Discard;
    }
    return QMessageBox::Ok;
}

} // namespace

QStringList qtNameFilters(std::string_view filter)
{
    const QStringList parts = qs(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        const QString patterns = parts[i + 1]
                                     .split(QLatin1Char(';'), Qt::SkipEmptyParts)
                                     .replaceInStrings(QStringLiteral(" "), QString())
                                     .join(QLatin1Char(' '));
        // Qt reads the patterns from the last parentheses, so a description
        // that already shows them keeps its text without them.
        if (const qsizetype open = description.lastIndexOf(QLatin1Char('('));
            open > 0 && description.endsWith(QLatin1Char(')')))
            description = description.left(open).trimmed();
        filters << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters;
}

Prompts::Answer QtPrompts::messageBox(
    std::string_view text, std::string_view title, Buttons buttons, Answer defaultButton)
{
    QMessageBox::StandardButtons qtButtons = QMessageBox::Ok;
    switch (buttons) {
    case Buttons::Ok:
        break;
    case Buttons::OkCancel:
        qtButtons = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case Buttons::YesNo:
        qtButtons = QMessageBox::Yes | QMessageBox::No;
        break;
    case Buttons::YesNoCancel:
        qtButtons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    case Buttons::SaveDiscardCancel:
        qtButtons = QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel;
        break;
    }
    QMessageBox box(QMessageBox::NoIcon, titleOr(title), qs(text), qtButtons, m_parent);
    // A message may quote a form's, a layout's or a database's text: shown as
    // it is, never as HTML that would load what it names.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(qtButton(defaultButton));
    switch (box.exec()) {
    case QMessageBox::Cancel:
        return Answer::Cancel;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Save:
        return Answer::Save;
    case QMessageBox::Discard:
        return Answer::Discard;
    default:
        return Answer::Ok;
    }
}

namespace {

// An input box whose prompt is shown as plain text, as a message is.
std::string askForText(QWidget *parent, const QString &title, const QString &prompt,
    QLineEdit::EchoMode echo, const QString &defaultText)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(prompt);
    for (QLabel *label : dialog.findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    dialog.setTextEchoMode(echo);
    dialog.setTextValue(defaultText);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return toFileBytes(dialog.textValue());
}

} // namespace

std::string QtPrompts::inputBox(
    std::string_view prompt, std::string_view title, std::string_view defaultText)
{
    return askForText(m_parent, titleOr(title), qs(prompt), QLineEdit::Normal, qs(defaultText));
}

std::string QtPrompts::passwordBox(std::string_view prompt, std::string_view title)
{
    return askForText(m_parent, titleOr(title), qs(prompt), QLineEdit::Password, QString());
}

std::optional<std::uint32_t> QtPrompts::chooseColor(std::uint32_t initial)
{
    const QColor chosen
        = QColorDialog::getColor(numberToColor(initial & 0xFFFFFF).value_or(Qt::black), m_parent);
    if (!chosen.isValid())
        return std::nullopt;
    return std::uint32_t(colorToNumber(chosen));
}

std::optional<std::string> QtPrompts::openFile(const FileDialogRequest &request)
{
    return fileDialog(&QFileDialog::getOpenFileName, request);
}

std::optional<std::string> QtPrompts::saveFile(const FileDialogRequest &request)
{
    return fileDialog(&QFileDialog::getSaveFileName, request);
}

std::optional<std::string> QtPrompts::fileDialog(
    FileDialogFunction dialog, const FileDialogRequest &request)
{
    const QString start = request.directory.empty()
        ? qs(request.fileName)
        : qs(request.directory) + QLatin1Char('/') + qs(request.fileName);
    // A caller that keeps a copy of the file it proposes asks its own question.
    const QFileDialog::Options options
        = request.confirmOverwrite ? QFileDialog::Options() : QFileDialog::DontConfirmOverwrite;
    const QString file = dialog(m_parent, qs(request.title), start,
        qtNameFilters(request.filter).join(QStringLiteral(";;")), nullptr, options);
    if (file.isEmpty())
        return std::nullopt;
    return toFileBytes(file);
}

Status QtPrompts::printerSetup()
{
    // The printer that printing the form uses, not one of the dialog's own:
    // what the user sets up here is what the next print goes to.
    QPrintDialog dialog(&QtHostForm::printer(), m_parent);
    dialog.setWindowTitle(QCoreApplication::translate("morvane::QtPrompts", "Printer Setup"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile);
    // The dialog confirms a set-up here; it prints nothing itself.
    if (auto *buttons = dialog.findChild<QDialogButtonBox *>())
        if (QPushButton *ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QCoreApplication::translate("morvane::QtPrompts", "OK"));
    dialog.exec();
    return {};
}

Status QtPrompts::startProgram(std::string_view commandLine)
{
    // The line arrives in the file encoding; whether it names a file is asked
    // of the file system in its own encoding.
    const QByteArray line = QFile::encodeName(qs(commandLine));
    const ProgramCommand command
        = programCommand(std::string_view(line.constData(), size_t(line.size())));
    if (command.program.empty())
        return errors::fileNotFound();
    QStringList arguments;
    for (const std::string &argument : command.arguments)
        arguments << QFile::decodeName(QByteArray::fromStdString(argument));
    const QString program = QFile::decodeName(QByteArray::fromStdString(command.program));
    if (!QProcess::startDetached(program, arguments))
        return errors::withDetail(errors::fileNotFound(), toFileBytes(program));
    return {};
}

} // namespace morvane
