#include "controls.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QApplication>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QValidator>

#include <climits>

namespace toolkit {

namespace {

// Turns every letter of the text to upper case as it is typed or pasted.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        for (QChar& c : input)
            if (c.isLower())
                c = c.toUpper();
        return Acceptable;
    }
};

class ItemDelegate : public QStyledItemDelegate {
public:
    ItemDelegate(TComboBox* box) : QStyledItemDelegate(box), box_(box) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), box_->ItemHeight()};
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& palette = box_->palette();
        painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
        painter->setFont(box_->font());
        painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
        painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                          index.data(Qt::DisplayRole).toString());
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.rect = option.rect;
            focus.state = option.state;
            focus.backgroundColor = selected ? palette.highlight().color() : palette.base().color();
            box_->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, box_);
        }
    }

private:
    TComboBox* box_;
};

} // namespace

TEdit::TEdit(QWidget* parent) : QLineEdit(parent)
{
    setMaxLength(INT_MAX); // Qt's default of 32767 would cut pasted text silently
}

void TEdit::setUpperCase(bool upperCase)
{
    upperCase_ = upperCase;
    setValidator(upperCase ? new UpperCaseValidator(this) : nullptr);
}

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    setItemDelegate(new ItemDelegate(this));
}

void TComboBox::setItemHeight(int pixels)
{
    itemHeight_ = pixels;
    view()->doItemsLayout();
}

void TComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    const QRect arrow = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
    QRect text(field.left(), field.top(), arrow.left() - field.left(), field.height());
    painter.setClipRect(text);
    // With the focus, the field shows its item as the list shows a selected one: on the
    // highlight colour, in a dotted focus rectangle.
    const bool focused = hasFocus() && isEnabled();
    if (focused)
        painter.fillRect(text, palette().highlight());
    painter.setPen(focused ? palette().color(QPalette::HighlightedText)
                           : palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(text.adjusted(2 - (field.left() - rect().left()) / 2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     currentText());
    if (focused) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = text;
        focus.backgroundColor = palette().highlight().color();
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

TLabel::TLabel(QWidget* parent) : QLabel(parent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TLabel::AutoSize() { resize(sizeHint()); }

TButton::TButton(QWidget* parent) : QPushButton(parent) { setFocusPolicy(Qt::StrongFocus); }

void TButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

TImage::TImage(QWidget* parent) : QWidget(parent) {}

void TImage::SetPicture(const QImage& picture)
{
    picture_ = picture;
    update();
}

void TImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
}

TStatusBar::TStatusBar(QWidget* parent) : QStatusBar(parent), part_(new QLabel(this))
{
    setSizeGripEnabled(false);
    part_->setObjectName(QStringLiteral("StatusPart"));
    part_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    addWidget(part_, 1);
}

QString TStatusBar::SimpleText() const { return part_->text(); }

void TStatusBar::SetSimpleText(const QString& text)
{
    if (part_->text() != text)
        part_->setText(text);
}

} // namespace toolkit
