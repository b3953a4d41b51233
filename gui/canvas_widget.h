// The widget of a canvas element: a persistent image that the program draws into and that
// paintEvent copies, and the mouse and key events turned into calls of the canvas actions.
#pragma once

#include <functional>

#include <QImage>
#include <QWidget>

#include "gui/gui.h"

namespace gui {
namespace detail {

class CanvasWidget : public QWidget {
public:
    CanvasWidget(Handle element, QSize preferred);
    ~CanvasWidget() override;

    QImage* image() { return &image_; }
    void setDetach(std::function<void()> detach) { detach_ = std::move(detach); }
    void setAfterPaint(std::function<void()> after) { afterPaint_ = std::move(after); }
    void detach() {
        if (detach_) detach_();
    }
    // Replaces the image by a w x h one: the old content at the top-left, the rest white.
    void resizeImage(int w, int h);

    QSize sizeHint() const override { return preferred_; }
    // A new preferred size: a canvas of fixed size takes it at the next layout.
    void setPreferredSize(QSize size) {
        preferred_ = size;
        if (sizePolicy().horizontalPolicy() == QSizePolicy::Fixed) setFixedSize(size);
        updateGeometry();
    }
    QSize minimumSizeHint() const override { return QSize(1, 1); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // pressed: 1 press, 0 release, 2 the second press of a double click.
    void button(QMouseEvent* event, int pressed);
    void afterPaint() {
        if (afterPaint_) afterPaint_();
    }
    // Delivers the pointer motion that is waiting, if any.
    void deliverMotion();

    Handle element_;
    QSize preferred_;
    QImage image_;
    std::function<void()> detach_;
    std::function<void()> afterPaint_;
    // Motions wait here until the events that arrived with them are handled; only the newest
    // is delivered.
    bool motionWaiting_ = false;
    bool deliveryPosted_ = false;
    int motionX_ = 0, motionY_ = 0;
};

}  // namespace detail
}  // namespace gui
