#pragma once

#include "prompts/prompts.h"

#include <QFileDialog>
#include <QString>
#include <QStringList>

class QWidget;

namespace morvane {

// The modal questions as Qt dialogs, parented to `parent` when it is set.
// Texts cross between the core and the screen through fileencoding only.
class QtPrompts : public Prompts
{
public:
    explicit QtPrompts(QWidget *parent = nullptr)
        : m_parent(parent)
    {
    }
    void setParent(QWidget *parent) { m_parent = parent; }

    Answer messageBox(std::string_view text, std::string_view title, Buttons buttons,
        Answer defaultButton) override;
    std::string inputBox(
        std::string_view prompt, std::string_view title, std::string_view defaultText) override;
    std::string passwordBox(std::string_view prompt, std::string_view title) override;
    std::optional<std::uint32_t> chooseColor(std::uint32_t initial) override;
    std::optional<std::string> openFile(const FileDialogRequest &request) override;
    std::optional<std::string> saveFile(const FileDialogRequest &request) override;
    Status printerSetup() override;
    Status startProgram(std::string_view commandLine) override;

private:
    using FileDialogFunction = QString (*)(QWidget *, const QString &, const QString &,
        const QString &, QString *, QFileDialog::Options);
    std::optional<std::string> fileDialog(
        FileDialogFunction dialog, const FileDialogRequest &request);

    QWidget *m_parent;
};

// "Desc|pattern;pattern|Desc|pattern" as a Qt name filter list
// ("Desc (pattern pattern)"), one filter per pair.
QStringList qtNameFilters(std::string_view filter);

} // namespace morvane
