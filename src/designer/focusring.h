#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

namespace morvane {

// A frame around whatever has the focus in a window (a control, the current
// tab of a tab strip, the current cell of a grid), in black or white,
// whichever stands out more from the colours around it, so that the focus is
// seen whatever the style draws. It takes neither the focus nor the mouse.
class FocusRing : public QWidget
{
    Q_OBJECT

public:
    explicit FocusRing(QWidget *window);

    QColor color() const { return m_color; }
    int ringWidth() const;
    // What the ring surrounds now, in the window's coordinates (empty when
    // the focus is elsewhere).
    QRect markedRect() const { return m_marked; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow(QWidget *now);
    void place();
    void placeLater();
    QRect targetRect() const;

    QPointer<QWidget> m_target;
    std::vector<QMetaObject::Connection> m_watching; // the target's own moves
    QRect m_marked;
    QColor m_color;
    bool m_pending = false;
};

} // namespace morvane
