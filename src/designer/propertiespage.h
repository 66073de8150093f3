#pragma once

#include "designer/designerpage.h"

#include <QPixmap>
#include <QString>

#include <string>
#include <vector>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QTableWidget;

namespace morvane {

class HostError;

// The "Properties" page: the control selector, the property grid with its
// value editors, and the element number of indexed properties.
class PropertiesPage : public DesignerPage
{
    Q_OBJECT

public:
    using DesignerPage::DesignerPage;

    void build(QWidget *page) override;
    void buildAtOpening(QWidget *page) override;
    void loadAtOpening() override;
    void focusChanged(QWidget *old, QWidget *now) override;
    void formChanged() override;
    void cancelEdit() override;
    // Chooses the control at `position` in the selector (the form itself at
    // the number of controls) and fills the grid for it.
    void chooseControl(int position);

    // Per grid row: whether it lists a property, and the property's type.
    bool rowValid(int row) const;
    std::string rowType(int row) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildGrid(QWidget *page);
    void listControls();
    void applyFilter();
    bool gridKey(QKeyEvent *key);
    QString descriptionOf(int row) const;
    QString shownValue(const QString &name, const QString &text, bool color) const;
    int firstShownRow() const;
    void selectObject();
    void changeElementIndex(int delta);
    void elementIndexEdited(const QString &text);
    void rowClicked(int row);
    void gridPressed(int row);
    void commitDropdown();
    void commitText();
    // After a value was written: the edited row shows `shown`, the others and
    // the selector entry are read again from the control.
    void committed(int row, const QString &shown);
    void refreshValues(int keptRow);
    void editorCommitted(const QString &text);
    QPixmap swatchPixmap(const QColor &color) const;

    void openEditor(QWidget *editor, int row);
    void placeEditor(QWidget *editor, int row);
    void fitColumns();
    int colorValuesWidth() const;
    void showError(const HostError &error);
    void setValueCell(int row, const QString &text);
    QString valueCell(int row) const;
    QString nameCell(int row) const;

    bool m_selecting = false;

    // Grid bookkeeping: one entry per data row (grid row r is table row r - 1).
    struct RowInfo
    {
        bool valid = false;
        std::string type;
        std::string description;
    };
    std::vector<RowInfo> m_rows;
    int m_editRow = 0;
    int m_clickedRow = 0;
    QString m_clickedValue;
    QString m_openedValue; // the editor's text when it opened

    QTableWidget *m_grid = nullptr;
    QWidget *m_gridViewport = nullptr;
    QComboBox *m_selector = nullptr;
    QComboBox *m_combo1 = nullptr;
    QLineEdit *m_text1 = nullptr;
    QLineEdit *m_indexBox = nullptr;
    QPlainTextEdit *m_description = nullptr;
    QScrollBar *m_vscroll = nullptr;
    QScrollBar *m_hscroll = nullptr;
    QPushButton *m_increase = nullptr;
    QPushButton *m_decrease = nullptr;
    QPushButton *m_addColumn = nullptr;
    QPushButton *m_editHelp = nullptr;
    QLabel *m_indexLabel = nullptr;
    QLineEdit *m_filter = nullptr;
};

} // namespace morvane
