// Every standard Qt widget class a form may hold, through the designer's
// property grid: each row shows the widget's real value, an edit of it
// changes the live widget, and the change survives a save and a restart of
// the form. One table over the classes; the rows are those the grid lists.
#include "designer/propertycatalogue.h"
#include "designer/propertyediting.h"
#include "designer/propertyselection.h"
#include "formsaving.h"
#include "layout/layoutreader.h"
#include "layout/saveengine.h"
#include "prompts/scriptedprompts.h"
#include "qthost/fileencoding.h"
#include "qthost/qthostform.h"
#include "session/designstate.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QDateTimeEdit>
#include <QDial>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeySequenceEdit>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>

namespace morvane {
namespace {

// A dialog holding one widget of every standard class, placed by hand (no
// layout), each with a value of its own.
std::unique_ptr<QWidget> standardDialog()
{
    auto form = std::make_unique<QWidget>();
    form->setObjectName(QStringLiteral("StandardDialog"));
    form->resize(900, 700);
    int slot = 0;
    auto place = [&](QWidget *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        w->setGeometry(10 + (slot % 4) * 220, 10 + (slot / 4) * 90, 200, 70);
        ++slot;
        return w;
    };
    QWidget *f = form.get();
    place(new QLabel(QStringLiteral("A label"), f), "label");
    place(new QPushButton(QStringLiteral("Push"), f), "pushButton");
    place(new QToolButton(f), "toolButton");
    place(new QCommandLinkButton(QStringLiteral("Link"), f), "commandLinkButton");
    auto *check = new QCheckBox(QStringLiteral("Check"), f);
    check->setChecked(true);
    place(check, "checkBox");
    place(new QRadioButton(QStringLiteral("Radio"), f), "radioButton");
    place(new QGroupBox(QStringLiteral("Group"), f), "groupBox");
    place(new QLineEdit(QStringLiteral("*line"), f), "lineEdit");
    place(new QTextEdit(f), "textEdit");
    place(new QPlainTextEdit(f), "plainTextEdit");
    auto *combo = new QComboBox(f);
    combo->setEditable(true);
    combo->addItems({QStringLiteral("one"), QStringLiteral("two")});
    place(combo, "comboBox");
    place(new QFontComboBox(f), "fontComboBox");
    auto *list = new QListWidget(f);
    list->addItems({QStringLiteral("first"), QStringLiteral("second")});
    place(list, "listWidget");
    auto *scroll = new QScrollBar(Qt::Horizontal, f);
    scroll->setValue(10);
    place(scroll, "horizontalScrollBar");
    auto *slider = new QSlider(Qt::Horizontal, f);
    slider->setValue(30);
    place(slider, "horizontalSlider");
    auto *dial = new QDial(f);
    dial->setValue(40);
    place(dial, "dial");
    auto *spin = new QSpinBox(f);
    spin->setValue(25);
    place(spin, "spinBox");
    auto *dspin = new QDoubleSpinBox(f);
    dspin->setValue(2.5);
    place(dspin, "doubleSpinBox");
    place(new QDateTimeEdit(f), "dateTimeEdit");
    auto *progress = new QProgressBar(f);
    progress->setValue(24);
    place(progress, "progressBar");
    auto *tabs = new QTabWidget(f);
    tabs->addTab(new QWidget, QStringLiteral("First"));
    tabs->addTab(new QWidget, QStringLiteral("Second"));
    place(tabs, "tabWidget");
    auto *table = new QTableWidget(2, 2, f);
    table->setHorizontalHeaderLabels({QStringLiteral("A"), QStringLiteral("B")});
    place(table, "tableWidget");
    place(new QTreeWidget(f), "treeWidget");
    place(new QFrame(f), "frame");
    place(new QLCDNumber(f), "lcdNumber");
    place(new QCalendarWidget(f), "calendarWidget");
    place(new QKeySequenceEdit(f), "keySequenceEdit");
    return form;
}

// Rows the grid lists that the layout file keeps no line for, on purpose:
// the name and the element number say which control a record is; Enabled and
// DragMode are the running application's (the move mode arms DragMode); a
// grid cell's value and a list box's chosen line are data, not layout.
bool notInTheFile(const std::string &control, std::string_view row)
{
    return row == "Name" || row == "Index" || row == "Enabled" || row == "DragMode"
        || row == "ColumnS(Cycle).Value" || row == "ColumnS(Cycle).Text"
        || (control == "listWidget" && row == "Text");
}

// Rows that show what Qt computes from other values, not a value of their own.
bool computed(std::string_view row)
{
    return row == "ColumnS(Cycle).ColIndex" || row == "ColumnS(Cycle).Left";
}

// Rows edited through a dialog (a picture file), not by typing or choosing.
bool editedByADialog(std::string_view type)
{
    return type == "Picture" || type == "File";
}

// A value different from the one shown that the row's editor can give.
struct Edit
{
    enum class By { Text, Dropdown, Color } by;
    std::string text;
    std::uint32_t color = 0;
};

std::string numberPlus(const std::string &shown, double step)
{
    return std::to_string(std::lround(std::atof(shown.c_str()) + step));
}

std::vector<Edit> editsFor(const GridRow &row)
{
    const std::string name(row.name);
    const std::string shown = row.value;
    if (row.type == "Color" || name == "BackColor" || name == "ForeColor")
        return {{Edit::By::Color, {}, shown == "1193046" ? 6636321u : 1193046u}};
    if (row.type == "Boolean")
        return {{Edit::By::Dropdown, shown == "True" ? "False" : "True"}};
    // A dropdown that lists a database's fields takes a typed name as well.
    if (name == "DataField" || name == "ColumnS(Cycle).DataField")
        return {{Edit::By::Dropdown, "Customer"}};
    std::vector<Edit> edits;
    if (name == "Font")
        return {{Edit::By::Dropdown, shown == "DejaVu Serif" ? "DejaVu Sans" : "DejaVu Serif"}};
    for (std::string_view item : valueList(name))
        if (!item.starts_with(shown))
            edits.push_back({Edit::By::Dropdown, std::string(item)});
    if (!edits.empty())
        return edits;
    if (name == "Left" || name == "Top" || name == "Width" || name == "Height")
        return {{Edit::By::Text, numberPlus(shown, 150)}};
    if (name == "FontName")
        return {{Edit::By::Text, shown == "DejaVu Serif" ? "DejaVu Sans" : "DejaVu Serif"}};
    if (name == "FontSize")
        return {{Edit::By::Text, shown == "14" ? "12" : "14"}};
    if (name == "Value") {
        if (shown == "True" || shown == "False")
            return {{Edit::By::Text, shown == "True" ? "False" : "True"}};
        // A check box takes 0, 1 or 2; the others a number of their range.
        return {{Edit::By::Text, shown == "1" ? "2" : "1"}, {Edit::By::Text, numberPlus(shown, 1)}};
    }
    if (name == "TabIndex" || name == "Tab")
        return {{Edit::By::Text, shown == "0" ? "1" : "0"}};
    if (name == "MaxLength")
        return {{Edit::By::Text, "12"}};
    if (name == "Password Char")
        return {{Edit::By::Text, shown == "*" ? "#" : "*"}};
    if (name == "Text")
        return {{Edit::By::Text, "typed"}, {Edit::By::Text, "first"}, {Edit::By::Text, "two"}};
    if (shown == "True" || shown == "False")
        return {{Edit::By::Text, shown == "True" ? "False" : "True"}};
    // A number: a step of 150 twips (10 pixels) changes any size or place.
    char *end = nullptr;
    const double number = std::strtod(shown.c_str(), &end);
    if (!shown.empty() && end && *end == '\0')
        return {{Edit::By::Text, numberPlus(shown, std::fabs(number) >= 150 ? 150 : 1)}};
    return {{Edit::By::Text, shown + " edited"}};
}

Status commit(HostForm &form, const DesignState &state, const GridRow &row, const Edit &edit)
{
    switch (edit.by) {
    case Edit::By::Color:
        return commitColor(form, state, row.name, edit.color);
    case Edit::By::Dropdown:
        return commitDropdown(form, state, row.name, row.type, edit.text);
    case Edit::By::Text:
        return commitText(form, state, row.name, edit.text);
    }
    return {};
}

// The grid of every control: control name -> row name -> value text.
using Grids = std::map<std::string, std::map<std::string, std::string>>;

Grids gridsOf(HostForm &form)
{
    Grids grids;
    DesignState state;
    for (int i = 0; i < form.controlCount(); ++i) {
        state.selectedControlIndex = i;
        const std::string name = form.controlAt(i).value()->controlName();
        for (const GridRow &row : fillGrid(form, state).rows)
            grids[name][std::string(row.name)] = row.value;
    }
    return grids;
}

struct StandardWidgets : ::testing::Test, testing::FormSaving
{
    StandardWidgets()
        : FormSaving(standardDialog, "Standard")
    {
    }
};

// The Value row against the widget itself: it shows a spin box's number, a
// check box's state as 0/1/2, an option button's True or False, and a typed
// value reaches the widget at once.
TEST_F(StandardWidgets, ValueRowsShowAndSetTheWidgetsValue)
{
    auto value = [this](const char *name) {
        return widget->findChild<QWidget *>(QString::fromLatin1(name))->property("value");
    };
    struct Case
    {
        const char *control;
        const char *shown;
        const char *typed;
        std::function<bool()> applied;
    };
    const Case cases[] = {
        {"checkBox", "1", "2",
            [&] {
                return widget->findChild<QCheckBox *>("checkBox")->checkState()
                    == Qt::PartiallyChecked;
            }},
        {"radioButton", "False", "True",
            [&] { return widget->findChild<QRadioButton *>("radioButton")->isChecked(); }},
        {"horizontalScrollBar", "10", "50", [&] { return value("horizontalScrollBar") == 50; }},
        {"horizontalSlider", "30", "50", [&] { return value("horizontalSlider") == 50; }},
        {"dial", "40", "50", [&] { return value("dial") == 50; }},
        {"spinBox", "25", "50", [&] { return value("spinBox") == 50; }},
        {"doubleSpinBox", "2.5", "7.25", [&] { return value("doubleSpinBox") == 7.25; }},
        {"progressBar", "24", "50", [&] { return value("progressBar") == 50; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.control);
        EXPECT_EQ(gridsOf(form)[c.control]["Value"], c.shown);
        state.selectedControlIndex = -1;
        for (int i = 0; i < form.controlCount(); ++i)
            if (form.controlAt(i).value()->controlName() == c.control)
                state.selectedControlIndex = i;
        ASSERT_TRUE(commitText(form, state, "Value", c.typed));
        EXPECT_TRUE(c.applied());
        EXPECT_EQ(gridsOf(form)[c.control]["Value"], c.typed);
    }
}

// Each listed row of each control is edited as its editor would (typed,
// chosen or a colour), which must change the live control; the form is saved
// and built again, and the layout applied to it must show every edit.
TEST_F(StandardWidgets, EveryListedRowTakesAnEditThatSurvivesASaveAndARestart)
{
    ASSERT_TRUE(SaveEngine(state, prompts, indicator, files).buildDefaults().outcome
        == SaveReport::Outcome::DefaultsBuilt);
    std::vector<std::string> refused;
    for (int i = 0; i < form.controlCount(); ++i) {
        state.selectedControlIndex = i;
        const std::string control = form.controlAt(i).value()->controlName();
        for (const GridRow &row : fillGrid(form, state).rows) {
            // A tab strip the host built keeps its pages (Tabs).
            if (editedByADialog(row.type) || row.name == ComboEditRow || row.name == "Name"
                || row.name == "Index" || row.name == "Visible" || row.name == "Tabs"
                || computed(row.name) || (control == "listWidget" && row.name == "Text"))
                continue;
            SCOPED_TRACE(control + "." + std::string(row.name));
            bool changed = false;
            for (const Edit &edit : editsFor(row)) {
                if (Status s = commit(form, state, row, edit); !s) {
                    refused.push_back(control + "." + std::string(row.name) + " refused "
                        + edit.text + ": " + std::string(s.error().description()));
                    continue;
                }
                const std::string now = gridsOf(form)[control][std::string(row.name)];
                if (now != row.value) {
                    changed = true;
                    break;
                }
            }
            if (!changed)
                refused.push_back(control + "." + std::string(row.name) + " (" + row.value + ")");
        }
    }
    EXPECT_EQ(refused, std::vector<std::string> {}) << "rows whose edit left the control as it was";

    const Grids edited = gridsOf(form);
    prompts.answer(std::optional<std::string>("Standard.ini"));
    ASSERT_EQ(
        SaveEngine(state, prompts, indicator, files).save().outcome, SaveReport::Outcome::Saved);

    std::unique_ptr<QWidget> again = restarted("Standard.ini");
    const Grids read = gridsOf(QtHostForm::forWidget(again.get()));
    for (const auto &[control, rows] : edited) {
        for (const auto &[row, value] : rows) {
            if (notInTheFile(control, row) || row == ComboEditRow)
                continue;
            SCOPED_TRACE(control + "." + row);
            // A Text saved with its "*" mark comes back as typed.
            EXPECT_EQ(read.at(control).at(row),
                row == "Text" && value.starts_with('*') ? value.substr(1) : value);
        }
    }
}

} // namespace
} // namespace morvane
