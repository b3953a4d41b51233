#include "gui/canvas_widget.h"

#include <cmath>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "gui/internal.h"

namespace gui {
namespace detail {

CanvasWidget::CanvasWidget(Handle element, QSize preferred)
    : element_(element), preferred_(preferred) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    resizeImage(std::max(1, preferred.width()), std::max(1, preferred.height()));
}

CanvasWidget::~CanvasWidget() {
    // The drawing layer may still hold a painter on the image.
    detach();
}

void CanvasWidget::resizeImage(int w, int h) {
    w = std::max(1, w);
    h = std::max(1, h);
    if (!image_.isNull() && image_.width() == w && image_.height() == h) return;
    detach();
    QImage next(w, h, QImage::Format_RGB32);
    next.fill(Qt::white);
    if (!image_.isNull()) {
        QPainter p(&next);
        p.drawImage(0, 0, image_);
    }
    image_ = std::move(next);
    afterPaint();
}

void CanvasWidget::paintEvent(QPaintEvent*) {
    detach();
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.drawImage(0, 0, image_);
    p.end();
    afterPaint();
}

void CanvasWidget::resizeEvent(QResizeEvent* event) {
    deliverMotion();
    QWidget::resizeEvent(event);
    // canvasResize brings the image to this size; a size the image already has (the one
    // measured when the dialog was mapped) needs no new notice.
    if (event->size() != image_.size()) canvasResize(element_, width(), height());
}

void CanvasWidget::showEvent(QShowEvent* event) {
    deliverMotion();
    QWidget::showEvent(event);
    canvasRepaint(element_);
}

void CanvasWidget::button(QMouseEvent* event, int pressed) {
    int b = 0;
    switch (event->button()) {
        case Qt::LeftButton: b = kButtonLeft; break;
        case Qt::MiddleButton: b = kButtonMiddle; break;
        case Qt::RightButton: b = kButtonRight; break;
        default: return;
    }
    deliverMotion();
    QPointF pos = event->position();
    const int x = static_cast<int>(std::floor(pos.x()));
    const int y = static_cast<int>(std::floor(pos.y()));
    if (pressed == 2) canvasDoubleClick(element_, b, x, y);
    else canvasButton(element_, b, pressed, x, y);
}

void CanvasWidget::mousePressEvent(QMouseEvent* event) {
    if (focusPolicy() != Qt::NoFocus) setFocus(Qt::MouseFocusReason);
    button(event, 1);
}

// Qt gives the second press of a double click this call instead of mousePressEvent.
void CanvasWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    button(event, 2);
}

void CanvasWidget::mouseReleaseEvent(QMouseEvent* event) { button(event, 0); }

// A motion is not delivered at once: it waits until the events that arrived with it are
// handled, and a later motion replaces it. While an action works, the window system queues the
// pointer's motions; when the action returns they are all handled together and only the
// newest reaches MOTION_CB, so that a slow drag follows the pointer rather than a backlog.
// Every other event of the canvas first delivers the waiting motion, so that the order of
// motions, presses and releases, and their positions, stay as they came.
void CanvasWidget::mouseMoveEvent(QMouseEvent* event) {
    QPointF pos = event->position();
    motionX_ = static_cast<int>(std::floor(pos.x()));
    motionY_ = static_cast<int>(std::floor(pos.y()));
    motionWaiting_ = true;
    if (deliveryPosted_) return;
    deliveryPosted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            deliveryPosted_ = false;
            deliverMotion();
        },
        Qt::QueuedConnection);
}

void CanvasWidget::deliverMotion() {
    if (!motionWaiting_) return;
    motionWaiting_ = false;
    canvasMotion(element_, motionX_, motionY_);
}

void CanvasWidget::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    canvasLeave(element_);
}

void CanvasWidget::keyPressEvent(QKeyEvent* event) {
    deliverMotion();
    int code = keyCode(event->key(), event->modifiers().toInt(), event->text());
    if (code >= 0) canvasKey(element_, code);
}

// One notch of a common wheel is 120 eighths of a degree; turns across (a horizontal wheel or
// a sideways swipe) give no call.
void CanvasWidget::wheelEvent(QWheelEvent* event) {
    const int notches = event->angleDelta().y();
    if (notches == 0) {
        event->ignore();
        return;
    }
    deliverMotion();
    QPointF pos = event->position();
    canvasWheel(element_, static_cast<float>(notches / 120.0),
                static_cast<int>(std::floor(pos.x())), static_cast<int>(std::floor(pos.y())));
    event->accept();
}

}  // namespace detail
}  // namespace gui
