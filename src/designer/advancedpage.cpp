#include "designer/advancedpage.h"

#include "designer/controlcreation.h"
#include "designer/controltable.h"
#include "designer/datacommands.h"
#include "designer/designerwindow.h"
#include "generator/clock.h"
#include "generator/generator.h"
#include "hostmodel/hostform.h"
#include "qthost/fileencoding.h"
#include "session/designstate.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>

namespace morvane {

namespace {

constexpr ControlSpec kControls[] = {
    {"Label5(0)", ControlKind::Label, 45, 360, 2070, 360,
        QT_TRANSLATE_NOOP("morvane::DesignerControls", "Create New Controls"), true,
        FontSize::Medium},
    {"Combo2", ControlKind::Combo, 2160, 360, 1845, 315,
        QT_TRANSLATE_NOOP("morvane::DesignerControls", "Available Controls"), true,
        FontSize::Medium},
    {"Label5(1)", ControlKind::Label, 4050, 360, 1305, 360,
        QT_TRANSLATE_NOOP("morvane::DesignerControls", "Tab Name(#)"), true, FontSize::Medium},
    {"Tabnam", ControlKind::EditCombo, 5400, 360, 1170, 315, "", true, FontSize::Medium},
    {"SSPanel6", ControlKind::Panel, 120, 840, 3180, 375,
        QT_TRANSLATE_NOOP("morvane::DesignerControls", "Create New Data Base Field"), true,
        FontSize::Small},
    {"SSPanel12(0)", ControlKind::Panel, 3360, 840, 3180, 375,
        QT_TRANSLATE_NOOP("morvane::DesignerControls", "Build Source Code"), true, FontSize::Small},
    {"Label4(0)", ControlKind::Label, 195, 1350, 2100, 300,
        QT_TRANSLATE_NOOP("morvane::DesignerControls", "Field Data Type"), false, FontSize::Medium},
    {"dbType", ControlKind::EditCombo, 2370, 1350, 1815, 315, "", false, FontSize::Medium},
    {"Label4(1)", ControlKind::Label, 195, 1755, 1935, 300,
        QT_TRANSLATE_NOOP("morvane::DesignerControls", "New Field Name"), false, FontSize::Medium},
    {"dbname", ControlKind::Edit, 2370, 1785, 1830, 285, "", false, FontSize::Medium},
    {"Label4(2)", ControlKind::Label, 1185, 2160, 750, 300,
        QT_TRANSLATE_NOOP("morvane::DesignerControls", "Size"), false, FontSize::Medium},
    {"dbsize", ControlKind::Edit, 2370, 2205, 615, 285, "", false, FontSize::Medium},
    {"ok", ControlKind::Button, 3150, 2175, 1245, 375,
        QT_TRANSLATE_NOOP("morvane::DesignerControls", "Apply"), false, FontSize::Medium},
    {"Label7(0)", ControlKind::Label, 1440, 1320, 4995, 255,
        QT_TRANSLATE_NOOP("morvane::DesignerControls", "Label7"), false, FontSize::Small, White},
    {"Label7(1)", ControlKind::Label, 1440, 1800, 4995, 255,
        QT_TRANSLATE_NOOP("morvane::DesignerControls", "Label7"), false, FontSize::Small, White},
    {"SSPanel12(1)", ControlKind::Panel, 120, 2640, 6375, 375,
        QT_TRANSLATE_NOOP("morvane::DesignerControls", "Rebuild Default Properties File for Form"),
        true, FontSize::Small},
};

} // namespace

void AdvancedPage::build(QWidget *page)
{
    m_page = page;
    buildControls(page, kControls);
    connect(control<QPushButton>("SSPanel12(1)"), &QPushButton::clicked, this, [this] {
        state().saveMode = BuildDefaultMode;
        m_window.showPasswordPrompt();
    });
    connect(control<QPushButton>("SSPanel12(0)"), &QPushButton::clicked, this,
        &AdvancedPage::buildSourceCode);
    connect(control<QPushButton>("ok"), &QPushButton::clicked, this, &AdvancedPage::okClicked);
    connect(control<QPushButton>("SSPanel6"), &QPushButton::clicked, this,
        [this] { showNewFieldControls(m_page, state(), prompts()); });
    connect(control<QComboBox>("dbType"), &QComboBox::activated, this,
        [this] { fieldTypeChosen(m_page); });
    // A pick (a click on an entry, or Enter) creates; browsing the closed box does not.
    connect(control<QComboBox>("Combo2"), &QComboBox::activated, this,
        &AdvancedPage::createChosenControl);
    // A page picked from the list leaves its marker in the box, without its caption.
    auto *tabs = control<QComboBox>("Tabnam");
    connect(tabs, &QComboBox::activated, this, [tabs](int i) {
        if (const QVariant marker = tabs->itemData(i); marker.isValid())
            tabs->setEditText(marker.toString());
    });
}

void AdvancedPage::load()
{
    HostForm &form = *state().targetForm;
    // The rebuild command names the form whose defaults it rebuilds.
    auto *rebuild = control<QPushButton>("SSPanel12(1)");
    rebuild->setText(wholeCaption(rebuild) + QLatin1Char(':') + fromFileBytes(form.formName()));
    fitCaption(rebuild);

    fillFieldTypes(m_page);
    // Every control array (its element 0) can have new elements created.
    auto *arrays = control<QComboBox>("Combo2");
    for (const std::string &name : controlArraysOf(form, state().lastControlIndex))
        arrays->addItem(fromFileBytes(name));
    fillTabPages();
}

// The pages of the form's tab strips, by marker and caption; the box still
// takes any text, and keeps the one it holds.
void AdvancedPage::fillTabPages()
{
    auto *tabs = control<QComboBox>("Tabnam");
    const QString typed = tabs->currentText();
    tabs->clear();
    tabs->addItem(QString());
    for (const TabPageChoice &page : tabPagesOf(*state().targetForm, state().lastControlIndex)) {
        const QString marker = fromFileBytes(page.marker);
        const QString caption = fromFileBytes(page.caption);
        tabs->addItem(caption.isEmpty() ? marker : marker + QLatin1Char(' ') + caption, marker);
    }
    tabs->setEditText(typed);
    tabs->view()->setMinimumWidth(tabs->view()->sizeHintForColumn(0) + 24);
}

void AdvancedPage::createChosenControl()
{
    // A page's entry typed or left whole in the box stands for its marker.
    auto *tabs = control<QComboBox>("Tabnam");
    QString text = tabs->currentText();
    if (const int i = tabs->findText(text); i >= 0 && tabs->itemData(i).isValid())
        text = tabs->itemData(i).toString();
    const std::string tab = toFileBytes(text);
    // A new tab strip's pages are offered at once.
    if (createControl(state(), toFileBytes(control<QComboBox>("Combo2")->currentText()), tab))
        fillTabPages();
}

void AdvancedPage::buildSourceCode()
{
    for (const char *name : {"Label4(0)", "Label4(1)", "ok", "dbType", "dbname"})
        if (auto *w = control<QWidget>(name))
            w->hide();
    const GeneratorFiles files = askGeneratorFiles(prompts());
    auto *description = control<QLabel>("Label7(0)");
    auto *templ = control<QLabel>("Label7(1)");
    // File names, shown as they are.
    description->setTextFormat(Qt::PlainText);
    templ->setTextFormat(Qt::PlainText);
    description->setText(fromFileBytes(files.descriptionFile));
    templ->setText(fromFileBytes(files.templateFile));
    // A long path keeps the font at large sizes and ends in an ellipsis,
    // whole in its tip; Apply takes it whole.
    fitCaption(description);
    fitCaption(templ);
    description->show();
    templ->show();
    control<QWidget>("ok")->show();
}

void AdvancedPage::okClicked()
{
    auto *description = control<QLabel>("Label7(0)");
    // With the generator's file names hidden, Apply belongs to the new database field.
    if (description->isHidden()) {
        if (applyNewField(m_page, *state().targetForm, state(), prompts()))
            m_window.closeWindow(QDialog::Accepted);
        return;
    }
    GeneratorRequest request;
    request.descriptionFile = toFileBytes(wholeCaption(description));
    request.templateFile = toFileBytes(wholeCaption(control<QLabel>("Label7(1)")));
    request.directory = state().startDirectory;
    request.setMousePointer = [this](int pointer) {
        if (pointer == 11)
            m_window.setCursor(Qt::WaitCursor);
        else
            m_window.unsetCursor();
    };
    (void)generateSource(request, prompts(), SystemClock());
}

} // namespace morvane
