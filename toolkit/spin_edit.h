// TSpinEdit: an integer box with two small arrow buttons inside its right end.
//
// Unlike QSpinBox it lets the user type anything the keys allow ("15", "-3", "", "2,5")
// and only reads the text when asked: the value is the text as an integer, the minimum
// when it is not one. Bounds are applied when a value is set and when the focus leaves
// the box for another control of its window.
#pragma once

#include <QLineEdit>
#include <QTimer>

#include <optional>

namespace toolkit {

class TSpinEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(int minValue READ MinValue WRITE setMinValue)
    Q_PROPERTY(int maxValue READ MaxValue WRITE setMaxValue)
    Q_PROPERTY(int increment READ Increment WRITE setIncrement)
public:
    explicit TSpinEdit(QWidget* parent = nullptr);

    int MinValue() const { return minValue_; }
    int MaxValue() const { return maxValue_; }
    int Increment() const { return increment_; }
    void setMinValue(int value) { minValue_ = value; }
    void setMaxValue(int value) { maxValue_ = value; }
    void setIncrement(int value) { increment_ = value; }

    // The text as an integer, or the minimum when it is not one. Reads only.
    int Value() const;
    // Writes the value brought within the bounds, as a plain decimal number.
    void SetValue(int value);
    // An integer text outside the bounds becomes the nearer bound; anything else stays.
    void ApplyBounds();

    // Steps by the increment (down when negative), within the bounds.
    void Step(int direction);

    // The box's text read as an integer: leading spaces, one sign, decimal digits or a
    // hexadecimal number after "$", "x" or "0x", nothing after, within 32 bits.
    static std::optional<int> ReadInteger(const QString& text);

    QWidget* UpButton() const { return up_; }
    // The arrow drawn on a button of this width: 9 x 6 of the button's 15 design pixels.
    static QSize ArrowSize(int buttonWidth);
    QWidget* DownButton() const { return down_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Whether every character typed may go into the box: digits, a sign, the separator.
    static bool Accepts(const QString& typed);

    friend class SpinButton;
    int minValue_ = 0, maxValue_ = 0, increment_ = 1;
    QWidget* up_;
    QWidget* down_;
};

} // namespace toolkit
