// What a hostile layout can hold, applied to a real Qt form: captions that
// are HTML, creation records past the bound, names that would meet.
#include "layout/layoutcheck.h"
#include "layout/layoutreader.h"
#include "qthost/datacontrol.h"
#include "qthost/formloader.h"
#include "qthost/qthostform.h"
#include "session/designstate.h"
#include "settings/settings.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextEdit>
#include <QUrl>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace morvane;
using P = PropertyValue;

namespace {

const std::string Header
    = " 255 ,True, 13 , 0 , 1 , 0 , 1 ,True, 0 , 0 , 3600 , 4800 ,\"Form1\", 0 ,\"\", 0 , 0 \r\n";

void applyRecords(QtHostForm &host, const std::string &layout)
{
    DesignState state;
    state.lastControlIndex = host.controlCount() - 1;
    applyLayout(host, Header + layout, state, [](std::string_view) { return std::nullopt; });
}

// The current directory for one test, with a pipe in it that nothing may read.
struct PipeDirectory
{
    QTemporaryDir dir;
    QString old = QDir::currentPath();
    PipeDirectory()
    {
        QDir::setCurrent(dir.path());
        ::mkfifo("fifo1", 0600);
    }
    ~PipeDirectory() { QDir::setCurrent(old); }
};

} // namespace

// A caption from a layout is plain text unless the label was built with rich
// text; then it stays rich but shows no image or style sheet the built text
// did not, and nothing reads a file or a device. Rendering the labels proves
// it: a pipe or /dev/zero read would hang or exhaust the test.
TEST(HostileLayout, CaptionsAreTextUnlessTheLabelWasBuiltRich)
{
    PipeDirectory cwd;
    QWidget form;
    form.setObjectName("Orders");
    auto *plain = new QLabel("Customer", &form);
    plain->setObjectName("Label1");
    auto *rich = new QLabel("<b>Total</b> <img src='allowed.png'>", &form);
    rich->setObjectName("Label2");
    auto *forcedRich = new QLabel("Sum", &form);
    forcedRich->setObjectName("Label3");
    forcedRich->setTextFormat(Qt::RichText);
    QtHostForm host(&form);
    const struct
    {
        const char *control;
        std::string caption;
        bool richAfter;
        bool keptAsWritten; // the text reads back as the layout wrote it
    } rows[] = {
        {"Label1", "<img src='/dev/zero'>", false, true},
        {"Label1", "<img src='fifo1'><b>x</b>", false, true},
        {"Label2", "<i>Sum</i>", true, true},
        {"Label2", "<i>Sum</i> <img src='allowed.png'>", true, true},
        {"Label2", "<img src='/dev/zero'>Sum", true, false},
        {"Label2", "<img src='fifo1'><img src='allowed.png'>", true, false},
        {"Label2", "<link rel='stylesheet' href='fifo1'>Sum", true, false},
        {"Label2", "<p style='background-image: url(fifo1)'>Sum</p>", true, false},
        {"Label3", "<table background='/dev/zero'><tr><td>x</td></tr></table>", true, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.control) + " " + row.caption);
        applyRecords(host,
            "BEGIN " + std::string(row.control) + "\r\n" + row.control + ",Name\r\n\"\",Tag\r\n\""
                + row.caption + "\",Caption\r\nEND_CONTROL\r\n");
        auto *label = form.findChild<QLabel *>(row.control);
        EXPECT_EQ(label->textFormat(), row.richAfter ? Qt::RichText : Qt::PlainText);
        if (row.keptAsWritten)
            EXPECT_EQ(label->text().toStdString(), row.caption);
        else
            EXPECT_EQ(label->text().indexOf("fifo1") + label->text().indexOf("/dev/zero"), -2)
                << label->text().toStdString();
        label->resize(300, 60);
        EXPECT_FALSE(label->grab().isNull());
    }
}

namespace {

// The images and style sheets `html` asks for once laid out, as Qt would
// load them for a control that shows it.
class AskingDocument : public QTextDocument
{
public:
    QStringList asked;

protected:
    QVariant loadResource(int, const QUrl &name) override
    {
        asked << name.toString();
        return {};
    }
};

QStringList resourcesAskedBy(const QString &html, bool markdown = false)
{
    AskingDocument doc;
    if (markdown)
        doc.setMarkdown(html);
    else
        doc.setHtml(html);
    doc.setTextWidth(300);
    (void)doc.size();
    doc.asked.removeDuplicates();
    return doc.asked;
}

} // namespace

// Every control whose text Qt may show as HTML, given text naming a pipe and a
// device: a caption on a button, check box, option button or group box, a
// tab's caption, a plain text edit's Text are shown as written; a text edit
// the host built rich stays rich without the new images; an action's
// caption leaves its tool bar tip plain. Rendering each (tip included) would
// hang on the pipe or exhaust the test on /dev/zero if anything read them.
TEST(HostileLayout, RichTextInEveryKindOfControlReadsNoFile)
{
    PipeDirectory cwd;
    QWidget form;
    form.setObjectName("Orders");
    (new QPushButton("OK", &form))->setObjectName("Command1");
    (new QCheckBox("Paid", &form))->setObjectName("Check1");
    (new QRadioButton("Cash", &form))->setObjectName("Option1");
    (new QGroupBox("Payment", &form))->setObjectName("Frame1");
    auto *tabs = new QTabWidget(&form);
    tabs->setObjectName("SSTab1");
    tabs->addTab(new QWidget, "Orders");
    (new QTextEdit(&form))->setObjectName("Text1");
    auto *browser = new QTextBrowser(&form);
    browser->setObjectName("Text2");
    browser->setHtml("<h1>Help</h1><img src='allowed.png'>");
    auto *action = new QAction("Save", &form);
    action->setObjectName("actionSave");
    form.addAction(action);
    auto *ownTip = new QAction("Open", &form);
    ownTip->setObjectName("actionOpen");
    ownTip->setToolTip("Opens an order");
    form.addAction(ownTip);
    QtHostForm host(&form);

    const std::string value = "<img src='fifo1'><b>x</b><img src=/dev/zero><img src='allowed.png'>";
    struct Row
    {
        const char *control;
        const char *property;
        std::function<QString()> shown; // what the control shows, as Qt will read it
        bool plain; // shown as written, not read as HTML
    };
    const auto text = [&form](const char *name) {
        return [&form, name] { return form.findChild<QAbstractButton *>(name)->text(); };
    };
    const Row rows[] = {
        {"Command1", "Caption", text("Command1"), true},
        {"Check1", "Caption", text("Check1"), true},
        {"Option1", "Caption", text("Option1"), true},
        {"Frame1", "Caption", [&] { return form.findChild<QGroupBox *>("Frame1")->title(); }, true},
        {"SSTab1", "TabCaption(0)", [&] { return tabs->tabText(0); }, true},
        {"Text1", "Text", [&] { return form.findChild<QTextEdit *>("Text1")->toPlainText(); },
            true},
        {"Text2", "Text", [&] { return browser->toHtml(); }, false},
        {"actionSave", "Caption", [&] { return action->toolTip(); }, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.control) + " " + row.property);
        applyRecords(host,
            "BEGIN " + std::string(row.control) + "\r\n" + row.control + ",Name\r\n\"\",Tag\r\n\""
                + (std::string_view(row.property) == "Text" ? "*" : "") + value + "\",\""
                + row.property + "\"\r\nEND_CONTROL\r\n");
        const QString shown = row.shown();
        if (row.plain) {
            EXPECT_EQ(shown.toStdString(), value);
        } else {
            const QStringList asked = resourcesAskedBy(shown);
            EXPECT_TRUE(asked.isEmpty() || asked == QStringList {"allowed.png"})
                << asked.join(' ').toStdString();
            EXPECT_TRUE(shown.contains(u'x'));
        }
    }
    // The built document's own image stays; the text edit reads back as HTML.
    EXPECT_EQ(resourcesAskedBy(browser->toHtml()), QStringList {"allowed.png"});
    EXPECT_FALSE(browser->document()->toPlainText().contains("img"));
    EXPECT_EQ(
        host.find("Text2")->getProperty("Text").value().toText(), browser->toHtml().toStdString());
    // A tip the host set is the host's.
    applyRecords(host,
        "BEGIN actionOpen\r\nactionOpen,Name\r\n\"\",Tag\r\n\"" + value
            + "\",Caption\r\nEND_CONTROL\r\n");
    EXPECT_EQ(ownTip->toolTip(), "Opens an order");
    // Tips set for an earlier caption follow a later one.
    applyRecords(host,
        "BEGIN actionSave\r\nactionSave,Name\r\n\"\",Tag\r\n\"Save all\",Caption\r\n"
        "END_CONTROL\r\n");
    EXPECT_EQ(action->toolTip(), "Save all");

    form.resize(400, 400);
    for (QWidget *w : form.findChildren<QWidget *>())
        w->resize(200, 100);
    EXPECT_FALSE(form.grab().isNull());
    // The tip as a tool bar's button shows it: through a rich-text label.
    QLabel tip;
    tip.setText(action->toolTip());
    applyRecords(host,
        "BEGIN actionSave\r\nactionSave,Name\r\n\"\",Tag\r\n\"" + value
            + "\",Caption\r\nEND_CONTROL\r\n");
    tip.setText(action->toolTip());
    EXPECT_FALSE(tip.grab().isNull());
}

// A .ui form is outside input too: the images it names are opened only
// where they are regular files of a sensible size, never a pipe (which
// would block the load for ever) or a device (read without end).
TEST(HostileLayout, AFormOpensNoImageButARegularFile)
{
    PipeDirectory cwd;
    ASSERT_TRUE(QImage(4, 4, QImage::Format_RGB32).save("tiny.png"));
    QFile huge("huge.png");
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(40 * 1024 * 1024));
    huge.close();
    const struct
    {
        const char *image;
        bool loaded;
    } rows[] = {{"tiny.png", true}, {"fifo1", false}, {"/dev/zero", false}, {"huge.png", false},
        {".", false}};
    QByteArray ui
        = "<ui version=\"4.0\"><class>Form</class><widget class=\"QWidget\" name=\"Form\">";
    for (size_t i = 0; i < std::size(rows); ++i)
        ui += "<widget class=\"QLabel\" name=\"Label" + QByteArray::number(i)
            + "\"><property name=\"pixmap\"><pixmap>" + rows[i].image
            + "</pixmap></property></widget><widget class=\"QPushButton\" name=\"Command"
            + QByteArray::number(i) + "\"><property name=\"icon\"><iconset><normaloff>"
            + rows[i].image + "</normaloff></iconset></property></widget>";
    ui += "</widget></ui>";
    QBuffer device(&ui);
    QString error;
    std::unique_ptr<QWidget> form(loadUiForm(&device, nullptr, &error));
    ASSERT_TRUE(form) << error.toStdString();
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].image);
        EXPECT_EQ(!form->findChild<QLabel *>("Label" + QString::number(i))->pixmap().isNull(),
            rows[i].loaded);
        const QIcon icon = form->findChild<QPushButton *>("Command" + QString::number(i))->icon();
        EXPECT_EQ(!icon.pixmap(4, 4).isNull(), rows[i].loaded);
    }
    EXPECT_FALSE(form->grab().isNull());
}

namespace {

// Lets go of every reader that waits on `fifo` after `seconds` (opening it
// for writing and closing it gives the reader an empty file), so that a
// test whose code under test opens it ends all the same, and says so,
// instead of hanging.
class PipeRescue
{
public:
    PipeRescue(const QString &fifo, int seconds)
        : m_path(QFile::encodeName(fifo).toStdString())
        , m_thread([this, seconds] {
            std::unique_lock lock(m_mutex);
            auto wait = std::chrono::milliseconds(seconds * 1000);
            while (!m_done.wait_for(lock, wait, [this] { return m_over; })) {
                wait = std::chrono::milliseconds(50);
                // Succeeds only while a reader has it open or waits in open().
                const int fd = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    m_rescued = true;
                    ::close(fd);
                }
            }
        })
    {
    }
    ~PipeRescue() { stop(); }
    // True when a reader had to be let go.
    bool stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_over = true;
        }
        m_done.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return m_rescued;
    }

private:
    std::string m_path;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_over = false;
    std::atomic<bool> m_rescued = false;
    std::thread m_thread;
};

} // namespace

// A .ui form is outside input: a label's rich text, a tip, a text edit's
// HTML or Markdown, a text browser's source and a style sheet name no image,
// page or style sheet that Qt would read from a file or a device once the
// form is shown; the application's own resources stay. A regular image
// beside the form counts as a file too: it must not be read either.
TEST(HostileLayout, AFormsOwnRichTextReadsNoFile)
{
    PipeDirectory cwd;
    QImage(200, 200, QImage::Format_RGB32).save("probe.png");
    const QStringList resources = {":/morvane/shown.png", "qrc:/morvane/shown.png"};
    const QStringList files
        = {"probe.png", "fifo1", "/dev/zero", QDir::current().filePath("fifo1")};
    enum class Kind { Html, Markdown, Other };
    struct Row
    {
        const char *what;
        const char *widget; // the element, with NAME for the image's name
        std::function<QString(QWidget &)> text; // the built widget's text that names it
        Kind kind;
    };
    const auto labelText = [](QWidget &w) { return static_cast<QLabel &>(w).text(); };
    const auto toolTip = [](QWidget &w) { return w.toolTip(); };
    const auto editHtml = [](QWidget &w) { return static_cast<QTextEdit &>(w).toHtml(); };
    const Row rows[] = {
        {"a label's rich text",
            R"ui(<widget class="QLabel" name="w"><property name="text"><string>&lt;b&gt;x&lt;/b&gt;&lt;img src="NAME"&gt;</string></property></widget>)ui",
            labelText, Kind::Html},
        {"a label's background",
            R"ui(<widget class="QLabel" name="w"><property name="text"><string>&lt;p style="background-image: url('NAME')"&gt;x&lt;/p&gt;</string></property></widget>)ui",
            labelText, Kind::Html},
        {"a rich text label",
            R"ui(<widget class="QLabel" name="w"><property name="text"><string>x&lt;img src=NAME&gt;</string></property><property name="textFormat"><enum>Qt::RichText</enum></property></widget>)ui",
            labelText, Kind::Html},
        {"a Markdown label",
            R"ui(<widget class="QLabel" name="w"><property name="text"><string>x ![y](NAME)</string></property><property name="textFormat"><enum>Qt::MarkdownText</enum></property></widget>)ui",
            labelText, Kind::Markdown},
        {"a promoted label",
            R"ui(<widget class="PriceLabel" name="w"><property name="text"><string>&lt;img src="NAME"&gt;</string></property></widget>)ui",
            labelText, Kind::Html},
        {"a tip",
            R"ui(<widget class="QPushButton" name="w"><property name="toolTip"><string>&lt;b&gt;tip&lt;/b&gt;&lt;img src="NAME"&gt;</string></property></widget>)ui",
            toolTip, Kind::Html},
        {"a text edit's HTML",
            R"ui(<widget class="QTextEdit" name="w"><property name="html"><string>&lt;p&gt;x&lt;img src="NAME"&gt;&lt;/p&gt;</string></property></widget>)ui",
            editHtml, Kind::Html},
        {"a text edit's Markdown",
            R"ui(<widget class="QTextEdit" name="w"><property name="markdown"><string>x ![y](NAME)</string></property></widget>)ui",
            editHtml, Kind::Html},
        {"a text browser's link",
            R"ui(<widget class="QTextBrowser" name="w"><property name="html"><string>&lt;a href="NAME"&gt;go&lt;/a&gt; &lt;a href="https://example.org/help"&gt;web&lt;/a&gt; &lt;a href="#top"&gt;top&lt;/a&gt;</string></property></widget>)ui",
            [](QWidget &w) {
                const QString html = static_cast<QTextBrowser &>(w).toHtml();
                // Links to other places than files stay.
                EXPECT_TRUE(html.contains("https://example.org/help") && html.contains("#top"));
                return html;
            },
            Kind::Html},
        {"a text browser's Markdown link",
            R"ui(<widget class="QTextBrowser" name="w"><property name="markdown"><string>[go](NAME) [web](https://example.org/help)</string></property></widget>)ui",
            [](QWidget &w) {
                const QString html = static_cast<QTextBrowser &>(w).toHtml();
                EXPECT_TRUE(html.contains("https://example.org/help"));
                return html;
            },
            Kind::Html},
        // A resource that is not there leaves no source either.
        {"a text browser's source",
            R"ui(<widget class="QTextBrowser" name="w"><property name="source"><url><string>NAME</string></url></property></widget>)ui",
            [](QWidget &w) { return static_cast<QTextBrowser &>(w).source().toString(); },
            Kind::Other},
        {"a style sheet",
            R"ui(<widget class="QFrame" name="w"><property name="styleSheet"><string>QFrame { background-image: url("NAME"); border-image: url(NAME) }</string></property></widget>)ui",
            [](QWidget &w) { return w.styleSheet(); }, Kind::Other},
    };
    for (const Row &row : rows)
        for (const QString &name : resources + files) {
            SCOPED_TRACE(std::string(row.what) + " naming " + name.toStdString());
            const bool resource = resources.contains(name);
            QByteArray ui = "<ui version=\"4.0\"><class>Form</class><widget class=\"QWidget\" "
                            "name=\"Form\">"
                + QByteArray(row.widget).replace("NAME", name.toHtmlEscaped().toUtf8())
                + "</widget><customwidgets><customwidget><class>PriceLabel</class>"
                  "<extends>QLabel</extends></customwidget></customwidgets></ui>";
            PipeRescue rescue("fifo1", 10);
            QBuffer device(&ui);
            QString error;
            std::unique_ptr<QWidget> form(loadUiForm(&device, nullptr, &error));
            ASSERT_TRUE(form) << error.toStdString();
            QWidget *w = form->findChild<QWidget *>("w");
            ASSERT_NE(w, nullptr);
            form->resize(300, 300);
            w->resize(250, 250);
            form->show();
            EXPECT_FALSE(form->grab().isNull());
            EXPECT_LT(w->sizeHint().height(), 200) << "the probe image was read";
            const QString text = row.text(*w);
            if (!resource)
                EXPECT_FALSE(text.contains(name)) << text.toStdString();
            else if (row.kind != Kind::Other)
                EXPECT_TRUE(text.contains(name)) << text.toStdString();
            // What Qt asks for as it lays the text out (a name its CSS cannot
            // take as a URL, such as ":/...", it asks for as an empty one).
            if (row.kind != Kind::Other)
                for (const QString &asked : resourcesAskedBy(text, row.kind == Kind::Markdown))
                    EXPECT_TRUE(asked.isEmpty() || resources.contains(asked))
                        << asked.toStdString();
            form.reset();
            EXPECT_FALSE(rescue.stop()) << "the pipe was opened";
        }
}

// A data control's caption and error, and a value it shows on a label, are
// text; an error caption is one short line, the whole error in the tip.
TEST(HostileLayout, DataControlCaptionsAreShortPlainText)
{
    PipeDirectory cwd;
    QWidget form;
    auto *data = new DataControl(&form);
    data->setObjectName("Data1");
    auto *caption = data->findChild<QLabel *>("qt_data_caption");
    ASSERT_NE(caption, nullptr);
    data->setCaption("<img src=\"fifo1\">");
    EXPECT_EQ(caption->textFormat(), Qt::PlainText);
    EXPECT_EQ(caption->text(), "<img src=\"fifo1\">");
    data->setDatabaseName("postgresql://x@127.0.0.1:1/" + QString(100000, u'd') + "\nsecond");
    data->setRecordSource("Orders");
    EXPECT_FALSE(data->refresh());
    EXPECT_LE(caption->text().size(), 200);
    EXPECT_FALSE(caption->text().contains(u'\n'));
    EXPECT_LE(caption->toolTip().size(), 2000 + 20);
    EXPECT_FALSE(caption->grab().isNull());
}

namespace {

// Element 0 of Text1, and a control the host named Text1_3 (no element).
void makeElementForm(QWidget &form)
{
    form.setObjectName("Orders");
    auto *text = new QLineEdit(&form);
    text->setObjectName("Text1");
    text->setProperty("Index", 0);
    text->move(8, 8);
    auto *named = new QLineEdit(&form);
    named->setObjectName("Text1_3");
    named->move(40, 40);
}

} // namespace

// Small faults of records and created elements, one case each.
TEST(HostileLayout, SmallCases)
{
    const int oldBound = settings().maxCreatedElements;
    struct Case
    {
        const char *name;
        std::string layout;
        std::function<void(QWidget &, QtHostForm &)> check;
    };
    auto element = [](int i) {
        return "BEGIN Text1\r\nText1,Name\r\n\",create.Text1\",Tag\r\n " + std::to_string(i)
            + " ,Index\r\n 300 ,Left\r\nEND_CONTROL\r\n";
    };
    const Case cases[] = {
        {"Index -1 applies to nothing",
            "BEGIN Text1\r\nText1,Name\r\n\"\",Tag\r\n-1 ,Index\r\n 1500 ,Left\r\nEND_CONTROL\r\n",
            [](QWidget &form, QtHostForm &) {
                EXPECT_EQ(form.findChild<QLineEdit *>("Text1")->x(), 8);
            }},
        {"Index &HFFFF applies to nothing",
            "BEGIN Text1\r\nText1,Name\r\n\",create.Text1\",Tag\r\n&HFFFF ,Index\r\n 1500 "
            ",Left\r\nEND_CONTROL\r\n",
            [](QWidget &form, QtHostForm &) {
                EXPECT_EQ(form.findChild<QLineEdit *>("Text1")->x(), 8);
            }},
        {"an element never takes the name of a control the host named so", element(3),
            [](QWidget &form, QtHostForm &host) {
                EXPECT_EQ(form.findChildren<QLineEdit *>("Text1_3").size(), 1);
                EXPECT_EQ(host.find("Text1", 3), nullptr);
                EXPECT_EQ(form.findChild<QLineEdit *>("Text1_3")->x(), 40) << "not moved";
            }},
        {"elements past the bound are not created", element(1) + element(2) + element(4),
            [](QWidget &, QtHostForm &host) {
                EXPECT_NE(host.find("Text1", 1), nullptr);
                EXPECT_NE(host.find("Text1", 2), nullptr);
                EXPECT_EQ(host.find("Text1", 4), nullptr);
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        settings().maxCreatedElements = 2;
        QWidget form;
        makeElementForm(form);
        QtHostForm host(&form);
        applyRecords(host, c.layout);
        c.check(form, host);
    }
    settings().maxCreatedElements = oldBound;
}

// `check` tells the creation records past the bound, and the one that meets
// a host's name.
TEST(HostileLayout, CheckReportsTheElementsNotCreated)
{
    const int oldBound = settings().maxCreatedElements;
    settings().maxCreatedElements = 1;
    QWidget form;
    makeElementForm(form);
    QtHostForm host(&form);
    std::string layout = Header;
    for (int i : {3, 1, 2})
        layout += "BEGIN Text1\r\nText1,Name\r\n\",create.Text1\",Tag\r\n " + std::to_string(i)
            + " ,Index\r\nEND_CONTROL\r\n";
    const std::string report = checkLayout(host, layout, {});
    settings().maxCreatedElements = oldBound;
    EXPECT_NE(report.find("cannot create element 3 of Text1: 380 Another control of the form is "
                          "named Text1_3 already"),
        std::string::npos)
        << report;
    EXPECT_NE(report.find("cannot create element 2 of Text1: 7 The layout creates more elements "
                          "than the 1 one layout may create (MORVANE_MAX_CREATED_ELEMENTS)"),
        std::string::npos)
        << report;
    EXPECT_EQ(report.find("element 1 of"), std::string::npos) << report;
}

// A record, a drop and a look-up name one control: where two widgets of the
// form carry one name (in different frames, or two actions the host named
// alike), a record of that name applies to neither and `check` says so;
// array elements share their name and are told apart by the Index line; a
// form scanned a second time holds each of a button box's buttons once.
TEST(HostileLayout, ARecordNamesOneControlOfTheForm)
{
    const auto label = [](QWidget *parent, const char *name, const char *text) {
        auto *l = new QLabel(text, parent);
        l->setObjectName(name);
        return l;
    };
    const auto frame = [](QWidget &form, const char *name) {
        auto *g = new QGroupBox(&form);
        g->setObjectName(name);
        return g;
    };
    struct Case
    {
        const char *name;
        std::function<void(QWidget &)> build;
        std::string record; // BEGIN ... END_CONTROL setting the Caption "set"
        std::vector<const char *> captions; // of the form's labels in creation order, after
        const char *report; // what check tells, in part; empty for nothing
        std::function<void(QWidget &, QtHostForm &)> more = {};
    };
    const auto record = [](const char *name, const char *indexLine) {
        return "BEGIN " + std::string(name) + "\r\n" + name + ",Name\r\n\"\",Tag\r\n" + indexLine
            + "\"set\",Caption\r\nEND_CONTROL\r\n";
    };
    const Case cases[] = {
        {"one label of its name",
            [&](QWidget &form) {
                label(frame(form, "Frame1"), "Label1", "a");
                label(frame(form, "Frame2"), "Label2", "b");
            },
            record("Label1", ""), {"set", "b"}, "",
            [](QWidget &, QtHostForm &host) { EXPECT_NE(host.find("Label1"), nullptr); }},
        {"two labels of one name in different frames",
            [&](QWidget &form) {
                label(frame(form, "Frame1"), "Label1", "a");
                label(frame(form, "Frame2"), "Label1", "b");
            },
            record("Label1", ""), {"a", "b"},
            "line 2: Label1 names more than one control of the form: the record applies to "
            "none",
            [](QWidget &, QtHostForm &host) { EXPECT_EQ(host.find("Label1"), nullptr); }},
        {"two labels of one name in one frame",
            [&](QWidget &form) {
                QWidget *f = frame(form, "Frame1");
                label(f, "Label1", "a");
                label(f, "Label1", "b");
            },
            record("Label1", ""), {"a", "b"}, "Label1 names more than one control"},
        {"elements the host built, told apart by Index",
            [&](QWidget &form) {
                label(&form, "Label1", "a")->setProperty("Index", 0);
                label(&form, "Label1_1", "b")->setProperty("Index", 1);
            },
            record("Label1", " 1 ,Index\r\n"), {"a", "set"}, ""},
        {"elements the host built, no Index line: element 0",
            [&](QWidget &form) {
                label(&form, "Label1_1", "a")->setProperty("Index", 1);
                label(&form, "Label1", "b")->setProperty("Index", 0);
            },
            record("Label1", ""), {"a", "set"}, ""},
        {"two elements of one number",
            [&](QWidget &form) {
                label(frame(form, "Frame1"), "Label1_1", "a")->setProperty("Index", 1);
                label(frame(form, "Frame2"), "Label1_1", "b")->setProperty("Index", 1);
            },
            record("Label1", " 1 ,Index\r\n"), {"a", "b"}, "Label1(1) names more than one"},
        {"two actions of one name",
            [&](QWidget &form) {
                for (const char *text : {"a", "b"}) {
                    auto *action = new QAction(text, &form);
                    action->setObjectName("actionSave");
                    form.addAction(action);
                }
            },
            record("actionSave", ""), {}, "actionSave names more than one"},
        {"a button box scanned again",
            [&](QWidget &form) {
                auto *box
                    = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &form);
                box->setObjectName("buttonBox");
                // The host form that named the buttons is gone; a second one scans.
                QtHostForm first(&form);
                (void)first.controlCount();
            },
            record("buttonBox_Ok", ""), {}, "",
            [](QWidget &form, QtHostForm &host) {
                auto *box = form.findChild<QDialogButtonBox *>();
                EXPECT_EQ(box->button(QDialogButtonBox::Ok)->text(), "set");
                int listed = 0;
                for (int i = 0; i < host.controlCount(); ++i)
                    listed += host.controlAt(i).value()->controlName() == "buttonBox_Ok";
                EXPECT_EQ(listed, 1);
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget form;
        form.setObjectName("Orders");
        c.build(form);
        {
            QtHostForm host(&form);
            const std::string report = checkLayout(host, Header + c.record, {});
            if (*c.report)
                EXPECT_NE(report.find(c.report), std::string::npos) << report;
            else
                EXPECT_EQ(report, "");
        }
        // The check applied the layout; applying it again through another
        // host form of the widget changes nothing more.
        QtHostForm host(&form);
        applyRecords(host, c.record);
        const QList<QLabel *> labels = form.findChildren<QLabel *>();
        for (size_t i = 0; i < c.captions.size(); ++i)
            EXPECT_EQ(labels.value(qsizetype(i))->text().toStdString(), c.captions[i])
                << "label " << i;
        for (const QAction *a : form.actions())
            EXPECT_NE(a->text(), "set");
        if (c.more)
            c.more(form, host);
    }
}
