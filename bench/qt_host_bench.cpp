// Applying and saving layouts on real widgets, beside the ways a Qt developer
// would do the same: typed setters, a QSettings INI file, QUiLoader and
// QFormBuilder.

#include "files/filelayer.h"
#include "layout/dumpwriter.h"
#include "layout/formversion.h"
#include "layout/layoutreader.h"
#include "layout/merge.h"
#include "qthost/formloader.h"
#include "qthost/qthostform.h"
#include "session/designstate.h"
#include "store/filesstore.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QFormBuilder>
#include <QLabel>
#include <QLineEdit>
#include <QMetaEnum>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

using namespace morvane;
using P = PropertyValue;

namespace {

// N mixed controls: line edits, labels, buttons, combo boxes and one table.
std::unique_ptr<QWidget> makeForm(int n)
{
    // The widgets below are created in index order and the host model is read by that same index,
    // so control i here must stay control i in changeFor, controlsOf and uiFor.
    auto form = std::make_unique<QWidget>();
    form->setObjectName("Form1");
    form->resize(800, 600);
    // Runs to n - 1 because the table takes the last place: n = 100 gives 25 line edits, 25
    // labels, 25 buttons, 24 combo boxes and the table.
    for (int i = 0; i < n - 1; ++i) {
        QWidget *w = nullptr;
        const QString id = QString::number(i);
        switch (i % 4) {
        case 0:
            w = new QLineEdit(form.get());
            w->setObjectName("Text" + id);
            break;
        case 1:
            w = new QLabel("Label " + id, form.get());
            w->setObjectName("Label" + id);
            break;
        case 2:
            w = new QPushButton("Button " + id, form.get());
            w->setObjectName("Command" + id);
            break;
        default:
            w = new QComboBox(form.get());
            w->setObjectName("Combo" + id);
            break;
        }
        // Ten columns, 70 pixels apart, and forty rows that then start again: i = 123 lands at x
        // 210, y 168, and i = 400 lies on top of i = 0. No later step changes the height of 20,
        // and uiFor writes it out as a literal.
        w->setGeometry((i % 10) * 70, (i / 10) % 40 * 14, 64, 20);
    }
    // Must be created last: the change and restore functions take the last widget for the table
    // without checking its type.
    auto *grid = new QTableWidget(2, 3, form.get());
    grid->setObjectName("TDBGrid1");
    // Also creates the header items. Without them horizontalHeaderItem() returns null, and
    // changeDirectly and restoreQSettings would dereference it.
    grid->setHorizontalHeaderLabels({"Item", "Qty", "Price"});
    grid->setGeometry(10, 500, 300, 90);
    return form;
}

// The changes of variant v (0 or 1) for control i, in Qt's own types.
struct Change
{
    // In pixels; changeThroughAdapter multiplies by 15 before handing the values to the host
    // model.
    QRect geometry;
    QColor back, fore;
    QString text; // caption or text
};
// A pure function of i and v, so each way of changing the form can compute the same target values
// independently and the resulting dumps can be compared.
Change changeFor(int i, int v)
{
    // For i = 5, v = 1 this gives x 380, y 30, width 105, background (220, 180, 35), text colour
    // (100, 0, 0) and "Changed 5 1"; for i = 4, v = 0 the text is "*Changed 4 0". The variants
    // differ in x, width, both colours and text, while y and height are the same in both.
    return {QRect((i % 10) * 70 + 15 + v * 15, (i / 10) % 40 * 14 + 30, 90 + v * 15, 20),
        QColor(200 + v * 20, 180, (i * 7) % 256), QColor(v * 100, 0, 0),
        QStringLiteral("%1Changed %2 %3").arg(i % 4 == 0 ? "*" : "").arg(i).arg(v)};
}

// Packs red into the lowest byte and blue into the highest, the reverse of the usual 0xRRGGBB:
// (220, 180, 35) becomes 0x23B4DC.
std::int64_t colorNumber(const QColor &c)
{
    return c.red() + 256 * c.green() + 65536 * c.blue();
}

// The text a control shows: a line edit's changed text carries the "*" that
// marks it for saving, and the reader sets it without.
QString shownText(const Change &ch)
{
    return ch.text.startsWith('*') ? ch.text.mid(1) : ch.text;
}

// Decides between "Caption" and "Text" in changeThroughAdapter. Combo boxes are neither captioned
// nor line edits, so their changed text is never applied, and the other ways leave it out too.
bool hasCaption(const QWidget *w)
{
    return qobject_cast<const QLabel *>(w) || qobject_cast<const QPushButton *>(w);
}

// The same changes through the host model, as the designer makes them.
void changeThroughAdapter(QtHostForm &form, int v)
{
    // Stops before the table, which has no entry in changeFor and gets its two column captions
    // after the loop.
    for (int i = 0; i < form.controlCount() - 1; ++i) {
        HostControl *c = form.controlAt(i).value();
        auto *w = static_cast<QtHostControl *>(c)->widget();
        // The move passes x, y and width but no height, so x 380 goes in as 5700 and the control
        // keeps the height it has.
        const Change ch = changeFor(i, v);
        (void)c->moveControl(ch.geometry.x() * 15, ch.geometry.y() * 15, ch.geometry.width() * 15);
        (void)c->setProperty("BackColor", P::integer(colorNumber(ch.back)));
        (void)c->setProperty("ForeColor", P::integer(colorNumber(ch.fore)));
        if (hasCaption(w))
            (void)c->setProperty("Caption", P::text(ch.text.toStdString()));
        else if (qobject_cast<QLineEdit *>(w))
            (void)c->setProperty("Text", P::text(ch.text.toStdString()));
    }
    // Column 0 keeps "Item" in both variants; only columns 1 and 2 change.
    HostControl *grid = form.controlAt(form.controlCount() - 1).value();
    (void)grid->setItemProperty("Columns", 1, "Caption", P::text(v ? "Quantity" : "Count"));
    (void)grid->setItemProperty("Columns", 2, "Caption", P::text(v ? "Cost" : "Amount"));
}

// The same changes straight through the widgets' typed setters.
void changeDirectly(QWidget *form, const std::vector<QWidget *> &widgets, int v)
{
    // Written as i + 1 < size() rather than i < size() - 1, which would wrap round for an empty
    // vector since size() is unsigned.
    for (size_t i = 0; i + 1 < widgets.size(); ++i) {
        QWidget *w = widgets[i];
        const Change ch = changeFor(int(i), v);
        // Keeps the widget's own height, as the adapter's move does.
        w->setGeometry(QRect(ch.geometry.topLeft(), QSize(ch.geometry.width(), w->height())));
        QPalette pal = w->palette();
        // The role is asked of the widget because classes paint with different ones; a fixed role
        // would colour some of them invisibly and the dumps would no longer match.
        pal.setColor(w->backgroundRole(), ch.back);
        pal.setColor(w->foregroundRole(), ch.fore);
        // A child widget that paints with the Window role does not fill its background by default,
        // so without this the new colour would be set but not shown.
        if (w->backgroundRole() == QPalette::Window)
            w->setAutoFillBackground(true);
        w->setPalette(pal);
        if (auto *l = qobject_cast<QLabel *>(w))
            l->setText(ch.text);
        else if (auto *b = qobject_cast<QPushButton *>(w))
            b->setText(ch.text);
        else if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setText(shownText(ch));
    }
    // Relies on makeForm having created the table last; the cast is unchecked.
    auto *grid = static_cast<QTableWidget *>(widgets.back());
    grid->horizontalHeaderItem(1)->setText(v ? "Quantity" : "Count");
    grid->horizontalHeaderItem(2)->setText(v ? "Cost" : "Amount");
    (void)form;
}

// Returns the widgets in host order, so position i matches changeFor(i, v). The pointers are not
// owned and are valid only while the form lives.
std::vector<QWidget *> controlsOf(QtHostForm &form)
{
    std::vector<QWidget *> out;
    for (int i = 0; i < form.controlCount(); ++i)
        out.push_back(static_cast<QtHostControl *>(form.controlAt(i).value())->widget());
    return out;
}

// The values come from changeFor; the widgets supply only their object names as group names, so
// their current state does not matter.
void writeQSettings(const QString &path, const std::vector<QWidget *> &widgets, int v)
{
    // QSettings would otherwise load an existing file and merge the new keys into it. The new file
    // is written out when s is destroyed at the end of the function.
    QFile::remove(path);
    QSettings s(path, QSettings::IniFormat);
    for (size_t i = 0; i + 1 < widgets.size(); ++i) {
        const Change ch = changeFor(int(i), v);
        s.beginGroup(widgets[i]->objectName());
        s.setValue("pos", ch.geometry.topLeft());
        s.setValue("width", ch.geometry.width());
        s.setValue("backColor", ch.back.name());
        s.setValue("foreColor", ch.fore.name());
        // Index 3 of every four is a combo box, which has no text to store.
        if (int(i) % 4 != 3)
            s.setValue("text", shownText(ch));
        // Each group must be closed before the next begins, or the groups would nest and
        // restoreQSettings would not find its keys.
        s.endGroup();
    }
    s.beginGroup("TDBGrid1");
    s.setValue("column1Caption", v ? "Quantity" : "Count");
    s.setValue("column2Caption", v ? "Cost" : "Amount");
    s.endGroup();
}

// Expects the widgets in the same order as controlsOf gives them, with the names the file was
// written under. Palette roles and auto-fill are handled as in changeDirectly, so that both reach
// the same dump.
void restoreQSettings(const QString &path, const std::vector<QWidget *> &widgets)
{
    QSettings s(path, QSettings::IniFormat);
    for (size_t i = 0; i + 1 < widgets.size(); ++i) {
        QWidget *w = widgets[i];
        s.beginGroup(w->objectName());
        w->move(s.value("pos").toPoint());
        // No height is stored, so the current one is kept.
        w->resize(s.value("width").toInt(), w->height());
        QPalette pal = w->palette();
        pal.setColor(w->backgroundRole(), QColor(s.value("backColor").toString()));
        pal.setColor(w->foregroundRole(), QColor(s.value("foreColor").toString()));
        if (w->backgroundRole() == QPalette::Window)
            w->setAutoFillBackground(true);
        w->setPalette(pal);
        // Empty for a combo box, whose group has no such key; none of the branches below applies
        // to one, so the empty text is not used.
        const QString text = s.value("text").toString();
        if (auto *l = qobject_cast<QLabel *>(w))
            l->setText(text);
        else if (auto *b = qobject_cast<QPushButton *>(w))
            b->setText(text);
        else if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setText(text);
        s.endGroup();
    }
    auto *grid = static_cast<QTableWidget *>(widgets.back());
    s.beginGroup("TDBGrid1");
    grid->horizontalHeaderItem(1)->setText(s.value("column1Caption").toString());
    grid->horizontalHeaderItem(2)->setText(s.value("column2Caption").toString());
    s.endGroup();
}

QString colorXml(const char *role, const QColor &c)
{
    return QStringLiteral("<colorrole role=\"%1\"><brush brushstyle=\"SolidPattern\"><color "
                          "alpha=\"255\"><red>%2</red><green>%3</green><blue>%4</blue></color>"
                          "</brush></colorrole>")
        .arg(QLatin1String(role))
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue());
}

// The value is escaped because it goes into XML. Both arguments go to a single arg() call, so a
// "%1" inside the value would not be replaced in turn.
QString stringProperty(const char *name, const QString &value)
{
    return QStringLiteral("<property name=\"%1\"><string>%2</string></property>")
        .arg(QLatin1String(name), value.toHtmlEscaped());
}

// The changed form as Qt Designer would save it, for QUiLoader to build.
QByteArray uiFor(int n, int v)
{
    // Both arrays and the samples below are indexed by i % 4 and must keep the order of the switch
    // in makeForm.
    static const char *classes[] = {"QLineEdit", "QLabel", "QPushButton", "QComboBox"};
    static const char *prefixes[] = {"Text", "Label", "Command", "Combo"};
    // The roles each class paints its background and text with.
    QLineEdit edit;
    QLabel label;
    QPushButton button;
    QComboBox combo;
    const QWidget *samples[] = {&edit, &label, &button, &combo};
    // Turns a role value into the key the .ui format uses as the role's name, so the file names
    // whatever role the sample widgets report.
    const QMetaEnum roleNames = QMetaEnum::fromType<QPalette::ColorRole>();
    QString xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ui version=\"4.0\">"
                  "<class>Form1</class><widget class=\"QWidget\" name=\"Form1\">"
                  "<property name=\"geometry\"><rect><x>0</x><y>0</y><width>800</width>"
                  "<height>600</height></rect></property>";
    for (int i = 0; i < n - 1; ++i) {
        const Change ch = changeFor(i, v);
        const int k = i % 4;
        QString group;
        group += colorXml(roleNames.valueToKey(samples[k]->backgroundRole()), ch.back)
            + colorXml(roleNames.valueToKey(samples[k]->foregroundRole()), ch.fore);
        // i = 5 gives class QLabel and name "Label5", the same name makeForm assigns.
        xml += QStringLiteral("<widget class=\"%1\" name=\"%2%3\">")
                   .arg(QLatin1String(classes[k]), QLatin1String(prefixes[k]))
                   .arg(i);
        xml += QStringLiteral("<property name=\"geometry\"><rect><x>%1</x><y>%2</y><width>%3"
                              "</width><height>20</height></rect></property>")
                   .arg(ch.geometry.x())
                   .arg(ch.geometry.y())
                   .arg(ch.geometry.width());
        // The same colours go into all three groups because QPalette::setColor(role, colour), used
        // by the other ways, also sets every group.
        xml += "<property name=\"palette\"><palette><active>" + group + "</active><inactive>"
            + group + "</inactive><disabled>" + group + "</disabled></palette></property>";
        // The file's counterpart of setAutoFillBackground(true) in changeDirectly, needed by the
        // labels alone.
        if (k == 1)
            xml += "<property name=\"autoFillBackground\"><bool>true</bool></property>";
        if (k != 3)
            xml += stringProperty("text", shownText(ch));
        xml += "</widget>";
    }
    xml += "<widget class=\"QTableWidget\" name=\"TDBGrid1\"><property name=\"geometry\"><rect>"
           "<x>10</x><y>500</y><width>300</width><height>90</height></rect></property>";
    // The loader takes the table's size from the row and column elements: two rows here and three
    // columns below, as in makeForm.
    xml += "<row><property name=\"text\"><string>1</string></property></row>"
           "<row><property name=\"text\"><string>2</string></property></row>";
    for (const char *c : {"Item", v ? "Quantity" : "Count", v ? "Cost" : "Amount"})
        xml += "<column>" + stringProperty("text", QLatin1String(c)) + "</column>";
    xml += "</widget></widget><resources/><connections/></ui>\n";
    return xml.toUtf8();
}

// Ends the whole process with status 1, so a mismatch stops every remaining benchmark, not just
// the one named.
[[noreturn]] void differ(const char *what, int n)
{
    std::fprintf(stderr, "%s/%d does not produce the same form; not timing it\n", what, n);
    std::exit(1);
}

// Everything a size needs, made once and checked before any timing.
struct Fixture
{
    int n;
    QTemporaryDir dir;
    std::unique_ptr<QWidget> target; // the hidden form the layouts are applied to
    // Declared after the form it wraps, so it is destroyed first; savedHost and saved follow the
    // same order.
    std::unique_ptr<QtHostForm> host;
    // Not owned: these point into target.
    std::vector<QWidget *> widgets;
    std::string defaults;
    std::string layout[2]; // difference files of variants 0 and 1
    std::string changedDump[2];
    std::string expected[2]; // a fresh form after the layout
    QString layoutFile[2];
    QString settingsFile[2];
    QByteArray ui[2];
    std::unique_ptr<QWidget> saved; // a changed form, for the saves
    std::unique_ptr<QtHostForm> savedHost;
    // The defaults and the form's shape as a desk keeps them, for KivRead's
    // check of the form's structure.
    std::unique_ptr<FilesStore> store;

    explicit Fixture(int n)
        : n(n)
    {
        // The defaults must be dumped while the form is still unchanged, since every difference is
        // computed against them.
        target = makeForm(n);
        host = std::make_unique<QtHostForm>(target.get());
        widgets = controlsOf(*host);
        defaults = fullDumpOf(*host);
        store = std::make_unique<FilesStore>(defaultFileLayer());
        store->setDirectory(dir.path().toStdString());
        if (!recordDefaults(*host, StoreKey::defaults("bench"), *store))
            std::abort();
        for (int v = 0; v < 2; ++v) {
            auto form = makeForm(n);
            QtHostForm adapter(form.get());
            changeThroughAdapter(adapter, v);
            changedDump[v] = fullDumpOf(adapter);
            // Keeps in the layout what the changed dump has beyond the defaults; this is what the
            // timed reads apply.
            mergeLayouts(changedDump[v], defaults, layout[v]);
            {
                // The changed dump cannot serve as the expected one: its line edits still carry
                // the leading "*", which the reader removes when it applies the layout.
                auto fresh = makeForm(n);
                QtHostForm freshHost(fresh.get());
                DesignState state;
                // The index of the last control, not the count: 99 for a form of 100.
                state.lastControlIndex = freshHost.controlCount() - 1;
                applyLayout(
                    freshHost, layout[v], state, [](std::string_view) { return std::nullopt; });
                expected[v] = fullDumpOf(freshHost);
            }
            layoutFile[v] = dir.filePath(QStringLiteral("layout%1.ini").arg(v));
            (void)defaultFileLayer().writeFile(layoutFile[v].toStdString(), layout[v]);
            settingsFile[v] = dir.filePath(QStringLiteral("settings%1.ini").arg(v));
            writeQSettings(settingsFile[v], widgets, v);
            ui[v] = uiFor(n, v);
        }
        // Holds variant 1 for good, which is why checkSaves compares with expected[1].
        saved = makeForm(n);
        savedHost = std::make_unique<QtHostForm>(saved.get());
        changeThroughAdapter(*savedHost, 1);
        check();
        checkSaves();
    }

    // Every way gives the form the changed dump describes.
    void check()
    {
        for (int v = 0; v < 2; ++v) {
            DesignState state;
            // Both variants go onto the same target, the second over the first. This passes only
            // if a layout replaces everything the other one changed, which the timed loops depend
            // on when they alternate.
            readLayoutFile(*host, layoutFile[v].toStdString(), state);
            if (fullDumpOf(*host) != expected[v])
                differ("BM_QtKivRead", n);

            // This way and the next two start from a form of their own, so nothing left by an
            // earlier one can hide a value they fail to set.
            auto direct = makeForm(n);
            QtHostForm directHost(direct.get());
            changeDirectly(direct.get(), controlsOf(directHost), v);
            if (fullDumpOf(directHost) != expected[v])
                differ("BM_QtDirectSet", n);

            auto restored = makeForm(n);
            QtHostForm restoredHost(restored.get());
            restoreQSettings(settingsFile[v], controlsOf(restoredHost));
            if (fullDumpOf(restoredHost) != expected[v])
                differ("BM_QSettingsRestore", n);

            QBuffer buffer(&ui[v]);
            buffer.open(QIODevice::ReadOnly);
            std::unique_ptr<QWidget> built(loadUiForm(&buffer));
            QtHostForm builtHost(built.get());
            if (fullDumpOf(builtHost) != expected[v])
                differ("BM_QUiLoaderBuild", n);
        }
    }

    // Both saves hold the changed form: the properties file brings it back
    // on a fresh form, and QFormBuilder's file names every changed text.
    // (Its file cannot be loaded back here: it saves the combo boxes' inner
    // parts with a QBoxLayout that QUiLoader then fails on.)
    void checkSaves()
    {
        std::string difference;
        mergeLayouts(fullDumpOf(*savedHost), defaults, difference);
        auto fresh = makeForm(n);
        QtHostForm freshHost(fresh.get());
        DesignState state;
        state.lastControlIndex = freshHost.controlCount() - 1;
        applyLayout(freshHost, difference, state, [](std::string_view) { return std::nullopt; });
        if (fullDumpOf(freshHost) != expected[1])
            differ("BM_QtSave", n);
        QByteArray xml;
        QBuffer buffer(&xml);
        buffer.open(QIODevice::WriteOnly);
        QFormBuilder().save(&buffer, saved.get());
        // Looks at a sample of at most about fifty controls, as each search scans the XML: the
        // step is 3 for n = 100, 21 for 1000 and 201 for 10000. The text is sought with its "*",
        // because the saved form was changed through the adapter.
        for (int i = 0; i < n - 1; i += 1 + n / 50) {
            if (i % 4 != 3 && !xml.contains(changeFor(i, 1).text.toUtf8()))
                differ("BM_QFormBuilderSave", n);
        }
    }
};

// Builds and checks a size on first use and keeps it until the program ends, so the benchmarks of
// one size share its forms and files. Callers fetch it before their timed loop, which keeps the
// set-up out of the results.
Fixture &fixture(int n)
{
    static std::map<int, std::unique_ptr<Fixture>> made;
    auto &f = made[n];
    if (!f)
        f = std::make_unique<Fixture>(n);
    return *f;
}

void BM_QtKivRead(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    int v = 0;
    for (auto _ : state) {
        DesignState design;
        // Set again in each iteration because every read starts with a new DesignState.
        design.lastControlIndex = f.host->controlCount() - 1;
        readLayoutFile(*f.host, f.layoutFile[v].toStdString(), design);
        // Switches variants so that consecutive iterations have real changes to make; repeating
        // one would set values the widgets already hold.
        v ^= 1;
    }
}

// BM_QtKivRead with the check KivRead makes first: the structure recorded
// with the defaults against the form's own, which is current here.
void BM_QtKivReadStructureCheck(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    // Must be the name the Fixture constructor recorded the defaults under. The layout that is
    // applied still comes from f.layoutFile, not from the store.
    const StoreKey defaults = StoreKey::defaults("bench");
    const StoreKey layout = StoreKey::layout("bench");
    int v = 0;
    for (auto _ : state) {
        if (followFormStructure(*f.host, defaults, layout, *f.store).rebased)
            state.SkipWithError("the form's structure differs from its own");
        DesignState design;
        design.lastControlIndex = f.host->controlCount() - 1;
        readLayoutFile(*f.host, f.layoutFile[v].toStdString(), design);
        v ^= 1;
    }
}

void BM_QtDirectSet(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    int v = 0;
    for (auto _ : state) {
        // Involves no file or parsing, only computing the values and calling the setters, so it
        // serves as the floor for the ways that read a file.
        changeDirectly(f.target.get(), f.widgets, v);
        v ^= 1;
    }
}

void BM_QSettingsRestore(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    int v = 0;
    for (auto _ : state) {
        restoreQSettings(f.settingsFile[v], f.widgets);
        v ^= 1;
    }
}

void BM_QUiLoaderBuild(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    int v = 0;
    for (auto _ : state) {
        QBuffer buffer(&f.ui[v]);
        buffer.open(QIODevice::ReadOnly);
        // The form is destroyed at the end of each iteration, so the time covers building and
        // deleting it, whereas the other restoring benchmarks reuse one form.
        std::unique_ptr<QWidget> form(loadUiForm(&buffer));
        benchmark::DoNotOptimize(form.get());
        v ^= 1;
    }
}

// Full dump, merge with the defaults, and the properties file replaced.
void BM_QtSave(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    const std::string target = f.dir.filePath("saved.ini").toStdString();
    for (auto _ : state) {
        // The saved form does not change between iterations, so the same difference is written
        // over the same file each time.
        const std::string dump = fullDumpOf(*f.savedHost);
        std::string difference;
        mergeLayouts(dump, f.defaults, difference);
        if (!defaultFileLayer().writeFile(target, difference))
            state.SkipWithError("write failed");
    }
}

void BM_QFormBuilderSave(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    const QString target = f.dir.filePath("saved.ui");
    for (auto _ : state) {
        // Opened anew each time and closed by its destructor within the iteration, so flushing the
        // file is part of the time.
        QFile file(target);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QFormBuilder().save(&file, f.saved.get());
    }
}

} // namespace

// Begins with "->" so that it continues the BENCHMARK(...) expression it follows.
#define MORVANE_SIZES ->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_QtKivRead) MORVANE_SIZES;
BENCHMARK(BM_QtKivReadStructureCheck) MORVANE_SIZES;
BENCHMARK(BM_QtDirectSet) MORVANE_SIZES;
BENCHMARK(BM_QSettingsRestore) MORVANE_SIZES;
BENCHMARK(BM_QUiLoaderBuild) MORVANE_SIZES;
BENCHMARK(BM_QtSave) MORVANE_SIZES;
BENCHMARK(BM_QFormBuilderSave) MORVANE_SIZES;

int main(int argc, char **argv)
{
    // The final 0 keeps a platform already set in the environment. This must come before
    // QApplication, which chooses its platform plugin when constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // QFormBuilder warns about every enum property it cannot write; that is
    // its own business, not this comparison's.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &msg) {
        // Drops debug, info and warning messages from all of Qt, not only QFormBuilder's; look
        // here first when an expected warning does not appear.
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(msg));
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
