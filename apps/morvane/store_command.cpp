/*
 * Reads, writes and moves layout documents in a store chosen on the command line. runStoreCommand
 * finds the subcommand in a table, parses the options, checks the number of positional arguments,
 * opens the store and only then dispatches. The get, put, history and restore handlers work on one
 * key built by keyFrom, while list needs none and import makes its own. Store errors pass through
 * fail, which prints them and picks the exit code. Results go to standard output and errors to
 * standard error, so the output can be piped.
 */
#include "store_command.h"

#include "files/filelayer.h"
#include "settings/settings.h"
#include "store/layoutstore.h"

#include <QCoreApplication>

#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace morvane;

namespace {

// The highest code that fail returns, so std::max in import lets a conflict outrank a plain
// failure's 1.
constexpr int Conflict = 3;

struct Subcommand
{
    const char *name;
    const char *usage;
    const char *help;
};

constexpr const char *CommonOptions
    = "Options of every store command:\n"
      "  --store TEXT        files (the current folder), files:FOLDER, or\n"
      "                      postgresql://user@host:port/dbname (default: MORVANE_LAYOUT_STORE,\n"
      "                      else files); the password from PGPASSWORD or ~/.pgpass\n"
      "  --application NAME  whose layouts (default: MORVANE_APPLICATION, else \"default\")\n"
      "  --layer shared|personal, --owner USER (a personal layer's user, default: you)\n"
      "  --kind layout|backup|previous|merged|defaults|password (default: layout)\n";

// The name here is what findSubcommand matches; a new entry also needs its argument count and its
// own branch in runStoreCommand.
const Subcommand Subcommands[] = {
    {"list", "morvane store list [options]",
        "Lists every document of the application: kind, layer, owner, name, version, size,\n"
        "who saved it and when (UTC).\n"},
    {"get", "morvane store get NAME [--output FILE] [options]",
        "Writes the document's bytes, exactly as stored, to FILE or standard output, and its\n"
        "version to standard error.\n"},
    {"put", "morvane store put NAME FILE [--base VERSION | --new | --force] [options]",
        "Stores FILE's bytes as the document. The write is checked against the version read\n"
        "just before it, or against --base VERSION, or against no document (--new); a newer\n"
        "version is a conflict (exit code 3) and stays as it is. --force writes unchecked.\n"
        "Prints the new version.\n"},
    {"history", "morvane store history NAME [options]",
        "Lists the document's versions, newest first: version, size, who and when.\n"},
    {"restore", "morvane store restore NAME VERSION [options]",
        "Makes an earlier version from the history the current one (a new version), checked\n"
        "against the current version.\n"},
    {"import", "morvane store import DIR [options]",
        "Moves a folder of layout files into the store: every NAME.ini as the shared layout\n"
        "NAME (its .sav and .in2 as its backups), and Watchdog.exe, if there, as the master\n"
        "password's hash. A layout already in the store is left alone and reported (exit\n"
        "code 3). Defaults files stay on each desk.\n"},
};

const Subcommand *findSubcommand(std::string_view name)
{
    for (const Subcommand &s : Subcommands)
        if (name == s.name)
            return &s;
    return nullptr;
}

void storeUsage(std::ostream &out)
{
    out << "usage:\n";
    for (const Subcommand &s : Subcommands)
        out << "  " << s.usage << "\n";
    out << CommonOptions << "Run morvane store COMMAND --help for one command's details.\n";
}

struct StoreArguments
{
    std::vector<std::string> positional;
    // Keyed by the option with its dashes. A flag is stored with an empty value, so only has()
    // tells that it was given.
    std::map<std::string, std::string> options;
    bool has(const std::string &name) const { return options.count(name) != 0; }
    std::string get(const std::string &name, std::string fallback = {}) const
    {
        auto it = options.find(name);
        return it == options.end() ? fallback : it->second;
    }
};

// Returns nothing and fills `error` on an unknown option or one without its value; the number of
// positional arguments is left to the caller.
std::optional<StoreArguments> parse(int argc, char **argv, std::string &error)
{
    static const char *const Valued[]
        = {"--store", "--application", "--layer", "--owner", "--kind", "--output", "--base"};
    static const char *const Flags[] = {"--new", "--force", "--help", "-h"};
    StoreArguments args;
    for (int i = 0; i < argc; ++i) {
        // Fixed before `i` moves on to a value, so the loops below go on comparing the option and
        // not its value.
        const std::string a = argv[i];
        bool known = false;
        for (const char *v : Valued) {
            if (a == v) {
                if (i + 1 >= argc) {
                    error = a + " needs a value";
                    return std::nullopt;
                }
                // Takes the next argument whatever it looks like and steps over it: `--base 7`
                // consumes two. A repeated option keeps its last value.
                args.options[a] = argv[++i];
                known = true;
            }
        }
        for (const char *f : Flags)
            if (a == f) {
                args.options[a == "-h" ? "--help" : a] = "";
                known = true;
            }
        // Only two dashes mark an unknown option; other text with a single dash counts as
        // positional.
        if (!known && a.starts_with("--")) {
            error = "unknown option " + a;
            return std::nullopt;
        }
        if (!known)
            args.positional.push_back(a);
    }
    return args;
}

Result<StoreKey> keyFrom(const StoreArguments &args, const std::string &name)
{
    StoreKey key;
    key.name = name;
    if (args.has("--kind")) {
        auto kind = kindFromText(args.get("--kind"));
        if (!kind)
            return errors::unknownStoreKind(args.get("--kind"));
        key.kind = *kind;
    }
    if (args.has("--layer")) {
        auto layer = layerFromText(args.get("--layer"));
        if (!layer)
            return errors::unknownStoreLayer(args.get("--layer"));
        key.layer = *layer;
    }
    // The password document has no name of its own: the NAME argument is still required on the
    // command line but dropped here.
    if (key.kind == StoreKind::Password)
        key.name.clear();
    // --owner counts only for the personal layer; without it the current user is taken.
    if (key.layer == StoreLayer::Personal)
        key.owner = args.get("--owner", currentUserName());
    return key;
}

int fail(const HostError &error)
{
    std::cerr << "morvane store: " << error.description() << "\n";
    return error.number() == errors::StoreConflict ? Conflict : 1;
}

std::string keyText(const StoreKey &key)
{
    // Tab-separated columns; "-" fills an empty owner so that the column never looks blank.
    std::string text = std::string(kindText(key.kind)) + "\t" + std::string(layerText(key.layer))
        + "\t" + (key.owner.empty() ? "-" : key.owner) + "\t" + key.name;
    return text;
}

int list(LayoutStore &store)
{
    Result<std::vector<StoreEntry>> entries = store.list();
    if (!entries)
        return fail(entries.error());
    for (const StoreEntry &e : *entries)
        std::cout << keyText(e.key) << "\t" << e.version << "\t" << e.size << "\t"
                  << (e.savedBy.empty() ? "-" : e.savedBy) << "\t"
                  << (e.savedAt.empty() ? "-" : e.savedAt) << "\n";
    return 0;
}

int get(LayoutStore &store, const StoreKey &key, const StoreArguments &args)
{
    Result<StoredDocument> doc = store.read(key);
    if (!doc)
        return fail(doc.error());
    std::cerr << "version " << doc->version << "\n";
    if (args.has("--output")) {
        if (Status written = defaultFileLayer().writeFile(args.get("--output"), doc->bytes);
            !written)
            return fail(written.error());
        return 0;
    }
    // Written by length, so NUL bytes inside the document do not cut it short.
    std::cout.write(doc->bytes.data(), std::streamsize(doc->bytes.size()));
    return std::cout.good() ? 0 : 1;
}

int put(
    LayoutStore &store, const StoreKey &key, const std::string &file, const StoreArguments &args)
{
    Result<std::string> bytes = defaultFileLayer().readFile(file);
    if (!bytes)
        return fail(bytes.error());
    // Left as it is only for --force. The options are tried in order, so --base wins over --new,
    // and either of them wins over --force: `--base 5 --force` is still checked against 5.
    BaseVersion base;
    if (args.has("--base")) {
        base = BaseVersion::of(args.get("--base"));
    } else if (args.has("--new")) {
        base = BaseVersion::absent();
    } else if (!args.has("--force")) {
        Result<StoredDocument> now = store.read(key);
        // FileNotFound means the document does not exist yet, which is fine for a first put; any
        // other read error ends the command before the write.
        if (!now && now.error().number() != errors::FileNotFound)
            return fail(now.error());
        base = BaseVersion::of(now);
    }
    Result<std::string> version = store.write(key, *bytes, base);
    if (!version)
        return fail(version.error());
    std::cout << *version << "\n";
    return 0;
}

int history(LayoutStore &store, const StoreKey &key)
{
    Result<std::vector<StoredDocument>> versions = store.history(key);
    if (!versions)
        return fail(versions.error());
    for (const StoredDocument &v : *versions)
        std::cout << v.version << "\t" << v.bytes.size() << "\t"
                  << (v.savedBy.empty() ? "-" : v.savedBy) << "\t"
                  << (v.savedAt.empty() ? "-" : v.savedAt) << "\n";
    return 0;
}

// Versions are compared as text, exactly as history prints them.
int restore(LayoutStore &store, const StoreKey &key, const std::string &version)
{
    Result<std::vector<StoredDocument>> versions = store.history(key);
    if (!versions)
        return fail(versions.error());
    for (const StoredDocument &v : *versions) {
        if (v.version != version)
            continue;
        // The current version is read right before the write, so only a change that slips in
        // between the two is a conflict.
        Result<std::string> written = store.write(key, v.bytes, BaseVersion::of(store.read(key)));
        if (!written)
            return fail(written.error());
        std::cout << *written << "\n";
        return 0;
    }
    return fail(errors::noSuchVersion(version, key.name));
}

int import(LayoutStore &store, const fs::path &dir)
{
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        return fail(errors::notAFolder(dir.string()));
    std::vector<fs::path> layouts;
    for (const auto &item : fs::directory_iterator(dir, ec))
        if (item.path().extension() == ".ini" && item.path().filename() != "MORV.ini")
            layouts.push_back(item.path());
    // A directory is iterated in no fixed order; sorting makes the imports and their messages come
    // out in the same order each time.
    std::sort(layouts.begin(), layouts.end());
    int code = 0;
    for (const fs::path &file : layouts) {
        const StoreKey key = StoreKey::layout(file.stem().string());
        Result<std::string> bytes = defaultFileLayer().readFile(file);
        if (!bytes) {
            code = fail(bytes.error());
            continue;
        }
        // absent() asks for a write that only creates: a layout already in the store gives an
        // error, and the loop goes on with the next file.
        Result<std::string> written = store.write(key, *bytes, BaseVersion::absent());
        if (!written) {
            code = std::max(code, fail(written.error()));
            continue;
        }
        // Reached only once the layout itself is stored, so a layout left alone keeps its own
        // copies as well. For `Orders.ini` the files are `Orders.sav` and `Orders.in2`.
        for (StoreKind copy : {StoreKind::Backup, StoreKind::PreviousLayout}) {
            const fs::path beside
                = fs::path(file).replace_extension(copy == StoreKind::Backup ? ".sav" : ".in2");
            if (Result<std::string> old = defaultFileLayer().readFile(beside); old)
                (void)store.write(key.as(copy), *old);
        }
        std::cout << "imported " << key.name << " version " << *written << "\n";
    }
    if (Result<std::string> password = defaultFileLayer().readFile(dir / "Watchdog.exe");
        password) {
        Result<std::string> written
            = store.write(StoreKey::password(), *password, BaseVersion::absent());
        if (written)
            std::cout << "imported the master password\n";
        else
            code = std::max(code, fail(written.error()));
    }
    return code;
}

} // namespace

int runStoreCommand(int argc, char **argv)
{
    const std::string_view sub = argc >= 1 ? argv[0] : "";
    if (sub.empty() || sub == "--help" || sub == "-h") {
        storeUsage(sub.empty() ? std::cerr : std::cout);
        return sub.empty() ? 2 : 0;
    }
    const Subcommand *command = findSubcommand(sub);
    if (!command) {
        std::cerr << "morvane store: unknown command " << sub << "\n";
        storeUsage(std::cerr);
        return 2;
    }
    std::string error;
    std::optional<StoreArguments> args = parse(argc - 1, argv + 1, error);
    // Looked at before the argument count, so `morvane store put --help` works without a name or a
    // file.
    if (args && args->has("--help")) {
        std::cout << "usage: " << command->usage << "\n\n" << command->help << CommonOptions;
        return 0;
    }
    // put takes a name and a file, restore a name and a version, list nothing; get, history and
    // import take one.
    const size_t wanted = sub == "list" ? 0 : (sub == "put" || sub == "restore") ? 2 : 1;
    if (!args || args->positional.size() != wanted) {
        std::cerr << "morvane store " << sub << ": "
                  << (error.empty() ? "wrong number of arguments" : error)
                  << "\nusage: " << command->usage << "\n";
        return 2;
    }
    // Qt's SQL drivers are plugins, found through the application object.
    static int qtArgc = 1;
    // Static because QCoreApplication needs argc and argv to stay valid for its whole life, and an
    // array because argv points to writable characters.
    static char name[] = "morvane";
    static char *qtArgv[] = {name, nullptr};
    QCoreApplication app(qtArgc, qtArgv);
    if (args->has("--application"))
        settings().application = args->get("--application");
    Result<std::unique_ptr<LayoutStore>> store
        = openLayoutStore(args->get("--store", settings().layoutStore));
    if (!store)
        return fail(store.error());
    LayoutStore &s = **store;
    // These two come before keyFrom: neither has a single document to name.
    if (sub == "list")
        return list(s);
    if (sub == "import")
        return import(s, args->positional[0]);
    Result<StoreKey> key = keyFrom(*args, args->positional[0]);
    if (!key) {
        std::cerr << "morvane store " << sub << ": " << key.error().description() << "\n";
        // An unreadable --kind or --layer is a usage error, 2, unlike the codes from fail.
        return 2;
    }
    if (sub == "get")
        return get(s, *key, *args);
    if (sub == "put")
        return put(s, *key, args->positional[1], *args);
    if (sub == "history")
        return history(s, *key);
    // The one name left. An entry added to the table without a branch above would land here and,
    // with one positional argument, read past the end.
    return restore(s, *key, args->positional[1]);
}

const char *storeCommandSummary()
{
    return "  morvane store list|get|put|history|restore|import ... [--store TEXT]\n";
}
