#include "gui/canvas_widget.h"

#include <cmath>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "gui/internal.h"
#include "gui/vector_state.h"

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
    clearUpperVectorState();
    if (!image_.isNull()) {
        QPainter p(&next);
        p.drawImage(0, 0, image_);
    }
    image_ = std::move(next);
}

void CanvasWidget::paintEvent(QPaintEvent*) {
    detach();
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.drawImage(0, 0, image_);
    clearUpperVectorState();
}

void CanvasWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // canvasResize brings the image to this size; a size the image already has (the one
    // measured when the dialog was mapped) needs no new notice.
    if (event->size() != image_.size()) canvasResize(element_, width(), height());
}

void CanvasWidget::showEvent(QShowEvent* event) {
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
    QPointF pos = event->position();
    canvasButton(element_, b, pressed, static_cast<int>(std::floor(pos.x())),
                 static_cast<int>(std::floor(pos.y())));
}

void CanvasWidget::mousePressEvent(QMouseEvent* event) {
    if (focusPolicy() != Qt::NoFocus) setFocus(Qt::MouseFocusReason);
    button(event, 1);
}

void CanvasWidget::mouseReleaseEvent(QMouseEvent* event) { button(event, 0); }

void CanvasWidget::mouseMoveEvent(QMouseEvent* event) {
    QPointF pos = event->position();
    canvasMotion(element_, static_cast<int>(std::floor(pos.x())),
                 static_cast<int>(std::floor(pos.y())));
}

void CanvasWidget::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    canvasLeave(element_);
}

void CanvasWidget::keyPressEvent(QKeyEvent* event) {
    int code = keyCode(event->key(), event->modifiers().toInt(), event->text());
    if (code >= 0) canvasKey(element_, code);
}

}  // namespace detail
}  // namespace gui
