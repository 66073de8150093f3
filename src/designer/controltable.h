#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRect>

#include <span>

class QString;
class QWidget;

namespace morvane {

// What the designer's tables describe: each page and the window's bottom strip
// list their controls as rows of name, kind, geometry in twips, text and start
// state, and one builder makes the widgets from them.

enum class ControlKind { Panel, Command, Button, Label, Edit, Memo, Combo, EditCombo, Picture };
// Large command panels, lists and labels, sample labels and small panels,
// and the regular weight of the password box.
enum class FontSize { Large, Medium, Small, Regular };

constexpr unsigned NoColor = 0xFFFFFFFF;
constexpr unsigned White = 0xFFFFFF;
constexpr unsigned Yellow = 0x00FFFF; // red + 256 * green + 65536 * blue
constexpr unsigned Red = 0x0000FF;
constexpr unsigned Grey = 0x808080;

// How a control follows its container when the window is larger than its
// design size. By default its left edge and width grow in proportion (so
// columns of buttons share the width) and it keeps its top and height.
enum Follow : unsigned {
    Proportional = 0,
    GrowsRight = 1, // left edge kept, the right edge follows the container's
    KeepsRight = 2, // moves with the container's right edge, width kept
    GrowsDown = 4, // top kept, the bottom edge follows the container's
    KeepsBottom = 8, // moves with the container's bottom edge, height kept
    KeepsLeft = 16, // left edge and width kept
};

struct ControlSpec
{
    const char *name;
    ControlKind kind;
    int left, top, width, height;
    const char *text; // English, marked QT_TRANSLATE_NOOP("morvane::DesignerControls", ...)
    bool shown;
    FontSize font;
    unsigned background = NoColor;
    unsigned follow = Proportional;
};

// The dynamic properties that keep a control's twips rectangle and how it
// follows its container; placeControls lays the container out from them.
constexpr const char *kTwipsProperty = "morvaneTwips";
constexpr const char *kFollowProperty = "morvaneFollow";

// The tab strip's own height in the pages' tables: a page control's top is
// counted from the strip's corner, so its place on the page is this much
// higher, whatever height the style gives the tabs.
constexpr int kTabTwips = 300;

// Creates the table's widgets on parent, in order (later ones lie above
// earlier ones), each named, placed and shown as its row says.
void buildControls(QWidget *parent, std::span<const ControlSpec> table);

// Places the direct children of container that carry a twips rectangle:
// at their twips (less topTwips) when the container has its design size
// (in pixels), and following it by their Follow flags when it is larger.
// Captions are fitted again to their new widths.
void placeControls(QWidget *container, QSize designSize, int topTwips);

// Twips to pixels at the screen's logical resolution.
int screenPixels(double twips);

// How much larger than usual the application's font asks the designer's
// text to be: 1 up to a 9-point application font.
double fontScale();
// The designer's layout scale: 1 at the usual font sizes, larger where large
// fonts need more room than the tables give. Twips of the tables to pixels
// at that scale.
double layoutScale();
void setLayoutScale(double scale);
int designPixels(double twips);
// A rectangle of twips (left, top, width, height) in pixels at that scale.
QRect designRect(const QRect &twips);
// The least layout scale at which every table control among container's
// children shows its caption or line of text whole at its table font.
double captionScale(QWidget *container);
// A control whose caption changes at run time (QStringList): the texts
// captionScale makes room for instead of the one it shows.
constexpr const char *kRoomForProperty = "morvaneRoomFor";

QColor colorOf(unsigned rgb);
QFont designerFont(FontSize size);

// `font` at a smaller size, down to a readable least, where `text` does not
// fit `room` pixels, so that wider fallback fonts keep the window's layout.
QFont fittedFont(QFont font, const QString &text, int room);
// Sets the font unless the widget has it set already.
void setFontOnce(QWidget *widget, const QFont &font);
// Fits a table control's current caption from its table font, for a control
// whose width or caption changed: at the usual sizes a smaller font where it
// does not fit; with a large application font the font stays and a caption
// of one line too long ends in an ellipsis, whole in its tip.
void fitCaption(QWidget *widget);
// A button's or label's caption, whole where fitCaption shows it cut short.
QString wholeCaption(const QWidget *w);

// Whether w is container or lies inside it (where the focus is or was).
bool within(const QWidget *w, const QWidget *container);

// The decorative drawing of the Colors page (also the window's icon).
QPixmap colorsDrawing(QSize size);

} // namespace morvane
