#pragma once

#include <QString>

class QComboBox;
class QWidget;

namespace morvane {

// What a screen reader is told about the library's windows: every control
// that takes the focus has a name (the text of the label that describes it,
// or a name of its own) and, where the name says too little, a description.

// Names, descriptions and label buddies of the designer window's controls,
// by objectName; controls the window does not hold are passed over.
void describeDesignerControls(QWidget *window);
// The same for the help-list editor.
void describeHelpEditorControls(QWidget *window);

// A combo box whose accessible name stays its own when an item is chosen
// (Qt on Linux would name it after its current text). Set before the box is
// first shown. Windows that have such boxes hold a ComboNames while they live.
void keepComboName(QComboBox *combo);

// Holds the accessibility factory that keepComboName relies on installed for
// as long as one instance lives (the library may be unloaded after).
class ComboNames
{
public:
    ComboNames();
    ~ComboNames();
    ComboNames(const ComboNames &) = delete;
    ComboNames &operator=(const ComboNames &) = delete;
};

// The text a screen reader reads for a grid cell of the property grid: the
// property and the value it shows.
QString propertyAnnouncement(const QString &property, const QString &value);

// The name of the value editor open on a property.
QString valueEditorName(const QString &property);

} // namespace morvane
