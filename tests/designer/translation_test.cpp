// The designer in the user's language: every text it shows goes through Qt's
// translators (a translator that marks every text it is asked for finds none
// shown unmarked), the German translation shows on every page, and what a
// save writes does not change with the language.
#include "access/masterpassword.h"
#include "designer/undocommands.h"
#include "designerdriver.h"
#include "files/filelayer.h"
#include "generator/generatortestutil.h"
#include "helpeditor/helpeditorwindow.h"
#include "qthost/translations.h"
#include "settings/settings.h"
#include "support/filetesting.h"
#include "support/memoryhost.h"

#include <QAbstractButton>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTranslator>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

namespace morvane {
namespace {

using P = PropertyValue;

constexpr auto Open = QLatin1String("[[");

// Marks every text it is asked for: a text shown without the marks was never
// asked for, so no translation could reach it.
class MarkingTranslator : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    QString translate(const char *, const char *source, const char *, int) const override
    {
        if (!source || !*source)
            return {};
        return Open + QString::fromUtf8(source) + QLatin1String("]]");
    }
};

// Controls that show the form's own data (its control list, file names, typed
// values), not the library's texts.
const std::set<QString> DataControls = {QStringLiteral("CboAll"), QStringLiteral("Label7(0)"),
    QStringLiteral("Label7(1)"), QStringLiteral("Text1"), QStringLiteral("Text2(0)"),
    QStringLiteral("Combo1"), QStringLiteral("Combo2"), QStringLiteral("Combo3"),
    QStringLiteral("dbType"), QStringLiteral("dbname"), QStringLiteral("dbsize"),
    QStringLiteral("Tabnam"), QStringLiteral("kivpass"), QStringLiteral("Text2")};

// The library's texts a window shows now: captions, labels, placeholders,
// tabs, the title and the grid's headings and descriptions, by where they are.
std::vector<std::pair<QString, QString>> shownTexts(QWidget *window)
{
    std::vector<std::pair<QString, QString>> texts {
        {QStringLiteral("title"), window->windowTitle()}};
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisible() || DataControls.count(w->objectName()))
            continue;
        const QString where = w->objectName().isEmpty()
            ? QString::fromLatin1(w->metaObject()->className())
            : w->objectName();
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            texts.emplace_back(where, button->text());
        else if (auto *label = qobject_cast<QLabel *>(w))
            texts.emplace_back(where, label->text());
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            texts.emplace_back(where, combo->placeholderText());
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            texts.emplace_back(where, edit->placeholderText());
        else if (auto *bar = qobject_cast<QTabBar *>(w))
            for (int i = 0; i < bar->count(); ++i)
                texts.emplace_back(where, bar->tabText(i));
        else if (auto *table = qobject_cast<QTableWidget *>(w)) {
            for (int c = 0; c < table->columnCount(); ++c)
                if (table->horizontalHeaderItem(c))
                    texts.emplace_back(where, table->horizontalHeaderItem(c)->text());
            for (int r = 0; r < table->rowCount(); ++r)
                if (QTableWidgetItem *item = table->item(r, 2))
                    texts.emplace_back(where + QStringLiteral(" description"), item->text());
        } else if (auto *plain = qobject_cast<QPlainTextEdit *>(w); plain && plain->isReadOnly())
            texts.emplace_back(where, plain->toPlainText());
    }
    return texts;
}

void expectAllMarked(const std::vector<std::pair<QString, QString>> &texts)
{
    for (const auto &[where, text] : texts)
        EXPECT_TRUE(text.trimmed().isEmpty() || text.startsWith(Open))
            << where.toStdString() << ": " << text.toStdString();
}

void expectPromptsMarked(const ScriptedPrompts &prompts)
{
    for (const ScriptedPrompts::Shown &shown : prompts.shown()) {
        const bool dialog = shown.kind == ScriptedPrompts::Kind::OpenFile
            || shown.kind == ScriptedPrompts::Kind::SaveFile
            || shown.kind == ScriptedPrompts::Kind::Color
            || shown.kind == ScriptedPrompts::Kind::StartProgram
            || shown.kind == ScriptedPrompts::Kind::PrinterSetup;
        if (!dialog)
            EXPECT_TRUE(QString::fromStdString(shown.text).startsWith(Open)) << shown.text;
        const QString title = QString::fromStdString(shown.title);
        const bool fileDialog = shown.kind == ScriptedPrompts::Kind::OpenFile
            || shown.kind == ScriptedPrompts::Kind::SaveFile;
        if (fileDialog && !title.endsWith(QLatin1String("]]"))) {
            // A filter translated a description at a time, its patterns left.
            const QStringList parts = title.split(QLatin1Char('|'));
            for (qsizetype i = 0; i < parts.size(); i += 2)
                EXPECT_TRUE(parts[i].startsWith(Open)) << shown.title;
        } else if (!title.isEmpty()) { // a filter translated whole, or a box's title
            EXPECT_TRUE(title.startsWith(Open)) << shown.title;
        }
        if (!shown.dialogTitle.empty())
            EXPECT_TRUE(QString::fromStdString(shown.dialogTitle).startsWith(Open))
                << shown.dialogTitle;
    }
}

struct MarkedDesigner : testing::OrderFormTest
{
    MarkingTranslator marking;
    void SetUp() override
    {
        OrderFormTest::SetUp();
        std::ofstream("frmOrders.def") << " 0 \r\n";
        QCoreApplication::installTranslator(&marking);
    }
    void TearDown() override
    {
        OrderFormTest::TearDown();
        QCoreApplication::removeTranslator(&marking);
    }
};

TEST_F(MarkedDesigner, EveryPageShowsOnlyTranslatedTexts)
{
    open();
    auto *tabs = child<QTabWidget>("SSTab1");
    for (int page = 0; page < tabs->count(); ++page) {
        SCOPED_TRACE(page);
        tabs->setCurrentIndex(page);
        expectAllMarked(shownTexts(window.get()));
    }
    // A control's grid, its row's description, a value list and the index
    // controls of a grid's columns.
    showProperties();
    for (const char *control : {"Text1", "Data1", "TDBGrid1"}) {
        SCOPED_TRACE(control);
        choose(QString::fromLatin1(control));
        clickRow(rowOf(QStringLiteral("BorderStyle")) ? rowOf(QStringLiteral("BorderStyle")) : 1);
        expectAllMarked(shownTexts(window.get()));
        auto *values = child<QComboBox>("Combo1");
        for (int i = 0; values->isVisible() && i < values->count(); ++i)
            EXPECT_TRUE(values->itemText(i).startsWith(Open)) << values->itemText(i).toStdString();
        QTest::keyClick(values, Qt::Key_Escape);
    }
}

// The messages and questions of the pages, the save and the help-list editor.
TEST_F(MarkedDesigner, EveryMessageAndQuestionIsTranslated)
{
    open();
    showProperties();
    choose(QStringLiteral("Text2"));
    clickRow(98); // past the control's rows
    child<QTabWidget>("SSTab1")->setCurrentIndex(3);
    click("SSPanel6"); // the new field's warning
    child<QTabWidget>("SSTab1")->setCurrentIndex(4);
    prompts.answer(Status(errors::printerError()));
    click("SSPanel14(0)");
    // The first save sets up the master password, which is not confirmed.
    prompts.answer(std::string("one"))
        .answer(std::string("two"))
        .answer(std::string("three"))
        .answer(std::string("four"));
    clickWithPassword("SSPanel8", "x");
    open();
    click("SScanc");
    EXPECT_GE(prompts.shown().size(), 6u);
    expectPromptsMarked(prompts);

    // The help-list editor, its question on leaving changes unsaved included.
    prompts.clear();
    HelpEditorWindow editor(state, prompts);
    editor.load();
    editor.show();
    expectAllMarked(shownTexts(&editor));
    child<QComboBox>("CboAll"); // the designer's window is still there to compare
    auto *list = editor.findChild<QPlainTextEdit *>(QStringLiteral("Text1"));
    ASSERT_NE(list, nullptr);
    QTest::keyClicks(list, "Widget");
    prompts.answer(Prompts::Answer::No);
    editor.reject();
    EXPECT_EQ(prompts.shown().size(), 1u);
    expectPromptsMarked(prompts);
}

// "Build Source Code": its notice, its file dialogs, its two questions and
// the message each way a run can end with.
TEST_F(MarkedDesigner, TheSourceGeneratorsPromptsAndOutcomesAreTranslated)
{
    using testing::crlf;
    const std::string description = crlf(testing::descriptionLines({"Level Integer"}));
    const struct
    {
        const char *name;
        std::optional<std::string> description, templ;
        const char *inner; // a text within the message, translated on its own
    } runs[] = {
        {"no description file", std::nullopt, std::nullopt, "[[File not found"},
        {"no object", std::string(), crlf({"x"}), nullptr},
        {"no label", description, std::string(), nullptr},
        {"template ends early", description, crlf({"head", "' ++START CODE++"}),
            "[[Reached End of Current File Unexpectedly.]]"},
    };
    open();
    child<QTabWidget>("SSTab1")->setCurrentIndex(3);
    for (const auto &run : runs) {
        SCOPED_TRACE(run.name);
        std::filesystem::remove("describe.txt");
        std::filesystem::remove("template.frm");
        if (run.description)
            std::ofstream("describe.txt", std::ios::binary) << *run.description;
        if (run.templ)
            std::ofstream("template.frm", std::ios::binary) << *run.templ;
        prompts.clear();
        prompts.answer(Prompts::Answer::Ok)
            .answer(std::optional<std::string> {"describe.txt"})
            .answer(std::optional<std::string> {"template.frm"});
        click("SSPanel12(0)");
        if (run.description) // the questions come once both files are read
            prompts.answer(Prompts::Answer::No).answer(Prompts::Answer::No);
        click("ok");
        const auto &shown = prompts.shown();
        ASSERT_GE(shown.size(), 4u);
        EXPECT_EQ(shown.size(), run.description ? 6u : 4u);
        EXPECT_FALSE(shown[1].dialogTitle.empty());
        expectPromptsMarked(prompts);
        if (run.inner)
            EXPECT_NE(shown.back().text.find(run.inner), std::string::npos) << shown.back().text;
    }
}

// The move mode's reminder in the form's caption is translated, and comes
// off again when the designer opens.
TEST_F(MarkedDesigner, TheTranslatedReminderComesOffTheCaption)
{
    const QString caption = widget->windowTitle();
    open();
    child<QTabWidget>("SSTab1")->setCurrentIndex(1);
    click("SSPanel1");
    EXPECT_TRUE(widget->windowTitle().startsWith(Open)) << widget->windowTitle().toStdString();
    expectPromptsMarked(prompts);
    open();
    EXPECT_EQ(widget->windowTitle(), caption);
}

// The library's translations for the locale the host uses, as the designer
// loads them when it is first built.
struct GermanDesigner : testing::OrderFormTest
{
    QLocale before;
    QString loaded;
    void SetUp() override
    {
        OrderFormTest::SetUp();
        std::ofstream("frmOrders.def") << " 0 \r\n";
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        loaded = installTranslations();
    }
    void TearDown() override
    {
        OrderFormTest::TearDown();
        QLocale::setDefault(before);
        installTranslations();
    }
    QString text(const char *name)
    {
        QWidget *w = child<QWidget>(name);
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            return button->text();
        if (auto *label = qobject_cast<QLabel *>(w))
            return label->text();
        if (auto *combo = qobject_cast<QComboBox *>(w))
            return combo->placeholderText();
        return {};
    }
};

TEST_F(GermanDesigner, EveryPageShowsTheGermanTranslation)
{
    EXPECT_TRUE(loaded.endsWith(QLatin1String("morvane_de.qm"))) << loaded.toStdString();
    open();
    auto *tabs = child<QTabWidget>("SSTab1");
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i)
        captions << tabs->tabText(i);
    EXPECT_EQ(captions,
        (QStringList {QStringLiteral("Farben"), QStringLiteral("Einstellungen"),
            QStringLiteral("Eigenschaften"), QStringLiteral("Erweitert"),
            QStringLiteral("Werkzeuge")}));
    const struct
    {
        int page;
        const char *control, *german;
    } shown[] = {
        {0, "back", "Ganzes Formular"},
        {0, "SSPanel5", "Alle Textfelder"},
        {1, "SSPanel7", "Alle Standardwerte des Formulars wiederherstellen"},
        {1, "movecom", "Alle Steuerelemente festsetzen"},
        {2, "SSPanel10", "Hilfe bearbeiten"},
        {3, "SSPanel6", "Neues Datenbankfeld anlegen"},
        {3, "Combo2", "Elementtypen"},
        {4, "SSPanel14(0)", "Druckereinrichtung"},
        {4, "SSCommand1(1)", "Verknüpfung löschen"},
        {4, "SSPanel8", "Einstellungen speichern"},
        {4, "SScanc", "Abbrechen "},
    };
    for (const auto &s : shown) {
        SCOPED_TRACE(s.control);
        tabs->setCurrentIndex(s.page);
        EXPECT_EQ(text(s.control).toStdString(), s.german);
    }

    // The grid's headings, a description and a value list.
    showProperties();
    choose(QStringLiteral("Text2"));
    EXPECT_EQ(grid()->horizontalHeaderItem(0)->text().toStdString(), "Eigenschaft");
    const int border = rowOf(QStringLiteral("BorderStyle"));
    ASSERT_GT(border, 0);
    EXPECT_EQ(grid()->item(border - 1, 2)->text().toStdString(),
        "Ob das Steuerelement mit Rahmen gezeichnet wird.");
    // A number the grid shows as its list's item, in German too.
    ASSERT_GT(rowOf(QStringLiteral("DragMode")), 0);
    EXPECT_EQ(valueAt(rowOf(QStringLiteral("DragMode"))).toStdString(), "0 - Manuell");
    clickRow(border);
    auto *values = child<QComboBox>("Combo1");
    ASSERT_TRUE(values->isVisible());
    QStringList items;
    for (int i = 0; i < values->count(); ++i)
        items << values->itemText(i);
    EXPECT_EQ(
        items, (QStringList {QStringLiteral("1 - Fest einfach"), QStringLiteral("0 - Keine")}));

    click("SScanc");
    EXPECT_EQ(
        prompts.messages(), std::vector<std::string> {"Die Änderungen wurden nicht gespeichert."});
}

// An undo step's German name keeps its characters whatever the file encoding.
TEST_F(GermanDesigner, AnUndoStepKeepsItsGermanCharactersInEveryFileEncoding)
{
    const std::string encoding = settings().fileEncoding;
    for (const char *each : {"UTF-8", "Windows-1252"}) {
        SCOPED_TRACE(each);
        settings().fileEncoding = each;
        const GeometryCommand step(
            form, ControlRef {"Text2", std::nullopt}, GeometryCommand::Kind::Resize, {}, {}, false);
        EXPECT_EQ(step.text(), QStringLiteral(u"Größe von Text2"));
    }
    settings().fileEncoding = encoding;
}

// "Build Source Code" asks and tells in German, its file dialogs too.
TEST_F(GermanDesigner, TheSourceGeneratorAsksAndTellsInGerman)
{
    open();
    child<QTabWidget>("SSTab1")->setCurrentIndex(3);
    prompts.answer(Prompts::Answer::Ok)
        .answer(std::optional<std::string> {"describe.txt"})
        .answer(std::optional<std::string> {"template.frm"});
    click("SSPanel12(0)");
    click("ok"); // neither file is there
    const auto &shown = prompts.shown();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].text.substr(0, 34), "Viele Eigenschaften benutzerdefini");
    EXPECT_EQ(shown[1].dialogTitle, "Beschreibung des Steuerelements");
    EXPECT_EQ(shown[1].title, "Textdateien|*.prn;*.txt|Alle Dateien|*");
    EXPECT_EQ(shown[2].dialogTitle, "Quellcodevorlage des Designers");
    EXPECT_EQ(shown[3].text, " 53Datei nicht gefunden beim Erzeugen des Quellcodes aufgetreten.");
}

// A save writes the same files whatever the language: the German labels of a
// value list write their English items, a colour its number.
TEST(TranslatedSave, GermanWritesTheFilesEnglishWrites)
{
    const auto save = [](bool german) {
        const QLocale before;
        if (german)
            QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        installTranslations();
        struct Saving : testing::OrderFormTest
        {
            void TestBody() override { }
        } run;
        run.SetUp();
        run.open(); // records the defaults and closes
        EXPECT_TRUE(MasterPassword(defaultFileLayer(), MasterPassword::defaultPath(), "nopwd")
                        .store("Secret"));
        run.open();
        run.showProperties();
        run.choose(QStringLiteral("Text2"));
        run.clickRow(run.rowOf(QStringLiteral("BorderStyle")));
        auto *values = run.child<QComboBox>("Combo1");
        values->setCurrentIndex(1); // "0 - None"
        QTest::keyClick(values->lineEdit(), Qt::Key_Return);
        run.child<QTabWidget>("SSTab1")->setCurrentIndex(0);
        run.prompts.answer(std::optional<std::uint32_t> {0x00FFFF});
        run.click("back");
        run.prompts.answer(std::optional<std::string> {"Orders.ini"});
        run.clickWithPassword("SSPanel8", "Secret");
        const std::string files
            = testing::readBytes("frmOrders.def") + "\n----\n" + testing::readBytes("Orders.ini");
        run.TearDown();
        QLocale::setDefault(before);
        installTranslations();
        return files;
    };
    const std::string english = save(false);
    EXPECT_NE(english.find("BorderStyle"), std::string::npos) << english;
    EXPECT_EQ(save(true), english);
}

// Every text the sources mark has its German translation: none left
// unfinished, none empty, none obsolete; the English texts are ASCII.
TEST(GermanTranslation, IsComplete)
{
    QFile file(QStringLiteral(MORVANE_TRANSLATIONS_SOURCE "/morvane_de.ts"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QString context, source;
    int messages = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
            // The same bytes in every file encoding: the core keeps a text no
            // translation knows as it is.
            EXPECT_TRUE(std::all_of(
                source.begin(), source.end(), [](QChar c) { return c.unicode() < 0x80; }))
                << "an English text outside ASCII: " << source.toStdString();
        } else if (xml.name() == QLatin1String("translation")) {
            ++messages;
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            const QString german = xml.readElementText();
            EXPECT_TRUE(type.isEmpty() && !german.isEmpty())
                << context.toStdString() << ": " << source.toStdString() << " ("
                << type.toStdString() << ")";
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_GT(messages, 0);
}

} // namespace
} // namespace morvane
