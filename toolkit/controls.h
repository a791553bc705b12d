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

// A single-line edit field with no length limit. Entering it by keyboard selects its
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

private:
    QLabel* part_;
};

} // namespace toolkit
