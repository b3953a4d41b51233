// Widgets built from the element tree of a dialog. Boxes become nested layouts (not widgets),
// so that one activation of the dialog's layout gives every control its real geometry while
// the dialog is still hidden: the program opens its drawing canvas between map and show and
// asks the canvas for its size.
//
// Sizes, gaps, margins, colours and point sizes are read with the layout language's own
// readers (gui/led.h), which bound them. Sizes are then shrunk to what the screens offer: a
// SIZE or RASTERSIZE part to the primary screen's free area, a canvas to the whole desktop,
// and a dialog whose boxes ask for more than the desktop (many children with large gaps) to
// the desktop, its controls squeezed; no window or canvas image is larger than the screens.
#include <algorithm>

#include <QAction>
#include <QBoxLayout>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QKeySequence>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>
#include <QScreen>

#include "gui/canvas_widget.h"
#include "gui/internal.h"
#include "gui/split_widget.h"

namespace gui {
namespace detail {

void parseSize(const std::string& text, int* w, int* h) {
    auto number = [](const std::string& s) {
        if (s.empty() || s.size() > 6) return -1;
        int n = 0;
        for (char c : s) {
            if (c < '0' || c > '9') return -1;
            n = n * 10 + (c - '0');
        }
        return n;
    };
    size_t x = text.find_first_of("xX");
    *w = number(text.substr(0, x));
    *h = x == std::string::npos ? -1 : number(text.substr(x + 1));
}

void applyForeground(QWidget* label, const std::string& value) {
    int rgb[3];
    if (!readLedColour(value, rgb)) {
        label->setPalette(QPalette());
        return;
    }
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(rgb[0], rgb[1], rgb[2]));
    label->setPalette(palette);
}

namespace {

std::string attr(Handle e, const char* name) {
    auto it = e->attrs.find(name);
    return it == e->attrs.end() ? "" : it->second;
}

QString title(Handle e) { return QString::fromStdString(attr(e, "TITLE")); }

// The free area of the primary screen, where a dialog opens.
QSize screenRoom() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableSize() : QSize(kLedMaxSize, kLedMaxSize);
}

// The free area of all screens together: what a window may grow to when the user stretches
// it over several of them, but never more than the largest size of a layout.
QSize desktopRoom() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize largest(kLedMaxSize, kLedMaxSize);
    return screen ? screen->availableVirtualSize().boundedTo(largest) : largest;
}

// A pixel attribute's parts, -1 for a part left out or a value that does not read (an
// attribute set since the load may hold anything).
void readPixels(Handle e, const char* name, int* w, int* h) {
    readLedPixels(name, attr(e, name), w, h);
}

// SIZE and RASTERSIZE, both in pixels; RASTERSIZE wins. Each given part is at most the
// primary screen's free area; -1 for a part given by neither.
QSize pixelSize(Handle e) {
    int w = -1, h = -1;
    readPixels(e, "SIZE", &w, &h);
    int rw = -1, rh = -1;
    readPixels(e, "RASTERSIZE", &rw, &rh);
    const QSize room = screenRoom();
    w = rw >= 0 ? rw : w;
    h = rh >= 0 ? rh : h;
    return QSize(w >= 0 ? std::min(w, room.width()) : -1, h >= 0 ? std::min(h, room.height()) : -1);
}

// FONT as "Family, Bold Italic 10": every part optional.
void applyFont(QWidget* w, const std::string& attribute) {
    if (attribute.empty()) return;
    QFont font = w->font();
    QString text = QString::fromStdString(attribute);
    int comma = text.indexOf(',');
    if (comma > 0) font.setFamily(text.left(comma).trimmed());
    for (const QString& part : text.mid(comma + 1).split(' ', Qt::SkipEmptyParts)) {
        const int points = readLedFontPoints(part.toStdString());
        if (points > 0) font.setPointSize(points);
        else if (part.compare("Bold", Qt::CaseInsensitive) == 0) font.setBold(true);
        else if (part.compare("Italic", Qt::CaseInsensitive) == 0) font.setItalic(true);
    }
    w->setFont(font);
}

Qt::Alignment alignment(const std::string& text) {
    Qt::Alignment a;
    QString t = QString::fromStdString(text).toUpper();
    for (const QString& part : t.split(':')) {
        if (part == "ALEFT") a |= Qt::AlignLeft;
        else if (part == "ARIGHT") a |= Qt::AlignRight;
        else if (part == "ATOP") a |= Qt::AlignTop;
        else if (part == "ABOTTOM") a |= Qt::AlignBottom;
        else if (part == "ACENTER") a |= Qt::AlignCenter;
    }
    return a;
}

// ACTIVE=NO greys a control or menu item out; it takes no clicks until ACTIVE=YES.
void applyActive(Handle e, QObject* native) {
    const bool active = attr(e, "ACTIVE") != "NO";
    if (auto* action = qobject_cast<QAction*>(native)) action->setEnabled(active);
    else if (auto* widget = qobject_cast<QWidget*>(native)) widget->setEnabled(active);
}

void applyCommon(Handle e, QWidget* w) {
    applyFont(w, attr(e, "FONT"));
    QSize size = pixelSize(e);
    if (size.width() >= 0) w->setMinimumWidth(size.width());
    if (size.height() >= 0) w->setMinimumHeight(size.height());
    std::string expand = attr(e, "EXPAND");
    QSizePolicy policy = w->sizePolicy();
    if (expand == "YES" || expand == "HORIZONTAL") policy.setHorizontalPolicy(QSizePolicy::Expanding);
    if (expand == "YES" || expand == "VERTICAL") policy.setVerticalPolicy(QSizePolicy::Expanding);
    if (expand == "NO") policy = QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    w->setSizePolicy(policy);
}

// GAP, and MARGIN as "HxV" (a part left out is 0).
void applyBoxAttributes(Handle e, QBoxLayout* box) {
    int w = -1, h = -1;
    readPixels(e, "GAP", &w, &h);
    if (w >= 0) box->setSpacing(w);
    readPixels(e, "MARGIN", &w, &h);
    if (w >= 0 || h >= 0) box->setContentsMargins(std::max(w, 0), std::max(h, 0), std::max(w, 0), std::max(h, 0));
}

QLayoutItem* build(Handle e);

// Adds a control element to a box: widgets directly, boxes as nested layouts (which
// adopts their widgets into the window).
void addChild(QBoxLayout* box, Handle child, Qt::Alignment align) {
    QLayoutItem* item = build(child);
    if (QWidget* w = item->widget()) {
        delete item;   // addWidget makes its own item
        box->addWidget(w, 0, align);
    } else if (QLayout* l = item->layout()) {
        box->addLayout(l);
    }
}

QWidget* buildLabel(Handle e) {
    auto* label = new QLabel(title(e));
    label->setTextFormat(Qt::PlainText);
    std::string align = attr(e, "ALIGNMENT");
    if (!align.empty()) label->setAlignment(alignment(align));
    applyCommon(e, label);
    if (!attr(e, "FGCOLOR").empty()) applyForeground(label, attr(e, "FGCOLOR"));
    int chars = 0;
    parseSize(attr(e, "NC"), &chars, &chars);
    if (chars > 0) {
        int room = label->fontMetrics().horizontalAdvance(QString(chars, QChar('n')));
        label->setMinimumWidth(std::max(label->minimumWidth(), room));
    }
    return label;
}

QWidget* buildButton(Handle e) {
    auto* button = new QPushButton(title(e));
    button->setFocusPolicy(Qt::NoFocus);   // keys belong to the canvas
    QObject::connect(button, &QPushButton::clicked, [e] { activate(e); });
    applyCommon(e, button);
    applyActive(e, button);
    return button;
}

QWidget* buildCanvas(Handle e) {
    QSize size = pixelSize(e);
    auto* canvas = new CanvasWidget(e, QSize(size.width() > 0 ? size.width() : 200,
                                             size.height() > 0 ? size.height() : 150));
    // Its image is as large as the widget: a box that squeezes the window cannot stretch it
    // beyond the desktop.
    canvas->setMaximumSize(desktopRoom());
    canvas->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    applyFont(canvas, attr(e, "FONT"));
    const std::string expand = attr(e, "EXPAND");
    if (expand == "NO") canvas->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (expand == "VERTICAL") canvas->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    if (expand == "HORIZONTAL") canvas->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (attr(e, "CANFOCUS") == "NO") canvas->setFocusPolicy(Qt::NoFocus);
    return canvas;
}

QBoxLayout* buildBox(Handle e) {
    auto* box = new QBoxLayout(e->kind == "vbox" ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    applyBoxAttributes(e, box);
    Qt::Alignment align = alignment(attr(e, "ALIGNMENT"));
    for (Handle child : e->children) {
        if (child->kind == "fill") {
            box->addStretch(1);
            continue;
        }
        addChild(box, child, align);
    }
    return box;
}

QWidget* buildFrame(Handle e) {
    auto* frame = new QFrame;
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto* inner = new QVBoxLayout(frame);
    for (Handle child : e->children) {
        addChild(inner, child, Qt::Alignment());
    }
    applyCommon(e, frame);
    return frame;
}

// A pane of a split: a control's widget, or a box's layout in a widget of its own, with no
// margin unless the box gives one (as a box inside another box has none).
QWidget* buildPane(Handle e) {
    QLayoutItem* item = build(e);
    if (QWidget* w = item->widget()) {
        delete item;
        return w;
    }
    auto* pane = new QWidget;
    if (QLayout* l = item->layout()) {
        if (attr(e, "MARGIN").empty()) l->setContentsMargins(0, 0, 0, 0);
        pane->setLayout(l);
    }
    return pane;
}

// The directions in which a pane takes the room it is given, as a box's child would.
Qt::Orientations expanding(const QWidget* pane) {
    if (const QLayout* l = pane->layout()) return l->expandingDirections();
    return pane->sizePolicy().expandingDirections();
}

// Two panes and a handle between them, side by side (ORIENTATION=VERTICAL: one above the
// other), BARSIZE the handle's thickness. The split expands where a pane does.
QWidget* buildSplit(Handle e) {
    const bool vertical = attr(e, "ORIENTATION") == "VERTICAL";
    auto* split = new SplitWidget(e, vertical ? Qt::Vertical : Qt::Horizontal);
    int bar = -1, unused = -1;
    readPixels(e, "BARSIZE", &bar, &unused);
    if (bar >= 0) split->setHandleWidth(bar);
    Qt::Orientations dirs;
    for (Handle child : e->children) {
        QWidget* pane = buildPane(child);
        dirs |= expanding(pane);
        split->addPane(pane);
    }
    split->setSizePolicy(dirs & Qt::Horizontal ? QSizePolicy::Expanding : QSizePolicy::Preferred,
                         dirs & Qt::Vertical ? QSizePolicy::Expanding : QSizePolicy::Preferred);
    applyFont(split, attr(e, "FONT"));
    return split;
}

// A layout item for a control element; boxes give layouts, the rest widget items.
QLayoutItem* build(Handle e) {
    QWidget* w = nullptr;
    if (e->kind == "vbox" || e->kind == "hbox") return buildBox(e);
    if (e->kind == "split") w = buildSplit(e);
    else if (e->kind == "label") w = buildLabel(e);
    else if (e->kind == "button") w = buildButton(e);
    else if (e->kind == "canvas") w = buildCanvas(e);
    else if (e->kind == "frame") w = buildFrame(e);
    else w = new QWidget;   // fill outside a box
    setNative(e, w);
    return new QWidgetItem(w);
}

void fillMenu(Handle menuElement, QWidget* menu) {
    for (Handle entry : menuElement->children) {
        if (entry->kind == "separator") {
            auto* action = new QAction(menu);
            action->setSeparator(true);
            menu->addAction(action);
        } else if (entry->kind == "item") {
            auto* action = new QAction(title(entry), menu);
            // AUTOTOGGLE=YES makes an on/off item: each choice flips VALUE (ON or OFF) before
            // the item's action runs, so the action reads the new state.
            if (attr(entry, "AUTOTOGGLE") == "YES") {
                action->setCheckable(true);
                action->setChecked(attr(entry, "VALUE") == "ON");
                entry->attrs["VALUE"] = action->isChecked() ? "ON" : "OFF";
            }
            const std::string accel = attr(entry, "ACCEL");
            if (!accel.empty())
                action->setShortcuts(QKeySequence::listFromString(QString::fromStdString(accel)));
            QObject::connect(action, &QAction::triggered, [entry, action] {
                if (action->isCheckable()) entry->attrs["VALUE"] = action->isChecked() ? "ON" : "OFF";
                activate(entry);
            });
            menu->addAction(action);
            setNative(entry, action);
            applyActive(entry, action);
        } else if (entry->kind == "submenu" && !entry->children.empty()) {
            auto* sub = new QMenu(title(entry), menu);
            fillMenu(entry->children.front(), sub);
            menu->addAction(sub->menuAction());
            setNative(entry, sub);
        }
    }
}

// Gives every widget with a layout of its own its geometry, parents first; hidden widgets
// get no resize events, so their layouts are set here.
void settle(QWidget* w) {
    if (auto* split = dynamic_cast<SplitWidget*>(w)) split->settle();
    if (QLayout* l = w->layout()) {
        l->invalidate();   // activate() lays out again only after an invalidation
        l->activate();
    }
    if (auto* canvas = dynamic_cast<CanvasWidget*>(w)) canvas->resizeImage(w->width(), w->height());
    for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow()) settle(child);
}

}  // namespace

std::unique_ptr<QWidget> buildDialog(Handle dialog) {
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(title(dialog));
    auto* top = new QVBoxLayout(window.get());
    applyBoxAttributes(dialog, top);
    std::string menuName = attr(dialog, "MENU");
    if (!menuName.empty()) {
        Handle menu = getHandle(menuName);
        if (menu && menu->kind == "menu") {
            auto* bar = new QMenuBar;
            fillMenu(menu, bar);
            top->setMenuBar(bar);
            setNative(menu, bar);
        }
    }
    for (Handle child : dialog->children) {
        addChild(top, child, Qt::Alignment());
    }
    setNative(dialog, window.get());
    applyFont(window.get(), attr(dialog, "FONT"));
    // The natural size (not adjustSize, which would cut it to two thirds of the screen), or
    // the dialog's own SIZE when larger; never more than the screen offers.
    window->ensurePolished();
    for (QWidget* w : window->findChildren<QWidget*>()) w->ensurePolished();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // A minimum of the window's own keeps its layout from raising it beyond the desktop.
    const QSize least = top->totalMinimumSize();
    const QSize room = desktopRoom();
    if (least.width() > room.width() || least.height() > room.height())
        window->setMinimumSize(least.boundedTo(room));
    const QSize size = window->sizeHint().expandedTo(pixelSize(dialog)).boundedTo(screenRoom());
    window->resize(size);
    settle(window.get());
    return window;
}

}  // namespace detail
}  // namespace gui
