#include "spin_edit.h"

#include "application.h"
#include "controls.h"
#include "integer_text.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>

#include <algorithm>
#include <climits>

namespace toolkit {

QSize TSpinEdit::ArrowSize(int buttonWidth)
{
    const double pixelsPerDesignPixel = buttonWidth / 15.0;
    return {qMax(3, qRound(9 * pixelsPerDesignPixel)), qMax(2, qRound(6 * pixelsPerDesignPixel))};
}

// One arrow button: steps on release over it, and while held, after 400 ms and then
// every 100 ms as long as the pointer stays over it. Pressing it focuses the box.
class SpinButton : public QWidget {
public:
    SpinButton(TSpinEdit* box, int direction) : QWidget(box), box_(box), direction_(direction)
    {
        setObjectName(direction > 0 ? QStringLiteral("UpButton") : QStringLiteral("DownButton"));
        setCursor(Qt::ArrowCursor);
        setFocusPolicy(Qt::NoFocus);
        repeat_.setTimerType(Qt::PreciseTimer);
        connect(&repeat_, &QTimer::timeout, this, [this] {
            repeat_.setInterval(100);
            if (down_ && over_)
                Application->Guarded([this] { box_->Step(direction_); });
        });
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        if (!box_->hasFocus())
            box_->setFocus(Qt::MouseFocusReason);
        down_ = over_ = true;
        repeat_.start(400);
        update();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        const bool over = rect().contains(event->position().toPoint());
        if (over != over_) {
            over_ = over;
            update();
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton || !down_)
            return;
        repeat_.stop();
        down_ = false;
        update();
        if (over_)
            box_->Step(direction_);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QStyleOptionButton option;
        option.initFrom(this);
        option.state |= (down_ && over_) ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawControl(QStyle::CE_PushButtonBevel, &option, &p, this);
        // A small arrow of 9 x 6 design pixels, scaled as the button (15 design pixels
        // wide), on whole pixels and centred.
        const QSize size = TSpinEdit::ArrowSize(width());
        QRectF box(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), QSizeF(size));
        if (down_ && over_)
            box.translate(1, 1);
        QPolygonF arrow;
        if (direction_ > 0)
            arrow << box.bottomLeft() << box.bottomRight() << QPointF(box.center().x(), box.top());
        else
            arrow << box.topLeft() << box.topRight() << QPointF(box.center().x(), box.bottom());
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        p.drawPolygon(arrow);
    }

private:
    TSpinEdit* box_;
    int direction_;
    bool down_ = false, over_ = false;
    QTimer repeat_;
};

TSpinEdit::TSpinEdit(QWidget* parent)
    : QLineEdit(parent), up_(new SpinButton(this, +1)), down_(new SpinButton(this, -1))
{
    // The same length limit as the edit fields', with the same beep: Qt's maxLength would
    // cut a paste silently.
    setMaxLength(INT_MAX);
    LimitTyping(this);
    connect(this, &QLineEdit::inputRejected, this, [] { Beep(); });
    setText(QStringLiteral("0"));
}

std::optional<int> TSpinEdit::ReadInteger(const QString& text)
{
    return wilks::ReadInteger(text.toStdString()); // outside ASCII nothing is a digit or a mark
}

int TSpinEdit::Value() const { return ReadInteger(text()).value_or(minValue_); }

void TSpinEdit::SetValue(int value)
{
    if (maxValue_ != minValue_)
        value = qBound(minValue_, value, maxValue_);
    const QString written = QString::number(value);
    if (text() != written) // the same text is not written again: the selection stays
        setText(written);
}

void TSpinEdit::ApplyBounds()
{
    const std::optional<int> value = ReadInteger(text());
    if (value && (*value < minValue_ || *value > maxValue_))
        SetValue(*value);
}

void TSpinEdit::Step(int direction)
{
    const long long next = static_cast<long long>(Value()) + static_cast<long long>(direction) * increment_;
    SetValue(static_cast<int>(std::clamp<long long>(next, INT_MIN, INT_MAX)));
}

void TSpinEdit::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        Step(+1);
        return;
    case Qt::Key_Down:
        Step(-1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Beep(); // refused here: clicks no button either
        event->accept();
        return;
    case Qt::Key_Escape:
        event->accept(); // neither cancels nor closes anything
        return;
    default:
        break;
    }
    const QString text = event->text();
    const bool printable = !text.isEmpty() && text[0].unicode() >= 32 && text[0].unicode() != 127;
    if (printable && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !Accepts(text)) {
        Beep();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

bool TSpinEdit::Accepts(const QString& typed)
{
    const QChar separator = QLatin1Char(Application ? Application->DecimalSeparator() : '.');
    for (QChar c : typed)
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != QLatin1Char('+') && c != QLatin1Char('-') &&
            c != separator)
            return false;
    return true;
}

void TSpinEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // Dead keys and compose sequences arrive here, not as keys: the same characters are
    // refused. The composition still in progress is shown as usual.
    if (!event->commitString().isEmpty() && !Accepts(event->commitString())) {
        Beep();
        QInputMethodEvent withoutCommit(event->preeditString(), event->attributes());
        QLineEdit::inputMethodEvent(&withoutCommit);
        event->accept();
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

void TSpinEdit::focusOutEvent(QFocusEvent* event)
{
    // Leaving for another control of this window, not for another window.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        ApplyBounds();
    QLineEdit::focusOutEvent(event);
}

void TSpinEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    // Inside the border at the right end, 15 design pixels wide in all, together 5 pixels
    // less high than the box, each half of that.
    const int border = 2;
    const int width = qRound(height() * 15.0 / 26.0);
    const int total = height() - qRound(height() * 5.0 / 26.0);
    const int upper = total / 2;
    up_->setGeometry(this->width() - border - width, border, width, upper);
    down_->setGeometry(this->width() - border - width, border + upper, width, total - upper);
    setTextMargins(0, 0, width, 0);
}

} // namespace toolkit
