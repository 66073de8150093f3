#include "designer/controltable.h"

#include "designer/contrast.h"
#include "designer/designeraccess.h"
#include "qthost/qtunits.h"

#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <cmath>

namespace morvane {

namespace {

constexpr unsigned PanelFace = 0xC0C0C0;
constexpr const char *kFontProperty = "morvaneFont";

void setBackground(QWidget *widget, unsigned rgb)
{
    if (rgb == NoColor)
        return;
    QPalette palette = widget->palette();
    const QColor back = colorOf(rgb);
    palette.setColor(QPalette::Window, back);
    palette.setColor(QPalette::Base, back);
    palette.setColor(QPalette::Button, back);
    // The text on a fixed colour is the style's where that can be read on it,
    // else black or white (white on the notice's grey would not).
    const QColor text = readableOn(back, palette.color(QPalette::Text));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, text);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QPixmap pictureFor(const QWidget *w, QSize size)
{
    // Drawn at the screen's own resolution, so it stays sharp when scaled.
    const qreal ratio = w->devicePixelRatioF();
    QPixmap drawing = colorsDrawing(size * ratio);
    drawing.setDevicePixelRatio(ratio);
    return drawing;
}

QWidget *createControl(const ControlSpec &row, QWidget *parent, const QPalette &panelPalette)
{
    // The tables' texts are marked for translation under one context.
    const QString text = *row.text
        ? QCoreApplication::translate("morvane::DesignerControls", row.text)
        : QString();
    switch (row.kind) {
    case ControlKind::Panel:
    case ControlKind::Command:
    case ControlKind::Button: {
        auto *b = new QPushButton(text, parent);
        b->setAutoDefault(false);
        if (row.kind == ControlKind::Panel) {
            // A panel reacts to clicks but never takes the focus from an
            // edit box, so leaving a box is never a side effect of a click.
            b->setFocusPolicy(Qt::TabFocus);
            b->setPalette(panelPalette);
        }
        return b;
    }
    case ControlKind::Label: {
        auto *l = new QLabel(text, parent);
        l->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
        l->setIndent(3);
        return l;
    }
    case ControlKind::Edit:
        return new QLineEdit(text, parent);
    case ControlKind::Memo: {
        auto *m = new QPlainTextEdit(text, parent);
        m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        return m;
    }
    case ControlKind::Combo:
    case ControlKind::EditCombo: {
        auto *c = new QComboBox(parent);
        keepComboName(c);
        if (row.kind == ControlKind::EditCombo) {
            c->setEditable(true);
            c->setInsertPolicy(QComboBox::NoInsert);
            c->setEditText(text);
        } else {
            c->setPlaceholderText(text);
        }
        return c;
    }
    case ControlKind::Picture: {
        auto *p = new QLabel(parent);
        p->setAlignment(Qt::AlignCenter);
        p->setPixmap(pictureFor(p, QSize(designPixels(row.width), designPixels(row.height))));
        return p;
    }
    }
    return nullptr;
}

} // namespace

int screenPixels(double twips)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return twipsToPixels(twips, screen ? screen->logicalDotsPerInchY() : 96.0);
}

QColor colorOf(unsigned rgb)
{
    return numberToColor(rgb & White).value_or(QColor());
}

namespace {

// The application font the tables' sizes were made for.
constexpr double kUsualPoints = 9;
double g_layoutScale = 1;

double applicationPoints()
{
    const QFont font = QApplication::font();
    if (font.pointSizeF() > 0)
        return font.pointSizeF();
    // A font set in pixels: its points at the screen's resolution.
    const QScreen *screen = QGuiApplication::primaryScreen();
    return font.pixelSize() * 72.0 / (screen ? screen->logicalDotsPerInchY() : 96.0);
}

} // namespace

double fontScale()
{
    return std::max(1.0, applicationPoints() / kUsualPoints);
}

double layoutScale()
{
    return g_layoutScale;
}

void setLayoutScale(double scale)
{
    g_layoutScale = std::max(1.0, scale);
}

int designPixels(double twips)
{
    return screenPixels(twips * g_layoutScale);
}

QRect designRect(const QRect &twips)
{
    // Each edge is rounded on its own: controls that meet in twips meet in
    // pixels at any scale, where rounded sizes would leave a gap or overlap.
    const int left = designPixels(twips.x());
    const int top = designPixels(twips.y());
    return QRect(left, top, designPixels(twips.x() + twips.width()) - left,
        designPixels(twips.y() + twips.height()) - top);
}

QFont designerFont(FontSize size)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    double points = 9.75;
    switch (size) {
    case FontSize::Large:
        points = 12;
        font.setBold(true);
        break;
    case FontSize::Medium:
        font.setBold(true);
        break;
    case FontSize::Small:
        points = 8.25;
        font.setBold(true);
        break;
    case FontSize::Regular:
        break;
    }
    // A large application font makes all of the designer's text larger, and
    // none of it smaller than the application's own.
    const double scale = fontScale();
    font.setPointSizeF(scale > 1 ? std::max(points * scale, applicationPoints()) : points);
    return font;
}

namespace {

constexpr const char *kWholeCaptionProperty = "morvaneWholeCaption";
constexpr const char *kCutCaptionProperty = "morvaneCutCaption";
constexpr const char *kNamedWholeProperty = "morvaneNamedWhole";
constexpr const char *kTippedWholeProperty = "morvaneTippedWhole";
// Room that no caption fills (the text layout's own limits lie far above).
constexpr int kNoLimit = 1 << 20;

// Twips in pixels before rounding: a size at a layout scale from it keeps its
// room after the rounding of both its edges, with a pixel more.
double unroundedPixels(int twips)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return twips * (screen ? screen->logicalDotsPerInchY() : 96.0) / 1440.0;
}

} // namespace

QString wholeCaption(const QWidget *w)
{
    const QString kept = w->property(kWholeCaptionProperty).toString();
    if (!kept.isEmpty())
        return kept;
    if (auto *button = qobject_cast<const QAbstractButton *>(w))
        return button->text();
    if (auto *label = qobject_cast<const QLabel *>(w))
        return label->text();
    return {};
}

double captionScale(QWidget *container)
{
    // What each table control needs for its caption or its line of text,
    // whole, at its table font; against its size at the usual scale.
    double needed = 1;
    for (QWidget *w : container->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        const QVariant twips = w->property(kTwipsProperty);
        const QVariant size = w->property(kFontProperty);
        if (!twips.isValid() || !size.isValid())
            continue;
        const QFontMetrics metrics(designerFont(FontSize(size.toInt())));
        QString text;
        int padding = 0;
        int height = metrics.height() + 2;
        if (qobject_cast<QPushButton *>(w)) {
            text = wholeCaption(w);
            padding = 12;
            height = metrics.height() + 6;
        } else if (auto *label = qobject_cast<QLabel *>(w); label && label->pixmap().isNull()) {
            text = wholeCaption(w);
            padding = 6 + label->indent();
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            text = combo->isEditable() ? QString() : combo->placeholderText();
            padding = metrics.height() + 16; // the arrow beside the text
            height = metrics.height() + 8;
        } else if (qobject_cast<QLineEdit *>(w)) {
            height = metrics.height() + 6;
        } else if (auto *memo = qobject_cast<QPlainTextEdit *>(w)) {
            height = metrics.height() + 2 * memo->frameWidth() + 8;
        } else {
            continue;
        }
        const QRect t = twips.toRect();
        // A caption that changes makes room for the texts it is known to take.
        const QStringList texts = w->property(kRoomForProperty).isValid()
            ? w->property(kRoomForProperty).toStringList()
            : QStringList {text};
        for (const QString &each : texts)
            if (!each.isEmpty())
                needed = std::max(needed,
                    (metrics.horizontalAdvance(each) + padding + 1) / unroundedPixels(t.width()));
        needed = std::max(needed, (height + 1) / unroundedPixels(t.height()));
    }
    return needed;
}

namespace {

// Tells the whole caption in the tip or to a screen reader while it is cut
// short, and takes back only what it set itself.
void tellWhole(QWidget *w, const QString &whole, bool cut)
{
    if (cut && (w->accessibleName().isEmpty() || w->property(kNamedWholeProperty).toBool())) {
        w->setAccessibleName(whole);
        w->setProperty(kNamedWholeProperty, true);
    } else if (!cut && w->property(kNamedWholeProperty).toBool()) {
        w->setAccessibleName(QString());
        w->setProperty(kNamedWholeProperty, false);
    }
    if (cut && (w->toolTip().isEmpty() || w->property(kTippedWholeProperty).toBool())) {
        w->setToolTip(whole);
        w->setProperty(kTippedWholeProperty, true);
    } else if (!cut && w->property(kTippedWholeProperty).toBool()) {
        w->setToolTip(QString());
        w->setProperty(kTippedWholeProperty, false);
    }
}

// A text's width in a font, kept for the process: the same captions are
// measured at every opening of the designer, and shaping them is the costly
// part.
qreal captionAdvance(const QFont &font, const QString &text)
{
    static QHash<QString, qreal> widths;
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QString key = font.key() + QLatin1Char('\n')
        + QString::number(screen ? screen->logicalDotsPerInchY() : 0) + QLatin1Char('\n') + text;
    if (const auto known = widths.constFind(key); known != widths.cend())
        return *known;
    if (widths.size() >= 4096)
        widths.clear();
    const qreal width = QFontMetricsF(font).horizontalAdvance(text);
    widths.insert(key, width);
    return width;
}

// A caption that does not fit the room of its button or label (a step the
// Undo button names, a form's name) ends in an ellipsis and is told whole in
// its tip and to a screen reader.
void elideCaption(QWidget *w, int room)
{
    if (room <= 0)
        return; // not placed yet: cut at its real width
    auto *button = qobject_cast<QAbstractButton *>(w);
    auto *label = qobject_cast<QLabel *>(w);
    // The caption shown is the one this cut short, or a new one.
    const QString shown = button ? button->text() : label->text();
    const QString kept = w->property(kWholeCaptionProperty).toString();
    const bool ours = !kept.isEmpty() && shown == w->property(kCutCaptionProperty).toString();
    const QString whole = ours ? kept : shown;
    const QString fitted = captionAdvance(w->font(), whole) <= room
        ? whole
        : QFontMetrics(w->font()).elidedText(whole, Qt::ElideRight, room);
    if (fitted != shown) {
        if (button)
            button->setText(fitted);
        else
            label->setText(fitted);
    }
    const bool cut = fitted != whole;
    w->setProperty(kWholeCaptionProperty, cut ? whole : QString());
    w->setProperty(kCutCaptionProperty, cut ? fitted : QString());
    tellWhole(w, whole, cut);
}

} // namespace

void fitCaption(QWidget *widget)
{
    const QVariant size = widget->property(kFontProperty);
    if (!size.isValid())
        return;
    const QFont font = designerFont(FontSize(size.toInt()));
    if (auto *button = qobject_cast<QPushButton *>(widget)) {
        if (fontScale() > 1) {
            setFontOnce(widget, font);
            elideCaption(button, widget->width() - 12);
        } else {
            // Smaller down to the least size, then cut short: a step the
            // Undo button names may not fit even then.
            setFontOnce(widget, fittedFont(font, wholeCaption(button), widget->width() - 8));
            elideCaption(button, widget->width() - 8);
        }
    } else if (auto *label = qobject_cast<QLabel *>(widget); label && label->pixmap().isNull()) {
        // A label keeps the large font too; a wrapped one takes more lines
        // instead of an ellipsis.
        if (fontScale() > 1) {
            setFontOnce(widget, font);
            elideCaption(
                label, label->wordWrap() ? kNoLimit : widget->width() - 6 - label->indent());
        } else {
            setFontOnce(
                widget, fittedFont(font, label->text(), widget->width() - 6 - label->indent()));
        }
    } else if (auto *combo = qobject_cast<QComboBox *>(widget); combo && !combo->isEditable()) {
        // The text has the room the style leaves beside the arrow.
        QStyleOptionComboBox option;
        option.initFrom(combo);
        const QRect field = combo->style()->subControlRect(
            QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        setFontOnce(widget, fittedFont(font, combo->placeholderText(), field.width() - 4));
    }
}

void placeControls(QWidget *container, QSize designSize, int topTwips)
{
    const int dx = container->width() - designSize.width();
    const int dy = container->height() - designSize.height();
    const double scale
        = designSize.width() > 0 ? container->width() / double(designSize.width()) : 1;
    for (QWidget *w : container->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        const QVariant twips = w->property(kTwipsProperty);
        if (!twips.isValid())
            continue;
        const QRect t = twips.toRect();
        const unsigned follow = w->property(kFollowProperty).toUInt();
        const QRect at = designRect(t.translated(0, -topTwips));
        int x = at.x();
        int width = at.width();
        int y = at.y();
        int height = at.height();
        if (follow & KeepsRight) {
            x += dx;
        } else if (follow & GrowsRight) {
            width += dx;
        } else if (!(follow & KeepsLeft)) {
            const int right = int(std::lround((x + width) * scale));
            x = int(std::lround(x * scale));
            width = right - x;
        }
        if (follow & KeepsBottom)
            y += dy;
        else if (follow & GrowsDown)
            height += dy;
        // A picture is drawn again at a new layout scale.
        if (auto *picture = qobject_cast<QLabel *>(w); picture && !picture->pixmap().isNull()) {
            const QSize drawn(designPixels(t.width()), designPixels(t.height()));
            if (picture->pixmap().deviceIndependentSize().toSize() != drawn)
                picture->setPixmap(pictureFor(picture, drawn));
        }
        const int oldWidth = w->width();
        w->setGeometry(x, y, std::max(width, 1), std::max(height, 1));
        if (w->width() != oldWidth)
            fitCaption(w);
    }
}

QFont fittedFont(QFont font, const QString &text, int room)
{
    // Sizes go down from the font's own by half points while the text is too
    // wide, to no less than 7 points. Widths grow about as the size does, so
    // the search starts at that guess and steps to the answer from there: a
    // caption is fitted at each change of its text (the Undo button's).
    const double largest = font.pointSizeF();
    if (largest <= 7 || room <= 0)
        return font;
    const int wide = qRound(captionAdvance(font, text));
    if (wide <= room)
        return font;
    const int last = int(std::ceil((largest - 7) / 0.5)); // the step that reaches 7
    const auto sizeAt = [&](int step) { return std::max(7.0, largest - 0.5 * step); };
    const auto fits = [&](int step) {
        font.setPointSizeF(sizeAt(step));
        return qRound(captionAdvance(font, text)) <= room;
    };
    int step = std::clamp(int(std::ceil((largest - largest * room / wide) / 0.5)), 1, last);
    if (fits(step)) {
        while (step > 1 && fits(step - 1))
            --step;
    } else {
        while (step < last && !fits(step + 1))
            ++step;
        if (step < last)
            ++step;
    }
    font.setPointSizeF(sizeAt(step));
    return font;
}

void setFontOnce(QWidget *widget, const QFont &font)
{
    // Setting a font runs through the widget and its children: only a change.
    if (!widget->testAttribute(Qt::WA_SetFont) || widget->font() != font)
        widget->setFont(font);
}

bool within(const QWidget *w, const QWidget *container)
{
    return w && container && (w == container || container->isAncestorOf(w));
}

QPixmap colorsDrawing(QSize size)
{
    // Drawn once per size for the process: every opening shows it again.
    static QHash<quint64, QPixmap> drawn;
    const quint64 key = (quint64(quint32(size.width())) << 32) | quint32(size.height());
    if (const auto known = drawn.constFind(key); known != drawn.cend())
        return *known;
    if (drawn.size() >= 16)
        drawn.clear();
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
    painter.end();
    drawn.insert(key, pixmap);
    return pixmap;
}

void buildControls(QWidget *parent, std::span<const ControlSpec> table)
{
    QPalette panelPalette = parent->window()->palette();
    panelPalette.setColor(QPalette::Button, colorOf(PanelFace));
    // The system's button text, unless a dark scheme makes it unreadable on
    // the light grey face.
    panelPalette.setColor(QPalette::ButtonText,
        readableOn(colorOf(PanelFace), QApplication::palette().color(QPalette::ButtonText)));

    for (const ControlSpec &row : table) {
        QWidget *w = createControl(row, parent, panelPalette);
        w->setObjectName(QString::fromLatin1(row.name));
        w->setFont(designerFont(row.font));
        setBackground(w, row.background);
        const QRect twips(row.left, row.top, row.width, row.height);
        w->setProperty(kTwipsProperty, twips);
        w->setProperty(kFollowProperty, row.follow);
        w->setProperty(kFontProperty, int(row.font));
        w->setGeometry(designRect(twips));
        fitCaption(w);
        w->setVisible(row.shown);
    }
}

} // namespace morvane
