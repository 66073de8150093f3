// Combo boxes whose list the application fills: a help list named in a
// layout never joins the application's choices (whose positions it stores),
// "Edit Help" says so and changes nothing, and restoring the defaults leaves
// the items as the host built them. Lists a help list may fill still take it.
#include "helpeditor/helpeditorwindow.h"
#include "layout/dumpwriter.h"
#include "layout/layoutreader.h"
#include "prompts/scriptedprompts.h"
#include "qthost/qthostform.h"
#include "session/designstate.h"

#include <QComboBox>
#include <QFrame>
#include <QListWidget>

#include <gtest/gtest.h>

#include <memory>

namespace morvane {
namespace {

struct ListCase
{
    const char *name;
    bool editable;
    QStringList built; // the host's items
    QStringList afterReading; // with the help list "one", "two"
};

class ApplicationLists : public ::testing::TestWithParam<ListCase>
{
};

TEST_P(ApplicationLists, AHelpListFillsOnlyAListTheApplicationDoesNot)
{
    const ListCase &c = GetParam();
    QWidget window;
    window.setObjectName(QStringLiteral("Options"));
    auto *combo = new QComboBox(&window);
    combo->setObjectName(QStringLiteral("comboBox"));
    combo->setEditable(c.editable);
    combo->addItems(c.built);
    QtHostForm form(&window);

    std::string layout;
    writeHeaderLine(form, layout);
    layout += "BEGIN comboBox\r\ncomboBox,Name\r\n\"*levels.txt\",Tag\r\nEND_CONTROL\r\n";
    DesignState state;
    const auto helpList = [](std::string_view name) -> std::optional<std::string> {
        if (name == "levels.txt")
            return std::string("one\r\ntwo\r\n");
        return std::nullopt;
    };
    applyLayout(form, layout, state, helpList);
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    EXPECT_EQ(items, c.afterReading);
    EXPECT_EQ(combo->property("Tag").toString(), QStringLiteral("*levels.txt"));

    const bool applicationsOwn = !c.editable && !c.built.isEmpty();
    EXPECT_EQ(listFilledByApplication(form, 0), applicationsOwn);
    if (applicationsOwn) {
        // "Edit Help" opens no editor: it says why and changes nothing.
        ScriptedPrompts prompts;
        state.targetForm = &form;
        state.selectedControlIndex = 0;
        runHelpEditor(state, prompts, nullptr);
        EXPECT_EQ(prompts.messages(), std::vector<std::string> {ApplicationFillsListMessage});
        EXPECT_EQ(combo->property("Tag").toString(), QStringLiteral("*levels.txt"));
    }

    // The application sets its own choice and adds one of its own later;
    // restoring the defaults leaves the items it has.
    combo->addItem(QStringLiteral("later"));
    ASSERT_TRUE(form.unloadForm());
    items.clear();
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    EXPECT_EQ(items, applicationsOwn ? c.built + QStringList {QStringLiteral("later")} : c.built);
}

INSTANTIATE_TEST_SUITE_P(Qt, ApplicationLists,
    ::testing::Values(ListCase {"DropDownListTheHostFilled", false, {"Low", "Medium", "High"},
                          {"Low", "Medium", "High"}},
        ListCase {"EmptyDropDownList", false, {}, {"one", "two"}},
        ListCase {"EditableComboTheHostFilled", true, {"Low"}, {"Low", "one", "two"}}),
    [](const ::testing::TestParamInfo<ListCase> &info) { return std::string(info.param.name); });

// Two lists of one name: which of them the form as built holds cannot be
// told, so the one the application fills protects both.
TEST(ApplicationListsShared, AListOfANameTheApplicationFillsKeepsBothOfThatName)
{
    QWidget window;
    window.setObjectName(QStringLiteral("Options"));
    for (const bool filled : {false, true}) {
        auto *frame = new QFrame(&window);
        auto *combo = new QComboBox(frame);
        combo->setObjectName(QStringLiteral("comboBox"));
        if (filled)
            combo->addItems({QStringLiteral("low"), QStringLiteral("high")});
        else
            combo->setEditable(true);
    }
    QtHostForm form(&window);
    form.keepAsBuilt();
    ASSERT_EQ(form.controlCount(), 4);
    for (int i = 0; i < form.controlCount(); ++i) {
        if (form.controlAt(i).value()->controlName() == "comboBox")
            EXPECT_TRUE(listFilledByApplication(form, i)) << i;
    }
}

} // namespace
} // namespace morvane
