#include "layout/saveengine.h"

#include "access/masterpassword.h"
#include "files/filelayer.h"
#include "layout/dumpwriter.h"
#include "layout/formversion.h"
#include "layout/merge.h"
#include "layout/personallayer.h"
#include "layout/textlines.h"
#include "prompts/prompts.h"
#include "prompts/workindicator.h"
#include "session/designstate.h"
#include "store/filesstore.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace morvane {

SaveEngine::SaveEngine(DesignState &state, Prompts &prompts, WorkIndicator &indicator,
    LayoutStore &store, FileLayer &files)
    : m_state(state)
    , m_prompts(prompts)
    , m_indicator(indicator)
    , m_store(store)
    , m_files(files)
{
}

SaveEngine::SaveEngine(
    DesignState &state, Prompts &prompts, WorkIndicator &indicator, FileLayer &files)
    : m_state(state)
    , m_prompts(prompts)
    , m_indicator(indicator)
    , m_ownStore(std::make_unique<FilesStore>(files))
    , m_store(*m_ownStore)
    , m_files(files)
{
}

SaveEngine::~SaveEngine() = default;

std::string SaveEngine::fullDump()
{
    // The form as the library changed it: what the application changed while
    // it runs (its document tabs, its window title, what it hid) reads as
    // built, and so differs from no default.
    std::string dump;
    m_state.targetForm->beginSaveDump();
    writeFullDump(m_state.targetForm->asDesigned(), m_state, dump,
        [this](int i) { m_indicator.setProgress(i); });
    m_state.targetForm->finishSaveDump();
    // Records of controls the application has not made yet this run stay.
    dump += m_state.targetForm->pendingRecords();
    return dump;
}

namespace {

// True when two names reach one file: the same file on disk, or (for files
// not made yet) the same absolute path once links and dots are resolved.
bool sameFile(const std::filesystem::path &a, const std::filesystem::path &b)
{
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec))
        return true;
    // A relative name is made whole first: of a file not made yet, with no
    // part on disk, weakly_canonical would give the relative name back.
    const auto full = [](const std::filesystem::path &p, std::error_code &error) {
        const std::filesystem::path whole = std::filesystem::absolute(p, error);
        return error ? whole : std::filesystem::weakly_canonical(whole, error);
    };
    std::error_code ecA, ecB;
    const std::filesystem::path fullA = full(a, ecA);
    const std::filesystem::path fullB = full(b, ecB);
    return !ecA && !ecB && fullA == fullB;
}

// Files the library keeps for itself, which no dump may replace: the
// shortcut list (its name in any letter case, as the Tools page finds it),
// every defaults file (this form's and any other ".def") and the master
// password file.
bool keptFile(const std::filesystem::path &file, const std::filesystem::path &defaults)
{
    const std::string name = file.filename().string();
    if (equalsIgnoringCase(name, "MORV.ini")
        || equalsIgnoringCase(file.extension().string(), ".def"))
        return true;
    if (sameFile(file, defaults))
        return true;
    const std::filesystem::path password = MasterPassword::defaultPath();
    return !password.empty() && sameFile(file, password);
}

} // namespace

Result<StoreLock> SaveEngine::lockLayout()
{
    // One save of a layout at a time, whatever program runs it; a save that
    // waited in vain says so, since nothing of it reaches the disk.
    Result<StoreLock> held = m_store.lock(StoreKey::layout(m_state.baseName));
    if (!held)
        m_prompts.messageBox(shownDescription(held.error()));
    return held;
}

namespace {

Status checkPlainName(const std::string &name)
{
    if (name.empty() || name == "." || name == ".."
        || name.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos)
        return errors::formNameNotAFileName(name);
    return {};
}

// The record names of a dump ("BEGIN Text1" lines), in order.
std::vector<std::string_view> recordNames(std::string_view dump)
{
    std::vector<std::string_view> names;
    for (std::string_view line : textLines(dump))
        if (line.starts_with("BEGIN "))
            names.push_back(line);
    return names;
}

} // namespace

Result<std::string> SaveEngine::defaultsFileOf(const HostForm &form, std::string_view baseName)
{
    const std::string name = form.formName();
    if (Status plain = checkPlainName(name); !plain)
        return plain.error();
    if (baseName.empty() || equalsIgnoringCase(baseName, name))
        return name + ".def";
    // A base name may name a folder too ("layouts/Orders"); the defaults stay
    // beside the form's other defaults, under a plain name.
    std::string keyed = name + "@" + std::string(baseName);
    std::replace_if(
        keyed.begin(), keyed.end(), [](char c) { return c == '/' || c == '\\' || c == '\0'; }, '_');
    // Its temporaries and lock add to the name as the layout's do.
    if (keyed.size() > MaxBaseNameBytes)
        return errors::baseNameNotUsable(baseName,
            fillText(shownText("morvane::errors",
                         "with the form's name its defaults file's name would hold more than %1 "
                         "bytes"),
                {std::to_string(MaxBaseNameBytes)}));
    return keyed + ".def";
}

Status SaveEngine::checkBaseName(std::string_view baseName)
{
    if (baseName.find('\0') != std::string_view::npos)
        return errors::baseNameNotUsable(
            baseName, shownText("morvane::errors", "it holds a NUL character"));
    const bool absolute = baseName.starts_with('/') || baseName.starts_with('\\')
        || (baseName.size() >= 2 && baseName[1] == ':');
    bool upward = false;
    std::string_view last = baseName;
    for (size_t start = 0; start <= baseName.size();) {
        const size_t end = std::min(baseName.find_first_of("/\\", start), baseName.size());
        last = baseName.substr(start, end - start);
        upward = upward || last == "..";
        start = end + 1;
    }
    if (absolute || upward)
        return errors::baseNameNotUsable(baseName,
            shownText("morvane::errors",
                "it must be a name under the current directory, without \"..\""));
    if (last.size() > MaxBaseNameBytes)
        return errors::baseNameNotUsable(baseName,
            fillText(shownText("morvane::errors", "its last part may hold at most %1 bytes"),
                {std::to_string(MaxBaseNameBytes)}));
    return {};
}

Result<StoreKey> SaveEngine::defaultsKeyOf(const HostForm &form, std::string_view baseName)
{
    Result<std::string> file = defaultsFileOf(form, baseName);
    if (!file)
        return file.error();
    return StoreKey::defaults(file->substr(0, file->size() - std::string_view(".def").size()));
}

bool SaveEngine::adoptEarlierDefaults(HostForm &form, std::string_view baseName, FileLayer &files)
{
    const auto own = defaultsFileOf(form, baseName);
    const std::string earlier = form.formName() + ".def";
    if (!own || *own == earlier || files.checkReadable(*own))
        return false;
    Result<std::string> bytes = files.readFile(earlier);
    if (!bytes)
        return false;
    // Another form of the same name records controls this one lacks; a
    // control the application added since is no reason to refuse the file.
    std::vector<std::string_view> names = recordNames(*bytes);
    const std::string dump = fullDumpOf(form.asBuilt());
    std::vector<std::string_view> present = recordNames(dump);
    std::ranges::sort(names);
    std::ranges::sort(present);
    if (!std::ranges::includes(present, names))
        return false;
    return bool(files.writeFile(*own, *bytes));
}

std::optional<std::string> SaveEngine::chooseDumpFile(const std::string &defaults)
{
    const std::string properties = m_state.baseName + ".ini";
    FileDialogRequest request;
    request.fileName = properties;
    request.filter = shownText("morvane::SaveEngine", SaveDialogFilter);
    // The proposed file is the properties file, whose ".sav" copy is made by
    // now: asking whether to replace it (No by default) would only stop a save.
    request.confirmOverwrite = false;
    // Bounded like the password setup's questions: prompts that answer the
    // same refused file every time end as a cancelled dialog.
    for (int asked = 0; asked < MaxDialogs; ++asked) {
        std::optional<std::string> chosen = m_prompts.saveFile(request);
        if (!chosen)
            return chosen;
        if (keptFile(*chosen, defaults)) {
            m_prompts.messageBox(fillText(shownText("morvane::SaveEngine",
                                              "%1 is one of Morvane's own files (the shortcut "
                                              "list, a defaults file or the master password "
                                              "file); a save cannot write over it. Choose "
                                              "another file."),
                {*chosen}));
            continue;
        }
        std::error_code ec;
        if (sameFile(*chosen, properties) || !std::filesystem::exists(*chosen, ec))
            return chosen;
        if (m_prompts.messageBox(fillText(shownText("morvane::SaveEngine",
                                              "%1 already exists.\nDo you want to replace it?"),
                                     {*chosen}),
                shownText("morvane::SaveEngine", "Save As"), Prompts::Buttons::YesNo,
                Prompts::Answer::No)
            == Prompts::Answer::Yes)
            return chosen;
    }
    return std::nullopt;
}

// The defaults of the target form, or a message and the error when the
// form's name cannot name its file.
Result<StoreKey> SaveEngine::defaultsKey()
{
    auto key = defaultsKeyOf(*m_state.targetForm, m_state.baseName);
    if (!key)
        m_prompts.messageBox(shownDescription(key.error()) + ".");
    return key;
}

Status SaveEngine::writeDefaults(const StoreKey &key)
{
    // The form as the host built it: the live form already carries the saved
    // layout and the designer's edits, which would then never differ.
    return recordDefaults(*m_state.targetForm, key, m_store);
}

// What the live form holds that the user changed. When the form as the host
// built it is no longer the one the defaults were taken from (a new version
// of the application, another desk's fonts), the difference is taken against
// the old defaults, which is what the user changed, then carried onto the new
// defaults, which are recorded in place of the old ones: no change of the new
// version is ever saved as the user's.
std::string SaveEngine::differenceFrom(const std::string &dump, const StoredDocument &defaults,
    const StoreKey &defaultsKey, SaveReport &report)
{
    std::string difference;
    mergeLayouts(dump, defaults.bytes, difference);
    HostForm &built = m_state.targetForm->asBuilt();
    if (&built == m_state.targetForm)
        return difference; // a host that keeps no record of its changes cannot tell
    const std::string current = fullDumpOf(built);
    if (current == defaults.bytes) {
        // Defaults recorded before shapes were, or by a save that stopped
        // between the two, get the shape of the form they are still true of.
        const StoreKey shapeKey = defaultsKey.as(StoreKind::Shape);
        if (!m_store.checkReadable(shapeKey)) {
            if (Result<std::string> w = m_store.write(shapeKey, writeFormShape(formShapeOf(built)));
                !w)
                report.note(w.error());
        }
        // A record whose lines no longer pair with its defaults line for line
        // (an edited Text the defaults do not write, a place in the focus
        // chain the control left) would keep every line after that point;
        // compared by label, only the lines that differ stay.
        std::string changed;
        keepChangedByLabel(difference, defaults.bytes, changed);
        return changed;
    }
    std::optional<FormShape> oldShape;
    if (Result<StoredDocument> shape = m_store.read(defaultsKey.as(StoreKind::Shape)))
        oldShape = readFormShape(shape->bytes);
    const FormShape newShape = formShapeOf(built);
    RebaseResult rebased = rebaseLayout(
        {difference, defaults.bytes, current, oldShape ? &*oldShape : nullptr, &newShape, true});
    Result<std::string> kept
        = m_store.write(defaultsKey.as(StoreKind::OldDefaults), defaults.bytes);
    if (!kept) {
        // Without its backup the old defaults stay, and so does the plain difference.
        report.note(kept.error());
        return difference;
    }
    report.note(recordDefaults(*m_state.targetForm, defaultsKey, m_store));
    if (!rebased.notes.empty())
        m_prompts.messageBox(rebaseMessage(rebased.notes));
    return std::move(rebased.layout);
}

Status recordMissingDefaults(HostForm &form, std::string_view baseName, LayoutStore &store)
{
    auto key = SaveEngine::defaultsKeyOf(form, baseName);
    if (!key)
        return key.error();
    if (store.checkReadable(*key)
        || SaveEngine::adoptEarlierDefaults(form, baseName, defaultFileLayer()))
        return {};
    return recordDefaults(form, *key, store);
}

// A save that met a newer layout: the user hears who saved it and when, and
// either saves over it or keeps theirs; our difference stays in ".opt".
Status SaveEngine::settleConflict(const HostError &conflict, const StoreKey &layout,
    const std::string &difference, SaveReport &report)
{
    const Prompts::Answer answer = m_prompts.messageBox(
        fillText(shownText("morvane::SaveEngine",
                     "%1.\n\nYes saves your changes over it; No keeps that layout, and your "
                     "changes stay in %2."),
            {shownDescription(conflict), m_store.where(layout.as(StoreKind::Merged))}),
        shownText("morvane::SaveEngine", "Morvane"), Prompts::Buttons::YesNo, Prompts::Answer::No);
    if (answer != Prompts::Answer::Yes) {
        report.outcome = SaveReport::Outcome::Conflict;
        report.note(conflict);
        return {};
    }
    Result<std::string> written
        = m_store.write(layout, difference, BaseVersion::of(m_store.read(layout)));
    if (!written)
        return written.error();
    report.outcome = SaveReport::Outcome::Saved;
    return {};
}

SaveReport SaveEngine::buildDefaults()
{
    SaveReport report;
    if (!m_state.targetForm) {
        report.error = errors::noObject();
        return report;
    }
    const auto defaults = defaultsKey();
    if (!defaults) {
        report.error = defaults.error();
        report.outcome = SaveReport::Outcome::Stopped;
        return report;
    }
    m_indicator.setBusy(true);
    Result<StoreLock> held = lockLayout();
    if (!held) {
        report.note(held.error());
        report.outcome = SaveReport::Outcome::Stopped;
        return report;
    }
    report.note(writeDefaults(*defaults));
    report.outcome
        = report.error ? SaveReport::Outcome::Stopped : SaveReport::Outcome::DefaultsBuilt;
    return report;
}

SaveReport SaveEngine::saveForMe()
{
    using Outcome = SaveReport::Outcome;
    SaveReport report;
    if (!m_state.targetForm) {
        report.error = errors::noObject();
        return report;
    }
    report.outcome = Outcome::Stopped;
    const auto defaults = defaultsKey();
    if (!defaults) {
        report.error = defaults.error();
        return report;
    }
    const StoreKey mine
        = StoreKey::layout(m_state.baseName, StoreLayer::Personal, currentUserName());
    m_indicator.setBusy(true);
    Result<StoreLock> held = m_store.lock(mine);
    if (!held) {
        report.note(held.error());
        return report;
    }
    const Result<StoredDocument> started = m_store.read(mine);
    if (!started && started.error().number() != errors::FileNotFound) {
        report.note(started.error());
        return report;
    }
    Result<StoredDocument> defaultsBytes = m_store.read(*defaults);
    if (!defaultsBytes) {
        m_state.saveMode = BuildDefaultMode;
        report.note(writeDefaults(*defaults));
        report.outcome = report.error ? Outcome::Stopped : Outcome::DefaultsBuilt;
        return report;
    }
    Result<StoredDocument> shared = m_store.read(StoreKey::layout(m_state.baseName));
    if (!shared && shared.error().number() != errors::FileNotFound) {
        report.note(shared.error());
        return report;
    }
    m_indicator.showProgress(0, m_state.lastControlIndex);
    std::string difference;
    mergeLayouts(fullDump(), defaultsBytes->bytes, difference);
    if (&m_state.targetForm->asBuilt() != m_state.targetForm) {
        // As a save does: only the lines that differ, by label.
        std::string changed;
        keepChangedByLabel(difference, defaultsBytes->bytes, changed);
        difference = std::move(changed);
    }
    std::string own;
    personalDifference(difference, shared ? std::string_view(shared->bytes) : "", own);
    if (Result<std::string> kept = m_store.write(mine.as(StoreKind::Merged), own); !kept) {
        report.note(kept.error());
        return report;
    }
    finishWrite(mine, own, BaseVersion::of(started), report);
    return report;
}

SaveReport SaveEngine::resetMyChanges()
{
    SaveReport report;
    const StoreKey mine
        = StoreKey::layout(m_state.baseName, StoreLayer::Personal, currentUserName());
    Status removed = m_store.remove(mine);
    if (!removed && removed.error().number() != errors::FileNotFound)
        report.note(removed);
    report.outcome = report.error ? SaveReport::Outcome::Stopped : SaveReport::Outcome::Restored;
    return report;
}

// The last write of a save: a conflict the user settles, a server out of
// reach said, Saved otherwise.
void SaveEngine::finishWrite(
    const StoreKey &key, const std::string &bytes, const BaseVersion &base, SaveReport &report)
{
    Result<std::string> replaced = m_store.write(key, bytes, base);
    if (!replaced && replaced.error().number() == errors::StoreConflict) {
        report.note(settleConflict(replaced.error(), key, bytes, report));
        return;
    }
    if (!replaced && replaced.error().number() == errors::StoreUnreachable)
        m_prompts.messageBox(shownDescription(replaced.error()) + ".");
    if (!replaced)
        report.note(replaced.error());
    else
        report.outcome = SaveReport::Outcome::Saved;
}

SaveReport SaveEngine::save()
{
    using Outcome = SaveReport::Outcome;
    SaveReport report;
    if (!m_state.targetForm) {
        report.error = errors::noObject();
        return report;
    }
    const auto defaultsName = defaultsKey();
    if (!defaultsName) {
        report.error = defaultsName.error();
        report.outcome = Outcome::Stopped;
        return report;
    }
    const StoreKey layout = StoreKey::layout(m_state.baseName);
    const std::string properties = m_state.baseName + ".ini";
    const StoreKey &defaults = *defaultsName;

    m_indicator.setBusy(true);
    Result<StoreLock> held = lockLayout();
    if (!held) {
        report.note(held.error());
        report.outcome = Outcome::Stopped;
        return report;
    }
    // The version this save started from: it replaces that one or none. A
    // layout that cannot be read cannot be replaced knowingly.
    const Result<StoredDocument> started = m_store.read(layout);
    if (!started && started.error().number() != errors::FileNotFound) {
        report.note(started.error());
        report.outcome = Outcome::Stopped;
        return report;
    }
    const BaseVersion base = BaseVersion::of(started);

    // Defaults are this desk's own files, whichever store keeps the layouts.
    (void)adoptEarlierDefaults(*m_state.targetForm, m_state.baseName, m_files);
    // A missing properties file is the ordinary first save, not a failure.
    Status saved = m_store.copy(layout, layout.as(StoreKind::Backup));
    if (saved) {
        m_prompts.messageBox(fillText(shownText("morvane::SaveEngine",
                                          "Morvane Initialize file:%1 was renamed to %2.sav in "
                                          "case it needs restored."),
            {properties, m_state.baseName}));
        if (m_state.restoreRequest == RestoreDefaultRequest) {
            report.note(m_store.remove(layout, base));
            // The form then shows its defaults: those of the form as built
            // now, not of the version they were recorded from.
            if (!report.error) {
                const FormVersionReport version = followFormVersion(
                    *m_state.targetForm, defaults, layerKeysOf(m_state.baseName, m_state), m_store);
                if (version.error)
                    report.note(*version.error);
            }
            report.outcome = Outcome::Restored;
            return report;
        }
    } else if (saved.error().number() != errors::FileNotFound) {
        report.note(saved);
    }

    // Opened, not read: only whether it can be read decides.
    if (!m_store.checkReadable(defaults)) {
        m_state.saveMode = BuildDefaultMode;
        report.note(writeDefaults(defaults));
        report.outcome = report.error ? Outcome::Stopped : Outcome::DefaultsBuilt;
        return report;
    }

    std::optional<std::string> dumpFile = chooseDumpFile(m_store.where(defaults));
    if (!dumpFile) {
        report.outcome = Outcome::Cancelled;
        return report;
    }

    m_indicator.showProgress(0, m_state.lastControlIndex);
    // Past this point a failure is skipped, except that the properties file
    // is replaced only by the finished difference file: a dump or merge that
    // did not reach the disk, or a dump meant for the properties file itself,
    // never stands in its place. Such a dump goes straight to ".in2", which
    // would have received it by the copy of the properties file.
    report.outcome = Outcome::Stopped;
    const std::string dump = fullDump();
    const bool dumpIsProperties
        = *dumpFile == properties || sameFile(*dumpFile, m_store.where(layout));
    if (!dumpIsProperties) {
        if (Status dumped = m_files.writeFile(*dumpFile, dump); !dumped) {
            report.note(dumped);
            return report;
        }
    }
    Result<StoredDocument> defaultsBytes = m_store.read(defaults);
    if (!defaultsBytes) {
        report.note(defaultsBytes.error());
        return report;
    }
    std::string difference = differenceFrom(dump, *defaultsBytes, defaults, report);
    if (Result<std::string> written = m_store.write(layout.as(StoreKind::Merged), difference);
        !written) {
        report.note(written.error());
        return report;
    }

    const StoreKey copy = layout.as(StoreKind::PreviousLayout);
    Status copied = Status();
    if (dumpIsProperties) {
        if (Result<std::string> w = m_store.write(copy, dump); !w)
            copied = w.error();
    } else {
        copied = m_store.copy(layout, copy);
    }
    if (!copied && copied.error().number() != errors::FileNotFound)
        report.note(copied);
    finishWrite(layout, difference, base, report);
    return report;
}

} // namespace morvane
