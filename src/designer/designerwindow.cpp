#include "designer/designerwindow.h"

#include "access/savecontroller.h"
#include "designer/databaselists.h"
#include "designer/datacommands.h"
#include "designer/propertyediting.h"
#include "files/filelayer.h"
#include "generator/generator.h"
#include "layout/valuetext.h"
#include "layout/workindicator.h"
#include "prompts/prompts.h"
#include "qthost/fileencoding.h"
#include "qthost/qtunits.h"
#include "session/designstate.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QHeaderView>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

namespace morvane {

namespace {

enum class Kind { Panel, Command, Button, Label, Edit, Memo, Combo, EditCombo, Picture };
// Large command panels, lists and labels, sample labels and small panels,
// and the regular weight of the password box.
enum class FontSize { Large, Medium, Small, Regular };

constexpr int Window = -1;
enum Page { Colors, Settings, Properties, Advanced, Tools };

constexpr unsigned NoColor = 0xFFFFFFFF;
constexpr unsigned White = 0xFFFFFF;
constexpr unsigned Yellow = 0x00FFFF; // red + 256 * green + 65536 * blue
constexpr unsigned Red = 0x0000FF;
constexpr unsigned Grey = 0x808080;
constexpr unsigned PanelFace = 0xC0C0C0;

struct ControlSpec
{
    const char *name;
    Kind kind;
    int page;
    int left, top, width, height;
    const char *text;
    bool shown;
    FontSize font;
    unsigned background = NoColor;
};

// The window's controls, in creation order (later ones lie above earlier ones).
constexpr ControlSpec kControls[] = {
    {"Label1", Kind::Label, Window, 0, 4080, 6735, 405,
        "Right-click the form to come back; Save Settings keeps your changes.", true,
        FontSize::Small, Grey},
    {"SSPanel8", Kind::Panel, Window, 4560, 3600, 2010, 435, "Save Settings", true,
        FontSize::Large},
    {"SScanc", Kind::Panel, Window, 90, 3600, 2175, 435, "Cancel ", true, FontSize::Large},
    {"Label2", Kind::Label, Window, 0, 4080, 3375, 375, "Please enter password", false,
        FontSize::Medium, Yellow},
    {"kivpass", Kind::Edit, Window, 3360, 4080, 3375, 420, "", false, FontSize::Regular, Red},

    {"Label3(0)", Kind::Label, Colors, 45, 330, 3315, 510, "Background Sample", true,
        FontSize::Small, White},
    {"Label3(1)", Kind::Label, Colors, 3345, 330, 3255, 510, "Foreground Sample", true,
        FontSize::Small, White},
    {"back", Kind::Panel, Colors, 60, 855, 3300, 495, "Entire Form", true, FontSize::Large},
    {"SSPanel2", Kind::Panel, Colors, 60, 1455, 3300, 495, "All Captions", true, FontSize::Large},
    {"SSPanel3(0)", Kind::Panel, Colors, 75, 2055, 3300, 495, "All Text Fields", true,
        FontSize::Large},
    {"SSPanel4", Kind::Panel, Colors, 3330, 855, 3300, 495, "All Captions", true, FontSize::Large},
    {"SSPanel5", Kind::Panel, Colors, 3330, 1455, 3300, 495, "All Text Fields", true,
        FontSize::Large},
    {"Image1", Kind::Picture, Colors, 3480, 2040, 3135, 1455, "", true, FontSize::Small},

    {"SSPanel7", Kind::Panel, Settings, 45, 540, 6600, 495, "Restore All Form Defaults", true,
        FontSize::Large},
    {"SSPanel9", Kind::Panel, Settings, 45, 1020, 6600, 495, "Make All Controls Visible", true,
        FontSize::Large},
    {"SSPanel1", Kind::Panel, Settings, 45, 1440, 6600, 495, "Make All Controls Moveable", true,
        FontSize::Large},
    {"SSPanel13", Kind::Panel, Settings, 45, 1920, 6600, 495, "Make All Controls Resizeable", true,
        FontSize::Large},
    {"movecom", Kind::Panel, Settings, 45, 2400, 6600, 495, "Lock All Controls In Place", true,
        FontSize::Large},

    {"CboAll", Kind::Combo, Properties, 45, 375, 6555, 360, " ", true, FontSize::Medium},
    {"Text2(1)", Kind::Memo, Properties, 0, 3120, 6615, 495, "", true, FontSize::Small},
    {"SSPanel10", Kind::Panel, Properties, 5280, 810, 1305, 375, "Edit Help", false,
        FontSize::Small},
    {"SSPanel11(2)", Kind::Panel, Properties, 5280, 1290, 1320, 375, "Add Column to Grid", false,
        FontSize::Small},
    {"Label4(3)", Kind::Label, Properties, 5160, 1710, 1170, 300, "Col/Tab:", false,
        FontSize::Medium},
    {"Text2(0)", Kind::Edit, Properties, 6120, 1695, 435, 360, "Text2", false, FontSize::Medium},
    {"SSPanel11(0)", Kind::Panel, Properties, 5280, 2160, 1305, 375, "Increase Col/Tab", false,
        FontSize::Small},
    {"SSPanel11(1)", Kind::Panel, Properties, 5280, 2760, 1305, 375, "Decrease Col/Tab", false,
        FontSize::Small},
    {"Text1", Kind::Edit, Properties, 2280, 3720, 1500, 285, "Text1", false, FontSize::Medium,
        Yellow},
    {"Combo1", Kind::EditCombo, Properties, 3000, 3720, 1560, 315, "Combo1", false,
        FontSize::Medium, Yellow},

    {"Label5(0)", Kind::Label, Advanced, 0, 360, 2295, 360, "Create New Controls", true,
        FontSize::Medium},
    {"Combo2", Kind::Combo, Advanced, 2160, 360, 1845, 315, "Available Controls", true,
        FontSize::Medium},
    {"Label5(1)", Kind::Label, Advanced, 3960, 360, 1455, 360, "Tab Name(#)", true,
        FontSize::Medium},
    {"Tabnam", Kind::Edit, Advanced, 5400, 360, 1095, 285, "", true, FontSize::Medium},
    {"SSPanel6", Kind::Panel, Advanced, 120, 840, 3180, 375, "Create New Data Base Field", true,
        FontSize::Small},
    {"SSPanel12(0)", Kind::Panel, Advanced, 3360, 840, 3180, 375, "Build Source Code", true,
        FontSize::Small},
    {"Label4(0)", Kind::Label, Advanced, 195, 1350, 2100, 300, "Field Data Type", false,
        FontSize::Medium},
    {"dbType", Kind::EditCombo, Advanced, 2370, 1350, 1815, 315, "", false, FontSize::Medium},
    {"Label4(1)", Kind::Label, Advanced, 195, 1755, 1935, 300, "New Field Name", false,
        FontSize::Medium},
    {"dbname", Kind::Edit, Advanced, 2370, 1785, 1830, 285, "", false, FontSize::Medium},
    {"Label4(2)", Kind::Label, Advanced, 1185, 2160, 750, 300, "Size", false, FontSize::Medium},
    {"dbsize", Kind::Edit, Advanced, 2370, 2205, 615, 285, "", false, FontSize::Medium},
    {"ok", Kind::Button, Advanced, 3150, 2175, 1245, 375, "Apply", false, FontSize::Medium},
    {"Label7(0)", Kind::Label, Advanced, 1440, 1320, 4995, 255, "Label7", false, FontSize::Small,
        White},
    {"Label7(1)", Kind::Label, Advanced, 1440, 1800, 4995, 255, "Label7", false, FontSize::Small,
        White},
    {"SSPanel12(1)", Kind::Panel, Advanced, 120, 2640, 6375, 375,
        "Rebuild Default Properties File for Form", true, FontSize::Small},

    {"SSPanel14(0)", Kind::Panel, Tools, 0, 480, 6615, 495, "Printer Setup", true, FontSize::Large},
    {"SSPanel14(1)", Kind::Panel, Tools, 0, 1320, 6615, 495, "Print Current Form / Screen", true,
        FontSize::Large},
    {"SSCommand1(0)", Kind::Command, Tools, 120, 2040, 2055, 495, "Add  Shortcut", true,
        FontSize::Medium},
    {"SSCommand1(1)", Kind::Command, Tools, 2280, 2040, 2055, 495, "Delete Shortcut", true,
        FontSize::Medium},
    {"SSCommand1(2)", Kind::Command, Tools, 4440, 2040, 2055, 495, "Save Changes", true,
        FontSize::Medium},
    {"Combo3", Kind::Combo, Tools, 120, 2520, 6375, 360, "Shortcut's", true, FontSize::Medium},
};

constexpr int kMinimumDataRows = 99;
constexpr int kVisibleRows = 5;
constexpr const char *kTwipsProperty = "morvaneTwips";

QColor colorOf(unsigned rgb)
{
    return numberToColor(rgb & White).value_or(QColor());
}

QFont designerFont(FontSize size)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    switch (size) {
    case FontSize::Large:
        font.setPointSizeF(12);
        font.setBold(true);
        break;
    case FontSize::Medium:
        font.setPointSizeF(9.75);
        font.setBold(true);
        break;
    case FontSize::Small:
        font.setPointSizeF(8.25);
        font.setBold(true);
        break;
    case FontSize::Regular:
        font.setPointSizeF(9.75);
        break;
    }
    return font;
}

// A caption that does not fit its widget gets a smaller font, down to a
// readable least, so that wider fallback fonts keep the window's layout.
void fitText(QWidget *widget, const QString &text, int padding)
{
    QFont font = widget->font();
    while (font.pointSizeF() > 7
        && QFontMetrics(font).horizontalAdvance(text) > widget->width() - padding)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    widget->setFont(font);
}

void setBackground(QWidget *widget, unsigned rgb)
{
    if (rgb == NoColor)
        return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colorOf(rgb));
    palette.setColor(QPalette::Base, colorOf(rgb));
    palette.setColor(QPalette::Button, colorOf(rgb));
    if (rgb == Grey || rgb == Red) {
        palette.setColor(QPalette::WindowText, Qt::white);
        palette.setColor(QPalette::Text, Qt::white);
    }
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// The decorative drawing of the Colors page: overlapping colour discs.
QPixmap colorsDrawing(QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colors[] = {QColor(220, 40, 40, 170), QColor(40, 170, 60, 170),
        QColor(40, 80, 220, 170), QColor(240, 200, 30, 170)};
    const int d = std::min(size.width() / 3, size.height() * 2 / 3);
    for (int i = 0; i < 4; ++i) {
        painter.setBrush(colors[i]);
        painter.setPen(Qt::NoPen);
        const int x = size.width() / 2 - d + (i % 2) * d * 2 / 3 - d / 6 + (i / 2) * d / 3;
        const int y = (size.height() - d) / 2 + (i / 2 ? d / 5 : -d / 5);
        painter.drawEllipse(QRect(x, y, d, d));
    }
    return pixmap;
}

QString signedDecimal(int n)
{
    return (n >= 0 ? QStringLiteral(" ") : QString()) + QString::number(n);
}

bool within(const QWidget *w, const QWidget *container)
{
    return w && container && (w == container || container->isAncestorOf(w));
}

} // namespace

int DesignerWindow::twipsToPixels(double twips)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return morvane::twipsToPixels(twips, screen ? screen->logicalDotsPerInchY() : 96.0);
}

DesignerWindow::DesignerWindow(DesignState &state, Prompts &prompts, QWidget *parent)
    : QDialog(parent)
    , m_state(state)
    , m_prompts(prompts)
{
    buildWindow();
    connect(qApp, &QApplication::focusChanged, this, &DesignerWindow::onFocusChanged);
}

DesignerWindow::~DesignerWindow()
{
    // The children die after this destructor and move the focus as they go;
    // the application's signal must not reach this half-destroyed window.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void DesignerWindow::buildWindow()
{
    setObjectName(QStringLiteral("prop"));
    setWindowTitle(QStringLiteral("Morvane"));
    setWindowIcon(QIcon(colorsDrawing(QSize(32, 32))));
    setFixedSize(twipsToPixels(6615), twipsToPixels(4500));
    setFont(designerFont(FontSize::Medium));

    m_tab = new QTabWidget(this);
    m_tab->setObjectName(QStringLiteral("SSTab1"));
    m_tab->setGeometry(0, 0, twipsToPixels(6660), twipsToPixels(4095));
    m_tab->tabBar()->setFont(designerFont(FontSize::Small));
    m_tab->tabBar()->setExpanding(true);
    m_tab->tabBar()->setDrawBase(true);
    QWidget *pages[5];
    const char *pageNames[] = {"Colors", "Settings", "Properties", "Advanced", "Tools"};
    for (int i = 0; i < 5; ++i) {
        pages[i] = new QWidget;
        m_tab->addTab(pages[i], QString::fromLatin1(pageNames[i]));
    }

    QPalette panelPalette = palette();
    panelPalette.setColor(QPalette::Button, colorOf(PanelFace));
    panelPalette.setColor(
        QPalette::ButtonText, QApplication::palette().color(QPalette::ButtonText));

    for (const ControlSpec &row : kControls) {
        QWidget *parentWidget = row.page == Window ? static_cast<QWidget *>(this) : pages[row.page];
        const QString text = QString::fromLatin1(row.text);
        QWidget *w = nullptr;
        switch (row.kind) {
        case Kind::Panel:
        case Kind::Command:
        case Kind::Button: {
            auto *b = new QPushButton(text, parentWidget);
            b->setAutoDefault(false);
            if (row.kind == Kind::Panel) {
                // A panel reacts to clicks but never takes the focus from an
                // edit box, so leaving a box is never a side effect of a click.
                b->setFocusPolicy(Qt::TabFocus);
                b->setPalette(panelPalette);
            }
            w = b;
            break;
        }
        case Kind::Label: {
            auto *l = new QLabel(text, parentWidget);
            l->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
            l->setIndent(3);
            w = l;
            break;
        }
        case Kind::Edit: {
            auto *e = new QLineEdit(text, parentWidget);
            w = e;
            break;
        }
        case Kind::Memo: {
            auto *m = new QPlainTextEdit(text, parentWidget);
            m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            w = m;
            break;
        }
        case Kind::Combo:
        case Kind::EditCombo: {
            auto *c = new QComboBox(parentWidget);
            if (row.kind == Kind::EditCombo) {
                c->setEditable(true);
                c->setInsertPolicy(QComboBox::NoInsert);
                c->setEditText(text);
            } else {
                c->setPlaceholderText(text);
            }
            w = c;
            break;
        }
        case Kind::Picture: {
            auto *p = new QLabel(parentWidget);
            p->setAlignment(Qt::AlignCenter);
            p->setPixmap(colorsDrawing(QSize(twipsToPixels(row.width), twipsToPixels(row.height))));
            w = p;
            break;
        }
        }
        w->setObjectName(QString::fromLatin1(row.name));
        w->setFont(designerFont(row.font));
        setBackground(w, row.background);
        const QRect twips(row.left, row.top, row.width, row.height);
        w->setProperty(kTwipsProperty, twips);
        w->setGeometry(twipsToPixels(twips.x()), twipsToPixels(twips.y()),
            twipsToPixels(twips.width()), twipsToPixels(twips.height()));
        if (row.kind == Kind::Panel || row.kind == Kind::Command || row.kind == Kind::Button)
            fitText(w, text, 8);
        else if (row.kind == Kind::Label)
            fitText(w, text, 6);
        else if (row.kind == Kind::Combo)
            fitText(w, text, 28); // room for the arrow
        w->setVisible(row.shown);
    }

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setGeometry(0, twipsToPixels(4080), twipsToPixels(3375), twipsToPixels(375));
    m_progress->setTextVisible(false);
    m_progress->hide();

    // The grid and its scroll bars: built apart from the table because their
    // own settings are many.
    m_grid = new QTableWidget(kMinimumDataRows, 3, pages[Properties]);
    m_grid->setObjectName(QStringLiteral("kivprop"));
    m_grid->setProperty(kTwipsProperty, QRect(75, 720, 4860, 2175));
    QFont gridFont = designerFont(FontSize::Small);
    gridFont.setBold(false);
    m_grid->setFont(gridFont);
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("Property"), QStringLiteral("Value"), QStringLiteral("Description")});
    m_grid->horizontalHeader()->setFont(designerFont(FontSize::Small));
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(twipsToPixels(275));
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
    m_grid->viewport()->installEventFilter(this);
    connect(
        m_grid, &QTableWidget::cellClicked, this, [this](int row, int) { rowClicked(row + 1); });

    m_vscroll = new QScrollBar(Qt::Vertical, pages[Properties]);
    m_vscroll->setObjectName(QStringLiteral("VScroll1"));
    m_vscroll->setProperty(kTwipsProperty, QRect(4920, 720, 255, 2415));
    m_vscroll->setRange(1, 94);
    m_vscroll->setValue(1);
    m_hscroll = new QScrollBar(Qt::Horizontal, pages[Properties]);
    m_hscroll->setObjectName(QStringLiteral("HScroll1"));
    m_hscroll->setProperty(kTwipsProperty, QRect(0, 2880, 4935, 255));
    m_hscroll->setRange(1, 2);
    m_hscroll->setValue(1);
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
        focusToGrid();
    });

    m_selector = findChild<QComboBox *>(QStringLiteral("CboAll"));
    m_combo1 = findChild<QComboBox *>(QStringLiteral("Combo1"));
    m_text1 = findChild<QLineEdit *>(QStringLiteral("Text1"));
    m_indexBox = findChild<QLineEdit *>(QStringLiteral("Text2(0)"));
    m_description = findChild<QPlainTextEdit *>(QStringLiteral("Text2(1)"));
    m_password = findChild<QLineEdit *>(QStringLiteral("kivpass"));
    m_passwordLabel = findChild<QLabel *>(QStringLiteral("Label2"));
    m_increase = findChild<QPushButton *>(QStringLiteral("SSPanel11(0)"));
    m_decrease = findChild<QPushButton *>(QStringLiteral("SSPanel11(1)"));
    m_addColumn = findChild<QPushButton *>(QStringLiteral("SSPanel11(2)"));
    m_editHelp = findChild<QPushButton *>(QStringLiteral("SSPanel10"));
    m_indexLabel = findChild<QLabel *>(QStringLiteral("Label4(3)"));

    m_password->setEchoMode(QLineEdit::Password);
    // The value editors lie over a grid cell and write as it does.
    m_text1->setFont(m_grid->font());
    m_combo1->setFont(m_grid->font());
    m_text1->raise();
    m_combo1->raise();
    m_grid->setColumnWidth(0, twipsToPixels(1800));
    m_grid->setColumnWidth(1, twipsToPixels(1600));
    m_grid->setColumnWidth(2, twipsToPixels(5000));

    for (QWidget *w : {static_cast<QWidget *>(m_text1), static_cast<QWidget *>(m_combo1),
             static_cast<QWidget *>(m_combo1->lineEdit()), static_cast<QWidget *>(m_indexBox),
             static_cast<QWidget *>(m_description), static_cast<QWidget *>(m_password)})
        w->installEventFilter(this);

    connect(findChild<QPushButton *>(QStringLiteral("SSPanel8")), &QPushButton::clicked, this,
        &DesignerWindow::showPasswordPrompt);
    connect(findChild<QPushButton *>(QStringLiteral("SScanc")), &QPushButton::clicked, this,
        &DesignerWindow::cancelClicked);
    connect(
        findChild<QPushButton *>(QStringLiteral("SSPanel7")), &QPushButton::clicked, this, [this] {
            m_state.restoreRequest = RestoreDefaultRequest;
            showPasswordPrompt();
        });
    connect(findChild<QPushButton *>(QStringLiteral("SSPanel12(1)")), &QPushButton::clicked, this,
        [this] {
            m_state.saveMode = BuildDefaultMode;
            showPasswordPrompt();
        });
    connect(findChild<QPushButton *>(QStringLiteral("SSPanel12(0)")), &QPushButton::clicked, this,
        &DesignerWindow::buildSourceCode);
    connect(findChild<QPushButton *>(QStringLiteral("ok")), &QPushButton::clicked, this,
        &DesignerWindow::okClicked);
    connect(m_selector, &QComboBox::activated, this, &DesignerWindow::selectObject);
    connect(m_combo1, &QComboBox::activated, this, &DesignerWindow::focusToGrid);
    connect(m_indexBox, &QLineEdit::textChanged, this, &DesignerWindow::elementIndexEdited);
    connect(m_increase, &QPushButton::clicked, this, [this] { changeElementIndex(+1); });
    connect(m_decrease, &QPushButton::clicked, this, [this] { changeElementIndex(-1); });
    connect(m_addColumn, &QPushButton::clicked, this, [this] {
        addGridColumn(*m_state.targetForm, m_prompts);
        selectObject();
    });
    connect(findChild<QPushButton *>(QStringLiteral("SSPanel6")), &QPushButton::clicked, this,
        [this] { showNewFieldControls(this, m_state, m_prompts); });
    connect(findChild<QComboBox *>(QStringLiteral("dbType")), &QComboBox::activated, this,
        [this] { fieldTypeChosen(this); });

    m_tab->setCurrentIndex(Colors);
}

void DesignerWindow::placePageControls()
{
    // Page controls are placed in twips from the tab strip's corner, as the
    // tables give them, whatever height this style gives the tabs.
    for (int i = 0; i < m_tab->count(); ++i) {
        QWidget *page = m_tab->widget(i);
        const QPoint origin = page->mapTo(m_tab, QPoint(0, 0));
        for (QWidget *w : page->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            const QVariant twips = w->property(kTwipsProperty);
            if (!twips.isValid())
                continue;
            const QRect t = twips.toRect();
            // The first row of controls keeps clear of taller tabs.
            const int top = std::max(twipsToPixels(t.y()) - origin.y(), 2);
            w->setGeometry(twipsToPixels(t.x()) - origin.x(), top, twipsToPixels(t.width()),
                twipsToPixels(t.height()));
        }
    }
}

void DesignerWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    placePageControls();
    // The tab strip takes the focus first (load), and its focus runs the
    // defaults check; a window that is never activated gets it all the same.
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && !isActiveWindow())
            defaultsCheck();
    });
}

void DesignerWindow::load()
{
    HostForm &form = *m_state.targetForm;
    m_state.moveModeOn = DesignState::False;
    m_state.resizeModeOn = DesignState::False;
    m_state.startDirectory = std::filesystem::current_path().string();
    m_state.lastControlIndex = form.controlCount() - 1;

    // The shortcut list, from the shortcut file whatever the case of its name.
    auto *shortcuts = findChild<QComboBox *>(QStringLiteral("Combo3"));
    const QStringList files = QDir::current().entryList(QDir::Files);
    for (const QString &name : files) {
        if (name.compare(QStringLiteral("MORV.ini"), Qt::CaseInsensitive) != 0)
            continue;
        QFile file(name);
        if (file.open(QIODevice::ReadOnly)) {
            while (!file.atEnd()) {
                QByteArray line = file.readLine();
                while (line.endsWith('\n') || line.endsWith('\r'))
                    line.chop(1);
                shortcuts->addItem(
                    fromFileBytes(std::string_view(line.constData(), size_t(line.size()))));
            }
        }
        break;
    }

    m_selector->clear();
    for (int i = 0; i <= m_state.lastControlIndex; ++i)
        if (Result<HostControl *> c = form.controlAt(i))
            (void)(*c)->setProperty("DragMode", PropertyValue::integer(0));

    auto *rebuild = findChild<QPushButton *>(QStringLiteral("SSPanel12(1)"));
    rebuild->setText(rebuild->text() + QLatin1Char(':') + fromFileBytes(form.formName()));
    fitText(rebuild, rebuild->text(), 8);

    m_state.elementIndex = 0;
    auto *sample = findChild<QLabel *>(QStringLiteral("Label3(0)"));
    QPalette samplePalette = sample->palette();
    if (Result<PropertyValue> back = form.getProperty("BackColor"))
        samplePalette.setColor(
            QPalette::Window, colorOf(unsigned(numberOf(back->toText())) & White));
    if (Result<PropertyValue> fore = form.getProperty("ForeColor"))
        samplePalette.setColor(
            QPalette::WindowText, colorOf(unsigned(numberOf(fore->toText())) & White));
    sample->setPalette(samplePalette);

    // Take the move or resize reminder off the form's caption.
    if (Result<PropertyValue> caption = form.getProperty("Caption")) {
        const std::string text = caption->toText();
        const size_t open = text.find('('), close = text.find(')');
        if (open != std::string::npos && close != std::string::npos && close > open)
            (void)form.setProperty(
                "Caption", PropertyValue::text(text.substr(open + 1, close - open - 1)));
    }

    fillFieldTypes(this);
    auto *arrays = findChild<QComboBox *>(QStringLiteral("Combo2"));
    for (int i = 0; i <= m_state.lastControlIndex; ++i)
        if (Result<HostControl *> c = form.controlAt(i))
            if (Result<int> index = (*c)->controlIndex(); index && *index == 0)
                arrays->addItem(fromFileBytes((*c)->controlName()));

    for (int i = 0; i <= m_state.lastControlIndex; ++i) {
        Result<HostControl *> c = form.controlAt(i);
        if (!c)
            continue;
        if ((*c)->controlName() == "Data1") {
            if (Result<PropertyValue> db = (*c)->getProperty("DatabaseName"))
                m_state.currentDatabase = db->toText();
            if (Result<PropertyValue> source = (*c)->getProperty("RecordSource"))
                m_state.currentRecordSource = source->toText();
        }
        m_selector->addItem(fromFileBytes(selectorEntry(**c, i)));
    }
    m_selector->addItem(fromFileBytes(formSelectorEntry(form)));
    m_selector->setCurrentIndex(-1);
    m_rows.assign(kMinimumDataRows, RowInfo {});
    m_tab->tabBar()->setFocus(Qt::OtherFocusReason);
}

bool DesignerWindow::rowValid(int row) const
{
    return row >= 1 && row <= int(m_rows.size()) && m_rows[size_t(row - 1)].valid;
}

std::string DesignerWindow::rowType(int row) const
{
    return row >= 1 && row <= int(m_rows.size()) ? m_rows[size_t(row - 1)].type : std::string();
}

QString DesignerWindow::valueCell(int row) const
{
    const QTableWidgetItem *item = m_grid->item(row - 1, 1);
    return item ? item->text() : QString();
}

QString DesignerWindow::nameCell(int row) const
{
    const QTableWidgetItem *item = m_grid->item(row - 1, 0);
    return item ? item->text() : QString();
}

void DesignerWindow::setValueCell(int row, const QString &text)
{
    if (row < 1 || row > m_grid->rowCount())
        return;
    m_grid->setItem(row - 1, 1, new QTableWidgetItem(text));
}

void DesignerWindow::focusToGrid()
{
    // The grid lies on the Properties page; from another page the focus goes
    // to the tab strip, which leaves the edit box all the same.
    if (m_grid->isVisible())
        m_grid->setFocus(Qt::OtherFocusReason);
    else
        m_tab->tabBar()->setFocus(Qt::OtherFocusReason);
}

bool DesignerWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const int row = m_grid->rowAt(mouse->position().toPoint().y());
        if (row >= 0)
            gridPressed(row + 1);
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return QDialog::eventFilter(watched, event);
    if (watched == m_password) {
        // Enter or Ctrl+Enter ends the entry; the box itself ignores the key.
        focusToGrid();
        return false;
    }
    // Enter in the value editors and the index boxes is swallowed: no line
    // break, no beep, and the box is left, which commits it.
    focusToGrid();
    return true;
}

void DesignerWindow::onFocusChanged(QWidget *old, QWidget *now)
{
    if (!now || now->window() != this || m_closing)
        return;
    if (within(old, m_text1) && !within(now, m_text1) && m_text1->isVisible())
        commitText();
    if (within(old, m_combo1) && !within(now, m_combo1) && m_combo1->isVisible())
        commitDropdown();
    if (within(old, m_indexBox) && !within(now, m_indexBox))
        selectObject();
    if (within(old, m_password) && !within(now, m_password) && m_password->isVisible())
        passwordCheck();
    if (!m_closing && within(now, m_tab->tabBar()) && !within(old, m_tab->tabBar()))
        defaultsCheck();
}

void DesignerWindow::defaultsCheck()
{
    if (m_closing)
        return;
    QFile defaults(fromFileBytes(m_state.targetForm->formName() + ".def"));
    if (defaults.open(QIODevice::ReadOnly))
        return;
    m_state.saveMode = BuildDefaultMode;
    passwordCheck();
}

void DesignerWindow::showPasswordPrompt()
{
    m_passwordLabel->show();
    m_password->show();
    m_password->raise();
    m_passwordLabel->raise();
    m_password->setFocus(Qt::OtherFocusReason);
}

void DesignerWindow::cancelClicked()
{
    m_prompts.messageBox("Changes have not been saved.");
    m_state.restoreRequest.clear();
    m_closing = true;
    QDialog::done(QDialog::Rejected);
}

void DesignerWindow::reject()
{
    // The window's close button and Escape leave as Cancel does.
    if (!m_closing)
        cancelClicked();
}

void DesignerWindow::selectObject()
{
    // Hiding the index box while it has the focus leaves it, which would
    // select again from inside this fill.
    if (m_selecting || m_selector->currentIndex() < 0 || m_selector->currentText().isEmpty())
        return;
    const QScopedValueRollback<bool> selecting(m_selecting, true);
    for (QWidget *w : {static_cast<QWidget *>(m_increase), static_cast<QWidget *>(m_decrease),
             static_cast<QWidget *>(m_addColumn), static_cast<QWidget *>(m_indexBox),
             static_cast<QWidget *>(m_indexLabel), static_cast<QWidget *>(m_editHelp)})
        w->hide();
    const int position = selectorPosition(toFileBytes(m_selector->currentText()));
    if (position < 0)
        return;
    m_state.selectedControlIndex = position;

    const GridFill fill = fillGrid(*m_state.targetForm, m_state);
    const int dataRows = std::max(kMinimumDataRows, int(fill.rows.size()));
    m_grid->clearContents();
    m_grid->setRowCount(dataRows);
    m_rows.assign(size_t(dataRows), RowInfo {});
    for (size_t r = 0; r < fill.rows.size(); ++r) {
        const GridRow &row = fill.rows[r];
        m_grid->setItem(int(r), 0, new QTableWidgetItem(fromFileBytes(row.name)));
        m_grid->setItem(int(r), 1, new QTableWidgetItem(fromFileBytes(row.value)));
        m_grid->setItem(int(r), 2,
            new QTableWidgetItem(
                QString::fromUtf8(row.description.data(), qsizetype(row.description.size()))));
        m_rows[r] = {true, std::string(row.type), std::string(row.description)};
    }
    m_vscroll->setMaximum(std::max(1, dataRows - kVisibleRows));

    if (fill.indexControls) {
        m_increase->setText(QString::fromLatin1(
            fill.increaseCaption.data(), qsizetype(fill.increaseCaption.size())));
        m_decrease->setText(QString::fromLatin1(
            fill.decreaseCaption.data(), qsizetype(fill.decreaseCaption.size())));
        m_indexLabel->setText(
            QString::fromLatin1(fill.indexLabel.data(), qsizetype(fill.indexLabel.size())));
        {
            const QSignalBlocker block(m_indexBox);
            m_indexBox->setText(signedDecimal(m_state.elementIndex));
        }
        for (QWidget *w : {static_cast<QWidget *>(m_increase), static_cast<QWidget *>(m_decrease),
                 static_cast<QWidget *>(m_indexBox), static_cast<QWidget *>(m_indexLabel)})
            w->show();
    }
    if (fill.addColumn)
        m_addColumn->show();
    if (fill.comboEdit)
        m_editHelp->show();
}

void DesignerWindow::changeElementIndex(int delta)
{
    int next = int(m_state.elementIndex) + delta;
    next = std::clamp(next, 0, int(std::numeric_limits<std::int16_t>::max()));
    m_state.elementIndex = std::int16_t(next);
    m_indexBox->setText(signedDecimal(next));
    selectObject();
}

void DesignerWindow::elementIndexEdited(const QString &text)
{
    // The nearest whole number, held within the 16 bits the index has.
    const double value = std::nearbyint(numberOf(toFileBytes(text)));
    m_state.elementIndex
        = std::int16_t(std::clamp(value, double(std::numeric_limits<std::int16_t>::min()),
            double(std::numeric_limits<std::int16_t>::max())));
}

void DesignerWindow::showError(const HostError &error)
{
    m_prompts.messageBox("Error: " + std::to_string(error.number())
        + std::string(error.description()) + " Sorry, can't be set at run time.");
}

void DesignerWindow::openEditor(QWidget *editor, int row)
{
    // Laid over the row's value cell.
    const QRect cell = m_grid->visualRect(m_grid->model()->index(row - 1, 1));
    const QPoint topLeft = m_grid->viewport()->mapTo(editor->parentWidget(), cell.topLeft());
    editor->setGeometry(topLeft.x(), topLeft.y(), cell.width(),
        std::max(cell.height(), editor->sizeHint().height()));
    editor->show();
    editor->raise();
    const QString value = valueCell(row);
    if (editor == m_text1)
        m_text1->setText(value);
    else
        m_combo1->setEditText(value);
    m_editRow = row;
    editor->setFocus(Qt::OtherFocusReason);
}

void DesignerWindow::rowClicked(int row)
{
    m_combo1->clear();
    m_text1->clear();
    if (!rowValid(row)) {
        m_prompts.messageBox(
            "Sorry, this property is not valid for this control, therefore you can "
            "not change it");
        return;
    }
    const RowInfo &info = m_rows[size_t(row - 1)];
    m_description->setPlainText(
        QString::fromUtf8(info.description.data(), qsizetype(info.description.size())));
    const std::string name = toFileBytes(nameCell(row));
    const std::string &type = info.type;
    HostForm &form = *m_state.targetForm;

    if (type == "Color" || name == "BackColor" || name == "FillColor" || name == "ForeColor") {
        const std::uint32_t initial = std::uint32_t(numberOf(toFileBytes(valueCell(row))));
        const std::optional<std::uint32_t> color = m_prompts.chooseColor(initial);
        if (!color)
            return; // cancelled: nothing changes
        if (Status s = commitColor(form, m_state, name, *color); !s) {
            showError(s.error());
            return;
        }
        setValueCell(row, QString::number(*color));
        return;
    }

    if (type == "Picture" || name == "DataBaseName") {
        FileDialogRequest request;
        request.fileName = toFileBytes(valueCell(row));
        const std::optional<std::string> chosen = m_prompts.openFile(request);
        std::error_code ec;
        std::filesystem::current_path(m_state.startDirectory, ec);
        if (!chosen)
            return; // cancelled: nothing changes
        if (type == "Picture") {
            QImageReader reader(fromFileBytes(*chosen));
            if (!reader.canRead()) {
                showError(HostError(481, "Invalid picture"));
                return;
            }
            if (Status s = writeToChosenControl(form, m_state, name, PropertyValue::text(*chosen));
                !s)
                showError(s.error());
            return;
        }
        if (Status s = writeToChosenControl(form, m_state, name, PropertyValue::text(*chosen));
            !s) {
            showError(s.error());
            return;
        }
        m_state.currentDatabase = *chosen;
        setValueCell(row, fromFileBytes(*chosen));
        return;
    }

    QStringList items;
    if (name == "DataField" || name == "ColumnS(Cycle).DataField" || name == "RecordSource") {
        const QString database = fromFileBytes(m_state.currentDatabase);
        Result<QStringList> names = name == "RecordSource"
            ? databaseTables(database)
            : databaseFields(database, fromFileBytes(m_state.currentRecordSource));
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
        for (std::string_view item : valueList(name))
            items << QString::fromLatin1(item.data(), qsizetype(item.size()));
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

void DesignerWindow::gridPressed(int row)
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

void DesignerWindow::commitDropdown()
{
    if (!m_combo1->isVisible())
        return;
    const std::string name = toFileBytes(nameCell(m_editRow));
    const QString text = m_combo1->currentText();
    m_combo1->hide();
    if (Status s = morvane::commitDropdown(
            *m_state.targetForm, m_state, name, rowType(m_editRow), toFileBytes(text));
        !s) {
        m_prompts.messageBox(
            "An error occured trying to set property, either not a valid selection "
            "or can not be set at Run Time.");
        return;
    }
    setValueCell(m_editRow, text);
    if (m_editRow != m_clickedRow && m_clickedRow > 0) {
        m_grid->setCurrentCell(m_clickedRow - 1, 1);
        setValueCell(m_clickedRow, m_clickedValue);
    }
}

void DesignerWindow::commitText()
{
    if (!m_text1->isVisible())
        return;
    const QString text = m_text1->text();
    const std::string name = toFileBytes(nameCell(m_editRow));
    m_text1->hide();
    if (Status s = morvane::commitText(*m_state.targetForm, m_state, name, toFileBytes(text)); !s) {
        m_prompts.messageBox("An error occured trying to set property, be sure you made a valid "
                             "selection.");
        return;
    }
    setValueCell(m_editRow, text);
    if (m_editRow != m_clickedRow && m_clickedRow > 0) {
        m_grid->setCurrentCell(m_clickedRow - 1, 1);
        setValueCell(m_clickedRow, m_clickedValue);
    }
}

namespace {

// The save engine's progress and pointer on this window: the progress bar
// repaints at once, as the dump runs inside the handler.
class WindowIndicator : public WorkIndicator
{
public:
    WindowIndicator(QWidget &window, QProgressBar &bar)
        : m_window(window)
        , m_bar(bar)
    {
    }
    void showProgress(int minimum, int maximum) override
    {
        m_bar.setRange(minimum, std::max(minimum, maximum));
        m_bar.setValue(minimum);
        m_bar.show();
        m_bar.raise();
        m_bar.repaint();
    }
    void setProgress(int value) override
    {
        const int span = std::max(1, m_bar.maximum() - m_bar.minimum());
        const bool step = (value - m_bar.minimum()) * 100 / span != m_shownPercent;
        m_bar.setValue(value);
        if (step) {
            m_shownPercent = (value - m_bar.minimum()) * 100 / span;
            m_bar.repaint();
        }
    }
    void hideProgress() override { m_bar.hide(); }
    void setBusy(bool busy) override
    {
        if (busy)
            m_window.setCursor(Qt::WaitCursor);
        else
            m_window.unsetCursor();
    }

private:
    QWidget &m_window;
    QProgressBar &m_bar;
    int m_shownPercent = -1;
};

} // namespace

void DesignerWindow::passwordCheck()
{
    // Hiding the password box while it has the focus leaves it again.
    if (m_checking || m_closing)
        return;
    const QScopedValueRollback<bool> checking(m_checking, true);
    WindowIndicator indicator(*this, *m_progress);
    PromptStrip strip;
    strip.clearEntry = [this] { m_password->clear(); };
    strip.hidePrompt = [this] {
        m_passwordLabel->hide();
        m_password->hide();
    };
    strip.closeWindow = [this] {
        m_closing = true;
        QDialog::done(QDialog::Accepted);
    };
    SaveController controller(m_state, m_prompts, indicator, std::move(strip), defaultFileLayer());
    std::string entry = toFileBytes(m_password->text());
    m_password->clear();
    (void)controller.run(entry);
}

} // namespace morvane

namespace morvane {

void DesignerWindow::buildSourceCode()
{
    for (const char *name : {"Label4(0)", "Label4(1)", "ok", "dbType", "dbname"})
        if (auto *w = findChild<QWidget *>(QString::fromLatin1(name)))
            w->hide();
    const GeneratorFiles files = askGeneratorFiles(m_prompts);
    auto *description = findChild<QLabel *>(QStringLiteral("Label7(0)"));
    auto *templ = findChild<QLabel *>(QStringLiteral("Label7(1)"));
    description->setText(fromFileBytes(files.descriptionFile));
    templ->setText(fromFileBytes(files.templateFile));
    description->show();
    templ->show();
    findChild<QWidget *>(QStringLiteral("ok"))->show();
}

void DesignerWindow::okClicked()
{
    auto *description = findChild<QLabel *>(QStringLiteral("Label7(0)"));
    // With the generator's file names hidden, Apply belongs to the new database field.
    if (description->isHidden()) {
        if (applyNewField(this, *m_state.targetForm, m_state, m_prompts)) {
            m_closing = true;
            QDialog::done(QDialog::Accepted);
        }
        return;
    }
    GeneratorRequest request;
    request.descriptionFile = toFileBytes(description->text());
    request.templateFile = toFileBytes(findChild<QLabel *>(QStringLiteral("Label7(1)"))->text());
    request.directory = m_state.startDirectory;
    request.setMousePointer = [this](int pointer) {
        if (pointer == 11)
            setCursor(Qt::WaitCursor);
        else
            unsetCursor();
    };
    (void)generateSource(request, m_prompts, SystemClock());
}

} // namespace morvane
