#include "form_commands.h"

#include "files/filelayer.h"
#include "layout/dumpwriter.h"
#include "layout/layoutreader.h"
#include "layout/merge.h"
#include "layout/valuereader.h"
#include "layout/valuetext.h"
#include "qthost/datacontrol.h"
#include "qthost/formloader.h"
#include "qthost/qthostform.h"
#include "session/designstate.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

using namespace morvane;

namespace {

// ---- arguments --------------------------------------------------------------

struct Command
{
    const char *name;
    int files; // positional arguments
    bool output, dump, png;
    const char *usage;
    const char *help;
};

const Command commands[] = {
    {"dump", 1, true, false, false,
        "morvane dump FORM.ui [-o FILE] [--create-databases] [--display]",
        "Writes the full dump of the form as designed: what its defaults file holds.\n"
        "  -o FILE     write to FILE (replacing it safely) instead of standard output\n"},
    {"apply", 2, false, true, true,
        "morvane apply FORM.ui LAYOUT.ini [--dump] [--png FILE] [--create-databases] "
        "[--display]",
        "Applies the layout to the form as KivRead does (help lists from the current\n"
        "directory), then prints the full dump of the result and/or renders the form.\n"
        "  --dump      print the full dump (the default when --png is not given)\n"
        "  --png FILE  render the shown form to a PNG image\n"},
    {"check", 2, false, false, false,
        "morvane check FORM.ui LAYOUT.ini [--create-databases] [--display]",
        "Reports, with line numbers, what in the layout would not apply to the form:\n"
        "a control that is not on it, a property it lacks, a value it refuses.\n"
        "Exits 1 when anything would not apply, 0 when everything would.\n"},
    {"merge", 2, true, false, false, "morvane merge DUMP DEFAULTS [-o FILE]",
        "Merges a full dump with the defaults file as a save does: the difference file.\n"
        "  -o FILE     write to FILE (replacing it safely) instead of standard output\n"},
};

constexpr const char *CommonHelp
    = "Forms are Qt Designer .ui files loaded with QUiLoader (the data control\n"
      "included); the form is built headless unless --display is given. A form\n"
      "whose elements nest deeper than 512 levels is refused before it is built.\n"
      "  --create-databases  create a data control's missing database from the .sql\n"
      "              file of the same name beside the form (runs that script: use it\n"
      "              only on forms you trust); without it no script runs\n"
      "Output lines end with CR LF.\n"
      "Exit status: 0 done, 1 check found something, 2 bad arguments or a file\n"
      "that cannot be read or written.\n";

const Command *findCommand(std::string_view name)
{
    for (const Command &c : commands) {
        if (name == c.name)
            return &c;
    }
    return nullptr;
}

struct Arguments
{
    std::vector<std::string> files;
    std::string output;
    std::string png;
    bool dump = false;
    bool display = false;
    bool createDatabases = false;
    bool help = false;
};

// Parses the arguments; an empty optional after printing the one-line error.
std::optional<Arguments> parse(const Command &cmd, int argc, char **argv)
{
    Arguments a;
    auto bad = [&](const std::string &why) -> std::optional<Arguments> {
        std::cerr << "morvane " << cmd.name << ": " << why << " (usage: " << cmd.usage << ")\n";
        return std::nullopt;
    };
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            a.help = true;
        } else if (arg == "-o" && cmd.output) {
            if (++i >= argc)
                return bad("-o needs a file name");
            a.output = argv[i];
        } else if (arg == "--png" && cmd.png) {
            if (++i >= argc)
                return bad("--png needs a file name");
            a.png = argv[i];
        } else if (arg == "--dump" && cmd.dump) {
            a.dump = true;
        } else if (arg == "--display" && std::string_view(cmd.name) != "merge") {
            a.display = true;
        } else if (arg == "--create-databases" && std::string_view(cmd.name) != "merge") {
            a.createDatabases = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return bad("unknown option " + std::string(arg));
        } else {
            a.files.emplace_back(arg);
        }
    }
    if (!a.help && int(a.files.size()) != cmd.files)
        return bad(
            "expected " + std::to_string(cmd.files) + " file name" + (cmd.files == 1 ? "" : "s"));
    return a;
}

// ---- files ------------------------------------------------------------------

int fail(const Command &cmd, const std::string &message)
{
    std::cerr << "morvane " << cmd.name << ": " << message << "\n";
    return 2;
}

std::optional<std::string> readBytes(const Command &cmd, const std::string &path, int &status)
{
    auto bytes = defaultFileLayer().readFile(path);
    if (!bytes) {
        status = fail(cmd, std::string(bytes.error().description()));
        return std::nullopt;
    }
    return std::move(bytes).value();
}

int writeOutput(const Command &cmd, const std::string &path, const std::string &bytes)
{
    if (path.empty()) {
        std::cout.write(bytes.data(), std::streamsize(bytes.size()));
        std::cout.flush();
        return std::cout ? 0 : fail(cmd, "cannot write standard output");
    }
    if (auto s = defaultFileLayer().writeFile(path, bytes); !s)
        return fail(cmd, "cannot write " + path + ": " + std::string(s.error().description()));
    return 0;
}

// ---- forms ------------------------------------------------------------------

struct LoadedForm
{
    std::unique_ptr<QWidget> widget;
    std::unique_ptr<QtHostForm> host;
};

void createMissingDatabases(QWidget *form, const QString &formPath)
{
    const QDir beside = QFileInfo(formPath).absoluteDir();
    for (DataControl *data : form->findChildren<DataControl *>()) {
        const QString db = data->databaseName();
        if (db.isEmpty() || QFileInfo::exists(db))
            continue;
        const QString script = beside.filePath(QFileInfo(db).completeBaseName() + ".sql");
        if (QFileInfo::exists(script))
            DataControl::createFromScript(db, script);
    }
}

std::optional<LoadedForm> loadForm(
    const Command &cmd, const std::string &path, bool createDatabases, int &status)
{
    const QString file = QString::fromLocal8Bit(path.c_str());
    // Read through the file layer, which takes regular files only.
    const std::optional<std::string> bytes = readBytes(cmd, path, status);
    if (!bytes)
        return std::nullopt;
    QByteArray content = QByteArray::fromStdString(*bytes);
    QBuffer device(&content);
    device.open(QIODevice::ReadOnly);
    QString error;
    LoadedForm f;
    f.widget.reset(loadUiForm(&device, nullptr, &error));
    if (!f.widget) {
        status = fail(cmd, "cannot load form " + path + ": " + error.simplified().toStdString());
        return std::nullopt;
    }
    if (createDatabases)
        createMissingDatabases(f.widget.get(), file);
    f.host = std::make_unique<QtHostForm>(f.widget.get());
    return f;
}

// ---- check ------------------------------------------------------------------

struct Refusal
{
    std::string control; // empty for the form itself
    std::string property;
    std::string value;
    HostError error;
};

bool sameValue(const PropertyValue &current, const PropertyValue &wanted)
{
    const std::string a = current.toText();
    const std::string b = wanted.toText();
    if (a == b)
        return true;
    return wanted.defaultValue().isNumber() && numberOf(a) == numberOf(b) && !a.empty();
}

// Passes every call on and keeps each refused set, unless the property
// already holds that value (a read-only Index or column position written by
// the dump is no change that is lost).
class RecordingControl final : public HostControl
{
public:
    RecordingControl(HostControl &inner, std::vector<Refusal> &log)
        : m_inner(inner)
        , m_log(log)
    {
    }
    std::string controlName() const override { return m_inner.controlName(); }
    Result<int> controlIndex() const override { return m_inner.controlIndex(); }
    Result<PropertyValue> getProperty(std::string_view n) const override
    {
        return m_inner.getProperty(n);
    }
    Status setProperty(std::string_view n, const PropertyValue &v) override
    {
        return note(
            m_inner.setProperty(n, v), std::string(n), v, [&] { return m_inner.getProperty(n); });
    }
    Result<PropertyValue> getIndexed(std::string_view n, int i) const override
    {
        return m_inner.getIndexed(n, i);
    }
    Status setIndexed(std::string_view n, int i, const PropertyValue &v) override
    {
        return note(m_inner.setIndexed(n, i, v), std::string(n) + "(" + std::to_string(i) + ")", v,
            [&] { return m_inner.getIndexed(n, i); });
    }
    Result<PropertyValue> getItemProperty(
        std::string_view c, int i, std::string_view n) const override
    {
        return m_inner.getItemProperty(c, i, n);
    }
    Status setItemProperty(
        std::string_view c, int i, std::string_view n, const PropertyValue &v) override
    {
        return note(m_inner.setItemProperty(c, i, n, v),
            std::string(c) + "(" + std::to_string(i) + ")." + std::string(n), v,
            [&] { return m_inner.getItemProperty(c, i, n); });
    }
    Status moveControl(double l, std::optional<double> t, std::optional<double> w,
        std::optional<double> h) override
    {
        return m_inner.moveControl(l, t, w, h);
    }
    Status addItem(std::string_view text) override { return m_inner.addItem(text); }

private:
    template <typename Get>
    Status note(Status s, std::string property, const PropertyValue &v, Get current)
    {
        if (!s) {
            auto now = current();
            if (!now || !sameValue(now.value(), v)) {
                std::string name = m_inner.controlName();
                if (auto i = m_inner.controlIndex())
                    name += "(" + std::to_string(*i) + ")";
                m_log.push_back({name, std::move(property), v.toText(), s.error()});
            }
        }
        return s;
    }
    HostControl &m_inner;
    std::vector<Refusal> &m_log;
};

class RecordingForm final : public HostForm
{
public:
    RecordingForm(QtHostForm &inner, std::vector<Refusal> &log)
        : m_inner(inner)
        , m_log(log)
    {
    }
    int controlCount() const override { return m_inner.controlCount(); }
    Result<HostControl *> controlAt(int i) override
    {
        auto c = m_inner.controlAt(i);
        if (!c)
            return c.error();
        auto &wrapper = m_wrappers[*c];
        if (!wrapper)
            wrapper = std::make_unique<RecordingControl>(**c, m_log);
        return static_cast<HostControl *>(wrapper.get());
    }
    std::string formName() const override { return m_inner.formName(); }
    Result<PropertyValue> getProperty(std::string_view n) const override
    {
        return m_inner.getProperty(n);
    }
    Status setProperty(std::string_view n, const PropertyValue &v) override
    {
        auto s = m_inner.setProperty(n, v);
        if (!s) {
            auto now = m_inner.getProperty(n);
            if (!now || !sameValue(now.value(), v))
                m_log.push_back({"", std::string(n), v.toText(), s.error()});
        }
        return s;
    }
    Status loadElement(std::string_view a, int n) override
    {
        auto s = m_inner.loadElement(a, n);
        // An element that is there already takes the record: nothing is lost.
        if (!s && s.error().number() != errors::AlreadyLoaded)
            m_log.push_back({std::string(a), "element " + std::to_string(n), "", s.error()});
        return s;
    }
    Result<int> elementCount(std::string_view a) const override { return m_inner.elementCount(a); }
    Result<PropertyValue> callMember(std::span<const MemberCall> chain) override
    {
        return m_inner.callMember(chain);
    }
    Status showForm() override { return m_inner.showForm(); }
    Status unloadForm() override { return m_inner.unloadForm(); }
    Status printForm() override { return m_inner.printForm(); }

private:
    QtHostForm &m_inner;
    std::vector<Refusal> &m_log;
    std::unordered_map<HostControl *, std::unique_ptr<RecordingControl>> m_wrappers;
};

std::vector<std::string_view> splitLines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string_view line = bytes.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        pos = end + 1;
    }
    return lines;
}

// The label of a "value,label" line, as the reader takes them.
std::string labelOf(std::string_view line)
{
    ValueReader r(line);
    (void)r.readValue();
    return std::string(r.readValue());
}

std::string describe(const Refusal &r)
{
    const std::string what = r.control.empty() ? "the form" : r.control;
    if (r.property.starts_with("element "))
        return "cannot create " + r.property + " of " + what + ": "
            + std::to_string(r.error.number()) + " " + std::string(r.error.description());
    if (r.error.number() == errors::NoSuchProperty)
        return what + " has no property " + r.property;
    return what + " refuses \"" + r.value + "\" for " + r.property + ": "
        + std::to_string(r.error.number()) + " " + std::string(r.error.description());
}

// Applies the layout a line at a time through the real reader (the header,
// then each record's opening lines with one property line), so that every
// refusal is known with its line.
int check(QtHostForm &host, std::string_view layout)
{
    std::vector<Refusal> log;
    RecordingForm form(host, log);
    DesignState state;
    const auto lines = splitLines(layout);
    std::string report;
    auto say = [&](size_t line, const std::string &text) {
        report += "line " + std::to_string(line + 1) + ": " + text + "\r\n";
    };
    auto apply = [&](const std::vector<std::string_view> &part) {
        std::string bytes;
        for (std::string_view l : part) {
            bytes += l;
            bytes += "\r\n";
        }
        log.clear();
        state.lastControlIndex = host.controlCount() - 1;
        applyLayout(form, bytes, state, helpListsFromCurrentDirectory());
    };

    if (lines.empty())
        return 0;
    apply({lines[0]});
    bool stopped = false;
    for (const Refusal &r : log) {
        say(0, describe(r));
        static const std::set<std::string> guarded = {"BackColor", "AutoRedraw", "DrawMode",
            "DrawStyle", "DrawWidth", "FillColor", "FillStyle", "FontTransparent"};
        if (guarded.count(r.property))
            stopped = true;
    }
    if (stopped) {
        say(0, "the reading stops at this header value: nothing after it applies");
        std::cout << report;
        return 1;
    }

    for (size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].find("BEGIN") == std::string_view::npos)
            continue;
        const size_t begin = i;
        std::vector<std::string_view> prefix = {lines[0], lines[begin]};
        size_t j = begin + 1;
        // The name and tag lines, and the index line when there is one.
        for (int k = 0; k < 2 && j < lines.size(); ++k)
            prefix.push_back(lines[j++]);
        if (j < lines.size() && labelOf(lines[j]) == "Index")
            prefix.push_back(lines[j++]);
        prefix.push_back("END_CONTROL");

        apply(prefix);
        const std::string name(
            ValueReader(lines[begin + 1 < lines.size() ? begin + 1 : begin]).readValue());
        const size_t prefixFailures = log.size();
        for (const Refusal &r : log)
            say(begin + 2, describe(r)); // the tag line, or the index line's creation
        if (!host.find(name)) {
            say(begin, name + " is not on the form");
            i = j;
            continue;
        }
        for (; j < lines.size(); ++j) {
            const std::string_view line = lines[j];
            if (line == "END_CONTROL" || line.find("BEGIN") != std::string_view::npos)
                break;
            // The reader passes over a line whose label it does not know.
            if (const std::string label = labelOf(line); !label.empty()) {
                if (const LabelCheck known = checkLabel(label); !known.known) {
                    say(j,
                        "the label \"" + label + "\" is ignored: "
                            + (known.suggestion.empty()
                                    ? std::string("there is no such label")
                                    : "it is written \"" + known.suggestion + "\""));
                    continue;
                }
            }
            std::vector<std::string_view> part(prefix.begin(), prefix.end() - 1);
            part.push_back(line);
            part.push_back("END_CONTROL");
            apply(part);
            for (size_t k = prefixFailures; k < log.size(); ++k)
                say(j, describe(log[k]));
        }
        i = j - (j < lines.size() && lines[j] != "END_CONTROL" ? 1 : 0);
    }
    std::cout << report;
    std::cout.flush();
    return report.empty() ? 0 : 1;
}

} // namespace

bool isFormCommand(std::string_view name)
{
    return findCommand(name) != nullptr;
}

const char *formCommandsSummary()
{
    return "  morvane dump FORM.ui [-o FILE] [--create-databases]\n"
           "  morvane apply FORM.ui LAYOUT.ini [--dump] [--png FILE] [--create-databases]\n"
           "  morvane check FORM.ui LAYOUT.ini [--create-databases]\n"
           "  morvane merge DUMP DEFAULTS [-o FILE]\n";
}

int runFormCommand(std::string_view name, int argc, char **argv)
{
    const Command &cmd = *findCommand(name);
    auto args = parse(cmd, argc, argv);
    if (!args)
        return 2;
    if (args->help) {
        std::cout << "usage: " << cmd.usage << "\n\n" << cmd.help << "\n" << CommonHelp;
        return 0;
    }
    int status = 0;
    if (cmd.name == std::string_view("merge")) {
        auto dump = readBytes(cmd, args->files[0], status);
        if (!dump)
            return status;
        auto defaults = readBytes(cmd, args->files[1], status);
        if (!defaults)
            return status;
        std::string out;
        mergeLayouts(*dump, *defaults, out);
        return writeOutput(cmd, args->output, out);
    }

    if (!args->display)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's own chatter (a missing runtime directory, fonts) would break the
    // one-line error rule; MORVANE_VERBOSE lets it through.
    if (qEnvironmentVariableIsEmpty("MORVANE_VERBOSE"))
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &msg) {
            if (type == QtFatalMsg)
                std::cerr << msg.toStdString() << "\n";
        });
    int qtArgc = 1;
    char program[] = "morvane";
    char *qtArgv[] = {program, nullptr};
    QApplication app(qtArgc, qtArgv);

    std::optional<std::string> layout;
    if (cmd.files == 2) {
        layout = readBytes(cmd, args->files[1], status);
        if (!layout)
            return status;
    }
    auto form = loadForm(cmd, args->files[0], args->createDatabases, status);
    if (!form)
        return status;
    QtHostForm &host = *form->host;

    if (cmd.name == std::string_view("dump"))
        return writeOutput(cmd, args->output, fullDumpOf(host));
    if (cmd.name == std::string_view("check"))
        return check(host, *layout);

    DesignState state;
    state.lastControlIndex = host.controlCount() - 1;
    applyLayout(host, *layout, state, helpListsFromCurrentDirectory());
    if (!args->png.empty()) {
        form->widget->show();
        app.processEvents();
        QByteArray png;
        QBuffer device(&png);
        device.open(QIODevice::WriteOnly);
        if (!form->widget->grab().save(&device, "PNG"))
            return fail(cmd, "cannot write " + args->png);
        if (int failed = writeOutput(cmd, args->png, png.toStdString()))
            return failed;
    }
    if (args->dump || args->png.empty())
        return writeOutput(cmd, {}, fullDumpOf(host));
    return 0;
}
