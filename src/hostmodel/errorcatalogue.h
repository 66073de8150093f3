#pragma once

// Every error the library reports, written once: its number, which a host can
// test (`error.number() == errors::FileNotFound`), and its text, or the rule
// that builds the text where part of it is known only at run time (a path, a
// name, a database driver's own message). The numbers follow the classic
// automation codes; one number may have several texts, each its own entry.
// Static texts cost no allocation, so a failing property probe stays cheap.

#include "hostmodel/hosterror.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace morvane::errors {

// ---- the numbers -------------------------------------------------------------

inline constexpr int InvalidCall = 5;
inline constexpr int Overflow = 6;
inline constexpr int OutOfMemory = 7;
inline constexpr int OutOfRange = 9;
inline constexpr int TypeMismatch = 13;
inline constexpr int BadFileName = 52;
inline constexpr int FileNotFound = 53;
inline constexpr int DeviceIo = 57;
inline constexpr int DiskFull = 61;
inline constexpr int InputPastEnd = 62;
inline constexpr int PermissionDenied = 70;
inline constexpr int PathAccess = 75;
inline constexpr int NoObject = 91;
inline constexpr int NotAnArray = 343;
inline constexpr int AlreadyLoaded = 360;
inline constexpr int InvalidValue = 380;
inline constexpr int ReadOnly = 383;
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
    int number;
    const char *text;

    constexpr HostError operator()() const noexcept { return {number, text}; }
};

// ---- the rules for detail known at run time ------------------------------------

// "<text>: <detail>", keeping the number: a path after a file error, a
// program after "File not found".
inline HostError withDetail(const HostError &error, std::string_view detail)
{
    return HostError(error.number(), std::string(error.description()) + ": " + std::string(detail));
}
// "<control>: <text>", keeping the number: which control of several failed.
inline HostError forControl(std::string_view control, const HostError &error)
{
    return HostError(
        error.number(), std::string(control) + ": " + std::string(error.description()));
}

// ---- the general errors of controls and forms ----------------------------------

inline constexpr CatalogueEntry invalidCall {InvalidCall, "Invalid procedure call or argument"};
inline constexpr CatalogueEntry overflow {Overflow, "Overflow"};
inline constexpr CatalogueEntry outOfMemory {OutOfMemory, "Out of memory"};
inline constexpr CatalogueEntry outOfRange {OutOfRange, "Subscript out of range"};
inline constexpr CatalogueEntry typeMismatch {TypeMismatch, "Type mismatch"};
inline constexpr CatalogueEntry noObject {NoObject, "Object variable not set"};
inline constexpr CatalogueEntry notAnArray {NotAnArray, "Object not an array"};
inline constexpr CatalogueEntry alreadyLoaded {AlreadyLoaded, "Object already loaded"};
inline constexpr CatalogueEntry invalidValue {InvalidValue, "Invalid property value"};
inline constexpr CatalogueEntry noLayoutSlot {
    InvalidValue, "Invalid property value: no layout slot at that point"};
// An arrow key that finds no slot in the control's layout the way it points.
inline constexpr CatalogueEntry noNeighbourSlot {
    InvalidValue, "Invalid property value: no layout slot that way"};
// A count a form, grid or list may not exceed: "at most <most> <what>".
inline HostError tooMany(std::int64_t most, std::string_view what)
{
    return withDetail(invalidValue(), "at most " + std::to_string(most) + " " + std::string(what));
}
inline constexpr CatalogueEntry readOnly {ReadOnly, "Property is read-only"};
inline constexpr CatalogueEntry noSuchProperty {
    NoSuchProperty, "Object doesn't support this property or method"};
inline constexpr CatalogueEntry methodNotFound {NoSuchProperty, "Method or data member not found"};
inline HostError cannotCreateControl(std::string_view className)
{
    return HostError(Unsupported, "Cannot create a control of class " + std::string(className));
}
// A host without a way to unload one element (undoing a created control).
inline constexpr CatalogueEntry cannotUnloadElement {
    Unsupported, "Object doesn't support this action"};
inline constexpr CatalogueEntry wrongArguments {
    WrongArguments, "Wrong number of arguments or invalid property assignment"};
inline constexpr CatalogueEntry invalidPicture {InvalidPicture, "Invalid picture"};
inline constexpr CatalogueEntry printerError {PrinterError, "Printer error"};

// ---- the designer ---------------------------------------------------------------

inline constexpr CatalogueEntry designerNotBuilt {
    CannotCreateObject, "The designer window is not available in this build"};
inline constexpr CatalogueEntry designerNeedsApplication {
    CannotCreateObject, "The designer window needs a QApplication"};

// ---- files --------------------------------------------------------------------
// A file error names its path after the text: withDetail(fileNotFound(), path).

inline constexpr CatalogueEntry fileNotFound {FileNotFound, "File not found"};
inline constexpr CatalogueEntry deviceIo {DeviceIo, "Device I/O error"};
inline constexpr CatalogueEntry diskFull {DiskFull, "Disk full"};
inline constexpr CatalogueEntry inputPastEnd {InputPastEnd, "Input past end of file"};
inline constexpr CatalogueEntry permissionDenied {PermissionDenied, "Permission denied"};
inline constexpr CatalogueEntry pathAccess {PathAccess, "Path/File access error"};
inline HostError notARegularFile(std::string_view path)
{
    return HostError(PathAccess, "Not a regular file: " + std::string(path));
}
inline HostError lockedByAnotherSave(std::string_view path)
{
    return HostError(PermissionDenied, "Locked by another save: " + std::string(path));
}
inline HostError formNameNotAFileName(std::string_view name)
{
    return HostError(BadFileName,
        "The form name \"" + std::string(name)
            + "\" cannot name its defaults file: it must be a plain name, without a folder");
}

// ---- the master password ----------------------------------------------------------

inline constexpr CatalogueEntry noPasswordFolder {PermissionDenied,
    "No private folder for the master password file: set HOME or MORVANE_WINDOWS_DIR"};
inline HostError passwordFileDamaged(std::string_view path)
{
    return HostError(PathAccess,
        "The master password file is damaged (its first line is empty): " + std::string(path));
}
inline constexpr CatalogueEntry passwordNotConfirmed {
    InvalidValue, "The master password was not confirmed"};

// ---- databases ------------------------------------------------------------------
// Where the database engine or driver explains a failure, its own text is
// the error's text.

inline HostError engineError(std::string driverText)
{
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
    return HostError(CannotOpen, "Couldn't find file '" + std::string(file) + "'.");
}
inline HostError cannotConnect(std::string_view database, std::string_view driverText)
{
    return HostError(CannotConnect,
        "Couldn't connect to '" + std::string(database) + "': " + std::string(driverText));
}
inline constexpr CatalogueEntry noPostgresDriver {CannotConnect,
    "Qt's PostgreSQL driver (QPSQL, Debian package libqt6sql6-psql) is not installed."};
inline constexpr CatalogueEntry connectionNamesNoDatabase {CannotConnect,
    "The connection text names no database: give it as postgresql://user@host:port/dbname."};
inline constexpr CatalogueEntry connectionTakesNoOptions {
    CannotConnect, "The connection text takes no options after '?'."};
inline constexpr CatalogueEntry passwordInConnection {CannotConnect,
    "A password does not belong in the connection text: set PGPASSWORD or use ~/.pgpass."};
inline constexpr CatalogueEntry connectionUnclosedBracket {
    CannotConnect, "The connection text has an unclosed '['."};
inline constexpr CatalogueEntry connectionTextAfterBracket {
    CannotConnect, "The connection text has text after ']'."};
inline constexpr CatalogueEntry connectionBadPort {
    CannotConnect, "The connection text's port is no number from 1 to 65535."};
inline HostError elementNameTaken(std::string_view name)
{
    return HostError(
        InvalidValue, "Another control of the form is named " + std::string(name) + " already");
}
inline HostError tooManyElements(int bound)
{
    return HostError(OutOfMemory,
        "The layout creates more elements than the " + std::to_string(bound)
            + " one layout may create (MORVANE_MAX_CREATED_ELEMENTS)");
}
inline constexpr CatalogueEntry connectionNamesMoreThanOneServer {
    CannotConnect, "The connection text names more than one server."};
inline HostError serverTimeLimit(int milliseconds)
{
    return HostError(
        TimedOut, "The server did not answer within " + std::to_string(milliseconds) + " ms.");
}
// A new field's ALTER failed: the failure's text, then what became of the field.
inline HostError fieldNotAdded(const HostError &error)
{
    return HostError(
        error.number(), std::string(error.description()) + " The field was not added.");
}
inline HostError fieldMaybeAdded(const HostError &error)
{
    return HostError(error.number(),
        std::string(error.description()) + " The field may or may not have been added.");
}
inline HostError badDatabaseName(std::string_view name)
{
    return HostError(BadName,
        "'" + std::string(name)
            + "' is not a name the database can take: a name is not empty, at most 64 "
              "characters long, does not start with a blank and holds no control character "
              "and none of . ! ` [ ]");
}
inline constexpr CatalogueEntry recordDeleted {RecordDeleted, "Record is deleted."};
inline HostError fieldOnFile(std::string_view field, std::string_view table)
{
    return HostError(FieldOnFile,
        "Field '" + std::string(field) + "' is already on file in table '" + std::string(table)
            + "'.");
}
inline constexpr CatalogueEntry badFieldType {BadFieldType, "Invalid field data type."};
inline constexpr CatalogueEntry noSuchItem {NoSuchItem, "Item not found in this collection."};
inline constexpr CatalogueEntry selectIsNoTable {
    NoSuchItem, "The record source is a SELECT statement, not a table: a new field needs a table."};

// ---- the layout store --------------------------------------------------------------

// A write against a version newer than the one its writer started from; the
// text says whose layout was saved or deleted since, by whom and when.
inline HostError storeConflict(std::string description)
{
    return HostError(StoreConflict, std::move(description));
}
inline HostError noStoreFor(std::string_view connection)
{
    return HostError(InvalidValue,
        "No layout store for \"" + std::string(connection)
            + "\": use files or postgresql://user@host:port/dbname");
}
inline HostError layoutsOfAnotherUser(std::string_view owner)
{
    return HostError(
        PermissionDenied, "The layouts of " + std::string(owner) + " are kept in their own folder");
}
inline HostError notAStoreName(std::string_view connection)
{
    return HostError(InvalidValue,
        "A layout store is named postgresql://user@host:port/dbname, not \""
            + std::string(connection) + "\"");
}
inline constexpr CatalogueEntry storeDriverMissing {StoreUnreachable,
    "Qt's PostgreSQL driver (QPSQL, Debian package libqt6sql6-psql) is not installed."};
// The server's own text of the statement it refused.
inline HostError storeRefused(std::string driverText)
{
    return HostError(StoreRefused, std::move(driverText));
}
// With withDetail, the driver's reason after it.
inline constexpr CatalogueEntry storeUnreachable {
    StoreUnreachable, "The layout server did not answer"};
inline HostError saveKeptForLater(std::string_view file)
{
    return HostError(StoreUnreachable,
        "The layout server did not answer; the save is kept in " + std::string(file)
            + " and sent when the server answers again");
}
inline HostError tooLargeToRead(std::string_view where)
{
    return HostError(PathAccess, "Too large to read: " + std::string(where));
}
inline HostError tooLargeToSave(std::string_view where)
{
    return HostError(PathAccess, "Too large to save: " + std::string(where));
}
inline HostError unknownStoreKind(std::string_view kind)
{
    return HostError(InvalidValue, "unknown kind " + std::string(kind));
}
inline HostError unknownStoreLayer(std::string_view layer)
{
    return HostError(InvalidValue, "unknown layer " + std::string(layer));
}
inline HostError noSuchVersion(std::string_view version, std::string_view name)
{
    return HostError(
        FileNotFound, "No version " + std::string(version) + " of " + std::string(name));
}
inline HostError notAFolder(std::string_view path)
{
    return HostError(PathAccess, "Not a folder: " + std::string(path));
}
inline constexpr CatalogueEntry noPersonalDefaults {
    BadFileName, "The defaults of a form have no personal layer"};
inline constexpr CatalogueEntry noPersonalFolder {
    PermissionDenied, "No configuration folder for personal layouts: set HOME"};

} // namespace morvane::errors
