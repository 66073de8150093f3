#pragma once

// Drives a designer window by its controls' names, for the designer tests.

#include "designer/designerwindow.h"
#include "prompts/scriptedprompts.h"
#include "qthost/formloader.h"
#include "qthost/qthostform.h"
#include "session/designstate.h"
#include "settings/settings.h"
#include "support/tempcwd.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace morvane::testing {

struct DesignerDriver
{
    // Each test starts without a place the designer remembers from another.
    DesignerDriver() { QSettings().remove(QStringLiteral("Morvane")); }

    DesignState state;
    ScriptedPrompts prompts;
    std::unique_ptr<DesignerWindow> window;

    // Loads and shows a new window on state.targetForm, active, as Show would.
    DesignerWindow &open()
    {
        window = std::make_unique<DesignerWindow>(state, prompts);
        window->load();
        window->show();
        QApplication::setActiveWindow(window.get());
        return *window;
    }

    // A control of the window by name; a page not shown yet is built first.
    template <typename T> T *child(const char *name)
    {
        T *w = window->findChild<T *>(QString::fromLatin1(name));
        if (!w) {
            window->buildAllPages();
            w = window->findChild<T *>(QString::fromLatin1(name));
        }
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QTableWidget *grid() { return child<QTableWidget>("kivprop"); }
    void click(const char *name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }
    // What a button tells a screen reader: its caption, whole where it is cut short.
    QString spoken(const char *name)
    {
        return QAccessible::queryAccessibleInterface(child<QPushButton>(name))
            ->text(QAccessible::Name);
    }
    void showProperties() { child<QTabWidget>("SSTab1")->setCurrentIndex(2); }
    // Clicks a command that asks for the password, types it and presses Enter.
    void clickWithPassword(const char *button, const char *password)
    {
        click(button);
        auto *box = child<QLineEdit>("kivpass");
        QTest::keyClicks(box, password);
        QTest::keyClick(box, Qt::Key_Return);
    }

    // Picks a selector entry by number, or the first entry naming the control.
    void choose(int entry)
    {
        auto *selector = child<QComboBox>("CboAll");
        selector->setCurrentIndex(entry);
        emit selector->activated(entry);
    }
    void choose(const QString &control)
    {
        auto *selector = child<QComboBox>("CboAll");
        for (int i = 0; i < selector->count(); ++i) {
            const QString entry = selector->itemText(i);
            if (entry.startsWith(control + QLatin1Char('['))
                || entry.startsWith(control + QLatin1Char(' '))) {
                choose(i);
                return;
            }
        }
        ADD_FAILURE() << "no selector entry for " << control.toStdString();
    }

    // Grid row (from 1) that lists the property, or 0.
    int rowOf(const QString &name)
    {
        for (int r = 0; r < grid()->rowCount(); ++r)
            if (grid()->item(r, 0) && grid()->item(r, 0)->text() == name)
                return r + 1;
        return 0;
    }
    QString valueAt(int row)
    {
        const QTableWidgetItem *item = grid()->item(row - 1, 1);
        return item ? item->text() : QString();
    }
    QStringList rowNames()
    {
        QStringList names;
        for (int r = 0; r < grid()->rowCount() && grid()->item(r, 0); ++r)
            names << grid()->item(r, 0)->text();
        return names;
    }
    // Chooses `control` on the Properties page and types `text` into `row`'s
    // value, committed with Enter.
    void typeInRow(const QString &control, const QString &row, const QString &text)
    {
        showProperties();
        choose(control);
        clickRow(rowOf(row));
        auto *editor = child<QLineEdit>("Text1");
        ASSERT_TRUE(editor->isVisible()) << row.toStdString();
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // Scrolls the row to the top with VScroll1 and clicks its value cell.
    void clickRow(int row)
    {
        ASSERT_GT(row, 0);
        child<QScrollBar>("VScroll1")->setValue(row);
        const QRect cell = grid()->visualRect(grid()->model()->index(row - 1, 1));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
    }
};

inline const QString OrderForm = QStringLiteral(MORVANE_TEST_DATA "/../../examples/orders.ui");

inline std::unique_ptr<QWidget> loadOrderForm()
{
    QString error;
    std::unique_ptr<QWidget> form(loadUiForm(OrderForm, nullptr, &error));
    EXPECT_TRUE(form) << error.toStdString();
    return form;
}

// The designer on a Qt form through the Qt adapter, attached under
// `baseName`, working in a temporary folder that also holds the master
// password file.
struct DesignedFormTest : ::testing::Test, DesignerDriver
{
    DesignedFormTest(std::unique_ptr<QWidget> built, std::string baseName)
        : widget(std::move(built))
        , form(QtHostForm::forWidget(widget.get()))
        , m_baseName(std::move(baseName))
    {
    }

    TempCurrentDir dir;
    std::filesystem::path previousWindowsDirectory = settings().windowsDirectory;
    std::unique_ptr<QWidget> widget;
    QtHostForm &form;

    void SetUp() override
    {
        settings().windowsDirectory = dir.path();
        state.targetForm = &form;
        state.baseName = m_baseName;
    }
    void TearDown() override
    {
        window.reset();
        settings().windowsDirectory = previousWindowsDirectory;
    }

private:
    std::string m_baseName;
};

// The designer on the example order form.
struct OrderFormTest : DesignedFormTest
{
    OrderFormTest()
        : DesignedFormTest(loadOrderForm(), "Orders")
    {
    }
};

} // namespace morvane::testing
