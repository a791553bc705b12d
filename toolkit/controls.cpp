#include "controls.h"

#include "application.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStyleHints>
#include <QStylePainter>
#include <QValidator>

#include <algorithm>
#include <climits>

namespace toolkit {

namespace {

// Refuses a text longer than the field takes and, for an upper-case field, turns every
// letter to upper case as it is typed or pasted. A refused edit is undone by the field.
class FieldValidator : public QValidator {
public:
    FieldValidator(bool upperCase, QObject* parent) : QValidator(parent), upperCase_(upperCase) {}
    State validate(QString& input, int&) const override
    {
        if (input.size() > kMaxFieldLength)
            return Invalid;
        if (upperCase_)
            for (QChar& c : input)
                if (c.isLower())
                    c = c.toUpper();
        return Acceptable;
    }

private:
    bool upperCase_;
};

// Looks at what a paste would insert before the field does.
class PasteLimit : public QObject {
public:
    PasteLimit(QLineEdit* field, int maxLength) : QObject(field), field_(field), maxLength_(maxLength) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (field_->isReadOnly())
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste))
                return Refused(Replacing(QGuiApplication::clipboard()->text(QClipboard::Clipboard)));
            return false;
        case QEvent::MouseButtonRelease:
            // The middle button inserts the X selection at the cursor, replacing nothing.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
                QGuiApplication::clipboard()->supportsSelection())
                return Refused(field_->text().size() + QGuiApplication::clipboard()->text(QClipboard::Selection).size());
            return false;
        case QEvent::Drop: {
            const QMimeData* data = static_cast<QDropEvent*>(event)->mimeData();
            return data != nullptr && data->hasText() && Refused(field_->text().size() + data->text().size());
        }
        case QEvent::ContextMenu:
            ShowContextMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        default:
            return false;
        }
    }

private:
    // The length after a paste of `text` over the selection.
    qsizetype Replacing(const QString& text) const
    {
        return field_->text().size() - field_->selectedText().size() + text.size();
    }

    bool Refused(qsizetype resultingLength) const
    {
        if (resultingLength <= maxLength_)
            return false;
        Beep();
        return true;
    }

    // The field's own menu, whose "Paste" goes through the same check.
    void ShowContextMenu(const QPoint& where)
    {
        QPointer<QMenu> menu = field_->createStandardContextMenu();
        for (QAction* action : menu->actions()) {
            // The one action wired to the field's paste().
            if (QObject::disconnect(action, &QAction::triggered, field_, &QLineEdit::paste))
                QObject::connect(action, &QAction::triggered, field_, [this] {
                    if (!Refused(Replacing(QGuiApplication::clipboard()->text(QClipboard::Clipboard))))
                        field_->paste();
                });
        }
        menu->exec(where);
        delete menu;
    }

    QLineEdit* field_;
    int maxLength_;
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

void LimitPastes(QLineEdit* field, int maxLength) { field->installEventFilter(new PasteLimit(field, maxLength)); }

void LimitTyping(QLineEdit* field, bool upperCase)
{
    delete field->validator();
    field->setValidator(new FieldValidator(upperCase, field));
}

namespace {

// The cursor's blink is the application's flash time, which each field's line control
// follows (a change stops or restarts its blink timer at once). The field that has the focus
// with a long text holds it at 0 and gives the old value back when its text shortens, it
// loses the focus or it goes away; any other field's change (the score written into its
// field, a field whose text is set while it has no focus) leaves it alone.
class SteadyCursor : public QObject {
public:
    explicit SteadyCursor(QLineEdit* field) : QObject(field), field_(field)
    {
        connect(field, &QLineEdit::textChanged, this, [this] { Update(); });
    }

    ~SteadyCursor() override
    {
        if (holder_ == this && QCoreApplication::instance() != nullptr)
            Release();
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            Update(); // hasFocus() already tells the new state
        return false;
    }

private:
    void Update()
    {
        const bool steady = field_->hasFocus() && field_->text().size() > kSteadyCursorLength;
        if (steady && holder_ != this) {
            if (holder_ == nullptr)
                blinking_ = QGuiApplication::styleHints()->cursorFlashTime();
            holder_ = this;
            QGuiApplication::styleHints()->setCursorFlashTime(0);
        } else if (!steady && holder_ == this) {
            Release();
        }
    }

    static void Release()
    {
        holder_ = nullptr;
        QGuiApplication::styleHints()->setCursorFlashTime(blinking_);
    }

    QLineEdit* field_;
    static inline const SteadyCursor* holder_ = nullptr; // the field holding the blink at 0
    static inline int blinking_ = 0;                      // the flash time it gives back
};

} // namespace

void SteadyCursorForLongText(QLineEdit* field) { field->installEventFilter(new SteadyCursor(field)); }

TEdit::TEdit(QWidget* parent) : QLineEdit(parent)
{
    // The limit is ours, with a beep: Qt's maxLength would cut a paste silently.
    setMaxLength(INT_MAX);
    LimitPastes(this);
    SteadyCursorForLongText(this);
    connect(this, &QLineEdit::inputRejected, this, [] { Beep(); });
    UpdateValidator();
}

void TEdit::setUpperCase(bool upperCase)
{
    upperCase_ = upperCase;
    UpdateValidator();
}

void TEdit::UpdateValidator() { LimitTyping(this, upperCase_); }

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
    // The item's rectangle: the whole field inside the frame, up to just short of the arrow
    // (Fusion draws it 8 pixels wide at 96 dpi, centred in a region of its own). The style's
    // edit field keeps a wide margin on both sides, in which "МУЖ" alone filled the highlight
    // and the focus rectangle ran over its letters.
    const QRect arrow = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
    const int arrowInk = std::min({qRound(8 * logicalDpiX() / 96.0), arrow.width(), arrow.height()});
    const int frame = 2;
    const int right = arrow.center().x() - arrowInk / 2 - 2;
    const QRect item(frame, frame, right - frame, height() - 2 * frame);
    painter.setClipRect(item);
    // With the focus, the field shows its item as the list shows a selected one: on the
    // highlight colour, in a dotted focus rectangle.
    const bool focused = hasFocus() && isEnabled();
    if (focused)
        painter.fillRect(item, palette().highlight());
    painter.setPen(focused ? palette().color(QPalette::HighlightedText)
                           : palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(item.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, currentText());
    if (focused) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = item;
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
    // Placed by hand over the whole bar: QStatusBar's own layout keeps three pixels above its
    // widgets, which in a bar of the designed height cut the feet off the text.
    part_->setGeometry(PartRect());
}

QRect TStatusBar::PartRect() const { return rect().adjusted(kTextIndent, 0, -kTextIndent, 0); }

void TStatusBar::resizeEvent(QResizeEvent* event)
{
    QStatusBar::resizeEvent(event);
    part_->setGeometry(PartRect());
}

QString TStatusBar::SimpleText() const { return part_->text(); }

void TStatusBar::SetSimpleText(const QString& text)
{
    if (part_->text() != text)
        part_->setText(text);
}

} // namespace toolkit
