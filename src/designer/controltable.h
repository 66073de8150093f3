#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>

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

struct ControlSpec
{
    const char *name;
    ControlKind kind;
    int left, top, width, height;
    const char *text;
    bool shown;
    FontSize font;
    unsigned background = NoColor;
};

// The dynamic property that keeps a page control's twips rectangle; the
// window places page controls from it once the tab strip has its size.
constexpr const char *kTwipsProperty = "morvaneTwips";

// Creates the table's widgets on parent, in order (later ones lie above
// earlier ones), each named, placed and shown as its row says.
void buildControls(QWidget *parent, std::span<const ControlSpec> table);

// Twips to pixels at the screen's logical resolution.
int screenPixels(double twips);

QColor colorOf(unsigned rgb);
QFont designerFont(FontSize size);

// A caption that does not fit its widget gets a smaller font, down to a
// readable least, so that wider fallback fonts keep the window's layout.
void fitText(QWidget *widget, const QString &text, int padding);

// Whether w is container or lies inside it (where the focus is or was).
bool within(const QWidget *w, const QWidget *container);

// The decorative drawing of the Colors page (also the window's icon).
QPixmap colorsDrawing(QSize size);

} // namespace morvane
