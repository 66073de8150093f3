// The designer's pages as a user sees them: every page at the window's least,
// usual and a large size, at the screen resolution the tests run with (ctest
// runs them at 96 and 144 dots per inch and with 1.5 scaling), with no control
// over another, none cut off at the window's edge and every caption whole.
// With MORVANE_DESIGNER_PICTURES naming a folder, each state is saved there
// as a picture to look at.
#include "designer/controltable.h"
#include "designer/designerwindow.h"
#include "designer/propertyselection.h"
#include "designerdriver.h"
#include "helpeditor/helpeditorwindow.h"
#include "qthost/translations.h"

#include <QAccessible>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace morvane {
namespace {

QString nameOf(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

struct LayoutTest : testing::OrderFormTest
{
    void SetUp() override
    {
        OrderFormTest::SetUp();
        std::ofstream("frmOrders.def") << " 0 \r\n";
        // A small form in a corner: there is room beside or below it.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        widget->setGeometry(screen.left() + 10, screen.top() + 10, 150, 100);
        widget->show();
        open();
    }
    QTabWidget *tabs() { return child<QTabWidget>("SSTab1"); }
    QRect inWindow(const QWidget *w) { return QRect(w->mapTo(window.get(), QPoint()), w->size()); }

    // What the user sees now: the controls of the page in front and of the
    // window's bottom strip.
    std::vector<QWidget *> shownControls()
    {
        std::vector<QWidget *> shown;
        for (QWidget *parent : {static_cast<QWidget *>(window.get()), tabs()->currentWidget()})
            for (QWidget *w :
                parent->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
                // The focus ring lies over the control it marks on purpose.
                if (w != tabs() && w->isVisible() && !w->isWindow()
                    && !w->testAttribute(Qt::WA_TransparentForMouseEvents))
                    shown.push_back(w);
        return shown;
    }

    static int textWidth(const QWidget *w, const QString &text)
    {
        return QFontMetrics(w->font()).horizontalAdvance(text);
    }
    // Where a caption does not fit: the room its control gives the text.
    static void expectWholeCaption(QWidget *w)
    {
        const QFontMetrics metrics(w->font());
        if (auto *button = qobject_cast<QPushButton *>(w)) {
            EXPECT_LE(textWidth(w, button->text()), w->width() - 4) << nameOf(w).toStdString();
            EXPECT_LE(metrics.height(), w->height() - 2) << nameOf(w).toStdString();
        } else if (auto *label = qobject_cast<QLabel *>(w); label && label->pixmap().isNull()) {
            EXPECT_LE(textWidth(w, label->text()), w->width() - label->indent() - 2)
                << nameOf(w).toStdString();
            EXPECT_LE(metrics.height(), w->height()) << nameOf(w).toStdString();
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.editable = combo->isEditable();
            const QRect field = combo->style()->subControlRect(
                QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
            const QString text
                = combo->currentText().isEmpty() ? combo->placeholderText() : combo->currentText();
            if (!combo->isEditable()) // an edit box scrolls its text
                EXPECT_LE(textWidth(w, text), field.width()) << nameOf(w).toStdString();
            EXPECT_LE(metrics.height(), field.height() + 2) << nameOf(w).toStdString();
        } else if (qobject_cast<QLineEdit *>(w)) {
            EXPECT_LE(metrics.height(), w->height() - 2) << nameOf(w).toStdString();
        }
    }

    void expectTidy(const QString &what)
    {
        SCOPED_TRACE(what.toStdString());
        QCoreApplication::processEvents();
        const std::vector<QWidget *> shown = shownControls();
        const QRect windowArea = window->rect();
        const QRect pageArea = inWindow(tabs()->currentWidget());
        for (size_t i = 0; i < shown.size(); ++i) {
            const QRect r = inWindow(shown[i]);
            const std::string name = nameOf(shown[i]).toStdString();
            EXPECT_TRUE(windowArea.contains(r)) << name;
            if (shown[i]->parentWidget() == tabs()->currentWidget())
                EXPECT_TRUE(pageArea.contains(r)) << name;
            else
                EXPECT_FALSE(r.intersects(inWindow(tabs()))) << name << " lies over the pages";
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE(r.intersects(inWindow(shown[j])))
                    << name << " overlaps " << nameOf(shown[j]).toStdString();
            expectWholeCaption(shown[i]);
        }
        if (const char *folder = std::getenv("MORVANE_DESIGNER_PICTURES")) {
            const int dpi = int(window->logicalDpiY() * window->devicePixelRatioF());
            QDir().mkpath(QString::fromLocal8Bit(folder));
            window->grab().save(QStringLiteral("%1/%2dpi-%3.png")
                                    .arg(QString::fromLocal8Bit(folder))
                                    .arg(dpi)
                                    .arg(what));
        }
    }

    void expectEveryPageTidy(const QString &size)
    {
        const char *pages[] = {"colors", "settings", "properties", "advanced", "tools"};
        for (int page = 0; page < 5; ++page) {
            tabs()->setCurrentIndex(page);
            if (page == 2) {
                choose(QStringLiteral("Combo1")); // a combo box: Edit Help shows
                expectTidy(size + QStringLiteral("-properties-combo"));
                choose(QStringLiteral("TDBGrid1")); // the column number and its buttons
            }
            expectTidy(size + QLatin1Char('-') + QLatin1String(pages[page]));
        }
        // The new database field's controls, then the generator's file names.
        tabs()->setCurrentIndex(3);
        click("SSPanel6");
        expectTidy(size + QStringLiteral("-advanced-field"));
        prompts.answer(Prompts::Answer::Ok); // the generator's notice comes first
        prompts.answer(std::optional<std::string> {"describe.txt"});
        prompts.answer(std::optional<std::string> {"template.txt"});
        click("SSPanel12(0)");
        expectTidy(size + QStringLiteral("-advanced-source"));
        tabs()->setCurrentIndex(0);
    }

    // Names a step on the Undo button too long for it at the least size:
    // the caption fits, ends in an ellipsis, and the tip and the screen
    // reader have it whole; with room it is whole again.
    void expectALongStepCutShortAndToldWhole(double leastPoints)
    {
        showProperties();
        choose(QStringLiteral("TDBGrid1"));
        clickRow(rowOf(QStringLiteral("Tag")));
        auto *editor = child<QLineEdit>("Text1");
        ASSERT_TRUE(editor->isVisible());
        editor->setText(QStringLiteral("orders"));
        QTest::keyClick(editor, Qt::Key_Return);
        auto *undo = child<QPushButton>("cmdUndo");
        const QString whole = QStringLiteral("Undo Tag of TDBGrid1");
        const auto accessibleName
            = [&] { return QAccessible::queryAccessibleInterface(undo)->text(QAccessible::Name); };
        window->resize(window->minimumSize());
        QCoreApplication::processEvents();
        EXPECT_GE(undo->font().pointSizeF(), leastPoints);
        EXPECT_LE(textWidth(undo, undo->text()), undo->width() - 4);
        ASSERT_NE(undo->text(), whole) << "the step fits the button: make it longer";
        EXPECT_TRUE(undo->text().endsWith(QChar(0x2026)));
        EXPECT_EQ(undo->toolTip(), whole);
        EXPECT_EQ(accessibleName(), whole);
        window->resize(window->minimumSize() * 2);
        QCoreApplication::processEvents();
        EXPECT_EQ(undo->text(), whole);
        EXPECT_EQ(accessibleName(), whole);
        EXPECT_GE(undo->font().pointSizeF(), leastPoints);
    }

    // At the least size, in English and in German, the value column of every
    // control's rows lies whole inside the grid; a name cut short for it is
    // whole in its tip.
    void expectValuesInSightAtTheLeastSize()
    {
        struct LocaleBack
        {
            QLocale before;
            ~LocaleBack()
            {
                QLocale::setDefault(before);
                installTranslations();
            }
        } back;
        for (const bool german : {false, true}) {
            SCOPED_TRACE(german ? "German" : "English");
            if (german) {
                QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
                ASSERT_TRUE(installTranslations().endsWith(QLatin1String("morvane_de.qm")));
                open();
            }
            window->resize(window->minimumSize());
            showProperties();
            QTableWidget *cells = grid();
            const QFontMetrics metrics(cells->font());
            const int entries = child<QComboBox>("CboAll")->count();
            for (int entry = 0; entry < entries; ++entry) {
                choose(entry);
                QCoreApplication::processEvents();
                SCOPED_TRACE(child<QComboBox>("CboAll")->currentText().toStdString());
                EXPECT_LE(cells->columnViewportPosition(1) + cells->columnWidth(1),
                    cells->viewport()->width());
                for (int r = 0; r < cells->rowCount() && cells->item(r, 0); ++r) {
                    const QTableWidgetItem *name = cells->item(r, 0);
                    if (!name->toolTip().startsWith(name->text() + QLatin1Char('\n')))
                        EXPECT_LT(metrics.horizontalAdvance(name->text()), cells->columnWidth(0))
                            << name->text().toStdString() << " is cut and not told whole";
                }
            }
            if (const char *folder = std::getenv("MORVANE_DESIGNER_PICTURES")) {
                choose(QStringLiteral("TDBGrid1"));
                QDir().mkpath(QString::fromLocal8Bit(folder));
                window->grab().save(
                    QStringLiteral("%1/%2dpi-%3pt-least-values-%4.png")
                        .arg(QString::fromLocal8Bit(folder))
                        .arg(int(window->logicalDpiY() * window->devicePixelRatioF()))
                        .arg(QApplication::font().pointSize())
                        .arg(german ? QStringLiteral("de") : QStringLiteral("en")));
            }
        }
    }
};

TEST_F(LayoutTest, NoControlOverAnotherOrCutOffAtAnySize)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (qEnvironmentVariableIntValue("QT_FONT_DPI") == 144
        && !qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        ASSERT_EQ(screen->logicalDotsPerInchY() * screen->devicePixelRatio(), 144);

    const QSize least = window->minimumSize();
    EXPECT_EQ(least.width(), DesignerWindow::twipsToPixels(6615));
    EXPECT_GE(least.height(), DesignerWindow::twipsToPixels(4500));
    EXPECT_GT(window->width(), least.width());
    EXPECT_GT(window->height(), least.height());
    expectEveryPageTidy(QStringLiteral("usual"));
    window->resize(least);
    expectEveryPageTidy(QStringLiteral("least"));
    window->resize(least * 2);
    expectEveryPageTidy(QStringLiteral("large"));
}

TEST_F(LayoutTest, TheGridGrowsWithTheWindowAndShowsWholeNames)
{
    tabs()->setCurrentIndex(2);
    choose(QStringLiteral("TDBGrid1"));
    window->resize(window->minimumSize());
    QCoreApplication::processEvents();
    QTableWidget *cells = grid();
    const QSize small = cells->size();
    const int rows = cells->rowAt(cells->viewport()->height() - 1);
    EXPECT_GE(rows, 6);

    window->resize(window->minimumSize() + QSize(300, 200));
    QCoreApplication::processEvents();
    EXPECT_EQ(cells->size(), small + QSize(300, 200));
    EXPECT_GE(cells->rowAt(cells->viewport()->height() - 1), rows + 200 / cells->rowHeight(0) - 1);
    const QFontMetrics metrics(cells->font());
    for (int r = 0; r < cells->rowCount() && cells->item(r, 0); ++r)
        EXPECT_LT(metrics.horizontalAdvance(cells->item(r, 0)->text()), cells->columnWidth(0))
            << cells->item(r, 0)->text().toStdString();
    // The value column takes part of the new width, and the editor keeps to its cell.
    EXPECT_GT(cells->columnWidth(1), DesignerWindow::twipsToPixels(1600));
    clickRow(rowOf(QStringLiteral("Tag")));
    auto *editor = child<QLineEdit>("Text1");
    ASSERT_TRUE(editor->isVisible());
    window->resize(window->size() + QSize(100, 0));
    QCoreApplication::processEvents();
    const QRect cell
        = cells->visualRect(cells->model()->index(rowOf(QStringLiteral("Tag")) - 1, 1));
    EXPECT_EQ(editor->geometry().topLeft(),
        cells->viewport()->mapTo(editor->parentWidget(), cell.topLeft()));
    EXPECT_EQ(editor->width(), cell.width());
}

TEST_F(LayoutTest, TheValueColumnStaysInSightAtTheLeastSize)
{
    expectValuesInSightAtTheLeastSize();
}

TEST_F(LayoutTest, TheWindowOpensBesideTheFormItEdits)
{
    // A small form in a corner, in the middle and at the right edge of the
    // screen: the designer goes beside it, below it where the sides are narrow.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const int left : {screen.left() + 10, screen.center().x() - 75, screen.right() - 160}) {
        SCOPED_TRACE(left);
        widget->setGeometry(left, screen.top() + 10, 150, 100);
        open();
        EXPECT_FALSE(window->frameGeometry().intersects(widget->frameGeometry()));
        EXPECT_TRUE(screen.contains(window->frameGeometry()));
        EXPECT_GE(window->width(), window->minimumWidth());
    }

    // A form that fills the screen: the designer stays on the screen, at its
    // least size so that it covers little of the form.
    widget->setGeometry(screen);
    open();
    EXPECT_TRUE(screen.contains(window->frameGeometry()));
    EXPECT_EQ(window->size(), window->minimumSize());
}

// The designer opens the same way on a main window as on a dialog of the
// same place and size: beside a small one, and at the right of one that
// fills the screen, level with its top (not in the screen's corner).
TEST_F(LayoutTest, TheWindowOpensTheSameWayForAMainWindowAndADialog)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QMainWindow mainWindow;
    mainWindow.setObjectName("MainWindow");
    mainWindow.setCentralWidget(new QLabel("Document"));
    QDialog dialog;
    dialog.setObjectName("Dialog");
    auto *label = new QLabel("Settings", &dialog);
    label->setObjectName("settingsLabel");
    for (QWidget *form : {static_cast<QWidget *>(&mainWindow), static_cast<QWidget *>(&dialog)})
        std::ofstream(form->objectName().toStdString() + "@Orders.def") << " 0 \r\n";
    const QRect small(screen.left() + 10, screen.top() + 10, 150, 100);
    for (const QRect &place : {small, screen}) {
        SCOPED_TRACE(place.width());
        std::vector<QRect> opened;
        for (QWidget *form :
            {static_cast<QWidget *>(&mainWindow), static_cast<QWidget *>(&dialog)}) {
            form->setGeometry(place);
            form->show();
            state.targetForm = &QtHostForm::forWidget(form);
            open();
            opened.push_back(window->frameGeometry());
            EXPECT_TRUE(screen.contains(opened.back()));
            if (place == screen) {
                EXPECT_EQ(opened.back().right(), screen.right());
                EXPECT_EQ(opened.back().top(), std::max(form->frameGeometry().top(), screen.top()));
            } else {
                EXPECT_FALSE(opened.back().intersects(form->frameGeometry()));
            }
            window.reset();
            form->hide();
        }
        EXPECT_EQ(opened[0], opened[1]);
    }
    state.targetForm = &form;
}

} // namespace
} // namespace morvane

namespace morvane {
namespace {

// The same pages with an 18-point application font (ctest runs them at 200%
// too): the window opens large enough for them, the captions keep the
// application's size, each control's size hint fits it, the tabs show whole.
TEST_F(LayoutTest, AStepTooLongForTheUndoButtonEndsInAnEllipsisAndIsToldWhole)
{
    // Made smaller, then cut short, never cut at both ends by centred text.
    expectALongStepCutShortAndToldWhole(7);
}

struct LargeFontTest : LayoutTest
{
    QFont previous = QApplication::font();
    QLocale language;
    void SetUp() override
    {
        QFont large = previous;
        large.setPointSizeF(18);
        QApplication::setFont(large);
        LayoutTest::SetUp();
    }
    void TearDown() override
    {
        LayoutTest::TearDown();
        QApplication::setFont(previous);
        QLocale::setDefault(language);
        installTranslations();
    }
    // The designer opened again in German, whose texts are longer.
    void openInGerman()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        ASSERT_TRUE(installTranslations().endsWith(QLatin1String("morvane_de.qm")));
        open();
        ASSERT_EQ(tabs()->tabText(0), QStringLiteral("Farben"));
    }
    // What a button or label shows, and whether it is cut short.
    static bool captionCut(const QWidget *w)
    {
        QString text;
        if (auto *button = qobject_cast<const QPushButton *>(w))
            text = button->text();
        else if (auto *label = qobject_cast<const QLabel *>(w))
            text = label->text();
        return text.contains(QChar(0x2026));
    }

    void expectLargeAndWhole(const QString &what)
    {
        SCOPED_TRACE(what.toStdString());
        QCoreApplication::processEvents();
        for (QWidget *w : shownControls()) {
            const std::string name = nameOf(w).toStdString();
            if (w->property("morvaneFont").isValid() && !qobject_cast<QLineEdit *>(w))
                EXPECT_GE(w->font().pointSizeF(), 18) << name;
            EXPECT_FALSE(captionCut(w)) << name;
            const QSize hint = w->sizeHint();
            if (qobject_cast<QPushButton *>(w)
                || (qobject_cast<QLabel *>(w) && static_cast<QLabel *>(w)->pixmap().isNull())) {
                EXPECT_LE(hint.width(), w->width()) << name;
                EXPECT_LE(hint.height(), w->height()) << name;
            } else if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)) {
                EXPECT_LE(hint.height(), w->height()) << name;
            }
        }
        QTabBar *strip = tabs()->tabBar();
        for (int i = 0; i < strip->count(); ++i) {
            SCOPED_TRACE(strip->tabText(i).toStdString());
            EXPECT_TRUE(strip->rect().contains(strip->tabRect(i)));
            EXPECT_GE(strip->tabRect(i).width(),
                QFontMetrics(strip->font()).horizontalAdvance(strip->tabText(i)) + 8);
            EXPECT_GE(strip->font().pointSizeF(), 18);
        }
        QHeaderView *header = grid()->horizontalHeader();
        for (int c = 0; c < 3; ++c)
            EXPECT_LE(QFontMetrics(header->font())
                          .horizontalAdvance(grid()->horizontalHeaderItem(c)->text()),
                header->sectionSize(c) - 4);
        EXPECT_GE(grid()->rowHeight(0), QFontMetrics(grid()->font()).height());
    }
    void expectEveryPageLargeAndWhole();
};

void LargeFontTest::expectEveryPageLargeAndWhole()
{
    // The window grew with the fonts.
    EXPECT_GE(window->minimumWidth(), screenPixels(6615) * 2);
    const char *pages[] = {"colors", "settings", "properties", "advanced", "tools"};
    for (const bool least : {false, true}) {
        if (least)
            window->resize(window->minimumSize());
        for (int page = 0; page < 5; ++page) {
            tabs()->setCurrentIndex(page);
            if (page == 2)
                choose(QStringLiteral("TDBGrid1"));
            expectLargeAndWhole(QString::fromLatin1(pages[page]) + (least ? " least" : " usual"));
        }
    }
    window->resize(window->minimumSize());
    expectEveryPageTidy(QStringLiteral("18pt-least"));
    window->resize(window->minimumSize() * 5 / 4);
    expectEveryPageTidy(QStringLiteral("18pt-usual"));
}

TEST_F(LargeFontTest, EveryPageShowsItsTextWholeAtTheApplicationsSize)
{
    expectEveryPageLargeAndWhole();
}

// Longer texts than the English ones: the window makes room for them the same
// way, whatever the machine's own language.
TEST_F(LargeFontTest, EveryPageShowsItsGermanTextWholeAtTheApplicationsSize)
{
    openInGerman();
    expectEveryPageLargeAndWhole();
}

TEST_F(LargeFontTest, TheValueColumnStaysInSightAtTheLeastSize)
{
    expectValuesInSightAtTheLeastSize();
}

// The index controls take other captions as the chosen control changes
// (Index, Tab, Column): each keeps the application's size and shows whole,
// in English and in German, at the window's least size.
TEST_F(LargeFontTest, CaptionsThatChangeKeepTheApplicationsSizeAndShowWhole)
{
    for (const bool german : {false, true}) {
        SCOPED_TRACE(german ? "German" : "English");
        if (german)
            openInGerman();
        window->resize(window->minimumSize());
        showProperties();
        auto *label = child<QLabel>("Label4(3)");
        QStringList seen;
        const int entries = child<QComboBox>("CboAll")->count();
        for (int entry = 0; entry < entries; ++entry) {
            choose(entry);
            QCoreApplication::processEvents();
            if (!label->isVisible())
                continue;
            SCOPED_TRACE(label->text().toStdString());
            if (!seen.contains(label->text()))
                seen << label->text();
            for (const char *name : {"Label4(3)", "SSPanel11(0)", "SSPanel11(1)"}) {
                QWidget *w = child<QWidget>(name);
                EXPECT_GE(w->font().pointSizeF(), 18) << name;
                EXPECT_FALSE(captionCut(w)) << name;
                EXPECT_LE(w->sizeHint().width(), w->width()) << name;
            }
        }
        EXPECT_FALSE(seen.isEmpty());
        // The captions other forms' controls give them fit as well.
        const QFontMetrics metrics(label->font());
        for (const IndexCaptions &captions : indexCaptions()) {
            const auto translated = [](std::string_view text) {
                return QCoreApplication::translate(
                    "morvane::PropertySelection", std::string(text).c_str());
            };
            EXPECT_LE(metrics.horizontalAdvance(translated(captions.label)) + 6, label->width())
                << captions.label;
            for (const char *name : {"SSPanel11(0)", "SSPanel11(1)"}) {
                QWidget *button = child<QWidget>(name);
                const QString caption
                    = translated(name[10] == '0' ? captions.increase : captions.decrease);
                EXPECT_LE(
                    QFontMetrics(button->font()).horizontalAdvance(caption) + 12, button->width())
                    << caption.toStdString();
            }
        }
    }
}

TEST_F(LargeFontTest, AStepTooLongForTheUndoButtonKeepsTheFontAndIsToldWhole)
{
    expectALongStepCutShortAndToldWhole(18);
}

// The notice that names the keys coming back, a label that wraps, is never
// cut short: whole at the application's size, in English and German.
TEST_F(LargeFontTest, TheNoticeNamingTheKeysShowsWholeAtTheApplicationsSize)
{
    state.designerKeys = "Ctrl+Shift+D";
    for (const bool german : {false, true}) {
        SCOPED_TRACE(german ? "German" : "English");
        if (german)
            openInGerman();
        else
            open();
        window->resize(window->minimumSize());
        QCoreApplication::processEvents();
        auto *notice = child<QLabel>("Label1");
        EXPECT_TRUE(notice->text().contains(QLatin1String("Ctrl+Shift+D")));
        EXPECT_GE(notice->font().pointSizeF(), 18);
        EXPECT_FALSE(captionCut(notice));
        EXPECT_LE(notice->heightForWidth(notice->width()), notice->height());
        if (const char *folder = std::getenv("MORVANE_DESIGNER_PICTURES"))
            window->grab().save(QStringLiteral("%1/notice-%2.png")
                                    .arg(QString::fromLocal8Bit(folder))
                                    .arg(german ? "de" : "en"));
    }
}

// The generator's file names change with the user's choice: a path too long
// for its label keeps the application's size, ends in an ellipsis, is whole
// in its tip, and Apply runs on the whole path.
TEST_F(LargeFontTest, AFileNameTooLongForItsLabelKeepsTheFontAndIsUsedWhole)
{
    const std::string folder = "a-folder-whose-name-is-longer-than-the-label-has-room-for";
    const std::string name = folder + "/description.prn";
    std::filesystem::create_directory(folder);
    std::ofstream(name) << "";
    std::ofstream("template.frm") << "x\r\n";
    tabs()->setCurrentIndex(3);
    window->resize(window->minimumSize());
    QCoreApplication::processEvents();
    prompts.answer(Prompts::Answer::Ok)
        .answer(std::optional<std::string> {name})
        .answer(std::optional<std::string> {"template.frm"});
    click("SSPanel12(0)");
    auto *label = child<QLabel>("Label7(0)");
    EXPECT_GE(label->font().pointSizeF(), 18);
    EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << label->text().toStdString();
    EXPECT_LE(textWidth(label, label->text()), label->width());
    EXPECT_EQ(label->toolTip().toStdString(), name);
    EXPECT_EQ(child<QLabel>("Label7(1)")->text(), QStringLiteral("template.frm"));

    prompts.answer(Prompts::Answer::No).answer(Prompts::Answer::No);
    click("ok");
    ASSERT_GE(prompts.shown().size(), 4u);
    EXPECT_NE(prompts.shown()[3].text.find("from file:" + name + " "), std::string::npos)
        << prompts.shown()[3].text;
}

TEST_F(LargeFontTest, TheHelpListEditorShowsItsTextWholeAtTheApplicationsSize)
{
    for (const bool german : {false, true}) {
        SCOPED_TRACE(german ? "German" : "English");
        if (german)
            openInGerman();
        showProperties();
        choose(QStringLiteral("Combo1"));
        HelpEditorWindow editor(state, prompts);
        editor.load();
        editor.show();
        QCoreApplication::processEvents();
        std::vector<QWidget *> shown;
        for (QWidget *w : editor.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (w->isVisible() && !w->testAttribute(Qt::WA_TransparentForMouseEvents))
                shown.push_back(w);
        ASSERT_EQ(shown.size(), 5u);
        for (size_t i = 0; i < shown.size(); ++i) {
            QWidget *w = shown[i];
            const std::string name = nameOf(w).toStdString();
            EXPECT_GE(w->font().pointSizeF(), 18) << name;
            EXPECT_TRUE(editor.rect().contains(w->geometry())) << name;
            if (!qobject_cast<QPlainTextEdit *>(w))
                EXPECT_LE(w->sizeHint().height(), w->height()) << name;
            if (qobject_cast<QLabel *>(w) || qobject_cast<QPushButton *>(w))
                EXPECT_LE(w->sizeHint().width(), w->width()) << name;
            // The label's box reaches under the name box, as its table has it.
            if (qobject_cast<QLabel *>(w))
                continue;
            for (size_t j = 0; j < i; ++j)
                if (!qobject_cast<QLabel *>(shown[j]))
                    EXPECT_FALSE(w->geometry().intersects(shown[j]->geometry()))
                        << name << " overlaps " << nameOf(shown[j]).toStdString();
        }
        // Its text ends before the name box.
        auto *label = editor.findChild<QLabel *>(QStringLiteral("Label1"));
        auto *box = editor.findChild<QLineEdit *>(QStringLiteral("Text2"));
        ASSERT_TRUE(label && box);
        EXPECT_LE(
            label->x() + QFontMetrics(label->font()).horizontalAdvance(label->text()), box->x());
        if (const char *folder = std::getenv("MORVANE_DESIGNER_PICTURES"))
            editor.grab().save(QStringLiteral("%1/18pt-helpeditor-%2.png")
                                   .arg(QString::fromLocal8Bit(folder))
                                   .arg(german ? "de" : "en"));
    }
}

} // namespace
} // namespace morvane
