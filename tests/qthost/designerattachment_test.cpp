#include "activation/kivrun.h"
#include "designer/designer.h"
#include "designer/formhistory.h"
#include "designer/undocommands.h"
#include "files/filelayer.h"
#include "helpeditor/helpeditorwindow.h"
#include "layout/dumpwriter.h"
#include "layout/layoutreader.h"
#include "layout/merge.h"
#include "pgstore/postgresstore.h"
#include "prompts/scriptedprompts.h"
#include "qthost/designerattachment.h"
#include "qthost/formloader.h"
#include "qthost/layoutslots_p.h"
#include "qthost/qthostform.h"
#include "qthost/qtunits.h"
#include "session/designstate.h"
#include "settings/settings.h"
#include "store/filesstore.h"
#include "support/filetesting.h"
#include "support/tempcwd.h"
#include "support/testpostgres.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QToolTip>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace morvane;

namespace {

// A text box that counts its own context menus instead of showing one.
class CountingLineEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    int menus = 0;

protected:
    void contextMenuEvent(QContextMenuEvent *) override { ++menus; }
};

// A text area that counts its own context menus instead of showing one.
class CountingTextEdit : public QTextEdit
{
public:
    using QTextEdit::QTextEdit;
    int menus = 0;

protected:
    void contextMenuEvent(QContextMenuEvent *) override { ++menus; }
};

// A shown form of a few controls, attached, with a stand-in designer: each
// Show is counted and leaves the mode the test asks for, arming every
// control as the designer's Move and Resize commands do.
class Attached : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form = std::make_unique<QWidget>();
        form->setObjectName("Form1");
        form->resize(400, 300);
        text1 = new CountingLineEdit(form.get());
        text1->setObjectName("Text1");
        text1->setGeometry(16, 16, 120, 24);
        text2 = new QTextEdit(form.get());
        text2->setObjectName("Text2");
        text2->setGeometry(16, 56, 200, 80);
        auto *frame = new QGroupBox("Frame", form.get());
        frame->setObjectName("Frame1");
        frame->setGeometry(16, 150, 200, 100);
        label1 = new QLabel("Label", frame);
        label1->setObjectName("Label1");
        label1->setGeometry(10, 30, 80, 20);
        command1 = new QPushButton("OK", form.get());
        command1->setObjectName("Command1");
        command1->setGeometry(240, 16, 80, 24);
        form->show();

        m_previousRunner = setDesignerWindowRunner([this](DesignState &state) {
            ++shows;
            if (duringShow)
                duringShow(state);
            if (unloadInDesigner)
                (void)state.targetForm->unloadForm();
            state.startDirectory = std::filesystem::current_path().string();
            state.moveModeOn = nextMode == "MOVEON" ? DesignState::True : DesignState::False;
            state.resizeModeOn = nextMode == "RESIZE" ? DesignState::True : DesignState::False;
            for (int i = 0; i < state.targetForm->controlCount(); ++i)
                if (auto c = state.targetForm->controlAt(i))
                    (void)(*c)->setProperty(
                        "DragMode", PropertyValue::integer(nextMode.isEmpty() ? 0 : 1));
            return Status {};
        });
        QtHostForm::setDragRunner([this](QDrag &drag) {
            dragMime = std::make_unique<QMimeData>();
            for (const QString &format : drag.mimeData()->formats())
                dragMime->setData(format, drag.mimeData()->data(format));
        });
    }
    void TearDown() override
    {
        form.reset();
        QtHostForm::setDragRunner({});
        setDesignerWindowRunner(m_previousRunner);
        settings().gridSize = 8;
        settings().designerShortcut = "Ctrl+Shift+D";
        settings().layoutDirectory.clear();
    }

    DesignerAttachment *attach(const DesignerOptions &options = {})
    {
        return attachDesigner(form.get(), "Form1", options);
    }

    // Opens the stand-in designer, which reports `mode`.
    void enter(DesignerAttachment *a, const QString &mode)
    {
        nextMode = mode;
        ASSERT_EQ(a->openDesigner(), mode);
    }

    // A right click as the window system gives it: the press, the context
    // menu event that follows it, the release.
    static void rightClick(QWidget *w, QPoint at, Qt::KeyboardModifiers keys = {})
    {
        QTest::mousePress(w, Qt::RightButton, keys, at);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, w->mapToGlobal(at), keys);
        QApplication::sendEvent(w, &menu);
        QTest::mouseRelease(w, Qt::RightButton, keys, at);
    }

    QWidget *overlay() const { return form->findChild<QWidget *>("qt_morvane_dropguides"); }

    // Sends a drag over `target` and drops it at `point` (target's
    // coordinates); true when the drop was taken.
    bool dropAt(QWidget *target, const QMimeData *mime, QPoint point, bool *overlayShown = nullptr)
    {
        QDragEnterEvent enter(point, Qt::MoveAction, mime, Qt::LeftButton, {});
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(point, Qt::MoveAction, mime, Qt::LeftButton, {});
        QApplication::sendEvent(target, &move);
        if (overlayShown)
            *overlayShown = overlay() && overlay()->isVisible();
        QDropEvent drop(point, Qt::MoveAction, mime, Qt::LeftButton, {});
        QApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    }

    morvane::testing::TempCurrentDir dir;
    std::unique_ptr<QWidget> form;
    CountingLineEdit *text1 = nullptr;
    QTextEdit *text2 = nullptr;
    QLabel *label1 = nullptr;
    QPushButton *command1 = nullptr;
    int shows = 0;
    QString nextMode;
    bool unloadInDesigner = false; // as a new database field does
    std::function<void(DesignState &)> duringShow; // what the user does in the designer
    std::unique_ptr<QMimeData> dragMime;

private:
    DesignerWindowRunner m_previousRunner;
};

TEST_F(Attached, RightClickOpensTheDesignerExceptOnAControlsOwnMenu)
{
    auto *custom = new QLabel("Custom", form.get());
    custom->setGeometry(240, 60, 80, 20);
    custom->setContextMenuPolicy(Qt::CustomContextMenu);
    QSignalSpy customMenus(custom, &QWidget::customContextMenuRequested);
    custom->show();
    auto *notes = new CountingTextEdit(form.get());
    notes->setGeometry(240, 90, 120, 50);
    notes->show();
    QApplication::processEvents();
    auto *a = attach();
    QSignalSpy closed(a, &DesignerAttachment::designerClosed);
    const struct
    {
        const char *name;
        QWidget *widget;
        QPoint at;
        Qt::KeyboardModifiers keys;
        bool opens;
    } rows[] = {
        {"the form itself", form.get(), {380, 280}, {}, true},
        {"a label inside a frame", label1, {3, 3}, {}, true},
        // Qt's text widgets show their Cut/Copy/Paste menu.
        {"a text box", text1, {5, 5}, {}, false},
        {"a text area's viewport", notes->viewport(), {10, 10}, {}, false},
        {"a widget with the host's own menu", custom, {5, 5}, {}, false},
        // Ctrl reaches the designer there.
        {"a text box with Ctrl", text1, {5, 5}, Qt::ControlModifier, true},
        {"a text area with Ctrl", notes->viewport(), {10, 10}, Qt::ControlModifier, true},
        {"the host's menu with Ctrl", custom, {5, 5}, Qt::ControlModifier, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const int before = shows;
        const int menus = text1->menus + notes->menus;
        const qsizetype customBefore = customMenus.size();
        rightClick(row.widget, row.at, row.keys);
        if (row.opens) {
            ASSERT_TRUE(closed.wait(2000));
            EXPECT_EQ(shows, before + 1);
            EXPECT_EQ(text1->menus + notes->menus, menus);
            EXPECT_EQ(customMenus.size(), customBefore);
        } else {
            QCoreApplication::processEvents();
            EXPECT_EQ(shows, before);
            if (row.widget == custom)
                EXPECT_EQ(customMenus.size(), customBefore + 1);
            else
                EXPECT_EQ(text1->menus + notes->menus, menus + 1);
        }
    }

    // Elsewhere, and with the option off, a right click is the control's own.
    const int opened = shows;
    QWidget other;
    other.show();
    rightClick(&other, {5, 5});
    DesignerOptions off;
    off.rightClickOpens = false;
    attach(off);
    rightClick(label1, {3, 3});
    QCoreApplication::processEvents();
    EXPECT_EQ(shows, opened);
}

TEST_F(Attached, TheShortcutOpensTheDesigner)
{
    // The designer is told the keys, for the reminders that name them.
    std::string keysShown;
    bool keysMove = false;
    duringShow = [&](DesignState &state) {
        keysShown = state.designerKeys;
        keysMove = state.keysMoveControls;
    };
    auto *a = attach();
    QSignalSpy closed(a, &DesignerAttachment::designerClosed);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    text1->setFocus();
    QTest::keyClick(text1, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(closed.wait(2000));
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(keysShown, "Ctrl+Shift+D");
    EXPECT_TRUE(keysMove);
    EXPECT_EQ(designState().designerKeys, "") << "a host's own Show afterwards has none";

    // A host's own keys; an empty sequence turns the shortcut off.
    DesignerOptions f9;
    f9.shortcut = QKeySequence(Qt::Key_F9);
    f9.handleDrops = false;
    QSignalSpy closedF9(attach(f9), &DesignerAttachment::designerClosed);
    QTest::keyClick(text1, Qt::Key_F9);
    ASSERT_TRUE(closedF9.wait(2000));
    EXPECT_EQ(shows, 2);
    EXPECT_EQ(keysShown, "F9");
    EXPECT_FALSE(keysMove);
    DesignerOptions none;
    none.shortcut = QKeySequence();
    ASSERT_EQ(attach(none)->openDesigner(), "");
    EXPECT_EQ(keysShown, "");
    shows = 2;
    QTest::keyClick(text1, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(text1, Qt::Key_F9);
    QCoreApplication::processEvents();
    EXPECT_EQ(shows, 2);
}

TEST_F(Attached, MoveModePlacesADroppedControlSnapped)
{
    auto *a = attach();
    enter(a, "MOVEON");
    // The armed button's own drag, grabbed 10, 5 from its top left.
    QTest::mousePress(command1, Qt::LeftButton, {}, {10, 5});
    ASSERT_TRUE(dragMime);
    QTest::mouseRelease(command1, Qt::LeftButton, {}, {10, 5});

    const struct
    {
        const char *name;
        int grid;
        QRect geometry;
    } rows[] = {
        {"snapped", 8, {160, 104, 80, 24}},
        {"grid off", 0, {163, 105, 80, 24}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        settings().gridSize = row.grid;
        bool overlayShown = false;
        EXPECT_TRUE(dropAt(form.get(), dragMime.get(), {173, 110}, &overlayShown));
        EXPECT_EQ(command1->geometry(), row.geometry);
        EXPECT_TRUE(overlayShown);
        EXPECT_FALSE(overlay()->isVisible());
    }
    // Dropped over another control, it lands as if dropped on the form there.
    settings().gridSize = 8;
    QWidget *viewport = text2->viewport();
    EXPECT_TRUE(dropAt(viewport, dragMime.get(), {60, 10}));
    const QRect overText2 = command1->geometry();
    EXPECT_TRUE(dropAt(form.get(), dragMime.get(), {173, 110}));
    EXPECT_TRUE(dropAt(form.get(), dragMime.get(), viewport->mapTo(form.get(), QPoint(60, 10))));
    EXPECT_EQ(command1->geometry(), overText2);
    EXPECT_EQ(overText2.x() % 8, 0);
    EXPECT_EQ(overText2.y() % 8, 0);
    // The guides' overlay is no control of the form.
    EXPECT_EQ(QtHostForm::forWidget(form.get()).find("qt_morvane_dropguides"), nullptr);
}

TEST_F(Attached, ResizeModeStretchesByTheEdgeDragged)
{
    auto *a = attach();
    enter(a, "RESIZE");
    int clicks = 0;
    QObject::connect(command1, &QPushButton::clicked, [&] { ++clicks; });

    // Over the right edge, the resize cursor; pressed there, the edge follows.
    QTest::mouseMove(command1, {78, 12});
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::SizeHorCursor);
    QTest::mousePress(command1, Qt::LeftButton, {}, {78, 12});
    QTest::mouseMove(command1, {78 + 37, 14});
    EXPECT_EQ(command1->geometry(), QRect(240, 16, 120, 24));
    EXPECT_TRUE(overlay()->isVisible());
    QTest::mouseRelease(command1, Qt::LeftButton, {}, {78 + 37, 14});
    EXPECT_EQ(command1->geometry(), QRect(240, 16, 120, 24));
    EXPECT_FALSE(overlay()->isVisible());
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(dragMime) << "an edge press starts no drag";

    // The bottom right corner, and Escape putting the size back.
    QTest::mouseMove(command1, {118, 22});
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::SizeFDiagCursor);
    QTest::mousePress(command1, Qt::LeftButton, {}, {118, 22});
    QTest::mouseMove(command1, {150, 50});
    EXPECT_EQ(command1->geometry(), QRect(240, 16, 152, 56));
    QTest::keyClick(command1, Qt::Key_Escape);
    EXPECT_EQ(command1->geometry(), QRect(240, 16, 120, 24));
    QTest::mouseRelease(command1, Qt::LeftButton, {}, {150, 50});
    EXPECT_EQ(command1->geometry(), QRect(240, 16, 120, 24));

    // Away from the edges no resize cursor; a press drags the control, and
    // its drop stretches it from the bottom right by the way it travelled.
    QTest::mouseMove(command1, {60, 12});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    QTest::mousePress(command1, Qt::LeftButton, {}, {60, 12});
    ASSERT_TRUE(dragMime);
    QTest::mouseRelease(command1, Qt::LeftButton, {}, {60, 12});
    EXPECT_TRUE(dropAt(form.get(), dragMime.get(), {240 + 60 + 21, 16 + 12 + 30}));
    EXPECT_EQ(command1->geometry(), QRect(240, 16, 144, 56));

    // A drop that carries an edge as its grabbed point moves that edge.
    QMimeData leftEdge;
    leftEdge.setData(QtHostForm::DragMimeType, "Command1");
    leftEdge.setData(QtHostForm::HotSpotMimeType, "1,20");
    EXPECT_TRUE(dropAt(form.get(), &leftEdge, {241 - 30, 36}));
    EXPECT_EQ(command1->geometry(), QRect(208, 16, 176, 56));
}

TEST_F(Attached, DropsAreLeftToTheHostOutsideTheModesOrWhenItHandlesThem)
{
    QMimeData mime;
    mime.setData(QtHostForm::DragMimeType, "Command1");
    mime.setData(QtHostForm::HotSpotMimeType, "0,0");
    const QRect before = command1->geometry();

    auto *a = attach();
    EXPECT_FALSE(dropAt(form.get(), &mime, {100, 270})) << "no mode";
    DesignerOptions own;
    own.handleDrops = false;
    a = attach(own);
    enter(a, "MOVEON");
    EXPECT_FALSE(dropAt(form.get(), &mime, {100, 270})) << "the host's own drops";
    EXPECT_EQ(command1->geometry(), before);

    // A drop naming no control of this form is not ours either.
    a = attach();
    enter(a, "MOVEON");
    QMimeData stranger;
    stranger.setData(QtHostForm::DragMimeType, "NoSuchControl");
    EXPECT_FALSE(dropAt(form.get(), &stranger, {100, 270}));
    EXPECT_TRUE(dropAt(form.get(), &mime, {100, 270}));
    EXPECT_EQ(command1->pos(), QPoint(104, 272));
}

// Drag data can come from any program: a drop names one of the form's own
// controls (not a widget inside one, such as a text edit's viewport, nor a
// name two controls share), and its grabbed point lies on the control.
TEST_F(Attached, ADropNamesOneControlOfTheFormAndLandsWithinIt)
{
    for (int i = 0; i < 2; ++i)
        (new QLabel("twin", form.get()))->setObjectName("Twin");
    auto *a = attach();
    enter(a, "MOVEON");
    const QPoint viewportAt = text2->viewport()->pos();
    const QRect twins[] = {form->findChildren<QLabel *>("Twin")[0]->geometry(),
        form->findChildren<QLabel *>("Twin")[1]->geometry()};
    for (const char *name : {"qt_scrollarea_viewport", "Twin", "qt_morvane_dropguides"}) {
        SCOPED_TRACE(name);
        QMimeData mime;
        mime.setData(QtHostForm::DragMimeType, name);
        mime.setData(QtHostForm::HotSpotMimeType, "0,0");
        EXPECT_FALSE(dropAt(form.get(), &mime, {100, 270}));
    }
    EXPECT_EQ(text2->viewport()->pos(), viewportAt);
    EXPECT_EQ(form->findChildren<QLabel *>("Twin")[0]->geometry(), twins[0]);
    EXPECT_EQ(form->findChildren<QLabel *>("Twin")[1]->geometry(), twins[1]);

    const struct
    {
        const char *hotSpot;
        std::optional<QPoint> landed; // the drop is at (100, 270), on an 8-pixel grid
    } rows[] = {
        {"-2147483648,-2147483648", QPoint(104, 272)}, // as if grabbed at its top left
        {"2147483647,-5", std::nullopt},
        {"0,99999999999", std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.hotSpot);
        QMimeData mime;
        mime.setData(QtHostForm::DragMimeType, "Command1");
        mime.setData(QtHostForm::HotSpotMimeType, row.hotSpot);
        EXPECT_TRUE(dropAt(form.get(), &mime, {100, 270}));
        if (row.landed)
            EXPECT_EQ(command1->pos(), *row.landed);
        EXPECT_TRUE(QRect(QPoint(), form->size()).intersects(command1->geometry()));
    }
}

// A control that a layout places lands in the slot under the pointer, and
// the form shows which before the drop: the line a box inserts it at, the
// grid cell it takes. Resized by an edge, it keeps that size as a fixed one.
// A form of three buttons in a column over a grid of four: first, second,
// third; a b / c d.
void buildLaidOut(QWidget &form)
{
    form.setObjectName("Form2");
    auto *column = new QVBoxLayout(&form);
    auto *grid = new QGridLayout;
    const char *names[] = {"first", "second", "third", "a", "b", "c", "d"};
    for (int i = 0; i < 7; ++i) {
        auto *b = new QPushButton(names[i]);
        b->setObjectName(names[i]);
        if (i < 3)
            column->addWidget(b);
        else
            grid->addWidget(b, (i - 3) / 2, (i - 3) % 2);
    }
    column->addLayout(grid);
    form.resize(300, 260);
}

// The order of the column and the grid's cells: "third first second | b a d c".
std::string arrangementOf(QWidget &form)
{
    auto *column = static_cast<QBoxLayout *>(form.layout());
    auto *grid = form.findChild<QGridLayout *>();
    std::string out;
    for (int i = 0; i < column->count(); ++i)
        if (QWidget *w = column->itemAt(i)->widget())
            out += w->objectName().toStdString() + " ";
    out += "|";
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c)
            if (QLayoutItem *item = grid->itemAtPosition(r, c))
                out += " " + item->widget()->objectName().toStdString();
    return out;
}

TEST_F(Attached, LaidOutControlsShowAndTakeTheSlotOfADrop)
{
    QWidget laid;
    buildLaidOut(laid);
    auto *column = static_cast<QBoxLayout *>(laid.layout());
    auto *grid = laid.findChild<QGridLayout *>();
    auto *first = laid.findChild<QPushButton *>("first");
    auto *second = laid.findChild<QPushButton *>("second");
    auto *third = laid.findChild<QPushButton *>("third");
    QPushButton *cells[4];
    for (int i = 0; i < 4; ++i)
        cells[i] = laid.findChild<QPushButton *>(QString(QChar('a' + i)));
    laid.resize(300, 260);
    laid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&laid));
    auto *a = attachDesigner(&laid, "Form2");
    const std::string defaults = fullDumpOf(QtHostForm::forWidget(&laid));
    enter(a, "MOVEON");
    QWidget *guides = nullptr;
    const QColor highlight = laid.palette().color(QPalette::Highlight);

    // Drags `w` (grabbed at 10, 5) over `over` (the form's pixels): whether
    // the form marks a slot there, a picture of it, and whether the drop is taken.
    auto dragOver = [&](QWidget *w, QPoint over, QImage *shown) {
        dragMime.reset();
        QTest::mousePress(w, Qt::LeftButton, {}, {10, 5});
        EXPECT_TRUE(dragMime);
        QTest::mouseRelease(w, Qt::LeftButton, {}, {10, 5});
        QDragEnterEvent enter(over, Qt::MoveAction, dragMime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(&laid, &enter);
        QDragMoveEvent move(over, Qt::MoveAction, dragMime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(&laid, &move);
        guides = laid.findChild<QWidget *>("qt_morvane_dropguides");
        const bool marked = move.isAccepted() && guides && guides->isVisible();
        if (shown)
            *shown = laid.grab().toImage();
        QDropEvent drop(over, Qt::MoveAction, dragMime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(&laid, &drop);
        EXPECT_FALSE(guides && guides->isVisible()) << "the marks go with the drop";
        return marked && drop.isAccepted();
    };

    // Over the first button's top: the line above it, then the drop there.
    const QPoint overFirst = first->mapTo(&laid, QPoint(40, 3));
    const detail::SlotPreview line = detail::previewSlot(&laid, third, overFirst);
    ASSERT_FALSE(line.line.isNull());
    EXPECT_EQ(line.line.dy(), 0);
    EXPECT_LE(line.line.y1(), first->y());
    QImage shown;
    EXPECT_TRUE(dragOver(third, overFirst, &shown));
    EXPECT_EQ(shown.pixelColor(line.line.center()), highlight);
    EXPECT_EQ(column->itemAt(0)->widget(), third);
    EXPECT_EQ(column->itemAt(1)->widget(), first);
    // The host model reads the new place, which a save keeps.
    QtHostForm &host = QtHostForm::forWidget(&laid);
    const auto top = host.find("third")->getProperty("Top");
    ASSERT_TRUE(top);
    EXPECT_EQ(top->asInteger(), pixelsToTwips(third->y(), logicalDpi(third)));
    EXPECT_LT(third->y(), first->y());

    // Over a grid cell: the cell marked, and the occupant swapped.
    const QRect cellD(cells[3]->pos(), cells[3]->size());
    EXPECT_TRUE(dragOver(second, cellD.center(), &shown));
    EXPECT_EQ(shown.pixelColor(cellD.left() + 1, cellD.center().y()), highlight);
    EXPECT_EQ(grid->itemAtPosition(1, 1)->widget(), second);
    EXPECT_EQ(column->indexOf(cells[3]), 2);

    // In the form's margin no slot: nothing marked, the drop refused, and
    // the pointer says why.
    EXPECT_FALSE(dragOver(first, {2, 2}, nullptr));
    EXPECT_EQ(QToolTip::text(), "Invalid property value: no layout slot at that point");
    EXPECT_EQ(column->itemAt(1)->widget(), first);

    // Saved, the drops come back on a fresh form.
    EXPECT_EQ(arrangementOf(laid), "third first d | a b c second");
    std::string difference;
    host.beginSaveDump();
    mergeLayouts(fullDumpOf(host), defaults, difference);
    host.finishSaveDump();
    QWidget fresh;
    buildLaidOut(fresh);
    QtHostForm freshHost(&fresh);
    DesignState state;
    state.lastControlIndex = freshHost.controlCount() - 1;
    applyLayout(freshHost, difference, state, [](std::string_view) { return std::nullopt; });
    EXPECT_EQ(arrangementOf(fresh), arrangementOf(laid)) << difference;

    // Resized by its right edge in the resize mode, a laid-out control keeps
    // the new width as a fixed one, which the host model reports.
    enter(a, "RESIZE");
    const int width = cells[0]->width();
    QTest::mousePress(cells[0], Qt::LeftButton, {}, {width - 2, 10});
    QTest::mouseMove(cells[0], {width - 2 - 30, 10});
    QTest::mouseRelease(cells[0], Qt::LeftButton, {}, {width - 2 - 30, 10});
    const int narrower = cells[0]->width();
    EXPECT_LT(narrower, width - 20);
    EXPECT_EQ(cells[0]->minimumWidth(), narrower);
    EXPECT_EQ(cells[0]->maximumWidth(), narrower);
    laid.resize(400, 300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cells[1]->width() > 150; }));
    EXPECT_EQ(cells[0]->width(), narrower);

    // Undone, the resize leaves no fixed size behind: the layout sizes the
    // control as its column again, as the host model reports.
    HostControl *cellA = host.find("a");
    ASSERT_TRUE(cellA);
    QTest::keyClick(cells[1], Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(cells[0]->minimumSize(), QSize(0, 0));
    EXPECT_EQ(cells[0]->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    ASSERT_TRUE(QTest::qWaitFor([&] { return cells[0]->width() == cells[2]->width(); }));
    EXPECT_GT(cells[0]->width(), narrower);
    EXPECT_EQ(
        cellA->getProperty("Width")->toText(), host.find("c")->getProperty("Width")->toText());
    // Made again, the same fixed width.
    QTest::keyClick(cells[1], Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(cells[0]->minimumWidth(), narrower);
    EXPECT_EQ(cells[0]->maximumWidth(), narrower);
}

const char *const SavedLayout
    = " 255 ,True, 13 , 0 , 1 , 0 , 1 ,True, 0 , 0 , 3600 , 4800 ,\"Orders, 2026\", 0 "
      ",\"\", 0 , 0 \r\n"
      "BEGIN Command1\r\nCommand1,Name\r\n\"\",Tag\r\n\" 480 \",Left\r\nEND_CONTROL\r\n";

TEST_F(Attached, AppliesTheSavedLayoutFromTheLayoutDirectory)
{
    std::filesystem::create_directory("layouts");
    std::ofstream("layouts/Form1.ini", std::ios::binary) << SavedLayout;
    settings().layoutDirectory = dir.path() / "layouts";
    attach();
    EXPECT_EQ(form->windowTitle(), "Orders, 2026");
    EXPECT_EQ(command1->x(), 32);
    EXPECT_EQ(std::filesystem::current_path(), dir.path());

    DesignerOptions noRead;
    noRead.readLayout = false;
    command1->move(0, 0);
    attach(noRead);
    EXPECT_EQ(command1->x(), 0);
}

// The designer may unload the form (a new database field does): it is loaded
// again as at start, its saved layout applied over the design values.
TEST_F(Attached, AFormTheDesignerUnloadedLoadsAgain)
{
    std::ofstream("Form1.ini", std::ios::binary) << SavedLayout;
    auto *a = attach();
    ASSERT_EQ(command1->x(), 32);
    unloadInDesigner = true;
    a->openDesigner();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(command1->x(), 32);
    EXPECT_EQ(form->windowTitle(), "Orders, 2026");
}

// The form whose combo box's Tag names products.txt, with that list beside
// it in the current directory.
std::unique_ptr<QWidget> loadHelpListForm()
{
    std::ofstream("products.txt", std::ios::binary) << "Bolt\r\nNut\r\n";
    QString error;
    std::unique_ptr<QWidget> form(
        loadUiForm(QString(MORVANE_TEST_DATA "/layouts/helplist.ui"), nullptr, &error));
    EXPECT_TRUE(form) << error.toStdString();
    return form;
}

// A combo box's help list, named by the Tag the form was built with, is there
// as soon as the form is attached (the saved layout read), whether the file
// holds a record of the combo box or none, or there is no file at all.
TEST(HelpListAtLoad, TheListIsFilledWhenTheFormLoads)
{
    const struct
    {
        const char *name;
        const char *layout; // null: no file
    } cases[] = {
        {"no layout file", nullptr},
        {"a record of another control",
            "BEGIN productLabel\r\nproductLabel,Name\r\n\"\",Tag\r\n\"Item\",Caption\r\n"
            "END_CONTROL\r\n"},
        {"a record of its own",
            "BEGIN product\r\nproduct,Name\r\n\"*products.txt\",Tag\r\n\" 1800 \",Width\r\n"
            "END_CONTROL\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        morvane::testing::TempCurrentDir dir;
        std::unique_ptr<QWidget> form = loadHelpListForm();
        ASSERT_TRUE(form);
        if (c.layout) {
            const std::string dump = fullDumpOf(QtHostForm::forWidget(form.get()));
            std::ofstream("ProductForm.ini", std::ios::binary)
                << dump.substr(0, dump.find("\r\n") + 2) << c.layout;
        }
        attachDesigner(form.get(), "ProductForm");
        auto *product = form->findChild<QComboBox *>("product");
        ASSERT_TRUE(product);
        QStringList items;
        for (int i = 0; i < product->count(); ++i)
            items << product->itemText(i);
        EXPECT_EQ(items, QStringList({"Bolt", "Nut"}));
    }
}

// After "Edit Help" saves the list, the control shows it as saved: the new
// lines in place of those the earlier list added, what the user typed kept.
TEST(HelpListAtLoad, TheListIsLoadedAgainAfterEditHelpSavesIt)
{
    morvane::testing::TempCurrentDir dir;
    std::unique_ptr<QWidget> form = loadHelpListForm();
    ASSERT_TRUE(form);
    attachDesigner(form.get(), "ProductForm");
    auto *product = form->findChild<QComboBox *>("product");
    product->setEditText("Bo");
    QtHostForm &host = QtHostForm::forWidget(form.get());
    DesignState state;
    state.targetForm = &host;
    for (int i = 0; i < host.controlCount(); ++i) {
        if (host.controlAt(i).value()->controlName() == "product")
            state.selectedControlIndex = i;
    }
    ScriptedPrompts prompts;
    auto items = [&] {
        QStringList out;
        for (int i = 0; i < product->count(); ++i)
            out << product->itemText(i);
        return out;
    };
    for (const QString &lines : {QString("Bolt\nNut\nWasher"), QString("Washer")}) {
        SCOPED_TRACE(lines.toStdString());
        HelpEditorWindow editor(state, prompts);
        editor.load();
        editor.findChild<QPlainTextEdit *>("Text1")->setPlainText(lines);
        QTest::mouseClick(editor.findChild<QPushButton *>("Command1"), Qt::LeftButton);
        EXPECT_EQ(editor.result(), QDialog::Accepted);
        EXPECT_EQ(items(), lines.split('\n'));
        EXPECT_EQ(product->currentText(), "Bo");
    }
}

// Moves and resizes made with the mouse are steps of the form's history,
// taken back and made again with the keys on the form in either mode.
TEST_F(Attached, DragsAreUndoneWithTheKeysOnTheForm)
{
    auto *a = attach();
    FormHistory *history = FormHistory::of(QtHostForm::forWidget(form.get()));
    ASSERT_NE(history, nullptr);
    const QRect start = command1->geometry();

    enter(a, "MOVEON");
    QTest::mousePress(command1, Qt::LeftButton, {}, {10, 5});
    ASSERT_TRUE(dragMime);
    QTest::mouseRelease(command1, Qt::LeftButton, {}, {10, 5});
    ASSERT_TRUE(dropAt(form.get(), dragMime.get(), {173, 110}));
    const QRect moved = command1->geometry();
    ASSERT_NE(moved, start);
    EXPECT_EQ(history->undoText(), "Move of Command1");

    const struct
    {
        const char *keys;
        QKeyCombination undo, redo;
    } keys[] = {
        {"Ctrl+Z, Ctrl+Shift+Z", Qt::CTRL | Qt::Key_Z, Qt::CTRL | Qt::SHIFT | Qt::Key_Z},
        {"Ctrl+Z, Ctrl+Y", Qt::CTRL | Qt::Key_Z, Qt::CTRL | Qt::Key_Y},
    };
    for (const auto &k : keys) {
        SCOPED_TRACE(k.keys);
        QTest::keyClick(text1, k.undo.key(), k.undo.keyboardModifiers());
        EXPECT_EQ(command1->geometry(), start);
        QTest::keyClick(text1, k.redo.key(), k.redo.keyboardModifiers());
        EXPECT_EQ(command1->geometry(), moved);
    }

    // One drag of an edge is one step, however many moves it took.
    enter(a, "RESIZE");
    QTest::mouseMove(command1, {78, 12});
    QTest::mousePress(command1, Qt::LeftButton, {}, {78, 12});
    for (int x = 80; x <= 115; x += 5)
        QTest::mouseMove(command1, {x, 14});
    QTest::mouseRelease(command1, Qt::LeftButton, {}, {115, 14});
    ASSERT_EQ(command1->width(), 120);
    EXPECT_EQ(history->undoText(), "Size of Command1");
    EXPECT_EQ(history->count(), 2);
    QTest::keyClick(text1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(command1->geometry(), moved);

    // Outside the modes the keys are the form's own.
    enter(a, "");
    QTest::keyClick(text1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(command1->geometry(), moved);
}

// The arrow keys on the control with the focus, in the move and resize
// modes: as a drop would land it, one step of the history per run of keys.
TEST_F(Attached, KeysMoveAndResizeTheFocusedControl)
{
    auto *a = attach();
    FormHistory *history = FormHistory::of(QtHostForm::forWidget(form.get()));
    ASSERT_NE(history, nullptr);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    const QRect start = command1->geometry(); // 240, 16, 80, 24, on the 8-pixel grid

    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    const struct
    {
        const char *name;
        const char *mode;
        Qt::Key key;
        Qt::KeyboardModifiers keys;
        QRect geometry;
        const char *step;
    } rows[] = {
        {"right, a grid step", "MOVEON", Qt::Key_Right, {}, {248, 16, 80, 24}, "Move"},
        {"left", "MOVEON", Qt::Key_Left, {}, {232, 16, 80, 24}, "Move"},
        {"down", "MOVEON", Qt::Key_Down, {}, {240, 24, 80, 24}, "Move"},
        {"up", "MOVEON", Qt::Key_Up, {}, {240, 8, 80, 24}, "Move"},
        {"Ctrl, a pixel", "MOVEON", Qt::Key_Right, ctrl, {241, 16, 80, 24}, "Move"},
        {"Ctrl up", "MOVEON", Qt::Key_Up, ctrl, {240, 15, 80, 24}, "Move"},
        {"Shift sizes", "MOVEON", Qt::Key_Right, shift, {240, 16, 88, 24}, "Size"},
        {"Shift down", "MOVEON", Qt::Key_Down, shift, {240, 16, 80, 32}, "Size"},
        {"Ctrl Shift, a pixel", "MOVEON", Qt::Key_Left, ctrl | shift, {240, 16, 79, 24}, "Size"},
        {"resize mode", "RESIZE", Qt::Key_Right, {}, {240, 16, 88, 24}, "Size"},
        {"resize mode narrower", "RESIZE", Qt::Key_Left, {}, {240, 16, 72, 24}, "Size"},
        {"resize mode, Ctrl", "RESIZE", Qt::Key_Up, ctrl, {240, 16, 80, 23}, "Size"},
        {"resize mode, Shift too", "RESIZE", Qt::Key_Down, shift, {240, 16, 80, 32}, "Size"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        enter(a, row.mode);
        command1->setFocus();
        const int steps = history->index();
        QTest::keyClick(command1, row.key, row.keys);
        EXPECT_EQ(command1->geometry(), row.geometry);
        EXPECT_EQ(history->index(), steps + 1);
        EXPECT_EQ(history->undoText(), QString(row.step) + " of Command1");
        QTest::keyClick(command1, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(command1->geometry(), start);
    }

    // A grid step snaps as a drop does: off the grid, the next press lands on it.
    enter(a, "MOVEON");
    command1->setFocus();
    QTest::keyClick(command1, Qt::Key_Right, ctrl);
    QTest::keyClick(command1, Qt::Key_Right, ctrl);
    QTest::keyClick(command1, Qt::Key_Right);
    EXPECT_EQ(command1->pos(), QPoint(248, 16));
    // Presses that follow one another on one control are one step; a size
    // is another.
    QTest::keyClick(command1, Qt::Key_Down);
    EXPECT_EQ(command1->pos(), QPoint(248, 24));
    const int steps = history->index();
    QTest::keyClick(command1, Qt::Key_Right, shift);
    EXPECT_EQ(history->index(), steps + 1);
    QTest::keyClick(command1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(command1->size(), start.size());
    QTest::keyClick(command1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(command1->geometry(), start);
    QTest::keyClick(command1, Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(command1->pos(), QPoint(248, 24));

    // Outside the modes, or where the host handles its own drops, the arrows
    // are the form's own: the text box's cursor moves, the control does not.
    text1->setText("abc");
    DesignerOptions own;
    own.handleDrops = false;
    for (const DesignerOptions &options : {DesignerOptions {}, own}) {
        a = attach(options);
        enter(a, &options == &own ? "MOVEON" : "");
        text1->setFocus();
        text1->setCursorPosition(0);
        const QRect was = text1->geometry();
        QTest::keyClick(text1, Qt::Key_Right);
        EXPECT_EQ(text1->cursorPosition(), 1);
        EXPECT_EQ(text1->geometry(), was);
    }
}

// A key move shows the lines its new place shares with the neighbours, as a
// drag does, for a moment; a place that shares none shows none.
TEST_F(Attached, AKeyMoveShowsTheGuidesOfItsNewPlaceForAMoment)
{
    auto *a = attach();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    enter(a, "MOVEON");
    const QColor guide(0xd0, 0x20, 0x90);
    // Between Text1 and Command1, on the line of their tops and of their bottoms.
    const auto guidesShown = [&] {
        const QImage shown = form->grab().toImage();
        return std::pair(shown.pixelColor(200, 16) == guide, shown.pixelColor(200, 40) == guide);
    };
    ASSERT_EQ(guidesShown(), std::pair(false, false));
    command1->setFocus();
    // Command1 (240, 16, 80 x 24) steps right, its top and bottom still Text1's.
    QTest::keyClick(command1, Qt::Key_Right);
    ASSERT_EQ(command1->pos(), QPoint(248, 16));
    EXPECT_EQ(guidesShown(), std::pair(true, true));
    if (const char *folder = std::getenv("MORVANE_DESIGNER_PICTURES"))
        form->grab().save(QString::fromLocal8Bit(folder) + "/keyguides.png");
    auto *overlay = form->findChild<QWidget *>("qt_morvane_dropguides");
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !overlay->isVisible(); }, 5000))
        << "the guides stay only for a moment";
    // A pixel step keeps them where they hold; one down shares no line.
    QTest::keyClick(command1, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(guidesShown(), std::pair(true, true));
    QTest::keyClick(command1, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(guidesShown(), std::pair(false, false));
    EXPECT_FALSE(overlay->isVisible());
}

// In the modes Tab reaches every control, labels and frames too, and the one
// with the focus is framed over the form (the control's own look untouched).
TEST_F(Attached, TheFocusedControlIsFramedAndTabReachesEveryControl)
{
    auto *a = attach();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    const Qt::FocusPolicy labelPolicy = label1->focusPolicy();
    enter(a, "MOVEON");
    auto *frame = form->findChild<QWidget *>("qt_morvane_focusframe");

    // A text area takes Tab as a character unless it passes it on, as this one does.
    text2->setTabChangesFocus(true);
    text1->setFocus();
    std::vector<std::string> reached;
    for (int i = 0; i < 5; ++i) {
        reached.push_back(QApplication::focusWidget()->objectName().toStdString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(
        reached, (std::vector<std::string> {"Text1", "Text2", "Frame1", "Label1", "Command1"}));
    ASSERT_EQ(QApplication::focusWidget(), text1);

    // The label inside the frame: framed, its ring dark outside and white inside.
    label1->setFocus();
    frame = form->findChild<QWidget *>("qt_morvane_focusframe");
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(QtHostForm::forWidget(form.get()).find("qt_morvane_focusframe"), nullptr);
    const QRect around(label1->mapTo(form.get(), QPoint()), label1->size());
    QImage shown = form->grab().toImage();
    if (const char *folder = std::getenv("MORVANE_DESIGNER_PICTURES"))
        shown.save(QString::fromLocal8Bit(folder) + "/focusframe.png");
    const auto luminance = [](QColor c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF())
            + 0.0722 * channel(c.blueF());
    };
    const auto contrast = [&](QColor x, QColor y) {
        const double a = luminance(x) + 0.05, b = luminance(y) + 0.05;
        return std::max(a, b) / std::min(a, b);
    };
    const QPoint middleLeft(around.left(), around.center().y());
    const QColor outside = shown.pixelColor(middleLeft - QPoint(6, 0));
    const QColor ringDark = shown.pixelColor(middleLeft - QPoint(3, 0));
    const QColor ringLight = shown.pixelColor(middleLeft - QPoint(1, 0));
    EXPECT_GE(contrast(ringDark, outside), 3.0) << ringDark.name().toStdString();
    EXPECT_EQ(ringLight, QColor(Qt::white));
    EXPECT_GE(contrast(ringDark, ringLight), 3.0);
    // It follows the control that a key moved.
    QTest::keyClick(label1, Qt::Key_Down);
    EXPECT_EQ(frame->geometry(),
        QRect(label1->mapTo(form.get(), QPoint()), label1->size()).adjusted(-3, -3, 3, 3));
    // Out of the mode no frame, and the label takes no focus again.
    command1->setFocus();
    enter(a, "");
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(label1->focusPolicy(), labelPolicy);
}

// On a laid-out form an arrow moves the control to the neighbouring slot of
// its layout (past a nested layout as past a control), a size becomes a
// fixed one, and Ctrl+Z undoes each as it undoes a drop.
TEST_F(Attached, KeysMoveALaidOutControlToTheNextSlot)
{
    QWidget laid;
    buildLaidOut(laid);
    laid.show();
    laid.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&laid));
    auto *a = attachDesigner(&laid, "Form2");
    FormHistory *history = FormHistory::of(QtHostForm::forWidget(&laid));
    ASSERT_NE(history, nullptr);
    enter(a, "MOVEON");
    const std::string designed = "first second third | a b c d";
    ASSERT_EQ(arrangementOf(laid), designed);

    const struct
    {
        const char *name;
        const char *control;
        Qt::Key key;
        Qt::KeyboardModifiers keys;
        const char *arrangement; // designed when the move is refused
    } rows[] = {
        {"down the column", "second", Qt::Key_Down, {}, "first third second | a b c d"},
        {"up the column", "second", Qt::Key_Up, {}, "second first third | a b c d"},
        {"Ctrl is the same slot", "second", Qt::Key_Down, Qt::ControlModifier,
            "first third second | a b c d"},
        {"the top of the column", "first", Qt::Key_Up, {}, nullptr},
        {"across the column", "first", Qt::Key_Right, {}, nullptr},
        {"along the grid", "a", Qt::Key_Right, {}, "first second third | b a c d"},
        {"down the grid", "a", Qt::Key_Down, {}, "first second third | c b a d"},
        {"left out of the grid", "a", Qt::Key_Left, {}, nullptr},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        auto *w = laid.findChild<QWidget *>(row.control);
        w->setFocus();
        const int steps = history->index();
        QTest::keyClick(w, row.key, row.keys);
        EXPECT_EQ(arrangementOf(laid), row.arrangement ? row.arrangement : designed);
        if (!row.arrangement) {
            EXPECT_EQ(history->index(), steps);
            EXPECT_EQ(QToolTip::text(), "Invalid property value: no layout slot that way");
            continue;
        }
        EXPECT_EQ(history->undoText(), QString("Move of ") + row.control);
        QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(arrangementOf(laid), designed);
    }
    // Down from the last button goes past the nested grid, as past a control.
    auto *third = laid.findChild<QWidget *>("third");
    third->setFocus();
    QTest::keyClick(third, Qt::Key_Down);
    auto *column = static_cast<QBoxLayout *>(laid.layout());
    EXPECT_EQ(column->indexOf(third), column->count() - 1);
    // Undone, it is back in its slot: the place it left now lies on the grid.
    QTest::keyClick(third, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(arrangementOf(laid), designed);
    EXPECT_EQ(column->indexOf(third), 2);
    QTest::keyClick(third, Qt::Key_Down);
    EXPECT_EQ(column->indexOf(third), column->count() - 1);
    QTest::keyClick(third, Qt::Key_Up);
    EXPECT_EQ(column->indexOf(third), 2);

    // Shift sizes it: a fixed width, which the next press widens again.
    auto *b = laid.findChild<QWidget *>("b");
    b->setFocus();
    const int width = b->width();
    QTest::keyClick(b, Qt::Key_Left, Qt::ShiftModifier);
    const int narrower = b->width();
    EXPECT_LT(narrower, width);
    EXPECT_EQ(b->minimumWidth(), narrower);
    EXPECT_EQ(b->maximumWidth(), narrower);
    QTest::keyClick(b, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_LT(b->width(), narrower) << "a fixed size does not hold the next resize";
    const int snapped = b->width();
    QTest::keyClick(b, Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(b->width(), snapped + 1);
    EXPECT_EQ(history->undoText(), "Size of b");
    QTest::keyClick(b, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(b->width(), width);
}

// In a form layout an arrow moves a row, its label with its field, and the
// Tab order follows; a label moves its row too.
TEST_F(Attached, KeysMoveAFormLayoutRowWithItsLabel)
{
    QWidget entry;
    entry.setObjectName("Entry");
    auto *rows = new QFormLayout(&entry);
    for (const char *name : {"Name", "Mail", "Phone"}) {
        auto *label = new QLabel(QString(name) + ":");
        label->setObjectName(QString("lbl") + name);
        auto *field = new QLineEdit;
        field->setObjectName(QString("txt") + name);
        rows->addRow(label, field);
    }
    entry.resize(300, 150);
    entry.show();
    entry.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&entry));
    auto *a = attachDesigner(&entry, "Entry");
    enter(a, "MOVEON");
    const auto order = [&] {
        std::string out;
        for (int r = 0; r < rows->rowCount(); ++r)
            out += rows->itemAt(r, QFormLayout::LabelRole)->widget()->objectName().toStdString()
                + "/"
                + rows->itemAt(r, QFormLayout::FieldRole)->widget()->objectName().toStdString()
                + " ";
        return out;
    };
    const std::string designed = "lblName/txtName lblMail/txtMail lblPhone/txtPhone ";

    auto *phone = entry.findChild<QLineEdit *>("txtPhone");
    phone->setFocus();
    QTest::keyClick(phone, Qt::Key_Up);
    EXPECT_EQ(order(), "lblName/txtName lblPhone/txtPhone lblMail/txtMail ");
    QTest::keyClick(phone, Qt::Key_Up);
    EXPECT_EQ(order(), "lblPhone/txtPhone lblName/txtName lblMail/txtMail ");
    EXPECT_EQ(QApplication::focusWidget(), phone);
    // Out of the mode, Tab goes the way the rows now stand.
    enter(a, "");
    QTest::keyClick(phone, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "txtName");
    enter(a, "MOVEON");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(order(), designed) << "the run of presses is one step";

    // The label, which takes the focus in the mode, moves its row down.
    auto *nameLabel = entry.findChild<QLabel *>("lblName");
    nameLabel->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), nameLabel);
    QTest::keyClick(nameLabel, Qt::Key_Down);
    EXPECT_EQ(order(), "lblMail/txtMail lblName/txtName lblPhone/txtPhone ");
    QTest::keyClick(nameLabel, Qt::Key_Right);
    EXPECT_EQ(order(), "lblMail/txtMail lblName/txtName lblPhone/txtPhone ") << "no slot that way";
}

// What a layout holds, nested layouts in brackets, a container's after its
// name, a grid's items by cell: "[name mail] box[keep drop] [0,0 a 1,1 b] ok".
std::string holdingOf(const QLayout *l)
{
    const auto *grid = qobject_cast<const QGridLayout *>(l);
    std::vector<std::pair<std::pair<int, int>, int>> order;
    for (int i = 0; i < l->count(); ++i) {
        int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
        if (grid)
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        order.push_back({{grid ? row : i, column}, i});
    }
    std::sort(order.begin(), order.end());
    std::string out;
    for (const auto &[cell, i] : order) {
        QLayoutItem *item = l->itemAt(i);
        if (!out.empty())
            out += ' ';
        if (grid)
            out += std::to_string(cell.first) + "," + std::to_string(cell.second) + " ";
        if (const QLayout *inner = item->layout()) {
            out += "[" + holdingOf(inner) + "]";
        } else if (const QWidget *w = item->widget()) {
            out += w->objectName().toStdString();
            if (w->layout())
                out += "[" + holdingOf(w->layout()) + "]";
        }
    }
    return out;
}

// An arrow across a box's direction, or past its end, takes the control out
// into the layout around it, beside the item that held it, as a drop there
// would; out of a group box, too. Each is one step, undone by Ctrl+Z.
TEST_F(Attached, KeysAcrossABoxMoveIntoTheLayoutAroundIt)
{
    QWidget laid;
    laid.setObjectName("Form3");
    auto *row = new QHBoxLayout(&laid);
    auto *fields = new QVBoxLayout;
    auto *box = new QGroupBox("Box");
    box->setObjectName("box");
    auto *inBox = new QVBoxLayout(box);
    auto *grid = new QGridLayout;
    const auto button = [](const char *name) {
        auto *b = new QPushButton(name);
        b->setObjectName(name);
        return b;
    };
    fields->addWidget(button("name"));
    fields->addWidget(button("mail"));
    inBox->addWidget(button("keep"));
    inBox->addWidget(button("drop"));
    grid->addWidget(button("a"), 0, 0);
    grid->addWidget(button("b"), 1, 0);
    auto *column = new QVBoxLayout;
    column->addWidget(button("up"));
    column->addWidget(button("down"));
    grid->addLayout(column, 0, 1);
    row->addLayout(fields);
    row->addWidget(box);
    row->addLayout(grid);
    row->addWidget(button("ok"));
    laid.resize(520, 200);
    laid.show();
    laid.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&laid));
    auto *a = attachDesigner(&laid, "Form3");
    FormHistory *history = FormHistory::of(QtHostForm::forWidget(&laid));
    ASSERT_NE(history, nullptr);
    enter(a, "MOVEON");
    const std::string designed = "[name mail] box[keep drop] [0,0 a 0,1 [up down] 1,0 b] ok";
    ASSERT_EQ(holdingOf(row), designed);

    const struct
    {
        const char *name;
        const char *control;
        Qt::Key key;
        const char *holding; // designed when the move is refused
    } rows[] = {
        {"right of its column", "name", Qt::Key_Right,
            "[mail] name box[keep drop] [0,0 a 0,1 [up down] 1,0 b] ok"},
        {"left of its column", "mail", Qt::Key_Left,
            "mail [name] box[keep drop] [0,0 a 0,1 [up down] 1,0 b] ok"},
        {"out of a group box", "keep", Qt::Key_Left,
            "[name mail] keep box[drop] [0,0 a 0,1 [up down] 1,0 b] ok"},
        {"out of a group box after it", "drop", Qt::Key_Right,
            "[name mail] box[keep] drop [0,0 a 0,1 [up down] 1,0 b] ok"},
        {"past a grid cell's column into the free cell below", "down", Qt::Key_Down,
            "[name mail] box[keep drop] [0,0 a 0,1 [up] 1,0 b 1,1 down] ok"},
        {"out of the grid past its last column", "down", Qt::Key_Right,
            "[name mail] box[keep drop] [0,0 a 0,1 [up] 1,0 b] down ok"},
        {"the cell beside is taken", "down", Qt::Key_Left, nullptr},
        {"up from the column's top: no box runs that way", "name", Qt::Key_Up, nullptr},
        {"down past the group box's end: none either", "drop", Qt::Key_Down, nullptr},
        {"the form's own box", "ok", Qt::Key_Up, nullptr},
    };
    for (const auto &c : rows) {
        SCOPED_TRACE(c.name);
        auto *w = laid.findChild<QWidget *>(c.control);
        w->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), w);
        const int steps = history->index();
        QTest::keyClick(w, c.key);
        EXPECT_EQ(holdingOf(row), c.holding ? c.holding : designed);
        if (!c.holding) {
            EXPECT_EQ(history->index(), steps);
            EXPECT_EQ(QToolTip::text(), "Invalid property value: no layout slot that way");
            continue;
        }
        EXPECT_EQ(history->index(), steps + 1);
        EXPECT_EQ(history->undoText(), QString("Move of ") + c.control);
        EXPECT_EQ(QApplication::focusWidget(), w);
        QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(holdingOf(row), designed);
    }
}

TEST_F(Attached, ARightClickOnAControlOpensTheDesignerOnIt)
{
    auto *a = attach();
    QSignalSpy closed(a, &DesignerAttachment::designerClosed);
    int opened = -2;
    duringShow = [&](DesignState &state) { opened = state.openOnControl; };
    QtHostForm &host = QtHostForm::forWidget(form.get());
    const struct
    {
        const char *name;
        QWidget *widget;
        std::string control; // empty: the form itself
    } rows[] = {
        {"a text box", text1, "Text1"},
        {"a label inside a frame", label1, "Label1"},
        {"a text area's viewport", text2->viewport(), "Text2"},
        {"the form", form.get(), ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Ctrl: a text box's own menu shows on a plain right click.
        rightClick(row.widget, {3, 3}, Qt::ControlModifier);
        ASSERT_TRUE(closed.wait(2000));
        if (row.control.empty()) {
            EXPECT_EQ(opened, -1);
            continue;
        }
        ASSERT_GE(opened, 0);
        EXPECT_EQ((*host.controlAt(opened))->controlName(), row.control);
    }
    // The shortcut opens it as before.
    form->activateWindow();
    text1->setFocus();
    QTest::keyClick(text1, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(closed.wait(2000));
    EXPECT_EQ(opened, -1);
}

// The form comes back from a reload (a new database field) as the user left
// it: the saved layout, the unsaved change on top, and the history still
// applying to it.
TEST_F(Attached, AReloadKeepsTheUnsavedWork)
{
    std::ofstream("Form1.ini", std::ios::binary) << SavedLayout;
    auto *a = attach();
    QtHostForm &host = QtHostForm::forWidget(form.get());
    const std::optional<int> text1At = [&]() -> std::optional<int> {
        for (int i = 0; i < host.controlCount(); ++i)
            if ((*host.controlAt(i))->controlName() == "Text1")
                return i;
        return std::nullopt;
    }();
    ASSERT_TRUE(text1At);
    const QString text1Color = text1->palette().color(QPalette::Base).name();
    duringShow = [&](DesignState &) {
        ASSERT_TRUE(editProperty(host, *text1At, "BackColor", 0, PropertyValue::integer(0x80FFFF)));
        FormHistory::of(host)->keepWork(); // as the new field does before it unloads
    };
    unloadInDesigner = true;
    a->openDesigner();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(command1->x(), 32) << "the saved layout";
    EXPECT_EQ(colorToNumber(text1->palette().color(QPalette::Base)), 0x80FFFF)
        << "the unsaved colour";
    FormHistory *history = FormHistory::of(host);
    EXPECT_FALSE(history->holdsWork());
    history->undo();
    EXPECT_EQ(text1->palette().color(QPalette::Base).name(), text1Color);
    EXPECT_EQ(command1->x(), 32);
}

// Closing the form's window with unsaved changes asks first; Cancel keeps
// it open, Discard closes it, Save saves through the designer first.
TEST_F(Attached, ClosingWithUnsavedChangesAsks)
{
    ScriptedPrompts prompts;
    setDesignerPrompts(&prompts);
    struct Reset
    {
        ~Reset() { setDesignerPrompts(nullptr); }
    } reset;
    auto *a = attach();
    (void)a;
    QtHostForm &host = QtHostForm::forWidget(form.get());
    form->setWindowTitle("Orders");

    // Nothing unsaved: no question.
    form->close();
    EXPECT_TRUE(prompts.shown().empty());
    form->show();

    ASSERT_TRUE(editProperty(host, std::nullopt, "Caption", 0, PropertyValue::text("Orders 2")));
    const std::string question
        = "The changes made to Orders 2 with Morvane have not been saved. Save them before it "
          "closes?";
    prompts.answer(Prompts::Answer::Cancel);
    form->close();
    ASSERT_EQ(prompts.messages(), std::vector<std::string> {question});
    EXPECT_EQ(prompts.shown()[0].buttons, Prompts::Buttons::SaveDiscardCancel);
    EXPECT_TRUE(form->isVisible());

    // Save opens the designer on its password prompt; a save lets it close,
    // a designer left without saving keeps it open.
    bool savePrompt = false;
    duringShow = [&](DesignState &state) { savePrompt = state.openOnSave; };
    prompts.answer(Prompts::Answer::Save);
    form->close();
    EXPECT_TRUE(savePrompt);
    EXPECT_TRUE(form->isVisible());
    duringShow = [&](DesignState &) { FormHistory::of(host)->setClean(); };
    prompts.answer(Prompts::Answer::Save);
    form->close();
    EXPECT_FALSE(form->isVisible());

    form->show();
    ASSERT_TRUE(editProperty(host, std::nullopt, "Caption", 0, PropertyValue::text("Orders 3")));
    prompts.answer(Prompts::Answer::Discard);
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(shows, 2);
}

} // namespace

namespace {

// The store of the process, counting its reads of shared layouts, so that a
// test can wait for the attachment's next look instead of for time.
class ArrivalCountingStore : public LayoutStore
{
public:
    explicit ArrivalCountingStore(std::unique_ptr<LayoutStore> inner)
        : m_inner(std::move(inner))
    {
    }
    int sharedReads = 0;
    std::string_view storeName() const override { return m_inner->storeName(); }
    std::string where(const StoreKey &key) const override { return m_inner->where(key); }
    Result<StoredDocument> read(const StoreKey &key) override
    {
        if (key.kind == StoreKind::Layout && key.layer == StoreLayer::Shared)
            ++sharedReads;
        return m_inner->read(key);
    }
    Result<std::string> write(
        const StoreKey &key, std::string_view bytes, const BaseVersion &base) override
    {
        return m_inner->write(key, bytes, base);
    }
    Status remove(const StoreKey &key, const BaseVersion &base) override
    {
        return m_inner->remove(key, base);
    }
    Result<std::vector<StoreEntry>> list() override { return m_inner->list(); }
    Result<std::vector<StoredDocument>> history(const StoreKey &key) override
    {
        return m_inner->history(key);
    }
    Result<StoreLock> lock(const StoreKey &key) override { return m_inner->lock(key); }
    std::string takeNotice() override { return m_inner->takeNotice(); }

private:
    std::unique_ptr<LayoutStore> m_inner;
};

// A shared layout saved on another desk while the form is open, for each
// store (two desks on one folder of files, or on one PostgreSQL server) and
// each way it is looked for (the form's window activated, or the interval
// of settings().sharedLayoutCheckMs).
class SharedLayoutArrival : public Attached,
                            public ::testing::WithParamInterface<std::tuple<const char *, bool>>
{
protected:
    void TearDown() override
    {
        setLayoutStore(nullptr);
        setDesignerPrompts(nullptr);
        settings().sharedLayoutCheckMs = m_interval;
        Attached::TearDown();
    }

    // A desk's store, or null when there is no PostgreSQL server to use.
    std::unique_ptr<LayoutStore> desk(const char *name)
    {
        if (std::string(std::get<0>(GetParam())) == "files") {
            auto files = std::make_unique<FilesStore>(defaultFileLayer(), "app");
            files->setDirectory(shared.path());
            return files;
        }
        if (m_url.empty()) {
            std::string why;
            bool skip = false;
            auto *server = morvane::testing::TestPostgres::instance(&why, &skip);
            if (!server || !server->freshDatabase("attached_arrival", &why)) {
                if (!skip)
                    ADD_FAILURE() << why;
                return nullptr;
            }
            m_url = server->socketUrl("attached_arrival");
        }
        PostgresStore::Options options;
        options.connection = m_url;
        options.application = "app";
        options.cacheDirectory = shared.path() / name;
        Result<std::unique_ptr<PostgresStore>> opened = PostgresStore::open(options);
        EXPECT_TRUE(opened);
        return opened ? std::move(opened).value() : nullptr;
    }

    // The layout "Form1" with Command1 at `left` twips and Text1's colour.
    static std::string layout(int left, int text1Color)
    {
        return " 255 ,True, 13 , 0 , 1 , 0 , 1 ,True, 0 , 0 , 3600 , 4800 ,\"Orders\", 0 "
               ",\"\", 0 , 0 \r\nBEGIN Command1\r\nCommand1,Name\r\n\"\",Tag\r\n\" "
            + std::to_string(left) + " \",Left\r\nEND_CONTROL\r\nBEGIN Text1\r\nText1,Name\r\n"
            + "\"\",Tag\r\n\" " + std::to_string(text1Color) + " \",BackColor\r\nEND_CONTROL\r\n";
    }

    morvane::testing::TempDir shared;
    ScriptedPrompts prompts;

private:
    std::string m_url;
    int m_interval = settings().sharedLayoutCheckMs;
};

} // namespace

// It arrives as one step that Undo takes back, under the user's unsaved
// change, and is told once; a look that finds nothing new changes nothing.
TEST_P(SharedLayoutArrival, ArrivesAsOneStepUnderTheUsersUnsavedChange)
{
    const bool byInterval = std::get<1>(GetParam());
    std::unique_ptr<LayoutStore> other = desk("other");
    std::unique_ptr<LayoutStore> here = desk("here");
    if (!other || !here)
        GTEST_SKIP() << "no PostgreSQL server";
    const StoreKey key = StoreKey::layout("Form1");
    ASSERT_TRUE(other->write(key, layout(480, 0xFF)));
    auto counting = std::make_unique<ArrivalCountingStore>(std::move(here));
    ArrivalCountingStore *looks = counting.get();
    setLayoutStore(std::move(counting));
    setDesignerPrompts(&prompts);
    settings().sharedLayoutCheckMs = byInterval ? 20 : 60000;
    attach();
    ASSERT_EQ(command1->x(), 32);
    QtHostForm &host = QtHostForm::forWidget(form.get());
    std::optional<int> text1At;
    for (int i = 0; i < host.controlCount(); ++i)
        if ((*host.controlAt(i))->controlName() == "Text1")
            text1At = i;
    ASSERT_TRUE(text1At);
    ASSERT_TRUE(editProperty(host, *text1At, "BackColor", 0, PropertyValue::integer(0x80FFFF)));
    FormHistory *history = FormHistory::of(host);
    const int steps = history->count();
    // What the user typed into the form is their data, not its layout.
    text2->setPlainText("typed by the user");

    Result<StoredDocument> seen = other->read(key);
    ASSERT_TRUE(other->write(key, layout(960, 0xFF00), BaseVersion::of(seen)));
    if (!byInterval) {
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(form.get(), &activate);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return command1->x() == 64; }, 5000));
    EXPECT_EQ(colorToNumber(text1->palette().color(QPalette::Base)), 0x80FFFFu)
        << "the user's unsaved change stays on top";
    EXPECT_EQ(text2->toPlainText(), "typed by the user");
    EXPECT_EQ(history->count(), steps + 1);
    EXPECT_EQ(history->undoText().toStdString(), "Shared layout");
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_NE(prompts.messages()[0].find("newer shared layout"), std::string::npos)
        << prompts.messages()[0];

    // Looked at again (by the interval; an activation within it does not
    // look), nothing new: nothing applied, nothing told.
    const int reads = looks->sharedReads;
    if (byInterval) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return looks->sharedReads >= reads + 3; }, 5000));
    } else {
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(form.get(), &activate);
        QCoreApplication::processEvents();
        EXPECT_EQ(looks->sharedReads, reads);
    }
    EXPECT_EQ(history->count(), steps + 1);
    EXPECT_EQ(prompts.messages().size(), 1u);

    history->undo();
    EXPECT_EQ(command1->x(), 32);
    EXPECT_EQ(colorToNumber(text1->palette().color(QPalette::Base)), 0x80FFFFu);
    history->redo();
    EXPECT_EQ(command1->x(), 64);
}

INSTANTIATE_TEST_SUITE_P(Desks, SharedLayoutArrival,
    ::testing::Combine(::testing::Values("files", "postgresql"), ::testing::Bool()),
    [](const auto &info) {
        return std::string(std::get<0>(info.param))
            + (std::get<1>(info.param) ? "AtTheInterval" : "OnActivation");
    });
