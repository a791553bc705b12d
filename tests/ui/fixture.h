// The windows of a fresh start for every test, and a watchdog against stray modal boxes.
#pragma once

#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "application.h"
#include "pictures.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPointer>
#include <QMessageBox>
#include <QTimer>

class WindowTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Lets the loop run: ticks, paints, focus changes.
    static void Wait(int milliseconds);
    // Waits until a condition holds or the time runs out; true when it held.
    template <class Condition>
    static bool WaitFor(Condition condition, int milliseconds = 2000)
    {
        for (int waited = 0; waited < milliseconds; waited += 10) {
            if (condition())
                return true;
            Wait(10);
        }
        return condition();
    }
    // The error box currently open, if any.
    static QMessageBox* ErrorBox();
    // Closes the open error box with its OK button, from inside its own loop.
    static void CloseErrorBoxSoon(int afterMilliseconds = 50);

    // A menu command chosen in the main window, which is active when its menu is used;
    // returns once `window` is the active window.
    static void ChooseInMainWindow(QAction* command, QWidget* window);

    // The frame's top-left corner in screen pixels: exactly at `designed` when the window fits
    // there on the screen, else moved just enough to fit, and wholly on the screen.
    static void ExpectPlacedAt(QWidget* window, QPoint designed);

private:
    QTimer watchdog_;
    int modalTicks_ = 0;
};
