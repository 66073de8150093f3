#pragma once

#include "morvane_export.h"

#include "hostmodel/hostform.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QDrag;
class QMenu;
class QMimeData;
class QPrinter;

namespace morvane {

class QtHostForm;

// One widget of a form seen through the host model. Property names map onto
// the widget through one table (see qthost/propertytable.cpp); any name the
// table lacks is the widget's own Qt property of that name. Text crosses in
// the file encoding (settings().fileEncoding). A widget that was deleted
// answers every call with error 91. A menu or an action of the form is a
// control too, without a widget: Caption, Visible, Enabled (and an action's
// Checked) are its menu action's. So is a tree's top-level item, whose texts
// are its columns' Captions.
class MORVANE_EXPORT QtHostControl final : public HostControl
{
public:
    QtHostControl(QtHostForm &form, QWidget *widget);
    // A menu (through its menu action) or an action, named `name`.
    QtHostControl(QtHostForm &form, QMenu *menu, std::string name);
    QtHostControl(QtHostForm &form, QAction *action, std::string name);
    // A tree's top-level item, through the object that stands for it under
    // the tree: its texts are its columns' Captions.
    QtHostControl(QtHostForm &form, QObject *treeItem, std::string name);
    ~QtHostControl() override;

    // Null for a menu or an action.
    QWidget *widget() const;
    // The widget or, for a menu or an action, the action; null once deleted.
    QObject *object() const;

    std::string controlName() const override;
    Result<int> controlIndex() const override;
    Result<PropertyValue> getProperty(std::string_view name) const override;
    Status setProperty(std::string_view name, const PropertyValue &value) override;
    Result<PropertyValue> getIndexed(std::string_view name, int n) const override;
    Status setIndexed(std::string_view name, int n, const PropertyValue &value) override;
    Result<PropertyValue> getItemProperty(
        std::string_view collection, int n, std::string_view name) const override;
    Status setItemProperty(std::string_view collection, int n, std::string_view name,
        const PropertyValue &value) override;
    Status moveControl(double left, std::optional<double> top = {},
        std::optional<double> width = {}, std::optional<double> height = {}) override;
    Status addItem(std::string_view text) override;
    Status removeAddedItems() override;
    std::string controlClass() const override;
    std::string containerName() const override;
    // A laid-out control's size limits and which of its sizes the user set.
    std::string placementState() const override;
    Status restorePlacement(std::string_view state) override;

    // Geometry in pixels as the host model reports it: a window's client area; a
    // control's place in its parent, for a control that a layout places as
    // the layout first placed it, except for what the user moved or resized
    // since (computed geometry is no change of the user's).
    QRect reportedGeometry() const;
    // Sets any of the four; for a control that a layout places a position
    // takes the layout slot there and a size becomes a fixed size.
    Status place(std::optional<int> x, std::optional<int> y, std::optional<int> width,
        std::optional<int> height);

    // What the adapter keeps of the control (qthost/qthostcontrol_p.h, not
    // installed).
    class Private;

private:
    std::unique_ptr<Private> d;
};

// A QWidget form as a HostForm. Controls are the named widgets below the
// form, depth first in child order, passing through tab pages and plain
// QWidget containers, and not into the inner parts of compound widgets
// (combo boxes, spin boxes, tables, the data control); then the menus and
// actions of its menu bars, each menu before its items, in menu order; then
// the form's other named actions. A widget with the dynamic property `Index`
// is element Index of the array named by its objectName less "_" + Index
// (`Text1_0` is `Text1`(0)).
//
// A widget the host placed without a name (a form layout's row label, a
// widget made in code) is given one, the same on every run of the same form:
// a row label is named after its field, "<field>_Label"; any other widget
// "<owner>_<Class><n>", the owner being its nearest named container, Class
// its class less the leading Q, n counting such widgets of the owner from 1.
// Unnamed menus and menu items are named the same way after their menu.
// Inner parts of Qt's own composite widgets stay unnamed and no controls.
class MORVANE_EXPORT QtHostForm final : public HostForm
{
public:
    // The form does not own `form`; prefer forWidget, which ties the
    // adapter's life to the widget.
    explicit QtHostForm(QWidget *form);
    ~QtHostForm() override;
    QtHostForm(const QtHostForm &) = delete;
    QtHostForm &operator=(const QtHostForm &) = delete;

    // The adapter attached to `form`, made on first use and destroyed with
    // the widget, so that a DesignState pointer to it stays valid as long
    // as the form lives.
    static QtHostForm &forWidget(QWidget *form);

    QWidget *widget() const;
    // Looks for controls again (after the host added widgets itself);
    // elements loaded through loadElement stay last. Records of the layout
    // that waited for a control found now apply to it.
    void rescan();
    // The control of that name and, if given, element number; without one,
    // the control of that name that is no element, else element 0. Null if
    // none, or if two controls share the name (and element number).
    QtHostControl *find(std::string_view name, std::optional<int> index = {});
    // The control of that widget; null if it is none.
    QtHostControl *controlOf(const QWidget *w);

    int controlCount() const override;
    Result<HostControl *> controlAt(int i) override;
    // The form's objectName or, for a form without one, its class less
    // the leading Q ("MainWindow", "Dialog").
    std::string formName() const override;
    Result<PropertyValue> getProperty(std::string_view name) const override;
    Status setProperty(std::string_view name, const PropertyValue &value) override;
    Status loadElement(std::string_view arrayName, int n) override;
    Result<int> elementCount(std::string_view arrayName) const override;
    // Removes element n that loadElement added; the host's own elements stay.
    Status unloadElement(std::string_view arrayName, int n) override;
    // The standard arrays of the creation table that Qt builds (check box,
    // combo box, command button, data control, grid, image, label, list box,
    // option button, picture, tab strip, text box).
    bool buildsStandardElement(std::string_view arrayName) const override;
    // Checks that `tabs` is a tab strip with that page and leaves the page
    // it shows: a created element goes onto its page by its Tag.
    Status showMarkedPage(HostControl &tabs, const PropertyValue &page) override;
    // Understands {Grid(0), Add(k)} (insert a column at k), {Grid(0),
    // Remove(k)} (take it out again), {Control,
    // AddItem(text)} and {Control, Refresh()}; a single step names a control.
    Result<PropertyValue> callMember(std::span<const MemberCall> chain) override;
    Status showForm() override;
    // Removes the elements loaded at run time, closes the data controls'
    // databases, hides the form and puts back the design values of every
    // property changed through this adapter.
    Status unloadForm() override;
    // Renders the form, scaled to the page, on printer(); error 482 when the
    // printer cannot be opened.
    Status printForm() override;
    // The form as the host built it, before any layout file or designer edit:
    // every value this adapter changed reads as it was before, the elements
    // it loaded and the controls the application added later are left out.
    HostForm &asBuilt() override;
    // Keeps every control as it stands, laid out, unless the form was kept
    // already (by this or by its first change through the adapter).
    void keepAsBuilt() override;
    // The form as the library changed it: a value this adapter changed reads
    // as it is now unless it is back where it was before that change, any
    // other as built; the window's place and size read as they are.
    HostForm &asDesigned() override;

    // The printer printForm uses (a printer set-up dialog configures it).
    static QPrinter &printer();
    // Sends printForm to a PDF file instead (empty: the printer as set up).
    static void setPrintOutputFile(const QString &pdfFile);

    // How a widget class is created when loadElement clones it. Standard
    // widgets and the data control are known; a host registers its own
    // classes (or gives them a Q_INVOKABLE constructor taking a QWidget *parent).
    using WidgetFactory = std::function<QWidget *(QWidget *parent)>;
    static void registerWidgetClass(const QByteArray &className, WidgetFactory factory);

    // DragMode 1 drags carry the control's objectName under DragMimeType and
    // the point where it was grabbed ("x,y" in its own pixels) under HotSpotMimeType.
    static constexpr const char *DragMimeType = "application/x-morvane-control";
    static constexpr const char *HotSpotMimeType = "application/x-morvane-hotspot";
    // The widget of this form that a drop carries, or null.
    QWidget *droppedWidget(const QMimeData *mime) const;
    // Where the dragged control was grabbed; drop position - hot spot = its new top left.
    static QPoint droppedHotSpot(const QMimeData *mime);
    // Runs each DragMode drag; by default QDrag::exec(Qt::MoveAction). Tests
    // replace it to see the drag without a nested event loop.
    using DragRunner = std::function<void(QDrag &)>;
    static void setDragRunner(DragRunner runner);

    // Moves a control that a box, grid or form layout places into the slot
    // under `point` (the form's pixels), as a drop in the move mode does; a
    // point on no slot fails with 380 and changes nothing.
    Status dropIntoSlot(QWidget *control, QPoint point);
    // Moves such a control to the slot next to its own in `direction`, as a
    // drop there does (an arrow key in the move mode); fails with 380 ("no
    // layout slot that way") and changes nothing where its layout has none.
    Status stepIntoSlot(QWidget *control, Qt::ArrowType direction);

    // Moves into layout slots asked for while a layout file is applied are
    // made at its end, ordered by where they go; the first failure is
    // returned, or each.
    void beginApply() override;
    Status finishApply() override;
    std::vector<HostError> finishApplyEach() override;
    // Keeps the record and applies it as the layout would have once a widget
    // of that name is polished in the form (the application made and showed
    // it), and again to each new widget of that name; a save keeps it while
    // no such control is there, an unload forgets it.
    void keepPendingRecord(std::string_view name, std::string_view record) override;
    std::string pendingRecords() const override;
    void beginSaveDump() override;
    void finishSaveDump() override;
    // Polishes the form and runs its layouts at its own size, shown or not,
    // when anything changed through the adapter since the last time.
    void settle();

    // Position of a control in the form's focus chain among its controls,
    // and moving it there (TabIndex).
    int tabIndexOf(QWidget *w);
    Status setTabIndex(QWidget *w, int index);

    // What the adapter keeps of the form (qthost/qthostform_p.h, not installed).
    class Private;

private:
    std::unique_ptr<Private> d;
};

// True for widgets the adapter lists as controls of a form.
MORVANE_EXPORT bool isFormControl(const QWidget *w);
// A widget the host marked with this dynamic property set to false, and what
// it holds, are no controls: the designer neither lists nor saves them.
inline constexpr const char *DesignableProperty = "morvaneDesignable";
MORVANE_EXPORT bool isDesignable(const QWidget *w);
// A class's name as the stem of a name: "QLineEdit" gives "LineEdit".
MORVANE_EXPORT QString classStem(const QObject *o);

} // namespace morvane
