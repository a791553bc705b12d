// The application object: title, forms, the message loop and the one error box.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QString>

#include <exception>
#include <memory>
#include <vector>

class QTimer;
class QWindow;

namespace toolkit {

class TForm;

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    // Reads the decimal separator; nothing else is configured.
    void Initialize();

    QString Title;

    // Creates a form (the first one created is the main form). A failure shows
    // "Application Error" and makes Run() return 1 without running the loop.
    template <class Form>
    void CreateForm(Form*& reference)
    {
        if (failed_)
            return;
        Guarded([&] {
            auto form = std::make_unique<Form>();
            reference = form.get();
            Adopt(std::move(form));
        }, /*creating=*/true);
    }

    // Shows the main form and runs the loop until it closes: 0, or 1 after a failed start.
    int Run();

    TForm* MainForm() const { return mainForm_; }

    // The decimal separator, read at Initialize and again on every locale change.
    char DecimalSeparator() const { return decimalSeparator_; }

    // The application-wide error box: caption Title, the message with its closing full
    // stop, an error icon, OK; application-modal. It opens from the loop once the failing
    // handler has returned, without a loop of its own. A second failure while it is open
    // is not shown: only one such box is ever open. A box opened while no screen existed is
    // shown again when one appears, or replaced by the next failure's box.
    void ShowException(const std::exception& e);
    QMessageBox* ErrorBox() const { return errorBox_; }

    // Every call from Qt into our handlers runs through here: no exception crosses the
    // event loop, each goes to the error box (or, while the forms are created, ends the start).
    template <class Handler>
    void Guarded(Handler&& handler, bool creating = false)
    {
        try {
            handler();
        } catch (const std::exception& e) {
            Failed(&e, creating);
        } catch (...) {
            Failed(nullptr, creating);
        }
    }

    // Binds a handler of `object` for connect(): the handler runs through Guarded.
    template <class Object>
    auto Handler(Object* object, void (Object::*method)())
    {
        return [this, object, method] { Guarded([&] { (object->*method)(); }); };
    }

    // A safety net for failures in event handlers that no Handler() wraps.
    bool notify(QObject* receiver, QEvent* event) override;

    // Destroys the forms (they are destroyed with the application anyway).
    void DestroyForms();

protected:
    bool event(QEvent* event) override;

private:
    void Adopt(std::unique_ptr<TForm> form);
    void Failed(const std::exception* e, bool creating);
    void OnFocusWindowChanged(QWindow* window);
    void OnScreensChanged();
    void RefreshDecimalSeparator();

    std::vector<std::unique_ptr<TForm>> forms_;
    TForm* mainForm_ = nullptr;
    char decimalSeparator_ = '.';
    QPointer<QMessageBox> errorBox_;
    bool errorBoxWithoutScreen_ = false; // shown while no screen existed: never on one
    bool failed_ = false;
    bool firstPaintReported_ = false, firstPaintSeen_ = false;
    int notifyDepth_ = 0;
    QPointer<QWindow> focusWindow_;
};

extern TApplication* Application;

// Starts a timer, or fails with "Not enough timers available" when the system refuses it.
void StartTimer(QTimer* timer);

// The system's default beep, for a key or a paste that is refused.
void Beep();

namespace testing {
// Makes StartTimer fail as if the system had no timer left.
extern bool refuseTimers;
// How many times Beep() has sounded.
extern int beeps;
} // namespace testing

} // namespace toolkit
