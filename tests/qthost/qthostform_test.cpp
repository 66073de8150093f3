/*
 * Tests the adapter that presents a tree of Qt widgets as a form with named controls. A typical
 * test builds an OrderForm, wraps its window in a QtHostForm and writes through the host
 * interface. It then checks both the value read back and the widget itself, so an error that
 * cancels out in both directions still shows. Failures are compared by error number, which tells a
 * wrong type from a value out of range. File encoding, drag runner and print file outlive a single
 * form, so tests that change them put them back.
 */
#include "qthost/fileencoding.h"
#include "qthost/qthostform.h"
#include "qthost/qtunits.h"
#include "settings/settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDrag>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace morvane;
using P = PropertyValue;

namespace {

// A widget a host wrote itself: it takes part through its Q_PROPERTYs.
class Gauge : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int Level READ level WRITE setLevel)
    Q_PROPERTY(QString Unit READ unit WRITE setUnit)
    Q_PROPERTY(int Peak READ level)

public:
    using QWidget::QWidget;
    // Serves both Level and Peak. Peak has no WRITE, so setting it must fail as read-only although
    // the same number changes through Level.
    int level() const { return m_level; }
    void setLevel(int v) { m_level = v; }
    QString unit() const { return m_unit; }
    void setUnit(const QString &u) { m_unit = u; }

private:
    // The design value the tests count on: Level reads 3 before a set and must be 3 again after an
    // unload.
    int m_level = 3;
    QString m_unit = "bar";
};

// Makes a child of parent, which then owns and deletes it, and names it, since the host finds
// controls by object name. At 96 dpi the default rectangle lies 450 twips from the left and top
// and is 1500 wide and 300 high.
template <typename T> T *make(QWidget *parent, const char *name, QRect geometry = {30, 30, 100, 20})
{
    auto *w = new T(parent);
    w->setObjectName(name);
    w->setGeometry(geometry);
    return w;
}

// A small order form built in code: one of each kind the adapter maps.
struct OrderForm
{
    // Owns the other widgets through Qt's parent chain, so the plain pointers below are good only
    // while the window lives. Tests declare the OrderForm before the QtHostForm, so that the
    // adapter is destroyed first.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QLabel *label;
    QLineEdit *text0;
    QPushButton *button;
    QCheckBox *check;
    QRadioButton *option;
    QComboBox *combo;
    QListWidget *list;
    QTabWidget *tabs;
    // Lies on the second tab page, which is not in front, so it is not visible on screen even when
    // the window is shown.
    QLineEdit *onPage;
    QTableWidget *grid;
    QScrollBar *scroll;
    Gauge *gauge;

    // The tests expect the controls in this order of creation. A widget added in the middle shifts
    // the expected name list and, if it takes focus, the tab order.
    OrderForm()
    {
        window->setObjectName("frmOrders");
        window->setWindowTitle("Orders");
        window->resize(600, 400);
        label = make<QLabel>(window.get(), "Label1");
        label->setText("Customer");
        text0 = make<QLineEdit>(window.get(), "Text1_0");
        // The Index property makes Text1_0 element 0 of a control array that the host calls Text1.
        text0->setProperty("Index", 0);
        // Gives the tests a control whose own Visible is False, and an element 0 whose loaded copy
        // must be hidden too.
        text0->hide();
        button = make<QPushButton>(window.get(), "Command1");
        check = make<QCheckBox>(window.get(), "Check1");
        option = make<QRadioButton>(window.get(), "Option1");
        combo = make<QComboBox>(window.get(), "Combo1");
        // The colour and drag tests reach into lineEdit(), which is null for a box that is not
        // editable.
        combo->setEditable(true);
        list = make<QListWidget>(window.get(), "List1");
        tabs = make<QTabWidget>(window.get(), "SSTab1", {10, 200, 300, 150});
        // addTab hands the page to the tab widget, so no parent is given here. The pages have
        // object names, yet they must not turn up as controls; only what lies on them does.
        auto *page0 = new QWidget;
        page0->setObjectName("tab");
        tabs->addTab(page0, "General");
        auto *page1 = new QWidget;
        page1->setObjectName("tab_2");
        tabs->addTab(page1, "Notes");
        onPage = make<QLineEdit>(page1, "Text2");
        grid = make<QTableWidget>(window.get(), "TDBGrid1", {320, 200, 260, 150});
        // The columns must exist before the labels are set, because setHorizontalHeaderLabels
        // fills only columns that are there.
        grid->setColumnCount(3);
        grid->setRowCount(2);
        grid->setHorizontalHeaderLabels({"Item", "Qty", "Price"});
        scroll = make<QScrollBar>(window.get(), "HScroll1");
        scroll->setOrientation(Qt::Horizontal);
        // The upper end decides the range test: a Value of 42 is taken and 101 is refused.
        scroll->setRange(0, 100);
        gauge = make<Gauge>(window.get(), "Gauge1");
    }
};

// Without an index the name alone is enough, even for an array element: "Text1" gives element 0.
// EXPECT is used because a gtest ASSERT cannot stand in a function that returns a value.
HostControl &control(QtHostForm &form, std::string_view name, std::optional<int> index = {})
{
    QtHostControl *c = form.find(name, index);
    EXPECT_NE(c, nullptr) << name;
    return *c;
}

// A failed read is reported with the property's name and the error text, and the test goes on with
// an empty P.
P get(HostControl &c, std::string_view name)
{
    auto v = c.getProperty(name);
    EXPECT_TRUE(v.has_value()) << name << ": " << (v ? "" : std::string(v.error().description()));
    return v ? v.value() : P();
}

} // namespace

// A twip is 1/1440 inch, so pixels are twips * dpi / 1440, rounded to the nearest. At 96 dpi a
// pixel is 15 twips: 7 twips (0.47) give 0 and 8 (0.53) give 1. Negative positions work the same
// way, -75000 giving -5000.
TEST(QtUnits, TwipsAndColours)
{
    struct Row
    {
        double dpi;
        double twips;
        int pixels;
    } rows[] = {
        {96, 1440, 96},
        {96, 15, 1},
        {96, 7, 0},
        {96, 8, 1},
        {120, 1440, 120},
        {144, 100, 10},
        {96, -75000, -5000},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(::testing::Message() << r.dpi << " dpi, " << r.twips << " twips");
        EXPECT_EQ(twipsToPixels(r.twips, r.dpi), r.pixels);
    }
    EXPECT_EQ(pixelsToTwips(100, 96), 1500);
    // At 120 dpi a pixel is 1440 / 120 = 12 twips, so 7 pixels are 84.
    EXPECT_EQ(pixelsToTwips(7, 120), 84);

    EXPECT_EQ(colorToNumber(QColor(255, 0, 0)), 255);
    EXPECT_EQ(colorToNumber(QColor(0, 255, 0)), 65280);
    EXPECT_EQ(colorToNumber(QColor(0, 0, 255)), 16711680);
    // Red sits in the lowest byte and blue in the highest, so 0x12, 0x34, 0x56 become 0x563412.
    // Three different bytes show the order at once.
    EXPECT_EQ(colorToNumber(QColor(0x12, 0x34, 0x56)), 0x563412);
    EXPECT_EQ(numberToColor(0x563412), QColor(0x12, 0x34, 0x56));
    // Numbers below 0 or above 0xFFFFFF and fractions give an empty result, not a clipped or
    // rounded colour.
    EXPECT_FALSE(numberToColor(-1));
    EXPECT_FALSE(numberToColor(0x1000000));
    EXPECT_FALSE(numberToColor(0x80000005)); // a system colour number has no RGB
    EXPECT_FALSE(numberToColor(12.5));
}

// Text2 comes straight after SSTab1 because its page is passed through, while the combo box's edit
// field and the grid's headers and scroll bars stay out of the list. Text1 appears under its array
// name, not as Text1_0.
TEST(QtHostForm, ControlsInOrderPassingThroughTabPagesButNotIntoCompoundWidgets)
{
    OrderForm f;
    QtHostForm form(f.window.get());
    std::vector<std::string> names;
    for (int i = 0; i < form.controlCount(); ++i)
        names.push_back(form.controlAt(i).value()->controlName());
    EXPECT_EQ(names,
        (std::vector<std::string> {"Label1", "Text1", "Command1", "Check1", "Option1", "Combo1",
            "List1", "SSTab1", "Text2", "TDBGrid1", "HScroll1", "Gauge1"}));
    // One past the last position is an error result, not a null control.
    EXPECT_FALSE(form.controlAt(form.controlCount()));
    EXPECT_EQ(form.formName(), "frmOrders");
    EXPECT_EQ(control(form, "Text1").controlIndex().value(), 0);
    // A control without an Index fails here; giving 0 would make it look like element 0 of an
    // array.
    EXPECT_EQ(control(form, "Label1").controlIndex().error().number(), errors::NotAnArray);
}

TEST(QtHostForm, GeometryInTwipsAndMoveControl)
{
    OrderForm f;
    QtHostForm form(f.window.get());
    // The twip figures below assume 15 twips to a pixel, so at another density the test stops here
    // instead of failing check by check.
    ASSERT_EQ(logicalDpi(f.label), 96.0);
    HostControl &label = control(form, "Label1");
    EXPECT_EQ(get(label, "Left"), P::integer(450));
    EXPECT_EQ(get(label, "Width"), P::integer(1500));
    // Numbers may come as text with blanks around them. 1500 twips are 100 pixels and a Height of
    // 600 is 40; top and width stay as they were.
    ASSERT_TRUE(label.setProperty("Left", P::text(" 1500 ")));
    ASSERT_TRUE(label.setProperty("Height", P::floating(600)));
    EXPECT_EQ(f.label->geometry(), QRect(100, 30, 100, 40));
    // Left, top and width become 10, 20 and 200 pixels. The height is left out and stays at 40.
    ASSERT_TRUE(label.moveControl(150, 300, 3000));
    EXPECT_EQ(f.label->geometry(), QRect(10, 20, 200, 40));
    // A negative width is a number with an impossible value, "left" is no number at all, and the
    // two fail with different errors.
    EXPECT_EQ(label.setProperty("Width", P::integer(-15)).error().number(), errors::InvalidValue);
    EXPECT_EQ(label.setProperty("Left", P::text("left")).error().number(), errors::TypeMismatch);

    ASSERT_TRUE(form.setProperty("Width", P::integer(9000)));
    ASSERT_TRUE(form.setProperty("Left", P::integer(1500)));
    EXPECT_EQ(f.window->width(), 600);
    EXPECT_EQ(form.getProperty("Left").value(), P::integer(1500));
}

// Each background is set together with its complement as the text colour, 0x123456 with 0xEDCBA9
// for example. The two always differ, so a mix-up of palette roles reads back the wrong number.
TEST(QtHostForm, ColoursReadBackExactlyThroughThePalette)
{
    OrderForm f;
    QtHostForm form(f.window.get());
    for (const char *name : {"Label1", "Text1", "Command1", "Check1", "Combo1", "TDBGrid1"}) {
        SCOPED_TRACE(name);
        HostControl &c = control(form, name);
        for (std::int64_t colour : {0x000000LL, 0x123456LL, 0xFFFFFFLL, 0x00FF80LL}) {
            ASSERT_TRUE(c.setProperty("BackColor", P::integer(colour)));
            ASSERT_TRUE(c.setProperty("ForeColor", P::text(std::to_string(0xFFFFFF - colour))));
            EXPECT_EQ(get(c, "BackColor"), P::integer(colour));
            EXPECT_EQ(get(c, "ForeColor"), P::integer(0xFFFFFF - colour));
        }
        // 0x1000000 is the first number past white (0xFFFFFF).
        EXPECT_EQ(c.setProperty("BackColor", P::integer(0x1000000)).error().number(),
            errors::InvalidValue);
    }
    // Colour text may be hexadecimal in the &H...& form: &HFF& is 255, the red byte alone.
    ASSERT_TRUE(form.setProperty("BackColor", P::text("&HFF&")));
    EXPECT_EQ(form.getProperty("BackColor").value(), P::integer(255));
    EXPECT_EQ(f.window->palette().color(QPalette::Window), QColor(255, 0, 0));
    // The scroll bar has no BackColor, and reading it is an error rather than some default colour.
    EXPECT_EQ(control(form, "HScroll1").getProperty("BackColor").error().number(),
        errors::NoSuchProperty);
}

// An editable combo box is mostly its edit field, painted in another role
// than the box's own: "All Text Fields" left the example's combo box white.
TEST(QtHostForm, AComboBoxShowsItsBackColorInItsEditField)
{
    OrderForm f;
    QtHostForm form(f.window.get());
    f.window->resize(400, 300);
    f.combo->resize(200, 24);
    // With no text in the field its centre pixel is plain background; a letter there could spoil
    // the comparison below.
    f.combo->setEditText({});
    ASSERT_TRUE(control(form, "Combo1").setProperty("BackColor", P::integer(0xC0FFFF)));
    // Painted pixels are compared because a palette entry alone does not show which role the edit
    // field is drawn in. 0xC0FFFF has red FF in its low byte and blue C0 in its high byte, hence
    // QColor(0xFF, 0xFF, 0xC0).
    const QImage shown = f.combo->grab().toImage();
    const QRect edit = f.combo->lineEdit()->geometry();
    EXPECT_EQ(shown.pixelColor(edit.center()), QColor(0xFF, 0xFF, 0xC0));
    EXPECT_EQ(get(control(form, "Combo1"), "BackColor"), P::integer(0xC0FFFF));
    ASSERT_TRUE(control(form, "Combo1").setProperty("ForeColor", P::integer(0x0000FF)));
    EXPECT_EQ(f.combo->lineEdit()->palette().color(QPalette::Text), QColor(Qt::red));
}

// The shown functions read the Qt widget itself, while get goes back through the adapter, so a
// text stored in the wrong place fails even if it reads back well. The comma and the blank must
// come through unchanged.
TEST(QtHostForm, CaptionAndTextGoToEachKindsOwnText)
{
    OrderForm f;
    QtHostForm form(f.window.get());
    struct Row
    {
        const char *control;
        const char *property;
        std::function<QString()> shown;
    } rows[] = {
        {"Label1", "Caption", [&] { return f.label->text(); }},
        {"Command1", "Caption", [&] { return f.button->text(); }},
        {"Check1", "Caption", [&] { return f.check->text(); }},
        {"Option1", "Caption", [&] { return f.option->text(); }},
        {"Text1", "Text", [&] { return f.text0->text(); }},
        {"Combo1", "Text", [&] { return f.combo->currentText(); }},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(std::string(r.control) + "." + r.property);
        HostControl &c = control(form, r.control);
        ASSERT_TRUE(c.setProperty(r.property, P::text("Ship, to")));
        EXPECT_EQ(r.shown(), "Ship, to");
        EXPECT_EQ(get(c, r.property), P::text("Ship, to"));
    }
    ASSERT_TRUE(form.setProperty("Caption", P::text("Order entry")));
    EXPECT_EQ(f.window->windowTitle(), "Order entry");
    // Caption and Text do not stand in for each other: a text box has no Caption and a label has
    // no Text.
    EXPECT_EQ(
        control(form, "Text1").getProperty("Caption").error().number(), errors::NoSuchProperty);
    EXPECT_EQ(control(form, "Label1").getProperty("Text").error().number(), errors::NoSuchProperty);
}

TEST(QtHostForm, TextsCrossInTheFileEncoding)
{
    OrderForm f;
    QtHostForm form(f.window.get());
    HostControl &label = control(form, "Label1");
    const std::string greekChinese = "Παραγγελία 订单";
    // The first half needs the System encoding; another one left behind by an earlier test would
    // make it fail for the wrong reason.
    ASSERT_EQ(settings().fileEncoding, "System");
    ASSERT_TRUE(label.setProperty("Caption", P::text(greekChinese)));
    EXPECT_EQ(f.label->text(), QString::fromUtf8("Παραγγελία 订单"));
    EXPECT_EQ(get(label, "Caption"), P::text(greekChinese));

    settings().fileEncoding = "Windows-1252";
    // In Windows-1252 each of these characters is a single byte, such as E9 for é and 80 for the
    // euro sign. Reading the caption must give the same bytes again, not UTF-8.
    ASSERT_TRUE(label.setProperty("Caption", P::text("caf\xe9 \x80 5 \x93ok\x94")));
    EXPECT_EQ(f.label->text(), QString::fromUtf8("café € 5 “ok”"));
    EXPECT_EQ(get(label, "Caption"), P::text("caf\xe9 \x80 5 \x93ok\x94"));
    f.label->setText(QString::fromUtf8("Ω"));
    EXPECT_EQ(get(label, "Caption"), P::text("?")); // no place for it in 1252
    // The setting is shared by the whole process; without this, later tests would exchange their
    // texts in 1252.
    settings().fileEncoding = "System";
}

// Sends the bytes 1 to 255 through fromFileBytes and back. Byte b lands at position b - 1, which
// is why the checks subtract 1. A size of 255 shows that no byte was dropped or joined with
// another.
TEST(FileEncoding, Windows1252TableBothWays)
{
    settings().fileEncoding = "CP1252";
    std::string all;
    for (int b = 1; b < 256; ++b)
        all.push_back(char(b));
    const QString text = fromFileBytes(all);
    ASSERT_EQ(text.size(), 255);
    EXPECT_EQ(text.at(0x80 - 1), QChar(0x20AC));
    EXPECT_EQ(text.at(0x9F - 1), QChar(0x0178));
    EXPECT_EQ(text.at(0x81 - 1), QChar(0x81)); // unassigned: the C1 control, as Windows does
    EXPECT_EQ(text.at(0xE9 - 1), QChar(0xE9));
    EXPECT_EQ(toFileBytes(text), all);
    // A changed setting counts from the next call on: the euro sign, one byte in 1252, now takes
    // three.
    settings().fileEncoding = "UTF-8";
    EXPECT_EQ(toFileBytes(QString::fromUtf8("€")), "\xe2\x82\xac");
    settings().fileEncoding = "no such encoding";
    EXPECT_EQ(toFileBytes(QString::fromUtf8("€")), "\xe2\x82\xac"); // falls back to System
    settings().fileEncoding = "System";
}

TEST(QtHostForm, FlagsFontsAndDynamicValues)
{
    OrderForm f;
    // Shown first, so that Text2 is off screen because of its tab page and not because the whole
    // window is hidden.
    f.window->show();
    QtHostForm form(f.window.get());
    HostControl &onPage = control(form, "Text2");
    // On a tab page that is not showing the control is not visible on
    // screen, but its own Visible is still True.
    ASSERT_FALSE(f.onPage->isVisible());
    EXPECT_EQ(get(onPage, "Visible"), P::boolean(true));
    EXPECT_EQ(get(control(form, "Text1"), "Visible"), P::boolean(false));
    ASSERT_TRUE(onPage.setProperty("Visible", P::text("False")));
    // isHidden() tells the widget's own flag. isVisible() was already false before the set and
    // would prove nothing.
    EXPECT_TRUE(f.onPage->isHidden());
    ASSERT_TRUE(onPage.setProperty("Enabled", P::integer(0)));
    EXPECT_EQ(get(onPage, "Enabled"), P::boolean(false));

    HostControl &label = control(form, "Label1");
    ASSERT_TRUE(label.setProperty("FontName", P::text("DejaVu Serif")));
    ASSERT_TRUE(label.setProperty("FontSize", P::text("13.5")));
    ASSERT_TRUE(label.setProperty("FontBold", P::text("True")));
    ASSERT_TRUE(label.setProperty("FontItalic", P::boolean(true)));
    // -1 counts as True, beside a real boolean and the texts True and False; the number 0 was
    // taken as False for Enabled above.
    ASSERT_TRUE(label.setProperty("FontUnderline", P::integer(-1)));
    ASSERT_TRUE(label.setProperty("FontStrikethru", P::text("False")));
    // Font reads as an object whose default value is the font's name.
    EXPECT_EQ(get(label, "Font"), P::object(P::text("DejaVu Serif")));
    EXPECT_EQ(get(label, "FontSize"), P::floating(13.5));
    EXPECT_TRUE(f.label->font().bold() && f.label->font().italic() && f.label->font().underline()
        && !f.label->font().strikeOut());
    // Zero has the right type but is no possible size, so it is InvalidValue; "maybe" cannot be
    // read as a boolean, so it is TypeMismatch.
    EXPECT_EQ(label.setProperty("FontSize", P::integer(0)).error().number(), errors::InvalidValue);
    EXPECT_EQ(
        label.setProperty("FontBold", P::text("maybe")).error().number(), errors::TypeMismatch);

    // QLineEdit declares none of these, so they are kept as dynamic Qt properties of the same
    // name, as the check through property() shows. Before the first set they read as empty text,
    // not as an error.
    for (const char *name : {"Tag", "DataField", "DataSource"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(get(control(form, "Text1"), name), P::text(""));
        ASSERT_TRUE(control(form, "Text1").setProperty(name, P::text("*help.txt")));
        EXPECT_EQ(f.text0->property(name).toString(), "*help.txt");
    }
    // A data source is a name; the reader's number of a name is refused.
    EXPECT_EQ(control(form, "Text1").setProperty("DataSource", P::integer(0)).error().number(),
        errors::TypeMismatch);
    // Name and Index are what find() looks a control up by, so a layout can read them but not set
    // them.
    EXPECT_EQ(control(form, "Text1").setProperty("Name", P::text("x")).error().number(),
        errors::ReadOnly);
    EXPECT_EQ(control(form, "Text1").setProperty("Index", P::integer(4)).error().number(),
        errors::ReadOnly);
    EXPECT_EQ(get(control(form, "Text1"), "Name"), P::text("Text1"));
    EXPECT_EQ(control(form, "Label1").getProperty("Index").error().number(), errors::NotAnArray);
}

// The value read back has the control's own type, whatever was set: the text " 1 " comes back as
// the integer 1. The rows run in order and leave Check1 at 2, the third state, which is checked on
// the widget after the loop.
TEST(QtHostForm, ValuesOfEachKind)
{
    OrderForm f;
    QtHostForm form(f.window.get());
    struct Row
    {
        const char *control;
        P set;
        P read;
    } rows[] = {
        {"Check1", P::text(" 1 "), P::integer(1)},
        {"Check1", P::integer(2), P::integer(2)},
        {"Option1", P::text("True"), P::boolean(true)},
        {"HScroll1", P::text("42"), P::integer(42)},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.control);
        HostControl &c = control(form, r.control);
        ASSERT_TRUE(c.setProperty("Value", r.set));
        EXPECT_EQ(get(c, "Value"), r.read);
    }
    EXPECT_EQ(f.check->checkState(), Qt::PartiallyChecked);
    // The scroll bar's range ends at 100 and a check box has three states, 0 to 2, so 101 and 3
    // are refused rather than clipped.
    EXPECT_EQ(control(form, "HScroll1").setProperty("Value", P::integer(101)).error().number(),
        errors::InvalidValue);
    EXPECT_EQ(control(form, "Check1").setProperty("Value", P::integer(3)).error().number(),
        errors::InvalidValue);

    HostControl &text = control(form, "Text1");
    ASSERT_TRUE(text.setProperty("MaxLength", P::integer(8)));
    EXPECT_EQ(f.text0->maxLength(), 8);
    ASSERT_TRUE(text.setProperty("MaxLength", P::integer(0)));
    EXPECT_EQ(get(text, "MaxLength"), P::integer(0));
    // Qt has only an echo mode for this, so the character has to be kept apart from it to read
    // back as "#".
    ASSERT_TRUE(text.setProperty("PasswordChar", P::text("#")));
    EXPECT_EQ(f.text0->echoMode(), QLineEdit::Password);
    EXPECT_EQ(get(text, "PasswordChar"), P::text("#"));
    ASSERT_TRUE(text.setProperty("Locked", P::text("True")));
    EXPECT_TRUE(f.text0->isReadOnly());
    ASSERT_TRUE(text.setProperty("Alignment", P::integer(2)));
    EXPECT_TRUE(f.text0->alignment() & Qt::AlignHCenter);
    ASSERT_TRUE(text.setProperty("BorderStyle", P::integer(0)));
    EXPECT_FALSE(f.text0->hasFrame());

    HostControl &combo = control(form, "Combo1");
    // Sorted is set before the items are added. Pear, apple and fig end up as apple, fig, pear,
    // which is why fig is at index 1 below.
    ASSERT_TRUE(combo.setProperty("Sorted", P::boolean(true)));
    for (const char *item : {"pear", "apple", "fig"})
        ASSERT_TRUE(combo.addItem(item));
    EXPECT_EQ(f.combo->itemText(0), "apple");
    EXPECT_EQ(f.combo->itemText(2), "pear");
    EXPECT_EQ(get(combo, "ListCount"), P::integer(3));
    // Style 2 leaves only a choice from the list: Text then selects the matching item and fails as
    // read-only when there is none.
    ASSERT_TRUE(combo.setProperty("Style", P::integer(2)));
    EXPECT_FALSE(f.combo->isEditable());
    EXPECT_EQ(combo.setProperty("Text", P::text("plum")).error().number(), errors::ReadOnly);
    ASSERT_TRUE(combo.setProperty("Text", P::text("fig")));
    EXPECT_EQ(f.combo->currentIndex(), 1);
    ASSERT_TRUE(control(form, "List1").addItem("one"));
    EXPECT_EQ(f.list->count(), 1);
    // Adding an item to a kind without a list fails in the same way as an unknown property.
    EXPECT_EQ(control(form, "Label1").addItem("x").error().number(), errors::NoSuchProperty);
}

// Values are converted to the type the Qt property declares, so " 7 " reaches setLevel as 7, while
// "high" cannot be converted and is a type mismatch.
TEST(QtHostForm, AnyOtherNameIsTheWidgetsOwnQtProperty)
{
    OrderForm f;
    QtHostForm form(f.window.get());
    HostControl &gauge = control(form, "Gauge1");
    EXPECT_EQ(get(gauge, "Level"), P::integer(3));
    ASSERT_TRUE(gauge.setProperty("Level", P::text(" 7 ")));
    EXPECT_EQ(f.gauge->level(), 7);
    ASSERT_TRUE(gauge.setProperty("Unit", P::text("kPa")));
    EXPECT_EQ(get(gauge, "Unit"), P::text("kPa"));
    EXPECT_EQ(gauge.setProperty("Level", P::text("high")).error().number(), errors::TypeMismatch);
    EXPECT_EQ(gauge.setProperty("Peak", P::integer(1)).error().number(), errors::ReadOnly);
    // The lookup is case-sensitive: Level exists, level does not.
    EXPECT_EQ(gauge.getProperty("level").error().number(), errors::NoSuchProperty);
    // QObject::setProperty would add Bogus as a dynamic property. The adapter must refuse instead,
    // or a misspelt name would be stored without notice.
    EXPECT_EQ(gauge.setProperty("Bogus", P::integer(1)).error(), errors::noSuchProperty());
    // After the host itself has added a dynamic property, its name can be read like a declared
    // one.
    f.gauge->setProperty("HelpContextID", 12);
    EXPECT_EQ(get(gauge, "HelpContextID"), P::integer(12));
}

// Each new value differs from the initial one, so reading it back shows that it was stored. It
// goes in as text and must return in its own type: "7" for DrawMode comes back as the integer 7.
TEST(QtHostForm, FormHeaderValuesQtLacksAreTheFormsOwn)
{
    OrderForm f;
    QtHostForm form(f.window.get());
    struct Row
    {
        const char *name;
        P initial;
        P set;
    } rows[] = {
        {"AutoRedraw", P::boolean(false), P::boolean(true)},
        {"DrawMode", P::integer(13), P::integer(7)},
        {"DrawStyle", P::integer(0), P::integer(2)},
        {"DrawWidth", P::integer(1), P::integer(3)},
        {"FillColor", P::integer(0), P::integer(255)},
        {"FillStyle", P::integer(1), P::integer(0)},
        {"FontTransparent", P::boolean(true), P::boolean(false)},
        {"HelpContextID", P::integer(0), P::integer(77)},
        {"WindowState", P::integer(0), P::integer(2)},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(form.getProperty(r.name).value(), r.initial);
        ASSERT_TRUE(form.setProperty(r.name, P::text(r.set.toText())));
        EXPECT_EQ(form.getProperty(r.name).value(), r.set);
    }
    // An icon reads as an object around a number, here 0, and cannot be set.
    EXPECT_EQ(form.getProperty("Icon").value(), P::object(P::integer(0)));
    EXPECT_EQ(form.setProperty("Icon", P::integer(1)).error().number(), errors::ReadOnly);
    EXPECT_EQ(form.getProperty("Name").value(), P::text("frmOrders"));
}

TEST(QtHostForm, PictureHandlesDependOnlyOnTheImage)
{
    OrderForm f;
    QtHostForm form(f.window.get());
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(QColor(10, 20, 30));
    f.label->setPixmap(QPixmap::fromImage(image));
    HostControl &label = control(form, "Label1");
    const P handle = get(label, "Picture");
    ASSERT_EQ(handle.kind(), P::Kind::Object);
    // 0 stands for no picture, so a real image must have a positive handle.
    EXPECT_GT(handle.defaultValue().asInteger(), 0);
    // The same pixels give the same handle: computed, not allocated.
    OrderForm other;
    // copy() gives the second form its own pixels in other memory, so an equal handle cannot come
    // from a shared image.
    other.label->setPixmap(QPixmap::fromImage(image.copy()));
    QtHostForm otherForm(other.window.get());
    EXPECT_EQ(get(control(otherForm, "Label1"), "Picture"), handle);
    EXPECT_EQ(get(control(form, "Command1"), "Picture"), P::object(P::integer(0)));
    // A known handle can be given to another control; an unknown one is refused.
    ASSERT_TRUE(control(form, "Command1").setProperty("Picture", handle));
    EXPECT_EQ(get(control(form, "Command1"), "Picture"), handle);
    // Flipping the lowest bit gives the neighbouring number, 7 for 6 or 6 for 7, which belongs to
    // no picture seen so far.
    EXPECT_EQ(label.setProperty("Picture", P::integer(handle.defaultValue().asInteger() ^ 1))
                  .error()
                  .number(),
        errors::InvalidValue);
    // Text is taken as a file path, so a missing file has an error of its own.
    EXPECT_EQ(label.setProperty("Picture", P::text("/no/such/picture.png")).error().number(),
        errors::FileNotFound);
    // Handle 0 takes the picture away from the label.
    ASSERT_TRUE(label.setProperty("Picture", P::integer(0)));
    EXPECT_TRUE(f.label->pixmap().isNull());
}

TEST(QtHostForm, MousePointerNumbersAndDragMode)
{
    OrderForm f;
    f.window->show();
    QtHostForm form(f.window.get());
    HostControl &button = control(form, "Command1");
    EXPECT_EQ(get(button, "MousePointer"), P::integer(0));
    struct Row
    {
        int number;
        Qt::CursorShape shape;
    } rows[] = {{2, Qt::CrossCursor}, {3, Qt::IBeamCursor}, {11, Qt::WaitCursor},
        {12, Qt::ForbiddenCursor}, {15, Qt::SizeAllCursor}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.number);
        ASSERT_TRUE(button.setProperty("MousePointer", P::integer(r.number)));
        EXPECT_EQ(f.button->cursor().shape(), r.shape);
        EXPECT_EQ(get(button, "MousePointer"), P::integer(r.number));
    }
    EXPECT_EQ(
        button.setProperty("MousePointer", P::integer(16)).error().number(), errors::InvalidValue);
    ASSERT_TRUE(form.setProperty("MousePointer", P::integer(11)));
    EXPECT_EQ(f.window->cursor().shape(), Qt::WaitCursor);

    std::vector<QString> dragged;
    QPoint hotSpot;
    // Runs in place of a real drag, which would wait for the user to drop. It checks what a drop
    // target can learn from the data: the control's name, the point that was pressed and the way
    // back to the source widget.
    QtHostForm::setDragRunner([&](QDrag &drag) {
        dragged.push_back(QString::fromUtf8(drag.mimeData()->data(QtHostForm::DragMimeType)));
        hotSpot = QtHostForm::droppedHotSpot(drag.mimeData());
        EXPECT_EQ(form.droppedWidget(drag.mimeData()), drag.source());
    });
    int clicks = 0;
    QObject::connect(f.button, &QPushButton::clicked, [&] { ++clicks; });
    // With DragMode unset the press is a plain click. It sets the count that the dragging press
    // further down must leave at 1.
    QTest::mouseClick(f.button, Qt::LeftButton, {}, QPoint(5, 6));
    EXPECT_TRUE(dragged.empty());
    EXPECT_EQ(clicks, 1);
    ASSERT_TRUE(button.setProperty("DragMode", P::integer(1)));
    QTest::mouseClick(f.button, Qt::LeftButton, {}, QPoint(5, 6));
    ASSERT_EQ(dragged, std::vector<QString> {"Command1"});
    EXPECT_EQ(hotSpot, QPoint(5, 6));
    EXPECT_EQ(clicks, 1); // the press started the drag instead of a click
    // Inner parts of a compound control drag the whole control.
    ASSERT_TRUE(control(form, "Combo1").setProperty("DragMode", P::integer(1)));
    QTest::mousePress(f.combo->lineEdit(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(dragged.back(), "Combo1");
    ASSERT_TRUE(button.setProperty("DragMode", P::integer(0)));
    QTest::mouseClick(f.button, Qt::LeftButton, {}, QPoint(5, 6));
    // One drag came from the button and one from the combo box; the last click started none, since
    // DragMode was back at 0.
    EXPECT_EQ(dragged.size(), 2u);
    EXPECT_EQ(button.setProperty("DragMode", P::integer(2)).error().number(), errors::InvalidValue);
    // The runner is static and refers to locals of this test, so it must be taken out before they
    // go.
    QtHostForm::setDragRunner({});
}

// Element 1 of the form's tab strip, made as the designer creates a control.
QTabWidget *createdTabStrip(QtHostForm &form, OrderForm &f)
{
    // Makes the strip element 0 of an array. The rescan lets the form see this before loadElement
    // is asked for element 1 beside it.
    f.tabs->setProperty("Index", 0);
    form.rescan();
    // Callers must check for null, which is returned when the element could not be loaded or
    // found.
    if (!form.loadElement("SSTab1", 1) || !form.find("SSTab1", 1))
        return nullptr;
    return qobject_cast<QTabWidget *>(
        static_cast<QtHostControl *>(form.find("SSTab1", 1))->widget());
}

TEST(QtHostForm, TabStripPagesAndProperties)
{
    OrderForm f;
    QtHostForm form(f.window.get());
    HostControl &tabs = control(form, "SSTab1");
    EXPECT_EQ(get(tabs, "Tabs"), P::integer(2));
    EXPECT_EQ(tabs.getIndexed("TabCaption", 1).value(), P::text("Notes"));
    // Pages count from 0, so with two pages 2 is one too far. A bad index gives OutOfRange, while
    // a bad page number given as the value of Tab gives InvalidValue.
    EXPECT_EQ(tabs.getIndexed("TabCaption", 2).error().number(), errors::OutOfRange);
    ASSERT_TRUE(tabs.setIndexed("TabCaption", 1, P::text("Remarks")));
    ASSERT_TRUE(tabs.setIndexed("TabEnabled", 0, P::text("False")));
    ASSERT_TRUE(tabs.setIndexed("TabVisible", 1, P::boolean(false)));
    EXPECT_EQ(f.tabs->tabText(1), "Remarks");
    EXPECT_FALSE(f.tabs->isTabEnabled(0));
    EXPECT_EQ(tabs.getIndexed("TabVisible", 1).value(), P::boolean(false));
    EXPECT_EQ(tabs.getIndexed("TabPicture", 0).value(), P::object(P::integer(0)));
    ASSERT_TRUE(tabs.setProperty("Tab", P::integer(1)));
    EXPECT_EQ(f.tabs->currentIndex(), 1);
    EXPECT_EQ(tabs.setProperty("Tab", P::integer(2)).error().number(), errors::InvalidValue);
    ASSERT_TRUE(tabs.setProperty("TabOrientation", P::integer(1)));
    EXPECT_EQ(f.tabs->tabPosition(), QTabWidget::South);
    // 450 twips are 30 whole pixels at 96 dpi, so the value can read back without a rounding
    // error.
    ASSERT_TRUE(tabs.setProperty("TabHeight", P::integer(450)));
    EXPECT_EQ(get(tabs, "TabHeight"), P::integer(450));
    // The host's pages are its own: a layout neither adds nor removes them.
    EXPECT_EQ(tabs.setProperty("Tabs", P::integer(4)).error().number(), errors::InvalidValue);
    EXPECT_EQ(tabs.setProperty("Tabs", P::integer(1)).error().number(), errors::InvalidValue);
    EXPECT_EQ(f.tabs->count(), 2);
    // The count it already has is accepted, even for the host's own strip.
    ASSERT_TRUE(tabs.setProperty("Tabs", P::integer(2)));
    // A tab strip the library created takes pages and gives them up.
    QTabWidget *created = createdTabStrip(form, f);
    ASSERT_TRUE(created);
    HostControl &strip = *form.find("SSTab1", 1);
    ASSERT_TRUE(strip.setProperty("Tabs", P::integer(4)));
    EXPECT_EQ(created->count(), 4);
    ASSERT_TRUE(strip.setProperty("Tabs", P::integer(3)));
    EXPECT_EQ(created->count(), 3);
    // A page holding a control is never dropped.
    (new QLabel("On page 2", created->widget(2)))->setObjectName("pageLabel");
    // Going from 3 pages to 1 would drop pages 1 and 2. Page 2 holds the label, so the whole set
    // is refused and the empty page 1 stays as well.
    EXPECT_EQ(strip.setProperty("Tabs", P::integer(1)).error().number(), errors::InvalidValue);
    EXPECT_EQ(created->count(), 3);
}

TEST(QtHostForm, GridColumnsAndAddingAColumn)
{
    OrderForm f;
    QtHostForm form(f.window.get());
    HostControl &grid = control(form, "TDBGrid1");
    EXPECT_EQ(get(grid, "Cols"), P::integer(3));
    EXPECT_EQ(get(grid, "Rows"), P::integer(2));
    ASSERT_TRUE(grid.setProperty("Row", P::integer(1)));
    ASSERT_TRUE(grid.setProperty("Col", P::text("2")));
    EXPECT_EQ(f.grid->currentRow(), 1);
    EXPECT_EQ(f.grid->currentColumn(), 2);
    EXPECT_EQ(grid.setProperty("Col", P::integer(3)).error().number(), errors::InvalidValue);
    // The current row matters below: a column's Value is written to the cell in this row, item(0,
    // 1) for column 1.
    ASSERT_TRUE(grid.setProperty("Row", P::integer(0)));
    EXPECT_EQ(grid.getItemProperty("Columns", 1, "Caption").value(), P::text("Qty"));
    EXPECT_EQ(grid.getItemProperty("Columns", 3, "Caption").error().number(), errors::OutOfRange);
    // Only Columns has items with properties; Rows fails as an unknown name even though row 0
    // exists.
    EXPECT_EQ(grid.getItemProperty("Rows", 0, "Caption").error().number(), errors::NoSuchProperty);
    struct Row
    {
        const char *name;
        P set;
        P read;
    } rows[] = {
        {"Caption", P::text("Quantity"), P::text("Quantity")},
        {"Width", P::text(" 1200 "), P::integer(1200)},
        {"Visible", P::text("False"), P::boolean(false)},
        {"Alignment", P::integer(1), P::integer(1)},
        {"DataField", P::text("qty"), P::text("qty")},
        {"Locked", P::text("True"), P::boolean(true)},
        {"NumberFormat", P::text("0.00"), P::text("0.00")},
        {"DefaultValue", P::text("1"), P::text("1")},
        {"Value", P::text("*5"), P::text("*5")},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(grid.setItemProperty("Columns", 1, r.name, r.set));
        EXPECT_EQ(grid.getItemProperty("Columns", 1, r.name).value(), r.read);
    }
    EXPECT_EQ(f.grid->horizontalHeaderItem(1)->text(), "Quantity");
    EXPECT_TRUE(f.grid->isColumnHidden(1));
    // 1200 twips are 80 pixels at 96 dpi. Qt reports a width of 0 for a hidden column, so the
    // width is checked only after it shows again.
    ASSERT_TRUE(grid.setItemProperty("Columns", 1, "Visible", P::boolean(true)));
    EXPECT_EQ(f.grid->columnWidth(1), 80); // a hidden column keeps its width
    EXPECT_EQ(f.grid->item(0, 1)->text(), "*5");
    // Locked was set before Value, and the cell that Value went into must still not be editable.
    EXPECT_FALSE(f.grid->item(0, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(grid.getItemProperty("Columns", 2, "ColIndex").value(), P::integer(2));
    EXPECT_EQ(grid.setItemProperty("Columns", 2, "ColIndex", P::integer(0)).error().number(),
        errors::ReadOnly);
    EXPECT_EQ(grid.getItemProperty("Columns", 2, "Left").value(),
        P::integer(pixelsToTwips(f.grid->horizontalHeader()->sectionPosition(2), 96)));
    // A column asked for without a property name answers as an object around its Value, the "*5"
    // set above.
    EXPECT_EQ(grid.getIndexed("Columns", 1).value(), P::object(P::text("*5")));

    // A member call is a chain of names with their arguments: the grid first, then Add with the
    // position of the new column. Inserted at 0, it pushes Quantity from column 1 to column 2.
    const MemberCall add[] = {{"TDBGrid1", {P::integer(0)}}, {"Add", {P::integer(0)}}};
    ASSERT_TRUE(form.callMember(add));
    EXPECT_EQ(f.grid->columnCount(), 4);
    EXPECT_EQ(grid.getItemProperty("Columns", 2, "Caption").value(), P::text("Quantity"));
    // The grid has four columns now, so position 9 is past the end. A missing control, or one
    // without columns, fails as an unknown name instead.
    const MemberCall past[] = {{"TDBGrid1", {P::integer(0)}}, {"Add", {P::integer(9)}}};
    EXPECT_EQ(form.callMember(past).error().number(), errors::OutOfRange);
    const MemberCall missing[] = {{"TDBGrid2", {P::integer(0)}}, {"Add", {P::integer(0)}}};
    EXPECT_EQ(form.callMember(missing).error().number(), errors::NoSuchProperty);
    const MemberCall notGrid[] = {{"Label1", {P::integer(0)}}, {"Add", {P::integer(0)}}};
    EXPECT_EQ(form.callMember(notGrid).error().number(), errors::NoSuchProperty);
}

// Counts a layout file can set are bounded: a grid of 65536 x 65536 cells
// would ask Qt's table for a slot per cell, 16000 tab pages would take
// minutes. A refused set names its bound and changes nothing.
TEST(QtHostForm, CountsAreBounded)
{
    OrderForm f;
    QtHostForm form(f.window.get());
    HostControl &grid = control(form, "TDBGrid1");
    // Only a tab strip the library created changes its count.
    QTabWidget *created = createdTabStrip(form, f);
    ASSERT_TRUE(created);
    HostControl &tabs = *form.find("SSTab1", 1);
    // The error is compared with its text, because the number is the same for the column, row,
    // cell and page bounds.
    auto refused
        = [](std::string text) { return HostError(errors::InvalidValue, std::move(text)); };
    // The rows build on each other. 65536 rows of 3 columns are 196608 cells and fit; 16 columns
    // would make 1048576 and are refused. The grid must go back to 2 rows before 1024 columns are
    // tried, as 65536 rows of them would break the cell bound.
    const struct
    {
        const char *name;
        HostControl &control;
        const char *property;
        P value;
        std::optional<HostError> error;
    } rows[] = {
        {"65536 columns", grid, "Cols", P::text(" 65536 "),
            refused("Invalid property value: at most 1024 columns")},
        {"65536 rows of 3 columns fit", grid, "Rows", P::text(" 65536 "), std::nullopt},
        {"then 16 columns pass a million cells", grid, "Cols", P::integer(16),
            refused("Invalid property value: at most 1000000 cells")},
        {"two million rows", grid, "Rows", P::integer(2000000),
            refused("Invalid property value: at most 1000000 rows")},
        {"back to 2 rows", grid, "Rows", P::integer(2), std::nullopt},
        {"1024 columns", grid, "Cols", P::integer(1024), std::nullopt},
        {"no negative count", grid, "Cols", P::integer(-1), errors::invalidValue()},
        {"16000 tab pages", tabs, "Tabs", P::text(" 16000 "),
            refused("Invalid property value: at most 256 tab pages")},
        {"256 tab pages", tabs, "Tabs", P::integer(256), std::nullopt},
        {"no strip without a page", tabs, "Tabs", P::integer(0), errors::invalidValue()},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        // Read again for each row, because the accepted sets change the count that a refused one
        // must keep.
        const P before = get(r.control, r.property);
        const Status s = r.control.setProperty(r.property, r.value);
        if (!r.error) {
            EXPECT_TRUE(s) << s.error().description();
            continue;
        }
        ASSERT_FALSE(s);
        EXPECT_EQ(s.error(), *r.error);
        EXPECT_EQ(get(r.control, r.property), before);
    }
    EXPECT_EQ(f.grid->columnCount(), 1024);
    EXPECT_EQ(created->count(), 256);
    // Add is a second way to grow the grid, so the bound must hold here too: column 1025 is
    // refused.
    const MemberCall add[] = {{"TDBGrid1", {P::integer(0)}}, {"Add", {P::integer(0)}}};
    ASSERT_FALSE(form.callMember(add));
    EXPECT_EQ(
        form.callMember(add).error(), refused("Invalid property value: at most 1024 columns"));
    EXPECT_EQ(f.grid->columnCount(), 1024);
}

// A form is painted whole into an image of its size: a layout file's Width of
// 8400135 twips (half a million pixels) took a gigabyte and many seconds to
// show. Its sides are bounded; a refused set changes nothing.
TEST(QtHostForm, AFormsSidesAreBounded)
{
    OrderForm f;
    QtHostForm form(f.window.get());
    const QSize before = f.window->size();
    const HostError refused(
        errors::InvalidValue, "Invalid property value: at most 8192 pixels on a side of a form");
    for (const char *side : {"Width", "Height"}) {
        SCOPED_TRACE(side);
        // At 96 dpi this is 8400135 / 15 = 560009 pixels, far above the 8192 allowed.
        const Status s = form.setProperty(side, P::text(" 8400135 "));
        ASSERT_FALSE(s);
        EXPECT_EQ(s.error(), refused);
        EXPECT_EQ(f.window->size(), before);
    }
    EXPECT_TRUE(form.setProperty("Width", P::integer(9000)));
    // The expected width comes from the window's own dpi, so the check holds on other screens; at
    // 96 dpi it is 600.
    EXPECT_EQ(f.window->width(), twipsToPixels(9000, logicalDpi(f.window.get())));
}

// Element 0 gets its text, tag, length and colour first, because a loaded element starts as a copy
// of it. Index 2 is loaded without an element 1: gaps are allowed, and elementCount gives the
// number of elements, not the highest index.
TEST(QtHostForm, ControlArraysLoadElementsAfterAllOthers)
{
    OrderForm f;
    f.window->show();
    f.text0->setText("model");
    f.text0->setProperty("Tag", "*help.txt");
    f.text0->setMaxLength(12);
    QtHostForm form(f.window.get());
    HostControl &first = control(form, "Text1", 0);
    ASSERT_TRUE(first.setProperty("BackColor", P::integer(0x00FFFF)));
    const int before = form.controlCount();
    EXPECT_EQ(form.elementCount("Text1").value(), 1);
    EXPECT_EQ(form.elementCount("Label1").error().number(), errors::NotAnArray);

    ASSERT_TRUE(form.loadElement("Text1", 2));
    ASSERT_EQ(form.controlCount(), before + 1);
    // The new element goes to the end, so it stands at the position that was the count before.
    HostControl *loaded = form.controlAt(before).value();
    EXPECT_EQ(loaded->controlName(), "Text1");
    EXPECT_EQ(loaded->controlIndex().value(), 2);
    auto *widget = f.window->findChild<QLineEdit *>("Text1_2");
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->text(), "model");
    EXPECT_EQ(widget->maxLength(), 12);
    EXPECT_EQ(get(*loaded, "Tag"), P::text("*help.txt"));
    EXPECT_EQ(get(*loaded, "BackColor"), P::integer(0x00FFFF));
    EXPECT_EQ(get(*loaded, "Visible"), P::boolean(false)); // as element 0
    EXPECT_EQ(widget->geometry(), f.text0->geometry());
    EXPECT_EQ(form.elementCount("Text1").value(), 2);

    EXPECT_EQ(form.loadElement("Text1", 2).error().number(), errors::AlreadyLoaded);
    EXPECT_EQ(form.loadElement("Text9", 1).error().number(), errors::NotAnArray);
    // Without an element 0, only the standard kinds are built (Label1 is
    // one, with a test of its own); a column or a report has no Qt widget.
    EXPECT_EQ(form.loadElement("Column1", 1).error().number(), errors::NotAnArray);
    ASSERT_TRUE(form.loadElement("TDBGrid1", 1).error().number() == errors::NotAnArray);

    // A rescan keeps loaded elements last.
    auto *late = make<QLabel>(f.window.get(), "Label9");
    form.rescan();
    EXPECT_EQ(form.controlAt(form.controlCount() - 2).value()->controlName(), "Label9");
    EXPECT_EQ(form.controlAt(form.controlCount() - 1).value()->controlIndex().value(), 2);
    // Deleting the widget is enough to take its control off the form; the count drops without
    // another rescan.
    delete late;
    EXPECT_EQ(form.controlCount(), before + 1);
}

TEST(QtHostForm, TabIndexFollowsTheFocusChain)
{
    OrderForm f;
    QtHostForm form(f.window.get());
    HostControl &text = control(form, "Text1");
    HostControl &button = control(form, "Command1");
    HostControl &check = control(form, "Check1");
    // Text1 is hidden but still has its place in the order, so the button starts at 1 and not at
    // 0.
    EXPECT_EQ(get(text, "TabIndex"), P::integer(0));
    EXPECT_EQ(get(button, "TabIndex"), P::integer(1));
    EXPECT_EQ(get(check, "TabIndex"), P::integer(2));
    // Moving the check box to the front pushes the text box from 0 to 1 and the button from 1 to
    // 2. The order is Qt's own focus chain, as the check on nextInFocusChain() shows.
    ASSERT_TRUE(check.setProperty("TabIndex", P::integer(0)));
    EXPECT_EQ(get(check, "TabIndex"), P::integer(0));
    EXPECT_EQ(get(text, "TabIndex"), P::integer(1));
    EXPECT_EQ(get(button, "TabIndex"), P::integer(2));
    EXPECT_EQ(f.check->nextInFocusChain(), f.text0);
    // Labels take no focus and have no place in the order.
    EXPECT_EQ(
        control(form, "Label1").getProperty("TabIndex").error().number(), errors::NoSuchProperty);
    // TabStop False takes the Tab key's part out of the focus policy.
    ASSERT_TRUE(button.setProperty("TabStop", P::boolean(false)));
    EXPECT_FALSE(f.button->focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(
        control(form, "Label1").getProperty("TabStop").error().number(), errors::NoSuchProperty);
}

TEST(QtHostForm, UnloadDropsRunTimeChanges)
{
    OrderForm f;
    f.window->show();
    // Added before the adapter exists, so it belongs to the design. "run time" is added through
    // the adapter later, and the unload must keep the first and drop the second.
    f.combo->addItem("design");
    QtHostForm form(f.window.get());
    ASSERT_TRUE(form.loadElement("Text1", 1));
    ASSERT_TRUE(control(form, "Label1").setProperty("Caption", P::text("changed")));
    ASSERT_TRUE(control(form, "Label1").setProperty("Left", P::integer(3000)));
    ASSERT_TRUE(control(form, "Combo1").addItem("run time"));
    ASSERT_TRUE(control(form, "Gauge1").setProperty("Level", P::integer(9)));
    ASSERT_TRUE(form.setProperty("Caption", P::text("changed too")));
    // Position 3 in a grid of three columns is the end, so this appends a column.
    const MemberCall add[] = {{"TDBGrid1", {}}, {"Add", {P::integer(3)}}};
    ASSERT_TRUE(form.callMember(add));
    ASSERT_TRUE(control(form, "SSTab1").setIndexed("TabCaption", 0, P::text("x")));

    // One unload has to undo changes of many kinds: the loaded element, plain properties, a list
    // item, a Q_PROPERTY of the host's widget, a grid column and a tab caption. The form is hidden
    // as well.
    ASSERT_TRUE(form.unloadForm());
    EXPECT_FALSE(f.window->isVisible());
    EXPECT_EQ(form.elementCount("Text1").value(), 1);
    EXPECT_EQ(f.label->text(), "Customer");
    EXPECT_EQ(f.label->x(), 30);
    EXPECT_EQ(f.combo->count(), 1);
    EXPECT_EQ(f.gauge->level(), 3);
    EXPECT_EQ(f.window->windowTitle(), "Orders");
    EXPECT_EQ(f.grid->columnCount(), 3);
    EXPECT_EQ(f.tabs->tabText(0), "General");
    // The same adapter can show the form again after an unload.
    ASSERT_TRUE(form.showForm());
    EXPECT_TRUE(f.window->isVisible());
}

TEST(QtHostForm, PrintFormRendersThePage)
{
    OrderForm f;
    QtHostForm form(f.window.get());
    QTemporaryDir dir;
    const QString pdf = dir.filePath("form.pdf");
    // Sends the page to a file, so that the test needs no printer. The setting is static and is
    // cleared right after printing.
    QtHostForm::setPrintOutputFile(pdf);
    ASSERT_TRUE(form.printForm());
    QtHostForm::setPrintOutputFile({});
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");
    // The header alone would pass the check above; the size shows that more than an empty shell
    // was written.
    EXPECT_GT(file.size(), 1000);
}

TEST(QtHostForm, ForWidgetLivesWithTheWidget)
{
    auto window = std::make_unique<QWidget>();
    window->setObjectName("Form1");
    QtHostForm &a = QtHostForm::forWidget(window.get());
    // Asking again for the same widget must give the same adapter, not a second one with a state
    // of its own.
    QtHostForm &b = QtHostForm::forWidget(window.get());
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(a.controlCount(), 0);
    auto *label = make<QLabel>(window.get(), "Label1");
    // A widget added after the adapter was made is picked up by a rescan.
    a.rescan();
    EXPECT_EQ(a.controlCount(), 1);
    HostControl *c = a.controlAt(0).value();
    // The control object outlives its widget: c can still be asked and answers with NoObject,
    // while the form no longer counts it.
    delete label;
    EXPECT_EQ(c->getProperty("Caption").error().number(), errors::NoObject);
    EXPECT_EQ(a.controlCount(), 0);
}

#include "qthostform_test.moc"
