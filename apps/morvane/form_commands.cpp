/*
 * Runs the command-line operations on forms and their layout files: writing a form's full dump,
 * applying or checking a layout, carrying a layout over to a changed form, and merging a dump with
 * its defaults. A table describes what each command accepts; the parser checks arguments against
 * it, and runFormCommand then branches on the command name. Merging works on bytes alone and
 * returns before Qt starts. The other commands read their text inputs, create the application
 * object, load the form and work through its host. Errors go to standard error and end in status
 * 2.
 */
#include "form_commands.h"

#include "files/filelayer.h"
#include "layout/dumpwriter.h"
#include "layout/layoutcheck.h"
#include "layout/merge.h"
#include "layout/rebase.h"
#include "qthost/formfile.h"
#include "session/designstate.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace morvane;

namespace {

// Names two controls of the form carry (widgets named alike in different
// containers, say): a layout record of one applies to none of them, so the
// form's author is told once per name.
void warnSharedNames(HostForm &form, const std::string &file)
{
    // One flag per control index, so the loop below can use the same index for the flag and for
    // the control.
    const std::vector<bool> shared = sharedNames(form);
    std::set<std::string> told;
    for (int i = 0; i < int(shared.size()); ++i) {
        auto control = form.controlAt(i);
        if (!shared[size_t(i)] || !control)
            continue;
        // A control with an index is reported with it, as in "Command1(3)" for name Command1 and
        // index 3, so members of one control array count as different names.
        std::string name = (*control)->controlName();
        if (const auto index = (*control)->controlIndex())
            name += "(" + std::to_string(*index) + ")";
        // insert reports true only for a name not yet in the set, which limits three controls of
        // one name to a single warning.
        if (told.insert(name).second)
            std::cerr << "morvane: " << file << ": more than one control is named " << name
                      << ": a layout record of that name applies to none of them\n";
    }
}

// ---- arguments --------------------------------------------------------------

struct Command
{
    const char *name;
    int files; // positional arguments
    // Whether parse accepts -o, --dump and --png for this command. The remaining options are not
    // in the table: parse tests the command name for --defaults, --display and --create-databases.
    bool output, dump, png;
    const char *usage;
    const char *help;
};

// Rows are filled by position, in the order the fields are declared. A new row is accepted by
// isFormCommand at once, but runFormCommand needs a branch for it, since a name it does not test
// falls through to the apply steps at its end. The text in formCommandsSummary is separate and has
// to be changed by hand.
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
        "morvane check FORM.ui LAYOUT.ini [--defaults OLD_DEFAULTS] [--create-databases] "
        "[--display]",
        "Reports, with line numbers, what in the layout would not apply to the form:\n"
        "a control that is not on it, a property it lacks, a value it refuses.\n"
        "  --defaults OLD_DEFAULTS  the defaults the layout was saved against: also\n"
        "              reports when they no longer describe the form, lines that now\n"
        "              equal the form's own values, places under a changed container\n"
        "              and controls that are gone (as morvane rebase would carry it)\n"
        "Exits 1 when anything would not apply, 0 when everything would.\n"},
    {"rebase", 3, true, false, false,
        "morvane rebase OLD_DEFAULTS FORM.ui LAYOUT.ini [-o FILE] [--create-databases] "
        "[--display]",
        "Carries a layout saved against OLD_DEFAULTS (the defaults file of an earlier\n"
        "version of the form) onto the form as it is now, as KivRead does when the\n"
        "application ships a changed form: a line is the user's only where it differs\n"
        "from OLD_DEFAULTS, and is kept where its control and property are still there\n"
        "and it differs from the form's own value. The shape recorded beside the old\n"
        "defaults (OLD_DEFAULTS less .def, plus .shape) is used when it is there; an\n"
        "earlier version's FORM.ui in place of OLD_DEFAULTS gives both, so that a\n"
        "control moved into another container is told apart.\n"
        "Prints what it could not carry or carried differently, \"line N: ...\" each.\n"
        "  -o FILE     write the re-based layout to FILE instead of standard output\n"
        "Exits 1 when it printed anything, 0 when everything was carried as it stood.\n"},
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

// Linear search by exact, case-sensitive name. The pointer refers to the static table, so it stays
// valid for the whole run; null means the name is not a form command.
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
    // Positional arguments in the order given; their meaning depends on the command, and parse
    // guarantees the count unless help was asked for.
    std::vector<std::string> files;
    std::string output;
    std::string png;
    std::string defaults; // check --defaults
    bool dump = false;
    bool display = false;
    bool createDatabases = false;
    bool help = false;
};

// Parses the arguments; an empty optional after printing the one-line error.
std::optional<Arguments> parse(const Command &cmd, int argc, char **argv)
{
    Arguments a;
    // Returns the empty optional itself, so that each error case can print and leave in one
    // statement.
    auto bad = [&](const std::string &why) -> std::optional<Arguments> {
        std::cerr << "morvane " << cmd.name << ": " << why << " (usage: " << cmd.usage << ")\n";
        return std::nullopt;
    };
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            a.help = true;
        } else if (arg == "-o" && cmd.output) {
            // The option takes the next argument whatever it looks like, so "-o --dump" names a
            // file called --dump. The increment also keeps the loop from reading the value again
            // as a positional argument.
            if (++i >= argc)
                return bad("-o needs a file name");
            a.output = argv[i];
        } else if (arg == "--png" && cmd.png) {
            if (++i >= argc)
                return bad("--png needs a file name");
            a.png = argv[i];
        } else if (arg == "--defaults" && std::string_view(cmd.name) == "check") {
            if (++i >= argc)
                return bad("--defaults needs a file name");
            a.defaults = argv[i];
        } else if (arg == "--dump" && cmd.dump) {
            a.dump = true;
        } else if (arg == "--display" && std::string_view(cmd.name) != "merge") {
            a.display = true;
        } else if (arg == "--create-databases" && std::string_view(cmd.name) != "merge") {
            a.createDatabases = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            // The length test lets a lone "-" through as a file name; anything longer that starts
            // with a dash and matched nothing above is an error, which includes options that
            // belong to another command.
            return bad("unknown option " + std::string(arg));
        } else {
            a.files.emplace_back(arg);
        }
    }
    // Help skips the count, so "dump --help" works without a form. An unknown option is still
    // refused beside --help, because the loop has returned by then.
    if (!a.help && int(a.files.size()) != cmd.files)
        return bad(
            "expected " + std::to_string(cmd.files) + " file name" + (cmd.files == 1 ? "" : "s"));
    return a;
}

// ---- files ------------------------------------------------------------------

int fail(const Command &cmd, const std::string &message)
{
    // Returns the exit status for bad input or output, so callers can write "return fail(...)".
    std::cerr << "morvane " << cmd.name << ": " << message << "\n";
    return 2;
}

// Tells a form from a defaults file by its ending, ignoring case: "Orders.UI" counts, while a bare
// ".ui" does not, as the length must exceed three.
bool isFormFile(std::string_view path)
{
    return path.size() > 3 && QString::fromUtf8(path.substr(path.size() - 3)).toLower() == ".ui";
}

// Sets status only on failure, after printing the error; the caller then returns that status. On
// success status keeps its earlier value.
std::optional<std::string> readBytes(const Command &cmd, const std::string &path, int &status)
{
    auto bytes = defaultFileLayer().readFile(path);
    if (!bytes) {
        status = fail(cmd, std::string(bytes.error().description()));
        return std::nullopt;
    }
    return std::move(bytes).value();
}

// An empty path means standard output. Returns 0, or 2 once the error has been printed, so the
// result can serve as the exit status.
int writeOutput(const Command &cmd, const std::string &path, const std::string &bytes)
{
    if (path.empty()) {
        std::cout.write(bytes.data(), std::streamsize(bytes.size()));
        // Flushed before the stream is tested, because a full disk or closed pipe may only show
        // when the buffered bytes are really written.
        std::cout.flush();
        return std::cout ? 0 : fail(cmd, "cannot write standard output");
    }
    if (auto s = defaultFileLayer().writeFile(path, bytes); !s)
        return fail(cmd, "cannot write " + path + ": " + std::string(s.error().description()));
    return 0;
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
           "  morvane check FORM.ui LAYOUT.ini [--defaults OLD_DEFAULTS] [--create-databases]\n"
           "  morvane rebase OLD_DEFAULTS FORM.ui LAYOUT.ini [-o FILE] [--create-databases]\n"
           "  morvane merge DUMP DEFAULTS [-o FILE]\n";
}

// argv holds only what follows the command name, since parse starts at index 0. The name must be
// one isFormCommand accepts: the lookup result is dereferenced without a null test.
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

    // Qt picks its platform plugin while the QApplication is constructed, so this has to come
    // first. It replaces a value already in the environment; with --display the environment is
    // left as it is.
    if (!args->display)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's own chatter (a missing runtime directory, fonts) would break the
    // one-line error rule; MORVANE_VERBOSE lets it through. What the form
    // loader left out of a .ui file is said all the same.
    if (qEnvironmentVariableIsEmpty("MORVANE_VERBOSE"))
        qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &context, const QString &msg) {
                if (type == QtFatalMsg || qstrcmp(context.category, "morvane.ui") == 0)
                    std::cerr << msg.toStdString() << "\n";
            });
    // QApplication keeps references to the count and the array, so these locals are declared
    // before it and outlive it. The command's own arguments are not passed on to Qt.
    int qtArgc = 1;
    char program[] = "morvane";
    char *qtArgv[] = {program, nullptr};
    QApplication app(qtArgc, qtArgv);

    const bool rebase = cmd.name == std::string_view("rebase");
    // rebase takes the old defaults first, then the form and the layout.
    const std::vector<std::string> files(args->files.begin() + (rebase ? 1 : 0), args->files.end());
    // Stays empty for dump, which names only a form; apply, check and rebase have two entries here
    // and therefore a layout.
    std::optional<std::string> layout;
    if (files.size() == 2) {
        layout = readBytes(cmd, files[1], status);
        if (!layout)
            return status;
    }
    std::optional<std::string> oldDefaults;
    std::optional<FormShape> oldShape;
    std::string error;
    // Empty for dump and apply, and for check without --defaults; the whole comparison with
    // earlier defaults is then skipped.
    const std::string defaultsPath = rebase ? args->files[0] : args->defaults;
    if (isFormFile(defaultsPath)) {
        // The earlier version's form itself: its defaults and its shape.
        auto old = openFormFile(defaultsPath, args->createDatabases, error);
        if (!old)
            return fail(cmd, error);
        // The old form is gone at the end of this block, so its dump and shape are taken out now.
        oldDefaults = fullDumpOf(*old->host);
        oldShape = formShapeOf(*old->host);
    } else if (!defaultsPath.empty()) {
        oldDefaults = readBytes(cmd, defaultsPath, status);
        if (!oldDefaults)
            return status;
        // The shape recorded beside the old defaults, when there is one.
        std::string shapePath = defaultsPath;
        // "Orders.def" leads to "Orders.shape"; a name with another ending keeps it, so "old.txt"
        // leads to "old.txt.shape". A shape file that cannot be read is no error: oldShape stays
        // empty and a null pointer is passed on below.
        if (shapePath.ends_with(".def"))
            shapePath.resize(shapePath.size() - 4);
        if (auto shape = defaultFileLayer().readFile(shapePath + ".shape"))
            oldShape = readFormShape(*shape);
    }
    auto form = openFormFile(files[0], args->createDatabases, error);
    if (!form)
        return fail(cmd, error);
    // The host belongs to the opened form, so form must live as long as this reference is used.
    // Being declared after app, it is also destroyed before it, as widgets require.
    QtHostForm &host = *form->host;
    warnSharedNames(host, files[0]);

    std::optional<RebaseResult> rebased;
    // Reached only by rebase and check, which both have a layout, so dereferencing it below is
    // sound.
    if (oldDefaults) {
        const std::string newDefaults = fullDumpOf(host);
        const FormShape newShape = formShapeOf(host);
        RebaseInput input {
            *layout, *oldDefaults, newDefaults, oldShape ? &*oldShape : nullptr, &newShape};
        // Lines that merely equal the form's own values now are worth a note in a check, while a
        // rebase would otherwise exit 1 because of them.
        input.noteNowDefault = !rebase;
        rebased = rebaseLayout(input);
        // Placed first, ahead of the notes on single lines. Its line number 0 makes noteLines
        // leave out the "line N: " prefix.
        if (*oldDefaults != newDefaults && !rebase)
            rebased->notes.insert(rebased->notes.begin(),
                {0,
                    defaultsPath
                        + " no longer describes the form: it changed since they were "
                          "recorded"});
    }
    auto noteLines = [](const std::vector<RebaseNote> &notes) {
        std::string out;
        for (const RebaseNote &n : notes)
            out += (n.line ? "line " + std::to_string(n.line) + ": " : std::string()) + n.text
                + "\r\n";
        return out;
    };
    // The notes go to standard error when the layout itself takes standard output, so that a
    // redirected layout holds no notes; with -o they go to standard output. A failed write returns
    // 2 and takes precedence over the 1 for notes.
    if (rebase) {
        (args->output.empty() ? std::cerr : std::cout) << noteLines(rebased->notes);
        if (int failed = writeOutput(cmd, args->output, rebased->layout))
            return failed;
        return rebased->notes.empty() ? 0 : 1;
    }

    if (cmd.name == std::string_view("dump"))
        return writeOutput(cmd, args->output, fullDumpOf(host));
    if (cmd.name == std::string_view("check")) {
        // Examines the layout as given, not the re-based one; from the re-basing only the notes
        // are used, printed ahead of these findings. Either kind makes the report non-empty and
        // the exit status 1.
        std::string report = checkLayout(host, *layout, helpListsFromCurrentDirectory());
        if (rebased)
            report = noteLines(rebased->notes) + report;
        std::cout << report;
        std::cout.flush();
        return report.empty() ? 0 : 1;
    }

    // Only apply gets here. The state is a fresh local one, and its last index is one below the
    // count: 4 for five controls, -1 for a form without any.
    DesignState state;
    state.lastControlIndex = host.controlCount() - 1;
    applyLayoutAtLoad(host, *layout, state, helpListsFromCurrentDirectory());
    // Rendered after the layout has been applied, so the picture shows the result. A failure here
    // returns before any dump is printed.
    if (!args->png.empty()) {
        const std::optional<std::string> png = renderFormPng(*form->widget);
        if (!png)
            return fail(cmd, "cannot write " + args->png);
        if (int failed = writeOutput(cmd, args->png, *png))
            return failed;
    }
    // Without --png the dump is the only result, so it is printed even when --dump was not given;
    // with --png it has to be asked for. The empty path sends it to standard output.
    if (args->dump || args->png.empty())
        return writeOutput(cmd, {}, fullDumpOf(host));
    return 0;
}
