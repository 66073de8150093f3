#include "designer/propertiespage.h"

#include "designer/controltable.h"
#include "designer/databaselists.h"
#include "designer/datacommands.h"
#include "designer/designeraccess.h"
#include "designer/designerwindow.h"
#include "designer/propertycatalogue.h"
#include "designer/propertyediting.h"
#include "designer/propertyselection.h"
#include "helpeditor/helpeditorwindow.h"
#include "layout/layoutcheck.h"
#include "layout/valuetext.h"
#include "prompts/prompts.h"
#include "qthost/fileencoding.h"
#include "qthost/qtunits.h"
#include "session/designstate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QHeaderView>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QTextDocumentFragment>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

namespace morvane {

namespace {

constexpr ControlSpec kControls[] = {
    {"CboAll", ControlKind::Combo, 45, 375, 4515, 360,
        QT_TRANSLATE_NOOP("morvane::DesignerControls", " "), true, FontSize::Medium},
    {"txtFilter", ControlKind::Edit, 4605, 375, 1965, 360, "", true, FontSize::Medium, NoColor,
        KeepsRight},
    {"Text2(1)", ControlKind::Memo, 45, 3150, 6525, 405, "", true, FontSize::Small, NoColor,
        KeepsBottom},
    {"SSPanel10", ControlKind::Panel, 4905, 810, 1650, 375,
        QT_TRANSLATE_NOOP("morvane::DesignerControls", "Edit Help"), false, FontSize::Small,
        NoColor, KeepsRight},
    {"SSPanel11(2)", ControlKind::Panel, 4905, 1290, 1650, 375,
        QT_TRANSLATE_NOOP("morvane::DesignerControls", "Add Column to Grid"), false,
        FontSize::Small, NoColor, KeepsRight},
    {"Label4(3)", ControlKind::Label, 4905, 1710, 1170, 330,
        QT_TRANSLATE_NOOP("morvane::DesignerControls", "Col/Tab:"), false, FontSize::Medium,
        NoColor, KeepsRight},
    {"Text2(0)", ControlKind::Edit, 6120, 1695, 435, 360,
        QT_TRANSLATE_NOOP("morvane::DesignerControls", "Text2"), false, FontSize::Medium, NoColor,
        KeepsRight},
    {"SSPanel11(0)", ControlKind::Panel, 4905, 2160, 1650, 375,
        QT_TRANSLATE_NOOP("morvane::DesignerControls", "Increase Col/Tab"), false, FontSize::Small,
        NoColor, KeepsRight},
    {"SSPanel11(1)", ControlKind::Panel, 4905, 2760, 1650, 375,
        QT_TRANSLATE_NOOP("morvane::DesignerControls", "Decrease Col/Tab"), false, FontSize::Small,
        NoColor, KeepsRight},
    {"Text1", ControlKind::Edit, 2280, 3720, 1500, 285,
        QT_TRANSLATE_NOOP("morvane::DesignerControls", "Text1"), false, FontSize::Medium, Yellow},
    {"Combo1", ControlKind::EditCombo, 3000, 3720, 1560, 315,
        QT_TRANSLATE_NOOP("morvane::DesignerControls", "Combo1"), false, FontSize::Medium, Yellow},
};

constexpr int kMinimumDataRows = 99;
QString signedDecimal(int n)
{
    return (n >= 0 ? QStringLiteral(" ") : QString()) + QString::number(n);
}

// A selector entry as the list shows it: on one line, and a caption or text
// in rich text (a status bar's caption, say) as the words it shows.
// The catalogue's description of an entry, translated (the catalogue marks it).
QString catalogueDescription(std::string_view description)
{
    if (description.empty())
        return {};
    return QCoreApplication::translate(
        "morvane::PropertyCatalogue", std::string(description).c_str());
}

// A value list's label ("0 - None"), translated.
QString valueListLabel(std::string_view label)
{
    return QCoreApplication::translate("morvane::ValueLists", std::string(label).c_str());
}

// A caption of the index controls that the grid fill chose, translated.
QString selectionText(std::string_view text)
{
    return QCoreApplication::translate("morvane::PropertySelection", std::string(text).c_str());
}

QString shownEntry(const std::string &entry)
{
    QString text = fromFileBytes(entry);
    QString shown;
    qsizetype from = 0;
    // Each innermost pair of brackets holds a caption.
    for (qsizetype open = text.indexOf(QLatin1Char('[')); open >= 0;) {
        qsizetype close = open + 1;
        while (close < text.size() && text[close] != QLatin1Char('[')
            && text[close] != QLatin1Char(']'))
            ++close;
        if (close >= text.size())
            break;
        if (text[close] == QLatin1Char('[')) {
            open = close;
            continue;
        }
        const QString part = text.mid(open + 1, close - open - 1);
        shown += text.mid(from, open + 1 - from);
        shown += Qt::mightBeRichText(part) ? QTextDocumentFragment::fromHtml(part).toPlainText()
                                           : part;
        from = close;
        open = text.indexOf(QLatin1Char('['), close + 1);
    }
    shown += text.mid(from);
    for (QChar &c : shown) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t')
            || c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = QLatin1Char(' ');
    }
    return shown;
}

} // namespace

void PropertiesPage::buildAtOpening(QWidget *page)
{
    // The control list is filled at the opening, the rest of the page waits
    // until it is shown.
    buildControls(page, std::span(kControls).first(1));
    m_selector = control<QComboBox>("CboAll");
    connect(m_selector, &QComboBox::activated, this, &PropertiesPage::selectObject);
}

void PropertiesPage::build(QWidget *page)
{
    buildControls(page, std::span(kControls).subspan(1));
    buildGrid(page);
    // A form of many controls: the list scrolls instead of covering the
    // screen. Set with the page, as the list is opened only from it.
    m_selector->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    m_selector->setMaxVisibleItems(20);

    m_combo1 = control<QComboBox>("Combo1");
    m_text1 = control<QLineEdit>("Text1");
    m_indexBox = control<QLineEdit>("Text2(0)");
    m_description = control<QPlainTextEdit>("Text2(1)");
    m_increase = control<QPushButton>("SSPanel11(0)");
    m_decrease = control<QPushButton>("SSPanel11(1)");
    m_addColumn = control<QPushButton>("SSPanel11(2)");
    m_editHelp = control<QPushButton>("SSPanel10");
    m_indexLabel = control<QLabel>("Label4(3)");
    m_filter = control<QLineEdit>("txtFilter");
    // The window makes room for each caption the index controls can take.
    QStringList increase {wholeCaption(m_increase)}, decrease {wholeCaption(m_decrease)},
        label {wholeCaption(m_indexLabel)};
    for (const IndexCaptions &captions : indexCaptions()) {
        increase << selectionText(captions.increase);
        decrease << selectionText(captions.decrease);
        label << selectionText(captions.label);
    }
    m_increase->setProperty(kRoomForProperty, increase);
    m_decrease->setProperty(kRoomForProperty, decrease);
    m_indexLabel->setProperty(kRoomForProperty, label);
    m_filter->setPlaceholderText(tr("Filter"));
    m_filter->setClearButtonEnabled(true);
    m_filter->setAccessibleName(tr("Filter the properties"));
    connect(m_filter, &QLineEdit::textChanged, this, &PropertiesPage::applyFilter);
    // The description is read, not typed: Tab goes on to the next control.
    m_description->setReadOnly(true);
    m_description->setTabChangesFocus(true);

    // The value editors lie over a grid cell and write as it does.
    m_text1->setFont(m_grid->font());
    m_combo1->setFont(m_grid->font());
    m_text1->raise();
    m_combo1->raise();
    m_text1->setProperty(kTwipsProperty, QVariant()); // placed over a cell, not by the page
    m_combo1->setProperty(kTwipsProperty, QVariant());
    fitColumns();

    for (QWidget *w : {static_cast<QWidget *>(m_text1), static_cast<QWidget *>(m_combo1),
             static_cast<QWidget *>(m_combo1->lineEdit()), static_cast<QWidget *>(m_indexBox),
             static_cast<QWidget *>(m_description)})
        w->installEventFilter(this);

    // Choosing an item moves on to the grid. Opening the list also reports
    // an activation when the typed text names an item (the box finishes its
    // editing as the list takes the focus); that one must leave it open.
    connect(m_combo1, &QComboBox::activated, this, [this] {
        if (!QApplication::activePopupWidget())
            m_window.focusToGrid();
    });
    connect(m_indexBox, &QLineEdit::textChanged, this, &PropertiesPage::elementIndexEdited);
    connect(m_increase, &QPushButton::clicked, this, [this] { changeElementIndex(+1); });
    connect(m_decrease, &QPushButton::clicked, this, [this] { changeElementIndex(-1); });
    connect(m_addColumn, &QPushButton::clicked, this, [this] {
        addGridColumn(*state().targetForm, prompts());
        selectObject();
    });
    // "Edit Help": the help-list editor for the chosen combo box, modally.
    connect(m_editHelp, &QPushButton::clicked, this,
        [this] { runHelpEditor(state(), prompts(), &m_window); });
}

void PropertiesPage::buildGrid(QWidget *page)
{
    // The grid and its scroll bars: built apart from the table because their
    // own settings are many.
    m_grid = new QTableWidget(kMinimumDataRows, 3, page);
    m_grid->setObjectName(QStringLiteral("kivprop"));
    m_grid->setProperty(kTwipsProperty, QRect(75, 750, 4530, 2130));
    m_grid->setProperty(kFollowProperty, GrowsRight | GrowsDown);
    QFont gridFont = designerFont(FontSize::Small);
    gridFont.setBold(false);
    m_grid->setFont(gridFont);
    m_grid->setHorizontalHeaderLabels({tr("Property"), tr("Value"), tr("Description")});
    m_grid->horizontalHeader()->setFont(designerFont(FontSize::Small));
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setMinimumSectionSize(1);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setWordWrap(false);
    // A click on the grid first commits the open editor (the press handler),
    // then takes the focus; so the grid does not take it on its own.
    m_grid->setFocusPolicy(Qt::TabFocus);
    // Tab and Shift+Tab leave the grid; the arrows move in it.
    m_grid->setTabKeyNavigation(false);
    m_gridViewport = m_grid->viewport();
    m_gridViewport->installEventFilter(this);
    m_grid->installEventFilter(this); // a grid grown with the window fits its columns again
    connect(
        m_grid, &QTableWidget::cellClicked, this, [this](int row, int) { rowClicked(row + 1); });
    // The description pane follows the current row, whatever moved it.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (rowValid(row + 1))
            m_description->setPlainText(descriptionOf(row + 1));
    });

    m_vscroll = new QScrollBar(Qt::Vertical, page);
    m_vscroll->setObjectName(QStringLiteral("VScroll1"));
    m_vscroll->setProperty(kTwipsProperty, QRect(4605, 750, 255, 2385));
    m_vscroll->setProperty(kFollowProperty, KeepsRight | GrowsDown);
    m_vscroll->setRange(1, 94);
    m_vscroll->setValue(1);
    m_hscroll = new QScrollBar(Qt::Horizontal, page);
    m_hscroll->setObjectName(QStringLiteral("HScroll1"));
    m_hscroll->setProperty(kTwipsProperty, QRect(75, 2880, 4530, 255));
    m_hscroll->setProperty(kFollowProperty, GrowsRight | KeepsBottom);
    m_hscroll->setRange(1, 2);
    m_hscroll->setValue(1);
    // The bar reaches the last row however many rows the grid shows.
    connect(m_grid->verticalScrollBar(), &QScrollBar::rangeChanged, this,
        [this](int, int maximum) { m_vscroll->setMaximum(maximum + 1); });
    connect(m_vscroll, &QScrollBar::valueChanged, this, [this](int v) {
        if (m_grid->currentRow() >= 0)
            m_grid->setCurrentCell(m_grid->currentRow(), 1);
        m_grid->verticalScrollBar()->setValue(v - 1);
        m_grid->viewport()->update();
    });
    // The wheel scrolls the grid itself; the bar follows it.
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        const QSignalBlocker block(m_vscroll);
        m_vscroll->setValue(v + 1);
    });
    connect(m_hscroll, &QScrollBar::valueChanged, this, [this](int v) {
        // The property column stays fixed; the next visible column is the value
        // column at 1 and the description at 2.
        m_grid->setColumnHidden(1, v >= 2);
        m_window.focusToGrid();
    });
}

void PropertiesPage::loadAtOpening()
{
    // The element number starts at 0; the selector lists every control of the
    // target form, then the form itself, with none chosen.
    state().elementIndex = 0;
    listControls();
    m_selector->setCurrentIndex(-1);
    m_rows.assign(kMinimumDataRows, RowInfo {});
}

void PropertiesPage::listControls()
{
    HostForm &form = *state().targetForm;
    m_selector->clear();
    const std::vector<bool> shared = sharedNames(form);
    QStringList entries;
    entries.reserve(state().lastControlIndex + 2);
    std::vector<int> sharedEntries;
    for (int i = 0; i <= state().lastControlIndex; ++i) {
        Result<HostControl *> c = form.controlAt(i);
        if (!c)
            continue;
        if ((*c)->controlName() == "Data1") {
            if (Result<PropertyValue> db = (*c)->getProperty("DatabaseName"))
                state().currentDatabase = db->toText();
            if (Result<PropertyValue> source = (*c)->getProperty("RecordSource"))
                state().currentRecordSource = source->toText();
        }
        const bool nameShared = size_t(i) < shared.size() && shared[size_t(i)];
        if (nameShared)
            sharedEntries.push_back(int(entries.size()));
        entries.push_back(shownEntry(selectorEntry(**c, i, nameShared)));
    }
    entries.push_back(shownEntry(formSelectorEntry(form)));
    m_selector->addItems(entries); // one insertion, not one per entry
    for (const int entry : sharedEntries)
        m_selector->setItemData(entry,
            tr("Another control has this name: a saved layout changes neither of them."),
            Qt::ToolTipRole);
}

void PropertiesPage::chooseControl(int position)
{
    // The selector's entries are in position order, the form's last.
    if (position < 0 || position >= m_selector->count())
        return;
    m_selector->setCurrentIndex(position);
    selectObject();
}

void PropertiesPage::cancelEdit()
{
    if (!isBuilt())
        return;
    m_text1->hide();
    m_combo1->hide();
}

void PropertiesPage::formChanged()
{
    // An undone or remade step may have changed any value, the control list
    // included (a created control); the chosen object stays chosen.
    const bool chosen = m_selector->currentIndex() >= 0;
    const int position = state().selectedControlIndex;
    const int formEntry = m_selector->count() - 1;
    const bool formChosen = chosen && m_selector->currentIndex() == formEntry;
    {
        const QSignalBlocker block(m_selector);
        listControls();
        int entry = -1;
        if (formChosen)
            entry = m_selector->count() - 1;
        else if (chosen && position < m_selector->count() - 1)
            entry = position;
        m_selector->setCurrentIndex(entry);
    }
    if (m_selector->currentIndex() >= 0)
        selectObject();
}

void PropertiesPage::focusChanged(QWidget *old, QWidget *now)
{
    if (within(old, m_text1) && !within(now, m_text1) && m_text1->isVisible())
        commitText();
    if (within(old, m_combo1) && !within(now, m_combo1) && m_combo1->isVisible())
        commitDropdown();
    if (within(old, m_indexBox) && !within(now, m_indexBox))
        selectObject();
}

bool PropertiesPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::Resize) {
        fitColumns();
        return false;
    }
    if (watched == m_grid && event->type() == QEvent::FocusIn) {
        // Entered by the keyboard at its current row, or at its first.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        const bool keys = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
        if (keys && !rowValid(m_grid->currentRow() + 1) && rowValid(1))
            m_grid->setCurrentCell(firstShownRow(), 1);
        return false;
    }
    if (watched == m_grid && event->type() == QEvent::KeyPress)
        return gridKey(static_cast<QKeyEvent *>(event));
    if (watched == m_gridViewport && event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const int row = m_grid->rowAt(mouse->position().toPoint().y());
        if (row >= 0)
            gridPressed(row + 1);
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool editor = within(static_cast<QWidget *>(watched), m_text1)
        || within(static_cast<QWidget *>(watched), m_combo1);
    if (editor && key->key() == Qt::Key_Escape) {
        // Escape cancels the edit only; the designer stays open.
        cancelEdit();
        m_grid->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    // Enter in the value editors and the index boxes is swallowed: no line
    // break, no beep, and the box is left, which commits it.
    m_window.focusToGrid();
    return true;
}

bool PropertiesPage::rowValid(int row) const
{
    return row >= 1 && row <= int(m_rows.size()) && m_rows[size_t(row - 1)].valid;
}

std::string PropertiesPage::rowType(int row) const
{
    return row >= 1 && row <= int(m_rows.size()) ? m_rows[size_t(row - 1)].type : std::string();
}

QString PropertiesPage::valueCell(int row) const
{
    const QTableWidgetItem *item = m_grid->item(row - 1, 1);
    return item ? item->text() : QString();
}

QString PropertiesPage::nameCell(int row) const
{
    const QTableWidgetItem *item = m_grid->item(row - 1, 0);
    return item ? item->text() : QString();
}

void PropertiesPage::setValueCell(int row, const QString &text)
{
    if (row < 1 || row > m_grid->rowCount())
        return;
    QTableWidgetItem *item = m_grid->item(row - 1, 1);
    if (!item) {
        item = new QTableWidgetItem;
        m_grid->setItem(row - 1, 1, item);
    }
    const bool color = row <= int(m_rows.size()) && m_rows[size_t(row - 1)].type == "Color";
    item->setText(shownValue(nameCell(row), text, color));
    // A colour value shows its colour beside the number.
    const std::optional<QColor> swatch
        = color ? numberToColor(numberOf(toFileBytes(text))) : std::nullopt;
    item->setData(Qt::DecorationRole, swatch ? QVariant(swatchPixmap(*swatch)) : QVariant());
    if (color && !m_selecting && colorValuesWidth() > m_grid->columnWidth(1))
        fitColumns(); // a longer colour than the column was fitted to
    // Sizes and places in twips tell their pixels; every cell its row's description.
    QString tip = descriptionOf(row);
    if (isTwipsEntry(toFileBytes(nameCell(row))) && !text.trimmed().isEmpty())
        tip = tr("%1 twips = %2 pixels")
                  .arg(text.trimmed())
                  .arg(screenPixels(numberOf(toFileBytes(text))))
            + (tip.isEmpty() ? QString() : QStringLiteral("\n") + tip);
    item->setToolTip(tip);
    // A screen reader moving through the grid reads the property with its
    // value, whichever of the two cells is current.
    const QString announced = propertyAnnouncement(nameCell(row), item->text());
    for (QTableWidgetItem *cell : {m_grid->item(row - 1, 0), item})
        if (cell) {
            cell->setData(Qt::AccessibleTextRole, announced);
            cell->setData(Qt::AccessibleDescriptionRole, descriptionOf(row));
        }
}

QPixmap PropertiesPage::swatchPixmap(const QColor &color) const
{
    const int side = std::max(6, m_grid->verticalHeader()->defaultSectionSize() - 6);
    QPixmap pixmap(side, side);
    pixmap.fill(color);
    QPainter painter(&pixmap);
    painter.setPen(m_grid->palette().color(QPalette::Text));
    painter.drawRect(0, 0, side - 1, side - 1);
    return pixmap;
}

QString PropertiesPage::shownValue(const QString &name, const QString &text, bool color) const
{
    const std::string typed = toFileBytes(text);
    const std::string shown = gridDisplayValue(toFileBytes(name), color, typed);
    // A number the grid shows as its list's item shows the item's label translated.
    if (!color && shown != typed)
        return valueListLabel(shown);
    return fromFileBytes(shown);
}

QString PropertiesPage::descriptionOf(int row) const
{
    if (!rowValid(row))
        return {};
    const std::string &d = m_rows[size_t(row - 1)].description;
    return fromFileBytes(d);
}

int PropertiesPage::firstShownRow() const
{
    for (int r = 0; r < m_grid->rowCount(); ++r)
        if (!m_grid->isRowHidden(r) && rowValid(r + 1))
            return r;
    return 0;
}

void PropertiesPage::applyFilter()
{
    // Rows whose property name holds the text stay; the bar's range
    // follows the rows shown.
    const QString text = m_filter->text().trimmed();
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        const bool listed = rowValid(r + 1);
        const bool shown
            = text.isEmpty() ? true : listed && nameCell(r + 1).contains(text, Qt::CaseInsensitive);
        m_grid->setRowHidden(r, !shown);
    }
    // At once, so that VScroll1 follows before the next event.
    QMetaObject::invokeMethod(m_grid, "updateGeometries", Qt::DirectConnection);
}

bool PropertiesPage::gridKey(QKeyEvent *key)
{
    // F2, Enter or typing starts an edit of the current row, as a click does.
    const int row = m_grid->currentRow() + 1;
    const bool ctrl = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const QString typed = ctrl ? QString() : key->text();
    const bool starts = key->key() == Qt::Key_F2 || key->key() == Qt::Key_Return
        || key->key() == Qt::Key_Enter || (!typed.isEmpty() && typed.at(0).isPrint());
    if (!starts || row < 1)
        return false;
    m_clickedRow = row;
    m_clickedValue = valueCell(row);
    const bool typing
        = key->key() != Qt::Key_F2 && key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter;
    // A colour row takes a typed number (decimal or &H...&) in the text box.
    if (typing && m_rows.size() >= size_t(row) && m_rows[size_t(row - 1)].type == "Color") {
        m_combo1->clear();
        m_description->setPlainText(descriptionOf(row));
        openEditor(m_text1, row);
        m_text1->setText(typed);
        return true;
    }
    rowClicked(row);
    if (typing && m_text1->isVisible())
        m_text1->setText(typed);
    else if (typing && m_combo1->isVisible())
        m_combo1->setEditText(typed);
    return true;
}

void PropertiesPage::selectObject()
{
    if (!isBuilt())
        m_window.buildPageOf(this); // chosen from the list before the page was shown
    // Hiding the index box while it has the focus leaves it, which would
    // select again from inside this fill.
    if (m_selecting || m_selector->currentIndex() < 0 || m_selector->currentText().isEmpty())
        return;
    const QScopedValueRollback<bool> selecting(m_selecting, true);
    // The element index controls and the page's buttons show as the fill
    // asks; one that stays shown is not hidden on the way, so that the focus
    // Tab just gave it stays there.
    QWidget *const indexControls[] = {m_increase, m_decrease, m_indexBox, m_indexLabel};
    const int position = selectorPosition(toFileBytes(m_selector->currentText()));
    if (position < 0) {
        for (QWidget *w : indexControls)
            w->hide();
        m_addColumn->hide();
        m_editHelp->hide();
        return;
    }
    state().selectedControlIndex = position;

    const GridFill fill = fillGrid(*state().targetForm, state());
    const int dataRows = std::max(kMinimumDataRows, int(fill.rows.size()));
    m_grid->clearContents();
    m_grid->setRowCount(dataRows);
    m_rows.assign(size_t(dataRows), RowInfo {});
    for (size_t r = 0; r < fill.rows.size(); ++r) {
        const GridRow &row = fill.rows[r];
        const QString description = catalogueDescription(row.description);
        m_rows[r] = {true, std::string(row.type), toFileBytes(description)};
        auto *name = new QTableWidgetItem(fromFileBytes(row.name));
        name->setToolTip(description);
        m_grid->setItem(int(r), 0, name);
        setValueCell(int(r) + 1, fromFileBytes(row.value));
        auto *text = new QTableWidgetItem(description);
        text->setToolTip(description);
        m_grid->setItem(int(r), 2, text);
    }
    fitColumns();
    applyFilter();

    if (fill.indexControls) {
        m_increase->setText(selectionText(fill.index.increase));
        m_decrease->setText(selectionText(fill.index.decrease));
        m_indexLabel->setText(selectionText(fill.index.label));
        {
            const QSignalBlocker block(m_indexBox);
            m_indexBox->setText(signedDecimal(state().elementIndex));
        }
        for (QWidget *w : indexControls)
            fitCaption(w);
    }
    for (QWidget *w : indexControls)
        w->setVisible(fill.indexControls);
    m_addColumn->setVisible(fill.addColumn);
    m_editHelp->setVisible(fill.comboEdit);
}

void PropertiesPage::changeElementIndex(int delta)
{
    int next = int(state().elementIndex) + delta;
    next = std::clamp(next, 0, int(std::numeric_limits<std::int16_t>::max()));
    state().elementIndex = std::int16_t(next);
    m_indexBox->setText(signedDecimal(next));
    selectObject();
}

void PropertiesPage::elementIndexEdited(const QString &text)
{
    // The nearest whole number, held within the 16 bits the index has.
    const double value = std::nearbyint(numberOf(toFileBytes(text)));
    state().elementIndex
        = std::int16_t(std::clamp(value, double(std::numeric_limits<std::int16_t>::min()),
            double(std::numeric_limits<std::int16_t>::max())));
}

void PropertiesPage::showError(const HostError &error)
{
    prompts().messageBox(toFileBytes(tr("Error: %1%2 Sorry, can't be set at run time.")
                                         .arg(error.number())
                                         .arg(fromFileBytes(shownDescription(error)))));
}

void PropertiesPage::placeEditor(QWidget *editor, int row)
{
    // Laid over the row's value cell.
    const QRect cell = m_grid->visualRect(m_grid->model()->index(row - 1, 1));
    const QPoint topLeft = m_grid->viewport()->mapTo(editor->parentWidget(), cell.topLeft());
    editor->setGeometry(topLeft.x(), topLeft.y(), cell.width(),
        std::max(cell.height(), editor->sizeHint().height()));
}

int PropertiesPage::colorValuesWidth() const
{
    // A colour shows its swatch, its number and its &H...& form: whole, as
    // the grid's own delegate would draw them.
    QStyleOptionViewItem option;
    option.initFrom(m_grid);
    option.font = m_grid->font();
    int widest = 0;
    for (int r = 0; r < m_grid->rowCount() && r < int(m_rows.size()); ++r)
        if (m_rows[size_t(r)].type == "Color" && m_grid->item(r, 1))
            widest = std::max(widest,
                m_grid->itemDelegate()->sizeHint(option, m_grid->model()->index(r, 1)).width());
    // The size hint leaves out the margins the text is drawn within, and the grid line.
    const int textMargin
        = m_grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_grid) + 1;
    return widest ? widest + 2 * textMargin + 1 : 0;
}

void PropertiesPage::fitColumns()
{
    // Whole property names; the values take half of what is left and the
    // descriptions the rest, each at least as wide as the grid's design and
    // its heading. Rows as high as the table says, and at least as the font.
    m_grid->verticalHeader()->setDefaultSectionSize(
        std::max(designPixels(275), QFontMetrics(m_grid->font()).height() + 4));
    const QFontMetrics metrics(m_grid->font());
    const int margin = 2 * m_grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 8;
    const auto least = [&](int column, int twips) {
        const QTableWidgetItem *heading = m_grid->horizontalHeaderItem(column);
        const int text = heading
            ? QFontMetrics(m_grid->horizontalHeader()->font()).horizontalAdvance(heading->text())
            : 0;
        return std::max(designPixels(twips), text + margin);
    };
    int names = least(0, 1800);
    for (int r = 0; r < m_grid->rowCount() && m_grid->item(r, 0); ++r)
        names = std::max(names, metrics.horizontalAdvance(m_grid->item(r, 0)->text()) + margin);
    const int room = m_grid->contentsRect().width(); // the viewport follows later
    // Names too long for the room left beside the values are cut short, whole
    // in their tips, rather than pushing the values out of sight.
    const int valuesLeast = std::max(least(1, 1600), colorValuesWidth());
    names = std::min(names, std::max({room - valuesLeast, room / 3, least(0, 0)}));
    const int rest = room - names;
    const int values = std::max({least(1, 1600), rest / 2, colorValuesWidth()});
    for (int r = 0; r < m_grid->rowCount() && m_grid->item(r, 0); ++r) {
        QTableWidgetItem *name = m_grid->item(r, 0);
        const QTableWidgetItem *description = m_grid->item(r, 2);
        const QString told = description ? description->text() : QString();
        const bool cut = metrics.horizontalAdvance(name->text()) + margin > names;
        name->setToolTip(
            cut ? name->text() + (told.isEmpty() ? QString() : QLatin1Char('\n') + told) : told);
    }
    m_grid->setColumnWidth(0, names);
    m_grid->setColumnWidth(1, values);
    m_grid->setColumnWidth(2, std::max(least(2, 5000), rest - values));
    for (QWidget *editor : {static_cast<QWidget *>(m_text1), static_cast<QWidget *>(m_combo1)})
        if (editor->isVisible())
            placeEditor(editor, m_editRow);
}

void PropertiesPage::openEditor(QWidget *editor, int row)
{
    placeEditor(editor, row);
    editor->show();
    editor->raise();
    const QString value = valueCell(row);
    if (editor == m_text1) {
        m_text1->setText(value);
    } else {
        // The list opens on the item the cell shows, when it has one, and is
        // wide enough for whole names (fonts, fields) however narrow the cell.
        m_combo1->setCurrentIndex(m_combo1->findText(value));
        m_combo1->setEditText(value);
        QAbstractItemView *list = m_combo1->view();
        list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth()
            + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8);
    }
    m_editRow = row;
    m_openedValue = value;
    editor->setAccessibleName(valueEditorName(nameCell(row)));
    editor->setFocus(Qt::OtherFocusReason);
}

void PropertiesPage::rowClicked(int row)
{
    m_combo1->clear();
    m_text1->clear();
    if (!rowValid(row)) {
        prompts().messageBox(toFileBytes(tr("Sorry, this property is not valid for this control, "
                                            "therefore you can not change it")));
        return;
    }
    const RowInfo &info = m_rows[size_t(row - 1)];
    m_description->setPlainText(fromFileBytes(info.description));
    const std::string name = toFileBytes(nameCell(row));
    const std::string &type = info.type;
    HostForm &form = *state().targetForm;

    if (type == "Color" || name == "BackColor" || name == "FillColor" || name == "ForeColor") {
        const std::uint32_t initial = std::uint32_t(numberOf(toFileBytes(valueCell(row))));
        const std::optional<std::uint32_t> color = prompts().chooseColor(initial);
        if (!color)
            return; // cancelled: nothing changes
        if (Status s = commitColor(form, state(), name, *color); !s) {
            showError(s.error());
            return;
        }
        committed(row, QString::number(*color));
        return;
    }

    if (type == "Picture" || name == "DataBaseName") {
        FileDialogRequest request;
        request.fileName = toFileBytes(valueCell(row));
        const std::optional<std::string> chosen = prompts().openFile(request);
        std::error_code ec;
        std::filesystem::current_path(state().startDirectory, ec);
        if (!chosen)
            return; // cancelled: nothing changes
        if (type == "Picture") {
            QImageReader reader(fromFileBytes(*chosen));
            if (!reader.canRead()) {
                showError(errors::invalidPicture());
                return;
            }
            if (Status s = writeToChosenControl(form, state(), name, PropertyValue::text(*chosen));
                !s)
                showError(s.error());
            else
                refreshValues(row); // the picture cell keeps its text until the next fill
            return;
        }
        if (Status s = writeToChosenControl(form, state(), name, PropertyValue::text(*chosen));
            !s) {
            showError(s.error());
            return;
        }
        state().currentDatabase = *chosen;
        committed(row, fromFileBytes(*chosen));
        return;
    }

    QStringList items;
    if (name == "DataField" || name == "ColumnS(Cycle).DataField" || name == "RecordSource") {
        const QString database = fromFileBytes(state().currentDatabase);
        Result<QStringList> names = name == "RecordSource"
            ? databaseTables(database)
            : databaseFields(database, fromFileBytes(state().currentRecordSource));
        if (!names) {
            showError(names.error());
            return;
        }
        items = *names;
    } else if (name == "DataSource") {
        // A bound control names its data control: offer the form's controls
        // that open a database.
        for (int i = 0; i < form.controlCount(); ++i)
            if (Result<HostControl *> c = form.controlAt(i); c && (*c)->getProperty("RecordSource"))
                if (!items.contains(fromFileBytes((*c)->controlName())))
                    items << fromFileBytes((*c)->controlName());
    } else if (name == "Font") {
        items = QFontDatabase::families();
    } else {
        // A value list shows its labels translated; each item keeps its
        // English label, which is what is written.
        for (std::string_view item : valueList(name))
            m_combo1->addItem(
                valueListLabel(item), QString::fromLatin1(item.data(), qsizetype(item.size())));
    }
    m_combo1->addItems(items);

    QString upper = QString::fromStdString(type).toUpper();
    if (upper == QLatin1String("BOOLEAN")) {
        m_combo1->addItem(QStringLiteral("True"));
        m_combo1->addItem(QStringLiteral("False"));
        openEditor(m_combo1, row);
    } else if (upper == QLatin1String("COMBO") || name == "DataSource") {
        openEditor(m_combo1, row);
    } else {
        openEditor(m_text1, row);
    }
}

void PropertiesPage::gridPressed(int row)
{
    m_clickedRow = row;
    m_clickedValue = valueCell(row);
    if (m_text1->isVisible())
        commitText();
    if (m_combo1->isVisible())
        commitDropdown();
    m_grid->setCurrentCell(
        m_clickedRow - 1, m_grid->currentColumn() < 0 ? 1 : m_grid->currentColumn());
    setValueCell(m_clickedRow, m_clickedValue);
    m_grid->setFocus(Qt::MouseFocusReason);
}

void PropertiesPage::committed(int row, const QString &shown)
{
    // The edited cell shows what was entered; the other rows and the selector
    // entry show what the control holds now (a new FontName is the Font row's
    // family too, a new Caption is part of the entry).
    setValueCell(row, shown);
    refreshValues(row);
    if (row == m_clickedRow)
        m_clickedValue = shown; // a press on this row does not bring back the old value
}

void PropertiesPage::editorCommitted(const QString &text)
{
    committed(m_editRow, text);
    if (m_editRow != m_clickedRow && m_clickedRow > 0) {
        m_grid->setCurrentCell(m_clickedRow - 1, 1);
        setValueCell(m_clickedRow, m_clickedValue);
    }
}

void PropertiesPage::refreshValues(int keptRow)
{
    HostForm &form = *state().targetForm;
    const GridFill fill = fillGrid(form, state());
    for (int r = 1; r <= int(m_rows.size()) && m_rows[size_t(r - 1)].valid; ++r) {
        if (r == keptRow)
            continue;
        const QString name = nameCell(r);
        for (const GridRow &row : fill.rows)
            if (fromFileBytes(row.name) == name) {
                setValueCell(r, fromFileBytes(row.value));
                break;
            }
    }
    if (m_clickedRow > 0 && m_clickedRow != keptRow)
        m_clickedValue = valueCell(m_clickedRow);

    const int entry = m_selector->currentIndex();
    const int position = state().selectedControlIndex;
    if (entry < 0)
        return;
    if (position == form.controlCount()) {
        m_selector->setItemText(entry, shownEntry(formSelectorEntry(form)));
    } else if (Result<HostControl *> c = form.controlAt(position)) {
        const std::vector<bool> shared = sharedNames(form);
        const bool nameShared = size_t(position) < shared.size() && shared[size_t(position)];
        m_selector->setItemText(entry, shownEntry(selectorEntry(**c, position, nameShared)));
    }
}

void PropertiesPage::commitDropdown()
{
    if (!m_combo1->isVisible())
        return;
    const std::string name = toFileBytes(nameCell(m_editRow));
    QString shown = m_combo1->currentText();
    m_combo1->hide();
    // A translated label stands for its English item, which is written.
    const int chosen = m_combo1->findText(shown);
    QString text = chosen >= 0 && m_combo1->itemData(chosen).isValid()
        ? m_combo1->itemData(chosen).toString()
        : shown;
    // A number or a name of the entry's list stands for its item.
    if (const std::string item = enumeratedItem(name, toFileBytes(text)); !item.empty()) {
        text = fromFileBytes(item);
        shown = valueListLabel(item);
    }
    if (shown == m_openedValue || text == m_openedValue)
        return; // left without a change: nothing is written
    if (Status s = morvane::commitDropdown(
            *state().targetForm, state(), name, rowType(m_editRow), toFileBytes(text));
        !s) {
        prompts().messageBox(toFileBytes(tr("An error occured trying to set property, either not a "
                                            "valid selection or can not be set at Run Time.")));
        return;
    }
    editorCommitted(shown);
}

void PropertiesPage::commitText()
{
    if (!m_text1->isVisible())
        return;
    const QString text = m_text1->text();
    const std::string name = toFileBytes(nameCell(m_editRow));
    m_text1->hide();
    if (text == m_openedValue)
        return; // left without a change: nothing is written
    if (rowType(m_editRow) == "Color") {
        const std::optional<std::uint32_t> color = typedColor(toFileBytes(text));
        if (!color || !commitColor(*state().targetForm, state(), name, *color)) {
            prompts().messageBox(toFileBytes(tr("An error occured trying to set property, be sure "
                                                "you made a valid selection.")));
            return;
        }
        editorCommitted(QString::number(*color));
        return;
    }
    if (Status s = morvane::commitText(*state().targetForm, state(), name, toFileBytes(text)); !s) {
        prompts().messageBox(toFileBytes(tr("An error occured trying to set property, be sure "
                                            "you made a valid selection.")));
        return;
    }
    editorCommitted(text);
}

} // namespace morvane
