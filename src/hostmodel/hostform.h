#pragma once

#include "morvane_export.h"

#include "hostmodel/hostcontrol.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// One step of a member call: a member by name with its arguments.
struct MORVANE_EXPORT MemberCall
{
    std::string name;
    std::vector<PropertyValue> args;
};

// A host form: its own properties and its controls by position.
class MORVANE_EXPORT HostForm
{
public:
    virtual ~HostForm() = default;

    // Exact number of controls.
    virtual int controlCount() const = 0;
    // Control i in the form's stable order; elements loaded at run time come
    // after all others. Fails for i outside 0..count-1. The form owns it.
    virtual Result<HostControl *> controlAt(int i) = 0;
    // Names the defaults file.
    virtual std::string formName() const = 0;

    virtual Result<PropertyValue> getProperty(std::string_view name) const = 0;
    virtual Status setProperty(std::string_view name, const PropertyValue &value) = 0;

    // Adds element n to the array whose element 0 exists (or, where
    // buildsStandardElement says so, to a standard array of none yet);
    // fails when n is loaded already or the array is missing.
    virtual Status loadElement(std::string_view arrayName, int n) = 0;
    // Number of loaded elements of a control array.
    virtual Result<int> elementCount(std::string_view arrayName) const = 0;
    // Whether loadElement builds elements of `arrayName` from its kind alone
    // (a text box for Text1, a label for Label1...) on a form that holds no
    // element 0 of it. A host that needs its own element 0 says no.
    virtual bool buildsStandardElement(std::string_view arrayName) const
    {
        (void)arrayName;
        return false;
    }
    // Removes element n that loadElement added (undoing a created control);
    // an element the host built stays. A host without it says so.
    virtual Status unloadElement(std::string_view arrayName, int n)
    {
        (void)arrayName;
        (void)n;
        return errors::cannotUnloadElement();
    }

    // A record's tab marker names the tab strip `tabs` and one of its pages:
    // the strip shows that page, so that the elements the record creates go
    // onto it. A host that puts a created element on the page its Tag names
    // may leave the page the strip shows as it is, and only check the page.
    virtual Status showMarkedPage(HostControl &tabs, const PropertyValue &page)
    {
        return tabs.setProperty("Tab", page);
    }

    // Follows a chain of member calls from the form, e.g. {TDBGrid1(0), Add(0)},
    // and returns the last result.
    virtual Result<PropertyValue> callMember(std::span<const MemberCall> chain) = 0;

    virtual Status showForm() = 0;
    // Drops run-time changes; the next load starts from design values.
    virtual Status unloadForm() = 0;
    // Prints the form's image.
    virtual Status printForm() = 0;

    // Bracket the application of a layout file. A host may hold back work
    // that needs every record first (controls moved into layout slots, placed
    // in an order that does not depend on the records' order) until
    // finishApply, which reports the first failure of that work;
    // finishApplyEach reports every failure, in the order of the work.
    virtual void beginApply() { }
    virtual Status finishApply() { return {}; }
    virtual std::vector<HostError> finishApplyEach()
    {
        const Status finished = finishApply();
        if (finished)
            return {};
        return {finished.error()};
    }

    // A record of a layout read as the form loads whose control the form
    // does not hold yet: `record` is its bytes, from its BEGIN line to its
    // END_CONTROL line. A host whose application creates named controls
    // after the layout was read may keep it and apply it
    // (applyLayoutRecords) once a control of that name appears.
    virtual void keepPendingRecord(std::string_view name, std::string_view record)
    {
        (void)name;
        (void)record;
    }
    // The records kept pending whose control is not there now, one after
    // another as a layout holds them: a save keeps them, since the user
    // changed those controls.
    virtual std::string pendingRecords() const { return {}; }

    // The form as the host built it, before any layout file or designer edit
    // changed it through this interface: the defaults file is written from
    // it, so that a saved layout never counts as a default. Read only, and
    // valid until the next change. A host that keeps no record of its
    // changes answers with the form itself.
    virtual HostForm &asBuilt() { return *this; }

    // Bracket a dump that a save keeps. Positions and sizes read as the
    // user set them while it runs: where a layout put a control the user did
    // not place (pushed aside by a move, stretched with the window) is no
    // change of the user's. Outside, they read where the control is shown.
    virtual void beginSaveDump() { }
    virtual void finishSaveDump() { }

    // Keeps the form as it stands now as the form the host built, so that
    // asBuilt still reads it after the application changed the form. Called
    // as the form is attached, before its layout applies.
    virtual void keepAsBuilt() { }
    // The form as the library changed it, which a save writes: every value
    // changed through this interface (by a layout file, the designer, a move
    // or a resize) reads as it is now, any other as the host built it, so
    // that what the application changed while it runs is never saved as the
    // user's; elements loaded through it are included. Read only, and valid
    // until the next change. A host that keeps no record of its changes
    // answers with the form itself.
    virtual HostForm &asDesigned() { return *this; }
};

} // namespace morvane
