// TBitBtn: a push button with a picture to the left of its caption, of the OK kind
// (green tick, the window's default button) or the Cancel kind (red cross, clicked by Esc).
#pragma once

#include <QPushButton>

namespace toolkit {

class TBitBtn : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QString kind READ Kind WRITE setKind) // "OK" or "Cancel"
public:
    explicit TBitBtn(QWidget* parent = nullptr);

    QString Kind() const { return kind_; }
    void setKind(const QString& kind);
    bool IsCancel() const { return kind_ == QLatin1String("Cancel"); }
    bool IsDefault() const { return kind_ == QLatin1String("OK"); }

    // The picture, 18 x 18 design pixels; greyed for a disabled button.
    static QPixmap Glyph(const QString& kind, bool enabled, int size);

    // Drawn with the extra dark frame: when it has the focus, or when it is the default
    // button and no button of its window has the focus.
    bool LooksDefault() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void RepaintSiblings();
    QString kind_;
};

} // namespace toolkit
