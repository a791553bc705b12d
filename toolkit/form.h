// TForm: a top-level window of fixed size, laid out at 120 pixels per inch and scaled to
// the screen once, placed at its designed position.
#pragma once

#include "scaling.h"

#include <QMainWindow>
#include <QPoint>
#include <QSize>

class QTimer;

namespace toolkit {

class TForm : public QMainWindow {
    Q_OBJECT
public:
    enum class Border { Sizeable, SystemMenuOnly };

    explicit TForm(QWidget* parent = nullptr);

    // The scaling applied to this window's layout (identity at 120 ppi).
    const Scaling& FormScaling();

    void setVisible(bool visible) override;

    // A screen has appeared: a window placed while there was none goes to its designed place.
    void ScreenAppeared();

protected:
    // After setupUi: fixes the client size, scales every control from its designed
    // geometry and font, places the window at its designed screen position and calls
    // FormCreate(). `border` picks the title bar's boxes. A secondary form does this just
    // before it is first shown, which keeps it off the program's start-up.
    void LoadLayout(QSize designedClient, QPoint position, Border border);

    // Creation handler: once, after the layout is loaded.
    virtual void FormCreate() {}
    // Activation handler: each time this window becomes the program's active window coming
    // from another window of the program (not when coming back from another program).
    virtual void FormActivate() {}

    // Secondary forms hide on close and never end the program.
    bool secondary_ = false;

    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class TApplication; // calls FormActivate
    void ApplyLayout();
    void ScaleChildren();
    QSize DesignedSize() const;
    void QueueSpringBack();
    void FixSize();
    void PlaceOnScreen();
    void KeepOnScreen();

    Scaling scaling_;
    QSize designedClient_;
    Border border_ = Border::Sizeable;
    QPoint position_; // the frame's designed top-left corner, in screen (device) pixels
    bool placedWithoutScreen_ = false;
    bool layoutPending_ = false;
    bool shownBefore_ = false;
    bool placing_ = false;
    QTimer* springBack_ = nullptr; // from the first show until the window manager has framed it
};

// Shows a window the way a menu command means it: visible, restored if it was minimised,
// in front of the program's other windows and active. (On X11 show() does nothing to a
// minimised window, which Qt still counts as visible.)
void ShowInFront(QWidget* window);

// The window font: "MS Sans Serif" (DejaVu Sans where it is missing) at `pixels`.
QFont FormFont(int pixels);

} // namespace toolkit
