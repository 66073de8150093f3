/*
 * Gives the controls of the designer window and the help-list editor their names and descriptions
 * for screen readers. Tables keyed by objectName hold the texts and the label pairs, and
 * describeControls applies them to one window. Combo boxes marked by keepComboName get an
 * accessibility interface of their own, which Qt obtains from a factory that stays installed while
 * a ComboNames lives. Two helpers at the end word the texts for property rows and value editors.
 */
#include "designer/designeraccess.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include <span>

namespace morvane {

namespace {

// Must equal the context written out in the tables' QT_TRANSLATE_NOOP marks, or their translations
// are not found and the English is shown.
constexpr const char *kAccessContext = "morvane::DesignerAccess";
// Set by keepComboName and read by namedComboFactory; a combo box without it keeps Qt's usual
// interface.
constexpr const char *kKeepsNameProperty = "morvaneKeepsAccessibleName";

// One control's texts, kept as marked English and translated when applied, so the tables can be
// constexpr and still follow the language in use. An empty text means that nothing is set.
struct AccessText
{
    const char *control;
    const char *name; // empty: the control's own text or its label names it
    const char *description;
};

// Pairs a label with the box it names, both by objectName.
struct LabelFor
{
    const char *label;
    const char *control;
};

// The recolour buttons share their captions two by two; their names say
// which colour each one sets.
constexpr AccessText kDesignerTexts[] = {
    {"SSTab1", QT_TRANSLATE_NOOP("morvane::DesignerAccess", "Designer pages"), ""},
    {"SSPanel8", "",
        QT_TRANSLATE_NOOP("morvane::DesignerAccess",
            "Asks for the master password, then saves your changes to the form")},
    {"SScanc", "",
        QT_TRANSLATE_NOOP("morvane::DesignerAccess", "Closes the designer without saving")},
    {"kivpass", "",
        QT_TRANSLATE_NOOP(
            "morvane::DesignerAccess", "Enter or leaving the box checks the password and goes on")},
    {"back", QT_TRANSLATE_NOOP("morvane::DesignerAccess", "Entire Form, background colour"),
        QT_TRANSLATE_NOOP("morvane::DesignerAccess", "Chooses the form's background colour")},
    {"SSPanel2", QT_TRANSLATE_NOOP("morvane::DesignerAccess", "All Captions, background colour"),
        QT_TRANSLATE_NOOP("morvane::DesignerAccess",
            "Chooses the background colour of every control with a caption")},
    {"SSPanel3(0)",
        QT_TRANSLATE_NOOP("morvane::DesignerAccess", "All Text Fields, background colour"),
        QT_TRANSLATE_NOOP("morvane::DesignerAccess",
            "Chooses the background colour of every control with a text")},
    {"SSPanel4", QT_TRANSLATE_NOOP("morvane::DesignerAccess", "All Captions, text colour"),
        QT_TRANSLATE_NOOP("morvane::DesignerAccess",
            "Chooses the foreground (text) colour of every control with a caption")},
    {"SSPanel5", QT_TRANSLATE_NOOP("morvane::DesignerAccess", "All Text Fields, text colour"),
        QT_TRANSLATE_NOOP("morvane::DesignerAccess",
            "Chooses the foreground (text) colour of every control with a text")},
    {"SSPanel7", "",
        QT_TRANSLATE_NOOP("morvane::DesignerAccess",
            "Asks for the master password, then removes the form's saved layout")},
    {"cmdSaveForMe", "",
        QT_TRANSLATE_NOOP("morvane::DesignerAccess",
            "Saves your changes to the form for you alone, without the master password")},
    {"cmdResetMine", "",
        QT_TRANSLATE_NOOP("morvane::DesignerAccess",
            "Removes your own changes to the form; Undo brings them back")},
    {"SSPanel1", "",
        QT_TRANSLATE_NOOP("morvane::DesignerAccess",
            "Closes the designer so that the form's controls can be moved")},
    {"SSPanel13", "",
        QT_TRANSLATE_NOOP("morvane::DesignerAccess",
            "Closes the designer so that the form's controls can be resized")},
    {"CboAll", QT_TRANSLATE_NOOP("morvane::DesignerAccess", "Control to edit"),
        QT_TRANSLATE_NOOP("morvane::DesignerAccess",
            "Lists the form's controls and the form itself; the grid shows the properties of "
            "the one chosen")},
    {"kivprop", QT_TRANSLATE_NOOP("morvane::DesignerAccess", "Property grid"),
        QT_TRANSLATE_NOOP("morvane::DesignerAccess",
            "The arrow keys move through the properties; Enter, F2 or typing changes the "
            "value")},
    {"VScroll1", QT_TRANSLATE_NOOP("morvane::DesignerAccess", "Scroll the properties"), ""},
    {"HScroll1", QT_TRANSLATE_NOOP("morvane::DesignerAccess", "Value or description column"),
        QT_TRANSLATE_NOOP("morvane::DesignerAccess",
            "Shows the value column, or the description column in its place")},
    {"Text2(1)", QT_TRANSLATE_NOOP("morvane::DesignerAccess", "Description of the property"), ""},
    {"Text2(0)", "",
        QT_TRANSLATE_NOOP("morvane::DesignerAccess",
            "The column or tab number that indexed properties are shown for")},
    // The value editors are named after the property as they open.
    {"Text1", QT_TRANSLATE_NOOP("morvane::DesignerAccess", "Property value"),
        QT_TRANSLATE_NOOP("morvane::DesignerAccess", "Enter or leaving the box sets the value")},
    {"Combo1", QT_TRANSLATE_NOOP("morvane::DesignerAccess", "Property value"),
        QT_TRANSLATE_NOOP("morvane::DesignerAccess", "Enter or leaving the box sets the value")},
    {"SSPanel10", "",
        QT_TRANSLATE_NOOP("morvane::DesignerAccess",
            "Edits the text file that fills the chosen combo box's list")},
    {"Combo2", "",
        QT_TRANSLATE_NOOP(
            "morvane::DesignerAccess", "Choosing a control array adds a new element to it")},
    {"Tabnam", "",
        QT_TRANSLATE_NOOP("morvane::DesignerAccess", "The tab page a new control is put on")},
    {"SSPanel12(1)", "",
        QT_TRANSLATE_NOOP(
            "morvane::DesignerAccess", "Records the form as it is now as its defaults")},
    {"Combo3", QT_TRANSLATE_NOOP("morvane::DesignerAccess", "Shortcuts"),
        QT_TRANSLATE_NOOP("morvane::DesignerAccess", "Choosing a shortcut starts its program")},
};

// kivpass, Text2(0), Combo2 and Tabnam have an empty name in the table above, and the three db
// boxes have no row there, so these labels are what names them. Giving one of them a name above
// would take precedence over its label.
constexpr LabelFor kDesignerLabels[] = {
    {"Label2", "kivpass"},
    {"Label4(3)", "Text2(0)"},
    {"Label5(0)", "Combo2"},
    {"Label5(1)", "Tabnam"},
    {"Label4(0)", "dbType"},
    {"Label4(1)", "dbname"},
    {"Label4(2)", "dbsize"},
};

// Kept apart from the designer's table because both windows have a Text1, with a different meaning
// in each.
constexpr AccessText kHelpEditorTexts[] = {
    {"Text1", QT_TRANSLATE_NOOP("morvane::DesignerAccess", "Help list"),
        QT_TRANSLATE_NOOP(
            "morvane::DesignerAccess", "One line for each entry of the combo box's list")},
};

constexpr LabelFor kHelpEditorLabels[] = {
    {"Label1", "Text2"},
};

// An empty text gives an empty string without a lookup.
QString accessTextOf(const char *text)
{
    return *text ? QCoreApplication::translate(kAccessContext, text) : QString();
}

// The texts are applied first, then the buddies, then the tab bar, which copies a name set in the
// first step. Running it again on the same window sets the same values, so it can be repeated once
// more controls exist.
void describeControls(
    QWidget *window, std::span<const AccessText> texts, std::span<const LabelFor> labels)
{
    const auto find = [window](const char *name) {
        return window->findChild<QWidget *>(QString::fromLatin1(name));
    };
    for (const AccessText &row : texts) {
        QWidget *w = find(row.control);
        if (!w)
            continue;
        // An empty entry leaves the control as it is: SSPanel8 gets a description but keeps its
        // own caption as name, while VScroll1 gets a name and no description.
        if (*row.name)
            w->setAccessibleName(accessTextOf(row.name));
        if (*row.description)
            w->setAccessibleDescription(accessTextOf(row.description));
    }
    // A label names the box it stands beside (Qt reads a buddy's text as the
    // box's name, and tells the screen reader which label it is).
    for (const LabelFor &row : labels) {
        // Only a QLabel can have a buddy; where the name belongs to another class of widget, or
        // either control is absent, the pair is passed over.
        auto *label = qobject_cast<QLabel *>(find(row.label));
        QWidget *control = find(row.control);
        if (label && control)
            label->setBuddy(control);
    }
    // The focus goes to the tab bar inside the tab widget, so the bar needs the name too. The
    // help-list editor's tables name no such control, and a window without one skips this.
    if (auto *tabs = qobject_cast<QTabWidget *>(find("SSTab1")))
        tabs->tabBar()->setAccessibleName(tabs->accessibleName());
}

// A combo box as a screen reader sees it, named by its accessible name or its
// label whatever is chosen; the chosen text is its value. Its children are the
// list and, when it is editable, the edit box.
class NamedComboAccessible : public QAccessibleWidget
{
public:
    explicit NamedComboAccessible(QComboBox *combo)
        : QAccessibleWidget(combo, QAccessible::ComboBox)
    {
    }

    // With "Control to edit" as the accessible name, Name gives that text whichever item is
    // chosen, and Value gives the item. An editable box reports what is typed, even if the list
    // does not hold it.
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return combo()->isEditable() && combo()->lineEdit() ? combo()->lineEdit()->text()
                                                                : combo()->currentText();
        // The base class gives the accessible name or else the buddy label's text; the placeholder
        // serves only when both are empty.
        QString text = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && text.isEmpty())
            text = combo()->placeholderText();
        return text;
    }
    // Has to agree with child and indexOfChild: 0 is the list, and 1 is the edit box, present only
    // when the box is editable.
    int childCount() const override { return combo()->isEditable() ? 2 : 1; }
    QAccessibleInterface *child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(combo()->view());
        if (index == 1 && combo()->isEditable())
            return QAccessible::queryAccessibleInterface(combo()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Children are recognised by the widget behind the interface, not by the interface's
        // address; null or a foreign widget gives -1.
        if (!child)
            return -1;
        if (child->object() == combo()->view())
            return 0;
        if (combo()->isEditable() && child->object() == combo()->lineEdit())
            return 1;
        return -1;
    }
    // The menu action comes first, ahead of those the base class offers.
    QStringList actionNames() const override
    {
        return QStringList {showMenuAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override
    {
        // Pressing opens the list as well; other actions, such as setting the focus, are left to
        // the base class.
        if (action == showMenuAction() || action == pressAction())
            combo()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    // The cast holds because the constructor accepts nothing but a QComboBox.
    QComboBox *combo() const { return static_cast<QComboBox *>(widget()); }
};

// Qt asks this for objects of all kinds, so it must return null for those it does not serve, which
// lets Qt go on to its other factories. Qt keeps and deletes the interface returned.
QAccessibleInterface *namedComboFactory(const QString &, QObject *object)
{
    auto *combo = qobject_cast<QComboBox *>(object);
    if (combo && combo->property(kKeepsNameProperty).toBool())
        return new NamedComboAccessible(combo);
    return nullptr;
}

// Counts the living ComboNames. With two windows it goes 0, 1, 2 and back: the factory is
// installed at the first step up and removed at the last step down.
int g_comboNameHolders = 0;

} // namespace

void describeDesignerControls(QWidget *window)
{
    describeControls(window, kDesignerTexts, kDesignerLabels);
}

void describeHelpEditorControls(QWidget *window)
{
    describeControls(window, kHelpEditorTexts, kHelpEditorLabels);
}

void keepComboName(QComboBox *combo)
{
    // Qt looks at the property when it first creates the box's interface and then keeps that
    // interface, so setting it later has no effect.
    combo->setProperty(kKeepsNameProperty, true);
}

ComboNames::ComboNames()
{
    // Tests the count before the increase, so only the first holder installs; a second
    // installation would outlast the single removal.
    if (g_comboNameHolders++ == 0)
        QAccessible::installFactory(namedComboFactory);
}

ComboNames::~ComboNames()
{
    // Tests the count after the decrease, so a window that closes leaves the factory in place for
    // the others.
    if (--g_comboNameHolders == 0)
        QAccessible::removeFactory(namedComboFactory);
}

// "Caption" and "Save" give "Caption: Save". Both are filled in by one arg call, so a value that
// itself contains "%1" is kept as it is.
QString propertyAnnouncement(const QString &property, const QString &value)
{
    //: What a screen reader reads for a row of the property grid
    return QCoreApplication::translate(kAccessContext, "%1: %2").arg(property, value);
}

// "Width" gives "Value of Width"; the word order is left to the translation.
QString valueEditorName(const QString &property)
{
    return QCoreApplication::translate(kAccessContext, "Value of %1").arg(property);
}

} // namespace morvane
