// The controls the forms are built of, each a thin Qt widget with the behaviour its
// window expects.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

namespace toolkit {

// The longest text an edit field takes from the user: far above any meaningful number (the
// whole-number rule alone allows 4933 digits, leading zeros are free, and the fraction may
// run on), and short enough that Qt, which lays out a line's whole text again on every
// repaint of its field (a blinking cursor included), stays quick with it.
inline constexpr int kMaxFieldLength = 20000;

// Refuses, with the system's beep and the text left as it was, every paste (keys, context
// menu, middle button, drop) that would make the field's text longer than `maxLength`. A
// refused paste costs no more than reading the clipboard: the field never holds it.
void LimitPastes(QLineEdit* field, int maxLength = kMaxFieldLength);

// Refuses every key or committed text that would make the field's text longer than
// kMaxFieldLength (the field then emits inputRejected, which its owner turns into the beep),
// and, for an upper-case field, turns every letter to upper case as it is typed or pasted.
void LimitTyping(QLineEdit* field, bool upperCase = false);

// Qt draws a field's whole line again on every blink of its cursor: with thousands of
// characters in scripts that need shaping (Arabic, Devanagari, ...) that alone kept a core
// busy. While a field whose text is longer than kSteadyCursorLength has the focus, its cursor
// stays lit instead of blinking (the application's cursor flash time is 0 meanwhile).
inline constexpr int kSteadyCursorLength = 1000;
void SteadyCursorForLongText(QLineEdit* field);

// A single-line edit field of up to kMaxFieldLength characters; a longer paste or a key
// past it is refused with a beep. Entering it by keyboard selects its
// text (Qt's own behaviour); a mouse click does not.
class TEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(bool upperCase READ UpperCase WRITE setUpperCase)
public:
    explicit TEdit(QWidget* parent = nullptr);
    bool UpperCase() const { return upperCase_; }
    // Letters typed or pasted become upper case ("1e2" -> "1E2").
    void setUpperCase(bool upperCase);

private:
    void UpdateValidator();
    bool upperCase_ = false;
};

// A fixed drop-down list whose items the program draws: highlight when selected, the
// text 2 pixels in at the top, a focus rectangle; every item `ItemHeight` pixels high.
class TComboBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(int itemHeight READ ItemHeight WRITE setItemHeight)
public:
    explicit TComboBox(QWidget* parent = nullptr);
    int ItemHeight() const { return itemHeight_; }
    void setItemHeight(int pixels);

protected:
    // The selection field shows its item as the list does: 2 pixels in, never elided.
    void paintEvent(QPaintEvent* event) override;

private:
    int itemHeight_ = 16;
};

// A label that sizes itself to its text and paints an opaque background in the
// window colour, so that later labels cover earlier ones where their boxes overlap.
class TLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLabel(QWidget* parent = nullptr);
    void AutoSize();
};

// A push button that Enter clicks as well as Space, wherever its window is not a dialog.
class TButton : public QPushButton {
    Q_OBJECT
public:
    explicit TButton(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Shows a picture at the top left, as drawn, neither stretched nor centred.
class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);
    const QImage& Picture() const { return picture_; }
    void SetPicture(const QImage& picture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};

// A status bar of one part that spans the width, left-aligned text, no size grip, in
// the system's status-bar font.
class TStatusBar : public QStatusBar {
    Q_OBJECT
public:
    static constexpr int kDesignedHeight = 19;

    explicit TStatusBar(QWidget* parent = nullptr);
    QString SimpleText() const;
    // Repaints only when the text changes.
    void SetSimpleText(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    static constexpr int kTextIndent = 2;
    QRect PartRect() const;
    QLabel* part_;
};

} // namespace toolkit
