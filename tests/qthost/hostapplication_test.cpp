#include "activation/kivrun.h"
#include "designer/colorcommands.h"
#include "designer/controlcreation.h"
#include "designer/formhistory.h"
#include "designer/undocommands.h"
#include "layout/dumpwriter.h"
#include "layout/layoutcheck.h"
#include "layout/layoutreader.h"
#include "layout/merge.h"
#include "layout/saveengine.h"
#include "prompts/scriptedprompts.h"
#include "qthost/designerattachment.h"
#include "qthost/formloader.h"
#include "qthost/layoutslots_p.h"
#include "qthost/qthostform.h"
#include "qthost/qtunits.h"
#include "session/designstate.h"
#include "support/filetesting.h"
#include "support/recordingindicator.h"
#include "support/tempcwd.h"

#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace morvane;

// Forms shaped as real applications build them: a preferences dialog whose
// tab pages hold grid layouts with resizable scroll areas, group boxes and
// nested row layouts.

namespace {

struct AppForm
{
    std::unique_ptr<QWidget> widget;
    std::unique_ptr<QtHostForm> host;

    QWidget *child(const std::string &name) const
    {
        return widget->findChild<QWidget *>(QString::fromStdString(name));
    }
};

AppForm loadApp(const char *file)
{
    QString error;
    AppForm f;
    f.widget.reset(loadUiForm(QString(MORVANE_TEST_DATA "/apps/") + file, nullptr, &error));
    EXPECT_TRUE(f.widget) << error.toStdString();
    f.widget->show();
    f.host = std::make_unique<QtHostForm>(f.widget.get());
    return f;
}

// The controls of the preferences dialog's first page, in control order.
std::vector<std::string> editorPageControls()
{
    AppForm f = loadApp("preferences.ui");
    std::vector<std::string> names;
    QWidget *page = f.child("editorPage");
    for (int i = 0; i < f.host->controlCount(); ++i) {
        auto *c = static_cast<QtHostControl *>(f.host->controlAt(i).value());
        if (c->widget() && page->isAncestorOf(c->widget()))
            names.push_back(c->controlName());
    }
    return names;
}

// No widget of the form is its own ancestor.
bool treeIsSound(QWidget *form)
{
    for (QWidget *w : form->findChildren<QWidget *>()) {
        int depth = 0;
        for (QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
            if (p == w || ++depth > 1000)
                return false;
        }
    }
    return true;
}

// A layout file that gives one control a Left and a Top.
std::string moveFile(
    AppForm &f, const std::string &name, const std::string &left, const std::string &top)
{
    const std::string dump = fullDumpOf(*f.host);
    return dump.substr(0, dump.find("\r\n") + 2) + "BEGIN x\r\n" + name + ",Name\r\n\"\",Tag\r\n"
        + left + ",Left\r\n" + top + ",Top\r\nEND_CONTROL\r\n";
}

void applyFile(AppForm &f, const std::string &file)
{
    DesignState state;
    state.lastControlIndex = f.host->controlCount() - 1;
    applyLayout(*f.host, file, state, [](std::string_view) { return std::nullopt; });
}

enum class Path { Drop, File };

struct MoveCase
{
    const char *name;
    Path path;
};

class EveryMove : public ::testing::TestWithParam<MoveCase>
{
protected:
    // Moves `name` to `point` (the form's pixels) as the row's path does: a
    // drop in the move mode, or a layout file giving it the Left and Top of
    // that point in its container. True when it landed; a refusal says why.
    bool move(AppForm &f, const std::string &name, QPoint point)
    {
        QWidget *w = f.child(name);
        if (GetParam().path == Path::Drop) {
            const Status s = f.host->dropIntoSlot(w, point);
            if (!s)
                EXPECT_FALSE(s.error().description().empty());
            return bool(s);
        }
        const QPoint inParent = w->parentWidget()->mapFrom(f.widget.get(), point);
        const int dpi = w->logicalDpiX();
        applyFile(f,
            moveFile(f, name, std::to_string(inParent.x() * 1440 / dpi),
                std::to_string(inParent.y() * 1440 / dpi)));
        return true;
    }
};

} // namespace

// Each control of the dialog moved onto each of its neighbours in control
// order (a check box onto the row above it, in a group box in a scroll
// area in a grid on a tab page): it lands or is refused, and the form stays
// a tree (a widget made its own ancestor overflowed the stack, or spun for
// ever in a file).
TEST_P(EveryMove, OntoEachNeighbourLandsOrIsRefused)
{
    const std::vector<std::string> names = editorPageControls();
    ASSERT_GT(names.size(), 10u);
    for (size_t i = 0; i < names.size(); ++i) {
        for (const size_t j : {i - 1, i + 1}) {
            if (j >= names.size())
                continue;
            SCOPED_TRACE(names[i] + " onto " + names[j]);
            AppForm f = loadApp("preferences.ui");
            QWidget *onto = f.child(names[j]);
            (void)move(f, names[i], onto->mapTo(f.widget.get(), QPoint(2, 2)));
            EXPECT_TRUE(treeIsSound(f.widget.get()));
        }
    }
}

// Each control moved to points all over a small dialog whose scroll area
// scrolls, one move after another on the same form.
TEST_P(EveryMove, AcrossTheDialogLandsOrIsRefused)
{
    for (const std::string &name : editorPageControls()) {
        AppForm f = loadApp("preferences.ui");
        f.widget->resize(360, 260);
        QApplication::processEvents();
        for (int y = 0; y < f.widget->height(); y += 13) {
            for (int x = 0; x < f.widget->width(); x += 37) {
                SCOPED_TRACE(name + " to " + std::to_string(x) + "," + std::to_string(y));
                (void)move(f, name, QPoint(x, y));
                ASSERT_TRUE(treeIsSound(f.widget.get()));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(HostApplication, EveryMove,
    ::testing::Values(MoveCase {"ByDrop", Path::Drop}, MoveCase {"ByFile", Path::File}),
    [](const auto &info) { return std::string(info.param.name); });

// A drop anywhere on a scroll area lands among the widgets of its contents,
// also below the last of them, and the drag marks a line there, not the
// grid cell of the whole scroll area.
TEST(HostApplication, ADropOnAScrollAreaLandsInItsContents)
{
    AppForm f = loadApp("preferences.ui");
    QWidget *contents = f.child("editorContents");
    QWidget *autoSave = f.child("autoSave");
    QWidget *viewport = static_cast<QScrollArea *>(f.child("editorScroll"))->viewport();
    const QPoint points[] = {
        viewport->mapTo(f.widget.get(), QPoint(viewport->width() / 2, viewport->height() - 2)),
        viewport->mapTo(f.widget.get(), QPoint(1, 1)),
    };
    for (const QPoint &p : points) {
        SCOPED_TRACE(std::to_string(p.x()) + "," + std::to_string(p.y()));
        const detail::SlotPreview preview = detail::previewSlot(f.widget.get(), autoSave, p);
        EXPECT_FALSE(preview.line.isNull());
        EXPECT_FALSE(preview.cell.isValid());
        ASSERT_TRUE(f.host->dropIntoSlot(autoSave, p));
        EXPECT_TRUE(contents->isAncestorOf(autoSave));
    }
}

// A grid cell wider than the group box in it: a point in the cell beside
// the box would swap the box with a control inside it. Refused, with why.
TEST(HostApplication, AControlNeverTakesThePlaceOfWhatHoldsIt)
{
    QWidget form;
    form.setObjectName("Form1");
    auto *grid = new QGridLayout(&form);
    grid->setObjectName("grid");
    auto *box = new QGroupBox("Box");
    box->setObjectName("box");
    auto *inside = new QVBoxLayout(box);
    auto *check = new QCheckBox("Inside");
    check->setObjectName("check");
    inside->addWidget(check);
    grid->addWidget(box, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(new QCheckBox("Other"), 0, 1);
    grid->setColumnMinimumWidth(0, 300);
    form.resize(500, 200);
    form.show();
    QtHostForm host(&form);
    const QRect cell = grid->cellRect(0, 0);
    const QPoint beside(box->geometry().right() + 10, cell.center().y());
    ASSERT_TRUE(cell.contains(beside));
    ASSERT_FALSE(box->geometry().contains(beside));
    EXPECT_FALSE(detail::previewSlot(&form, check, beside).onSlot());
    const Status s = host.dropIntoSlot(check, beside);
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().description(),
        "Invalid property value: the control cannot take the place of box, which holds it");
    EXPECT_EQ(check->parentWidget(), box);
}

namespace {

// A text editor's main window as an application builds it in code: a
// menu, a toolbar, a dock, document tabs and a status caption.
std::unique_ptr<QMainWindow> editorWindow()
{
    auto window = std::make_unique<QMainWindow>();
    window->setObjectName("EditorWindow");
    window->setWindowTitle("Editor");
    QMenu *file = window->menuBar()->addMenu("&File");
    file->setObjectName("fileMenu");
    file->addAction("&Open")->setObjectName("actionOpen");
    QToolBar *tools = window->addToolBar("Tools");
    tools->setObjectName("tools");
    auto *dock = new QDockWidget("Files", window.get());
    dock->setObjectName("filesDock");
    auto *panel = new QWidget;
    panel->setObjectName("filesPanel");
    auto *column = new QVBoxLayout(panel);
    auto *reload = new QPushButton("Reload");
    reload->setObjectName("reloadButton");
    column->addWidget(reload);
    dock->setWidget(panel);
    window->addDockWidget(Qt::LeftDockWidgetArea, dock);
    auto *documents = new QTabWidget;
    documents->setObjectName("documents");
    documents->addTab(new QPlainTextEdit, "Untitled");
    window->setCentralWidget(documents);
    auto *caption = new QLabel("Ready");
    caption->setObjectName("statusCaption");
    window->statusBar()->addWidget(caption);
    window->resize(640, 480);
    return window;
}

} // namespace

// A window's Left and Top are its client area's, read and set alike, so
// that a save and a restart leave it where it was.
TEST(HostApplication, AWindowComesBackWhereItWas)
{
    auto window = editorWindow();
    window->show();
    window->setGeometry(QRect(QPoint(210, 150), window->size()));
    QtHostForm host(window.get());
    const std::string dump = fullDumpOf(host);
    const QRect was = window->geometry();
    EXPECT_EQ(
        host.getProperty("Left")->asInteger(), pixelsToTwips(was.x(), logicalDpi(window.get())));
    EXPECT_EQ(
        host.getProperty("Top")->asInteger(), pixelsToTwips(was.y(), logicalDpi(window.get())));
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        auto again = editorWindow();
        QtHostForm againHost(again.get());
        DesignState state;
        state.lastControlIndex = againHost.controlCount() - 1;
        applyLayout(againHost, dump, state, [](std::string_view) { return std::nullopt; });
        again->show();
        EXPECT_EQ(again->geometry().topLeft(), was.topLeft());
        EXPECT_EQ(fullDumpOf(againHost), dump);
    }
}

namespace {

std::vector<std::string> listedControls(QtHostForm &host)
{
    std::vector<std::string> names;
    for (int i = 0; i < host.controlCount(); ++i)
        names.push_back(host.controlAt(i).value()->controlName());
    return names;
}

// What a text editor does once its window is up: documents opened in
// pages of its own, a recent file's action, without names.
void openDocuments(QMainWindow &window)
{
    auto *documents = window.findChild<QTabWidget *>("documents");
    for (const char *file : {"notes.txt", "todo.txt", "main.cpp"})
        documents->addTab(new QPlainTextEdit(file), file);
    window.findChild<QMenu *>("fileMenu")->addAction("1 notes.txt");
}

} // namespace

// Widgets the application adds after the form was attached, without names,
// are no controls, and the names of the host's own do not move.
TEST(HostApplication, WhatTheApplicationAddsLaterIsNoControl)
{
    auto window = editorWindow();
    // Unnamed widgets of the host's own get names as the form is attached.
    window->findChild<QWidget *>("filesPanel")->layout()->addWidget(new QPushButton("Filter"));
    QtHostForm host(window.get());
    const std::vector<std::string> attached = listedControls(host);
    ASSERT_NE(
        std::find(attached.begin(), attached.end(), "filesPanel_PushButton1"), attached.end());
    openDocuments(*window);
    host.rescan();
    EXPECT_EQ(listedControls(host), attached);
    EXPECT_EQ(host.find("documents")->getProperty("Tabs")->asInteger(), 4);
}

// A widget marked not designable, by its dynamic property or through the
// attachment's options, is neither listed nor saved, nor what it holds.
TEST(HostApplication, AWidgetMarkedNotDesignableIsNoControl)
{
    for (const bool byOption : {false, true}) {
        SCOPED_TRACE(byOption ? "DesignerOptions" : "morvaneDesignable");
        auto window = editorWindow();
        QWidget *panel = window->findChild<QWidget *>("filesPanel");
        DesignerOptions options;
        options.readLayout = false;
        if (byOption)
            options.notDesignable = {panel};
        else
            panel->setProperty("morvaneDesignable", false);
        DesignerAttachment *a = attachDesigner(window.get(), "Editor", options);
        QtHostForm &host = QtHostForm::forWidget(window.get());
        EXPECT_EQ(host.find("filesPanel"), nullptr);
        EXPECT_EQ(host.find("reloadButton"), nullptr);
        EXPECT_NE(host.find("filesDock"), nullptr);
        EXPECT_EQ(fullDumpOf(host).find("reloadButton"), std::string::npos);
        delete a;
    }
}

// A layout never adds or removes the pages of a tab strip the host built:
// a file saved while four documents were open, applied at the next start,
// leaves the host's one page, whose caption it may still change.
TEST(HostApplication, ALayoutKeepsTheHostsOwnTabPages)
{
    auto window = editorWindow();
    QtHostForm host(window.get());
    const std::string dump = fullDumpOf(host);
    const std::string file = dump.substr(0, dump.find("\r\n") + 2)
        + "BEGIN documents\r\ndocuments,Name\r\n\"\",Tag\r\n\"Notes\",TabCaption( 0 )\r\n"
          "\"todo.txt\",TabCaption( 3 )\r\n\" 4 \",Tabs\r\nEND_CONTROL\r\n";
    DesignState state;
    state.lastControlIndex = host.controlCount() - 1;
    applyLayout(host, file, state, [](std::string_view) { return std::nullopt; });
    auto *documents = window->findChild<QTabWidget *>("documents");
    ASSERT_EQ(documents->count(), 1);
    EXPECT_TRUE(qobject_cast<QPlainTextEdit *>(documents->widget(0)));
    EXPECT_EQ(documents->tabText(0), "Notes");
    const Status s = host.find("documents")->setProperty("Tabs", PropertyValue::integer(2));
    ASSERT_FALSE(s);
    EXPECT_EQ(
        s.error().description(), "Invalid property value: the host built this tab strip's pages");
}

// Every line a save writes applies cleanly to the form it came from: the
// preferences dialog with a caption changed, a check box moved onto the
// row above it, a colour table's first column widened and a page renamed.
TEST(HostApplication, CheckOfAFormsOwnSaveReportsNothing)
{
    AppForm f = loadApp("preferences.ui");
    const std::string defaults = fullDumpOf(f.host->asBuilt());
    ASSERT_TRUE(f.host->find("editorNote")->setProperty("Caption", PropertyValue::text("Shown")));
    QWidget *above = f.child("showLineNumbers");
    ASSERT_TRUE(
        f.host->dropIntoSlot(f.child("highlightLine"), above->mapTo(f.widget.get(), QPoint(2, 2))));
    ASSERT_TRUE(f.host->find("colourTable")
                    ->setItemProperty("Columns", 0, "Width", PropertyValue::integer(3000)));
    ASSERT_TRUE(f.host->find("pages")->setIndexed("TabCaption", 1, PropertyValue::text("Type")));
    std::string saved;
    mergeLayouts(fullDumpOf(*f.host), defaults, saved);
    ASSERT_NE(saved.find("Type"), std::string::npos);

    AppForm fresh = loadApp("preferences.ui");
    EXPECT_EQ(checkLayout(*fresh.host, saved, [](std::string_view) { return std::nullopt; }), "")
        << saved;
}

namespace {

// What a text editor changes on its window as it runs: documents opened in
// pages of its own (the first one renamed after its file), the file's name
// in the title, a status text, a button hidden.
void runEditor(QMainWindow &window)
{
    openDocuments(window);
    window.findChild<QTabWidget *>("documents")->setTabText(0, "notes.txt");
    window.setWindowTitle("notes.txt - Editor");
    window.findChild<QLabel *>("statusCaption")->setText("Saved notes.txt");
    window.findChild<QWidget *>("reloadButton")->hide();
}

// Saves the layout of a form attached under `baseName` as Save Settings
// does once the password was accepted, and returns what it wrote.
std::string saveLayout(QtHostForm &host, const std::string &baseName)
{
    DesignState state;
    state.targetForm = &host;
    state.baseName = baseName;
    state.lastControlIndex = host.controlCount() - 1;
    ScriptedPrompts prompts;
    if (std::filesystem::exists(baseName + ".ini"))
        prompts.answer(Prompts::Answer::Ok); // kept as .sav
    prompts.answer(std::optional<std::string>(baseName + ".ini"));
    morvane::testing::RecordingIndicator indicator;
    FileLayer files;
    EXPECT_EQ(
        SaveEngine(state, prompts, indicator, files).save().outcome, SaveReport::Outcome::Saved);
    return morvane::testing::readBytes(baseName + ".ini");
}

int positionOf(HostForm &form, const std::string &name)
{
    for (int i = 0; i < form.controlCount(); ++i)
        if (form.controlAt(i).value()->controlName() == name)
            return i;
    return -1;
}

// The names of the records a layout file holds.
std::vector<std::string> recordsOf(const std::string &layout)
{
    std::vector<std::string> names;
    for (size_t at = layout.find("BEGIN "); at != std::string::npos;
         at = layout.find("BEGIN ", at + 1))
        names.push_back(layout.substr(at + 6, layout.find("\r\n", at) - at - 6));
    return names;
}

} // namespace

// A save keeps what the user changed through the library, never what the
// application changed while it ran, whichever came first: the layout holds
// the status caption's colour alone (the window title the user edited and
// then undid is no change either), and the next start shows the host's own
// document page, title, status text and button.
TEST(HostApplication, ASaveKeepsOnlyTheUsersChange)
{
    constexpr std::int64_t Red = 255;
    for (const bool applicationFirst : {true, false}) {
        SCOPED_TRACE(applicationFirst ? "application first" : "user first");
        morvane::testing::TempCurrentDir dir;
        auto window = editorWindow();
        attachDesigner(window.get(), "Editor");
        window->show();
        QtHostForm &host = QtHostForm::forWidget(window.get());
        if (applicationFirst)
            runEditor(*window);
        ASSERT_TRUE(editProperty(
            host, positionOf(host, "statusCaption"), "ForeColor", 0, PropertyValue::integer(Red)));
        ASSERT_TRUE(editProperty(host, std::nullopt, "Caption", 0, PropertyValue::text("Mine")));
        FormHistory::of(host)->undo();
        if (!applicationFirst)
            runEditor(*window);

        const std::string saved = saveLayout(host, "Editor");
        EXPECT_EQ(recordsOf(saved), std::vector<std::string> {"statusCaption"}) << saved;
        for (const char *application : {"notes.txt", "todo.txt", "Saved", "Tabs", "Mine"})
            EXPECT_EQ(saved.find(application), std::string::npos) << application << "\n" << saved;
        EXPECT_NE(saved.find(",ForeColor"), std::string::npos) << saved;

        auto next = editorWindow();
        attachDesigner(next.get(), "Editor");
        next->show();
        auto *documents = next->findChild<QTabWidget *>("documents");
        ASSERT_EQ(documents->count(), 1);
        EXPECT_TRUE(qobject_cast<QPlainTextEdit *>(documents->widget(0)));
        EXPECT_EQ(documents->tabText(0), "Untitled");
        EXPECT_EQ(next->windowTitle(), "Editor");
        EXPECT_EQ(next->findChild<QLabel *>("statusCaption")->text(), "Ready");
        EXPECT_FALSE(next->findChild<QWidget *>("reloadButton")->isHidden());
        EXPECT_EQ(QtHostForm::forWidget(next.get())
                      .find("statusCaption")
                      ->getProperty("ForeColor")
                      ->asInteger(),
            Red);
    }
}

// The window title the application sets before it attaches (the document
// it opened) is its own at every start: the first line of a layout, which
// every save writes whole, changes it only where the user changed it.
TEST(HostApplication, TheTitleTheApplicationSetsBeforeAttachingStaysItsOwn)
{
    morvane::testing::TempCurrentDir dir;
    const auto start = [](const char *title) {
        auto window = editorWindow();
        window->setWindowTitle(QString::fromLatin1(title));
        attachDesigner(window.get(), "Editor");
        window->show();
        return window;
    };
    auto first = start("Editor - a.txt");
    QtHostForm &host = QtHostForm::forWidget(first.get());
    ASSERT_TRUE(editProperty(
        host, positionOf(host, "statusCaption"), "ForeColor", 0, PropertyValue::integer(255)));
    saveLayout(host, "Editor");

    auto second = start("Editor - b.txt");
    EXPECT_EQ(second->windowTitle(), "Editor - b.txt");
    QtHostForm &again = QtHostForm::forWidget(second.get());
    ASSERT_TRUE(editProperty(again, std::nullopt, "Caption", 0, PropertyValue::text("Mine")));
    saveLayout(again, "Editor");

    EXPECT_EQ(start("Editor - c.txt")->windowTitle(), "Mine");
}

namespace {

// What a preferences dialog's application does once it is up: the title
// names the profile, a note counts the open files, a spin box shows the
// current document's value, a button is hidden, and a table is filled.
void runPreferences(QWidget &dialog)
{
    dialog.setWindowTitle("Preferences - work profile");
    dialog.findChild<QLabel *>("editorNote")->setText("3 files open");
    dialog.findChild<QSpinBox *>("tabWidthSpin")->setValue(7);
    dialog.findChild<QWidget *>("editorDefaults")->hide();
    auto *table = dialog.findChild<QTableWidget *>("colourTable");
    table->setColumnWidth(1, table->columnWidth(1) + 40);
}

// The host's own state after a start, whatever the layout holds.
void expectHostsOwnState(QWidget &dialog, const std::string &builtTitle)
{
    EXPECT_EQ(dialog.windowTitle().toStdString(), builtTitle);
    EXPECT_NE(dialog.findChild<QLabel *>("editorNote")->text(), "3 files open");
    EXPECT_NE(dialog.findChild<QSpinBox *>("tabWidthSpin")->value(), 7);
    EXPECT_FALSE(dialog.findChild<QWidget *>("editorDefaults")->isHidden());
}

struct UserChange
{
    const char *name;
    // Made through the library on the attached dialog.
    std::function<void(QtHostForm &host, QWidget &dialog)> make;
    // True when a fresh dialog, attached, shows it.
    std::function<bool(QtHostForm &host, QWidget &dialog)> shown;
};

QWidget *childOf(QWidget &dialog, const char *name)
{
    return dialog.findChild<QWidget *>(name);
}

} // namespace

// Every kind of change a user makes through the library is kept by a save
// made after the application changed the dialog as it runs, and the next
// start shows it beside the host's own state; what the application changed
// is in no saved line.
TEST(HostApplication, ASaveKeepsEveryKindOfUserChange)
{
    const int tableColumns = [] {
        AppForm f = loadApp("preferences.ui");
        return static_cast<QTableWidget *>(f.child("colourTable"))->columnCount();
    }();
    const UserChange changes[] = {
        {"a property edit",
            [](QtHostForm &host, QWidget &) {
                ASSERT_TRUE(editProperty(host, positionOf(host, "fontLabel"), "Caption", 0,
                    PropertyValue::text("Face:")));
            },
            [](QtHostForm &, QWidget &d) {
                return static_cast<QLabel *>(childOf(d, "fontLabel"))->text() == "Face:";
            }},
        {"a move into a layout slot",
            [](QtHostForm &host, QWidget &d) {
                ASSERT_TRUE(host.dropIntoSlot(childOf(d, "highlightLine"),
                    childOf(d, "showLineNumbers")->mapTo(&d, QPoint(2, 2))));
            },
            [](QtHostForm &, QWidget &d) {
                QLayout *box = childOf(d, "displayGroup")->layout();
                return box->indexOf(childOf(d, "highlightLine"))
                    < box->indexOf(childOf(d, "showLineNumbers"));
            }},
        {"a size",
            [](QtHostForm &host, QWidget &) {
                ASSERT_TRUE(host.find("intervalSpin")
                                ->place(std::nullopt, std::nullopt, 123, std::nullopt));
            },
            [](QtHostForm &, QWidget &d) {
                return childOf(d, "intervalSpin")->maximumWidth() == 123;
            }},
        {"a column's width",
            [](QtHostForm &host, QWidget &) {
                ASSERT_TRUE(
                    host.find("colourTable")
                        ->setItemProperty("Columns", 0, "Width", PropertyValue::integer(3000)));
            },
            [](QtHostForm &host, QWidget &) {
                return host.find("colourTable")->getItemProperty("Columns", 0, "Width")->asInteger()
                    == 3000;
            }},
        {"a new column",
            [](QtHostForm &host, QWidget &) {
                const MemberCall add[]
                    = {{"colourTable", {}}, {"Add", {PropertyValue::integer(0)}}};
                ASSERT_TRUE(host.callMember(add));
            },
            [tableColumns](QtHostForm &, QWidget &d) {
                return static_cast<QTableWidget *>(childOf(d, "colourTable"))->columnCount()
                    == tableColumns + 1;
            }},
        {"a recolour of every caption",
            [](QtHostForm &host, QWidget &) {
                ColorSamples samples;
                applyColorCommand(host, ColorCommand::CaptionsForeground, 0x0000FF, samples);
            },
            [](QtHostForm &host, QWidget &) {
                return host.find("sizeLabel")->getProperty("ForeColor")->asInteger() == 0x0000FF;
            }},
        {"a created control, moved",
            [](QtHostForm &host, QWidget &) {
                DesignState state;
                state.targetForm = &host;
                state.lastControlIndex = host.controlCount() - 1;
                state.savedCaption = host.getProperty("Caption")->asText();
                const std::optional<int> n = createControl(state, "Command1", "");
                ASSERT_TRUE(n);
                // The designer, opened again to lock and save, takes the
                // reminder off the caption.
                ASSERT_TRUE(host.setProperty("Caption", PropertyValue::text(state.savedCaption)));
                auto *created = static_cast<QtHostControl *>(host.find("Command1", *n));
                ASSERT_TRUE(created);
                ASSERT_TRUE(created->place(40, 50, std::nullopt, std::nullopt));
            },
            [](QtHostForm &host, QWidget &) {
                for (int n = 0; n < 3; ++n)
                    if (auto *c = static_cast<QtHostControl *>(host.find("Command1", n)))
                        return c->widget()->pos() == QPoint(40, 50);
                return false;
            }},
    };
    for (const UserChange &change : changes) {
        SCOPED_TRACE(change.name);
        morvane::testing::TempCurrentDir dir;
        AppForm f = loadApp("preferences.ui");
        const std::string builtTitle = f.widget->windowTitle().toStdString();
        attachDesigner(f.widget.get(), "Preferences");
        QtHostForm &host = QtHostForm::forWidget(f.widget.get());
        runPreferences(*f.widget);
        change.make(host, *f.widget);
        const std::string saved = saveLayout(host, "Preferences");
        for (const char *application : {"work profile", "files open", " 7 "})
            EXPECT_EQ(saved.find(application), std::string::npos) << application << "\n" << saved;
        EXPECT_EQ(saved.find("\"False\",Visible"), std::string::npos) << saved; // the hidden button

        AppForm next = loadApp("preferences.ui");
        attachDesigner(next.widget.get(), "Preferences");
        QtHostForm &nextHost = QtHostForm::forWidget(next.widget.get());
        EXPECT_TRUE(change.shown(nextHost, *next.widget)) << saved;
        expectHostsOwnState(*next.widget, builtTitle);
        EXPECT_EQ(checkLayout(nextHost, saved, [](std::string_view) { return std::nullopt; }), "")
            << saved;
    }
}

// What the applied layout held is the user's too: a save with no new change
// keeps it, and restoring the form's defaults puts back only what the
// library changed, never what the application did.
TEST(HostApplication, TheAppliedLayoutIsKeptAndRestoringLeavesTheApplicationsState)
{
    morvane::testing::TempCurrentDir dir;
    {
        AppForm f = loadApp("preferences.ui");
        attachDesigner(f.widget.get(), "Preferences");
        QtHostForm &host = QtHostForm::forWidget(f.widget.get());
        ASSERT_TRUE(host.find("sizeLabel")->setProperty("Caption", PropertyValue::text("Points:")));
        (void)saveLayout(host, "Preferences");
    }
    AppForm f = loadApp("preferences.ui");
    attachDesigner(f.widget.get(), "Preferences");
    QtHostForm &host = QtHostForm::forWidget(f.widget.get());
    ASSERT_EQ(static_cast<QLabel *>(f.child("sizeLabel"))->text(), "Points:");
    runPreferences(*f.widget);
    const std::string saved = saveLayout(host, "Preferences");
    EXPECT_NE(saved.find("\"Points:\",Caption"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("files open"), std::string::npos) << saved;

    ASSERT_TRUE(host.unloadForm());
    f.widget->show();
    EXPECT_NE(static_cast<QLabel *>(f.child("sizeLabel"))->text(), "Points:");
    EXPECT_EQ(static_cast<QLabel *>(f.child("editorNote"))->text(), "3 files open");
    EXPECT_EQ(f.widget->windowTitle(), "Preferences - work profile");
    EXPECT_TRUE(f.child("editorDefaults")->isHidden());
    EXPECT_EQ(static_cast<QSpinBox *>(f.child("tabWidthSpin"))->value(), 7);
}

namespace {

// The value of one line of a layout file, or empty.
std::string lineValue(
    const std::string &layout, const std::string &record, const std::string &label)
{
    const size_t begin = layout.find("BEGIN " + record + "\r\n");
    const size_t end = layout.find("END_CONTROL", begin);
    const size_t at = layout.find("," + label + "\r\n", begin);
    if (begin == std::string::npos || at == std::string::npos || at > end)
        return {};
    const size_t start = layout.rfind("\r\n", at) + 2;
    return layout.substr(start, at - start);
}

} // namespace

// The defaults are recorded as the dialog is attached, before it is shown:
// a table on a tab page not shown yet, whose last column stretches to the
// page, and the controls beside it are recorded where the laid-out page has
// them once it is shown.
TEST(HostApplication, DefaultsOnAPageNotShownYetAreTheLaidOutOnes)
{
    morvane::testing::TempCurrentDir dir;
    QString error;
    std::unique_ptr<QWidget> dialog(
        loadUiForm(QString(MORVANE_TEST_DATA "/apps/preferences.ui"), nullptr, &error));
    ASSERT_TRUE(dialog) << error.toStdString();
    attachDesigner(dialog.get(), "Preferences");
    const std::string defaults = morvane::testing::readBytes("Preferences.def");

    dialog->show();
    dialog->findChild<QTabWidget *>("pages")->setCurrentIndex(1);
    QtHostForm &host = QtHostForm::forWidget(dialog.get());
    const std::string shown = fullDumpOf(host);
    const auto *table = dialog->findChild<QTableWidget *>("colourTable");
    ASSERT_GT(table->columnWidth(1), table->horizontalHeader()->defaultSectionSize());
    for (const char *label : {"ColumnS( 0 ).Width", "ColumnS( 1 ).Width", "Width", "Height"}) {
        SCOPED_TRACE(label);
        EXPECT_NE(lineValue(shown, "colourTable", label), "");
        EXPECT_EQ(
            lineValue(defaults, "colourTable", label), lineValue(shown, "colourTable", label));
    }
    for (const char *control : {"fontCombo", "sizeSpin", "sizeLabel"}) {
        for (const char *label : {"Left", "Top", "Width", "Height"}) {
            SCOPED_TRACE(std::string(control) + "." + label);
            EXPECT_EQ(lineValue(defaults, control, label), lineValue(shown, control, label));
        }
    }
}

// Every line a save of the main window writes applies cleanly to the window
// it came from, after the application changed it as it runs: a caption and
// a colour, a document tab renamed, an action renamed and the window moved.
TEST(HostApplication, CheckOfTheMainWindowsOwnSaveReportsNothing)
{
    morvane::testing::TempCurrentDir dir;
    auto window = editorWindow();
    attachDesigner(window.get(), "Editor");
    window->show();
    QtHostForm &host = QtHostForm::forWidget(window.get());
    runEditor(*window);
    ASSERT_TRUE(host.find("statusCaption")->setProperty("ForeColor", PropertyValue::integer(255)));
    ASSERT_TRUE(host.find("reloadButton")->setProperty("Caption", PropertyValue::text("Again")));
    ASSERT_TRUE(host.find("documents")->setIndexed("TabCaption", 0, PropertyValue::text("Notes")));
    ASSERT_TRUE(host.find("actionOpen")->setProperty("Caption", PropertyValue::text("&Open...")));
    ASSERT_TRUE(host.setProperty("Left", PropertyValue::integer(1500)));
    const std::string saved = saveLayout(host, "Editor");
    ASSERT_NE(saved.find("Notes"), std::string::npos) << saved;

    auto fresh = editorWindow();
    fresh->show();
    QtHostForm freshHost(fresh.get());
    EXPECT_EQ(checkLayout(freshHost, saved, [](std::string_view) { return std::nullopt; }), "")
        << saved;
}

namespace {

// A text editor makes a button of its own in the files panel, named, when
// it is first asked for (after the window was attached).
void makeSearchButton(QMainWindow &window)
{
    if (window.findChild<QPushButton *>("searchButton"))
        return;
    auto *search = new QPushButton("Find");
    search->setObjectName("searchButton");
    window.findChild<QWidget *>("filesPanel")->layout()->addWidget(search);
}

// The ways an application makes it: on a press of its Reload button, once
// the window is up, or on an event it posted before showing the window.
struct LateControlCase
{
    const char *name;
    bool beforeShow;
    std::function<void(QMainWindow &window)> make;
};

void runPostedEvents()
{
    // The show Qt posts for a widget put into a shown window, then what it
    // polished posts in turn.
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

// What KivRead tells the user, kept instead of shown.
struct NoticeCapture
{
    NoticeCapture()
        : previous(setNoticeRunner([this](std::string_view text) { notices.emplace_back(text); }))
    {
    }
    ~NoticeCapture() { setNoticeRunner(previous); }
    std::vector<std::string> notices;
    NoticeRunner previous;
};

// Starts the editor as the application does, attached under "Editor"; a
// new version of it has a button more.
std::unique_ptr<QMainWindow> startEditor(const LateControlCase &how, bool newVersion = false)
{
    auto window = editorWindow();
    QMainWindow *w = window.get();
    if (newVersion) {
        auto *help = new QPushButton("Help");
        help->setObjectName("helpButton");
        w->findChild<QWidget *>("filesPanel")->layout()->addWidget(help);
    }
    QObject::connect(w->findChild<QPushButton *>("reloadButton"), &QPushButton::clicked, w,
        [w] { makeSearchButton(*w); });
    attachDesigner(w, "Editor");
    if (how.beforeShow)
        how.make(*w);
    w->show();
    if (!how.beforeShow)
        how.make(*w);
    runPostedEvents();
    return window;
}

} // namespace

// A user's edits to a named control the application makes after the form
// was attached are kept across restarts: the layout's record waits for the
// control and applies once the application makes it, and again to a new one
// it makes after destroying the first; a save made while there is none
// keeps the record, and so does a new version of the form.
TEST(HostApplication, EditsToAControlTheApplicationMakesLaterComeBack)
{
    constexpr std::int64_t Red = 255;
    const LateControlCase cases[] = {
        {"on a button press", false,
            [](QMainWindow &w) {
                QTest::mouseClick(w.findChild<QPushButton *>("reloadButton"), Qt::LeftButton);
            }},
        {"on a posted event before the window shows", true,
            [](QMainWindow &w) {
                QMetaObject::invokeMethod(
                    &w, [&w] { makeSearchButton(w); }, Qt::QueuedConnection);
            }},
    };
    for (const LateControlCase &how : cases) {
        SCOPED_TRACE(how.name);
        morvane::testing::TempCurrentDir dir;
        const DesignerWindowRunner previous
            = setDesignerWindowRunner([](DesignState &state) -> Status {
                  HostForm &form = *state.targetForm;
                  const int at = positionOf(form, "searchButton");
                  EXPECT_GE(at, 0) << "the designer lists the control made later";
                  EXPECT_TRUE(editProperty(form, at, "Caption", 0, PropertyValue::text("Search")));
                  EXPECT_TRUE(editProperty(form, at, "ForeColor", 0, PropertyValue::integer(Red)));
                  EXPECT_TRUE(editProperty(form, at, "Visible", 0, PropertyValue::boolean(false)));
                  state.startDirectory = std::filesystem::current_path().string();
                  return {};
              });
        {
            auto window = startEditor(how);
            ASSERT_TRUE(window->findChild<QPushButton *>("searchButton"));
            ASSERT_TRUE(window->findChild<DesignerAttachment *>());
            window->findChild<DesignerAttachment *>()->openDesigner();
            const std::string saved = saveLayout(QtHostForm::forWidget(window.get()), "Editor");
            ASSERT_NE(saved.find("BEGIN searchButton"), std::string::npos) << saved;
        }
        setDesignerWindowRunner(previous);
        // The second start saves before the application made the button,
        // the third reads what that save wrote, the fourth is of a new
        // version of the form, onto which the layout is carried.
        NoticeCapture told;
        for (int start = 2; start <= 4; ++start) {
            SCOPED_TRACE("start " + std::to_string(start));
            auto window = editorWindow();
            QMainWindow *w = window.get();
            attachDesigner(w, "Editor");
            w->show();
            runPostedEvents();
            QtHostForm &host = QtHostForm::forWidget(w);
            EXPECT_EQ(host.find("searchButton"), nullptr);
            if (start == 2) {
                const std::string saved = saveLayout(host, "Editor");
                EXPECT_NE(saved.find("\"Search\",Caption"), std::string::npos) << saved;
            }
            window = startEditor(how, start == 4);
            auto *search = window->findChild<QPushButton *>("searchButton");
            ASSERT_TRUE(search);
            EXPECT_EQ(search->text(), "Search");
            EXPECT_TRUE(search->isHidden());
            QtHostControl *control = QtHostForm::forWidget(window.get()).find("searchButton");
            ASSERT_TRUE(control);
            EXPECT_EQ(control->getProperty("ForeColor")->asInteger(), Red);
            if (start != 3)
                continue;
            // Closed, the application destroys the button and makes a new one
            // when it is asked for again; a save in between keeps the record.
            delete search;
            const std::string saved = saveLayout(QtHostForm::forWidget(window.get()), "Editor");
            EXPECT_NE(saved.find("\"Search\",Caption"), std::string::npos) << saved;
            how.make(*window);
            runPostedEvents();
            search = window->findChild<QPushButton *>("searchButton");
            ASSERT_TRUE(search);
            EXPECT_EQ(search->text(), "Search");
        }
        for (const std::string &notice : told.notices)
            EXPECT_EQ(notice.find("searchButton"), std::string::npos) << notice;
    }
}

// A window the user moved (through the window system, not the library) is
// where it was after a save and each restart: its place is saved and applied
// as the client area's, and the next save writes the same place again.
// A window the application places by its frame's point before attaching
// (move(), as many restore their own settings) is no change of the user's:
// the save writes its place as the defaults hold it, and the next start puts
// the window where the application then places it.
TEST(HostApplication, AWindowTheApplicationPlacesByItsFrameStaysTheApplications)
{
    morvane::testing::TempCurrentDir dir;
    {
        auto window = editorWindow();
        window->move(100, 100);
        attachDesigner(window.get(), "Editor");
        window->show();
        QCoreApplication::processEvents();
        QtHostForm &host = QtHostForm::forWidget(window.get());
        ASSERT_TRUE(editProperty(
            host, positionOf(host, "statusCaption"), "ForeColor", 0, PropertyValue::integer(255)));
        ASSERT_NE(window->geometry().topLeft(), window->pos()) << "no frame to tell apart";
        const std::string saved = saveLayout(host, "Editor");
        const std::string defaults = morvane::testing::readBytes("EditorWindow@Editor.def");
        EXPECT_EQ(saved.substr(0, saved.find("\r\n")), defaults.substr(0, defaults.find("\r\n")));
    }
    auto next = editorWindow();
    next->move(300, 200);
    attachDesigner(next.get(), "Editor");
    next->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(next->pos(), QPoint(300, 200));
}

TEST(HostApplication, AMovedWindowComesBackAfterSaveAndRestart)
{
    morvane::testing::TempCurrentDir dir;
    std::string saved;
    QPoint was;
    {
        auto window = editorWindow();
        attachDesigner(window.get(), "Editor");
        window->show();
        window->move(window->pos() + QPoint(170, 90)); // as the window manager does
        was = window->geometry().topLeft();
        saved = saveLayout(QtHostForm::forWidget(window.get()), "Editor");
    }
    const std::string header = saved.substr(0, saved.find("\r\n"));
    for (int start = 2; start <= 3; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        auto window = editorWindow();
        attachDesigner(window.get(), "Editor");
        window->show();
        EXPECT_EQ(window->geometry().topLeft(), was);
        const std::string again = saveLayout(QtHostForm::forWidget(window.get()), "Editor");
        EXPECT_EQ(again.substr(0, again.find("\r\n")), header);
    }
}
