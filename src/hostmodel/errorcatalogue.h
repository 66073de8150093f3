/*
 * Turns failures into HostError values, either from constants or through small inline functions. A
 * fixed message is a CatalogueEntry whose call operator wraps its number and literal; a message
 * with run-time detail is translated with shownText, filled with fillText and handed over as an
 * owned string. Fixed texts are therefore translated late, in shownDescription, and filled ones
 * while they are built. withDetail, forControl and the two field functions take an existing error
 * and extend its text under the same number. hosterror.h includes this header at its end and this
 * header includes hosterror.h at its start; with the include guard, HostError is complete before
 * the catalogue uses it, whichever comes first.
 */
#pragma once

// Every error the library reports, written once: its number, which a host can
// test (`error.number() == errors::FileNotFound`), and its text, or the rule
// that builds the text where part of it is known only at run time (a path, a
// name, a database driver's own message). The numbers follow the classic
// automation codes; one number may have several texts, each its own entry.
// Static texts cost no allocation, so a failing property probe stays cheap.

#include "hostmodel/hosterror.h"
#include "hostmodel/translation.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace morvane {

// An error's text in the user's language where it is shown: a fixed text of
// the catalogue is translated; a text built with its detail was translated as
// it was built, and a database's own text stays as the database wrote it.
inline std::string shownDescription(const HostError &error)
{
    // The description itself is the lookup key, so the wording of a fixed entry must match the key
    // in the translations; rewording an entry detaches it from its translation. The view is copied
    // into a string because the key is handed over as one.
    return shownText("morvane::errors", std::string(error.description()));
}

} // namespace morvane

namespace morvane::errors {

// ---- the numbers -------------------------------------------------------------

inline constexpr int InvalidCall = 5;
inline constexpr int Overflow = 6;
// tooManyElements carries this number too, so a test for 7 also matches a layout that went over
// its element bound, not just exhausted memory.
inline constexpr int OutOfMemory = 7;
inline constexpr int OutOfRange = 9;
inline constexpr int TypeMismatch = 13;
inline constexpr int BadFileName = 52;
// noSuchVersion uses this number for a missing layout version, while a missing database file is
// reported as CannotOpen by cannotFindDatabaseFile.
inline constexpr int FileNotFound = 53;
inline constexpr int DeviceIo = 57;
inline constexpr int DiskFull = 61;
inline constexpr int InputPastEnd = 62;
inline constexpr int PermissionDenied = 70;
// Besides path errors this covers a damaged password file and the two size limits, tooLargeToRead
// and tooLargeToSave.
inline constexpr int PathAccess = 75;
inline constexpr int NoObject = 91;
inline constexpr int NotAnArray = 343;
inline constexpr int AlreadyLoaded = 360;
// Shared by property values, layout slot refusals, taken element names and store names. A host
// that must tell these apart has to compare the text as well.
inline constexpr int InvalidValue = 380;
inline constexpr int ReadOnly = 383;
// Used by the designer entries; a control class that cannot be created is reported as Unsupported
// instead.
inline constexpr int CannotCreateObject = 429;
inline constexpr int NoSuchProperty = 438;
inline constexpr int Unsupported = 445;
inline constexpr int WrongArguments = 450;
inline constexpr int InvalidPicture = 481;
inline constexpr int PrinterError = 482;
inline constexpr int EngineError = 3000;
inline constexpr int CannotOpen = 3024;
inline constexpr int RecordSourceFailed = 3078;
inline constexpr int BadName = 3125;
// Covers a missing driver, a server that did not answer and a save kept for later, so the number
// alone does not tell whether the user's work was kept.
inline constexpr int StoreUnreachable = 3146;
inline constexpr int CannotConnect = 3151;
inline constexpr int StoreRefused = 3155; // the store's server refused a statement
inline constexpr int RecordDeleted = 3167;
inline constexpr int FieldOnFile = 3191;
inline constexpr int StoreConflict = 3197;
inline constexpr int Locked = 3211;
inline constexpr int TimedOut = 3234;
inline constexpr int BadFieldType = 3259;
inline constexpr int NoSuchItem = 3265;

// One error of fixed text: errors::overflow() is the HostError, and
// errors::overflow.text its text.
struct CatalogueEntry
{
    // The entries are brace-initialised in member order, so the number must stay before the text.
    int number;
    // HostError stores this pointer without copying the characters, so it must point to text that
    // lives as long as the program, as a literal does. It must not be null: HostError would then
    // fall back to its empty owned string and describe nothing.
    const char *text;

    // The const char pointer selects HostError's static-text constructor, which is noexcept.
    // Storing a std::string here instead would pick the owning constructor, which may allocate and
    // throw.
    constexpr HostError operator()() const noexcept { return {number, text}; }
};

// ---- the rules for detail known at run time ------------------------------------

// "<text>: <detail>", keeping the number: a path after a file error, a
// program after "File not found".
inline HostError withDetail(const HostError &error, std::string_view detail)
{
    // The error's text is translated before it is filled in, because the combined string no longer
    // matches a catalogue key. withDetail(fileNotFound(), "a.txt") gives 53 with "File not found:
    // a.txt". As HostError's == compares number and text, the result no longer equals
    // fileNotFound(); test number() instead.
    return HostError(error.number(),
        fillText(shownText("morvane::errors", "%1: %2"), {shownDescription(error), detail}));
}
// "<control>: <text>", keeping the number: which control of several failed.
inline HostError forControl(std::string_view control, const HostError &error)
{
    // The same pattern as withDetail with the arguments swapped: forControl("Text1",
    // typeMismatch()) gives 13 with "Text1: Type mismatch". The name goes in as given, and only
    // the error's text is translated.
    return HostError(error.number(),
        fillText(shownText("morvane::errors", "%1: %2"), {control, shownDescription(error)}));
}

// ---- the general errors of controls and forms ----------------------------------

inline constexpr CatalogueEntry invalidCall {
    InvalidCall, MORVANE_TRANSLATE_NOOP("morvane::errors", "Invalid procedure call or argument")};
// The constant holds the untranslated text: it is fixed at compile time, when the user's language
// cannot be known. The macro only marks the literal for translation, so code that shows the error
// must go through shownDescription.
inline constexpr CatalogueEntry overflow {
    Overflow, MORVANE_TRANSLATE_NOOP("morvane::errors", "Overflow")};
inline constexpr CatalogueEntry outOfMemory {
    OutOfMemory, MORVANE_TRANSLATE_NOOP("morvane::errors", "Out of memory")};
inline constexpr CatalogueEntry outOfRange {
    OutOfRange, MORVANE_TRANSLATE_NOOP("morvane::errors", "Subscript out of range")};
inline constexpr CatalogueEntry typeMismatch {
    TypeMismatch, MORVANE_TRANSLATE_NOOP("morvane::errors", "Type mismatch")};
inline constexpr CatalogueEntry noObject {
    NoObject, MORVANE_TRANSLATE_NOOP("morvane::errors", "Object variable not set")};
inline constexpr CatalogueEntry notAnArray {
    NotAnArray, MORVANE_TRANSLATE_NOOP("morvane::errors", "Object not an array")};
inline constexpr CatalogueEntry alreadyLoaded {
    AlreadyLoaded, MORVANE_TRANSLATE_NOOP("morvane::errors", "Object already loaded")};
inline constexpr CatalogueEntry invalidValue {
    InvalidValue, MORVANE_TRANSLATE_NOOP("morvane::errors", "Invalid property value")};
// Written out as one sentence under the number of invalidValue rather than built with withDetail,
// so it needs no allocation and is translated as a whole.
inline constexpr CatalogueEntry noLayoutSlot {InvalidValue,
    MORVANE_TRANSLATE_NOOP(
        "morvane::errors", "Invalid property value: no layout slot at that point")};
// An arrow key that finds no slot in the control's layout the way it points.
inline constexpr CatalogueEntry noNeighbourSlot {InvalidValue,
    MORVANE_TRANSLATE_NOOP("morvane::errors", "Invalid property value: no layout slot that way")};
// A splitter's pane aimed off its splitter, or across it.
inline constexpr CatalogueEntry noPaneSlot {InvalidValue,
    MORVANE_TRANSLATE_NOOP("morvane::errors",
        "Invalid property value: a splitter's pane moves only among the panes of its splitter, "
        "and none is at that point")};
inline constexpr CatalogueEntry paneAcrossSplitter {InvalidValue,
    MORVANE_TRANSLATE_NOOP("morvane::errors",
        "Invalid property value: a splitter's pane fills its splitter across: it moves only "
        "along it")};
// A form layout row's label or field aimed where the row cannot go whole.
inline constexpr CatalogueEntry rowIntoGridCell {InvalidValue,
    MORVANE_TRANSLATE_NOOP("morvane::errors",
        "Invalid property value: a form layout row moves as one row, its label with its field, "
        "and a grid cell takes one control")};
inline constexpr CatalogueEntry rowSidesKept {InvalidValue,
    MORVANE_TRANSLATE_NOOP("morvane::errors",
        "Invalid property value: a form layout row keeps its label before its field: the row "
        "moves only up or down")};
// A count a form, grid or list may not exceed: "at most <most> <what>".
inline HostError tooMany(std::int64_t most, std::string_view what)
{
    // Two fills are nested: the inner one makes the detail, the outer one puts it after the
    // general text. tooMany(100, "rows") gives 380 with "Invalid property value: at most 100
    // rows". `what` is inserted as passed, so a caller that wants it translated must do that
    // first.
    return withDetail(invalidValue(),
        fillText(shownText("morvane::errors", "at most %1 %2"), {std::to_string(most), what}));
}
inline constexpr CatalogueEntry readOnly {
    ReadOnly, MORVANE_TRANSLATE_NOOP("morvane::errors", "Property is read-only")};
// HostControl::removeAddedItems returns this by default, so a host that does not override it
// reports a failure instead of silently leaving the added lines.
inline constexpr CatalogueEntry noSuchProperty {NoSuchProperty,
    MORVANE_TRANSLATE_NOOP("morvane::errors", "Object doesn't support this property or method")};
// Has the number of noSuchProperty but its own text, so the two are unequal under == although
// number() agrees.
inline constexpr CatalogueEntry methodNotFound {
    NoSuchProperty, MORVANE_TRANSLATE_NOOP("morvane::errors", "Method or data member not found")};
inline HostError cannotCreateControl(std::string_view className)
{
    // The class name is copied into the owned message, so the view has to stay valid only during
    // the call. The same holds for the other functions here that take a string_view.
    return HostError(Unsupported,
        fillText(shownText("morvane::errors", "Cannot create a control of class %1"), {className}));
}
// A host without a way to unload one element (undoing a created control).
inline constexpr CatalogueEntry cannotUnloadElement {
    Unsupported, MORVANE_TRANSLATE_NOOP("morvane::errors", "Object doesn't support this action")};
inline constexpr CatalogueEntry wrongArguments {WrongArguments,
    MORVANE_TRANSLATE_NOOP(
        "morvane::errors", "Wrong number of arguments or invalid property assignment")};
inline constexpr CatalogueEntry invalidPicture {
    InvalidPicture, MORVANE_TRANSLATE_NOOP("morvane::errors", "Invalid picture")};
inline constexpr CatalogueEntry printerError {
    PrinterError, MORVANE_TRANSLATE_NOOP("morvane::errors", "Printer error")};

// ---- the designer ---------------------------------------------------------------

inline constexpr CatalogueEntry designerNotBuilt {CannotCreateObject,
    MORVANE_TRANSLATE_NOOP(
        "morvane::errors", "The designer window is not available in this build")};
inline constexpr CatalogueEntry designerNeedsApplication {CannotCreateObject,
    MORVANE_TRANSLATE_NOOP("morvane::errors", "The designer window needs a QApplication")};

// ---- files --------------------------------------------------------------------
// A file error names its path after the text: withDetail(fileNotFound(), path).

inline constexpr CatalogueEntry fileNotFound {
    FileNotFound, MORVANE_TRANSLATE_NOOP("morvane::errors", "File not found")};
inline constexpr CatalogueEntry deviceIo {
    DeviceIo, MORVANE_TRANSLATE_NOOP("morvane::errors", "Device I/O error")};
inline constexpr CatalogueEntry diskFull {
    DiskFull, MORVANE_TRANSLATE_NOOP("morvane::errors", "Disk full")};
inline constexpr CatalogueEntry inputPastEnd {
    InputPastEnd, MORVANE_TRANSLATE_NOOP("morvane::errors", "Input past end of file")};
inline constexpr CatalogueEntry permissionDenied {
    PermissionDenied, MORVANE_TRANSLATE_NOOP("morvane::errors", "Permission denied")};
inline constexpr CatalogueEntry pathAccess {
    PathAccess, MORVANE_TRANSLATE_NOOP("morvane::errors", "Path/File access error")};
inline HostError notARegularFile(std::string_view path)
{
    return HostError(
        PathAccess, fillText(shownText("morvane::errors", "Not a regular file: %1"), {path}));
}
inline HostError currentDirectoryGone(std::string_view reason)
{
    // The reason stands in the middle of the sentence, in brackets, so it should be a short phrase
    // without a closing full stop.
    return HostError(PathAccess,
        fillText(shownText("morvane::errors",
                     "The current directory cannot be read (%1), perhaps because it was removed: "
                     "no layout can be read or saved there"),
            {reason}));
}
inline HostError lockedByAnotherSave(std::string_view path)
{
    return HostError(PermissionDenied,
        fillText(shownText("morvane::errors", "Locked by another save: %1"), {path}));
}
inline HostError baseNameNotUsable(std::string_view name, std::string_view why)
{
    // Both arguments are string views, so swapping them would compile: the name comes first and
    // fills the quoted place, the explanation ends the sentence.
    return HostError(BadFileName,
        fillText(shownText("morvane::errors", "The base name \"%1\" cannot name a layout file: %2"),
            {name, why}));
}
inline HostError formNameNotAFileName(std::string_view name)
{
    return HostError(BadFileName,
        fillText(shownText("morvane::errors",
                     "The form name \"%1\" cannot name its defaults file: it must be a plain "
                     "name, without a folder"),
            {name}));
}

// ---- the master password ----------------------------------------------------------

inline constexpr CatalogueEntry noPasswordFolder {PermissionDenied,
    MORVANE_TRANSLATE_NOOP("morvane::errors",
        "No private folder for the master password file: set HOME or MORVANE_WINDOWS_DIR")};
inline HostError passwordFileDamaged(std::string_view path)
{
    // Nothing is checked here: the text states as fact that the first line is empty, so it fits
    // only a caller that has found exactly that.
    return HostError(PathAccess,
        fillText(shownText("morvane::errors",
                     "The master password file is damaged (its first line is empty): %1"),
            {path}));
}
inline constexpr CatalogueEntry passwordNotConfirmed {InvalidValue,
    MORVANE_TRANSLATE_NOOP("morvane::errors", "The master password was not confirmed")};

// ---- databases ------------------------------------------------------------------
// Where the database engine or driver explains a failure, its own text is
// the error's text.

inline HostError engineError(std::string driverText)
{
    // Taken by value and moved, so a temporary string reaches the error without a copy. An empty
    // driver text is not replaced by a general one: the error then has a number and no
    // description.
    return HostError(EngineError, std::move(driverText));
}
inline HostError databaseLocked(std::string driverText)
{
    return HostError(Locked, std::move(driverText));
}
inline HostError recordSourceFailed(std::string driverText)
{
    return HostError(RecordSourceFailed, std::move(driverText));
}
inline HostError cannotFindDatabaseFile(std::string_view file)
{
    // Reports 3024, not the 53 of fileNotFound, so a host that handles missing files by number
    // must test for both.
    return HostError(
        CannotOpen, fillText(shownText("morvane::errors", "Couldn't find file '%1'."), {file}));
}
inline HostError cannotConnect(std::string_view database, std::string_view driverText)
{
    return HostError(CannotConnect,
        fillText(
            shownText("morvane::errors", "Couldn't connect to '%1': %2"), {database, driverText}));
}
// storeDriverMissing has the same wording under StoreUnreachable. The number tells which side
// lacked the driver, so a change of wording belongs in both entries.
inline constexpr CatalogueEntry noPostgresDriver {CannotConnect,
    MORVANE_TRANSLATE_NOOP("morvane::errors",
        "Qt's PostgreSQL driver (QPSQL, Debian package libqt6sql6-psql) is not installed.")};
inline constexpr CatalogueEntry connectionNamesNoDatabase {CannotConnect,
    MORVANE_TRANSLATE_NOOP("morvane::errors",
        "The connection text names no database: give it as postgresql://user@host:port/dbname.")};
inline constexpr CatalogueEntry connectionTakesNoOptions {CannotConnect,
    MORVANE_TRANSLATE_NOOP("morvane::errors", "The connection text takes no options after '?'.")};
// The text is fixed and has no place for the connection text, so the message does not repeat the
// password it objects to.
inline constexpr CatalogueEntry passwordInConnection {CannotConnect,
    MORVANE_TRANSLATE_NOOP("morvane::errors",
        "A password does not belong in the connection text: set PGPASSWORD or use ~/.pgpass.")};
inline constexpr CatalogueEntry connectionUnclosedBracket {CannotConnect,
    MORVANE_TRANSLATE_NOOP("morvane::errors", "The connection text has an unclosed '['.")};
inline constexpr CatalogueEntry connectionTextAfterBracket {CannotConnect,
    MORVANE_TRANSLATE_NOOP("morvane::errors", "The connection text has text after ']'.")};
// Port 0 is outside the stated range, and 65535 is the largest value a 16-bit TCP port can hold.
// The limits are literal text here, so a check that uses other limits would contradict the
// message.
inline constexpr CatalogueEntry connectionBadPort {CannotConnect,
    MORVANE_TRANSLATE_NOOP(
        "morvane::errors", "The connection text's port is no number from 1 to 65535.")};
inline HostError elementNameTaken(std::string_view name)
{
    return HostError(InvalidValue,
        fillText(shownText("morvane::errors", "Another control of the form is named %1 already"),
            {name}));
}
inline HostError tooManyElements(int bound)
{
    // The bound is printed as passed, so the caller must give the limit it really applied, not the
    // number of elements it had reached.
    return HostError(OutOfMemory,
        fillText(shownText("morvane::errors",
                     "The layout creates more elements than the %1 one layout may create "
                     "(MORVANE_MAX_CREATED_ELEMENTS)"),
            {std::to_string(bound)}));
}
inline constexpr CatalogueEntry connectionNamesMoreThanOneServer {CannotConnect,
    MORVANE_TRANSLATE_NOOP("morvane::errors", "The connection text names more than one server.")};
inline HostError serverTimeLimit(int milliseconds)
{
    // The value is printed in milliseconds without conversion: 1500 gives "The server did not
    // answer within 1500 ms."
    return HostError(TimedOut,
        fillText(shownText("morvane::errors", "The server did not answer within %1 ms."),
            {std::to_string(milliseconds)}));
}
// A new field's ALTER failed: the failure's text, then what became of the field.
inline HostError fieldNotAdded(const HostError &error)
{
    // The added sentence follows the first after a blank alone, so the given text should end with
    // its own full stop. fieldNotAdded(serverTimeLimit(5000)) keeps 3234 and reads "The server did
    // not answer within 5000 ms. The field was not added."
    return HostError(error.number(),
        fillText(shownText("morvane::errors", "%1 The field was not added."),
            {shownDescription(error)}));
}
inline HostError fieldMaybeAdded(const HostError &error)
{
    // For a failure that leaves the outcome unknown. It keeps the same number fieldNotAdded would,
    // so only the text tells the two outcomes apart, and the caller must choose the right one.
    return HostError(error.number(),
        fillText(shownText("morvane::errors", "%1 The field may or may not have been added."),
            {shownDescription(error)}));
}
inline HostError badDatabaseName(std::string_view name)
{
    // The name rules are spelled out only as text; the check is the caller's. Change the two
    // together, or the message will explain a rule that is not applied. An empty name shows as a
    // pair of quotes with nothing between them.
    return HostError(BadName,
        fillText(shownText("morvane::errors",
                     "'%1' is not a name the database can take: a name is not empty, at most 64 "
                     "characters long, does not start with a blank and holds no control "
                     "character and none of . ! ` [ ]"),
            {name}));
}
inline constexpr CatalogueEntry recordDeleted {
    RecordDeleted, MORVANE_TRANSLATE_NOOP("morvane::errors", "Record is deleted.")};
inline HostError fieldOnFile(std::string_view field, std::string_view table)
{
    // Field first, then table: both are views, so the compiler would accept them the wrong way
    // round.
    return HostError(FieldOnFile,
        fillText(shownText("morvane::errors", "Field '%1' is already on file in table '%2'."),
            {field, table}));
}
inline constexpr CatalogueEntry badFieldType {
    BadFieldType, MORVANE_TRANSLATE_NOOP("morvane::errors", "Invalid field data type.")};
inline constexpr CatalogueEntry noSuchItem {
    NoSuchItem, MORVANE_TRANSLATE_NOOP("morvane::errors", "Item not found in this collection.")};
// Shares 3265 with noSuchItem, so a test by number treats a SELECT source like an item missing
// from a collection.
inline constexpr CatalogueEntry selectIsNoTable {NoSuchItem,
    MORVANE_TRANSLATE_NOOP("morvane::errors",
        "The record source is a SELECT statement, not a table: a new field needs a table.")};

// ---- the layout store --------------------------------------------------------------

// A write against a version newer than the one its writer started from: whose
// layout (`personal`: the user's own) was saved or deleted since, by whom and
// when ("YYYY-MM-DD hh:mm:ss" UTC), the parts the store does not know left out.
inline HostError storeConflict(
    std::string_view name, bool personal, bool deleted, std::string_view by, std::string_view at)
{
    // The sentence is put together from parts, each translated under the "morvane::LayoutStore"
    // context rather than "morvane::errors". This part becomes %1 of either final sentence.
    const std::string layout
        = fillText(personal ? shownText("morvane::LayoutStore", "Your own layout of \"%1\"")
                            : shownText("morvane::LayoutStore", "The layout \"%1\""),
            {name});
    // The blank before "at" belongs to the fragment, not to the final sentence. An unknown time
    // thus yields an empty string and leaves no double blank behind; a translation has to keep
    // that leading blank.
    const std::string when = at.empty()
        ? std::string()
        : fillText(shownText("morvane::LayoutStore", " at %1 UTC"), {at});
    // A deletion returns before `who` is built, so `by` is ignored here even when the caller knows
    // it; only the time is reported.
    if (deleted)
        return HostError(StoreConflict,
            fillText(shownText("morvane::LayoutStore", "%1 was deleted%2 after this save began"),
                {layout, when}));
    // Follows the same rule as `when`: the leading blank is part of the fragment, and an unknown
    // user leaves nothing.
    const std::string who
        = by.empty() ? std::string() : fillText(shownText("morvane::LayoutStore", " by %1"), {by});
    // %2 and %3 stand directly together because each part brings its own blank. For the shared
    // layout "Orders" saved by "user1" at an unknown time, the text is: The layout "Orders" was
    // saved by user1 after this save began.
    return HostError(StoreConflict,
        fillText(shownText("morvane::LayoutStore", "%1 was saved%2%3 after this save began"),
            {layout, who, when}));
}
inline HostError noStoreFor(std::string_view connection)
{
    return HostError(InvalidValue,
        fillText(shownText("morvane::errors",
                     "No layout store for \"%1\": use files or postgresql://user@host:port/dbname"),
            {connection}));
}
inline HostError layoutsOfAnotherUser(std::string_view owner)
{
    // Has the number of permissionDenied, but the message names the owner whose layouts were asked
    // for.
    return HostError(PermissionDenied,
        fillText(shownText("morvane::errors", "The layouts of %1 are kept in their own folder"),
            {owner}));
}
inline HostError notAStoreName(std::string_view connection)
{
    return HostError(InvalidValue,
        fillText(shownText("morvane::errors",
                     "A layout store is named postgresql://user@host:port/dbname, not \"%1\""),
            {connection}));
}
inline constexpr CatalogueEntry storeDriverMissing {StoreUnreachable,
    MORVANE_TRANSLATE_NOOP("morvane::errors",
        "Qt's PostgreSQL driver (QPSQL, Debian package libqt6sql6-psql) is not installed.")};
// What the layout store was doing when its server refused a statement.
enum class StoreStep {
    // The enumerators count up from 0 and index the Steps table in storeRefused. Insert, remove or
    // reorder them only together with the texts there, or a refusal will name the wrong step.
    ReadingTables,
    MakingTables,
    ReadingLayout,
    SavingLayout,
    SavingHistory,
    DeletingLayout,
    ListingLayouts,
    ReadingHistory,
};
// The step, then the server's own text of the statement it refused.
inline HostError storeRefused(StoreStep step, std::string_view serverText)
{
    // One text for each StoreStep, in the same order. The array holds untranslated literals,
    // marked so that they are collected for translation; the lookup happens when an error is
    // built, in the language of that moment.
    static constexpr const char *Steps[] = {
        MORVANE_TRANSLATE_NOOP("morvane::errors", "Reading the layout tables"),
        MORVANE_TRANSLATE_NOOP("morvane::errors", "Making the layout tables"),
        MORVANE_TRANSLATE_NOOP("morvane::errors", "Reading a layout"),
        MORVANE_TRANSLATE_NOOP("morvane::errors", "Saving a layout"),
        MORVANE_TRANSLATE_NOOP("morvane::errors", "Saving a layout's history"),
        MORVANE_TRANSLATE_NOOP("morvane::errors", "Deleting a layout"),
        MORVANE_TRANSLATE_NOOP("morvane::errors", "Listing the layouts"),
        MORVANE_TRANSLATE_NOOP("morvane::errors", "Reading a layout's history"),
    };
    // The cast does no range check, so `step` must be a declared enumerator. The server's text is
    // appended rather than filled into a pattern, so percent signs in it stay as they are.
    // SavingLayout has index 3, so with the server text "disk quota exceeded" the result is 3155
    // with "Saving a layout: disk quota exceeded".
    return HostError(StoreRefused,
        shownText("morvane::errors", Steps[static_cast<int>(step)]) + ": "
            + std::string(serverText));
}
// A row whose bytes did not come as the server writes them (`where`: the
// document, see LayoutStore::where).
inline HostError storeSentDamaged(std::string_view where)
{
    // Uses the number of storeRefused although the server did answer here: a host that tests for
    // 3155 catches refused statements and unreadable rows alike.
    return HostError(StoreRefused,
        fillText(shownText("morvane::errors", "The layout server sent %1 damaged"), {where}));
}
inline HostError storeSentDamagedVersion(std::string_view where)
{
    return HostError(StoreRefused,
        fillText(shownText("morvane::errors", "The layout server sent a version of %1 damaged"),
            {where}));
}
// With withDetail, the driver's reason after it.
inline constexpr CatalogueEntry storeUnreachable {StoreUnreachable,
    MORVANE_TRANSLATE_NOOP("morvane::errors", "The layout server did not answer")};
inline HostError saveKeptForLater(std::string_view file)
{
    // Says that the save is already in the file and will be sent later, so it should be built only
    // once the file has been written. The number is that of storeUnreachable; only the text tells
    // the user the work was kept.
    return HostError(StoreUnreachable,
        fillText(shownText("morvane::errors",
                     "The layout server did not answer; the save is kept in %1 and sent when "
                     "the server answers again"),
            {file}));
}
inline HostError tooLargeToRead(std::string_view where)
{
    // Carries the number of pathAccess, not outOfMemory, so callers see a size limit as a problem
    // with the document at `where`.
    return HostError(
        PathAccess, fillText(shownText("morvane::errors", "Too large to read: %1"), {where}));
}
inline HostError tooLargeToSave(std::string_view where)
{
    return HostError(
        PathAccess, fillText(shownText("morvane::errors", "Too large to save: %1"), {where}));
}
inline HostError unknownStoreKind(std::string_view kind)
{
    return HostError(
        InvalidValue, fillText(shownText("morvane::errors", "unknown kind %1"), {kind}));
}
inline HostError unknownStoreLayer(std::string_view layer)
{
    return HostError(
        InvalidValue, fillText(shownText("morvane::errors", "unknown layer %1"), {layer}));
}
inline HostError noSuchVersion(std::string_view version, std::string_view name)
{
    // The version comes first, then the layout's name: noSuchVersion("7", "Orders") gives 53 with
    // "No version 7 of Orders". The version is text, so it is shown exactly as the caller passed
    // it.
    return HostError(FileNotFound,
        fillText(shownText("morvane::errors", "No version %1 of %2"), {version, name}));
}
inline HostError notAFolder(std::string_view path)
{
    return HostError(
        PathAccess, fillText(shownText("morvane::errors", "Not a folder: %1"), {path}));
}
inline constexpr CatalogueEntry noPersonalDefaults {BadFileName,
    MORVANE_TRANSLATE_NOOP("morvane::errors", "The defaults of a form have no personal layer")};
// Has the number of noPasswordFolder, the other missing-folder error, but this text names only
// HOME as the setting to supply.
inline constexpr CatalogueEntry noPersonalFolder {PermissionDenied,
    MORVANE_TRANSLATE_NOOP(
        "morvane::errors", "No configuration folder for personal layouts: set HOME")};

} // namespace morvane::errors
