/*
 * Runs the built command line tool as a separate process on forms and layout files, and checks its
 * exit code, standard output, standard error and the files it leaves. The fixture gives each test
 * its own temporary directory holding the orders example, and the tests add their files there. For
 * dump, apply and merge, the expected text comes from the same library called in this process; for
 * reports it is spelled out with line numbers. Exit code 0 means done with nothing to report, 1
 * that check or rebase reported something, and 2 that the command was refused or failed.
 */
#include "layout/dumpwriter.h"
#include "layout/layoutreader.h"
#include "layout/merge.h"
#include "qthost/formloader.h"
#include "qthost/qthostform.h"
#include "session/designstate.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace morvane;

namespace {

// What one finished run left behind. The two streams are kept apart because the tool writes
// results and reports to one and errors and notices to the other.
struct ToolRun
{
    int exitCode;
    std::string out;
    std::string err;
};

// Runs the tool in `dir` (the examples are copied there, so that the data
// control's database is made beside them and not in the source tree).
ToolRun run(const QString &dir, const QStringList &args)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(MORVANE_TOOL, args);
    // Waits up to 60 seconds. EXPECT records a timeout but does not leave the function, so the
    // caller still gets a ToolRun to compare.
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), p.readAllStandardOutput().toStdString(),
        p.readAllStandardError().toStdString()};
}

std::string readFile(const QString &path)
{
    QFile f(path);
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // The file is opened without text mode, so that line ends reach the comparisons unchanged.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll().toStdString();
}

class CommandLine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test starts with an
        // example file missing.
        ASSERT_TRUE(dir.isValid());
        for (const char *name : {"orders.ui", "orders.sql", "orders-layout.ini", "products.txt"})
            ASSERT_TRUE(QFile::copy(QString(MORVANE_EXAMPLES "/") + name, path(name)));
    }
    QString path(const char *name) const { return dir.filePath(name); }

    // The same work in this process, through the library.
    std::string dumpInProcess(const char *layout = nullptr)
    {
        const QString old = QDir::currentPath();
        // The help list reader looks in the current directory, so this process has to stand where
        // the tool does for both to find products.txt. The old directory is put back before
        // returning, since it belongs to the whole process.
        QDir::setCurrent(dir.path());
        std::unique_ptr<QWidget> form(loadUiForm(path("orders.ui")));
        QtHostForm host(form.get());
        DesignState state;
        // The index of the last control before the layout is applied, so elements the layout
        // creates are not counted in it.
        state.lastControlIndex = host.controlCount() - 1;
        if (layout)
            applyLayout(host, readFile(path(layout)), state, helpListsFromCurrentDirectory());
        std::string out = fullDumpOf(host);
        QDir::setCurrent(old);
        return out;
    }

    QTemporaryDir dir;
};

bool allLinesEndWithCrLf(const std::string &text)
{
    // Empty text fails too, so a caller also learns that there was output. A last line without its
    // line end fails here.
    if (text.empty() || text.back() != '\n')
        return false;
    // Looks at the byte before each LF. In "a\r\nb\n" the LF at 2 follows a CR, the one at 4
    // follows b, and the result is false. The test for 0 keeps the index from running below the
    // start of the text.
    for (size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 1)) {
        if (i == 0 || text[i - 1] != '\r')
            return false;
    }
    return true;
}

} // namespace

TEST_F(CommandLine, DumpWritesTheFullDumpWithCrLf)
{
    const ToolRun r = run(dir.path(), {"dump", "orders.ui"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(allLinesEndWithCrLf(r.out));
    EXPECT_EQ(r.out, dumpInProcess());
    EXPECT_NE(r.out.find("BEGIN TDBGrid1\r\n"), std::string::npos);

    // With -o the dump goes to the file alone: standard output stays empty and the bytes are the
    // same as those printed before.
    const ToolRun toFile = run(dir.path(), {"dump", "orders.ui", "-o", "orders.def"});
    ASSERT_EQ(toFile.exitCode, 0) << toFile.err;
    EXPECT_EQ(toFile.out, "");
    EXPECT_EQ(readFile(path("orders.def")), r.out);
}

TEST_F(CommandLine, ApplyPrintsTheResultAndRendersIt)
{
    const ToolRun r = run(dir.path(), {"apply", "orders.ui", "orders-layout.ini"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(QFile::exists(path("orders.db"))) << "no script runs unless asked";
    EXPECT_EQ(r.out, dumpInProcess("orders-layout.ini"));
    EXPECT_NE(r.out.find("\"Order Entry (redesigned)\""), std::string::npos);
    // The layout adds an element to Text1 with index 1, and the dump has to show it with its
    // create tag so that it can be read back.
    EXPECT_NE(r.out.find("\",create.Text1\",Tag\r\n 1 ,Index\r\n"), std::string::npos);

    // Asking for a picture replaces the printed dump, so the output is empty here; the run further
    // down adds --dump and gets both.
    const ToolRun png = run(dir.path(),
        {"apply", "orders.ui", "orders-layout.ini", "--png", "after.png", "--create-databases"});
    ASSERT_EQ(png.exitCode, 0) << png.err;
    EXPECT_EQ(png.out, "");
    QImage image(path("after.png"));
    ASSERT_FALSE(image.isNull());
    // Twips are 15 to the pixel here: 6900 / 15 = 460.
    EXPECT_EQ(image.size(), QSize(528, 460)); // the layout's form height, 6900 twips
    EXPECT_EQ(image.pixelColor(4, 4), QColor(255, 250, 205)); // its background
    EXPECT_TRUE(QFile::exists(path("orders.db"))); // made from orders.sql

    const ToolRun both = run(
        dir.path(), {"apply", "orders.ui", "orders-layout.ini", "--png", "again.png", "--dump"});
    EXPECT_EQ(both.out, r.out);
}

TEST_F(CommandLine, CheckReportsWhatWouldNotApplyByLine)
{
    // The example layout must give no report at all, so that the lines reported for bad.ini below
    // come from its own records.
    const ToolRun clean = run(dir.path(), {"check", "orders.ui", "orders-layout.ini"});
    EXPECT_EQ(clean.exitCode, 0) << clean.out;
    EXPECT_EQ(clean.out, "");

    const std::string header = readFile(path("orders-layout.ini")).substr(0, 200);
    QFile bad(path("bad.ini"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(header.substr(0, header.find("\r\n") + 2).c_str());
    bad.write("BEGIN Text9\r\nText9,Name\r\n\"\",Tag\r\n\" 5 \",Left\r\nEND_CONTROL\r\n"
              "BEGIN Label2\r\nLabel2,Name\r\n\"\",Tag\r\n\"x\",Interval\r\n"
              "\" 99999999 \",BackColor\r\n\"Hi\",Caption\r\n\"maybe\",Visible\r\n"
              "\" 120 \",left\r\n\"x\",Colour\r\n"
              "END_CONTROL\r\n"
              "BEGIN Command1\r\nCommand1,Name\r\n\",create.Command1\",Tag\r\n 1 ,Index\r\n"
              "\"New\",Caption\r\nEND_CONTROL\r\n"
              "BEGIN Frame2\r\nFrame2,Name\r\n\",create.Frame2\",Tag\r\n 1 ,Index\r\n"
              "END_CONTROL\r\n");
    bad.close();
    const ToolRun r = run(dir.path(), {"check", "orders.ui", "bad.ini"});
    EXPECT_EQ(r.exitCode, 1);
    // An unknown control gives one report at its BEGIN line and none for the lines inside it,
    // while in a known control each line that fails is reported by itself. Frame2 has a create
    // tag, but there is no Frame2 on the form to create from. Labels are matched by case, so
    // "left" is not taken for "Left".
    EXPECT_EQ(r.out,
        "line 2: Text9 is not on the form\r\n"
        "line 10: Label2 has no property Interval\r\n"
        "line 11: Label2 refuses \"99999999\" for BackColor: 380 Invalid property "
        "value\r\n"
        "line 13: Label2 refuses \"maybe\" for Visible: 13 Type mismatch\r\n"
        "line 14: the label \"left\" is ignored: it is written \"Left\"\r\n"
        "line 15: the label \"Colour\" is ignored: there is no such label\r\n"
        "line 23: Frame2 is not on the form\r\n");
}

TEST_F(CommandLine, MergeGivesTheDifferenceFile)
{
    // Both dumps come from this process, so the test depends on the tool for the merge alone.
    const std::string defaults = dumpInProcess();
    const std::string changed = dumpInProcess("orders-layout.ini");
    QFile d(path("changed.dump"));
    ASSERT_TRUE(d.open(QIODevice::WriteOnly));
    d.write(changed.data(), qint64(changed.size()));
    // Closed before the tool starts, so that buffered bytes are on disk when it reads them.
    d.close();
    QFile f(path("orders.def"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(defaults.data(), qint64(defaults.size()));
    f.close();
    const ToolRun r = run(dir.path(), {"merge", "changed.dump", "orders.def", "-o", "orders.opt"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string expected;
    mergeLayouts(changed, defaults, expected);
    EXPECT_EQ(readFile(path("orders.opt")), expected);
    // Also shows that the expected difference is not empty; two empty files would pass the
    // comparison above.
    EXPECT_TRUE(allLinesEndWithCrLf(expected));
}

// A pipe or a device named as input or output is refused at once, and
// stays what it was (`merge ... -o /dev/null` run as root replaced the
// system's /dev/null with a file; reading a pipe waited for ever).
TEST_F(CommandLine, SpecialFilesAreNeitherReadNorReplaced)
{
    const std::string pipe = path("pipe").toStdString();
    // Opening a FIFO blocks until the other end is opened, and nothing here opens it. A tool that
    // tried would hang until the wait in run() gives up.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string device = path("null").toStdString(); // a /dev/null of our own
    const bool haveDevice = ::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    // A real dump, so that the merge rows have inputs that can be read and fail for their output
    // alone.
    const QString fullDump = QString::fromStdString(run(dir.path(), {"dump", "orders.ui"}).out);
    QFile d(path("orders.def"));
    ASSERT_TRUE(d.open(QIODevice::WriteOnly));
    d.write(fullDump.toUtf8());
    d.close();
    // Each row names a special file once, as output or as input. An output is reported as "cannot
    // write" with the reason after it, an input with the reason alone.
    const struct
    {
        QStringList args;
        std::string err;
    } rows[] = {
        {{"merge", "orders.def", "orders.def", "-o", "pipe"},
            "morvane merge: cannot write pipe: Not a regular file: pipe\n"},
        {{"merge", "orders.def", "orders.def", "-o", "null"},
            "morvane merge: cannot write null: Not a regular file: null\n"},
        {{"dump", "orders.ui", "-o", "pipe"},
            "morvane dump: cannot write pipe: Not a regular file: pipe\n"},
        {{"apply", "orders.ui", "orders-layout.ini", "--png", "pipe"},
            "morvane apply: cannot write pipe: Not a regular file: pipe\n"},
        {{"merge", "pipe", "orders.def"}, "morvane merge: Not a regular file: pipe\n"},
        {{"merge", "orders.def", "/dev/zero"}, "morvane merge: Not a regular file: /dev/zero\n"},
        {{"dump", "pipe"}, "morvane dump: Not a regular file: pipe\n"},
        {{"check", "orders.ui", "pipe"}, "morvane check: Not a regular file: pipe\n"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.args.join(' ').toStdString());
        // Looks for an argument that is exactly "null", so the /dev/zero row still runs without
        // the device.
        if (row.args.contains("null") && !haveDevice)
            continue; // mknod needs root
        const ToolRun r = run(dir.path(), row.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err, row.err);
    }
    // The keyword struct is needed because the type and the function share the name stat.
    struct stat st
    {
    };
    // stat reads the kind of the file without opening it, so it does not block on the pipe. The
    // pipe must still be a pipe after all the rows that named it.
    ASSERT_EQ(::stat(pipe.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    if (haveDevice) {
        ASSERT_EQ(::stat(device.c_str(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
    }
}

TEST_F(CommandLine, ExitCodesAndMessages)
{
    // An empty err means that the text is not compared, only that it is a single line. The merge
    // row names a file "a" that does not exist, yet the answer is about -o: the arguments are
    // checked before any file is opened.
    struct Row
    {
        QStringList args;
        int exitCode;
        std::string err;
    } rows[] = {
        {{}, 2, "morvane: no command given (morvane --help lists them)\n"},
        {{"frob"}, 2, "morvane: unknown command frob (morvane --help lists them)\n"},
        {{"dump"}, 2,
            "morvane dump: expected 1 file name (usage: morvane dump FORM.ui [-o FILE] "
            "[--create-databases] [--display])\n"},
        {{"dump", "orders.ui", "--png", "x.png"}, 2,
            "morvane dump: unknown option --png (usage: morvane dump FORM.ui [-o FILE] "
            "[--create-databases] [--display])\n"},
        {{"dump", "missing.ui"}, 2, "morvane dump: File not found: missing.ui\n"},
        {{"dump", "orders.sql"}, 2, ""}, // not a form: message checked below
        {{"apply", "orders.ui", "missing.ini"}, 2, "morvane apply: File not found: missing.ini\n"},
        {{"merge", "a", "-o"}, 2,
            "morvane merge: -o needs a file name (usage: morvane merge DUMP DEFAULTS [-o "
            "FILE])\n"},
        {{"dump", "orders.ui", "-o", "no/such/dir/out.def"}, 2, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.args.join(' ').toStdString());
        const ToolRun r = run(dir.path(), row.args);
        EXPECT_EQ(r.exitCode, row.exitCode);
        // A command that fails prints nothing on standard output, so a redirected result is never
        // mixed with an error.
        EXPECT_EQ(r.out, "");
        if (!row.err.empty())
            EXPECT_EQ(r.err, row.err);
        // Always one line.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    // Help is answered before the arguments are counted: no file name is given, yet the exit code
    // is 0.
    for (const char *command : {"dump", "apply", "check", "merge"}) {
        SCOPED_TRACE(command);
        const ToolRun r = run(dir.path(), {command, "--help"});
        EXPECT_EQ(r.exitCode, 0);
        // rfind with position 0 can match only at the start, so this asks whether the text begins
        // with the usage line.
        EXPECT_EQ(r.out.rfind(std::string("usage: morvane ") + command, 0), 0u) << r.out;
    }
    const ToolRun help = run(dir.path(), {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("morvane check FORM.ui LAYOUT.ini"), std::string::npos);
}

// Forms from elsewhere: one nested too deep for Qt's loader is refused before
// it is read, and the SQL script beside a form runs only when asked.
TEST_F(CommandLine, HostileFormsAreRefusedOrLeftInert)
{
    // ASSERT in a lambda returns from the lambda alone, and needs it to return void. After a
    // failure here the test goes on with the file missing.
    auto write = [&](const char *name, const QByteArray &bytes) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // Builds a form whose elements nest exactly depth levels: <ui> is level 1, the outer widget
    // level 2, and the loop adds one for each level from 3 up. For 512 it adds 510 widgets, which
    // is the deepest form still accepted.
    auto nested = [](int depth) {
        QByteArray ui = "<ui version=\"4.0\"><class>Deep</class>"
                        "<widget class=\"QWidget\" name=\"Deep\">";
        for (int i = 3; i < depth; ++i)
            ui += "<widget class=\"QWidget\">";
        for (int i = 3; i < depth; ++i)
            ui += "</widget>";
        return ui + "</widget></ui>";
    };
    write("deep.ui", nested(100000));
    const ToolRun deep = run(dir.path(), {"dump", "deep.ui"});
    EXPECT_EQ(deep.exitCode, 2);
    EXPECT_EQ(deep.err,
        "morvane dump: cannot load form deep.ui: the form nests its elements deeper than 512 "
        "levels\n");
    write("fits.ui", nested(512));
    const ToolRun fits = run(dir.path(), {"dump", "fits.ui"});
    EXPECT_EQ(fits.exitCode, 0) << fits.err;

    // The script beside the form would attach and write another database.
    write("orders.sql",
        "ATTACH DATABASE 'elsewhere.db' AS e; CREATE TABLE e.t (x);\n"
        "CREATE TABLE Orders (Customer TEXT);\n");
    for (const char *command : {"dump", "check"}) {
        SCOPED_TRACE(command);
        QStringList args = {command, "orders.ui"};
        // Compared through string_view, because == on two char pointers would compare addresses
        // and not text.
        if (std::string_view(command) == "check")
            args << "orders-layout.ini";
        (void)run(dir.path(), args);
        EXPECT_FALSE(QFile::exists(path("elsewhere.db")));
        EXPECT_FALSE(QFile::exists(path("orders.db")));
    }
    // The same form with the option given: now the script runs and makes orders.db, so its absence
    // above was not due to a script that cannot run.
    const ToolRun asked = run(dir.path(), {"dump", "orders.ui", "--create-databases"});
    EXPECT_EQ(asked.exitCode, 0) << asked.err;
    EXPECT_TRUE(QFile::exists(path("orders.db")));
}

// A count past its bound is a refused set, which check reports by line.
TEST_F(CommandLine, CheckReportsCountsPastTheirBounds)
{
    const std::string layout = readFile(path("orders-layout.ini"));
    QFile bad(path("counts.ini"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(layout.substr(0, layout.find("\r\n") + 2).c_str());
    bad.write("BEGIN TDBGrid1\r\nTDBGrid1,Name\r\n\"\",Tag\r\n\" 65536 \",Cols\r\n"
              "\" 65536 \",Rows\r\nEND_CONTROL\r\n"
              "BEGIN SSTab1\r\nSSTab1,Name\r\n\"\",Tag\r\n\" 16000 \",Tabs\r\nEND_CONTROL\r\n");
    bad.close();
    const ToolRun r = run(dir.path(), {"check", "orders.ui", "counts.ini"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.out,
        "line 5: TDBGrid1 refuses \"65536\" for Cols: 380 Invalid property value: at most 1024 "
        "columns\r\n"
        "line 11: SSTab1 refuses \"16000\" for Tabs: 380 Invalid property value: at most 256 tab "
        "pages\r\n");
}

// A main window's menus, a promoted widget the tool cannot build and a grid
// without rows: all in the dump, and the dump checks clean against its form.
TEST_F(CommandLine, AMainWindowChecksCleanAgainstItsOwnDump)
{
    ASSERT_TRUE(
        QFile::copy(QString(MORVANE_TEST_DATA "/layouts/mainwindow.ui"), path("mainwindow.ui")));
    const ToolRun dump = run(dir.path(), {"dump", "mainwindow.ui", "-o", "mainwindow.def"});
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    const std::string text = readFile(path("mainwindow.def"));
    // In this order: the promoted widget, a menu, an action inside it with its ampersand kept, and
    // the empty current row of the grid without rows.
    for (const char *line : {"BEGIN chart\r\n", "BEGIN menuFile\r\n", "\"&Open...\",Caption\r\n",
             "\"\",Columns(Cycle)\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    const ToolRun check = run(dir.path(), {"check", "mainwindow.ui", "mainwindow.def"});
    EXPECT_EQ(check.exitCode, 0) << check.out;
    EXPECT_EQ(check.out, "");
}

// The second example, a form laid out as Qt Designer users make them, and its
// three layout files as the README shows them.
TEST_F(CommandLine, TheCustomerExampleTakesItsThreeLayouts)
{
    for (const char *name :
        {"customer.ui", "customer-moved.ini", "customer-widened.ini", "customer-renamed.ini"})
        ASSERT_TRUE(QFile::copy(QString(MORVANE_EXAMPLES "/") + name, path(name)));
    // One layout for each kind of change: a move, a new width and a new caption. The last names an
    // action, which is addressed by a record like any other control.
    const struct
    {
        const char *layout;
        const char *control;
        std::vector<std::string> lines; // in its record after the apply
    } rows[] = {
        {"customer-moved.ini", "phone", {"\" 900 \",Left", "\" 435 \",Top"}},
        {"customer-widened.ini", "zip", {"\" 3000 \",Width", "\" 1140 \",Left"}},
        {"customer-renamed.ini", "actionSave", {"\"Save &customer\",Caption"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.layout);
        const ToolRun check = run(dir.path(), {"check", "customer.ui", row.layout});
        EXPECT_EQ(check.exitCode, 0) << check.out;
        EXPECT_EQ(check.out, "");
        const ToolRun apply = run(dir.path(), {"apply", "customer.ui", row.layout});
        ASSERT_EQ(apply.exitCode, 0) << apply.err;
        // The line end is part of the search, so that a control whose name merely starts the same
        // way is not found.
        const size_t begin = apply.out.find(std::string("BEGIN ") + row.control + "\r\n");
        ASSERT_NE(begin, std::string::npos);
        // Cut down to this control's record, since other controls have Left, Top and Width lines
        // too and could match by chance.
        const std::string record
            = apply.out.substr(begin, apply.out.find("END_CONTROL", begin) - begin);
        for (const std::string &line : row.lines)
            EXPECT_NE(record.find(line + "\r\n"), std::string::npos) << line << "\n" << record;
    }
}

// A form's own dump applies to it as it stands and checks clean: captions of
// several lines and a rich-text caption, also after a tool made the file's
// line ends LF, and a grid whose cells the dump writes as its current row.
TEST_F(CommandLine, AFormsOwnDumpAppliesAndChecksUnchanged)
{
    // The second form uses the same file names again, so own.def and own-lf.def are replaced on
    // each pass.
    for (const char *form : {"multiline.ui", "celltable.ui"}) {
        SCOPED_TRACE(form);
        ASSERT_TRUE(QFile::copy(QString(MORVANE_TEST_DATA "/layouts/") + form, path(form)));
        const ToolRun dump = run(dir.path(), {"dump", form, "-o", "own.def"});
        ASSERT_EQ(dump.exitCode, 0) << dump.err;
        const std::string own = readFile(path("own.def"));
        EXPECT_TRUE(allLinesEndWithCrLf(own));
        std::string lfOnly = own;
        // Takes out each CR, also those inside captions of several lines, as a tool that converts
        // line ends would.
        std::erase(lfOnly, '\r');
        QFile lf(path("own-lf.def"));
        ASSERT_TRUE(lf.open(QIODevice::WriteOnly));
        lf.write(lfOnly.data(), qint64(lfOnly.size()));
        lf.close();
        for (const char *layout : {"own.def", "own-lf.def"}) {
            SCOPED_TRACE(layout);
            const ToolRun check = run(dir.path(), {"check", form, layout});
            EXPECT_EQ(check.exitCode, 0) << check.out;
            EXPECT_EQ(check.out, "");
            const ToolRun applied = run(dir.path(), {"apply", form, layout, "--dump"});
            ASSERT_EQ(applied.exitCode, 0) << applied.err;
            // The output has CRLF whichever file was read, so the LF copy must also give back the
            // original dump byte for byte.
            EXPECT_EQ(applied.out, own);
        }
    }
}

// A grid's cells are data: the current row's values in a layout file change
// no cell, whatever they hold; a column text the designer marked applies.
TEST_F(CommandLine, AGridsCellsAreNotLayout)
{
    ASSERT_TRUE(
        QFile::copy(QString(MORVANE_TEST_DATA "/layouts/celltable.ui"), path("celltable.ui")));
    // The first two lines leave the first cell as the form has it, "Codec". The third has the
    // designer's star and is written to the cell, star included.
    const struct
    {
        const char *line;
        const char *firstCell;
    } cases[] = {
        {"\" 0 \",Columns(Cycle)", "Codec"},
        {"\"Widget\",ColumnS( 0 ).Value", "Codec"},
        {"\"*typed\",ColumnS( 0 ).Text", "*typed"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        QFile file(path("cells.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(" 0 ,False, 0 , 0 , 1 , 0 , 1 ,True, 0 , 0 , 3000 , 4800 ,\"\", 0 ,\"\", 0 , "
                   "0 \r\nBEGIN codecs\r\ncodecs,Name\r\n\"\",Tag\r\n");
        file.write(c.line);
        file.write("\r\nEND_CONTROL\r\n");
        file.close();
        const ToolRun applied = run(dir.path(), {"apply", "celltable.ui", "cells.ini", "--dump"});
        ASSERT_EQ(applied.exitCode, 0) << applied.err;
        // The dump gives the current row's cells under Columns(Cycle), so this label shows the
        // cell whatever label the layout line used.
        EXPECT_NE(applied.out.find("\"" + std::string(c.firstCell) + "\",Columns(Cycle)\r\n"),
            std::string::npos);
        const ToolRun check = run(dir.path(), {"check", "celltable.ui", "cells.ini"});
        // A line that changes no cell is still a valid line: check stays silent in all three
        // cases.
        EXPECT_EQ(check.out, "");
    }
}

// A second version of the example form: Label2 renamed and its caption
// reworded, Label3's caption reworded (the example layout leaves it alone).
TEST_F(CommandLine, RebaseCarriesALayoutOntoANewVersionAndCheckSeesIt)
{
    ASSERT_EQ(run(dir.path(), {"dump", "orders.ui", "-o", "orders.def"}).exitCode, 0);
    QString v2 = QString::fromStdString(readFile(path("orders.ui")));
    // Renames the control and rewords its caption together, so rebase has to recognise Label2
    // although its name and its text both differ.
    v2.replace("name=\"Label2\"", "name=\"lblClient\"").replace("Customer:", "Customer name:");
    QFile f(path("v2.ui"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(v2.toUtf8());
    f.close();

    const ToolRun r = run(
        dir.path(), {"rebase", "orders.def", "v2.ui", "orders-layout.ini", "-o", "rebased.ini"});
    // The new layout is written, but the exit code is 1 because there is something for the user to
    // read.
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.out,
        "line 2: Label2 is taken as renamed to lblClient; its changes follow it\r\n"
        "line 6: Caption of Label2 was changed in the new version of the form too; yours is "
        "kept\r\n");
    const std::string rebased = readFile(path("rebased.ini"));
    EXPECT_NE(rebased.find("BEGIN lblClient\r\nlblClient,Name\r\n\"\",Tag\r\n\"Client:\",Caption"),
        std::string::npos)
        << rebased;
    // The re-based layout applies cleanly to the new form.
    const ToolRun clean = run(dir.path(), {"check", "v2.ui", "rebased.ini"});
    EXPECT_EQ(clean.exitCode, 0) << clean.out;

    // The old layout, not the rebased one, against the new form: with --defaults the check first
    // says that the form has changed, and then reports the records that no longer fit.
    const ToolRun checked
        = run(dir.path(), {"check", "v2.ui", "orders-layout.ini", "--defaults", "orders.def"});
    EXPECT_EQ(checked.exitCode, 1);
    EXPECT_EQ(checked.out.substr(0, checked.out.find("\r\n")),
        "orders.def no longer describes the form: it changed since they were recorded");
    EXPECT_NE(checked.out.find("line 2: Label2 is not on the form"), std::string::npos)
        << checked.out;

    // Against the form they were taken from, the defaults are current.
    const ToolRun same
        = run(dir.path(), {"rebase", "orders.def", "orders.ui", "orders-layout.ini"});
    EXPECT_EQ(same.exitCode, 0) << same.err;
    EXPECT_EQ(same.err, "");
}

// A move into a layout slot is made when the file ends; one that cannot land
// is reported at the line that asked for it.
TEST_F(CommandLine, CheckReportsAMoveThatCannotLand)
{
    ASSERT_TRUE(QFile::copy(QString(MORVANE_TEST_DATA "/layouts/box.ui"), path("box.ui")));
    const ToolRun dump = run(dir.path(), {"dump", "box.ui", "-o", "box.def"});
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    const std::string own = readFile(path("box.def"));
    QFile file(path("far.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const std::string layout = own.substr(0, own.find("\r\n") + 2)
        + "BEGIN second\r\nsecond,Name\r\n\"\",Tag\r\n\" 50000 \",Top\r\nEND_CONTROL\r\n";
    file.write(layout.data(), qint64(layout.size()));
    file.close();
    const ToolRun check = run(dir.path(), {"check", "box.ui", "far.ini"});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_EQ(check.out,
        "line 5: the move cannot land: 380 second: Invalid property value: no layout slot at that "
        "point\r\n");
}

// A form with an element under <ui> that Qt's loader of this version does
// not know (a newer Designer's <legal>) loads without it, as the form
// compiler takes it, instead of being refused whole.
TEST_F(CommandLine, AnElementTheLoaderDoesNotKnowIsLeftOut)
{
    for (const char *form : {"box.ui", "legal.ui"})
        ASSERT_TRUE(QFile::copy(QString(MORVANE_TEST_DATA "/layouts/") + form, path(form)));
    const ToolRun plain = run(dir.path(), {"dump", "box.ui"});
    const ToolRun legal = run(dir.path(), {"dump", "legal.ui"});
    ASSERT_EQ(legal.exitCode, 0) << legal.err;
    // The two forms must give the same dump, so leaving out the element changes nothing else. The
    // notice goes to standard error and keeps the dump itself unmixed.
    EXPECT_EQ(legal.out, plain.out);
    EXPECT_NE(legal.err.find("<legal> is left out"), std::string::npos) << legal.err;
}

// Two labels the form's author named alike, in two frames: the tool says so
// on every command that opens the form, and check reports the record that
// names them, which apply sets on neither.
TEST_F(CommandLine, NamesTwoControlsShareAreTold)
{
    QFile ui(path("twins.ui"));
    ASSERT_TRUE(ui.open(QIODevice::WriteOnly));
    QByteArray form = "<ui version=\"4.0\"><class>Twins</class><widget class=\"QWidget\" "
                      "name=\"Twins\">";
    // Each group box holds one label, and both labels are called Label1. Their captions are the
    // frame names, so neither contains the word "renamed" that is searched for below.
    for (const char *frame : {"Frame1", "Frame2"})
        form += QByteArray("<widget class=\"QGroupBox\" name=\"") + frame
            + "\"><widget class=\"QLabel\" name=\"Label1\"><property name=\"text\"><string>" + frame
            + "</string></property></widget></widget>";
    ui.write(form + "</widget></ui>");
    ui.close();
    const ToolRun dump = run(dir.path(), {"dump", "twins.ui", "-o", "twins.def"});
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    const std::string told = "twins.ui: more than one control is named Label1: a layout record "
                             "of that name applies to none of them\n";
    EXPECT_NE(dump.err.find(told), std::string::npos) << dump.err;
    // The first and the last place where the notice occurs are the same, so it occurs once.
    EXPECT_EQ(dump.err.find(told), dump.err.rfind(told)) << "told once";
    const std::string defaults = readFile(path("twins.def"));
    QFile layout(path("twins.ini"));
    ASSERT_TRUE(layout.open(QIODevice::WriteOnly));
    const std::string record = defaults.substr(0, defaults.find("\r\n") + 2)
        + "BEGIN Label1\r\nLabel1,Name\r\n\"\",Tag\r\n\"renamed\",Caption\r\nEND_CONTROL\r\n";
    layout.write(record.data(), qint64(record.size()));
    layout.close();
    const ToolRun check = run(dir.path(), {"check", "twins.ui", "twins.ini"});
    // check answers 1 for the ambiguous record, while apply below succeeds, skips it and repeats
    // the notice.
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_EQ(check.out,
        "line 2: Label1 names more than one control of the form: the record applies to none\r\n");
    const ToolRun applied = run(dir.path(), {"apply", "twins.ui", "twins.ini"});
    ASSERT_EQ(applied.exitCode, 0) << applied.err;
    EXPECT_EQ(applied.out.find("renamed"), std::string::npos);
    EXPECT_NE(applied.err.find(told), std::string::npos) << applied.err;
}

// A button box's OK and Cancel are controls of the form, as a menu's actions
// are: named after the box and the button, reported, renamed from a file.
TEST_F(CommandLine, AButtonBoxsButtonsAreControls)
{
    ASSERT_TRUE(
        QFile::copy(QString(MORVANE_TEST_DATA "/layouts/buttonbox.ui"), path("buttonbox.ui")));
    const ToolRun dump = run(dir.path(), {"dump", "buttonbox.ui", "-o", "own.def"});
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    const std::string own = readFile(path("own.def"));
    // The name is the box's name, an underscore and the button's name. Each search text spans the
    // BEGIN line and the Name line, so the two have to agree.
    for (const char *lines : {"BEGIN buttonBox_Ok\r\nbuttonBox_Ok,Name\r\n",
             "BEGIN buttonBox_Cancel\r\nbuttonBox_Cancel,Name\r\n", "\"Cancel\",Caption\r\n"})
        EXPECT_NE(own.find(lines), std::string::npos) << lines;
    QFile file(path("de.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Only the header and one record: a layout need not mention the controls it leaves alone, such
    // as the OK button.
    const std::string layout = own.substr(0, own.find("\r\n") + 2)
        + "BEGIN buttonBox_Cancel\r\nbuttonBox_Cancel,Name\r\n\"\",Tag\r\n\"Abbrechen\",Caption\r\n"
          "END_CONTROL\r\n";
    file.write(layout.data(), qint64(layout.size()));
    file.close();
    const ToolRun applied = run(dir.path(), {"apply", "buttonbox.ui", "de.ini"});
    ASSERT_EQ(applied.exitCode, 0) << applied.err;
    EXPECT_NE(
        applied.out.find("BEGIN buttonBox_Cancel\r\nbuttonBox_Cancel,Name\r\n"), std::string::npos);
    EXPECT_NE(applied.out.find("\"Abbrechen\",Caption\r\n"), std::string::npos);
    const ToolRun check = run(dir.path(), {"check", "buttonbox.ui", "own.def"});
    EXPECT_EQ(check.out, "");
}

// The laid-out customer form in versions that put a changed control into
// another container: the earlier version's form itself stands for the old
// defaults. A place is counted from the new container or, when it falls
// outside it, reported and left out; the rest of the control's changes go on.
TEST_F(CommandLine, RebaseCarriesAControlMovedIntoAnotherContainerOfALaidOutForm)
{
    ASSERT_TRUE(QFile::copy(QString(MORVANE_EXAMPLES "/customer.ui"), path("customer.ui")));
    const QString v1 = QString::fromStdString(readFile(path("customer.ui")));
    std::string header = readFile(QString(MORVANE_EXAMPLES "/customer-widened.ini"));
    header.resize(header.find("\r\n") + 2);
    struct Row
    {
        const char *name;
        // Turns the text of customer.ui into the new version. The lambdas hold phone by reference,
        // so it has to be declared before the rows and outlive them.
        std::function<QString(QString)> version2;
        std::string layout;
        std::string reported;
        std::string kept; // a line the re-based layout still holds
    };
    // Has to match customer.ui character for character. If it did not, the replacements would
    // leave phone where it is and the reports expected below would not come.
    const QString phone
        = QStringLiteral("<widget class=\"QLineEdit\" name=\"phone\"><property "
                         "name=\"text\"><string>+44 20 7946 0018</string></property></widget>");
    const std::vector<Row> rows {
        {"intoANewGroupBox",
            [&](QString ui) {
                return ui.replace(phone,
                    "<widget class=\"QGroupBox\" name=\"phoneBox\"><layout class=\"QVBoxLayout\" "
                    "name=\"phoneColumn\"><item>"
                        + phone + "</item></layout></widget>");
            },
            "BEGIN phone\r\nphone,Name\r\n\"\",Tag\r\n\" 255 \",BackColor\r\n\" 900 \",Left\r\n\" "
            "435 \",Top\r\nEND_CONTROL\r\n",
            "line 7: phone now sits in another container, where its Top lies outside: not "
            "applied\r\n",
            "\" 255 \",BackColor"},
        {"intoAnExistingGroupBox",
            [&](QString ui) {
                // The postcode field leaves its row on the address page for
                // a row of its own under the phone number.
                const qsizetype start = ui.indexOf("<widget class=\"QLineEdit\" name=\"zip\">");
                // The 9 is the length of "</widget>", so the closing tag goes along with the
                // element. The field has no widgets inside it, so the first closing tag after
                // start is its own.
                const qsizetype end = ui.indexOf("</widget>", start) + 9;
                const QString zip = ui.mid(start, end - start);
                ui.remove(start, end - start);
                return ui.replace(phone + "</item>",
                    phone + "</item><item row=\"3\" column=\"1\">" + zip + "</item>");
            },
            "BEGIN zip\r\nzip,Name\r\n\"\",Tag\r\n\" 3000 \",Width\r\nEND_CONTROL\r\n", "",
            "\" 3000 \",Width"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QFile next(path("next.ui"));
        ASSERT_TRUE(next.open(QIODevice::WriteOnly | QIODevice::Truncate));
        next.write(row.version2(v1).toUtf8());
        next.close();
        // The temporary stream closes at the end of the statement, before the tool opens the file.
        std::ofstream(path("mine.ini").toStdString(), std::ios::binary) << header << row.layout;
        const ToolRun r
            = run(dir.path(), {"rebase", "customer.ui", "next.ui", "mine.ini", "-o", "next.ini"});
        EXPECT_EQ(r.exitCode, row.reported.empty() ? 0 : 1) << r.err;
        // Both streams together, so that anything unexpected on standard error fails the row as
        // well.
        EXPECT_EQ(r.out + r.err, row.reported);
        EXPECT_NE(readFile(path("next.ini")).find(row.kept), std::string::npos)
            << readFile(path("next.ini"));
        // Whatever was dropped or moved, the rebased layout has to fit the new form without a
        // report.
        const ToolRun check = run(dir.path(), {"check", "next.ui", "next.ini"});
        EXPECT_EQ(check.out, "");
        EXPECT_EQ(check.exitCode, 0);
    }
}

// The laid-out customer form in a version that renames the moved Phone field:
// the move is carried to the new name and the form looks as it did.
TEST_F(CommandLine, RebaseKeepsAMoveOnALaidOutFormWhoseControlWasRenamed)
{
    for (const char *name : {"customer.ui", "customer-moved.ini"})
        ASSERT_TRUE(QFile::copy(QString(MORVANE_EXAMPLES "/") + name, path(name)));
    ASSERT_EQ(run(dir.path(), {"dump", "customer.ui", "-o", "customer.def"}).exitCode, 0);
    QString v2 = QString::fromStdString(readFile(path("customer.ui")));
    // The second replacement follows references to the control by name elsewhere in the form,
    // which would otherwise point to a name that is gone.
    v2.replace("name=\"phone\"", "name=\"phoneNumber\"")
        .replace("<cstring>phone</cstring>", "<cstring>phoneNumber</cstring>");
    QFile f(path("customer2.ui"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(v2.toUtf8());
    f.close();

    const ToolRun r = run(dir.path(),
        {"rebase", "customer.def", "customer2.ui", "customer-moved.ini", "-o", "moved2.ini"});
    // The exit code is 1 for the assumed rename alone; the move itself brings no report.
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.out, "line 2: phone is taken as renamed to phoneNumber; its changes follow it\r\n");
    ASSERT_EQ(
        run(dir.path(), {"apply", "customer.ui", "customer-moved.ini", "--png", "v1.png"}).exitCode,
        0);
    ASSERT_EQ(
        run(dir.path(), {"apply", "customer2.ui", "moved2.ini", "--png", "v2.png"}).exitCode, 0);
    // Compares the files byte by byte. The same picture written in the same way gives the same
    // file, so a field that lands one pixel away would show.
    EXPECT_EQ(readFile(path("v1.png")), readFile(path("v2.png")));
}
